/*
 * Checks how an upgrade manager gathers the panels beneath it, answers queries by key, refreshes
 * panels when the money changes, passes purchases on and slides its group in and out. LoadUpgrades
 * builds the scene; a test then clicks panels, changes the money or lets time run, and compares
 * looks, log lines or positions. Purchases reach receivers through the static OnSomethingUpgrade
 * event, and money changes arrive through the static OnMoneyChanged. Neither event belongs to one
 * scene, so handlers must be taken off again. A second purchase on the same panel has to wait out
 * the 0.2 s lock.
 */
#include <string>
#include <vector>

#include "engine/core/engine_error.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "modules/upgrades/sample/player_sample.h"
#include "modules/upgrades/upgrade_controller.h"
#include "tests/modules/upgrade_fixture.h"

namespace modules_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::SettingsStore;

using Upgrades = UpgradeScene;

// Keeps the manager's own order, so comparing the result with a list checks both which panels
// registered and in what sequence.
std::vector<std::string> Keys(const UpgradeManager& m) {
  std::vector<std::string> out;
  for (const Upgrade* u : m.Upgrades()) out.push_back(u->Key());
  return out;
}

// Info lines only, in order.
std::vector<std::string> InfoLines(const LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& line : log.Lines())
    if (line.level == LogLevel::Info) out.push_back(line.text);
  return out;
}

TEST_F(Upgrades, PanelsBeneathTheManagerRegisterInHierarchyOrderActiveOnesOnly) {
  // The fixture creates folders before panels, so Folder precedes A in the hierarchy although A is
  // listed first here.
  UpgradeManager& m = LoadUpgrades(100, {{"A", Levels({1})},
                                         {"B", Levels({1}), "Folder"},
                                         {"C", Levels({1}), "B"},
                                         {"D", Levels({1}), "", false},
                                         {"E", Levels({1})}},
                                  {"Folder"});
  // Folder (first child) holds B, whose child is C; then A, D (inactive), E.
  EXPECT_EQ(Keys(m), (std::vector<std::string>{"B", "C", "A", "E"}));
  // A panel added later is not registered.
  engine::GameObject& late = world.CreateObject("Late", &m.Owner().GetTransform());
  // Activation runs the component's creation, so the object stays inactive until its key and image
  // are set.
  late.SetActive(false);
  Upgrade& lateUpgrade = late.AddComponent<Upgrade>();
  lateUpgrade.key = "LATE";
  lateUpgrade.moneyVisual = &late.AddComponent<engine::Image>();
  late.SetActive(true);
  EXPECT_EQ(Keys(m).size(), 4u);
}

TEST_F(Upgrades, ASecondPanelWithTheSameKeyIsLeftOutWithAWarning) {
  // Capturing starts before loading because the warning is logged while the manager registers its
  // panels.
  LogCapture log;
  UpgradeManager& m = LoadUpgrades(100, {{"SPEED_KEY", Levels({1, 2})}, {"SPEED_KEY", Levels({7})}});
  EXPECT_EQ(Keys(m), std::vector<std::string>{"SPEED_KEY"});
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"SPEED_KEY\" is left out"), 1);
  // The level counts differ (two against one) to show which of the two panels was kept.
  EXPECT_EQ(m.Upgrades()[0]->upgrades.size(), 2u);  // the first one keeps the key
}

TEST_F(Upgrades, QueriesAnswerByKeyAndAnUnknownKeyIsAnError) {
  UpgradeManager& m = LoadUpgrades(100, {{"POWER_KEY", Levels({10, 20})}, {"SPEED_KEY", Levels({5})}});
  EXPECT_EQ(m.GetUpgradeLevel("POWER_KEY"), 0);
  // With nothing stored the value is 1, not the first level's 1.5; the purchase below moves it to
  // 1.5.
  EXPECT_FLOAT_EQ(m.GetUpgradeValue("POWER_KEY"), 1);  // the base value
  Panel("POWER_KEY").OnClickUpgrade();
  EXPECT_EQ(m.GetUpgradeLevel("POWER_KEY"), 1);
  EXPECT_FLOAT_EQ(m.GetUpgradeValue("POWER_KEY"), 1.5f);
  EXPECT_EQ(m.GetUpgradeLevel("SPEED_KEY"), 0);
  EXPECT_THROW(m.GetUpgradeLevel("nope"), engine::EngineError);
  EXPECT_THROW(m.GetUpgradeValue("nope"), engine::EngineError);
}

