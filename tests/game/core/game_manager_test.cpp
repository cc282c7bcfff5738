/*
 * Checks what the game manager loads from the settings store when it is created, which object its
 * instance refers to after a scene reload, and how game start and level failure reach event
 * handlers and UI panels. Each test begins with an empty in-memory store. Stored values must be
 * written before the manager is created, since loading happens during creation and the tests read
 * the results without stepping the world.
 */
#include <gtest/gtest.h>

#include "engine/core/memory_settings_backend.h"
#include "engine/core/settings_store.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/core/game_manager.h"
#include "game/core/ui_manager.h"

using engine::SettingsStore;
using engine::World;

namespace {

struct GameManagerTest : ::testing::Test {
  void SetUp() override { SettingsStore::UseBackend(std::make_unique<engine::MemorySettingsBackend>()); }
  World world;
};

TEST_F(GameManagerTest, CreationSetsTheFrameRateAndLoadsIncomeByTheStoredValue) {
  struct Case {
    bool stored;
    int value;
    int expectedIncome;
  };
  // A missing, zero or negative income becomes 1, while 5 is kept. The value in use is also
  // written back, so the key exists afterwards in all four cases.
  for (Case c : {Case{false, 0, 1}, Case{true, 0, 1}, Case{true, 5, 5}, Case{true, -3, 1}}) {
    // SetUp runs once per test, not per row, so the income written by the previous row has to be
    // removed here.
    SettingsStore::DeleteAll();
    if (c.stored) SettingsStore::SetInt("IncomeValue", c.value);
    World w;
    auto& gm = w.CreateObject("GameManager").AddComponent<GameManager>();
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_EQ(gm.currentIncome, c.expectedIncome) << "stored " << c.stored << " " << c.value;
    EXPECT_EQ(SettingsStore::GetInt("IncomeValue"), c.expectedIncome);
    EXPECT_TRUE(SettingsStore::HasKey("IncomeValue"));
  }
}

// Unlike income, gold gets no default written back.
TEST_F(GameManagerTest, MissingGoldReadsZeroAndWritesNothing) {
  auto& gm = world.CreateObject("GameManager").AddComponent<GameManager>();
  EXPECT_EQ(gm.currentGold, 0);
  EXPECT_FALSE(SettingsStore::HasKey("Gold"));
}

TEST_F(GameManagerTest, AfterAReloadTheInstanceIsTheNewSceneObjectWithTheStoredGold) {
  SettingsStore::SetInt("Gold", 120);
  world.RegisterScene(0, [](World& w) { w.CreateObject("GameManager").AddComponent<GameManager>(); });
  world.LoadSceneNow(0);
  GameManager* first = &GameManager::Instance();
  EXPECT_EQ(first->currentGold, 120);
  first->currentGold = 999;  // not stored: a reload must not carry it over
  SettingsStore::SetInt("Gold", 130);
  world.LoadScene(0);
  // The reload is only requested above and has taken effect after this step. It replaces the
  // scene's objects, so the pointer to the first manager is not used from here on.
  world.Step(0.016f);
  GameManager& second = GameManager::Instance();
  EXPECT_EQ(second.Owner().Name(), "GameManager");
  EXPECT_EQ(second.currentGold, 130);
  EXPECT_EQ(world.FindComponents<GameManager>().size(), 1u);
}

TEST_F(GameManagerTest, GameStartRaisesHandlersInOrderBesideTheBuiltInEmptyOne) {
  auto& event = GameManager::OnGameStarted();
  // The count is a lower bound, taken before this test subscribes anything.
  EXPECT_GE(event.HandlerCount(), 1u);
  std::vector<int> calls;
  auto a = event.Subscribe([&] { calls.push_back(1); });
  auto b = event.Subscribe([&] { calls.push_back(2); });
  GameManager::Instance().GameStart();
  // The event is static and outlives this test, while the handlers refer to a local vector, so
  // they must be removed before it goes out of scope.
  event.Unsubscribe(a);
  event.Unsubscribe(b);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(GameManagerTest, LevelFailShowsTheLosePanelsAndHidesTheOthers) {
  auto& ui = world.CreateObject("UI").AddComponent<UIManager>();
  auto& lose1 = world.CreateObject("lose1");
  auto& lose2 = world.CreateObject("lose2");
  auto& play = world.CreateObject("play");
  lose1.SetActive(false);
  lose2.SetActive(false);
  // The play panel sits between the two lose panels, so stopping at the first match would leave
  // the second one hidden.
  ui.panels = {{&lose1, PanelType::Lose}, {&play, PanelType::GamePlay}, {&lose2, PanelType::Lose}};
  GameManager::Instance().LevelFail();
  EXPECT_TRUE(lose1.ActiveSelf());
  EXPECT_TRUE(lose2.ActiveSelf());
  EXPECT_FALSE(play.ActiveSelf());
}

TEST_F(GameManagerTest, ShowAndHidePanelsByTypeWithAllAsWildcard) {
  auto& ui = world.CreateObject("UI").AddComponent<UIManager>();
  std::vector<engine::GameObject*> objects;
  const PanelType types[] = {PanelType::TapToPlay, PanelType::Win, PanelType::None, PanelType::All};
  for (PanelType t : types) {
    objects.push_back(&world.CreateObject("panel"));
    ui.panels.push_back({objects.back(), t});
  }
  auto states = [&] {
    std::vector<bool> s;
    for (auto* o : objects) s.push_back(o->ActiveSelf());
    return s;
  };
  // With true, panels of other types are switched off. The panel whose own type is All goes off
  // too: All is a wildcard as an argument, not as a panel's type.
  ui.ShowPanel(PanelType::Win, true);
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false, false}));
  // One other panel is switched back on to show that passing false leaves it alone.
  objects[0]->SetActive(true);
  ui.ShowPanel(PanelType::Win, false);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, false, false}));
  ui.ShowPanel(PanelType::All, false);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
  ui.HidePanel(PanelType::None);
  EXPECT_EQ(states(), (std::vector<bool>{true, true, false, true}));
  ui.HidePanel(PanelType::All);
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
}

}  // namespace
