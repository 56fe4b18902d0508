#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/CloseAllBoxes.h"
#include "tests/support/InstantClock.h"
#include "tests/ui/BoxFixture.h"
#include "ui/BoxLockOrder.h"
#include "ui/BoxManager.h"
#include "ui/GameBox.h"
#include "world/GameClock.h"

namespace testing_support {

// One thing that happened to a recording box.
struct BoxEntry {
  static constexpr uint32_t kDrawn = 1000;
  static constexpr uint32_t kDeleted = 1001;
  int name;
  uint32_t type;
  int32_t a = 0;
  bool hasPoint = false;
  BoxPoint point{};
  int32_t drawingWord = 0;  // IsDrawingActive when drawn
};

// Read by the test's own thread once the others are done.
inline std::vector<BoxEntry>& BoxLog() {
  static std::vector<BoxEntry> log;
  return log;
}
// The drawing thread of a test writes too.
inline void LogBox(const BoxEntry& entry) {
  static std::mutex mutex;
  const std::lock_guard<std::mutex> guard(mutex);
  BoxLog().push_back(entry);
}

// A box that logs its events, drawings and deletion under a name. It answers
// `answer` (or, at -1, what its controls answered) and asks to be closed when
// it gets the event type `closeOn`.
class RecordingBox : public TestBox {
 public:
  RecordingBox(int name, PixelRect edges, int32_t id = 0) : TestBox(edges), name_(name) {
    GetLayout()->id = id;
    Style().fillColor = 0;
  }
  ~RecordingBox() override { LogBox({name_, BoxEntry::kDeleted}); }

  int32_t HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point) override {
    LogBox({name_, type, a, point != nullptr, point ? *point : BoxPoint{}});
    if (type == closeOn) BoxManager::RequestClose();
    const int32_t routed = GameBox::HandleEvent(type, a, b, point);
    return answer < 0 ? routed : answer;
  }
  void Draw() override {
    LogBox({name_, BoxEntry::kDrawn, 0, false, {}, BoxManager::IsDrawingActive()});
    GameBox::Draw();
  }
  int Name() const { return name_; }

  int32_t answer = 1;
  uint32_t closeOn = 0;

 private:
  int name_;
};

// The entries of the log of one kind: events (any type below kDrawn), drawings
// or deletions, as the names of their boxes.
inline std::vector<int> NamesOf(uint32_t type) {
  std::vector<int> out;
  for (const BoxEntry& e : BoxLog())
    if (e.type == type) out.push_back(e.name);
  return out;
}

// Box manager tests: the box test set-up under the instant clock, an empty
// manager and log, and a lock-order check that fails the test.
class BoxManagerTest : public BoxTest {
 protected:
  BoxManagerTest() {
    BoxLog().clear();
    Violations().clear();
    box_lock_order::SetViolationHook(&RecordViolation);
    TheGameClock.SetLightRequestHook([this](int32_t apply, int32_t force, int32_t evenWhenBusy,
                                            std::string_view, int32_t scale) {
      const std::lock_guard<std::mutex> guard(lightMutex_);
      lightRequests_.push_back({apply, force, evenWhenBusy, scale});
    });
  }
  ~BoxManagerTest() override {
    testing_support::CloseAllBoxes();
    // Ends an item drag and any close request left pending.
    BoxPoint nowhere{-1000, -1000};
    BoxManager::HandleEvent(BoxEventDrop, 0, nullptr, &nowhere);
    BoxManager::HandleEvent(BoxEventPress, 0, nullptr, &nowhere);
    BoxManager::SetOptionsOpener(nullptr);
    box_lock_order::SetViolationHook(programHook_);
    TheGameClock.SetLightRequestHook({});
    EXPECT_EQ(Violations(), std::vector<std::string>{}) << "a lock taken out of its order";
  }

  static std::vector<std::string>& Violations() {
    static std::vector<std::string> v;
    return v;
  }
  static void RecordViolation(const char* operation) {
    static std::mutex mutex;
    const std::lock_guard<std::mutex> guard(mutex);
    Violations().push_back(operation);
  }

  static RecordingBox* Open(int name, PixelRect edges, int32_t id = 0) {
    auto* box = new RecordingBox(name, edges, id);
    BoxManager::OpenBox(box);
    return box;
  }
  static int32_t Send(uint32_t type, int32_t x, int32_t y) {
    BoxPoint p{x, y};
    return BoxManager::HandleEvent(type, 0, nullptr, &p);
  }
  static int32_t Key(int32_t key) {
    return BoxManager::HandleEvent(BoxEventKeyDown, key, nullptr, nullptr);
  }
  // The names of the open boxes, front to back.
  static std::vector<int> Order() {
    std::vector<int> out;
    for (GameBox* box : BoxManager::OpenBoxes())
      out.push_back(static_cast<RecordingBox*>(box)->Name());
    return out;
  }
  static int ActiveName() {
    GameBox* active = BoxManager::GetActive();
    return active ? static_cast<RecordingBox*>(active)->Name() : -1;
  }

  // The UpdateLight calls seen: apply, force, even when busy, scale.
  using LightRequest = std::array<int32_t, 4>;
  std::vector<LightRequest> LightRequests() {
    const std::lock_guard<std::mutex> guard(lightMutex_);
    return lightRequests_;
  }
  void ForgetLightRequests() {
    const std::lock_guard<std::mutex> guard(lightMutex_);
    lightRequests_.clear();
  }

  // The program's own check, given back at the end.
  box_lock_order::ViolationHook programHook_ = box_lock_order::GetViolationHook();
  InstantClock instant_{1000};
  std::mutex lightMutex_;
  std::vector<LightRequest> lightRequests_;
};

}  // namespace testing_support
