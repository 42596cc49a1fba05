/*
 * Builds overlay records, hands them to the manager and turns what happened into values a test can
 * compare. Records go in through SetParam or AddOverlay, and the fake processors write each call
 * they get to one shared log. Reading that log empties it, so a test discards its setup calls
 * before the step it checks.
 */
#include "compose/manager_fixture.h"

namespace kelvo::testing {

OverlayRecord ManagerTest::LayoutRecord(std::int32_t id, std::uint32_t priority, std::int32_t type,
                                        std::int32_t show, std::int32_t duration) {
  // Each content has its own heap allocation, so the pointer stored in the record stays valid when
  // the vector grows.
  contents_.push_back(std::make_unique<FakeContent>(Label(id)));
  OverlayRecord record{};
  record.type = type;
  record.content = contents_.back().get();
  record.duration = duration;
  record.id = id;
  record.priority = priority;
  record.layout = OverlayLayout{show, 0, 0, 0, 0, 0, ANCHOR_LEFT};
  return record;
}

OverlayRecord ManagerTest::StyledRecord(std::int32_t id, std::uint32_t priority, std::int32_t type,
                                        std::int32_t* style) {
  OverlayRecord record = LayoutRecord(id, priority, type);
  record.styled = OverlayStyleLink{0, style};
  return record;
}

std::int32_t ManagerTest::AddRecord(std::int32_t id, std::uint32_t priority, std::int32_t type) {
  OverlayRecord record = LayoutRecord(id, priority, type);
  return manager_->SetParam(PARAM_CONTENT, &record);
}

std::int32_t ManagerTest::Add(std::int32_t id, std::int32_t type, std::int32_t duration) {
  // This content is gone once Add returns, unlike those kept in contents_.
  FakeContent content = Label(id);
  return manager_->AddOverlay(id, type, &content, duration);
}

std::vector<std::string> ManagerTest::DrawOrder() {
  fakes_.TakeLog();
  manager_->Process(frame_.data(), frame_.data(), 16, 16);
  std::vector<std::string> order;
  for (const std::string& line : fakes_.TakeLog()) {
    const std::size_t space = line.find(' ');
    if (line.compare(space + 1, 7, "process") == 0) {
      order.push_back(line.substr(0, space));
    }
  }
  return order;
}

std::vector<std::string> ManagerTest::Calls() { return fakes_.TakeLog(); }

std::int32_t ManagerTest::Priority(std::int32_t id) {
  std::uint32_t priority = 0;
  const std::int32_t result = manager_->GetOverlayPriority(id, &priority);
  // Priorities and error codes share one signed value here, so 0xFFFFFFFF would read as -1; tests
  // of such priorities call GetOverlayPriority directly.
  return result == RESULT_OK ? static_cast<std::int32_t>(priority) : result;
}

}  // namespace kelvo::testing
