/*
 * Checks how the event system turns touches into handler calls on UI and world objects. Tests
 * place elements on a canvas, drive the touch object and compare the lines that handlers wrote to
 * a shared journal; Take() hands those lines over and empties the journal, so a check sees just
 * what happened since the last one. The order of lines matters as much as their content: enter
 * comes before the press, and a release gives up, click, end-drag and exit in that order. Elements
 * created later lie on top of earlier siblings, which several tests rely on.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/warm_up.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/camera.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/text_label.h"
#include "ui_fixture.h"

using namespace engine;

class EventSystemTest : public UiFixture {};

// The first move already starts a drag, as no threshold is set here, and a drag on the pressed
// object itself does not cost it the click.
TEST_F(EventSystemTest, PressMoveReleaseAreDeliveredInOrderToThePressedObject) {
  Element("panel", nullptr, {0, 0}, {200, 200});
  touch.Press(Centre());
  EXPECT_EQ(Take(), (Lines{"panel enter", "panel down"}));
  touch.MoveTo(Centre({10, 0}));
  EXPECT_EQ(Take(), (Lines{"panel begin-drag", "panel drag"}));
  touch.MoveTo(Centre({20, 5}));
  EXPECT_EQ(Take(), (Lines{"panel drag"}));
  touch.Release();
  EXPECT_EQ(Take(), (Lines{"panel up", "panel click", "panel end-drag", "panel exit"}));
}

// Frames that press, drag or lift hold the warm-up (a hitch would show there); a pointer
// that only hovers does not.
TEST_F(EventSystemTest, PressDragAndLiftFramesHoldTheWarmUpAndHoveringDoesNot) {
  Element("panel", nullptr, {0, 0}, {200, 200});
  auto& warmUp = world.AddSystem<WarmUp>();
  // At most one piece of work is made per frame, so a frame that runs the warm-up raises Made() by
  // exactly 1 and a held frame by 0.
  warmUp.SetBudget(1e9, 1);
  // Eight pieces are enough for every frame below to have work left, so a 0 means held back and
  // not finished.
  for (int i = 0; i < 8; ++i)  // work with nothing to make: only counted
    warmUp.Add(*world.FindObject("panel")->GetComponent<Image>(), nullptr, [](void*, Component&) {});
  world.Step(1.0f / 60);  // the first frame
  auto madeAfter = [&](auto&& frame) {
    const auto before = warmUp.Made();
    frame();
    return warmUp.Made() - before;
  };
  EXPECT_EQ(madeAfter([&] { touch.Press(Centre()); }), 0u);
  EXPECT_EQ(madeAfter([&] { touch.MoveTo(Centre({10, 0})); }), 0u);
  EXPECT_EQ(madeAfter([&] { world.Step(1.0f / 60); }), 1u);  // held still, not moving
  EXPECT_EQ(madeAfter([&] { touch.Release(); }), 0u);
  EXPECT_EQ(madeAfter([&] {
    PointerInput::Of(world).Move(0, Centre({30, 0}));  // a mouse hovering: nothing pressed
    world.Step(1.0f / 60);
  }), 1u);
}

TEST_F(EventSystemTest, RecordsCarryPositionsAndMovementSinceThePreviousReport) {
  GameObject& panel = Element("panel", nullptr, {0, 0}, {300, 300});
  auto* probe = panel.GetComponent<PointerProbe>();
  touch.Press(Centre({1, 2}));
  touch.MoveTo(Centre({11, 7}));
  touch.MoveTo(Centre({12, 27}));
  touch.Release();
  // enter, down, begin-drag, drag, drag, up, click, end-drag, exit
  ASSERT_EQ(probe->records.size(), 9u);
  EXPECT_EQ(probe->records[1].position, Centre({1, 2}));
  EXPECT_EQ(probe->records[1].delta, glm::vec2(0));
  // From (1, 2) to (11, 7). The begin-drag record before it belongs to the same move.
  EXPECT_EQ(probe->records[3].delta, glm::vec2(10, 5));
  // Measured from the previous move, not from the press: (12, 27) - (11, 7).
  EXPECT_EQ(probe->records[4].delta, glm::vec2(1, 20));
  EXPECT_EQ(probe->records[4].position, Centre({12, 27}));
  EXPECT_EQ(probe->records[4].pressPosition, Centre({1, 2}));
  EXPECT_TRUE(probe->records[4].dragging);
  EXPECT_EQ(probe->records[5].position, Centre({12, 27}));
}

// A press binds its up, drag and end-drag to the object that took it, while enter and exit follow
// the pointer. The click needs both: the release must find the pointer over the pressed object.
TEST_F(EventSystemTest, ReleaseGoesToThePressedObjectWhereverThePointerIsButClicksOnlyOverIt) {
  Element("panel", nullptr, {0, 0}, {100, 100});
  Element("other", nullptr, {0, 300}, {100, 100});
  touch.Press(Centre());
  touch.MoveTo(Centre({0, 300}));  // over "other" now
  EXPECT_EQ(Take(), (Lines{"panel enter", "panel down", "panel exit", "other enter", "panel begin-drag", "panel drag"}));
  touch.Release();
  // No click: the press began on the panel; "other" never had a press.
  EXPECT_EQ(Take(), (Lines{"panel up", "panel end-drag", "other exit"}));
  // Back over the panel before the release: a click.
  touch.Press(Centre());
  touch.MoveTo(Centre({0, 300}));
  touch.MoveTo(Centre({5, 0}));
  Take();
  touch.Release();
  EXPECT_EQ(Take(), (Lines{"panel up", "panel click", "panel end-drag", "panel exit"}));
}

TEST_F(EventSystemTest, TheTopmostTargetTakesThePressLaterSiblingsAndChildrenAreOnTop) {
  GameObject& back = Element("back", nullptr, {0, 0}, {400, 400});
  Element("child", &back, {0, 0}, {50, 50});
  Element("front", nullptr, {100, 0}, {100, 100});
  touch.Tap(Centre({100, 0}));  // front and back overlap here: front was created later
  EXPECT_EQ(LineAt(Take(), 1), "front down");
  touch.Tap(Centre());  // the child lies on its parent
  const Lines lines = Take();
  EXPECT_EQ(LineAt(lines, 0), "child enter");
  EXPECT_EQ(LineAt(lines, 1), "back enter");  // the ancestors are entered too
  EXPECT_EQ(LineAt(lines, 2), "child down");
  touch.Tap(Centre({-150, 0}));
  EXPECT_EQ(LineAt(Take(), 1), "back down");
}

TEST_F(EventSystemTest, AHitWithoutHandlerBlocksAndHandlersBubbleToAncestors) {
  GameObject& panel = Element("panel", nullptr, {0, 0}, {400, 400});
  // The cover is a sibling of the panel, not its child, so the press has no probed ancestor to
  // bubble to and the panel beneath hears nothing.
  Element("cover", nullptr, {100, 100}, {100, 100}, /*withProbe=*/false);  // an image with no handler
  GameObject& holder = Element("holder", &panel, {-100, -100}, {100, 100});
  Element("icon", &holder, {0, 0}, {40, 40}, /*withProbe=*/false);
  touch.Tap(Centre({100, 100}));
  EXPECT_TRUE(Take().empty());  // the cover takes the press and does nothing with it
  touch.Tap(Centre({-100, -100}));  // the icon has no handler: its parent takes the press
  const Lines lines = Take();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(LineAt(lines, 2), "holder down");
}

