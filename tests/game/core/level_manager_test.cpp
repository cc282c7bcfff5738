/*
 * Checks which level the level manager puts into a scene, where the copy lands, and when it
 * replaces an older one. Each test stores the "Level" count first if it needs one, then builds a
 * LevelScene, loads scene 0 and steps whole frames, because part of the work happens after the
 * load. The settings store and LevelManager::Instance() are reached globally, so the fixture
 * installs a new in-memory backend before each test. The last test is separate and measures
 * whether the list shuffle favours some orders.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/ui/text_label.h"
#include "game/core/level_manager.h"
#include "game/core/list_extensions.h"
#include "game/core/ui_manager.h"

using engine::SettingsStore;
using engine::World;

namespace {

// Scene 0 with a level manager over templates named by `names` (the first is the tutorial
// when `tutorial`), a UI manager with one tap-to-play panel, and optionally a level already
// placed in the scene.
struct LevelScene {
  // Construction just registers the builder: objects exist, and tapPanel is set, once scene 0 has
  // loaded. The builder copies the arguments but keeps `this`, so the LevelScene must stay at its
  // address. It runs again on every reload and then points tapPanel at the new panel.
  explicit LevelScene(std::vector<std::string> names, bool tutorial, bool presetLevel = false) {
    world.RegisterScene(0, [=, this](World& w) {
      auto& ui = w.CreateObject("UI").AddComponent<UIManager>();
      ui.currentGoldText = &w.CreateObject("Gold").AddComponent<engine::TextLabel>();
      tapPanel = &w.CreateObject("TapToPlay");
      ui.panels.push_back({tapPanel, PanelType::TapToPlay});
      auto& manager = w.CreateObject("LevelManager").AddComponent<LevelManager>();
      manager.hasTutorialLevel = tutorial;
      float x = 0;
      for (const auto& name : names) {
        auto& t = w.CreateTemplate(name);
        // x grows before it is used, so the first template stands at (10, 1, 2) and the second at
        // (20, 1, 2).
        t.GetTransform().SetPosition({x += 10, 1, 2});
        // The turn lets a test tell a copy whose rotation was reset from one that kept its
        // template's.
        t.GetTransform().SetEulerAngles({0, 90, 0});
        manager.levels.emplace_back(t.AddComponent<LevelObject>());
      }
      if (presetLevel) manager.currentLevel = &w.CreateObject("Preset").AddComponent<LevelObject>();
    });
  }
  // The name of the level copy in the scene after the load settles, or "" for none.
  std::string Load() {
    world.LoadSceneNow(0);
    // The tap panel opens, and a preset level gives way, one step after the load, so two steps
    // leave the scene settled.
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    LevelObject* current = LevelManager::Instance().currentLevel.Get();
    return current ? current->Owner().Name() : "";
  }
  World world;
  // Owned by the world, and valid from a load until the next one.
  engine::GameObject* tapPanel = nullptr;
};

struct LevelManagerTest : ::testing::Test {
  // Without a new backend, a count stored by one test would choose the level in the next.
  void SetUp() override { SettingsStore::UseBackend(std::make_unique<engine::MemorySettingsBackend>()); }
};

TEST_F(LevelManagerTest, CompletedCountPicksTheListedLevelUntilAllWerePlayed) {
  struct Case {
    int stored;
    bool tutorial;
    std::set<std::string> allowed;
  };
  // The count indexes the list while it is in range: with the tutorial, 1 gives "A" and 2 gives
  // "B". From 3, the list's size, the pick is random and leaves out entry 0 if that is the
  // tutorial. A negative count acts like 0.
  const Case cases[] = {
      {0, true, {"Tutorial"}}, {1, true, {"A"}},           {2, true, {"B"}},
      {3, true, {"A", "B"}},   {7, true, {"A", "B"}},      {-2, true, {"Tutorial"}},
      {3, false, {"Tutorial", "A", "B"}},
  };
  for (const Case& c : cases) {
    SettingsStore::SetInt("Level", c.stored);
    LevelScene scene({"Tutorial", "A", "B"}, c.tutorial);
    const std::string shown = scene.Load();
    EXPECT_TRUE(c.allowed.count(shown)) << "stored " << c.stored << " showed '" << shown << "'";
  }
}

TEST_F(LevelManagerTest, RandomLevelsPastTheEndComeFromTheWholeListWithoutTheTutorial) {
  // Seeded once, outside the loop, so the thirty scenes draw on from one repeatable sequence. With
  // two equally likely levels, missing one in thirty draws is practically impossible.
  engine::Random::Seed(5);
  SettingsStore::SetInt("Level", 3);
  std::set<std::string> seen;
  for (int i = 0; i < 30; ++i) {
    LevelScene scene({"Tutorial", "A", "B"}, true);
    seen.insert(scene.Load());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"A", "B"}));
}

TEST_F(LevelManagerTest, TheCopyIsPlacedAtTheTemplatePositionWithNoRotationAndTapToPlayOpensAFrameLater) {
  LevelScene scene({"A"}, false);
  // No step follows the load yet, so these checks see the state that creation alone leaves behind.
  scene.world.LoadSceneNow(0);
  LevelObject* copy = LevelManager::Instance().currentLevel.Get();
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->Owner().IsTemplate());
  EXPECT_EQ(copy->GetTransform().Position(), glm::vec3(10, 1, 2));
  EXPECT_EQ(copy->GetTransform().EulerAngles(), glm::vec3(0));
  EXPECT_FALSE(scene.tapPanel->ActiveSelf());  // every panel hidden during creation
  scene.world.Step(1.0f / 60);
  EXPECT_TRUE(scene.tapPanel->ActiveSelf());
}

TEST_F(LevelManagerTest, ALevelSetInTheSceneIsReplacedAfterOneFrame) {
  LevelScene scene({"A"}, false, true);
  scene.world.LoadSceneNow(0);
  // The step below destroys this object. A handle turns false then, whereas a raw pointer would
  // dangle.
  engine::Handle<engine::GameObject> preset(scene.world.FindObject("Preset"));
  EXPECT_TRUE(preset);
  EXPECT_EQ(LevelManager::Instance().currentLevel->Owner().Name(), "Preset");
  scene.world.Step(1.0f / 60);
  EXPECT_FALSE(preset);
  EXPECT_EQ(LevelManager::Instance().currentLevel->Owner().Name(), "A");
}

TEST_F(LevelManagerTest, NextLevelStoresTheCountAndReloadsToTheNextEntry) {
  LevelScene scene({"Tutorial", "A", "B"}, true);
  // Nothing is stored under "Level" yet, and a missing count reads as 0, which is the tutorial.
  EXPECT_EQ(scene.Load(), "Tutorial");
  LevelManager::Instance().NextLevel();
  EXPECT_EQ(SettingsStore::GetInt("Level"), 1);
  scene.world.Step(1.0f / 60);  // the reload happens at the end of this frame
  scene.world.Step(1.0f / 60);
  EXPECT_EQ(LevelManager::Instance().currentLevel->Owner().Name(), "A");
  // A restart reloads without raising the count, so it stays 1 and "A" comes back.
  LevelManager::Instance().RestartLevel();
  scene.world.Step(1.0f / 60);
  scene.world.Step(1.0f / 60);
  EXPECT_EQ(SettingsStore::GetInt("Level"), 1);
  EXPECT_EQ(LevelManager::Instance().currentLevel->Owner().Name(), "A");
}

TEST_F(LevelManagerTest, NoPlayableLevelLogsOneErrorAndRunsWithoutATemplate) {
  struct Case {
    std::vector<std::string> names;
    bool tutorial;
    int stored;
  };
  // Two ways to have nothing to play: an empty list, and a list holding just the tutorial once the
  // count has passed it, which leaves the random pick no candidates.
  for (const Case& c : {Case{{}, false, 0}, Case{{"Tutorial"}, true, 1}}) {
    SettingsStore::SetInt("Level", c.stored);
    // Opened before the load so that it catches the error logged while the scene settles.
    engine::LogCapture log;
    LevelScene scene(c.names, c.tutorial);
    EXPECT_EQ(scene.Load(), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(scene.tapPanel->ActiveSelf());  // the game goes on to the tap-to-play gate
  }
}

TEST(ListExtensions, ShuffleDrawsEveryOrderEquallyOften) {
  engine::Random::Seed(11);
  std::map<std::vector<int>, int> counts;
  const int rounds = 6000;
  for (int i = 0; i < rounds; ++i) {
    // Starting from the same order each round exposes a bias that shuffling an already shuffled
    // list would blur.
    std::vector<int> list{1, 2, 3};
    Project::Scripts::Utils::ListExtensions::Shuffle(list);
    ++counts[list];
  }
  // Three items have six orders. One that was never drawn would have no entry in the map, and the
  // loop below could not notice it.
  ASSERT_EQ(counts.size(), 6u);
  // 6000 rounds over six orders expect 1000 each, and the margin is 120, about four standard
  // deviations.
  for (const auto& [order, n] : counts) EXPECT_NEAR(n, rounds / 6, rounds / 6 * 0.12);
  std::vector<int> one{7}, none;
  Project::Scripts::Utils::ListExtensions::Shuffle(one);
  Project::Scripts::Utils::ListExtensions::Shuffle(none);
  EXPECT_EQ(one, std::vector<int>{7});
}

}  // namespace
