// KELVO_DCHECK(condition): checks a contract that a routine's comment states of its
// arguments or results ("width is a multiple of 4"). Where KELVO_DCHECKS is defined (the
// sanitizer, ThreadSanitizer and fuzz builds) a broken contract prints the condition and
// its place and aborts, so that the tests and the fuzz targets catch it where it happens; in
// release builds the condition is not evaluated and costs nothing.
#ifndef KELVO_CORE_DCHECK_H_
#define KELVO_CORE_DCHECK_H_

namespace kelvo {

// Writes "file:line: contract broken: condition" to stderr and aborts. Out of line, so that
// the files compiled with -mavx2 carry no copy of it.
[[noreturn]] void DcheckFailed(const char* condition, const char* file, int line);

}  // namespace kelvo

#if defined(KELVO_DCHECKS)
#define KELVO_DCHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::kelvo::DcheckFailed(#condition, __FILE__, __LINE__))
#else
// The condition stays compiled (names in it stay used) but is never evaluated.
#define KELVO_DCHECK(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif

#endif  // KELVO_CORE_DCHECK_H_
