// Tweens of UI elements on a small canvas: the tap-to-play fade, a panel's slide, a
// floating amount's two-leg flight, image colours, and a UI object destroyed mid-tween.
#include "engine/tween/ui_tweens.h"

#include "engine/ui/alpha_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tween/tween_fixture.h"

namespace engine::test {
namespace {

// Adds a canvas to the tween fixture's world, so that each test can build elements beneath it and
// tween their UI components.
class UiTweens : public TweenTest {
 protected:
  UiTweens() {
    GameObject& canvas = world.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    RectTransform::Ensure(canvas);
    root = &canvas.GetTransform();
  }
  // Ensure gives the element its RectTransform, which is why the tests dereference
  // GetComponent<RectTransform>() without a check.
  GameObject& Element(const char* name) {
    GameObject& o = world.CreateObject(name, root);
    RectTransform::Ensure(o);
    return o;
  }
  Transform* root = nullptr;
};

TEST_F(UiTweens, TapToPlayFadesOutThenHidesItsPanel) {
  GameObject& panel = Element("TaptoPlay");
  AlphaGroup& fade = panel.AddComponent<AlphaGroup>();
  // Out-quad has covered 0.75 of the way from 1 to 0 at half time, leaving 0.25. The panel is
  // hidden from the completion callback, so the fade has reached 0 by then.
  TweenAlpha(fade, 0, 0.2f).OnComplete([&] { panel.SetActive(false); });
  world.Step(0.1f);
  EXPECT_NEAR(fade.alpha, 0.25f, 1e-5f);  // default out-quad at half time
  EXPECT_TRUE(panel.ActiveSelf());
  world.Step(0.1f);
  EXPECT_EQ(fade.alpha, 0);
  EXPECT_FALSE(panel.ActiveSelf());
}

TEST_F(UiTweens, SlideOfTheAnchoredYCanBeCutShort) {
  GameObject& panel = Element("upgrades");
  RectTransform& rect = *panel.GetComponent<RectTransform>();
  rect.SetAnchoredPosition({40, -500});
  // Out-expo does most of its travel early: at half time it is at 1 - 2^-5 = 0.96875, so y is
  // about -500 + 850 * 0.96875 = 323.
  TweenHandle slide = TweenAnchorPosY(rect, 350, 0.75f).SetEase(Ease::OutExpo);
  Run(0.375f);
  const float y = rect.AnchoredPosition().y;
  EXPECT_GT(y, 300);
  EXPECT_LT(y, 350);
  slide.Kill();
  Run(1);
  // Neither coordinate may change after the kill, and x is still 40 because the tween writes y
  // alone.
  EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(40, y));
}

TEST_F(UiTweens, FloatingAmountFliesTwoLegsAndIsDestroyed) {
  GameObject& amount = Element("earn");
  RectTransform& rect = *amount.GetComponent<RectTransform>();
  const glm::vec2 a(100, 50);
  rect.SetAnchoredPosition(a);
  Handle<GameObject> handle(amount);
  // The second leg starts inside the first one's completion and first moves on the next frame,
  // ending at 1.5 s. The checks run to 1.75 s, which leaves time for the deferred destruction to
  // empty the handle.
  TweenAnchorPos(rect, a + glm::vec2(-200, -200), 1).OnComplete([&] {
    TweenAnchorPos(rect, a + glm::vec2(500, -200), 0.5f).OnComplete([&] { world.Destroy(amount); });
  });
  Run(1);
  EXPECT_EQ(rect.AnchoredPosition(), a + glm::vec2(-200, -200));
  Run(0.75f);
  EXPECT_FALSE(handle);
}

TEST_F(UiTweens, ImageColourAndAlpha) {
  GameObject& icon = Element("icon");
  Image& image = icon.AddComponent<Image>();
  TweenColor(image, {1, 0, 0, 1}, 0.5f).SetEase(Ease::Linear);
  Run(0.25f);
  EXPECT_EQ(image.color, glm::vec4(1, 0.5f, 0.5f, 1));
  Run(0.25f);
  // Started after the colour tween has ended, so nothing else writes the colour; red, green and
  // blue must stay as they were left.
  TweenAlpha(image, 0.25f, 0.5f).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_EQ(image.color, glm::vec4(1, 0, 0, 0.25f));
  EXPECT_FALSE(IsTweening(icon));
}

// The three tweens target three different components, yet killing by their common object finds
// them all.
TEST_F(UiTweens, KillingTheObjectsTweensCoversItsUiComponents) {
  GameObject& label = Element("gold");
  TweenAlpha(label.AddComponent<AlphaGroup>(), 0, 1);
  TweenAnchorPosX(*label.GetComponent<RectTransform>(), 10, 1);
  TweenScale(label.GetTransform(), 1.2f, 1);
  EXPECT_EQ(KillTweens(label), 3);
}

TEST_F(UiTweens, DestroyedUiObjectStopsItsTweens) {
  GameObject& panel = Element("panel");
  AlphaGroup& group = panel.AddComponent<AlphaGroup>();
  Image& image = panel.AddComponent<Image>();
  TweenAlpha(group, 0, 1);
  TweenColor(image, {0, 0, 0, 0}, 1);
  TweenAnchorPos(*panel.GetComponent<RectTransform>(), {5, 5}, 1);
  Frames(1);
  world.Destroy(panel);
  Frames(10);  // under AddressSanitizer: none of them touches the freed components
  EXPECT_EQ(Tweens::Get().ActiveCount(), 0u);
}

}  // namespace
}  // namespace engine::test
