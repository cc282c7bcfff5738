/*
 * Replays a fall on every enable: a tween runs offset_ from height down to 0, and each late tick
 * adds that offset to the resting position.
 */
#include "game/core/panel_drop_in.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween_functions.h"
#include "engine/ui/rect_transform.h"

void PanelDropIn::OnEnable() {
  engine::RectTransform& rect = engine::RectTransform::Ensure(Owner());
  // Recorded once, because a later enable may find the object still displaced by an unfinished
  // fall.
  if (!restKnown_) {
    rest_ = rect.AnchoredPosition();
    restKnown_ = true;
  }
  engine::KillTweens(*this);
  offset_ = height;
  engine::TweenValue(*this, offset_, 0, duration).SetEase(engine::Ease::OutBack);
  // Moves the object up at once instead of leaving it at rest until the next late tick.
  Place();
}

void PanelDropIn::OnLateTick() { Place(); }

void PanelDropIn::Place() {
  engine::RectTransform& rect = engine::RectTransform::Ensure(Owner());
  const glm::vec2 at = rest_ + glm::vec2(0, offset_);
  if (rect.AnchoredPosition() != at) rect.SetAnchoredPosition(at);
}
