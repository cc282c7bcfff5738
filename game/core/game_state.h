// Shared game states; no component stores one yet, the values are part of the game's vocabulary.
#pragma once

namespace Main::Scripts::Utilities {

enum class GameState { None = 0, OnStart = 1, OnLose = 2, OnWin = 3 };

}  // namespace Main::Scripts::Utilities
