// The virtual joystick widget: deflection from the finger's offset (dead zone, rim, one
// axis, snapping), the handle, the placements, and the order of its notifications.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/ui/virtual_joystick.h"
#include "ui/ui_fixture.h"

namespace {

// These tests press, move and release a finger on a joystick and compare its deflection, handle
// and notifications with values worked out from pixel offsets. RecordingJoystick turns the three
// hooks into lines of the fixture's journal, and Make assembles the area, base and handle around
// it. DeflectionTable needs no touches: it calls the deflection arithmetic directly.
class RecordingJoystick : public engine::VirtualJoystick<> {
 public:
  // Must be set before the first touch, because the hooks use it without a null check; Make does
  // this.
  std::vector<std::string>* journal = nullptr;
  std::vector<glm::vec2> drags;

 protected:
  void OnJoystickPressed() override { journal->push_back("pressed"); }
  void OnJoystickDrag(const glm::vec2& d) override {
    journal->push_back("drag");
    drags.push_back(d);
  }
  void OnJoystickReleased() override { journal->push_back("released"); }
};

class VirtualJoystickTest : public UiFixture {
 protected:
  // A base 200 px wide at the screen centre with a 60 px handle inside it.
  RecordingJoystick& Make(engine::JoystickPlacement placement = engine::JoystickPlacement::Fixed,
                          glm::vec2 areaSize = {200, 200}) {
    engine::GameObject& area = Element("Area", nullptr, {0, 0}, areaSize, false);
    engine::GameObject& base = Element("Base", &area, {0, 0}, {200, 200}, false);
    // Neither the base nor the handle may take the touch, so that it lands on the area, the object
    // that carries the stick.
    base.GetComponent<engine::Image>()->raycastTarget = false;
    engine::GameObject& knob = Element("Handle", &base, {0, 0}, {60, 60}, false);
    knob.GetComponent<engine::Image>()->raycastTarget = false;
    auto& stick = area.AddComponent<RecordingJoystick>();
    stick.journal = &journal;
    stick.background = base.GetComponent<engine::RectTransform>();
    stick.handle = knob.GetComponent<engine::RectTransform>();
    stick.SetPlacement(placement);
    return stick;
  }
  // Compares each component with a tolerance, as the expected values are rounded decimals.
  static void ExpectVec(const glm::vec2& a, const glm::vec2& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
  }
};

TEST_F(VirtualJoystickTest, PressRaisesTheDragForThePressPositionBeforeThePress) {
  RecordingJoystick& stick = Make();
  touch.Press(Centre({50, 0}));
  EXPECT_EQ(Take(), (Lines{"drag", "pressed"}));
  // The base is 200 px wide, so its radius is 100 and a finger 50 px to the right gives 50 / 100 =
  // 0.5.
  ExpectVec(stick.drags.back(), {0.5f, 0});
  ExpectVec(stick.handle->AnchoredPosition(), {50, 0});
  EXPECT_TRUE(stick.IsHeld());

  touch.MoveTo(Centre({0, -80}));
  EXPECT_EQ(Take(), (Lines{"drag"}));
  ExpectVec(stick.Direction(), {0, -0.8f});

  touch.Release();
  // The return to zero raises no drag of its own, so a listener learns of it from the release
  // alone.
  EXPECT_EQ(Take(), (Lines{"released"}));
  ExpectVec(stick.Deflection(), {0, 0});
  ExpectVec(stick.handle->AnchoredPosition(), {0, 0});
  EXPECT_FALSE(stick.IsHeld());
}

TEST_F(VirtualJoystickTest, DeflectionTable) {
  struct Case {
    const char* name;
    glm::vec2 offset;  // pixels from the centre; the radius is 100
    float deadZone;
    engine::JoystickAxis axis;
    bool snapX, snapY;
    glm::vec2 deflection, direction;
  };
  using A = engine::JoystickAxis;
  const float r = 0.70710678f;
  // Worked rows: {300, 400} / 100 has length 5 and is cut to {0.6, 0.8}; {10, 10} / 100 has length
  // 0.14, under the dead zone of 0.2, and gives zero. Past the dead zone the value is not
  // rescaled: 30 px still gives 0.3.
  const Case cases[] = {
      {"inside", {30, 40}, 0, A::Both, false, false, {0.3f, 0.4f}, {0.3f, 0.4f}},
      {"beyond the rim is cut to length 1", {300, 400}, 0, A::Both, false, false, {0.6f, 0.8f}, {0.6f, 0.8f}},
      {"dead zone", {10, 10}, 0.2f, A::Both, false, false, {0, 0}, {0, 0}},
      {"just outside the dead zone", {30, 0}, 0.2f, A::Both, false, false, {0.3f, 0}, {0.3f, 0}},
      {"horizontal only", {30, 90}, 0, A::Horizontal, false, false, {0.3f, 0}, {0.3f, 0}},
      {"vertical only", {30, 90}, 0, A::Vertical, false, false, {0, 0.9f}, {0, 0.9f}},
      {"snap both, diagonal", {50, 50}, 0, A::Both, true, true, {0.5f, 0.5f}, {1, 1}},
      {"snap both, nearly right", {90, -10}, 0, A::Both, true, true, {0.9f, -0.1f}, {1, 0}},
      {"snap x only", {-40, 20}, 0, A::Both, true, false, {-0.4f, 0.2f}, {-1, 0.2f}},
      {"snap at the rim", {-200, -200}, 0, A::Both, true, true, {-r, -r}, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::JoystickDeflection d;
    d.deadZone = c.deadZone;
    d.axis = c.axis;
    d.snapX = c.snapX;
    d.snapY = c.snapY;
    const glm::vec2 deflection = d.Deflect(c.offset / 100.0f);
    ExpectVec(deflection, c.deflection);
    // The small slack allows for float rounding when a vector is cut to length 1.
    EXPECT_LE(glm::length(deflection), 1.0f + 1e-6f);
    // Snapping works on the finished deflection and may exceed length 1: {0.5, 0.5} becomes {1,
    // 1}.
    ExpectVec(d.Snap(deflection), c.direction);
  }
}

TEST_F(VirtualJoystickTest, HandleRangeScalesTheHandleNotTheDeflection) {
  RecordingJoystick& stick = Make();
  stick.handleRange = 0.5f;
  // The press has to start inside the 200 px area, which reaches only 100 px from the centre.
  touch.Press(Centre({0, 10}));
  touch.MoveTo(Centre({0, 300}));  // a drag keeps going outside the area that took the press
  ExpectVec(stick.Deflection(), {0, 1});
  // Full deflection 1 times radius 100 times range 0.5 puts the handle at 50 px.
  ExpectVec(stick.handle->AnchoredPosition(), {0, 50});
}

TEST_F(VirtualJoystickTest, FloatingBaseJumpsUnderTheFingerAndGoesHome) {
  // The area covers the whole screen, because the press below falls outside the base's resting
  // place.
  RecordingJoystick& stick = Make(engine::JoystickPlacement::Floating, {540, 960});
  touch.Press(Centre({-150, -300}));
  ExpectVec(stick.background->AnchoredPosition(), {-150, -300});
  // The base is now centred on the finger, so the offset is zero; the press still raises a drag,
  // as the journal check at the end shows.
  ExpectVec(stick.Deflection(), {0, 0});
  touch.MoveTo(Centre({-100, -300}));
  ExpectVec(stick.Deflection(), {0.5f, 0});
  touch.Release();
  ExpectVec(stick.background->AnchoredPosition(), {0, 0});
  EXPECT_EQ(Take(), (Lines{"drag", "pressed", "drag", "released"}));
}

TEST_F(VirtualJoystickTest, DynamicBaseIsPulledAlongBeyondItsRim) {
  RecordingJoystick& stick = Make(engine::JoystickPlacement::Dynamic, {540, 960});
  touch.Press(Centre());
  touch.MoveTo(Centre({250, 0}));
  ExpectVec(stick.Deflection(), {1, 0});
  // The finger is 250 px out and the rim 100, so the base follows by the 150 px left over.
  ExpectVec(stick.background->AnchoredPosition(), {150, 0});
  touch.MoveTo(Centre({150, 50}));  // back inside the moved base
  // Measured from the moved base at {150, 0}, the finger is at {0, 50}, hence 0.5 upwards.
  ExpectVec(stick.Deflection(), {0, 0.5f});
}

}  // namespace
