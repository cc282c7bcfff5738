/*
 * Checks what the UI manager writes into its labels and how the gold label pulses. UiScene builds
 * a game manager, a UI manager and the labels in scene 0. Constructing it also installs an empty
 * settings store, so a test must store its values after the constructor and before Load(), where
 * the managers read them.
 */
#include <gtest/gtest.h>

#include "engine/core/memory_settings_backend.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/tween/tween_functions.h"
#include "engine/ui/text_label.h"
#include "game/core/game_manager.h"
#include "game/core/ui_manager.h"

using engine::SettingsStore;

namespace {

struct UiScene {
  explicit UiScene(bool withEndLabels = true) {
    SettingsStore::UseBackend(std::make_unique<engine::MemorySettingsBackend>());
    world.RegisterScene(0, [this, withEndLabels](engine::World& w) {
      // Set when the scene loads. Until then, gm and ui are null.
      gm = &w.CreateObject("GameManager").AddComponent<GameManager>();
      ui = &w.CreateObject("UI").AddComponent<UIManager>();
      auto label = [&](const char* name) { return &w.CreateObject(name).AddComponent<engine::TextLabel>(); };
      ui->currentGoldText = label("Gold");
      ui->currentLevelText = label("Level");
      ui->currentStackText = label("Stack");
      if (withEndLabels) {
        ui->winLevelText = label("Win");
        ui->loseLevelText = label("Lose");
      }
    });
  }
  void Load() {
    world.LoadSceneNow(0);
    world.Step(1.0f / 60);
  }
  engine::World world;
  GameManager* gm = nullptr;
  UIManager* ui = nullptr;
};

TEST(UIManager, LevelLabelsShowTheCompletedCountPlusOne) {
  struct Case {
    int stored;  // -1: missing
    const char* hud;
    const char* win;
    const char* lose;
  };
  for (Case c : {Case{-1, "LEVEL 1", "Level 1 Completed", "Level 1 Failed"},
                 Case{4, "LEVEL 5", "Level 5 Completed", "Level 5 Failed"}}) {
    UiScene s;
    // For -1 the key is left missing, which must read as 0 completed levels and so show level 1.
    if (c.stored >= 0) SettingsStore::SetInt("Level", c.stored);
    s.Load();
    EXPECT_EQ(s.ui->currentLevelText->text, c.hud);
    EXPECT_EQ(s.ui->winLevelText->text, c.win);
    EXPECT_EQ(s.ui->loseLevelText->text, c.lose);
  }
  // This scene starts with an empty store again, so the level 5 of the last case does not carry
  // over.
  UiScene without(false);  // absent win and lose labels are skipped
  without.Load();
  without.ui->UpdateLevelTexts();
  EXPECT_EQ(without.ui->currentLevelText->text, "LEVEL 1");
}

TEST(UIManager, GoldIsShownPlainAndStoredOnlyByUpdateCurrentCoin) {
  UiScene s;
  SettingsStore::SetInt("Gold", 1234);
  s.Load();
  EXPECT_EQ(s.ui->currentGoldText->text, "1234");
  // Changing the field touches neither the label nor the store. UpdateCurrentCoin() passes it on
  // to both, and a negative amount is not clamped.
  s.gm->currentGold = -5;
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 1234);
  s.ui->UpdateCurrentCoin();
  EXPECT_EQ(s.ui->currentGoldText->text, "-5");
  EXPECT_EQ(SettingsStore::GetInt("Gold"), -5);
}

TEST(UIManager, ASecondPulseCutsTheFirstAndStartsOver) {
  UiScene s;
  s.Load();
  engine::Transform& label = s.ui->currentGoldText->GetTransform();
  s.ui->UpdateCurrentCoin();
  // Six frames are half of the 0.2 s rise to 1.2, so the scale is clearly above 1 when the second
  // pulse cuts in.
  for (int i = 0; i < 6; ++i) s.world.Step(1.0f / 60);  // 0.1 s into the pulse
  EXPECT_GT(label.LocalScale().x, 1.05f);
  s.ui->UpdateCurrentCoin();
  EXPECT_EQ(label.LocalScale(), glm::vec3(1));  // snapped back
  // One tween, not two: the first was removed. Otherwise both would drive the same scale, and the
  // restart could begin from an enlarged label.
  EXPECT_EQ(engine::CountTweens(label), 1);
  for (int i = 0; i < 12; ++i) s.world.Step(1.0f / 60);  // the top of the new pulse at 0.2 s
  EXPECT_NEAR(label.LocalScale().x, 1.2f, 0.01f);
  // 12 + 13 frames make about 0.42 s, by which time the label is back at 1 and the tween has
  // ended.
  for (int i = 0; i < 13; ++i) s.world.Step(1.0f / 60);
  EXPECT_NEAR(label.LocalScale().x, 1.0f, 1e-4f);
  EXPECT_FALSE(engine::IsTweening(label));
}

}  // namespace