// Each element after the panel covers the centre and would take the tap if it counted, so one
// wrong hit hides the panel's press.
TEST_F(EventSystemTest, InactiveDisabledAndNonTargetGraphicsAreSkipped) {
  Element("panel", nullptr, {0, 0}, {400, 400});
  GameObject& hidden = Element("hidden", nullptr, {0, 0}, {100, 100});
  hidden.SetActive(false);
  GameObject& off = Element("off", nullptr, {0, 0}, {100, 100});
  off.GetComponent<Image>()->SetEnabled(false);
  GameObject& ghost = Element("ghost", nullptr, {0, 0}, {100, 100});
  ghost.GetComponent<Image>()->raycastTarget = false;
  GameObject& label = world.CreateObject("label", &canvasObject->GetTransform());
  RectTransform::Ensure(label).SetSizeDelta({300, 300});
  label.AddComponent<TextLabel>().text = "123";  // text labels are not raycast targets by default
  GameObject& clear = Element("clear", nullptr, {0, 0}, {100, 100}, false);
  clear.GetComponent<Image>()->color.a = 0;  // transparent still counts as a hit...
  clear.GetComponent<Image>()->raycastTarget = false;  // ...unless it is not a target
  touch.Tap(Centre());
  EXPECT_EQ(LineAt(Take(), 1), "panel down");
}

