// The page-storage settings backend, compiled by emscripten and run under node with a
// localStorage stand-in (local_storage_shim.js) that can also refuse writes like a full
// quota. The real page storage is covered by the browser tests (web/tests/*.test.js).
#include <emscripten.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/whole_frame_pattern.h"
#include "engine/core/log.h"
#include "engine/core/settings_file_format.h"
#include "engine/core/settings_store.h"
#include "engine/platform/web_settings_backend.h"

extern "C" void mergerun_web_settings_flush();

namespace engine {
namespace {

EM_JS(char*, ShimGet, (const char* key), {
  var value = globalThis.localStorage.getItem(UTF8ToString(key));
  if (value === null) return 0;
  var size = lengthBytesUTF8(value) + 1;
  var bytes = _malloc(size);
  stringToUTF8(value, bytes, size);
  return bytes;
});
EM_JS(void, ShimSet, (const char* key, const char* value), {
  globalThis.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
});
EM_JS(void, ShimClear, (), { globalThis.localStorage.clear(); globalThis.localStorageShim.refuseWrites = false; });
EM_JS(void, ShimRefuseWrites, (int refuse), { globalThis.localStorageShim.refuseWrites = !!refuse; });
EM_JS(int, ShimKeyCount, (const char* prefix), {
  var p = UTF8ToString(prefix), n = 0;
  for (var i = 0; i < globalThis.localStorage.length; ++i)
    if (globalThis.localStorage.key(i).indexOf(p) === 0) ++n;
  return n;
});
EM_JS(void, ShimHide, (int hide), {
  if (hide) { globalThis.hiddenLocalStorage = globalThis.localStorage; delete globalThis.localStorage; }
  else if (globalThis.hiddenLocalStorage) { globalThis.localStorage = globalThis.hiddenLocalStorage; }
});

std::optional<std::string> Stored(const std::string& key) {
  char* value = ShimGet(key.c_str());
  if (!value) return std::nullopt;
  std::string text(value);
  std::free(value);
  return text;
}

std::uint64_t GenerationOf(const std::string& key) {
  const auto json = nlohmann::json::parse(Stored(key).value_or("{}"), nullptr, false);
  return json.is_object() && json.contains("generation") ? json["generation"].get<std::uint64_t>() : 0;
}

class WebSettingsBackendTest : public ::testing::Test {
 protected:
  static constexpr const char* kPrefix = "test.settings";
  void SetUp() override { ShimClear(); }
  void TearDown() override {
    SettingsStore::UseBackend(nullptr);
    ShimHide(0);
    ShimClear();
  }
  // Makes a fresh backend the store's, as a page start does; returns it (the store owns it).
  WebSettingsBackend& OpenPage() {
    auto backend = std::make_unique<WebSettingsBackend>(kPrefix);
    WebSettingsBackend& ref = *backend;
    SettingsStore::UseBackend(std::move(backend));
    return ref;
  }
  std::string Slot(int n) const { return std::string(kPrefix) + "." + std::to_string(n); }
};

TEST_F(WebSettingsBackendTest, ValuesSurviveAReload) {
  OpenPage();
  SettingsStore::SetInt("Gold", 120);
  SettingsStore::SetFloat("MONEY", 2.5f);
  SettingsStore::SetString("Name", "Ann");
  SettingsStore::Flush();

  WebSettingsBackend& reopened = OpenPage();
  EXPECT_TRUE(reopened.Writable());
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 120);
  EXPECT_EQ(SettingsStore::GetFloat("MONEY"), 2.5f);
  EXPECT_EQ(SettingsStore::GetString("Name"), "Ann");
}

TEST_F(WebSettingsBackendTest, AChangeIsSavedBehindTheFrameNotAtOnce) {
  OpenPage();
  SettingsStore::SetInt("Gold", 7);
  // The write waits for the backend's timer (or a flush): nothing is stored yet.
  EXPECT_EQ(ShimKeyCount(kPrefix), 0);
  SettingsStore::Flush();
  EXPECT_EQ(ShimKeyCount(kPrefix), 1);
}

TEST_F(WebSettingsBackendTest, SavesAlternateSlotsAndTheNewestWins) {
  WebSettingsBackend& backend = OpenPage();
  SettingsStore::SetInt("Gold", 1);
  SettingsStore::Flush();
  const std::string first = backend.CurrentKey();
  SettingsStore::SetInt("Gold", 2);
  SettingsStore::Flush();
  const std::string second = backend.CurrentKey();
  EXPECT_NE(first, second);
  EXPECT_EQ(GenerationOf(second), GenerationOf(first) + 1);
  // The slot that was overwritten is the older one, never the one the game ran on.
  SettingsStore::SetInt("Gold", 3);
  SettingsStore::Flush();
  EXPECT_EQ(backend.CurrentKey(), first);

  OpenPage();
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 3);
}

