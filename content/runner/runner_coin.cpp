/*
 * On each tick turns the coin, then tests the distance to the rider and, once in reach, pays,
 * sounds and destroys its own object.
 */
#include "content/runner/runner_coin.h"

#include <glm/geometric.hpp>

#include "engine/core/time.h"
#include "engine/core/world.h"

namespace content {

void RunnerCoin::OnTick() {
  engine::Transform& t = GetTransform();
  // Multiplying from the left spins it about its parent's vertical, however the coin is tilted.
  t.SetLocalRotation(glm::angleAxis(glm::radians(spinSpeed * engine::Time::DeltaTime()), glm::vec3(0, 1, 0)) *
                     t.LocalRotation());
  if (!rider || glm::length(rider->Position() - t.Position()) > collectRadius) return;
  if (money) money->OnMoneyAction(t.Position(), value, true, false);
  if (engine::GameObject* sound = pickupSound.Get()) {
    sound->SetActive(false);  // restarts the clip when several coins come in a row
    sound->SetActive(true);
  }
  Owner().SetActive(false);
  GetWorld().Destroy(Owner());
}

}  // namespace content
