// A manager that makes fake processors, with helpers that add overlays and read the list.
#ifndef KELVO_TESTS_COMPOSE_MANAGER_FIXTURE_H_
#define KELVO_TESTS_COMPOSE_MANAGER_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compose/overlay_manager.h"
#include "support/fake_processor.h"

namespace kelvo::testing {

class ManagerTest : public ::testing::Test {
 protected:
  // A record for PARAM_CONTENT whose content is labelled with the id.
  OverlayRecord LayoutRecord(std::int32_t id, std::uint32_t priority, std::int32_t type = TYPE_TEXT,
                             std::int32_t show = 1, std::int32_t duration = DURATION_ENDLESS);
  // A record for PARAM_STYLED_OVERLAY with the given style (which may be null).
  OverlayRecord StyledRecord(std::int32_t id, std::uint32_t priority, std::int32_t type,
                             std::int32_t* style);

  // Adds through PARAM_CONTENT; the overlay's name is its id.
  std::int32_t AddRecord(std::int32_t id, std::uint32_t priority, std::int32_t type = TYPE_TEXT);
  // Adds through AddOverlay; the overlay's name is its id.
  std::int32_t Add(std::int32_t id, std::int32_t type = TYPE_TEXT,
                   std::int32_t duration = DURATION_ENDLESS);

  // Runs one frame and returns the names of the processors that drew, in order. The log is
  // emptied.
  std::vector<std::string> DrawOrder();
  // The log of the calls since the last look, without frame calls.
  std::vector<std::string> Calls();
  std::int32_t Priority(std::int32_t id);

  // Content records of the records made so far; they outlive the calls that read them.
  std::vector<std::unique_ptr<FakeContent>> contents_;
  std::vector<std::uint8_t> frame_ = std::vector<std::uint8_t>(64);
  FakeFactory fakes_;
  std::unique_ptr<CKelvoOverlayManager> manager_ =
      std::make_unique<CKelvoOverlayManager>(fakes_.factory());
};

}  // namespace kelvo::testing

#endif  // KELVO_TESTS_COMPOSE_MANAGER_FIXTURE_H_
