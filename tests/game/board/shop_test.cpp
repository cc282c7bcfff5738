/*
 * Buys items and upgrades through the grid's own methods on a built board and compares gold,
 * prices, button labels and the settings store afterwards. The order in each test matters:
 * constructing the fixture gives a store without prices, the test then writes its starting values,
 * and the build plus the first frames load them. Values written after that would not be the ones
 * the board started from. A fixture constructed with true keeps the store, which stands for
 * restarting the game.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/haptics_recorder.h"
#include "engine/core/random.h"
#include "engine/tween/tween_functions.h"
#include "game/core/button_activator.h"
#include "board_fixture.h"

using Shop = board_fixture::Board;
using engine::SettingsStore;

namespace {

TEST(ShopPrices, FirstRunWritesTheDefaultsAndStoredPricesAreKept) {
  struct Case {
    int add, income, next;  // stored; 0 = missing
    int wantAdd, wantIncome, wantNext;
  };
  // Each price falls back to its default on its own: in the last row only the add price is
  // missing, so it becomes 5 while 30 and 2000 stay.
  const Case cases[] = {
      {0, 0, 0, 5, 10, 1000},
      {14, 30, 2000, 14, 30, 2000},
      {0, 30, 2000, 5, 30, 2000},  // a stored 0 counts as not yet set
  };
  for (const Case& c : cases) {
    Shop s;
    // A zero skips the write, so the key stays absent from the store.
    if (c.add) SettingsStore::SetInt("Add", c.add);
    if (c.income) SettingsStore::SetInt("Income", c.income);
    if (c.next) SettingsStore::SetInt("Next", c.next);
    s.Build();
    s.Frames(1);
    EXPECT_EQ(s.grid->upgradeAddCost, c.wantAdd);
    EXPECT_EQ(SettingsStore::GetInt("Add"), c.wantAdd);
    EXPECT_EQ(SettingsStore::GetInt("Income"), c.wantIncome);
    EXPECT_EQ(SettingsStore::GetInt("Next"), c.wantNext);
    EXPECT_EQ(s.grid->addText->text, "$" + std::to_string(c.wantAdd));
    EXPECT_EQ(s.grid->incomeText->text, "$" + std::to_string(c.wantIncome));
    EXPECT_EQ(s.grid->nextText->text, "$" + std::to_string(c.wantNext));
  }
}

TEST(ShopAdd, BuysAnItemChargesThePriceAndRaisesItByItsStep) {
  Shop s;
  SettingsStore::SetInt("Gold", 100);
  s.Build();
  s.Frames(1);
  for (int i = 0; i < 3; ++i) s.grid->AddNewElement();
  // The add price starts at the default 5 and grows by 3 per purchase, so three items cost 24,
  // leave 76 gold and set the next price to 14.
  EXPECT_EQ(s.gm->currentGold, 100 - 5 - 8 - 11);
  EXPECT_EQ(s.grid->upgradeAddCost, 14);
  EXPECT_EQ(s.grid->addText->text, "$14");
  EXPECT_EQ(SettingsStore::GetInt("Add"), 14);
  EXPECT_EQ(SettingsStore::GetInt("Gold"), s.gm->currentGold);
  EXPECT_EQ(s.ui->currentGoldText->text, std::to_string(s.gm->currentGold));
  for (int n = 0; n < 3; ++n) EXPECT_FALSE(s.Cell(n).isEmpty) << n;
  EXPECT_TRUE(s.Cell(3).isEmpty);
  EXPECT_TRUE(s.grid->buttonSound->ActiveSelf());
  // The sound object is switched on by a purchase and goes off by itself within this time.
  s.Seconds(0.4);
  EXPECT_FALSE(s.grid->buttonSound->ActiveSelf());
  for (int n = 0; n < 3; ++n) {
    // The kind of item is drawn at random, so any of the three levels a purchase can give is
    // accepted.
    const int level = s.ShownLevel(n);
    EXPECT_TRUE(level == 0 || level == 7 || level == 14) << level;
  }
}

TEST(ShopAdd, GoldEqualToThePriceBuysAndLooksAffordableWhileLessDoesNothing) {
  struct Case {
    int gold;
    bool buys;
  };
  // The default price is 5: gold of 5 drops to 0, 6 drops to 1, and 4 is refused and stays 4.
  for (Case c : {Case{5, true}, Case{4, false}, Case{6, true}}) {
    Shop s;
    SettingsStore::SetInt("Gold", c.gold);
    s.Build();
    s.Frames(2);
    // The look is checked before buying, because the purchase itself changes the gold.
    EXPECT_EQ(s.grid->addImage->Enabled(), c.gold >= 5) << c.gold;
    // The coin stays on a greyed button, dimmed.
    EXPECT_TRUE(s.grid->addIcon->Enabled()) << c.gold;
    EXPECT_EQ(s.grid->addIcon->tint == glm::vec4(1), c.gold >= 5) << c.gold;
    engine::HapticsRecorder haptics;
    s.grid->AddNewElement();
    EXPECT_EQ(s.gm->currentGold, c.buys ? c.gold - 5 : c.gold);
    EXPECT_EQ(!s.Cell(0).isEmpty, c.buys);
    EXPECT_EQ(haptics.Pulses().size(), c.buys ? 1u : 0u);
    EXPECT_EQ(engine::IsTweening(s.grid->addButton->GetTransform()), c.buys);  // the pulse
  }
}

TEST(ShopAdd, AFullBoardChargesNothingAndShakesTheButtonWithoutASuccessPulse) {
  Shop s;
  SettingsStore::SetInt("Gold", 50);
  // A stored level in all nine cells fills the board. With 50 gold against a price of 5, lack of
  // space is the only reason to refuse.
  for (int n = 0; n < 9; ++n) SettingsStore::SetInt(Grid::GridKey(n), 1);
  s.Build();
  s.Frames(1);
  const glm::vec3 home = s.grid->addButton->GetTransform().LocalPosition();
  engine::HapticsRecorder haptics;
  s.grid->AddNewElement();
  EXPECT_EQ(s.gm->currentGold, 50);
  EXPECT_EQ(s.grid->upgradeAddCost, 5);
  EXPECT_EQ(SettingsStore::GetInt("Add"), 5);
  EXPECT_TRUE(haptics.Pulses().empty());
  EXPECT_FALSE(s.grid->buttonSound->ActiveSelf());
  EXPECT_EQ(s.grid->addButton->GetTransform().LocalScale(), glm::vec3(1));  // no purchase pulse
  s.Frames(3);
  EXPECT_NE(s.grid->addButton->GetTransform().LocalPosition(), home);  // shaking
  // The shake must end exactly where it began, or repeated refusals would move the button away.
  s.Seconds(0.5);
  EXPECT_EQ(s.grid->addButton->GetTransform().LocalPosition(), home);
}

TEST(ShopAdd, AnEnergyDrinkComesOnlyWhileTheBoardHasNone) {
  // A fixed seed makes the random draws repeatable, so the count of drinks below does not vary
  // between runs.
  engine::Random::Seed(3);
  Shop s;
  SettingsStore::SetInt("Gold", 1000);
  s.Build();
  s.Frames(1);
  // With no step the price stays at 5, so even all 100 rounds cost 500 of the 1000 gold. With the
  // usual step of 3 the gold would run out after 24 purchases.
  s.grid->addCostMultiplier = 0;
  int drinks = 0;
  for (int round = 0; round < 40; ++round) {
    // Purchases take the first empty cell, so clearing the board puts each new item in cell 0,
    // where the level is read.
    for (int n = 0; n < 9; ++n) s.Cell(n).SetEmpty(true);
    s.grid->AddNewElement();
    if (s.Item(0).itemLevel == 14) {
      ++drinks;
      EXPECT_TRUE(s.grid->haveEnergy);
    }
  }
  EXPECT_EQ(drinks, 1);  // haveEnergy stays set: no second drink
  s.grid->haveEnergy = false;
  // Clearing the flag allows a drink again. The loop stops at the first one, and the limit of 60
  // rounds makes a missing drink fail instead of hanging.
  for (int round = 0; round < 60 && !s.grid->haveEnergy; ++round) {
    s.Cell(0).SetEmpty(true);
    s.grid->AddNewElement();
  }
  EXPECT_TRUE(s.grid->haveEnergy);
}

TEST(ShopIncome, RaisesTheIncomeAndItsPrice) {
  Shop s;
  SettingsStore::SetInt("Gold", 25);
  s.Build();
  s.Frames(1);
  // Income is read after start-up, so the check is for a rise of one from whatever was loaded.
  const int income = s.gm->currentIncome;
  s.grid->IncomeUpgrade();
  s.grid->IncomeUpgrade();  // 15 left, price now 20: refused
  EXPECT_EQ(s.gm->currentGold, 15);
  EXPECT_EQ(s.gm->currentIncome, income + 1);
  EXPECT_EQ(s.grid->upgradeIncomeCost, 20);
  EXPECT_EQ(SettingsStore::GetInt("Income"), 20);
  EXPECT_EQ(s.grid->incomeText->text, "$20");
}

TEST(ShopTreadmill, UpgradesToTheTopLevelAndThenDoesNothing) {
  Shop s;
  SettingsStore::SetInt("Gold", 100000);
  // Level 2 is one below the top, so a single upgrade, at the default price of 1000, reaches the
  // last level.
  SettingsStore::SetInt("Threadmill", 2);
  s.Build();
  s.Frames(1);
  EXPECT_EQ(s.ShownMill(), 2);
  const int income = s.gm->currentIncome;
  s.grid->TreadmillUpgrade();
  EXPECT_EQ(s.grid->treadmillLevel, 3);
  EXPECT_EQ(SettingsStore::GetInt("Threadmill"), 3);
  EXPECT_EQ(s.ShownMill(), 3);
  EXPECT_TRUE(s.grid->fakeNextButton->ActiveSelf());
  EXPECT_FALSE(s.grid->visualNextButton->ActiveSelf());
  EXPECT_FALSE(s.grid->tutorialArrow->ActiveSelf());
  EXPECT_EQ(s.gm->currentIncome, income + 1);
  EXPECT_EQ(s.gm->currentGold, 100000 - 1000);
  const int gold = s.gm->currentGold;
  s.grid->TreadmillUpgrade();
  EXPECT_EQ(s.gm->currentGold, gold);
  EXPECT_EQ(s.grid->treadmillLevel, 3);

  // The second board keeps the store, so level 3 and the replaced button must come from the saved
  // value alone.
  Shop restarted(true);
  restarted.Build();
  restarted.Frames(1);
  EXPECT_EQ(restarted.ShownMill(), 3);
  EXPECT_TRUE(restarted.grid->fakeNextButton->ActiveSelf());
  EXPECT_FALSE(restarted.grid->visualNextButton->ActiveSelf());
}

TEST(ShopSaturation, GoldIncomeAndPricesStopAtTheLargestValue) {
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  Shop s;
  SettingsStore::SetInt("Gold", kMax);
  SettingsStore::SetInt("Add", kMax - 1);
  SettingsStore::SetInt("Income", kMax - 2);
  s.Build();
  s.Frames(1);
  s.gm->currentIncome = kMax;
  // The price of max - 2 leaves 2 gold, and adding 100 to it would overflow, so it must stop at
  // the maximum. Income already at the maximum must not wrap either.
  s.grid->incomeCostMultiplier = 100;
  s.grid->IncomeUpgrade();
  EXPECT_EQ(s.gm->currentIncome, kMax);
  EXPECT_EQ(s.grid->upgradeIncomeCost, kMax);
  EXPECT_EQ(s.gm->currentGold, 2);
  // Refilling the gold covers the add price of max - 1, whose step of 3 would also pass the limit.
  s.gm->currentGold = kMax;
  s.grid->AddNewElement();
  EXPECT_EQ(s.grid->upgradeAddCost, kMax);
  // A wrapped sum would have been stored as a negative price.
  EXPECT_GT(SettingsStore::GetInt("Add"), 0);
}

TEST(ButtonActivator, ButtonIsInteractableWhenTheGoldCoversTheCost) {
  struct Case {
    int gold, cost;
    bool interactable;
  };
  for (Case c : {Case{10, 10, true}, Case{11, 10, true}, Case{9, 10, false}}) {
    Shop s;
    SettingsStore::SetInt("Gold", c.gold);
    ButtonActivator* activator = nullptr;
    // The cost and button are set inside the build callback, so they are in place before the first
    // frame runs.
    s.Build([&](engine::World& w) {
      auto& object = w.CreateObject("Activated");
      activator = &object.AddComponent<ButtonActivator>();
      activator->mButton = &object.AddComponent<engine::Button>();
      activator->mCost = c.cost;
    });
    s.Frames(2);
    EXPECT_EQ(activator->mButton->interactable, c.interactable) << c.gold << " vs " << c.cost;
    EXPECT_EQ(activator->currentCost, c.cost);
  }
}

}  // namespace
