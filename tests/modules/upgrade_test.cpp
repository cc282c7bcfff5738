#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "modules/upgrades/core/value_format.h"
#include "tests/modules/upgrade_fixture.h"

namespace modules_test {
namespace {

using engine::LogCapture;
using engine::SettingsStore;

using UpgradePanel = UpgradeScene;

TEST_F(UpgradePanel, AFreshPanelBuysItsFirstLevelAndShowsTheNext) {
  LoadUpgrades(15, {{"POWER_KEY", Levels({10, 20, 40})}});
  Upgrade& power = Panel("POWER_KEY");
  EXPECT_EQ(LookOf(power), Affordable(1, 10));
  std::vector<std::string> bought;
  power.OnUpgrade.Subscribe([&](const std::string& key, const UpgradeData& data) {
    bought.push_back(key + " " + data.title + " " + std::to_string(data.value));
  });
  power.OnClickUpgrade();
  EXPECT_FLOAT_EQ(manager->CurrentMoney(), 5);
  EXPECT_EQ(LookOf(power), TooDear(2, 20));
  EXPECT_EQ(SettingsStore::GetInt("POWER_KEY", -1), 1);
  EXPECT_EQ(bought, std::vector<std::string>{"POWER_KEY L1 1.500000"});
  EXPECT_TRUE(power.animator->IsTriggerSet("shouldPlay"));
  EXPECT_EQ(power.GetLevel(), 1);
  EXPECT_FLOAT_EQ(power.GetValue(), 1.5f);
}

// A purchase pays first (the manager re-validates every panel inside the money callback,
// while the stored count is still the old one), then raises OnUpgrade, then stores the count.
TEST_F(UpgradePanel, APurchasePaysThenAnnouncesThenStoresTheCount) {
  LoadUpgrades(15, {{"POWER_KEY", Levels({10, 20, 40})}, {"SPEED_KEY", Levels({5, 8})}});
  Upgrade& power = Panel("POWER_KEY");
  Upgrade& speed = Panel("SPEED_KEY");
  std::vector<std::string> journal;
  // Subscribed after the manager, so it sees what the manager's re-validation left.
  const auto moneyProbe = MoneyManager::OnMoneyChanged().Subscribe([&] {
    journal.push_back("money " + std::to_string(static_cast<int>(manager->CurrentMoney())) + ", stored " +
                      std::to_string(SettingsStore::GetInt("POWER_KEY", 0)) + ", power shows " +
                      power.moneyText->text + " " + power.panelVisual->sprite + ", speed shows " +
                      speed.panelVisual->sprite);
  });
  power.OnUpgrade.Subscribe([&](const std::string&, const UpgradeData&) {
    journal.push_back("announced, stored " + std::to_string(SettingsStore::GetInt("POWER_KEY", 0)));
  });
  power.OnClickUpgrade();
  MoneyManager::OnMoneyChanged().Unsubscribe(moneyProbe);
  const std::vector<std::string> expected = {
      // Still the first level's price, now too dear for the 5 left; the other panel is
      // refreshed too (5 pays its first level).
      "money 5, stored 0, power shows 10 ButtonOff, speed shows ButtonOn",
      "announced, stored 0",
  };
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(SettingsStore::GetInt("POWER_KEY"), 1);
  EXPECT_EQ(LookOf(power), TooDear(2, 20));
}

TEST_F(UpgradePanel, EveryLevelBoughtShowsMaxAndBuysNothingMore) {
  LoadUpgrades(1000, {{"POWER_KEY", Levels({10, 20, 40})}});
  Upgrade& power = Panel("POWER_KEY");
  for (int i = 0; i < 3; ++i) {
    power.OnClickUpgrade();
    Seconds(0.25);
  }
  EXPECT_EQ(LookOf(power), Maxed(4));
  EXPECT_FLOAT_EQ(manager->CurrentMoney(), 930);
  EXPECT_FLOAT_EQ(power.GetValue(), 3.5f);
  EXPECT_EQ(power.GetLevel(), 3);
  int announced = 0;
  power.OnUpgrade.Subscribe([&](const std::string&, const UpgradeData&) { ++announced; });
  power.OnClickUpgrade();
  Seconds(0.25);
  EXPECT_EQ(announced, 0);
  EXPECT_FLOAT_EQ(manager->CurrentMoney(), 930);
  EXPECT_EQ(SettingsStore::GetInt("POWER_KEY"), 3);
  // A money change keeps the maxed look.
  manager->AddMoney();
  EXPECT_EQ(LookOf(power), Maxed(4));
}

TEST_F(UpgradePanel, MoneyExactlyEqualToThePriceIsEnoughForTheLookAndTheClick) {
  LoadUpgrades(20, {{"POWER_KEY", Levels({20, 30})}});
  Upgrade& power = Panel("POWER_KEY");
  EXPECT_EQ(LookOf(power), Affordable(1, 20));
  power.OnClickUpgrade();
  EXPECT_FLOAT_EQ(manager->CurrentMoney(), 0);
  EXPECT_EQ(LookOf(power), TooDear(2, 30));
  Seconds(0.3);
  power.OnClickUpgrade();  // too dear: nothing
  EXPECT_EQ(SettingsStore::GetInt("POWER_KEY"), 1);
}

// After a purchase the panel takes no click for 0.2 s of real time, whatever the time scale.
TEST_F(UpgradePanel, ClicksWithinTheLockAfterAPurchaseDoNothing) {
  struct Case {
    float timeScale;
    double gap;
    int bought;
  };
  for (const Case& c : std::vector<Case>{{1, 0.1, 1}, {1, 0.25, 2}, {0, 0.25, 2}, {0, 0.1, 1}, {4, 0.1, 1}}) {
    LoadUpgrades(1000, {{"POWER_KEY", Levels({10, 20, 40})}});
    Upgrade& power = Panel("POWER_KEY");
    engine::Time::SetTimeScale(c.timeScale);
    power.OnClickUpgrade();
    Seconds(c.gap);
    power.OnClickUpgrade();
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(SettingsStore::GetInt("POWER_KEY"), c.bought) << "scale " << c.timeScale << ", gap " << c.gap;
    world.Destroy(upgradeManager->Owner());
    world.Destroy(manager->Owner());
    Frames(1);
    SettingsStore::DeleteAll();
  }
}

TEST_F(UpgradePanel, ValueIsTheBaseUntilALevelIsStoredThenTheLastLevelBought) {
  struct Case {
    int stored;  // -100: nothing stored
    float value;
  };
  for (const Case& c : std::vector<Case>{{-100, 1}, {0, 1.5f}, {1, 1.5f}, {2, 2.5f}, {3, 3.5f}}) {
    if (c.stored != -100) SettingsStore::SetInt("POWER_KEY", c.stored);
    LoadUpgrades(0, {{"POWER_KEY", Levels({10, 20, 40})}});
    EXPECT_FLOAT_EQ(Panel("POWER_KEY").GetValue(), c.value) << c.stored;
    world.Destroy(upgradeManager->Owner());
    world.Destroy(manager->Owner());
    Frames(1);
    SettingsStore::DeleteAll();
  }
}

// A stored count outside the level list (a damaged save, a list made shorter) is read as the
// nearest end, with one warning; the stored value stays until a purchase writes a new one.
TEST_F(UpgradePanel, AStoredCountOutsideTheListIsReadWithinItWithOneWarning) {
  struct Case {
    int stored;
    int level;
    Look look;
    float value;
    int afterClick;  // stored count after one click with plenty of money
  };
  const std::vector<Case> cases = {
      {7, 3, Maxed(4), 3.5f, 7},              // beyond the list: every level counts as bought
      {-2, 0, Affordable(1, 10), 1.5f, 1},    // negative: none bought; the click buys level 1
      {3, 3, Maxed(4), 3.5f, 3},              // exactly all: no warning (see below)
  };
  for (const Case& c : cases) {
    SettingsStore::SetInt("POWER_KEY", c.stored);
    engine::LogCapture log;
    LoadUpgrades(1000, {{"POWER_KEY", Levels({10, 20, 40})}});
    Upgrade& power = Panel("POWER_KEY");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"POWER_KEY\""), c.stored == 3 ? 0 : 1) << c.stored;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(power.GetLevel(), c.level);
    EXPECT_EQ(upgradeManager->GetUpgradeLevel("POWER_KEY"), c.level);
    EXPECT_EQ(LookOf(power), c.look) << c.stored;
    EXPECT_FLOAT_EQ(power.GetValue(), c.value);
    EXPECT_EQ(SettingsStore::GetInt("POWER_KEY"), c.stored);  // kept as it was
    manager->AddMoney();  // a money change re-validates without indexing outside the list
    power.OnClickUpgrade();
    EXPECT_EQ(SettingsStore::GetInt("POWER_KEY"), c.afterClick);
    world.Destroy(upgradeManager->Owner());
    world.Destroy(manager->Owner());
    Frames(1);
    SettingsStore::DeleteAll();
  }
}

