// The runner's income on the shipped scene, through real trigger entries of its feet on the
// treadmill's belt: every landing pays the income once, the gold grows by the income times
// the paid steps and is stored, and a foot never pays twice within its cool-down.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "e2e/shipped_scene.h"

namespace {

using e2e::ShippedScene;
using engine::SettingsStore;

// What `seconds` of running paid, seen from the player's side.
struct Stretch {
  int gold = 0;      // gold gained
  int payments = 0;  // feet that turned solid (a paid step each)
  int popups = 0;    // "+$n" popups that appeared
  int landings = 0;  // landings the run clips announced
  int landingsPerFoot[2] = {0, 0};
  int paymentsPerFoot[2] = {0, 0};
};

Stretch RunFor(ShippedScene& s, double seconds) {
  Stretch r;
  const int gold = s.Gm().currentGold;
  const std::size_t mark = s.Payments().size();
  const int popups = s.NewPopups();
  const int left = s.Landings().left, right = s.Landings().right;
  s.Seconds(seconds);
  r.gold = s.Gm().currentGold - gold;
  r.payments = s.PaymentsSince(mark);
  r.popups = s.NewPopups() - popups;
  r.landingsPerFoot[0] = s.Landings().left - left;
  r.landingsPerFoot[1] = s.Landings().right - right;
  r.landings = r.landingsPerFoot[0] + r.landingsPerFoot[1];
  for (std::size_t i = mark; i < s.Payments().size(); ++i) ++r.paymentsPerFoot[s.Payments()[i].foot];
  return r;
}

// The shortest time between two payments of the same foot, in seconds (a large value when a
// foot paid at most once).
double ShortestRepeat(const std::vector<e2e::Payment>& payments) {
  std::map<int, int64_t> last;
  double shortest = 1e9;
  for (const e2e::Payment& p : payments) {
    if (auto it = last.find(p.foot); it != last.end())
      shortest = std::min(shortest, static_cast<double>(p.frame - it->second) * e2e::kFrame);
    last[p.foot] = p.frame;
  }
  return shortest;
}

float CoolDown(ShippedScene& s) {
  std::vector<FootTrigger*> feet = s.world.FindComponents<FootTrigger>();
  EXPECT_EQ(feet.size(), 2u);
  EXPECT_FLOAT_EQ(feet[0]->coolDown, feet[1]->coolDown);
  return feet[0]->coolDown;
}

TEST(FootstepIncome, EveryLandingPaysTheIncomeOnceAndTheGoldIsStored) {
  ShippedScene s(11);
  ShippedScene::PastTheTutorial();
  s.Load();
  s.Seconds(1);  // into the steady run
  const Stretch r = RunFor(s, 6);
  EXPECT_GE(r.landings, 12) << "six seconds of running should land a dozen steps";
  for (int foot = 0; foot < 2; ++foot) {
    // A stretch may cut a step at either end: a landing paid just before it, or one paid
    // just after.
    EXPECT_NEAR(r.paymentsPerFoot[foot], r.landingsPerFoot[foot], 1)
        << (foot == 0 ? "left" : "right") << " foot: " << r.paymentsPerFoot[foot] << " payments for "
        << r.landingsPerFoot[foot] << " landings";
  }
  EXPECT_EQ(r.popups, r.payments) << "every paid step floats one popup";
  EXPECT_EQ(r.gold, r.payments * 1);
  EXPECT_EQ(SettingsStore::GetInt("Gold"), s.Gm().currentGold);
  EXPECT_EQ(SettingsStore::GetInt("IncomeValue"), 1);
  EXPECT_EQ(s.GoldText(), std::to_string(s.Gm().currentGold));
  EXPECT_GE(ShortestRepeat(s.Payments()), CoolDown(s) - 1e-6);
}

TEST(FootstepIncome, AnIncomePurchaseRaisesWhatEachStepPays) {
  ShippedScene s(12);
  ShippedScene::PastTheTutorial();
  s.Load();
  ASSERT_TRUE(s.RunUntilGold(10));
  const Stretch before = RunFor(s, 3);
  EXPECT_EQ(before.gold, before.payments * 1);

  // Buy income with the button where it is on the screen, in the quiet moment after a step
  // (no foot pays during the tap's two frames, so every payment below is at the new income).
  ASSERT_TRUE(s.RunUntilGold(10));
  ASSERT_TRUE(s.RunUntilPayment());
  const int gold = s.Gm().currentGold;
  const std::size_t mark = s.Payments().size();
  s.Tap(s.ButtonCentre("IncomeButton"));
  ASSERT_EQ(s.PaymentsSince(mark), 0);
  EXPECT_EQ(s.Gm().currentGold, gold - 10);
  EXPECT_EQ(s.Gm().currentIncome, 2);
  EXPECT_EQ(SettingsStore::GetInt("Income"), 25);
  EXPECT_EQ(s.PriceText("IncomeButton"), "$25");

  const Stretch after = RunFor(s, 3);
  EXPECT_GT(after.payments, 0);
  EXPECT_EQ(after.gold, after.payments * 2);
  EXPECT_EQ(after.popups, after.payments);
  EXPECT_EQ(SettingsStore::GetInt("IncomeValue"), 2);
  EXPECT_EQ(SettingsStore::GetInt("Gold"), s.Gm().currentGold);
  std::vector<Collectable*> popups = s.world.FindComponents<Collectable>();
  int shownTwo = 0;
  for (Collectable* p : popups)
    if (p->Owner().Name() == "CoinPopup") shownTwo += p->numberText->text == "+$2" ? 1 : 0;
  EXPECT_GT(shownTwo, 0) << "the popups show the new income";
  EXPECT_GE(ShortestRepeat(s.Payments()), CoolDown(s) - 1e-6);
}

TEST(FootstepIncome, TheTapBoostStepsFasterAndStillPaysEachLandingOnce) {
  ShippedScene s(13);
  ShippedScene::PastTheTutorial();
  s.Load();
  s.Seconds(1);
  const Stretch jog = RunFor(s, 3);
  EXPECT_EQ(s.Runner().currentSpeedText->text, "8");

  // Keep tapping the tap area beside the treadmill, as a player hurrying the runner does.
  const glm::vec2 tapArea = s.ObjectOnScreen("TapArea");
  const int gold = s.Gm().currentGold;
  const std::size_t mark = s.Payments().size();
  const int left = s.Landings().left, right = s.Landings().right;
  for (int i = 0; i < 6; ++i) {
    s.Tap(tapArea);
    EXPECT_EQ(s.Runner().currentSpeedText->text, "15") << "the boosted speed number";
    s.Seconds(0.5);
  }
  const int landed[2] = {s.Landings().left - left, s.Landings().right - right};
  const int seconds = 3;  // six taps, half a second apart (plus their frames)
  EXPECT_GT(landed[0] + landed[1], jog.landings) << "boosted steps come faster than " << jog.landings << " in "
                                                 << seconds << " s";
  int paid[2] = {0, 0};
  for (std::size_t i = mark; i < s.Payments().size(); ++i) ++paid[s.Payments()[i].foot];
  for (int foot = 0; foot < 2; ++foot) EXPECT_NEAR(paid[foot], landed[foot], 1) << "foot " << foot;
  EXPECT_EQ(s.Gm().currentGold - gold, (paid[0] + paid[1]) * 1);
  EXPECT_EQ(SettingsStore::GetInt("Gold"), s.Gm().currentGold);
  EXPECT_GE(ShortestRepeat(s.Payments()), CoolDown(s) - 1e-6);

  s.Seconds(1.7);  // the boost ends boostTime after the last tap
  EXPECT_EQ(s.Runner().currentSpeedText->text, "8");
}

}  // namespace
