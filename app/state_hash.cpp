/*
 * Feeds one running 64-bit hash with labelled sections in a fixed order: table, board and shop,
 * runner, gold. Every value is reduced to bytes by Fnv, so adding, dropping or reordering a field
 * makes new hashes incomparable with stored ones.
 */
#include "app/state_hash.h"

#include <bit>
#include <cstdio>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/core/world.h"
#include "game/board/grid.h"
#include "game/board/grid_box.h"
#include "game/core/game_manager.h"
#include "game/runner/character.h"

namespace app {
namespace {

// FNV-1a, 64 bits: small, fixed, the same on every build (no std::hash, which may differ).
class Fnv {
 public:
  void Bytes(std::string_view bytes) {
    // Unsigned, so bytes above 127 are not sign-extended before the xor.
    for (unsigned char c : bytes) {
      hash_ ^= c;
      hash_ *= 1099511628211ull;
    }
  }
  // Feeds eight bytes, lowest first, whatever the machine's byte order: 258 goes in as 2, 1 and
  // six zeros.
  void Int(std::int64_t v) {
    for (int i = 0; i < 8; ++i) Byte(static_cast<unsigned char>(static_cast<std::uint64_t>(v) >> (8 * i)));
  }
  // Hashes the bit pattern, so 0.0 and -0.0 differ although they compare equal.
  void Float(float f) { Int(std::bit_cast<std::uint32_t>(f)); }
  // The length goes first so that "ab" then "c" cannot feed the same bytes as "a" then "bc".
  void Text(std::string_view s) {
    Int(static_cast<std::int64_t>(s.size()));
    Bytes(s);
  }
  std::uint64_t Value() const { return hash_; }

 private:
  void Byte(unsigned char c) {
    hash_ ^= c;
    hash_ *= 1099511628211ull;
  }
  std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

std::uint64_t StateHash::Of(const engine::World& world, const engine::SettingsValues& table) {
  Fnv h;
  h.Text("table");
  h.Int(static_cast<std::int64_t>(table.size()));
  for (const auto& [key, value] : table) {
    h.Text(key);
    // The type's index keeps an integer 0 apart from a float 0.0, which would otherwise feed the
    // same eight bytes.
    h.Int(static_cast<std::int64_t>(value.index()));
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int32_t>) h.Int(v);
          if constexpr (std::is_same_v<T, float>) h.Float(v);
          if constexpr (std::is_same_v<T, std::string>) h.Text(v);
        },
        value);
  }

  h.Text("board");
  const Grid* grid = world.FindComponent<Grid>();
  // -1 marks a missing board, distinct from the 0 of a board without cells.
  h.Int(grid ? static_cast<std::int64_t>(grid->gridBoxes.size()) : -1);
  if (grid) {
    for (const auto& box : grid->gridBoxes) {
      const GridBox* cell = box.Get();
      // An empty cell gives 1, an occupied one 0 and a dead handle -1, so each entry always feeds
      // two numbers.
      h.Int(cell ? (cell->isEmpty ? 1 : 0) : -1);
      h.Int(cell ? cell->elementLevel : -1);
    }
    h.Text("shop");
    h.Int(grid->upgradeAddCost);
    h.Int(grid->upgradeIncomeCost);
    h.Int(grid->upgradeNextCost);
    h.Int(grid->treadmillLevel);
    h.Int(grid->haveEnergy ? 1 : 0);
  }

  h.Text("runner");
  const Character* runner = world.FindComponent<Character>();
  // The presence flag comes before the fields, so a missing runner differs from one whose fields
  // are all zero.
  h.Int(runner ? 1 : 0);
  if (runner) {
    h.Int(runner->shoeLevel);
    h.Int(runner->clothesLevel);
    h.Float(runner->currentSpeed);
  }

  h.Text("gold");
  const GameManager* gm = world.FindComponent<GameManager>();
  h.Int(gm ? 1 : 0);
  if (gm) {
    h.Int(gm->currentGold);
    h.Int(gm->currentIncome);
  }
  return h.Value();
}

std::string StateHash::Hex(std::uint64_t hash) {
  // Sixteen digits and the terminator; zero padding turns 255 into 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace app
