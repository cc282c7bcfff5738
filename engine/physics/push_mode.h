// How RigidBody::Push applies its vector: as a force (mass-dependent, over the step), an
// acceleration (over the step), an impulse (mass-dependent, at once) or a velocity change.
#pragma once

namespace engine {

enum class PushMode { Force, Acceleration, Impulse, InstantVelocity };

}  // namespace engine
