// An empty scene component, kept for scenes that name it; it is not a movement component.
#pragma once

#include "engine/core/component.h"

class TransformMove : public engine::Component {};
