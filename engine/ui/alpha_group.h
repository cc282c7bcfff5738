// Fades, blocks or disables a whole UI subtree at once. Groups multiply down the hierarchy:
// a graphic's alpha is multiplied by every enabled group on its object and its ancestors,
// up to and including a group with `ignoreOuterGroups`. Any such group with
// blocksRaycasts false makes the graphics below it transparent to the pointer (presses go
// to what lies beneath); any with interactable false makes the buttons below it
// non-interactable. Groups on inactive objects or disabled groups count for nothing.
#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;

class AlphaGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreOuterGroups = false;

  // Product of the alphas that apply to `object` (1 without groups).
  static float EffectiveAlpha(const GameObject& object);
  static bool AllowsInteraction(const GameObject& object);
  static bool BlocksRaycasts(const GameObject& object);
};

}  // namespace engine
