// Integers the game reads back from the settings store and then trusts (gold, income, prices,
// levels). A damaged or hand-edited save must not hurt the player or the game: a value outside
// the range the game can hold is replaced, with one warning naming the key.
#pragma once

#include <string_view>

// The value stored under `key` when it lies in [lo, hi]; else `replacement`, with one warning
// line that names the key, the value found and what is used instead. A missing key reads as
// `missing` and is checked like a stored one. Writes nothing: the stored value stays until the
// game next writes that key.
int ReadStoredInt(std::string_view key, int lo, int hi, int replacement, int missing = 0);

// A game number held as float (an income shown in a popup, say) as an int, stopping at the
// int limits instead of overflowing; NaN gives 0.
int SaturatingToInt(float value);