TEST_F(Upgrades, AMoneyChangeRefreshesEveryPanel) {
  LoadUpgrades(0, {{"POWER_KEY", Levels({10, 20})}, {"SPEED_KEY", Levels({500})}, {"INCOME_KEY", Levels({5000})}});
  EXPECT_EQ(LookOf(Panel("POWER_KEY")), TooDear(1, 10));
  EXPECT_EQ(LookOf(Panel("SPEED_KEY")), TooDear(1, 500));
  // From 0 this lands between 500 and 5000: enough for the first two panels, too little for the
  // third.
  manager->AddMoney();
  EXPECT_EQ(LookOf(Panel("POWER_KEY")), Affordable(1, 10));
  EXPECT_EQ(LookOf(Panel("SPEED_KEY")), Affordable(1, 500));
  EXPECT_EQ(LookOf(Panel("INCOME_KEY")), TooDear(1, 5000));  // refreshed, still too dear
  // A negative amount takes money away; what is left is below 10, so even the cheapest panel turns
  // too dear.
  manager->OnMoneyAction(glm::vec3(0), -995, false, false);
  EXPECT_EQ(LookOf(Panel("POWER_KEY")), TooDear(1, 10));
  EXPECT_EQ(LookOf(Panel("SPEED_KEY")), TooDear(1, 500));
}

TEST_F(Upgrades, AManagerThatIsDisabledStopsListeningAndDoesNotListenAgain) {
  UpgradeManager& m = LoadUpgrades(0, {{"POWER_KEY", Levels({10, 20})}});
  int relayed = 0;
  const auto id = UpgradeManager::OnSomethingUpgrade().Subscribe([&](const std::string&, const UpgradeData&) { ++relayed; });
  m.SetEnabled(false);
  manager->AddMoney();
  EXPECT_EQ(LookOf(Panel("POWER_KEY")), TooDear(1, 10));  // not refreshed
  Panel("POWER_KEY").OnClickUpgrade();                     // the panel still sells...
  EXPECT_EQ(relayed, 0);                                   // ...but nothing is relayed
  m.SetEnabled(true);
  // Waits past the 0.2 s purchase lock. Otherwise the next click could be swallowed by the lock,
  // and a count of 0 would say nothing about the manager.
  Seconds(0.3);
  manager->AddMoney();
  Panel("POWER_KEY").OnClickUpgrade();
  EXPECT_EQ(relayed, 0);
  // The handler captures a local by reference, so it must leave the static event before the test
  // returns.
  UpgradeManager::OnSomethingUpgrade().Unsubscribe(id);
  // Destroyed with the scene: the money module's callback holds nothing of it any more.
  const std::size_t handlers = MoneyManager::OnMoneyChanged().HandlerCount();
  // The manager stopped listening when it was disabled, so destroying it must leave the handler
  // count as it is.
  world.Destroy(m.Owner());
  Frames(1);
  EXPECT_EQ(MoneyManager::OnMoneyChanged().HandlerCount(), handlers);
}

TEST_F(Upgrades, DestroyingTheManagerUnsubscribesItFromTheMoney) {
  // Counted before loading, so the test depends on the difference and not on how many handlers
  // other code has added. The whole scene adds exactly one.
  const std::size_t before = MoneyManager::OnMoneyChanged().HandlerCount();
  UpgradeManager& m = LoadUpgrades(0, {{"POWER_KEY", Levels({10})}});
  EXPECT_EQ(MoneyManager::OnMoneyChanged().HandlerCount(), before + 1);
  world.Destroy(m.Owner());
  Frames(1);
  EXPECT_EQ(MoneyManager::OnMoneyChanged().HandlerCount(), before);
  manager->AddMoney();  // nothing left to refresh, nothing fails
}

TEST_F(Upgrades, ReceiversLogEachPurchaseTheyHearOfWhileEnabled) {
  LoadUpgrades(1000, {{"SPEED_KEY", Levels({10, 20})}, {"Health_KEY", Levels({10}, 4)}, {"POWER_KEY", Levels({10})}});
  auto& controller = world.CreateObject("Controller").AddComponent<UpgradeController>();
  auto& sample = world.CreateObject("Sample").AddComponent<UpgradeSystem::Scripts::Sample::PlayerSample>();
  // Starts after loading, so the expected lists hold nothing but lines caused by the clicks.
  LogCapture log;
  Panel("SPEED_KEY").OnClickUpgrade();
  // Both receivers write the same "key : value" text, hence the line appears twice.
  EXPECT_EQ(InfoLines(log), (std::vector<std::string>{"SPEED_KEY : 1.5", "SPEED_KEY : 1.5"}));
  log.Clear();
  Panel("Health_KEY").OnClickUpgrade();
  // This key yields one more line ahead of the two usual ones. Its first level is worth 4, printed
  // without decimals.
  EXPECT_EQ(InfoLines(log), (std::vector<std::string>{"asdasdfasd", "Health_KEY : 4", "Health_KEY : 4"}));
  log.Clear();
  // Deactivating the object silences one receiver; further down, disabling the component silences
  // the other. Both ways must end the logging.
  sample.Owner().SetActive(false);
  Panel("POWER_KEY").OnClickUpgrade();
  EXPECT_EQ(InfoLines(log), std::vector<std::string>{"POWER_KEY : 1.5"});
  log.Clear();
  controller.SetEnabled(false);
  // SPEED_KEY was bought earlier with no time passing since, so its lock must run out before it
  // can sell again.
  Seconds(0.3);
  Panel("SPEED_KEY").OnClickUpgrade();
  EXPECT_TRUE(InfoLines(log).empty());
  // Proves the purchase went through, so the empty log means that nobody was listening and not
  // that the click was refused.
  EXPECT_EQ(SettingsStore::GetInt("SPEED_KEY"), 2);
}

