// The settings card on the shipped scene, by touch on the screen: the gear opens it and the
// game stands still while it is open; the sound and vibration switches are remembered across
// a restart (a new world on the same save directory) and take effect at once; reset progress
// asks first, then clears the save and starts the first run (and its tutorial) again.
#include <gtest/gtest.h>

#include "e2e/scratch_dir.h"
#include "e2e/shipped_scene.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/haptics.h"
#include "game/core/settings_panel.h"

namespace {

using e2e::ShippedScene;
using engine::SettingsStore;

constexpr uint64_t kSeed = 11;

std::string LabelOf(const ShippedScene& s, std::string_view button) {
  return s.Object(button).GetComponent<engine::TextLabel>()->text;
}

bool Shown(const ShippedScene& s, std::string_view name) {
  const engine::GameObject* o = s.world.FindObject(name);
  return o && o->ActiveInHierarchy();
}

struct SettingsCard : ::testing::Test {
  ~SettingsCard() override {
    engine::Haptics::SetEnabled(true);
    engine::Time::SetTimeScale(1);
  }
  // Past the tap-to-play gate, then the gear.
  static void StartAndOpen(ShippedScene& s) {
    s.Tap(ShippedScene::ScreenCentre());
    s.Seconds(0.5);
    s.Tap(s.ButtonCentre("SettingsButton"));
    ASSERT_TRUE(Shown(s, "Settings"));
  }
};

TEST_F(SettingsCard, TimeStandsStillWhileTheCardIsOpen) {
  ShippedScene s(kSeed);
  ShippedScene::PastTheTutorial();
  s.Load();
  s.Tap(ShippedScene::ScreenCentre());
  s.Seconds(1);
  ASSERT_TRUE(s.RunUntilGold(5));
  EXPECT_FALSE(Shown(s, "Settings")) << "closed until the gear is pressed";
  s.Tap(s.ButtonCentre("SettingsButton"));
  ASSERT_TRUE(Shown(s, "Settings"));
  EXPECT_EQ(engine::Time::TimeScale(), 0);
  const int gold = s.Gm().currentGold;
  const std::size_t paid = s.Payments().size();
  const double gameTime = engine::Time::Elapsed();
  s.Seconds(3);
  EXPECT_EQ(s.Payments().size(), paid) << "no footstep is paid while the card is open";
  EXPECT_EQ(s.Gm().currentGold, gold);
  EXPECT_EQ(engine::Time::Elapsed(), gameTime);
  // The card's backdrop takes the touches meant for the game below it.
  s.Tap(s.ButtonCentre("AddButton"));
  s.Tap(ShippedScene::ScreenOf(s.Cell(6).GetTransform().Position()));  // beside the card, over the board
  EXPECT_EQ(s.FilledCells(), 0);
  EXPECT_EQ(s.Gm().currentGold, gold);

  s.Tap(s.ButtonCentre("CloseButton"));
  EXPECT_FALSE(Shown(s, "Settings"));
  EXPECT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_TRUE(s.RunUntilPayment()) << "the runner earns again once the card is closed";
}

TEST_F(SettingsCard, SwitchesTakeEffectAtOnceAndAreRememberedAcrossARestart) {
  e2e::ScratchDir dir;
  {
    ShippedScene s(kSeed, e2e::SaveIn(dir.path));
    ShippedScene::PastTheTutorial();
    s.Load();
    engine::AudioEngine& audio = s.world.GetOrAddSystem<engine::AudioEngine>();
    EXPECT_TRUE(engine::Haptics::Enabled());
    EXPECT_EQ(audio.MasterVolume(), 1);
    StartAndOpen(s);
    EXPECT_EQ(LabelOf(s, "SoundSwitch"), "ON");
    EXPECT_EQ(LabelOf(s, "VibrationSwitch"), "ON");

    // Vibration off: the switch's own buzz is not felt, and no game pulse after it either.
    s.haptics.Clear();
    s.Tap(s.ButtonCentre("VibrationSwitch"));
    EXPECT_EQ(LabelOf(s, "VibrationSwitch"), "OFF");
    EXPECT_FALSE(engine::Haptics::Enabled());
    s.Tap(s.ButtonCentre("SoundSwitch"));
    EXPECT_EQ(LabelOf(s, "SoundSwitch"), "OFF");
    EXPECT_EQ(audio.MasterVolume(), 0);
    EXPECT_EQ(SettingsStore::GetInt(SettingsPanel::PrefsSoundOffKey), 1);
    EXPECT_EQ(SettingsStore::GetInt(SettingsPanel::PrefsVibrationOffKey), 1);
    s.Tap(s.ButtonCentre("CloseButton"));
    // A purchase places an item with a medium pulse: none reaches the player now.
    ASSERT_TRUE(s.BuyWith("AddButton", 5));
    s.Seconds(0.5);
    EXPECT_EQ(s.FilledCells(), 1);
    EXPECT_TRUE(s.haptics.Pulses().empty());
  }
  {
    // A new world on the same save directory: both switches are still off, and act so.
    engine::Haptics::SetEnabled(true);
    ShippedScene s(kSeed, e2e::SaveIn(dir.path));
    s.Load();
    EXPECT_FALSE(engine::Haptics::Enabled());
    EXPECT_EQ(s.world.GetOrAddSystem<engine::AudioEngine>().MasterVolume(), 0);
    StartAndOpen(s);
    EXPECT_EQ(LabelOf(s, "SoundSwitch"), "OFF");
    EXPECT_EQ(LabelOf(s, "VibrationSwitch"), "OFF");
    // Vibration back on: the switch buzzes once, so the player feels it.
    s.Tap(s.ButtonCentre("VibrationSwitch"));
    EXPECT_TRUE(engine::Haptics::Enabled());
    EXPECT_EQ(s.haptics.Count(engine::HapticImpact::Medium), 1);
    s.Tap(s.ButtonCentre("SoundSwitch"));
    EXPECT_EQ(s.world.GetOrAddSystem<engine::AudioEngine>().MasterVolume(), 1);
    EXPECT_EQ(SettingsStore::GetInt(SettingsPanel::PrefsSoundOffKey), 0);
  }
  SettingsStore::UseBackend(nullptr);  // saved and closed while the directory exists
}

TEST_F(SettingsCard, ResetAsksFirstThenClearsTheSaveAndStartsTheFirstRunAgain) {
  ShippedScene s(kSeed);
  // A player well into the game, with the sound off.
  SettingsStore::SetInt("Gold", 900);
  SettingsStore::SetInt("IncomeValue", 4);
  SettingsStore::SetInt("Add", 40);
  SettingsStore::SetInt("Income", 70);
  SettingsStore::SetInt("Grid0", 3);
  SettingsStore::SetInt("Grid1", 9);
  SettingsStore::SetInt("ClothesLevel", 2);
  SettingsStore::SetInt("Level", 2);
  SettingsStore::SetInt(SettingsPanel::PrefsSoundOffKey, 1);
  s.Load();
  ASSERT_EQ(s.FilledCells(), 2);
  StartAndOpen(s);

  // The first press only asks; cancel keeps everything.
  s.Tap(s.ButtonCentre("ResetButton"));
  ASSERT_TRUE(Shown(s, "ResetConfirm"));
  s.Tap(s.ButtonCentre("CancelResetButton"));
  EXPECT_FALSE(Shown(s, "ResetConfirm"));
  EXPECT_TRUE(Shown(s, "Settings"));
  EXPECT_EQ(SettingsStore::GetInt("Gold"), s.Gm().currentGold);
  EXPECT_EQ(SettingsStore::GetInt("Grid0"), 3);

  s.Tap(s.ButtonCentre("ResetButton"));
  s.Tap(s.ButtonCentre("ConfirmResetButton"));
  // The reload happened at the end of that frame (the game stood still until then).
  const std::size_t mark = s.Payments().size();
  s.Rebind();
  s.Frames(3);
  EXPECT_EQ(engine::Time::TimeScale(), 1) << "the new scene runs";
  EXPECT_FALSE(Shown(s, "Settings"));
  EXPECT_EQ(s.FilledCells(), 0);
  EXPECT_EQ(s.Gm().currentIncome, 1);
  EXPECT_EQ(s.Runner().clothesLevel, 0);
  // The first run again: the tutorial's button instead of the shop, at the first prices.
  EXPECT_TRUE(Shown(s, "TutorialButton"));
  EXPECT_TRUE(Shown(s, "TutorialFinger"));
  EXPECT_FALSE(Shown(s, "AddButton"));
  EXPECT_EQ(s.Board().tutorialLevel, 0);
  EXPECT_EQ(s.Board().addText->text, "$5");
  EXPECT_EQ(s.Board().incomeText->text, "$10");
  EXPECT_EQ(s.Object("GamePlay").GetTransform().Find("Level")->Owner().GetComponent<engine::TextLabel>()->text,
            "LEVEL 1");
  for (int c = 0; c < 9; ++c) EXPECT_EQ(SettingsStore::GetInt(Grid::GridKey(c)), 0) << "cell " << c;
  EXPECT_EQ(SettingsStore::GetInt("Level"), 0);
  // Only what the runner has earned since the reload.
  EXPECT_EQ(s.Gm().currentGold, s.PaymentsSince(mark));
  EXPECT_EQ(SettingsStore::GetInt("Gold"), s.Gm().currentGold);
  EXPECT_EQ(SettingsStore::GetInt(SettingsPanel::PrefsSoundOffKey), 1) << "the player's sound choice stays";
}

}  // namespace
