// Processors that record every call into one shared log, made by a factory that a manager
// under test is given. Each processor's name is the label of its content record (a FakeContent)
// once it has one, and "#n" (n counted from 0 in order of creation) before.
#ifndef KELVO_TESTS_SUPPORT_FAKE_PROCESSOR_H_
#define KELVO_TESTS_SUPPORT_FAKE_PROCESSOR_H_

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compose/processor_factory.h"
#include "core/processor_impl.h"
#include "kelvo/kelvo.h"

namespace kelvo::testing {

// The content record of a fake processor.
struct FakeContent {
  std::int32_t label;
};

class FakeFactory;

class FakeProcessor final : public ProcessorImpl<CKelvoBaseVideoProcessor2> {
 public:
  FakeProcessor(FakeFactory& factory, std::int32_t type, int serial);
  ~FakeProcessor() override;
  FakeProcessor(const FakeProcessor&) = delete;
  FakeProcessor& operator=(const FakeProcessor&) = delete;

  void SetFrameSize(std::int32_t width, std::int32_t height) override;
  std::int32_t GetParam(std::uint32_t code, void* record) override;
  std::int32_t SetParam(std::uint32_t code, void* record) override;
  std::int32_t Process(void* data, void* data2, std::int32_t stride, std::int32_t extra) override;
  std::int32_t ProcessEx(void* data, void* data2, std::int32_t stride, std::int32_t extra,
                         FrameTiming* timing) override;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] std::int32_t type() const { return type_; }

  // What PARAM_DURATION reads; set by PARAM_DURATION, or by a test.
  std::int32_t remaining = 0;
  // Set to 0 by Process when hide_on_process is set: the overlay hides itself while drawing.
  bool hide_on_process = false;
  // Whether GetParam answers PARAM_DURATION at all.
  bool answers_duration = true;
  // What PARAM_BOUNDS reports.
  std::int32_t visible = 0;
  SurfaceInfo surface_info{};
  // The last records received, copied.
  std::int32_t style[2] = {0, 0};
  DeviceRecord device{};
  bool has_device = false;
  KelvoTimeSource time_source{};
  KelvoColorSpace color_space{};
  OverlayLayout layout{};
  FrameTiming timing{};
  const FrameTiming* timing_address = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;

 private:
  void Log(std::initializer_list<std::string> words);

  FakeFactory& factory_;
  std::int32_t type_;
  std::string name_;
};

// Makes fake processors for a manager and keeps the log of all their calls.
class FakeFactory {
 public:
  FakeFactory() = default;
  FakeFactory(const FakeFactory&) = delete;
  FakeFactory& operator=(const FakeFactory&) = delete;

  ProcessorFactory factory() { return ProcessorFactory{&Create, this}; }

  // The live processor with this name; null if there is none.
  FakeProcessor* Find(const std::string& name) const;
  // Takes the log so far, leaving it empty.
  std::vector<std::string> TakeLog();

  // Type codes for which creation fails.
  std::set<std::int32_t> failing_types;
  // Results that every fake's SetParam gives for a code (others give 0).
  std::map<std::uint32_t, std::int32_t> set_results;
  // Results that GetParam(PARAM_STYLE) gives.
  std::int32_t get_style_result = 0;
  // Whether Process and ProcessEx are logged (frame-walk tests want them, others do not).
  bool log_frames = true;

  std::vector<std::string> log;
  // The processors in the order they drew, and the last one whose style was read.
  std::vector<const FakeProcessor*> drawn;
  const FakeProcessor* style_reader = nullptr;
  std::set<FakeProcessor*> live;
  int made = 0;

 private:
  static CKelvoBaseVideoProcessor* Create(void* context, std::int32_t type);
};

// A content record with a label, for AddOverlay and the records.
inline FakeContent Label(std::int32_t label) { return FakeContent{label}; }

}  // namespace kelvo::testing

#endif  // KELVO_TESTS_SUPPORT_FAKE_PROCESSOR_H_