TEST_F(EventSystemTest, AlphaGroupsThatDoNotBlockLetPressesThrough) {
  Element("panel", nullptr, {0, 0}, {400, 400});
  GameObject& popup = Element("popup", nullptr, {0, 0}, {200, 200});
  Element("inner", &popup, {0, 0}, {100, 100});
  auto& group = popup.AddComponent<AlphaGroup>();
  // The group on popup also covers inner, its child, so a tap at the centre falls past both to the
  // panel.
  group.blocksRaycasts = false;
  touch.Tap(Centre());
  EXPECT_EQ(LineAt(Take(), 1), "panel down");
  group.SetEnabled(false);  // a disabled group counts for nothing
  touch.Tap(Centre());
  EXPECT_EQ(LineAt(Take(), 2), "inner down");
  group.SetEnabled(true);
  group.blocksRaycasts = true;
  group.ignoreOuterGroups = true;
  canvasObject->AddComponent<AlphaGroup>().blocksRaycasts = false;  // above the popup's group
  // Outside the popup, which ends at 100, and inside the panel, which ends at 200.
  touch.Tap(Centre({150, 150}));  // the panel is under the canvas group: not hit
  EXPECT_TRUE(Take().empty());
  touch.Tap(Centre());  // the popup's group ignores the groups above it
  EXPECT_EQ(LineAt(Take(), 2), "inner down");
}

// With no draw order set, the canvas enabled later is on top. An order of -1 then puts it below
// the first, and RootCanvasesInDrawOrder lists back to front, so it comes first.
TEST_F(EventSystemTest, CanvasesStackBySortingOrderThenEnableOrder) {
  Element("low", nullptr, {0, 0}, {100, 100});
  GameObject& second = world.CreateObject("second canvas");
  Canvas& top = second.AddComponent<Canvas>();
  Element("high", &second, {0, 0}, {100, 100});
  touch.Tap(Centre());
  EXPECT_EQ(LineAt(Take(), 1), "high down");
  top.SetDrawOrder(-1);
  touch.Tap(Centre());
  EXPECT_EQ(LineAt(Take(), 1), "low down");
  const auto order = Canvas::RootCanvasesInDrawOrder();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], &top);
}

TEST_F(EventSystemTest, ADragTakenByAnotherObjectEndsThePressWithoutAClick) {
  // Takes drags only. The journal is borrowed from the fixture and must stay alive while events
  // can still arrive.
  struct Scroller : Component, DragHandler {
    std::vector<std::string>* journal;
    explicit Scroller(std::vector<std::string>* j) : journal(j) {}
    void OnDrag(const PointerEventData&) override { journal->push_back("scroller drag"); }
  };
  GameObject& list = world.CreateObject("list", &canvasObject->GetTransform());
  RectTransform::Ensure(list).SetSizeDelta({400, 400});
  list.AddComponent<Image>();
  list.AddComponent<Scroller>(&journal);
  GameObject& item = world.CreateObject("item", &list.GetTransform());
  RectTransform::Ensure(item).SetSizeDelta({100, 100});
  item.AddComponent<Image>();
  // Handles the press but not drags, so a drag that starts on the item bubbles to the list.
  // Starting it there ends the item's press: up comes before the first scroller line, and no click
  // follows.
  struct Tappable : Component, PointerDownHandler, PointerUpHandler, PointerClickHandler {
    std::vector<std::string>* journal;
    explicit Tappable(std::vector<std::string>* j) : journal(j) {}
    void OnPointerDown(const PointerEventData&) override { journal->push_back("item down"); }
    void OnPointerUp(const PointerEventData&) override { journal->push_back("item up"); }
    void OnPointerClick(const PointerEventData&) override { journal->push_back("item click"); }
  };
  item.AddComponent<Tappable>(&journal);
  touch.Press(Centre());
  touch.MoveTo(Centre({0, 10}));
  EXPECT_EQ(Take(), (Lines{"item down", "item up", "scroller drag"}));
  touch.MoveTo(Centre());
  // Adds no line: the item's press is already over and Scroller has no handler for the end of a
  // drag.
  touch.Release();
  EXPECT_EQ(Take(), (Lines{"scroller drag"}));
}

