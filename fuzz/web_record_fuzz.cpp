// The page-storage record decoder on arbitrary bytes: no crash, no sanitizer report, and an
// accepted record encodes back into one with the same values and generation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/settings_file_format.h"
#include "fuzz/settings_value_compare.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::SettingsFileFormat;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto decoded = SettingsFileFormat::DecodeRecord(bytes);
  if (!decoded.values) {
    if (decoded.error.empty()) std::abort();
    return 0;
  }
  const std::string written = SettingsFileFormat::EncodeRecord(*decoded.values, decoded.generation);
  const auto again = SettingsFileFormat::DecodeRecord(written);
  if (!again.values || !fuzz::SameValues(*again.values, *decoded.values) || again.generation != decoded.generation)
    std::abort();
  return 0;
}
