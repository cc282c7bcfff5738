// The page storage's record: the file's JSON plus a generation, read back by the same rules.
// (The file's own damage cases run through the file backend in file_settings_backend_test.)
#include <gtest/gtest.h>

#include <string>

#include "engine/core/settings_file_format.h"

namespace engine {
namespace {

TEST(SettingsRecordTest, RecordKeepsValuesAndGeneration) {
  const SettingsValues values{{"Gold", 12}, {"Speed", 1.5f}, {"Name", std::string("Ann")}};
  const std::string record = SettingsFileFormat::EncodeRecord(values, 41);
  EXPECT_EQ(record.find('\n'), std::string::npos);  // one line, no final newline
  const auto decoded = SettingsFileFormat::DecodeRecord(record);
  ASSERT_TRUE(decoded.values) << decoded.error;
  EXPECT_EQ(*decoded.values, values);
  EXPECT_EQ(decoded.generation, 41u);
}

TEST(SettingsRecordTest, RecordWithoutGenerationIsTheOldestAndDamageIsRefused) {
  const auto plain = SettingsFileFormat::DecodeRecord(R"({"version":1,"values":{"Gold":{"i":3}}})");
  ASSERT_TRUE(plain.values) << plain.error;
  EXPECT_EQ(plain.generation, 0u);

  for (const std::string& bytes :
       {std::string(R"({"version":1,"values":{},"generation":2)"),
        std::string(R"({"version":1,"values":{"Gold":{"i":3}},"generation":2,"generation":9})"),
        std::string("{\"version\":1,\"values\":{},\"generation\":2}\0junk", 45)}) {
    const auto decoded = SettingsFileFormat::DecodeRecord(bytes);
    EXPECT_FALSE(decoded.values) << bytes;
    EXPECT_FALSE(decoded.error.empty());
  }
}

}  // namespace
}  // namespace engine
