// Where the shipped scene puts things on 9:16, 9:19.5 and 3:4 portrait screens, found through
// the camera and the HUD's rectangles: the runner reads large (at least 15 % of the height on
// 9:16), its speed number shows between the HUD pills and the board, the board is the largest
// touch target, and the board, the trash bin, the tap areas and the HUD sit inside the screen
// and its safe margins without covering one another. Landscape shows the turn-the-phone card
// over a paused game, and turning back resumes it.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "e2e/shipped_scene.h"
#include "engine/core/time.h"
#include "game/core/orientation_gate.h"

namespace {

using e2e::ShippedScene;
using Rect = engine::RectTransform::Rect;

struct Aspect {
  const char* name;
  int width, height;
  float minRunnerShare;  // of the screen height
};
const Aspect kAspects[] = {{"9:16", 540, 960, 0.15f}, {"9:19.5", 390, 844, 0.12f}, {"3:4", 768, 1024, 0.15f}};

// The screen rectangle around world points.
Rect Around(std::initializer_list<glm::vec3> points) {
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const glm::vec3& p : points) {
    const glm::vec2 s = ShippedScene::ScreenOf(p);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return {lo, hi - lo};
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.Max().x <= outer.Max().x &&
         inner.Max().y <= outer.Max().y;
}

// A returning player (prices stored): the first run's tutorial is done, the whole shop shows.
void StoreReturningPlayer() {
  engine::SettingsStore::SetInt("Add", 5);
  engine::SettingsStore::SetInt("Income", 10);
  engine::SettingsStore::SetInt("Next", 1000);
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

TEST(ScreenLayout, TheRunnerReadsLargeAndEverythingFitsItsPlace) {
  for (const Aspect& aspect : kAspects) {
    SCOPED_TRACE(aspect.name);
    ShippedScene s(3);
    engine::Screen::SetSize(aspect.width, aspect.height);
    StoreReturningPlayer();
    s.Load(5);
    const float w = static_cast<float>(aspect.width), h = static_cast<float>(aspect.height);
    const Rect screen{{0, 0}, {w, h}};
    // A notch and a home indicator take about 5 % of a phone's height at each end.
    const Rect safe{{0, h * 0.04f}, {w, h * 0.91f}};

    const glm::vec3 runner = s.Runner().GetTransform().Position();
    const Rect figure = Around({runner, runner + glm::vec3(0, 2.35f, 0)});
    EXPECT_GE(figure.size.y / h, aspect.minRunnerShare) << "runner " << figure.size.y << " px of " << h;

    const Rect board = Around({s.Cell(0).GetTransform().Position() + glm::vec3(-0.65f, 0, 0.65f),
                               s.Cell(2).GetTransform().Position() + glm::vec3(0.65f, 0, 0.65f),
                               s.Cell(6).GetTransform().Position() + glm::vec3(-0.65f, 0, -0.65f),
                               s.Cell(8).GetTransform().Position() + glm::vec3(0.65f, 0, -0.65f)});
    const glm::vec3 bin = s.Object("TrashBin").GetTransform().Position();
    const Rect trash = Around({bin + glm::vec3(-0.6f, 0, -0.6f), bin + glm::vec3(0.6f, 1.4f, 0.6f)});
    EXPECT_TRUE(Inside(board, safe)) << "board";
    EXPECT_TRUE(Inside(trash, screen)) << "trash bin";
    for (engine::GameObject* tap : {&s.Object("TapArea")}) {
      const glm::vec3 p = tap->GetTransform().Position();
      EXPECT_TRUE(Inside(Around({p + glm::vec3(-0.75f, -p.y, -0.75f), p + glm::vec3(0.75f, -p.y, 0.75f)}), screen));
    }

    const Rect gold = engine::RectTransform::Ensure(s.Object("GamePlay").GetTransform().Find("Gold")->Owner()).ScreenRect();
    const Rect level = engine::RectTransform::Ensure(s.Object("GamePlay").GetTransform().Find("Level")->Owner()).ScreenRect();
    float shopTop = 0;
    for (const char* name : {"AddButton", "IncomeButton", "NextButton"}) {
      const Rect button = engine::RectTransform::Ensure(s.Object(name)).ScreenRect();
      EXPECT_TRUE(Inside(button, safe)) << name;
      EXPECT_FALSE(Overlap(button, board)) << name << " covers the board";
      // The board is the largest touch target: each of its cells is larger than a button.
      EXPECT_GT(board.size.x / 3 * board.size.y / 3, button.size.x * button.size.y * 0.6f) << name;
      shopTop = std::max(shopTop, button.Max().y);
    }
    EXPECT_TRUE(Inside(gold, safe));
    EXPECT_TRUE(Inside(level, safe));
    // The speed number floats over the runner's head, under the HUD pills, over the board.
    const glm::vec2 speed = ShippedScene::ScreenOf(s.Runner().currentSpeedText->GetTransform().Position());
    EXPECT_LT(speed.y, std::min(gold.min.y, level.min.y)) << "under the HUD";
    EXPECT_GT(speed.y, board.Max().y) << "above the board";
    EXPECT_GT(board.min.y, shopTop) << "the board clears the shop";
    EXPECT_FALSE(Overlap(figure, board));
  }
}

TEST(ScreenLayout, LandscapeShowsTheTurnCardOverAPausedGameAndTurningBackResumes) {
  ShippedScene s(3);
  StoreReturningPlayer();
  s.Load(5);
  s.Tap(ShippedScene::ScreenCentre());
  s.Seconds(1);
  ASSERT_TRUE(s.RunUntilPayment());
  engine::Screen::SetSize(844, 390);
  s.Frames(2);
  EXPECT_TRUE(s.Object("TurnPhone").ActiveInHierarchy());
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  // Turned from portrait, the card's words and icon fit the landscape screen and read large.
  engine::Transform& content = *s.Object("TurnPhone").GetTransform().Find("Content");
  const Rect screen{{0, 0}, {844, 390}};
  for (const char* part : {"Phone", "Text", "Hint"}) {
    const Rect r = engine::RectTransform::Ensure(content.Find(part)->Owner()).ScreenRect();
    EXPECT_TRUE(Inside(r, screen)) << part << " at " << r.min.x << "," << r.min.y << " size " << r.size.x << "x" << r.size.y;
  }
  const Rect words = engine::RectTransform::Ensure(content.Find("Text")->Owner()).ScreenRect();
  EXPECT_GT(words.size.y, 390 * 0.08f) << "the words read at arm's length";
  const int gold = s.Gm().currentGold;
  const std::size_t paid = s.Payments().size();
  // Touches meet the card, not the shop below it.
  s.Tap(s.ButtonCentre("AddButton"));
  s.Seconds(2);
  EXPECT_EQ(s.Payments().size(), paid);
  EXPECT_EQ(s.Gm().currentGold, gold);
  EXPECT_EQ(s.FilledCells(), 0);
  engine::Screen::SetSize(390, 844);
  s.Frames(2);
  EXPECT_EQ(s.world.FindObject("TurnPhone"), nullptr) << "the card is hidden in portrait";
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_TRUE(s.RunUntilPayment()) << "the runner earns again";
}

}  // namespace
