// The settings store's facade: fallbacks, type separation, deletion and how it drives its
// backend. File persistence is in file_settings_backend_test.cpp.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/settings_store.h"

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

// Every change tells the backend (and only a change: deleting what is absent does not); the
// backend is flushed before it is replaced.
TEST_F(SettingsStoreTest, EveryChangeMarksTheBackendDirty) {
  SettingsStore::UseBackend(std::make_unique<RecordingBackend>(events, SettingsValues{}));
  events.clear();

  SettingsStore::SetInt("Gold", 1);
  SettingsStore::SetFloat("Speed", 1.0f);
  SettingsStore::SetString("Name", "Ann");
  SettingsStore::DeleteKey("Gold");
  SettingsStore::DeleteKey("Gold");
  SettingsStore::DeleteAll();
  SettingsStore::DeleteAll();
  SettingsStore::Flush();
  EXPECT_EQ(events, (std::vector<std::string>{"dirty", "dirty", "dirty", "dirty", "dirty", "flush"}));

  events.clear();
  SettingsStore::UseBackend(nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"flush", "destroy"}));
}

}  // namespace
}  // namespace engine
