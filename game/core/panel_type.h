// Kinds of full-screen panels; All is a wildcard of UIManager's show and hide operations.
#pragma once

enum class PanelType { None = 0, All = 1, TapToPlay = 2, GamePlay = 3, Win = 4, Lose = 5, Boss = 6 };
