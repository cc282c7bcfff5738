// The sample scene of the money and upgrade modules, played as a person would: the cards are
// bought by tapping them where they are on the screen, the slide and +1000 buttons likewise,
// and the money and the levels bought survive a restart on the same save directory.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/scene_registry.h"
#include "engine/core/engine_error.h"
#include "engine/core/file_settings_backend.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/physics/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/touch_driver.h"
#include "modules/money/managers/money_manager.h"
#include "modules/money/money_format.h"
#include "modules/upgrades/managers/upgrade_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using MoneySystem::Scripts::Managers::MoneyManager;
using UpgradeSystem::Scripts::Core::Upgrade;
using UpgradeSystem::Scripts::Managers::UpgradeManager;

constexpr float kFrame = 1.0f / 60.0f;

struct ScratchDir {
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "mergerun-sample-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// One run of the sample scene on a save directory: a new world, the store on that directory.
class SampleRun {
 public:
  SampleRun(const fs::path& saves, uint64_t seed) : touch(world, kFrame) {
    engine::Screen::Reset();
    SettingsStore::UseBackend(std::make_unique<engine::FileSettingsBackend>(saves, std::chrono::milliseconds(5)));
    engine::Random::Seed(seed);
    if (!content::SceneRegistry::Register(world, "sample")) throw engine::EngineError("no sample scene");
    world.LoadSceneNow(0);
    money = world.FindComponent<MoneyManager>();
    upgrades = world.FindComponent<UpgradeManager>();
    if (!money || !upgrades) throw engine::EngineError("the sample lacks its money or upgrade manager");
    changes = MoneyManager::OnMoneyChanged().Subscribe([this] {
      deltas.push_back(money->CurrentMoney() - last);
      last = money->CurrentMoney();
    });
    last = money->CurrentMoney();
  }
  ~SampleRun() {
    MoneyManager::OnMoneyChanged().Unsubscribe(changes);
    // Quitting flushes the save, as the program does.
    SettingsStore::Flush();
  }

  void Seconds(double s) { touch.Frames(static_cast<int>(s * 60 + 0.5)); }
  engine::RectTransform& Rect(const std::string& name) const {
    engine::GameObject* o = world.FindObject(name);
    if (!o) throw engine::EngineError("the sample has no active object \"" + name + "\"");
    return engine::RectTransform::Ensure(*o);
  }
  glm::vec2 CentreOf(const std::string& name) const { return Rect(name).ScreenRect().Center(); }
  void Tap(const std::string& name) { touch.Tap(CentreOf(name)); }
  bool OnScreen(const std::string& name) const {
    const auto r = Rect(name).ScreenRect();
    return r.min.y >= 0 && r.Max().y <= engine::Screen::Height();
  }
  Upgrade& Card(const std::string& name) const { return *world.FindObject(name)->GetComponent<Upgrade>(); }
  std::string CardText(const std::string& card, const std::string& child) const {
    engine::Transform* t = world.FindObject(card)->GetTransform().Find(child);
    if (child == "Price") t = t->Find("Amount");
    return t->Owner().GetComponent<engine::TextLabel>()->text;
  }
  std::string Counter() const { return money->value->text; }
  // Whether one change of the money was a spend of exactly `cost` (negative: a gain).
  bool Spent(float cost) const {
    for (float d : deltas)
      if (d == -cost) return true;
    return false;
  }

  engine::World world;
  engine::TouchDriver touch;
  MoneyManager* money = nullptr;
  UpgradeManager* upgrades = nullptr;
  std::vector<float> deltas;  // every change of the money, in order