TEST_F(WebSettingsBackendTest, FlushWithNothingChangedWritesNothing) {
  WebSettingsBackend& backend = OpenPage();
  SettingsStore::SetInt("Gold", 1);
  SettingsStore::Flush();
  const auto generation = backend.Generation();
  SettingsStore::Flush();
  EXPECT_EQ(backend.Generation(), generation);
}

// What a damaged newest record may look like; each time the previous good one is used.
struct DamageCase {
  const char* name;
  const char* bytes;
};

class DamagedRecordTest : public WebSettingsBackendTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedRecordTest, TheLastGoodRecordIsUsedAndTheDamagedOneKeptAside) {
  WebSettingsBackend& backend = OpenPage();
  SettingsStore::SetInt("Gold", 50);
  SettingsStore::Flush();
  SettingsStore::SetInt("Gold", 60);
  SettingsStore::Flush();
  const std::string newest = backend.CurrentKey();
  ShimSet(newest.c_str(), GetParam().bytes);

  LogCapture log;
  OpenPage();
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 50);
  ASSERT_EQ(log.Count(LogLevel::Warning, "is damaged"), 1);
  // The warning names the key the bytes were kept under, and they are there unchanged.
  const std::string warning = log.Lines().back().text;
  const auto at = warning.find("kept aside as ");
  ASSERT_NE(at, std::string::npos) << warning;
  const std::string aside = warning.substr(at + 14, warning.find(';', at) - at - 14);
  EXPECT_EQ(Stored(aside), std::string(GetParam().bytes));
  EXPECT_FALSE(Stored(newest)) << "the damaged slot is cleared once its bytes are safe";

  // Playing on saves normally, and a later start keeps nothing aside again.
  SettingsStore::SetInt("Gold", 70);
  SettingsStore::Flush();
  log.Clear();
  OpenPage();
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 70);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedRecordTest,
                         ::testing::Values(DamageCase{"NotJson", "not json at all"},
                                           DamageCase{"Truncated", R"({"version": 1, "values": {"Gold": {"i": 6)"},
                                           DamageCase{"OtherVersion", R"({"version": 99, "values": {}})"},
                                           DamageCase{"UntypedValue", R"({"version": 1, "values": {"Gold": 60}})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebSettingsBackendTest, BothRecordsDamagedStartsEmptyAndKeepsBoth) {
  ShimSet(Slot(0).c_str(), "garbage zero");
  ShimSet(Slot(1).c_str(), "garbage one");
  LogCapture log;
  OpenPage();
  EXPECT_FALSE(SettingsStore::HasKey("Gold"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "is damaged"), 2);
  // Two damaged-record copies, nothing else.
  EXPECT_EQ(ShimKeyCount((std::string(kPrefix) + ".damaged-").c_str()), 2);
  EXPECT_EQ(ShimKeyCount(kPrefix), 2);
}

TEST_F(WebSettingsBackendTest, ARecordWithoutGenerationCountsAsTheOldest) {
  // A record written by hand (no generation) beside one the game wrote.
  ShimSet(Slot(0).c_str(), R"({"version": 1, "values": {"Gold": {"i": 1}}})");
  ShimSet(Slot(1).c_str(), R"({"version": 1, "generation": 4, "values": {"Gold": {"i": 2}}})");
  WebSettingsBackend& backend = OpenPage();
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 2);
  EXPECT_EQ(backend.Generation(), 4u);
  SettingsStore::SetInt("Gold", 3);
  SettingsStore::Flush();
  EXPECT_EQ(backend.CurrentKey(), Slot(0));
  EXPECT_EQ(GenerationOf(Slot(0)), 5u);
}

TEST_F(WebSettingsBackendTest, ARefusedSaveKeepsThePreviousRecordAndIsRetried) {
  OpenPage();
  SettingsStore::SetInt("Gold", 10);
  SettingsStore::Flush();

  ShimRefuseWrites(1);  // as a full quota does
  LogCapture log;
  SettingsStore::SetInt("Gold", 20);
  SettingsStore::Flush();
  SettingsStore::SetInt("Gold", 30);
  SettingsStore::Flush();
  EXPECT_EQ(log.Count(LogLevel::Warning, "refused the save"), 1) << "one warning per failing stretch";

  // A page killed now would come back with the last save that landed.
  {
    WebSettingsBackend probe(kPrefix);
    const SettingsValues values = probe.Load();
    ASSERT_TRUE(values.count("Gold"));
    EXPECT_EQ(std::get<std::int32_t>(values.at("Gold")), 10);
  }

  ShimRefuseWrites(0);
  SettingsStore::Flush();
  EXPECT_EQ(log.Count(LogLevel::Info, "saving works again"), 1);
  OpenPage();
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 30);
}

