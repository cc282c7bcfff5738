/*
 * Drives an input panel with simulated touches and checks which of its events fire, in what order
 * and with which values. Most tests share a fixture that subscribes to all the events and journals
 * them, and Take() empties the journal between the phases of a gesture. Positions and deltas
 * arrive in units of a 1536-wide screen, while the full records keep raw pixels. The lifecycle
 * tests at the end build their own worlds to cover early subscribers, reloads and a panel that has
 * no image.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_driver.h"
#include "game/core/input_panel.h"

using namespace engine;

namespace {
// %g drops trailing zeros, so whole numbers read as "(768, 0)" in a failure message.
std::string Format(const glm::vec2& v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%g, %g)", v.x, v.y);
  return buf;
}
}  // namespace

// A 1080 x 1920 screen with the panel covering the canvas, every one of its twelve events
// journalled by name.
class InputPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen size is global state. It is set before any canvas exists, and TearDown() puts it
    // back for later tests.
    Screen::SetSize(1080, 1920);
    GameObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    panelObject = &world.CreateObject("InputPanel", &canvasObject.GetTransform());
    // Stretched over the canvas, so any touch inside the screen lands on the panel unless
    // something lies above it.
    RectTransform::Ensure(*panelObject).Stretch();
    panelObject->AddComponent<Image>().color = glm::vec4(0);  // invisible, still hit
    panel = &panelObject->AddComponent<InputPanel>();
    Listen(*panel);
  }
  void TearDown() override { Screen::Reset(); }

  // Three kinds of listener match the three payloads: the whole pointer record, a 2D vector, or
  // nothing. Each adds one line to the journal, and the first two also keep their value, so
  // positions and records are indexed separately from lines.
  void Listen(InputPanel& p) {
    auto full = [this](const char* name) {
      return [this, name](const PointerEventData& e) {
        lines.push_back(name);
        records.push_back(e);
      };
    };
    auto position = [this](const char* name) {
      return [this, name](glm::vec2 v) { lines.push_back(std::string(name) + " " + Format(v)), positions.push_back(v); };
    };
    auto empty = [this](const char* name) { return [this, name] { lines.push_back(name); }; };
    p.OnDragFullInfo.Subscribe(full("OnDragFullInfo"));
    p.OnPointerDownFullInfo.Subscribe(full("OnPointerDownFullInfo"));
    p.OnPointerUpFullInfo.Subscribe(full("OnPointerUpFullInfo"));
    p.OnPointerExitFullInfo.Subscribe(full("OnPointerExitFullInfo"));
    p.OnDragDelta.Subscribe(position("OnDragDelta"));
    p.OnDragPosition.Subscribe(position("OnDragPosition"));
    p.OnPointDownPosition.Subscribe(position("OnPointDownPosition"));
    p.OnPointerUpPosition.Subscribe(position("OnPointerUpPosition"));
    p.OnPointerExitPosition.Subscribe(position("OnPointerExitPosition"));
    p.OnPointerDownEvent.Subscribe(empty("OnPointerDownEvent"));
    p.OnPointerUpEvent.Subscribe(empty("OnPointerUpEvent"));
    p.OnPointerExitEvent.Subscribe(empty("OnPointerExitEvent"));
  }
  // Hands over the lines and clears all three journals, so that the next phase indexes positions
  // and records from 0 again.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines);
    positions.clear();
    records.clear();
    return out;
  }
  // Only the event names, without positions.
  static std::vector<std::string> Names(const std::vector<std::string>& l) {
    std::vector<std::string> out;
    // Position lines read "Name (x, y)", so the text before the first space is the name. A line
    // without a space is kept whole, because find() then returns npos.
    for (const std::string& s : l) out.push_back(s.substr(0, s.find(' ')));
    return out;
  }

  World world;
  // Takes the world by reference, so it has to be declared after it: members are built in
  // declaration order and destroyed in reverse.
  TouchDriver touch{world};
  GameObject* panelObject = nullptr;
  InputPanel* panel = nullptr;
  std::vector<std::string> lines;
  std::vector<glm::vec2> positions;
  std::vector<PointerEventData> records;
};

using Lines = std::vector<std::string>;

TEST_F(InputPanelTest, APressIsReportedInReferenceUnitsOfAScreen1536Wide) {
  touch.Press({540, 960});
  // Each action raises its vector event first, then the plain one, then the full record.
  ASSERT_EQ(Names(lines), (Lines{"OnPointDownPosition", "OnPointerDownEvent", "OnPointerDownFullInfo"}));
  ASSERT_EQ(positions.size(), 1u);
  // 540 * 1536 / 1080 = 768. The height uses the same width-based factor, giving about 1365.3, so
  // distances keep their proportions.
  EXPECT_FLOAT_EQ(positions[0].x, 768);
  EXPECT_FLOAT_EQ(positions[0].y, 960.0f * 1536.0f / 1080.0f);
  // The record is the engine's, unchanged: pixels.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].position, glm::vec2(540, 960));
}

TEST_F(InputPanelTest, APressAndAReleaseWithoutMovementRaiseNoDragEvent) {
  touch.Press({100, 200});
  touch.Release();
  // Press, then release; a lifted finger then leaves the panel.
  EXPECT_EQ(Names(Take()), (Lines{"OnPointDownPosition", "OnPointerDownEvent", "OnPointerDownFullInfo",
                                  "OnPointerUpPosition", "OnPointerUpEvent", "OnPointerUpFullInfo",
                                  "OnPointerExitPosition", "OnPointerExitEvent", "OnPointerExitFullInfo"}));
}

TEST_F(InputPanelTest, MovementWhilePressedRaisesScaledDeltaAndPosition) {
  touch.Press({100, 100});
  // Drops the press events, so that index 0 below belongs to the movement.
  Take();
  touch.MoveTo({145, 190});
  const float k = 1536.0f / 1080.0f;
  ASSERT_EQ(Names(lines), (Lines{"OnDragDelta", "OnDragPosition", "OnDragFullInfo"}));
  // The delta event comes before the position event, so positions[0] is the movement, 45 * k = 64
  // and 90 * k = 128, and positions[1] is where the finger now is.
  EXPECT_FLOAT_EQ(positions[0].x, 45 * k);
  EXPECT_FLOAT_EQ(positions[0].y, 90 * k);
  EXPECT_FLOAT_EQ(positions[1].x, 145 * k);
  EXPECT_FLOAT_EQ(positions[1].y, 190 * k);
  EXPECT_EQ(records[0].delta, glm::vec2(45, 90));
  Take();
  touch.DragTo({245, 190}, 4);  // four reports, 25 pixels each
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "OnDragFullInfo"), 4);
}

TEST_F(InputPanelTest, AReleaseOutsideThePanelAfterAPressOnItStillRaisesTheReleaseEvents) {
  touch.Press({540, 960});
  touch.MoveTo({-50, 960});  // off the screen: the pointer has left the panel
  // Discards what the press and the move raised, leaving just the release to be judged.
  Take();
  touch.Release();
  const Lines l = Names(Take());
  ASSERT_GE(l.size(), 3u);
  // Compares the first three lines alone, so the test does not fix whether anything follows the
  // release.
  EXPECT_EQ(Lines(l.begin(), l.begin() + 3), (Lines{"OnPointerUpPosition", "OnPointerUpEvent", "OnPointerUpFullInfo"}));
}

TEST_F(InputPanelTest, LeavingThePanelRaisesTheExitEventsWithThePositionWhereItLeft) {
  // A button-like image above the panel: moving onto it leaves the panel.
  GameObject& cover = world.CreateObject("cover", panelObject->GetTransform().Parent());
  // The later sibling lies above the panel. The move below ends at the middle of the screen, on
  // this cover, although the panel still spans that point.
  RectTransform::Ensure(cover).SetSizeDelta({200, 200});
  cover.AddComponent<Image>();
  touch.Press({100, 100});
  Take();
  touch.MoveTo({540, 960});
  const float k = 1536.0f / 1080.0f;
  // The exit is reported before the drag of the same move. The drag still arrives because the
  // panel keeps the press it took, even with the finger over another image.
  EXPECT_EQ(Names(lines), (Lines{"OnPointerExitPosition", "OnPointerExitEvent", "OnPointerExitFullInfo", "OnDragDelta",
                                 "OnDragPosition", "OnDragFullInfo"}));
  // The first vector is the exit position, 540 * k = 768. It is the point the finger moved to, not
  // the last one on the panel.
  EXPECT_FLOAT_EQ(positions[0].x, 540 * k);
}

TEST_F(InputPanelTest, AfterDisableATapRaisesNothingAndAfterEnableTapsAreReportedAgain) {
  panel->Disable();
  touch.Tap({300, 300});
  // Take() also leaves the journal empty, so the front line checked next must come from the tap
  // after Enable().
  EXPECT_TRUE(Take().empty());
  panel->Enable();
  touch.Tap({300, 300});
  EXPECT_EQ(Names(Take()).front(), "OnPointDownPosition");
}

TEST_F(InputPanelTest, EveryTouchIsReportedWithoutTellingFingersApart) {
  touch.Press({100, 100}, 0);
  touch.Press({900, 1800}, 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "OnPointerDownEvent"), 2);
  // The finger can be told apart through pointerId in the full record. The plain and vector events
  // carry no such mark.
  EXPECT_EQ(records[1].pointerId, 1);
}

// A subscriber created before the panel in the same scene subscribes from its own creation
// hook and finds the events: they exist from the panel's construction.
TEST(InputPanelLifecycle, SubscribersFindTheEventsFromTheirOwnCreation) {
  // These tests do not use the fixture, so the global screen size is set here and reset at the
  // end.
  Screen::SetSize(1080, 1920);
  struct Subscriber : Component {
    int presses = 0;
    void OnCreate() override {
      InputPanel::Instance().OnPointerDownEvent.Subscribe([this] { ++presses; });
    }
  };
  World world;
  Subscriber* subscriber = nullptr;
  // Runs on every load, so after the reload `subscriber` points at the new component and not at
  // the destroyed one.
  world.RegisterScene(0, [&](World& w) {
    subscriber = &w.CreateObject("controller").AddComponent<Subscriber>();
    GameObject& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& p = w.CreateObject("InputPanel", &canvas.GetTransform());
    RectTransform::Ensure(p).Stretch();
    // The image is what a touch hits. Without it the tap below would not reach the panel.
    p.AddComponent<Image>();
    p.AddComponent<InputPanel>();
  });
  world.LoadSceneNow(0);
  TouchDriver touch(world);
  touch.Tap({10, 10});
  EXPECT_EQ(subscriber->presses, 1);
  // A reload brings a fresh panel; the old listeners are gone with the old one.
  world.LoadSceneNow(0);
  // Exactly one handler: the new subscriber joined the new panel, and no listener was carried over
  // or added twice.
  EXPECT_EQ(InputPanel::Instance().OnPointerDownEvent.HandlerCount(), 1u);
  Screen::Reset();
}

// With no image there is nothing for a touch to hit, so the tap goes unreported. Switching such a
// panel throws an EngineError instead of quietly doing nothing.
TEST(InputPanelLifecycle, APanelWithoutAnImageReceivesNothingAndCannotBeSwitched) {
  World world;
  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& p = world.CreateObject("InputPanel", &canvas.GetTransform());
  RectTransform::Ensure(p).Stretch();
  InputPanel& panel = p.AddComponent<InputPanel>();
  int presses = 0;
  panel.OnPointerDownEvent.Subscribe([&] { ++presses; });
  TouchDriver touch(world);
  touch.Tap({10, 10});
  EXPECT_EQ(presses, 0);
  EXPECT_THROW(panel.Enable(), EngineError);
  EXPECT_THROW(panel.Disable(), EngineError);
}
