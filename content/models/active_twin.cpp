#include "content/models/active_twin.h"

namespace content {

// A twin that is gone (destroyed with its foot) is simply not followed.
void ActiveTwin::OnEnable() {
  if (engine::GameObject* t = twin.Get()) t->SetActive(true);
}

void ActiveTwin::OnDisable() {
  if (engine::GameObject* t = twin.Get()) t->SetActive(false);
}

}  // namespace content