 private:
  engine::SubscriptionId changes = 0;
  float last = 0;
};

TEST(SampleScene, CardsBoughtByTouchAndTheMoneySurviveARestart) {
  ScratchDir saves;
  engine::LogCapture log;
  float moneyAtQuit = 0;
  {
    SampleRun run(saves.path, 3);
    // Both receivers slide the cards in on the first frame.
    EXPECT_FALSE(run.upgrades->IsVisible());
    run.Seconds(0.9);
    ASSERT_TRUE(run.upgrades->IsVisible());
    for (const char* card : {"POWER", "SPEED", "INCOME", "HEALTH"}) EXPECT_TRUE(run.OnScreen(card)) << card;
    EXPECT_EQ(run.CardText("POWER", "Level"), "Level 1");
    EXPECT_EQ(run.CardText("POWER", "Price"), "50");

    run.Tap("AddMoneyButton");
    EXPECT_TRUE(run.Spent(-1000)) << "+1000 adds a thousand";
    run.Seconds(1.1);
    // POWER twice (50, 100), SPEED once (80), with the lock's 0.2 s between taps.
    for (const char* card : {"POWER", "POWER", "SPEED"}) {
      run.Tap(card);
      run.Seconds(0.3);
    }
    EXPECT_TRUE(run.Spent(50) && run.Spent(100) && run.Spent(80));
    EXPECT_EQ(SettingsStore::GetInt("POWER_KEY"), 2);
    EXPECT_EQ(SettingsStore::GetInt("SPEED_KEY"), 1);
    EXPECT_FALSE(SettingsStore::HasKey("INCOME_KEY"));
    EXPECT_EQ(run.CardText("POWER", "Level"), "Level 3");
    EXPECT_EQ(run.CardText("POWER", "Price"), "200");
    EXPECT_EQ(log.CountExact("POWER_KEY : 1.4"), 2);  // level 2, one line from each receiver

    // Slid away, a card cannot be tapped; slid back, it can.
    const glm::vec2 whereIncomeWas = run.CentreOf("INCOME");
    run.Tap("UpgradesButton");
    run.Seconds(0.9);
    EXPECT_FALSE(run.upgrades->IsVisible());
    EXPECT_FALSE(run.OnScreen("INCOME"));
    run.touch.Tap(whereIncomeWas);
    run.Seconds(0.3);
    EXPECT_FALSE(SettingsStore::HasKey("INCOME_KEY"));
    run.Tap("UpgradesButton");
    run.Seconds(0.9);
    EXPECT_TRUE(run.upgrades->IsVisible());
    run.Tap("INCOME");
    run.Seconds(1.2);  // the counter settles
    EXPECT_EQ(SettingsStore::GetInt("INCOME_KEY"), 1);

    moneyAtQuit = run.money->CurrentMoney();
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("MONEY", -1), moneyAtQuit);
    EXPECT_GT(run.deltas.size(), 5u) << "the runner earned and lost along the way";
  }
  {
    SampleRun again(saves.path, 4);
    EXPECT_FLOAT_EQ(again.money->CurrentMoney(), moneyAtQuit);
    EXPECT_EQ(again.Counter(), MoneySystem::Scripts::Utilities::FormatMoney(moneyAtQuit));
    again.Seconds(0.1);
    EXPECT_EQ(again.upgrades->GetUpgradeLevel("POWER_KEY"), 2);
    EXPECT_EQ(again.upgrades->GetUpgradeLevel("SPEED_KEY"), 1);
    EXPECT_EQ(again.upgrades->GetUpgradeLevel("INCOME_KEY"), 1);
    EXPECT_EQ(again.upgrades->GetUpgradeLevel("Health_KEY"), 0);
    EXPECT_FLOAT_EQ(again.upgrades->GetUpgradeValue("POWER_KEY"), 1.4f);
    EXPECT_FLOAT_EQ(again.upgrades->GetUpgradeValue("Health_KEY"), 1);  // the base value
    EXPECT_EQ(again.CardText("POWER", "Level"), "Level 3");
    EXPECT_EQ(again.CardText("SPEED", "Level"), "Level 2");
    EXPECT_EQ(again.CardText("SPEED", "Price"), "160");
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

// Every level of a card bought: the card says MAX and takes no more money.
TEST(SampleScene, ACardBoughtToTheTopSaysMaxAndTakesNoMoreMoney) {
  ScratchDir saves;
  engine::LogCapture log;
  SampleRun run(saves.path, 5);
  run.Seconds(0.9);
  for (int i = 0; i < 6; ++i) {
    run.Tap("AddMoneyButton");
    run.Seconds(0.1);
  }
  for (int level = 0; level < 5; ++level) {
    run.Tap("HEALTH");
    run.Seconds(0.3);
  }
  EXPECT_EQ(SettingsStore::GetInt("Health_KEY"), 5);
  EXPECT_EQ(log.CountExact("asdasdfasd"), 5);
  EXPECT_EQ(run.CardText("HEALTH", "Price"), "MAX");
  EXPECT_EQ(run.CardText("HEALTH", "Level"), "Level 6");
  run.deltas.clear();
  run.Tap("HEALTH");
  run.Seconds(0.3);
  for (float d : run.deltas) EXPECT_NE(d, -3000.0f);
  EXPECT_EQ(SettingsStore::GetInt("Health_KEY"), 5);
}

}  // namespace