TEST_F(Upgrades, AReceiverSlidesThePanelsInOnItsFirstFrame) {
  UpgradeManager& m = LoadUpgrades(0, {{"POWER_KEY", Levels({10})}});
  world.CreateObject("Controller").AddComponent<UpgradeController>();
  Frames(1);
  // The slide has just begun; the group does not count as visible until it has arrived.
  EXPECT_FALSE(m.IsVisible());
  Seconds(0.8);
  EXPECT_TRUE(m.IsVisible());
  EXPECT_FLOAT_EQ(group->AnchoredPosition().y, UpgradeManager::kShownY);
}

// ---- the slide ----

float Y(const engine::RectTransform& r) { return r.AnchoredPosition().y; }

TEST_F(Upgrades, ASlideInTakesThreeQuartersOfASecondWithExpoOutAndShowsAtTheEnd) {
  UpgradeManager& m = LoadUpgrades(0, {{"POWER_KEY", Levels({10})}});
  EXPECT_FALSE(m.IsVisible());
  m.SetVisibility(true);
  Frames(1);
  const float first = Y(*group);
  // One frame has already run, so this brings the slide to 0.375 s, half of 0.75 s. The expected
  // position is 850 * 31/32 above -500, about 323.4, and the tolerance of 12 allows for whole
  // frames.
  Seconds(0.375 - 1.0 / 60);
  // Expo-out at half time covers 1 - 2^-5 of the way.
  EXPECT_NEAR(Y(*group), -500 + 850 * (1 - 1 / 32.0f), 12);
  EXPECT_GT(first, -500);
  EXPECT_FALSE(m.IsVisible());
  Seconds(0.35);
  EXPECT_FALSE(m.IsVisible());  // 0.725 s in
  Seconds(0.05);
  EXPECT_TRUE(m.IsVisible());
  EXPECT_FLOAT_EQ(Y(*group), 350);
  // The same status again does nothing: no tween starts.
  m.SetVisibility(true);
  EXPECT_FALSE(engine::Tweens::Get().IsTweening(engine::TweenTarget(*group)));
  // Out: to -500, hidden at the end.
  m.SetVisibility(false);
  // The group still counts as visible 0.5 s into the slide out; the status changes when the 0.75 s
  // are over.
  Seconds(0.5);
  EXPECT_TRUE(m.IsVisible());
  Seconds(0.3);
  EXPECT_FALSE(m.IsVisible());
  EXPECT_FLOAT_EQ(Y(*group), -500);
}

TEST_F(Upgrades, DuringASlideTheSameWayRestartsItAndTheWayBackIsIgnored) {
  struct Case {
    bool secondCall;
    double secondEndsAfter;  // seconds after the first call when the group is shown
  };
  // A second call the same way at 0.3 s starts a full 0.75 s again, ending at 1.05 s. A call the
  // other way is dropped, so the first slide still ends at 0.75 s.
  for (const Case& c : std::vector<Case>{{true, 0.3 + 0.75}, {false, 0.75}}) {
    UpgradeManager& m = LoadUpgrades(0, {{"POWER_KEY", Levels({10})}});
    m.SetVisibility(true);
    Seconds(0.3);
    const float reached = Y(*group);
    m.SetVisibility(c.secondCall);
    Frames(1);
    // A restart goes on from where the group had got to (no jump back to -500).
    EXPECT_GE(Y(*group), reached) << c.secondCall;
    // Stops 0.05 s short of the expected end, and the 0.1 s below passes it by as much. The 0.3 s
    // and the single frame already spent are taken off: the first case waits about 0.683 s here.
    Seconds(c.secondEndsAfter - 0.3 - 1.0 / 60 - 0.05);
    EXPECT_FALSE(m.IsVisible()) << c.secondCall;
    Seconds(0.1);
    EXPECT_TRUE(m.IsVisible()) << c.secondCall;
    EXPECT_FLOAT_EQ(Y(*group), 350);
    // The next case loads its own pair of managers, so this pair has to be gone first, or both
    // would react to the same events.
    world.Destroy(upgradeManager->Owner());
    world.Destroy(manager->Owner());
    Frames(1);
  }
}

}  // namespace
}  // namespace modules_test
