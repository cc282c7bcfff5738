/*
 * Builds tweens that bring a UI component's position, alpha or colour to a target value, each
 * through one call to TweenValue with the component as owner. Positions and whole colours go
 * through a getter and a setter, while the two alphas hand over the float field itself.
 */
#include "engine/tween/ui_tweens.h"

#include "engine/tween/tween_functions.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// The callbacks capture the component by pointer; the owner binding keeps them from running
// once it is destroyed.

TweenHandle TweenAnchorPos(RectTransform& rect, const glm::vec2& to, float duration) {
  RectTransform* r = &rect;
  return TweenValue(
      rect, [r] { return r->AnchoredPosition(); }, [r](glm::vec2 p) { r->SetAnchoredPosition(p); }, to, duration);
}

TweenHandle TweenAnchorPosX(RectTransform& rect, float to, float duration) {
  RectTransform* r = &rect;
  // The setter reads y afresh at each step instead of capturing it, so an X tween and a Y tween
  // can run on one rectangle together without undoing each other.
  return TweenValue(
      rect, [r] { return r->AnchoredPosition().x; },
      [r](float x) { r->SetAnchoredPosition({x, r->AnchoredPosition().y}); }, to, duration);
}

TweenHandle TweenAnchorPosY(RectTransform& rect, float to, float duration) {
  RectTransform* r = &rect;
  return TweenValue(
      rect, [r] { return r->AnchoredPosition().y; },
      [r](float y) { r->SetAnchoredPosition({r->AnchoredPosition().x, y}); }, to, duration);
}

TweenHandle TweenAlpha(AlphaGroup& group, float to, float duration) {
  return TweenValue(group, group.alpha, to, duration);
}

TweenHandle TweenAlpha(Graphic& graphic, float to, float duration) {
  return TweenValue(graphic, graphic.color.a, to, duration);
}

TweenHandle TweenColor(Graphic& graphic, const glm::vec4& to, float duration) {
  Graphic* g = &graphic;
  return TweenValue(
      graphic, [g] { return g->color; }, [g](const glm::vec4& c) { g->color = c; }, to, duration);
}

}  // namespace engine
