// Tweens of UI elements: a rectangle's anchored position, an alpha group's alpha, a graphic's
// (image's, text label's) colour and alpha. Each is bound to the UI component it writes, so
// it stops silently when that component's object is destroyed, and KillTweens(object) ends
// it with the object's other tweens. Built as engine_tween_ui (links engine_ui).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/tween_handle.h"

namespace engine {

class AlphaGroup;
class Graphic;
class RectTransform;

// Anchored position (canvas units, no snapping to whole units); one axis keeps the other as
// it is at each step.
TweenHandle TweenAnchorPos(RectTransform& rect, const glm::vec2& to, float duration);
TweenHandle TweenAnchorPosX(RectTransform& rect, float to, float duration);
TweenHandle TweenAnchorPosY(RectTransform& rect, float to, float duration);

// The group's own alpha (the fade of a whole panel).
TweenHandle TweenAlpha(AlphaGroup& group, float to, float duration);
// The alpha of the graphic's colour (Image, TextLabel).
TweenHandle TweenAlpha(Graphic& graphic, float to, float duration);
// The graphic's colour, all four channels.
TweenHandle TweenColor(Graphic& graphic, const glm::vec4& to, float duration);

}  // namespace engine
