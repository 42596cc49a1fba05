/*
 * Stands in for real processors, so that a test can read what a manager did as lines of text. A
 * factory builds the fakes through a plain callback, and each fake keeps a reference to that
 * factory, where log lines, drawing order and the set of live fakes gather. Parameter records are
 * copied into the fake's public fields and some are given back by GetParam. The fakes use the
 * factory even while being destroyed, so it must outlive them.
 */
#include "support/fake_processor.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>

namespace kelvo::testing {
namespace {

std::string CodeName(std::uint32_t code) {
  switch (code) {
    case PARAM_CONTENT:
      return "CONTENT";
    case PARAM_DURATION:
      return "DURATION";
    case PARAM_LAYOUT:
      return "LAYOUT";
    case PARAM_DEVICE:
      return "DEVICE";
    case PARAM_STYLE:
      return "STYLE";
    case PARAM_TIME_SOURCE:
      return "TIME_SOURCE";
    default:
      // Codes without a case, PARAM_COLOR_SPACE among them, appear in the log as decimal numbers.
      return std::to_string(code);
  }
}

std::string SerialName(int serial) {
  std::string name = "#";
  name += std::to_string(serial);
  return name;
}

// Copies the value out byte by byte, so the record needs no particular alignment, but it must hold
// at least sizeof(Value) readable bytes.
template <class Value>
Value Read(const void* record) {
  Value value{};
  std::memcpy(&value, record, sizeof value);
  return value;
}

}  // namespace

FakeProcessor::FakeProcessor(FakeFactory& factory, std::int32_t type, int serial)
    : factory_(factory), type_(type), name_(SerialName(serial)) {
  factory_.live.insert(this);
  Log({"new type", std::to_string(type)});
}

FakeProcessor::~FakeProcessor() {
  Log({"destroy"});
  factory_.live.erase(this);
}

// Joins the current name and the words with single spaces: "#0" with "size" and "640x360" gives
// "#0 size 640x360".
void FakeProcessor::Log(std::initializer_list<std::string> words) {
  std::string line = name_;
  for (const std::string& word : words) {
    line += ' ';
    line += word;
  }
  factory_.log.push_back(std::move(line));
}

void FakeProcessor::SetFrameSize(std::int32_t new_width, std::int32_t new_height) {
  width = new_width;
  height = new_height;
  std::string size = std::to_string(new_width);
  size += 'x';
  size += std::to_string(new_height);
  Log({"size", size});
}

std::int32_t FakeProcessor::SetParam(std::uint32_t code, void* record) {
  if (record == nullptr) {
    Log({"set", CodeName(code), "null"});
    return RESULT_E_POINTER;
  }
  std::vector<std::string> detail;
  switch (code) {
    case PARAM_CONTENT:
      // The rename comes before the logging below, so fake "#0" given label 7 logs "7 set
      // CONTENT", already under its new name.
      name_ = std::to_string(Read<FakeContent>(record).label);
      break;
    case PARAM_DURATION:
      remaining = Read<std::int32_t>(record);
      detail = {std::to_string(remaining)};
      break;
    case PARAM_LAYOUT:
      layout = Read<OverlayLayout>(record);
      detail = {"show", std::to_string(layout.show)};
      break;
    case PARAM_STYLE:
      std::memcpy(style, record, sizeof style);
      detail = {"show", std::to_string(style[1])};
      break;
    case PARAM_DEVICE:
      device = Read<DeviceRecord>(record);
      has_device = true;
      break;
    case PARAM_TIME_SOURCE:
      time_source = Read<KelvoTimeSource>(record);
      break;
    case PARAM_COLOR_SPACE:
      color_space = Read<KelvoColorSpace>(record);
      break;
    default:
      break;
  }
  if (detail.empty()) {
    Log({"set", CodeName(code)});
  } else if (detail.size() == 1) {
    Log({"set", CodeName(code), detail[0]});
  } else {
    Log({"set", CodeName(code), detail[0], detail[1]});
  }
  // A result chosen by the test changes just the return value: the record has been stored and
  // logged by now, even when the result is a failure. A null record returned earlier and never
  // gets here.
  const auto result = factory_.set_results.find(code);
  return result == factory_.set_results.end() ? RESULT_OK : result->second;
}

std::int32_t FakeProcessor::GetParam(std::uint32_t code, void* record) {
  if (record == nullptr) {
    return RESULT_E_POINTER;
  }
  switch (code) {
    case PARAM_DURATION:
      if (!answers_duration) {
        return RESULT_NOT_HANDLED;
      }
      std::memcpy(record, &remaining, sizeof remaining);
      return RESULT_OK;
    case PARAM_BOUNDS: {
      // The record receives a pointer to this fake's own surface_info, which dangles once the fake
      // is destroyed.
      const BoundsRecord bounds{&surface_info, visible};
      std::memcpy(record, &bounds, sizeof bounds);
      return RESULT_OK;
    }
    case PARAM_STYLE:
      factory_.style_reader = this;
      Log({"get", "STYLE"});
      // The style is copied out even when get_style_result reports a failure.
      std::memcpy(record, style, sizeof style);
      return factory_.get_style_result;
    default:
      return RESULT_NOT_HANDLED;
  }
}

std::int32_t FakeProcessor::Process(void* /*data*/, void* /*data2*/, std::int32_t /*stride*/,
                                    std::int32_t /*extra*/) {
  factory_.drawn.push_back(this);
  if (factory_.log_frames) {
    Log({"process"});
  }
  if (hide_on_process) {
    remaining = 0;
  }
  return RESULT_OK;
}

std::int32_t FakeProcessor::ProcessEx(void* /*data*/, void* /*data2*/, std::int32_t /*stride*/,
                                      std::int32_t /*extra*/, FrameTiming* frame_timing) {
  factory_.drawn.push_back(this);
  if (factory_.log_frames) {
    Log({"processex",
         frame_timing == nullptr ? std::string("null") : std::to_string(frame_timing->timestamp)});
  }
  timing_address = frame_timing;
  if (frame_timing != nullptr) {
    // The copy must precede the overwrite below, or timing would hold -1 instead of the timestamp
    // the caller passed.
    timing = *frame_timing;
    frame_timing->timestamp = -1;  // a marquee may scribble on its copy
  }
  if (hide_on_process) {
    remaining = 0;
  }
  return RESULT_OK;
}

FakeProcessor* FakeFactory::Find(const std::string& name) const {
  // The set is ordered by address, so when two live fakes share a label, which one is found does
  // not depend on creation order.
  for (FakeProcessor* processor : live) {
    if (processor->name() == name) {
      return processor;
    }
  }
  return nullptr;
}

std::vector<std::string> FakeFactory::TakeLog() { return std::exchange(log, {}); }

CKelvoBaseVideoProcessor* FakeFactory::Create(void* context, std::int32_t type) {
  auto& factory = *static_cast<FakeFactory*>(context);
  // A failed creation uses up a number too: if the first one fails, the next fake is "#1".
  const int serial = factory.made++;
  if (factory.failing_types.count(type) != 0) {
    std::string line = "fail type ";
    line += std::to_string(type);
    factory.log.push_back(std::move(line));
    return nullptr;
  }
  return new (std::nothrow) FakeProcessor(factory, type, serial);
}

}  // namespace kelvo::testing
