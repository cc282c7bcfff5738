// The settings file parser on arbitrary bytes: it never crashes, never reads out of bounds,
// never trips UBSan, never accepts a NUL byte (the writer never writes one), and whatever it
// accepts is written back by the writer into a file that reads back as the same values and
// is itself written back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/settings_file_format.h"
#include "fuzz/settings_value_compare.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::SettingsFileFormat;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto decoded = SettingsFileFormat::Decode(bytes);
  if (!decoded.values) {
    if (decoded.error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (size > 0 && std::memchr(data, 0, size)) std::abort();
  const std::string written = SettingsFileFormat::Encode(*decoded.values);
  const auto again = SettingsFileFormat::Decode(written);
  if (!again.values || !fuzz::SameValues(*again.values, *decoded.values)) std::abort();
  if (SettingsFileFormat::Encode(*again.values) != written) std::abort();
  return 0;
}
