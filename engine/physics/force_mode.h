// How RigidBody::AddForce applies its vector: as a force (mass-dependent, over the step), an
// acceleration (over the step), an impulse (mass-dependent, at once) or a velocity change.
#pragma once

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace engine