TEST_F(EventSystemTest, ADragThresholdHoldsDragsBackUntilThePointerHasMovedFarEnough) {
  Element("panel", nullptr, {0, 0}, {400, 400});
  EventSystem::Get().SetDragThreshold(10);
  touch.Press(Centre());
  touch.MoveTo(Centre({6, 0}));
  // About 8.5 from the press and still under 10, although the path so far is 12 long: the straight
  // distance counts.
  touch.MoveTo(Centre({6, 6}));
  EXPECT_EQ(Take(), (Lines{"panel enter", "panel down"}));
  touch.MoveTo(Centre({8, 7}));  // 10.6 from the press
  EXPECT_EQ(Take(), (Lines{"panel begin-drag", "panel drag"}));
}

TEST_F(EventSystemTest, CancelEndsThePressWithoutAClick) {
  Element("panel", nullptr, {0, 0}, {400, 400});
  touch.Press(Centre());
  // Handlers still hear up and exit, which lets pressed state be undone; only the click is left
  // out.
  touch.Cancel();
  EXPECT_EQ(Take(), (Lines{"panel enter", "panel down", "panel up", "panel exit"}));
}

TEST_F(EventSystemTest, FingersAreTrackedIndependently) {
  Element("left", nullptr, {-150, 0}, {100, 100});
  Element("right", nullptr, {150, 0}, {100, 100});
  touch.Press(Centre({-150, 0}), 0);
  touch.Press(Centre({150, 0}), 1);
  touch.Release(0);
  EXPECT_EQ(Take(), (Lines{"left enter", "left down", "right enter", "right down", "left up", "left click", "left exit"}));
  EXPECT_TRUE(EventSystem::Get().IsPointerOverUi(1));
  EXPECT_FALSE(EventSystem::Get().IsPointerOverUi(0));
  touch.Release(1);
  EXPECT_EQ(Take(), (Lines{"right up", "right click", "right exit"}));
  EXPECT_FALSE(EventSystem::Get().IsPointerOverUi());
}

TEST_F(EventSystemTest, HandlersMayDeactivateOrDestroyObjectsAndFaultsStayContained) {
  // Switches its own object off in the middle of the delivery, which must stop the handlers that
  // come after it on the same object.
  struct Closer : Component, PointerDownHandler {
    void OnPointerDown(const PointerEventData&) override { Owner().SetActive(false); }
  };
  struct Thrower : Component, PointerUpHandler {
    void OnPointerUp(const PointerEventData&) override { throw EngineError("broken handler"); }
  };
  GameObject& popup = Element("popup", nullptr, {0, 0}, {100, 100}, false);
  popup.AddComponent<Closer>();
  popup.AddComponent<PointerProbe>(&journal);  // runs after Closer: its object is inactive now
  popup.AddComponent<Thrower>();
  LogCapture log;
  touch.Tap(Centre());
  // The probe never hears the press (its object went inactive first), and the up handler's
  // fault is logged once; nothing crashes.
  EXPECT_EQ(Take(), (Lines{"popup enter"}));
  EXPECT_EQ(log.Count(LogLevel::Error, "broken handler"), 0);  // inactive: not called either
  popup.SetActive(true);
  // With the closer disabled its handler is skipped, so the object stays active, the probe hears
  // everything and the thrower gets its turn. The click and exit lines after the throw show that
  // one fault does not stop the rest.
  popup.GetComponent<Closer>()->SetEnabled(false);
  touch.Tap(Centre());
  EXPECT_EQ(log.Count(LogLevel::Error, "broken handler"), 1);
  EXPECT_EQ(Take(), (Lines{"popup enter", "popup down", "popup up", "popup click", "popup exit"}));
}

