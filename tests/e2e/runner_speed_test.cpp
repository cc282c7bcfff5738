// The runner's speed survives a restart: the pieces the player dressed it in keep it as fast
// as they made it (the number and the run's "Blend"); a save from before the speed was kept
// starts at the base speed, as it always did.
#include <gtest/gtest.h>

#include "e2e/shipped_scene.h"

namespace {

using e2e::ShippedScene;
using engine::SettingsStore;

float Blend(const ShippedScene& s) { return s.Runner().mAnimator->GetFloat("Blend"); }

TEST(RunnerSpeed, KEquipsThenARestartKeepTheNumberAndTheBlend) {
  engine::LogCapture log;
  ShippedScene s(5);
  // A returning player's board: clothes 1 and 3, shoes 8 (level 1 shoes), none worn yet.
  SettingsStore::SetInt("Add", 20);
  SettingsStore::SetInt("Grid0", 1);
  SettingsStore::SetInt("Grid1", 8);
  SettingsStore::SetInt("Grid2", 3);
  s.Load();
  s.Tap(ShippedScene::ScreenCentre());
  s.Seconds(0.5);
  ASSERT_EQ(s.Runner().currentSpeedText->text, "8");
  const int normal[] = {8, 12, 17, 21};
  const struct {
    int cell;
    const char* area;
  } equips[] = {{0, "ClothesArea"}, {1, "ShoesArea"}, {2, "ClothesArea"}};
  int k = 0;
  for (const auto& e : equips) {
    s.Drag(s.ItemOnScreen(e.cell), s.ObjectOnScreen(e.area));
    s.Seconds(0.8);
    ++k;
    ASSERT_EQ(s.Runner().currentSpeedText->text, std::to_string(normal[k])) << "equip " << k;
  }
  ASSERT_EQ(s.Runner().clothesLevel, 3);
  ASSERT_EQ(s.Runner().shoeLevel, 1);
  const float blend = Blend(s);
  EXPECT_FLOAT_EQ(blend, 0.6f);

  s.Reload();
  EXPECT_EQ(s.Runner().currentSpeedText->text, "21");
  EXPECT_EQ(Blend(s), blend);
  EXPECT_EQ(s.Runner().currentSpeed, blend);
  // A new level is a reload too, and the next equip goes on from there.
  s.Reload();
  EXPECT_EQ(s.Runner().currentSpeedText->text, "21");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(RunnerSpeed, ASaveWithoutTheStoredStepsStartsAtTheBaseSpeed) {
  ShippedScene s(5);
  SettingsStore::SetInt("Add", 20);
  SettingsStore::SetInt("ClothesLevel", 3);
  SettingsStore::SetInt("ShoesLevel", 1);
  s.Load();
  EXPECT_EQ(ShippedScene::ShownWorn(s.Runner().clothes), 3);
  EXPECT_EQ(ShippedScene::ShownWorn(s.Runner().shoes), 1);
  EXPECT_EQ(s.Runner().currentSpeedText->text, "8");
  EXPECT_EQ(Blend(s), 0);
}

}  // namespace
