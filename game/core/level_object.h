// Marks the root of a level template; the level manager copies one into the scene per load.
#pragma once

#include "engine/core/component.h"

class LevelObject : public engine::Component {};
