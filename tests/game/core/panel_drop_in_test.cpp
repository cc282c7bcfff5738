// The end panels' entrance: shown, the card starts above its place and falls into it; shown
// again, it drops in again from the same place.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/panel_drop_in.h"

namespace {

TEST(PanelDropIn, AShownCardFallsIntoItsPlaceEveryTime) {
  engine::World world;
  world.RegisterScene(0, [](engine::World& w) {
    auto& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& card = w.CreateObject("Card", &canvas.GetTransform());
    // The resting place: both showings must end at y = 120, so a drop that took its last start as
    // the new place would fail the second round.
    engine::RectTransform::Ensure(card).SetAnchoredPosition({0, 120});
    card.AddComponent<PanelDropIn>().height = 900;
    // Hidden from the start, so that SetActive(true) in the loop is what sets off each entrance.
    card.SetActive(false);
  });
  world.LoadSceneNow(0);
  world.Step(1.0f / 60);
  engine::GameObject& card = world.FindObject("Canvas")->GetTransform().Find("Card")->Owner();
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    card.SetActive(true);
    world.Step(1.0f / 60);
    const float start = engine::RectTransform::Ensure(card).AnchoredPosition().y;
    // A height of 900 over a place at 120 suggests a start near 1020. The bound of 820 leaves room
    // for the fall during the first frame.
    EXPECT_GT(start, 120 + 700) << "starts well above its place";
    float lowest = start;
    // One second of frames, tracking the lowest point because the final position alone would not
    // show the overshoot.
    for (int i = 0; i < 60; ++i) {
      world.Step(1.0f / 60);
      lowest = std::min(lowest, engine::RectTransform::Ensure(card).AnchoredPosition().y);
    }
    EXPECT_FLOAT_EQ(engine::RectTransform::Ensure(card).AnchoredPosition().y, 120) << "rests at its place";
    EXPECT_LT(lowest, 120) << "with a little overshoot";
    card.SetActive(false);
    world.Step(1.0f / 60);
  }
}

}  // namespace
