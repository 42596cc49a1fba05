/*
 * Answers set and get calls for the parameter codes a class handed over as bits, working on the
 * lock, time source and display time kept here. A code whose bit is missing returns an empty
 * optional before the record is read or written, so the owning class can go on with it. The
 * display time counts its seconds on time_source, which is why one lock guards both.
 */
#include "core/common_parameters.h"

#include <cstring>

#include "core/record_writer.h"
#include "core/scoped_lock.h"
#include "kelvo/codes.h"
#include "kelvo/records.h"
#include "kelvo/time_source.h"

namespace kelvo {

std::optional<std::int32_t> CommonParameters::HandleCommonSet(std::uint32_t code,
                                                              const void* record) {
  if (record == nullptr) {
    return RESULT_E_POINTER;
  }
  switch (code) {
    case PARAM_DURATION: {
      if (!Answers(kSetDuration)) {
        return std::nullopt;
      }
      std::int32_t seconds = 0;
      std::memcpy(&seconds, record, sizeof seconds);
      ScopedLock guard(&lock);
      display_time.SetDuration(seconds);
      return RESULT_OK;
    }
    case PARAM_LAYOUT: {
      if (!Answers(kSetLayoutShow)) {
        return std::nullopt;
      }
      // The whole OverlayLayout is copied although only show is used, so the caller's record must
      // be full size.
      OverlayLayout layout{};
      std::memcpy(&layout, record, sizeof layout);
      ScopedLock guard(&lock);
      display_time.SetShown(layout.show);
      return RESULT_OK;
    }
    case PARAM_TIME_SOURCE: {
      if (!Answers(kSetTimeSource)) {
        return std::nullopt;
      }
      KelvoTimeSource source{};
      std::memcpy(&source, record, sizeof source);
      ScopedLock guard(&lock);
      // An expiry already set keeps its number and is compared with the new source's seconds from
      // here on.
      time_source.Set(source);
      return RESULT_OK;
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::int32_t> CommonParameters::HandleCommonGet(std::uint32_t code, void* record) {
  if (record == nullptr) {
    return RESULT_E_POINTER;
  }
  switch (code) {
    case PARAM_DURATION: {
      if (!Answers(kGetDuration)) {
        return std::nullopt;
      }
      ScopedLock guard(&lock);
      WriteMember(record, 0, display_time.Remaining());
      return RESULT_OK;
    }
    case PARAM_LAYOUT: {
      if (!Answers(kGetLayoutShow)) {
        return std::nullopt;
      }
      ScopedLock guard(&lock);
      WriteMember(record, 0, display_time.shown());
      return RESULT_OK;
    }
    case PARAM_LOCK:
      if (!Answers(kGetLock)) {
        return std::nullopt;
      }
      // The lock is not entered here: its address does not depend on the state it guards.
      WriteAddress(record, 0, lock.Native());
      return RESULT_OK;
    default:
      return std::nullopt;
  }
}

}  // namespace kelvo
