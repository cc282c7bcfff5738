// Choosing the scene by name: the command line's --scene against the content's registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "content/scene_registry.h"
#include "engine/core/log.h"
#include "engine/core/memory_settings_backend.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"

namespace {

// Reads the registry on each call, so a newly registered scene joins these tests by itself. The
// registry's order is kept.
std::vector<app::SceneChoice> Choices() {
  std::vector<app::SceneChoice> out;
  for (const content::SceneEntry& e : content::SceneRegistry::Entries())
    out.emplace_back(std::string(e.name), std::string(e.summary));
  return out;
}

// The arguments start with the first option; there is no program name in front.
app::ParseResult Parse(std::vector<std::string> args) { return app::ParseCommandLine(args, Choices()); }

TEST(SceneChoice, TheGameIsTheDefaultAndEveryRegisteredSceneCanBeNamed) {
  const auto plain = Parse({"--headless"});
  ASSERT_TRUE(plain.options);
  EXPECT_EQ(plain.options->scene, "main");
  for (const auto& [name, summary] : Choices()) {
    // The option after the name shows that --scene takes exactly one argument and parsing goes on
    // behind it.
    const auto chosen = Parse({"--scene", name, "--frames", "5"});
    ASSERT_TRUE(chosen.options) << name;
    EXPECT_EQ(chosen.options->scene, name);
    EXPECT_EQ(chosen.options->frames, 5);
  }
}

TEST(SceneChoice, AnUnknownOrMissingNameIsABadCommandLineThatNamesTheScenes) {
  const auto unknown = Parse({"--scene", "nowhere"});
  EXPECT_FALSE(unknown.options);
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.message.find("unknown scene 'nowhere'"), std::string::npos) << unknown.message;
  // Relies on these two scenes standing next to each other, in this order, in the list of choices.
  EXPECT_NE(unknown.message.find("main, sample"), std::string::npos) << unknown.message;
  // An empty name counts as no name at all, so it gets this message and not "unknown scene ''".
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--scene"}, {"--scene", ""}}) {
    const auto missing = Parse(args);
    EXPECT_FALSE(missing.options);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.message.find("--scene needs a scene name"), std::string::npos);
  }
  // Names are exact.
  EXPECT_FALSE(Parse({"--scene", "Sample"}).options);
}

TEST(SceneChoice, HelpListsEveryScene) {
  const auto help = Parse({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.message.find("--scene NAME"), std::string::npos);
  for (const content::SceneEntry& e : content::SceneRegistry::Entries()) {
    // The spaces around the name match its row in the list, so the name turning up inside some
    // other word does not count.
    EXPECT_NE(help.message.find("  " + std::string(e.name) + " "), std::string::npos) << e.name;
    EXPECT_NE(help.message.find(std::string(e.summary)), std::string::npos) << e.name;
  }
}

TEST(SceneChoice, RegisteringANameMakesItSceneZeroAndAnUnknownNameRegistersNothing) {
  // The backend is shared by the whole process, so it is set before the first world exists and
  // reset at the end, or later tests would inherit it.
  engine::SettingsStore::UseBackend(std::make_unique<engine::MemorySettingsBackend>());
  EXPECT_EQ(content::SceneRegistry::Find("nowhere"), nullptr);
  {
    engine::World world;
    EXPECT_FALSE(content::SceneRegistry::Register(world, "nowhere"));
    // Captures from here on, so the single error counted below comes from loading scene 0: a
    // failed Register leaves it empty instead of falling back to the game.
    engine::LogCapture log;
    world.LoadSceneNow(0);
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "not registered"), 1);
  }
  for (const content::SceneEntry& e : content::SceneRegistry::Entries()) {
    // A new world for each entry, since every one of them registers as scene 0.
    engine::World world;
    ASSERT_TRUE(content::SceneRegistry::Register(world, e.name));
    world.LoadSceneNow(0);
    EXPECT_GT(world.ObjectCount(), 10u) << e.name;
    // One frame at 60 per second, so a scene that builds but crashes on its first update fails
    // here too.
    world.Step(1.0f / 60);
  }
  engine::SettingsStore::UseBackend(nullptr);
}

}  // namespace
