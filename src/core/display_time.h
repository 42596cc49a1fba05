// The display time of an overlay: shown, endless, and the second at which it hides.
// The owning overlay guards it with its lock.
#ifndef KELVO_CORE_DISPLAY_TIME_H_
#define KELVO_CORE_DISPLAY_TIME_H_

#include <cstdint>

namespace kelvo {

class TimeSource;

class DisplayTime {
 public:
  // Reads the time from source, which the owning overlay keeps alive beside it; null reads
  // the platform clock.
  explicit DisplayTime(const TimeSource* source = nullptr) : source_(source) {}

  // The current second on the scale of the expiry: the tick count in whole seconds.
  [[nodiscard]] std::uint32_t NowSeconds() const;

  // PARAM_DURATION: 0 hides; -1 shows for good (the expiry keeps its value); any other n
  // shows until now + n.
  void SetDuration(std::int32_t seconds);
  // PARAM_DURATION read back: 0 hidden, -1 endless, otherwise the seconds left, which are 0
  // or negative once the time is up and no expiry test has hidden the overlay yet.
  [[nodiscard]] std::int32_t Remaining() const;
  // A show flag of a layout or style record: shown := value; 0 also clears the expiry and
  // the endless flag.
  void SetShown(std::int32_t value);
  // The expiry test: hides the overlay once its time is up. Returns true if it has expired
  // (nothing is to be drawn).
  bool Expire();

  [[nodiscard]] std::int32_t shown() const { return shown_; }
  [[nodiscard]] bool endless() const { return endless_ != 0; }
  [[nodiscard]] std::uint32_t expiry() const { return expiry_; }

 private:
  const TimeSource* source_;
  std::int32_t shown_ = 0;
  std::int32_t endless_ = 0;
  std::uint32_t expiry_ = 0;
};

}  // namespace kelvo

#endif  // KELVO_CORE_DISPLAY_TIME_H_
