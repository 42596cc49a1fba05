// How a manager makes the processors it owns: the library's factory, or another one a test
// hands in.
#ifndef KELVO_COMPOSE_PROCESSOR_FACTORY_H_
#define KELVO_COMPOSE_PROCESSOR_FACTORY_H_

#include <cstdint>
#include <memory>

#include "kelvo/processor.h"

namespace kelvo {

struct ProcessorFactory {
  using CreateFunction = CKelvoBaseVideoProcessor* (*)(void* context, std::int32_t type);

  // CreateVideoProcessor.
  static ProcessorFactory Library();

  // A new processor for the type code, or null.
  [[nodiscard]] std::unique_ptr<CKelvoBaseVideoProcessor> Create(std::int32_t type) const {
    return std::unique_ptr<CKelvoBaseVideoProcessor>(create(context, type));
  }

  CreateFunction create = nullptr;
  void* context = nullptr;
};

}  // namespace kelvo

#endif  // KELVO_COMPOSE_PROCESSOR_FACTORY_H_