TEST_F(UpgradePanel, ANegativeCostIsSoldForNothingAndNeverPaysThePlayer) {
  engine::LogCapture log;
  LoadUpgrades(100, {{"POWER_KEY", Levels({-50, 20})}});
  Upgrade& power = Panel("POWER_KEY");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "costs -50"), 1);
  EXPECT_EQ(LookOf(power), Affordable(1, 0));
  power.OnClickUpgrade();
  EXPECT_FLOAT_EQ(manager->CurrentMoney(), 100);
  EXPECT_EQ(SettingsStore::GetInt("POWER_KEY"), 1);
  EXPECT_EQ(LookOf(power), Affordable(2, 20));
}

TEST_F(UpgradePanel, AnEmptyLevelListIsMaxedAndItsValueIsTheBase) {
  SettingsStore::SetInt("POWER_KEY", 2);
  LogCapture log;
  LoadUpgrades(100, {{"POWER_KEY", {}}});
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "outside 0..0"), 1);
  Upgrade& power = Panel("POWER_KEY");
  EXPECT_EQ(LookOf(power), Maxed(1));
  EXPECT_FLOAT_EQ(power.GetValue(), 1);
  power.OnClickUpgrade();
  EXPECT_FLOAT_EQ(manager->CurrentMoney(), 100);
}

