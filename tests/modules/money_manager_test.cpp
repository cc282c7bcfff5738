#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "modules/money/money_format.h"
#include "tests/modules/money_fixture.h"

namespace modules_test {
namespace {

using engine::SettingsStore;
using MoneySystem::Scripts::Utilities::FormatMoney;

// Counts OnMoneyChanged while alive.
struct ChangeCounter {
  ChangeCounter() : id(MoneyManager::OnMoneyChanged().Subscribe([this] { ++count; })) {}
  ~ChangeCounter() { MoneyManager::OnMoneyChanged().Unsubscribe(id); }
  int count = 0;
  engine::SubscriptionId id;
};

TEST(MoneyFormat, RoundsToWholeNumbersWithoutDecimalsOrGrouping) {
  struct Case {
    float amount;
    const char* shown;
  };
  const std::vector<Case> cases = {{12.6f, "13"},   {12.4f, "12"},       {2.5f, "3"},     {-2.5f, "-3"},
                                   {-50, "-50"},    {0, "0"},            {-0.4f, "0"},    {1234567, "1234567"},
                                   {0.5f, "1"},     {-249.7f, "-250"}};
  for (const Case& c : cases) EXPECT_EQ(FormatMoney(c.amount), c.shown) << c.amount;
}

using Money = MoneyScene;

TEST_F(Money, BudgetIsEnoughWhenThePriceIsAtMostTheAmount) {
  struct Case {
    float money, price;
    bool enough;
  };
  for (const Case& c : std::vector<Case>{{100, 100, true}, {99.5f, 100, false}, {100, 99.5f, true}, {0, 0, true},
                                        {0, 1, false}, {100, -5, true}}) {
    SettingsStore::SetFloat("MONEY", c.money);
    MoneyManager& m = Load();
    EXPECT_EQ(m.HasEnoughBudget(c.price), c.enough) << c.money << " for " << c.price;
    world.Destroy(m.Owner());
    Frames(1);
  }
}

TEST_F(Money, LoadsTheStoredAmountAndShowsItRounded) {
  SettingsStore::SetFloat("MONEY", 12.6f);
  MoneyManager& m = Load();
  EXPECT_FLOAT_EQ(m.CurrentMoney(), 12.6f);
  EXPECT_EQ(value->text, "13");
}

TEST_F(Money, AFreshInstallStartsAtZeroAndWritesNothing) {
  MoneyManager& m = Load();
  EXPECT_EQ(m.CurrentMoney(), 0);
  EXPECT_EQ(value->text, "0");
  EXPECT_FALSE(SettingsStore::HasKey("MONEY"));
}

TEST_F(Money, ADamagedStoredAmountStartsAtZeroWithOneWarning) {
  for (float damaged : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), -5.0f}) {
    SettingsStore::SetFloat("MONEY", damaged);
    engine::LogCapture log;
    MoneyManager& m = Load();
    EXPECT_EQ(m.CurrentMoney(), 0) << damaged;
    EXPECT_EQ(value->text, "0");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "\"MONEY\""), 1) << damaged;
    // The next change stores a sound amount.
    m.OnMoneyAction(glm::vec3(0), 25, false, false);
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("MONEY"), 25);
    world.Destroy(m.Owner());
    Frames(1);
  }
}

TEST_F(Money, AnActionChangesStoresAndAnnouncesOnceAndNeverGoesBelowZero) {
  struct Case {
    float start, amount, after;
    const char* floatingTemplate;
    const char* floatingText;
  };
  const std::vector<Case> cases = {
      {30, -50, 0, "LoseMoney", "-50"},   // a spend larger than the amount stops at 0
      {30, -30, 0, "LoseMoney", "-30"},
      {30, 0, 30, "LoseMoney", "0"},      // 0 uses the lose template, and is still a change
      {30, 12.6f, 42.6f, "EarnMoney", "13"},
      {0, 250, 250, "EarnMoney", "250"},
  };
  for (const Case& c : cases) {
    SettingsStore::SetFloat("MONEY", c.start);
    MoneyManager& m = Load();
    ChangeCounter changes;
    animator->ResetTrigger("play");
    m.OnMoneyAction(glm::vec3(0), c.amount, true, false);
    EXPECT_FLOAT_EQ(m.CurrentMoney(), c.after) << c.start << " + " << c.amount;
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("MONEY", -1), c.after);
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(animator->IsTriggerSet("play"));
    const auto floating = Floating();
    ASSERT_EQ(floating.size(), 1u);
    EXPECT_EQ(floating[0]->Name(), c.floatingTemplate);
    EXPECT_EQ(floating[0]->GetComponent<engine::TextLabel>()->text, c.floatingText);
    Seconds(1.6);  // the counter settles, the floating amount is gone
    EXPECT_TRUE(Floating().empty());
    EXPECT_EQ(value->text, FormatMoney(c.after));
    world.Destroy(m.Owner());
    Frames(1);
  }
}

