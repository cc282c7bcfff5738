// The first minutes of a player past the first-run tutorial on the shipped scene: tap to play, earn from the
// runner's steps, buy with the Add button found on the screen, merge two equal items by a
// drag, dress the runner with the result. Gold and prices are checked after every step.
#include <gtest/gtest.h>

#include "e2e/shipped_scene.h"

namespace {

using e2e::ShippedScene;
using engine::SettingsStore;

constexpr uint64_t kSeed = 20240611;

// Phone screens the scene is framed for: 9:16 and the taller 9:19.5.
struct Phone {
  const char* name;
  int width, height;
};

void PrintTo(const Phone& phone, std::ostream* os) { *os << phone.name; }

class FirstMinutes : public ::testing::TestWithParam<Phone> {};

INSTANTIATE_TEST_SUITE_P(Phones, FirstMinutes,
                         ::testing::Values(Phone{"Ratio9x16", 540, 960}, Phone{"Ratio9x19_5", 540, 1170}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(FirstMinutes, TapBuyMergeAndEquipAsAPlayerWould) {
  engine::LogCapture log;
  ShippedScene s(kSeed);
  ShippedScene::PastTheTutorial();
  engine::Screen::SetSize(GetParam().width, GetParam().height);
  s.Load(0);
  EXPECT_EQ(s.Gm().currentGold, 0);
  s.Frames(3);

  // A first run: the tap-to-play panel over an empty board, no gold, the first prices.
  engine::Handle<engine::GameObject> tapPanel(s.Object("TapToPlay"));
  auto* fade = tapPanel->GetComponent<engine::AlphaGroup>();
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(tapPanel->ActiveInHierarchy());
  EXPECT_FLOAT_EQ(fade->alpha, 1);
  // The runner is on the treadmill from the first frame: its steps already pay.
  EXPECT_EQ(s.Gm().currentGold, static_cast<int>(s.Payments().size()));
  EXPECT_EQ(s.GoldText(), std::to_string(s.Gm().currentGold));
  EXPECT_EQ(s.Gm().currentIncome, 1);
  EXPECT_EQ(s.PriceText("AddButton"), "$5");
  EXPECT_EQ(s.PriceText("IncomeButton"), "$10");
  EXPECT_EQ(s.PriceText("NextButton"), "$1000");
  EXPECT_EQ(s.FilledCells(), 0);
  for (int c = 0; c < 9; ++c) EXPECT_EQ(s.ShownLevel(c), -1) << "cell " << c;

  // Tap anywhere: the panel fades out and goes.
  s.Tap(ShippedScene::ScreenCentre());
  ASSERT_TRUE(tapPanel);
  EXPECT_LT(fade->alpha, 1);
  s.Seconds(0.3);
  EXPECT_FALSE(tapPanel->ActiveSelf());

  // Running pays: every paid step adds the income (1), shows it and stores it.
  int gold = s.Gm().currentGold;
  std::size_t mark = s.Payments().size();
  s.Seconds(4);
  const int paid = s.PaymentsSince(mark);
  EXPECT_GE(paid, 6) << "four seconds of running should pay several steps";
  gold += paid * 1;
  EXPECT_EQ(s.Gm().currentGold, gold);
  EXPECT_EQ(SettingsStore::GetInt("Gold"), gold);
  EXPECT_EQ(s.GoldText(), std::to_string(gold));

  // Buy with the Add button where it is on the screen, until two equal items lie on the board.
  int addPrice = 5;
  int a = -1, b = -1, boughtAtExactPrice = 0;
  for (int bought = 0; !s.FindPair(a, b) && bought < 7; ++bought) {
    // The Add button's bright face shows exactly when the purchase would go through.
    EXPECT_EQ(s.Board().addImage->Enabled(), s.Gm().currentGold >= addPrice) << "gold " << s.Gm().currentGold;
    ASSERT_TRUE(s.RunUntilGold(addPrice)) << "the runner never earned " << addPrice;
    EXPECT_TRUE(s.Board().addImage->Enabled()) << "the Add button looks affordable at gold " << s.Gm().currentGold;
    boughtAtExactPrice += s.Gm().currentGold == addPrice ? 1 : 0;
    const int filledBefore = s.FilledCells();
    gold = s.Gm().currentGold;
    mark = s.Payments().size();
    s.Tap(s.ButtonCentre("AddButton"));
    gold += s.PaymentsSince(mark) - addPrice;
    addPrice += 5;
    EXPECT_EQ(s.Gm().currentGold, gold) << "purchase " << bought;
    EXPECT_EQ(SettingsStore::GetInt("Gold"), gold);
    EXPECT_EQ(SettingsStore::GetInt("Add"), addPrice);
    EXPECT_EQ(s.PriceText("AddButton"), "$" + std::to_string(addPrice));
    EXPECT_EQ(s.FilledCells(), filledBefore + 1);
    const int cell = filledBefore;  // the first free cell: cells fill in board order
    const int level = s.Cell(cell).elementLevel;
    EXPECT_TRUE(level == 0 || level == 7 || level == 14) << "a new item is a base piece or an energy drink";
    EXPECT_EQ(SettingsStore::GetInt(Grid::GridKey(cell)), level);
    EXPECT_EQ(SettingsStore::GetInt(Grid::EmptyKey(cell), -1), 0);
    s.Seconds(0.4);  // the new model pops in after 0.3 s
    EXPECT_EQ(s.ShownLevel(cell), level);
  }
  ASSERT_TRUE(s.FindPair(a, b)) << "seven purchases gave no two equal items";
  EXPECT_GT(boughtAtExactPrice, 0) << "some purchase should spend all the gold (gold equal to the price)";
  const int level = s.Cell(a).elementLevel;
  EXPECT_EQ(s.PriceText("IncomeButton"), "$10");
  EXPECT_EQ(s.PriceText("NextButton"), "$1000");

  // Merge: press on one, drag over several frames, release on the other.
  gold = s.Gm().currentGold;
  mark = s.Payments().size();
  s.Drag(s.ItemOnScreen(a), s.ItemOnScreen(b));
  EXPECT_EQ(log.CountExact("Merge"), 1);
  EXPECT_EQ(log.CountExact("Can't Merge"), 0);
  s.Seconds(0.6);
  EXPECT_EQ(s.Cell(b).elementLevel, level + 1);
  EXPECT_FALSE(s.Cell(b).isEmpty);
  EXPECT_TRUE(s.Cell(a).isEmpty);
  EXPECT_EQ(SettingsStore::GetInt(Grid::GridKey(b)), level + 1);
  EXPECT_EQ(SettingsStore::GetInt(Grid::EmptyKey(b), -1), 0);
  EXPECT_EQ(SettingsStore::GetInt(Grid::GridKey(a)), 0);
  EXPECT_EQ(SettingsStore::GetInt(Grid::EmptyKey(a), -1), 1);
  EXPECT_EQ(s.ShownLevel(b), level + 1);
  EXPECT_TRUE(s.Item(b).visuals[level + 1]->ActiveInHierarchy());
  EXPECT_EQ(s.ShownLevel(a), -1);
  gold += s.PaymentsSince(mark);
  EXPECT_EQ(s.Gm().currentGold, gold) << "a merge costs nothing";
  EXPECT_EQ(s.PriceText("AddButton"), "$" + std::to_string(addPrice));

  // Dress the runner: the merged piece onto its drop area on the runner.
  const bool clothes = level + 1 <= 6;
  ASSERT_TRUE(clothes || level + 1 >= 8) << "the merged piece can be worn";
  mark = s.Payments().size();
  s.Drag(s.ItemOnScreen(b), s.ObjectOnScreen(clothes ? "ClothesArea" : "ShoesArea"));
  s.Seconds(0.6);
  const int worn = clothes ? level + 1 : level + 1 - 7;
  Character& runner = s.Runner();
  EXPECT_EQ(clothes ? runner.clothesLevel : runner.shoeLevel, worn);
  EXPECT_EQ(SettingsStore::GetInt(clothes ? "ClothesLevel" : "ShoesLevel"), worn);
  EXPECT_EQ(ShippedScene::ShownWorn(clothes ? runner.clothes : runner.shoes), worn);
  EXPECT_EQ(runner.currentSpeedText->text, "12");
  EXPECT_TRUE(s.Cell(b).isEmpty);
  EXPECT_EQ(SettingsStore::GetInt(Grid::EmptyKey(b), -1), 1);
  EXPECT_EQ(s.ShownLevel(b), -1);
  gold += s.PaymentsSince(mark);
  EXPECT_EQ(s.Gm().currentGold, gold) << "dressing costs nothing";
  EXPECT_EQ(SettingsStore::GetInt("Gold"), gold);
  EXPECT_EQ(s.PriceText("AddButton"), "$" + std::to_string(addPrice));
  EXPECT_EQ(s.PriceText("IncomeButton"), "$10");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace

namespace {

// The scene's own TaptoPlay on its panel: the first press anywhere fades the panel out over
// 0.2 s (out-quad), hides it at the end and starts the game once.
TEST(TapToPlay, TheFirstPressFadesThePanelHidesItAndStartsTheGame) {
  e2e::ShippedScene s(kSeed);
  s.Load();
  int starts = 0;
  const uint64_t subscription = GameManager::OnGameStarted().Subscribe([&] { ++starts; });
  engine::GameObject& panel = s.Object("TapToPlay");
  auto& fade = *panel.GetComponent<engine::AlphaGroup>();
  s.Press(e2e::ShippedScene::ScreenCentre());  // the press's frame advances the fade by one frame
  EXPECT_EQ(starts, 1);
  s.Release();
  s.Frames(4);  // 6 frames = 0.1 s after the press's frame began the tween
  EXPECT_NEAR(fade.alpha, 0.25f, 0.05f);
  EXPECT_TRUE(panel.ActiveSelf());
  s.Frames(7);
  EXPECT_EQ(fade.alpha, 0);
  EXPECT_FALSE(panel.ActiveSelf());
  s.Tap(e2e::ShippedScene::ScreenCentre());
  EXPECT_EQ(starts, 1) << "a hidden panel starts nothing";
  GameManager::OnGameStarted().Unsubscribe(subscription);
}

}  // namespace
