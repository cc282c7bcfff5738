// The item's kind tag, set in the scene; no rule reads it (the level alone decides).
#pragma once

enum class ElementType { Clothes = 0, Shoes = 1 };
