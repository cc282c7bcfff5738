// The copied level room of the shipped scene carries moving decor: its balloons bob and its
// coin signs spin, in every room theme.
#include <gtest/gtest.h>

#include "e2e/shipped_scene.h"
#include "game/runner/girl.h"
#include "game/runner/rotator.h"

namespace {

using e2e::ShippedScene;

TEST(AmbientProps, EveryRoomHasDecorThatMoves) {
  for (int level = 0; level < 4; ++level) {
    ShippedScene s(3);
    engine::SettingsStore::SetInt("Level", level);
    s.Load();
    const std::vector<Girl*> bobs = s.world.FindComponents<Girl>();
    const std::vector<Rotator*> spins = s.world.FindComponents<Rotator>();
    ASSERT_FALSE(bobs.empty() && spins.empty()) << "room " << level;
    std::vector<float> heights;
    for (Girl* g : bobs) heights.push_back(g->GetTransform().LocalPosition().y);
    std::vector<glm::quat> turns;
    for (Rotator* r : spins) turns.push_back(r->GetTransform().LocalRotation());
    s.Seconds(0.5);
    for (std::size_t i = 0; i < bobs.size(); ++i)
      EXPECT_GT(bobs[i]->GetTransform().LocalPosition().y, heights[i] + 0.02f) << "room " << level << " bob " << i;
    for (std::size_t i = 0; i < spins.size(); ++i)
      EXPECT_LT(std::abs(glm::dot(spins[i]->GetTransform().LocalRotation(), turns[i])), 0.999f)
          << "room " << level << " spin " << i;
  }
}

}  // namespace
