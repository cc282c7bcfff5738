#include "engine/core/settings_file_format.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace engine {
namespace {

using Json = nlohmann::json;

Json EncodeFloat(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return static_cast<double>(value);  // a double prints every digit the float needs
}

std::optional<float> DecodeFloat(const Json& json) {
  if (json.is_number()) {
    const double value = json.get<double>();
    if (!(std::fabs(value) <= FLT_MAX)) return std::nullopt;  // would not fit a float
    return static_cast<float>(value);
  }
  if (json == "nan") return std::numeric_limits<float>::quiet_NaN();
  if (json == "inf") return std::numeric_limits<float>::infinity();
  if (json == "-inf") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

std::optional<std::int32_t> DecodeInt(const Json& json) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  if (json.is_number_unsigned()) {
    const auto value = json.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(kMax)) return std::nullopt;
    return static_cast<std::int32_t>(value);
  }
  if (json.is_number_integer()) {
    const auto value = json.get<std::int64_t>();
    if (value < kMin || value > kMax) return std::nullopt;
    return static_cast<std::int32_t>(value);
  }
  return std::nullopt;
}

std::optional<SettingsValue> DecodeValue(const Json& entry) {
  if (!entry.is_object() || entry.size() != 1) return std::nullopt;
  const auto item = entry.begin();
  if (item.key() == "i") {
    if (auto value = DecodeInt(item.value())) return SettingsValue(*value);
  } else if (item.key() == "f") {
    if (auto value = DecodeFloat(item.value())) return SettingsValue(*value);
  } else if (item.key() == "s") {
    if (item.value().is_string()) return SettingsValue(item.value().get<std::string>());
  }
  return std::nullopt;
}

}  // namespace

std::string SettingsFileFormat::Encode(const SettingsValues& values) {
  Json encoded = Json::object();
  for (const auto& [key, value] : values) {
    encoded[key] = std::visit(
        [](const auto& v) -> Json {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int32_t>)
            return Json{{"i", v}};
          else if constexpr (std::is_same_v<T, float>)
            return Json{{"f", EncodeFloat(v)}};
          else
            return Json{{"s", v}};
        },
        value);
  }
  const Json root = {{"version", kVersion}, {"values", std::move(encoded)}};
  // Replacing bad UTF-8 (rather than throwing) keeps one odd string from blocking every save.
  return root.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

SettingsFileFormat::Decoded SettingsFileFormat::Decode(std::string_view bytes) {
  if (bytes.empty()) return {std::nullopt, "the file is empty"};
  Json root;
  try {
    root = Json::parse(bytes);
  } catch (const Json::exception& e) {
    return {std::nullopt, std::string("not valid JSON: ") + e.what()};
  }
  if (!root.is_object()) return {std::nullopt, "wrong shape: the top level is not an object"};
  const auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer() || *version != kVersion)
    return {std::nullopt, "wrong shape: \"version\" is not " + std::to_string(kVersion)};
  const auto entries = root.find("values");
  if (entries == root.end() || !entries->is_object())
    return {std::nullopt, "wrong shape: \"values\" is not an object"};

  SettingsValues values;
  for (const auto& [key, entry] : entries->items()) {
    auto value = DecodeValue(entry);
    if (!value)
      return {std::nullopt, "wrong shape: value \"" + key +
                                "\" is not one of {\"i\": 32-bit integer}, {\"f\": float}, {\"s\": string}"};
    values.emplace(key, std::move(*value));
  }
  return {std::move(values), {}};
}

}  // namespace engine