TEST_F(UpgradePanel, APurchaseIsCountedEvenWhenAReceiverFailsOrTheAnimatorIsMissing) {
  LoadUpgrades(100, {{"POWER_KEY", Levels({10, 20})}});
  Upgrade& power = Panel("POWER_KEY");
  power.animator = nullptr;
  power.OnUpgrade.Subscribe([](const std::string&, const UpgradeData&) { throw std::runtime_error("receiver broke"); });
  engine::LogCapture log;
  power.OnClickUpgrade();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "receiver broke"), 1);
  EXPECT_FLOAT_EQ(manager->CurrentMoney(), 90);
  EXPECT_EQ(SettingsStore::GetInt("POWER_KEY"), 1);
  EXPECT_EQ(LookOf(power), Affordable(2, 20));
}

}  // namespace
}  // namespace modules_test

namespace modules_test {
namespace {

TEST(UpgradeValueFormat, TheShortestTextThatReadsBackAsTheSameValue) {
  using UpgradeSystem::Scripts::Core::FormatValue;
  struct Case {
    float value;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{1.5f, "1.5"}, {2, "2"}, {0.1f, "0.1"}, {120, "120"}, {-3.25f, "-3.25"},
                                         {1.4f, "1.4"}, {0, "0"}, {16777216, "16777216"}, {1.0f / 3, "0.33333334"}, {0.05f, "0.05"}, {1e-9f, "1e-09"}, {2.5e25f, "2.5e+25"}})
    EXPECT_EQ(FormatValue(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace modules_test
