// The settings store's facade: fallbacks, type separation, deletion and how it drives its
// backend. File persistence is in file_settings_backend_test.cpp.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/settings_store.h"
#include "engine/core/settings_table.h"

namespace engine {
namespace {

// Records what the store asks of its backend; the events outlive the backend.
class RecordingBackend final : public SettingsBackend {
 public:
  RecordingBackend(std::vector<std::string>& events, SettingsValues stored)
      : events_(events), stored_(std::move(stored)) {}
  ~RecordingBackend() override { events_.push_back("destroy"); }
  SettingsValues Load() override {
    events_.push_back("load");
    return stored_;
  }
  void Start(const SettingsTable&) override { events_.push_back("start"); }
  void MarkDirty() override { events_.push_back("dirty"); }
  bool Flush() override {
    events_.push_back("flush");
    return true;
  }

 private:
  std::vector<std::string>& events_;
  SettingsValues stored_;
};

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { SettingsStore::UseBackend(nullptr); }
  void TearDown() override { SettingsStore::UseBackend(nullptr); }

  // What a RecordingBackend saw; outlives the backend, which goes in TearDown.
  std::vector<std::string> events;
};

TEST_F(SettingsStoreTest, MissingKeyReadsTheFallback) {
  EXPECT_FALSE(SettingsStore::HasKey("Gold"));
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 0);
  EXPECT_EQ(SettingsStore::GetInt("Gold", 7), 7);
  EXPECT_EQ(SettingsStore::GetFloat("Gold"), 0.0f);
  EXPECT_EQ(SettingsStore::GetFloat("Gold", 2.5f), 2.5f);
  EXPECT_EQ(SettingsStore::GetString("Gold"), "");
  EXPECT_EQ(SettingsStore::GetString("Gold", "none"), "none");
}

TEST_F(SettingsStoreTest, WriteIsVisibleAtOnceAndOverwrites) {
  SettingsStore::SetInt("Gold", 5);
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 5);
  SettingsStore::SetInt("Gold", INT_MIN);
  EXPECT_EQ(SettingsStore::GetInt("Gold"), INT_MIN);
  SettingsStore::SetFloat("Speed", 1.25f);
  SettingsStore::SetFloat("Speed", -0.5f);
  EXPECT_EQ(SettingsStore::GetFloat("Speed"), -0.5f);
  SettingsStore::SetString("Name", "a long first name that needs its own buffer");
  SettingsStore::SetString("Name", "Ann");
  EXPECT_EQ(SettingsStore::GetString("Name"), "Ann");
  EXPECT_TRUE(SettingsStore::HasKey("Gold"));
}

// A key holds one type: reading it as another type gives the fallback, and a write of
// another type replaces the old value.
TEST_F(SettingsStoreTest, TypesAreKeptApart) {
  SettingsStore::SetInt("Key", 3);
  EXPECT_EQ(SettingsStore::GetFloat("Key", -1.0f), -1.0f);
  EXPECT_EQ(SettingsStore::GetString("Key", "fallback"), "fallback");
  EXPECT_TRUE(SettingsStore::HasKey("Key"));

  SettingsStore::SetFloat("Key", 3.5f);
  EXPECT_EQ(SettingsStore::GetInt("Key", -1), -1);
  EXPECT_EQ(SettingsStore::GetFloat("Key"), 3.5f);

  SettingsStore::SetString("Key", "3");
  EXPECT_EQ(SettingsStore::GetInt("Key", -1), -1);
  EXPECT_EQ(SettingsStore::GetFloat("Key", -1.0f), -1.0f);
  EXPECT_EQ(SettingsStore::GetString("Key"), "3");
}

TEST_F(SettingsStoreTest, DeleteKeyAndDeleteAll) {
  SettingsStore::SetInt("Gold", 5);
  SettingsStore::SetFloat("Speed", 2.0f);
  SettingsStore::SetString("Name", "Ann");
  SettingsStore::DeleteKey("Gold");
  SettingsStore::DeleteKey("NeverSet");
  EXPECT_FALSE(SettingsStore::HasKey("Gold"));
  EXPECT_EQ(SettingsStore::GetInt("Gold", 9), 9);
  EXPECT_TRUE(SettingsStore::HasKey("Speed"));

  SettingsStore::DeleteAll();
  EXPECT_FALSE(SettingsStore::HasKey("Speed"));
  EXPECT_FALSE(SettingsStore::HasKey("Name"));
}

