// A world starts from the same state however many worlds this process has built before: the
// bot's seeded play leaves the same scene (every object's activity and pose) and the same
// state hash in a world built after others, whatever those others did and wherever they
// stopped, as in the first one; and the headless program gives that hash in a fresh process.
#include <algorithm>
#include <bit>
#include <iterator>
#include <set>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/bot.h"
#include "app/observed_settings_backend.h"
#include "app/program_runner.h"
#include "app/state_hash.h"
#include "content/models/lazy_model.h"
#include "content/scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/random.h"
#include "engine/core/settings_store.h"
#include "engine/core/transform.h"
#include "engine/core/warm_up.h"
#include "engine/core/world.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/screen.h"

namespace {

constexpr int kSeconds = 90;

struct Outcome {
  std::string hash;
  // Per object, in scene order: name, activity, world position, rotation and scale bits.
  std::vector<std::string> scene;
};

std::string Pose(const engine::GameObject& o) {
  const engine::Transform& t = o.GetTransform();
  const glm::vec3 p = t.Position(), s = t.LossyScale();
  const glm::quat r = t.Rotation();
  std::string line = o.Name() + (o.ActiveInHierarchy() ? " on" : " off");
  for (float v : {p.x, p.y, p.z, r.w, r.x, r.y, r.z, s.x, s.y, s.z})
    line += " " + std::to_string(std::bit_cast<std::uint32_t>(v));
  return line;
}

// What `mergerun-headless --bot SECONDS` does, in this process: the seed, a fresh memory
// save, the shipped scene at the default size, the bot stepping fixed frames of 1/60 s.
// With `warmUp`, also the program's warm-up, and then every collision tree and sound clip
// of the scene must be made by the end.
Outcome PlayBot(std::uint64_t seed, int seconds, bool warmUp = false) {
  engine::LogCapture log;
  engine::Random::Seed(seed);
  engine::Screen::SetSize(540, 960);
  auto store = std::make_unique<app::ObservedSettingsBackend>(std::make_unique<engine::MemorySettingsBackend>());
  app::ObservedSettingsBackend& observed = *store;
  engine::SettingsStore::UseBackend(std::move(store));
  Outcome out;
  {
    engine::World world;
    if (warmUp) world.AddSystem<engine::WarmUp>();
    content::RegisterScenes(world);
    world.LoadSceneNow(0);
    world.AddSystem<app::Bot>();
    for (int frame = 0; frame < seconds * 60; ++frame) world.Step(1.0f / 60.0f);
    if (warmUp) {
      EXPECT_TRUE(world.GetSystem<engine::WarmUp>()->Done());
      std::size_t trees = 0, clips = 0, models = 0;
      for (const auto& o : world.Objects()) {
        if (!o) continue;
        for (const auto* m : o->GetComponents<content::LazyModel>()) {
          EXPECT_TRUE(m->Built()) << o->Name();
          ++models;
        }
        for (const auto* c : o->GetComponents<engine::MeshCollider>()) {
          EXPECT_TRUE(!c->Shape() || c->TreeBuilt()) << o->Name();
          ++trees;
        }
        for (const auto* a : o->GetComponents<engine::AudioSource>()) {
          EXPECT_TRUE(!a->clip || a->clip->IsMade()) << o->Name();
          ++clips;
        }
      }
      EXPECT_GT(models, 100u);  // every look of every board cell, the runner's, the treadmill's
      EXPECT_GT(trees, 100u);
      EXPECT_GT(clips, 10u);
    }
    out.hash = app::StateHash::Hex(app::StateHash::Of(world, observed.Current()));
    for (const auto& o : world.Objects())
      if (o) out.scene.push_back(Pose(*o));
  }
  engine::SettingsStore::UseBackend(nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  return out;
}

// The first place two scenes part, or "" when they are the same.
std::string FirstDifference(const Outcome& a, const Outcome& b) {
  for (std::size_t i = 0; i < a.scene.size() && i < b.scene.size(); ++i)
    if (a.scene[i] != b.scene[i]) return "object " + std::to_string(i) + ": " + a.scene[i] + " / " + b.scene[i];
  if (a.scene.size() != b.scene.size())
    return std::to_string(a.scene.size()) + " objects / " + std::to_string(b.scene.size());
  return "";
}

TEST(SecondWorld, PlaysLikeTheFirstWhateverCameBefore) {
  const Outcome first = PlayBot(1, kSeconds);
  ASSERT_EQ(first.hash.size(), 16u);
  ASSERT_GT(first.scene.size(), 100u);
  // Worlds before it: the same play, other seeds, and ones stopped a few frames in or in the
  // middle of a drag, a tween or a purchase.
  const struct {
    std::uint64_t seed;
    int seconds;
  } before[] = {{1, kSeconds}, {5, 47}, {9, 1}, {2, 200}};
  for (const auto& b : before) {
    PlayBot(b.seed, b.seconds);
    const Outcome again = PlayBot(1, kSeconds);
    EXPECT_EQ(again.hash, first.hash) << "after a world of seed " << b.seed << ", " << b.seconds << " s";
    EXPECT_EQ(FirstDifference(first, again), "") << "after a world of seed " << b.seed << ", " << b.seconds << " s";
  }

  const auto fresh = apptest::RunProgram(MERGERUN_HEADLESS_BINARY, {"--headless", "--bot", std::to_string(kSeconds)});
  ASSERT_EQ(fresh.code, 0) << fresh.output;
  EXPECT_EQ(apptest::HashAfter(fresh.output), first.hash) << fresh.output;
}

// The warm-up makes things ahead and changes nothing the game does: the same play with it
// ends in the same state, and every object of the play without it is there, in the same
// activity and pose (with it there are more: the hidden models it made).
TEST(SecondWorld, TheWarmUpLeavesThePlayAsItIs) {
  const Outcome cold = PlayBot(3, 20);
  const Outcome warm = PlayBot(3, 20, true);
  EXPECT_EQ(warm.hash, cold.hash);
  std::multiset<std::string> coldScene(cold.scene.begin(), cold.scene.end()), warmScene(warm.scene.begin(), warm.scene.end());
  std::vector<std::string> missing;
  std::set_difference(coldScene.begin(), coldScene.end(), warmScene.begin(), warmScene.end(), std::back_inserter(missing));
  EXPECT_TRUE(missing.empty()) << missing.size() << " objects differ, the first: " << missing.front();
}

}  // namespace
