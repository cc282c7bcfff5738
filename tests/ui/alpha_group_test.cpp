/*
 * Checks how alpha groups fade the graphics below them and in what order a canvas hands its
 * graphics to the renderer. Both tests build small element trees on the fixture's canvas, then
 * compare effective colours, pointer events or collected names with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/ui/alpha_group.h"
#include "engine/ui/text_label.h"
#include "ui_fixture.h"

using namespace engine;

class AlphaGroupTest : public UiFixture {};

TEST_F(AlphaGroupTest, AlphasMultiplyDownTheHierarchyUntilAGroupIgnoresItsParents) {
  GameObject& panel = Element("panel", nullptr, {0, 0}, {100, 100}, false);
  GameObject& inner = Element("inner", &panel, {0, 0}, {50, 50}, false);
  GameObject& leaf = Element("leaf", &inner, {0, 0}, {10, 10}, false);
  Image* image = leaf.GetComponent<Image>();
  image->color = {1, 0.5f, 0.25f, 0.8f};
  panel.AddComponent<AlphaGroup>().alpha = 0.5f;
  auto& innerGroup = inner.AddComponent<AlphaGroup>();
  innerGroup.alpha = 0.5f;
  // Both groups apply: 0.8 * 0.5 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(image->EffectiveColor().a, 0.8f * 0.25f);
  EXPECT_FLOAT_EQ(image->EffectiveColor().g, 0.5f);  // colour itself is kept
  innerGroup.ignoreOuterGroups = true;
  // The inner group still applies its own 0.5 but cuts off the panel's, giving 0.4.
  EXPECT_FLOAT_EQ(image->EffectiveColor().a, 0.8f * 0.5f);
  // A disabled group neither multiplies nor blocks, so the panel's 0.5 comes back in and the
  // result is 0.4 again.
  innerGroup.SetEnabled(false);
  EXPECT_FLOAT_EQ(image->EffectiveColor().a, 0.8f * 0.5f);  // only the panel's group now
  panel.GetComponent<AlphaGroup>()->alpha = 0;
  EXPECT_FLOAT_EQ(image->EffectiveColor().a, 0);
  // A faded-out graphic still takes presses unless its group stops them.
  leaf.AddComponent<PointerProbe>(&journal);
  touch.Tap(Centre());
  EXPECT_EQ(LineAt(Take(), 1), "leaf down");
}

// A parent comes before its children and siblings follow in creation order, so a1 precedes b. The
// inactive element is left out.
TEST_F(AlphaGroupTest, GraphicsListInDrawingOrderForTheRenderer) {
  GameObject& a = Element("a", nullptr, {0, 0}, {10, 10}, false);
  Element("a1", &a, {0, 0}, {10, 10}, false);
  GameObject& b = Element("b", nullptr, {0, 0}, {10, 10}, false);
  GameObject& label = world.CreateObject("label", &b.GetTransform());
  label.AddComponent<TextLabel>().text = "hi";
  GameObject& hidden = Element("hidden", nullptr, {0, 0}, {10, 10}, false);
  hidden.SetActive(false);
  std::vector<Graphic*> graphics;
  canvas->CollectGraphics(graphics);
  std::vector<std::string> names;
  for (Graphic* g : graphics) names.push_back(g->Owner().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "a1", "b", "label"}));
}
