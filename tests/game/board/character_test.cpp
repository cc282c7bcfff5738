/*
 * Checks the runner's worn models, speed number, boost and scrolling belts, mostly against values
 * put in the settings store before the scene is built. Worn levels and speed are stored
 * separately: the levels pick the models, while the "EquipSteps" count rebuilds the speed, which
 * drives both the "Blend" parameter and the number on the label. The tests step a frame after
 * Build before they read the restored state.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "engine/core/log.h"

using board_fixture::Board;
using engine::SettingsStore;

namespace {

// Gives the index of the single active model, -1 when none is active and -2 when several are; once
// at -2 it stays there, so a third active model can't hide the fault.
int ShownIndex(const std::vector<engine::Handle<engine::GameObject>>& models) {
  int shown = -1;
  for (std::size_t i = 0; i < models.size(); ++i)
    if (models[i]->ActiveSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
  return shown;
}

// Each equip adds 0.2 to the speed and 4 or 5 to the number. The normal row fits 8 + 22 * speed,
// rounded: two equips give 8 + 8.8 = 16.8, shown as 17. The boosted row is 7 higher throughout.
TEST(Character, SpeedNumberAfterKEquipsMatchesTheTable) {
  const int normal[] = {8, 12, 17, 21, 26, 30, 34, 39, 43, 48, 52, 56, 61};
  const int boosted[] = {15, 19, 24, 28, 33, 37, 41, 46, 50, 55, 59, 63, 68};
  float speed = 0;
  for (int k = 0; k <= 12; ++k) {
    EXPECT_EQ(Character::SpeedNumber(speed, false), normal[k]) << "k=" << k;
    EXPECT_EQ(Character::SpeedNumber(speed, true), boosted[k]) << "k=" << k;
    speed += 0.2f;  // accumulated in single precision, as the runner does
  }
}

TEST(Character, FreshInstallWearsLevelZeroAndShowsEight) {
  Board b;
  b.Build();
  b.Frames(1);
  EXPECT_EQ(ShownIndex(b.runner->shoes), 0);
  EXPECT_EQ(ShownIndex(b.runner->clothes), 0);
  EXPECT_EQ(b.runner->currentSpeedText->text, "8");
  EXPECT_FLOAT_EQ(b.runner->mAnimator->GetFloat("Blend"), 0);
}

// An older save (worn levels, no "EquipSteps"): the speed starts at 0 steps, as it always did.
TEST(Character, SavedLevelsWithoutEquipStepsAreWornAndTheSpeedStartsAtZero) {
  Board b;
  SettingsStore::SetInt("ShoesLevel", 4);
  SettingsStore::SetInt("ClothesLevel", 2);
  b.Build();
  b.Frames(1);
  EXPECT_EQ(ShownIndex(b.runner->shoes), 4);
  EXPECT_EQ(ShownIndex(b.runner->clothes), 2);
  EXPECT_EQ(b.runner->currentSpeedText->text, "8");
  // One equip moves the speed to a single step, 0.2 and "12", whatever the worn levels 4 and 2
  // might suggest.
  b.runner->SetSpeed();
  EXPECT_FLOAT_EQ(b.runner->mAnimator->GetFloat("Blend"), 0.2f);
  EXPECT_EQ(b.runner->currentSpeedText->text, "12");
}

TEST(Character, EveryAcceptedEquipIsCountedInTheSave) {
  Board b;
  b.Build();
  b.Frames(1);
  // Nothing is stored until the first equip, so a fresh install and an older save both load
  // without the key.
  EXPECT_FALSE(SettingsStore::HasKey("EquipSteps"));
  for (int k = 1; k <= 3; ++k) {
    b.runner->SetSpeed();
    EXPECT_EQ(SettingsStore::GetInt("EquipSteps"), k);
  }
}

TEST(Character, StoredEquipStepsRestoreTheSpeedOnTheFirstFrame) {
  const int normal[] = {8, 12, 17, 21, 26, 30, 34, 39, 43, 48, 52, 56, 61};
  float speed = 0;  // what k equips in one scene make of it
  // The expected speed is summed step by step, not computed as k * 0.2f, because the checks below
  // compare floats exactly and the two ways can differ in the last bits.
  for (int k = 0; k <= 12; ++k, speed += 0.2f) {
    Board b;
    SettingsStore::SetInt("EquipSteps", k);
    b.Build();
    b.Frames(1);
    EXPECT_EQ(b.runner->animationSpeed, speed) << "k=" << k;
    EXPECT_EQ(b.runner->currentSpeed, speed) << "k=" << k;
    EXPECT_EQ(b.runner->mAnimator->GetFloat("Blend"), speed) << "k=" << k;
    EXPECT_EQ(b.runner->currentSpeedText->text, std::to_string(normal[k])) << "k=" << k;
    // The table ends at 12 equips, so there is no entry to compare a thirteenth with.
    if (k < 12) {
      b.runner->SetSpeed();  // and the next equip goes on from there
      EXPECT_EQ(b.runner->currentSpeedText->text, std::to_string(normal[k + 1])) << "k=" << k;
      EXPECT_EQ(SettingsStore::GetInt("EquipSteps"), k + 1);
    }
  }
}

TEST(Character, EquipStepsOutsideWhatASaveCanHoldStartAtZeroWithAWarning) {
  // 12 is the highest count that restores, which makes 13 the first one refused.
  for (int stored : {-1, 13, 1000}) {
    Board b;
    SettingsStore::SetInt("EquipSteps", stored);
    engine::LogCapture log;
    b.Build();
    b.Frames(1);
    EXPECT_EQ(b.runner->currentSpeedText->text, "8") << stored;
    EXPECT_EQ(b.runner->mAnimator->GetFloat("Blend"), 0) << stored;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"EquipSteps\""), 1) << stored;
  }
}

TEST(Character, BoostShowsTheRaisedNumberAndCheckSpeedPopsBack) {
  Board b;
  b.Build();
  b.Frames(1);
  b.runner->SetSpeed();
  b.runner->SetSpeed();
  b.runner->BoostRoutine();
  // Two equips stand at k = 2 in the table: 24 boosted, and 17 once CheckSpeed has put the normal
  // number back.
  EXPECT_EQ(b.runner->currentSpeedText->text, "24");
  EXPECT_TRUE(b.runner->windParticle->IsPlaying());
  b.runner->CheckSpeed();
  EXPECT_EQ(b.runner->currentSpeedText->text, "17");
  EXPECT_EQ(b.runner->textAnim->GetTransform().LocalScale(), glm::vec3(0));  // the pop starts from nothing
  b.Seconds(0.6);
  EXPECT_FALSE(b.runner->windParticle->IsPlaying());  // "ParticleKiller" after 0.5 s
  EXPECT_NEAR(b.runner->textAnim->GetTransform().LocalScale().x, 1.0f, 1e-4f);
}

TEST(Character, SavedLevelOutsideTheRangeIsWornAsZeroWithAWarningAndKept) {
  Board b;
  // The runner has seven shoe models, 0 to 6, so 9 has nothing to show.
  SettingsStore::SetInt("ShoesLevel", 9);
  engine::LogCapture log;
  b.Build();
  b.Frames(1);
  EXPECT_EQ(b.runner->shoeLevel, 0);
  EXPECT_EQ(ShownIndex(b.runner->shoes), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"ShoesLevel\""), 1);
  EXPECT_EQ(SettingsStore::GetInt("ShoesLevel"), 9);
}

TEST(Character, BeltsScrollByTheRotateSpeedEveryPhysicsStep) {
  Board b;
  b.Build();
  b.Frames(1);
  const float start = b.runner->tiling;
  // One long step of 0.1 s holds five physics steps of 0.02 s, so the offset must grow by 5 * 0.25
  // = 1.25; a scroll tied to rendered frames would move only once.
  b.world.Step(0.1f);  // five physics steps
  EXPECT_NEAR(b.runner->tiling - start, 5 * 0.25f, 1e-5f);
  EXPECT_NEAR(b.runner->runningBelt->GetTextureOffset("_MainTexture").y, b.runner->tiling, 1e-6f);
  EXPECT_NEAR(b.runner->oilBelt->GetTextureOffset("_MainTexture").y, b.runner->oilTiling, 1e-6f);
}

}  // namespace
