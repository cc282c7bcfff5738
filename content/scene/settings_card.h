// The settings card of the shipped scene: a gear button under the HUD's level label and the
// card it opens over everything (sound and vibration switches, reset progress with its
// confirmation, close), wired to a SettingsPanel on the card's root.
#pragma once

#include "content/scene/hud.h"
#include "engine/core/world.h"
#include "game/core/settings_panel.h"

namespace content {

SettingsPanel& BuildSettingsCard(engine::World& world, const Hud& hud);

}  // namespace content
