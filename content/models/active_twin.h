// Keeps a second object shown exactly while this one is: the runner wears one model per shoe
// level, but a pair of shoes needs a model on each foot, and the game shows and hides only
// the model in its list (the left shoe). Put this on the listed object; `twin` is the other
// foot's shoe. The twin follows every change of this object's effective activity.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace content {

class ActiveTwin : public engine::Component {
 public:
  ActiveTwin() = default;
  explicit ActiveTwin(engine::GameObject& twin) : twin(&twin) {}

  engine::Handle<engine::GameObject> twin;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace content