TEST_F(SettingsStoreTest, UseBackendReplacesTheValuesWithWhatTheBackendLoads) {
  SettingsStore::SetInt("Old", 1);
  SettingsStore::UseBackend(std::make_unique<RecordingBackend>(
      events, SettingsValues{{"Gold", 40}, {"Speed", 1.5f}, {"Name", std::string("Ann")}}));

  EXPECT_FALSE(SettingsStore::HasKey("Old"));
  EXPECT_EQ(SettingsStore::GetInt("Gold"), 40);
  EXPECT_EQ(SettingsStore::GetFloat("Speed"), 1.5f);
  EXPECT_EQ(SettingsStore::GetString("Name"), "Ann");
  EXPECT_EQ(events, (std::vector<std::string>{"load", "start"}));
}

// The backend hears of changes only through commits: once per commit that changed
// something (deleting what is absent changes nothing), never per write. Flush commits
// first; the backend is flushed before it is replaced.
TEST_F(SettingsStoreTest, OnlyACommitThatChangedSomethingMarksTheBackendDirty) {
  SettingsStore::UseBackend(std::make_unique<RecordingBackend>(events, SettingsValues{}));
  events.clear();

  SettingsStore::SetInt("Gold", 1);
  SettingsStore::SetFloat("Speed", 1.0f);
  SettingsStore::SetString("Name", "Ann");
  EXPECT_TRUE(events.empty());
  SettingsStore::Commit();
  SettingsStore::Commit();
  SettingsStore::DeleteKey("Gold");
  SettingsStore::DeleteAll();
  SettingsStore::Commit();
  SettingsStore::DeleteKey("Gold");
  SettingsStore::DeleteAll();
  SettingsStore::Commit();
  SettingsStore::SetInt("Gold", 2);
  SettingsStore::Flush();
  EXPECT_EQ(events, (std::vector<std::string>{"dirty", "dirty", "dirty", "flush"}));

  events.clear();
  SettingsStore::SetInt("Gold", 3);
  SettingsStore::UseBackend(nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"dirty", "flush", "destroy"}));
}

// Reads see every write at once; what a backend may save (the committed state) moves only
// at a commit, and then by every write since the last one together.
TEST(SettingsTableTest, SnapshotsHoldOnlyCommittedStates) {
  SettingsTable table;
  table.Replace({{"Gold", 10}, {"Item", std::string("none")}, {"Old", 1.5f}});
  EXPECT_EQ(table.TakeSnapshot().values, (SettingsValues{{"Gold", 10}, {"Item", std::string("none")}, {"Old", 1.5f}}));
  const std::uint64_t loaded = table.CommittedSequence();

  // A purchase: pay, then add the item, then drop a key.
  table.SetInt("Gold", 4);
  EXPECT_EQ(table.GetInt("Gold"), 4);
  EXPECT_EQ(table.TakeSnapshot().values.at("Gold"), SettingsValue(10));
  table.SetString("Item", "hat");
  table.Erase("Old");
  EXPECT_FALSE(table.Has("Old"));
  EXPECT_EQ(table.TakeSnapshot().sequence, loaded);
  EXPECT_EQ(table.TakeSnapshot().values.size(), 3u);

  const auto committed = table.Commit();
  ASSERT_TRUE(committed);
  EXPECT_EQ(*committed, table.Sequence());
  EXPECT_EQ(table.TakeSnapshot().values, (SettingsValues{{"Gold", 4}, {"Item", std::string("hat")}}));
  EXPECT_EQ(table.TakeSnapshot().sequence, *committed);
  EXPECT_FALSE(table.Commit());  // nothing new

  // Within one frame: a key written twice keeps its last value, a key changes type, a clear
  // drops what came before it and what follows it survives, a set key is erased again.
  table.SetInt("Gold", 5);
  table.SetInt("Gold", 6);
  table.SetFloat("Item", 2.0f);
  table.Clear();
  table.SetInt("Level", 3);
  table.SetString("Temp", "x");
  table.Erase("Temp");
  EXPECT_EQ(table.TakeSnapshot().values, (SettingsValues{{"Gold", 4}, {"Item", std::string("hat")}}));
  ASSERT_TRUE(table.Commit());
  EXPECT_EQ(table.TakeSnapshot().values, (SettingsValues{{"Level", 3}}));

  table.SetInt("Gold", 7);
  table.SetInt("Gold", 8);
  table.Erase("Gold");
  table.SetFloat("Level", 0.5f);
  ASSERT_TRUE(table.Commit());
  EXPECT_EQ(table.TakeSnapshot().values, (SettingsValues{{"Level", 0.5f}}));
}

}  // namespace
}  // namespace engine