TEST_F(EventSystemTest, UiComesBeforeWorldPicksWhenWorldEventsAreOn) {
  GameObject& cam = world.CreateObject("camera");
  cam.SetTag("MainCamera");
  cam.GetTransform().SetPosition({0, 0, -10});
  cam.AddComponent<Camera>();
  GameObject& cube = world.CreateObject("cube");
  cube.SetLayer(8);
  cube.AddComponent<BoxCollider>().SetSize(glm::vec3(2));
  cube.AddComponent<PointerProbe>(&journal);
  touch.Tap(Centre());
  EXPECT_TRUE(Take().empty());  // world events are off by default
  // Only objects on layer 8, the cube's, can now be picked in the world.
  EventSystem::Get().SetWorldEventMask(LayerMask::Of(8));
  touch.Tap(Centre());
  EXPECT_EQ(Take(), (Lines{"cube enter", "cube down", "cube up", "cube click", "cube exit"}));
  // World hits do not count as UI, even while world events are on.
  EXPECT_FALSE(EventSystem::Get().IsScreenPointOverUi(Centre()));
  Element("hud", nullptr, {0, 0}, {50, 50});
  touch.Tap(Centre());
  EXPECT_EQ(LineAt(Take(), 1), "hud down");
  EXPECT_TRUE(EventSystem::Get().IsScreenPointOverUi(Centre()));
  const auto hits = EventSystem::Get().RaycastAllHits(Centre());
  // The hud comes first and the cube behind it still appears: the list also holds what lies under
  // the topmost hit.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_TRUE(hits[0].isUi);
  EXPECT_EQ(hits[1].object.Get(), &cube);
}

TEST_F(EventSystemTest, WorldSpaceCanvasesAreHitThroughTheCamera) {
  GameObject& cam = world.CreateObject("camera");
  cam.SetTag("MainCamera");
  cam.GetTransform().SetPosition({0, 0, -10});
  cam.AddComponent<Camera>();
  GameObject& board = world.CreateObject("board");
  Canvas& c = board.AddComponent<Canvas>();
  c.SetMode(Canvas::Mode::World);
  RectTransform::Ensure(board).SetSizeDelta({4, 4});  // 4 x 4 world units around the origin
  GameObject& sign = world.CreateObject("sign", &board.GetTransform());
  RectTransform::Ensure(sign).SetSizeDelta({2, 2});
  // The sign is 2 x 2 units centred on (1, 1), so it covers 0..2 on both axes. The board itself
  // has no image, which leaves (-1, -1) empty.
  RectTransform::Ensure(sign).SetAnchoredPosition({1, 1});
  sign.AddComponent<Image>();
  sign.AddComponent<PointerProbe>(&journal);
  // Set before the two points are projected: changing the view angle later would move the sign
  // away from them on the screen.
  Camera::Main()->SetFieldOfView(60);
  const glm::vec2 onSign = glm::vec2(Camera::Main()->WorldToScreenPoint({1, 1, 0}));
  const glm::vec2 offSign = glm::vec2(Camera::Main()->WorldToScreenPoint({-1, -1, 0}));
  touch.Tap(onSign);
  EXPECT_EQ(LineAt(Take(), 1), "sign down");
  touch.Tap(offSign);
  EXPECT_TRUE(Take().empty());
  PointerEventData::Hit hit;
  ASSERT_TRUE(EventSystem::Get().Raycast(onSign, hit));
  // The hit lies at (1, 1, 0). The camera is sqrt(1 + 1 + 100) from it, about 10.1, and the near
  // plane cuts off 3 percent, which leaves about 9.80.
  EXPECT_NEAR(hit.worldPosition.x, 1, 1e-3f);
  // From the ray's start on the near plane (0.3 in front of the camera, 10 from the canvas).
  EXPECT_NEAR(hit.distance, std::sqrt(102.0f) * (1 - 0.3f / 10), 1e-3f);
}
