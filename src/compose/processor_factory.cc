/*
 * Adapts CreateVideoProcessor, which takes a pointer to the type code, to the factory's by-value
 * callback.
 */
#include "compose/processor_factory.h"

namespace kelvo {
namespace {

CKelvoBaseVideoProcessor* CreateWithLibrary(void* /*context*/, std::int32_t type) {
  return CreateVideoProcessor(&type);
}

}  // namespace

ProcessorFactory ProcessorFactory::Library() {
  return ProcessorFactory{&CreateWithLibrary, nullptr};
}

}  // namespace kelvo
