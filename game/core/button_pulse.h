// The game's pulse for buttons and HUD labels: stop the object's tweens without completing
// them, set its scale to 1, grow it to 1.2 in 0.2 s (sine out) and back (two loops, yoyo).
#pragma once

namespace engine {
class Transform;
}

void ButtonPulse(engine::Transform& target);
