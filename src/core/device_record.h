// Reading the DeviceRecord of PARAM_DEVICE: the two device pointers and the pool, 20 bytes.
// The padding after the pool is the caller's and is not read, so a host may pass a record
// of just those 20 bytes.
#ifndef KELVO_CORE_DEVICE_RECORD_H_
#define KELVO_CORE_DEVICE_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kelvo/records.h"

namespace kelvo {

inline constexpr std::size_t kDeviceRecordBytes =
    offsetof(DeviceRecord, pool) + sizeof(std::int32_t);

inline DeviceRecord ReadDeviceRecord(const void* record) {
  DeviceRecord device{};
  std::memcpy(&device, record, kDeviceRecordBytes);
  return device;
}

}  // namespace kelvo

#endif  // KELVO_CORE_DEVICE_RECORD_H_