TEST_F(Money, AddMoneyCountsFromZeroToAThousandOverOneSecondWithoutAFloatingAmount) {
  MoneyManager& m = Load();
  ChangeCounter changes;
  m.AddMoney();
  EXPECT_FLOAT_EQ(m.CurrentMoney(), 1000);
  EXPECT_FLOAT_EQ(SettingsStore::GetFloat("MONEY"), 1000);  // stored at once, while counting
  EXPECT_EQ(changes.count, 1);
  EXPECT_TRUE(animator->IsTriggerSet("play"));
  EXPECT_TRUE(Floating().empty());
  std::vector<int> shown;
  for (int frame = 0; frame < 62; ++frame) {
    Frames(1);
    shown.push_back(std::stoi(value->text));
  }
  EXPECT_GT(shown[29], 0);  // half way: part of the way
  EXPECT_LT(shown[29], 1000);
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]) << "frame " << i;
  EXPECT_LT(shown[50], 1000);  // still counting shortly before the second is up
  EXPECT_EQ(shown.back(), 1000);
}

TEST_F(Money, ASecondActionKillsTheCounterAndCountsOnFromTheStoredAmount) {
  MoneyManager& m = Load();
  m.OnMoneyAction(glm::vec3(0), 100, false, false);
  Seconds(0.3);
  const int midway = std::stoi(value->text);
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 100);
  m.OnMoneyAction(glm::vec3(0), 100, false, false);
  EXPECT_EQ(engine::Tweens::Get().CountTweens(engine::TweenTarget(m)), 1);  // the first counter is gone
  Frames(1);
  // The display jumps from what it showed to the first action's amount and counts on.
  std::vector<int> shown{std::stoi(value->text)};
  EXPECT_GE(shown[0], 100);
  for (int frame = 0; frame < 60; ++frame) {
    Frames(1);
    shown.push_back(std::stoi(value->text));
  }
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
  EXPECT_EQ(shown.back(), 200);
}

// The floating amount starts at the world point's place on the canvas and flies in two legs:
// to 200 units left of and below the panel, then 500 further away on the panel's side.
TEST_F(Money, TheFloatingAmountFliesPastThePanelOnItsSideAndIsDestroyed) {
  struct Case {
    glm::vec2 panel;
    glm::vec2 firstLeg, secondLeg;
  };
  const std::vector<Case> cases = {
      {{150, 380}, {-50, 180}, {650, 180}},     // panel right of the start: then 700 to the right
      {{-150, 380}, {-350, 180}, {-650, 180}},  // panel left of it: then 300 further left
      {{0, 300}, {-200, 100}, {500, 100}},      // straight above counts as the right side
  };
  for (const Case& c : cases) {
    panelAt = c.panel;
    MoneyManager& m = Load();
    m.OnMoneyAction(glm::vec3(0), 40, true, false);  // the origin: the screen's centre
    auto floating = Floating();
    ASSERT_EQ(floating.size(), 1u);
    engine::Handle<engine::GameObject> flying(floating[0]);
    auto* rect = floating[0]->GetComponent<engine::RectTransform>();
    EXPECT_NEAR(rect->AnchoredPosition().x, 0, 0.01f);
    EXPECT_NEAR(rect->AnchoredPosition().y, 0, 0.01f);
    std::vector<glm::vec2> path;
    int frames = 0;
    while (flying && !flying->IsDestroyPending() && frames < 200) {
      path.push_back(rect->AnchoredPosition());
      Frames(1);
      ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 1.5, 0.05);
    float nearestFirst = 1e9f;
    for (const glm::vec2& p : path) nearestFirst = std::min(nearestFirst, glm::length(p - c.firstLeg));
    EXPECT_LT(nearestFirst, 0.5f) << c.panel.x;
    // The last frame it is shown in (the one after lands on the end and destroys it).
    EXPECT_LT(glm::length(path.back() - c.secondLeg), 2.0f) << c.panel.x;
    Frames(1);
    EXPECT_FALSE(flying) << "destroyed at the end of its flight";
    world.Destroy(m.Owner());
    Frames(1);
  }
}

TEST_F(Money, TheFloatingAmountStartsWhereTheWorldPointIsSeen) {
  MoneyManager& m = Load();
  // 5 units along +Z from the camera at -10 looking at the origin: x = 1 lies right of centre
  // seen from the camera's side, up is up.
  const glm::vec3 point(1, 2, 0);
  const glm::vec3 screen = camera->WorldToScreenPoint(point);
  m.OnMoneyAction(point, -10, true, false);
  auto* rect = Floating().at(0)->GetComponent<engine::RectTransform>();
  EXPECT_NEAR(rect->AnchoredPosition().x, screen.x - 270, 0.01f);
  EXPECT_NEAR(rect->AnchoredPosition().y, screen.y - 480, 0.01f);
}

}  // namespace
}  // namespace modules_test
