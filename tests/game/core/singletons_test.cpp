/*
 * Pins down how the singleton families differ when Instance() is called. MonoSingleton searches
 * the world and creates an object if it finds none, the Main families hold what registered itself
 * at creation, and the module families search but do not create. The tests build objects directly
 * or through scene 0, then step the world, since destruction and deferred loads take effect during
 * a step. Handles, not pointers, watch the objects that are expected to disappear.
 */
#include <gtest/gtest.h>

#include "engine/core/memory_settings_backend.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "game/core/game_manager.h"
#include "game/core/mono_singleton.h"
#include "game/core/singletons/persistence_singleton.h"
#include "game/core/singletons/singleton.h"
#include "modules/money/singleton.h"
#include "modules/upgrades/singleton.h"

using engine::World;

namespace {

// Counts runs of its creation hook, so a test can tell whether an instance was found before or
// after that hook ran.
struct Panelish : MonoSingleton<Panelish> {
  int created = 0;
  void OnCreate() override { ++created; }
};

struct Registered : Main::Scripts::Utilities::Singletons::Singleton<Registered> {};
struct Persistent : Main::Scripts::Utilities::Singletons::PersistenceSingleton<Persistent> {};
struct Wallet : MoneySystem::Scripts::Utilities::Singleton<Wallet> {};
struct Shop : UpgradeSystem::Scripts::Utilities::Singleton<Shop> {};

// Reads a manager from its own creation hook, as the game's components do at scene start.
struct EarlyReader : engine::Component {
  // Stays -1 if the hook never ran, which keeps that case apart from a manager found with a count
  // of 0.
  int seenCreated = -1;
  void OnCreate() override { seenCreated = Panelish::Instance().created; }
};

struct Singletons : ::testing::Test {
  void SetUp() override { engine::SettingsStore::UseBackend(nullptr); }
  World world;
};

TEST_F(Singletons, MonoSingletonCreatesAnObjectNamedTWhenNoneExists) {
  Panelish& p = Panelish::Instance();
  EXPECT_EQ(p.Owner().Name(), "T");
  EXPECT_EQ(p.created, 1);  // created inside the access
  EXPECT_EQ(&Panelish::Instance(), &p);
  EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(Singletons, MonoSingletonFindsAManagerWhoseCreationHasNotRunYet) {
  world.RegisterScene(0, [](World& w) {
    // Created ahead of the manager, so its hook runs first and asks for an instance that is not
    // yet initialised.
    w.CreateObject("reader").AddComponent<EarlyReader>();
    w.CreateObject("manager").AddComponent<Panelish>();
  });
  world.LoadSceneNow(0);
  auto* reader = world.FindComponent<EarlyReader>();
  // 0 means the reader got the scene's own manager before its hook. A newly made "T" object would
  // already have counted 1.
  EXPECT_EQ(reader->seenCreated, 0);
  EXPECT_EQ(Panelish::Instance().Owner().Name(), "manager");
  EXPECT_EQ(Panelish::Instance().created, 1);
}

TEST_F(Singletons, TwoGameManagersBothRunTheirCreationAndTheFirstFoundIsUsed) {
  // Stored before the managers exist, because each one reads its gold during creation.
  engine::SettingsStore::SetInt("Gold", 7);
  auto& first = world.CreateObject("gm1").AddComponent<GameManager>();
  auto& second = world.CreateObject("gm2").AddComponent<GameManager>();
  EXPECT_EQ(first.currentGold, 7);
  EXPECT_EQ(second.currentGold, 7);
  EXPECT_EQ(&GameManager::Instance(), &first);
  world.Step(0.016f);
  EXPECT_EQ(world.FindComponents<GameManager>().size(), 2u);  // neither is destroyed
  first.Owner().SetActive(false);
  world.Destroy(first.Owner());
  world.Step(0.016f);
  // With the first manager gone, the access moves on to the survivor instead of holding on to the
  // destroyed one.
  EXPECT_EQ(&GameManager::Instance(), &second);
}

TEST_F(Singletons, SelfRegisteringFamilyRegistersAtCreation) {
  EXPECT_FALSE(Registered::Instance());  // nothing registered yet, and no search
  auto& objA = world.CreateObject("a");
  auto& a = objA.AddComponent<Registered>();
  EXPECT_EQ(Registered::Instance().Get(), &a);
  auto& objB = world.CreateObject("b");
  // A duplicate does not take over the registration: the first one stays, and the newcomer's whole
  // object is destroyed.
  objB.AddComponent<Registered>();
  engine::Handle<engine::GameObject> b(objB);
  EXPECT_TRUE(b);  // destroyed at the end of the frame
  world.Step(0.016f);
  EXPECT_FALSE(b);
  EXPECT_EQ(Registered::Instance().Get(), &a);
}

TEST_F(Singletons, PersistenceSingletonSurvivesReloadsAndTheSceneCopyDestroysItself) {
  world.RegisterScene(0, [](World& w) { w.CreateObject("persistent").AddComponent<Persistent>(); });
  world.LoadSceneNow(0);
  Persistent* first = Persistent::Instance().Get();
  ASSERT_NE(first, nullptr);
  // Unlike LoadSceneNow, this load waits for a step. The builder then makes another "persistent"
  // object, which has to remove itself, leaving one component at the old address.
  world.LoadScene(0);
  world.Step(0.016f);
  world.Step(0.016f);
  EXPECT_EQ(Persistent::Instance().Get(), first);
  EXPECT_EQ(world.FindComponents<Persistent>().size(), 1u);
}

TEST_F(Singletons, ModuleFamiliesFindOnDemandAndReturnAbsentUntilOneIsActive) {
  EXPECT_FALSE(Wallet::Instance());
  EXPECT_EQ(world.ObjectCount(), 0u);  // never creates
  auto& obj = world.CreateObject("wallet");
  obj.SetActive(false);
  auto& wallet = obj.AddComponent<Wallet>();
  EXPECT_FALSE(Wallet::Instance());  // inactive ones are not found
  obj.SetActive(true);
  EXPECT_EQ(Wallet::Instance().Get(), &wallet);
  EXPECT_FALSE(Shop::Instance());
  // The arrow on an empty handle throws instead of dereferencing null.
  EXPECT_THROW(Shop::Instance()->Owner(), engine::EngineError);  // callers' faults hit the barrier
}

}  // namespace
