/*
 * Listens to the input panel while enabled; a press starts the fade and, without waiting for its
 * end, the game.
 */
#include "game/core/tapto_play.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween_functions.h"
#include "engine/ui/alpha_group.h"
#include "game/core/game_manager.h"
#include "game/core/input_panel.h"

void TaptoPlay::OnEnable() {
  InputPanel& panel = InputPanel::Instance();
  panel_ = &panel;
  subscription_ = panel.OnPointerDownEvent.Subscribe([this] { OnPointerDown(); });
}

void TaptoPlay::OnDisable() {
  // The handle is checked because the input panel may be destroyed before this object is disabled.
  if (InputPanel* panel = panel_.Get()) panel->OnPointerDownEvent.Unsubscribe(subscription_);
  subscription_ = 0;
}

void TaptoPlay::OnPointerDown() {
  engine::AlphaGroup& fade = *panelFade;
  // The completion callback holds a handle, not a pointer, since the object may be gone before the
  // 0.2 s are over.
  engine::Handle<engine::GameObject> self(Owner());
  engine::TweenValue(
      fade, [&fade] { return fade.alpha; }, [&fade](float a) { fade.alpha = a; }, 0.0f, 0.2f)
      .OnComplete([self] {
        if (engine::GameObject* o = self.Get()) o->SetActive(false);
      });
  GameManager::Instance().GameStart();
}