TEST_F(WebSettingsBackendTest, FlushReportsWhetherTheSaveLanded) {
  WebSettingsBackend& backend = OpenPage();
  SettingsStore::SetInt("Gold", 1);
  SettingsStore::Commit();
  ShimRefuseWrites(1);
  {
    LogCapture quiet;
    EXPECT_FALSE(backend.Flush());
  }
  ShimRefuseWrites(0);
  EXPECT_TRUE(backend.Flush());
}

TEST_F(WebSettingsBackendTest, WithoutStorageTheGameRunsInMemory) {
  ShimHide(1);
  LogCapture log;
  WebSettingsBackend& backend = OpenPage();
  EXPECT_FALSE(backend.Writable());
  EXPECT_EQ(log.Count(LogLevel::Warning, "no usable storage"), 1);
  SettingsStore::SetInt("Gold", 5);
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 5);
  EXPECT_FALSE(backend.Flush());
}

TEST_F(WebSettingsBackendTest, ThePageHideHookFlushesTheLiveBackend) {
  OpenPage();
  SettingsStore::SetInt("Gold", 99);
  EXPECT_EQ(ShimKeyCount(kPrefix), 0);
  mergerun_web_settings_flush();  // what the pagehide / visibilitychange listener calls
  OpenPage();
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 99);
}

// Saves are whole frames: frames write many keys one by one while the backend's save (what
// its timer runs) comes at random moments, between any two writes, and the storage is
// copied at random moments as a killed page would leave it. Every record in every copy, and
// what a page reloaded from the copy loads, is one frame's, and reloads never go back.
TEST_F(WebSettingsBackendTest, EverySavedRecordHoldsAWholeFrame) {
  constexpr int kFrames = 400;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> oneIn(0, 5);

  WebSettingsBackend& backend = OpenPage();
  struct Copy {
    std::optional<std::string> slots[2];
  };
  std::vector<Copy> copies;
  int saves = 0;
  const auto betweenWrites = [&] {
    if (oneIn(random) == 0) saves += backend.Flush() ? 1 : 0;
    if (oneIn(random) == 0) copies.push_back({{Stored(Slot(0)), Stored(Slot(1))}});
  };
  for (int frame = 1; frame <= kFrames; ++frame) {
    whole_frame::WriteFrame(frame, betweenWrites);
    SettingsStore::Commit();  // the frame's end, as the world does it
    if (oneIn(random) == 0) mergerun_web_settings_flush();  // the page hidden between frames
  }
  SettingsStore::UseBackend(nullptr);

  std::int64_t lastLoaded = 0;
  std::set<std::int64_t> framesSaved;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE("copy " + std::to_string(i));
    for (const auto& slot : copies[i].slots) {
      if (!slot) continue;
      const auto record = SettingsFileFormat::DecodeRecord(*slot);
      ASSERT_TRUE(record.values) << record.error;
      std::string why;
      const auto frame = whole_frame::FrameOf(*record.values, why);
      ASSERT_TRUE(frame) << why;
      framesSaved.insert(*frame);
    }
    // The page killed at this copy and opened again.
    ShimClear();
    for (int n = 0; n < 2; ++n)
      if (copies[i].slots[n]) ShimSet(Slot(n).c_str(), copies[i].slots[n]->c_str());
    WebSettingsBackend& reloaded = OpenPage();
    std::string why;
    const auto loaded = whole_frame::FrameOf(reloaded.CurrentValues(), why);
    ASSERT_TRUE(loaded) << why;
    EXPECT_GE(*loaded, lastLoaded) << "a reload went back";
    lastLoaded = *loaded;
    SettingsStore::UseBackend(nullptr);
  }
  std::printf("page whole-frame test: %d saves, %zu copies, %zu different frames saved\n", saves, copies.size(),
              framesSaved.size());
  EXPECT_GT(framesSaved.size(), 50u);
}

TEST_F(WebSettingsBackendTest, StringsRoundTripAsUtf8) {
  OpenPage();
  SettingsStore::SetString("Name", "Zoë \xF0\x9F\x8F\x83 \"quoted\" </script>");
  SettingsStore::Flush();
  OpenPage();
  EXPECT_EQ(SettingsStore::GetString("Name"), "Zoë \xF0\x9F\x8F\x83 \"quoted\" </script>");
}

}  // namespace
}  // namespace engine
