/*
 * Combines a graphic's own colour and hit flag with what AlphaGroup reports for its owner, working
 * each answer out afresh on every call.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

glm::vec4 Graphic::EffectiveColor() const {
  glm::vec4 c = color * tint;
  c.a *= AlphaGroup::EffectiveAlpha(Owner());
  return c;
}

RectTransform& Graphic::Rect() const { return RectTransform::Ensure(Owner()); }

Canvas* Graphic::GetCanvas() const { return Owner().GetComponentInParent<Canvas>(); }

bool Graphic::IsRaycastHit(const glm::vec2& screenPoint, float* distance) const {
  if (!raycastTarget || !IsActiveAndEnabled() || !AlphaGroup::BlocksRaycasts(Owner())) return false;
  // An object without a RectTransform is simply not hit; the null check must stay ahead of the
  // call on `rect`.
  const RectTransform* rect = Owner().GetComponent<RectTransform>();
  return rect && rect->ContainsScreenPoint(screenPoint, nullptr, distance);
}

void Graphic::OnCreate() { RectTransform::Ensure(Owner()); }

}  // namespace engine
