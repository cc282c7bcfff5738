// A world with an overlay canvas on a 540 x 960 screen, element builders, and a probe that
// journals the pointer reactions of its object.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/screen.h"
#include "engine/ui/begin_drag_handler.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_handler.h"
#include "engine/ui/end_drag_handler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_click_handler.h"
#include "engine/ui/pointer_down_handler.h"
#include "engine/ui/pointer_enter_handler.h"
#include "engine/ui/pointer_exit_handler.h"
#include "engine/ui/pointer_up_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_driver.h"

// Pointer reactions become lines of text that a test compares in order. UiFixture builds elements
// under its canvas and, unless told otherwise, gives each a PointerProbe that writes to the
// fixture's one journal, so reactions of different objects appear there in the order they arrive.
// A test moves the finger through the touch driver, then calls Take, which empties the journal so
// that the next check sees only newer lines. SetUp and TearDown both reset the Screen around each
// test.
class PointerProbe : public engine::Component,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler,
                     public engine::PointerClickHandler,
                     public engine::DragHandler,
                     public engine::BeginDragHandler,
                     public engine::EndDragHandler,
                     public engine::PointerEnterHandler,
                     public engine::PointerExitHandler {
 public:
  explicit PointerProbe(std::vector<std::string>* journal = nullptr) : journal_(journal) {}
  void OnPointerDown(const engine::PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(const engine::PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(const engine::PointerEventData& e) override { Note("click", e); }
  void OnDrag(const engine::PointerEventData& e) override { Note("drag", e); }
  void OnBeginDrag(const engine::PointerEventData& e) override { Note("begin-drag", e); }
  void OnEndDrag(const engine::PointerEventData& e) override { Note("end-drag", e); }
  void OnPointerEnter(const engine::PointerEventData& e) override { Note("enter", e); }
  void OnPointerExit(const engine::PointerEventData& e) override { Note("exit", e); }
  // Copies of the events in arrival order, kept even when there is no journal. Take does not clear
  // them.
  std::vector<engine::PointerEventData> records;

 private:
  void Note(const char* what, const engine::PointerEventData& e) {
    records.push_back(e);
    // The line is the object's name, a space and the reaction: a press on an object named "Area"
    // adds "Area down".
    if (journal_) journal_->push_back(Owner().Name() + " " + what);
  }
  std::vector<std::string>* journal_;
};

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::Reset();
    canvasObject = &world.CreateObject("canvas");
    canvas = &canvasObject->AddComponent<engine::Canvas>();
  }
  void TearDown() override { engine::Screen::Reset(); }

  // An image of `size` centred at `position` (pixels from the parent's centre).
  engine::GameObject& Element(const std::string& name, engine::GameObject* parent, const glm::vec2& position,
                              const glm::vec2& size, bool withProbe = true) {
    // A null parent means the canvas object, so SetUp must have run before the first call.
    engine::GameObject& o = world.CreateObject(name, &(parent ? parent : canvasObject)->GetTransform());
    auto& rect = engine::RectTransform::Ensure(o);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    o.AddComponent<engine::Image>();
    // Left out when the test attaches its own pointer component, as the joystick tests do, since
    // the probe's lines would mix with that component's in the journal.
    if (withProbe) o.AddComponent<PointerProbe>(&journal);
    return o;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // Swapping takes the contents but leaves the journal object in place, so the address held by
    // the probes stays valid.
    out.swap(journal);
    return out;
  }
  // Screen centre is (270, 480).
  static glm::vec2 Centre(const glm::vec2& offset = glm::vec2(0)) { return glm::vec2(270, 480) + offset; }

  engine::World world;
  engine::GameObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
  std::vector<std::string> journal;
  // Must stay declared after world: members are built in declaration order and this one is built
  // from world.
  engine::TouchDriver touch{world};
};

using Lines = std::vector<std::string>;

// The line at `index`, or "<none>" past the end (so a short journal fails the check
// instead of reading past it).
inline std::string LineAt(const Lines& lines, std::size_t index) {
  return index < lines.size() ? lines[index] : "<none>";
}
