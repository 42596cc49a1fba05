/*
 * Reports a broken contract on stderr, then aborts the process instead of returning.
 */
#include "core/dcheck.h"

#include <cstdio>
#include <cstdlib>

namespace kelvo {

void DcheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: contract broken: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace kelvo
