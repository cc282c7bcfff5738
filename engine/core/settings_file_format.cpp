#include "engine/core/settings_file_format.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <type_traits>
#include <vector>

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
  // The JSON parser takes a NUL for the end of its input and would ignore what follows it.
  if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
    return {std::nullopt, "a NUL byte at offset " + std::to_string(nul)};
  // The writer ends the object with its closing brace and at most one newline; JSON itself
  // would also accept trailing whitespace.
  std::string_view body = bytes;
  if (body.back() == '\n') body.remove_suffix(1);
  if (body.empty() || body.back() != '}')
    return {std::nullopt, "not a whole file: it does not end with the object's closing brace"};

  // JSON lets a key repeat (the parser keeps the last); the writer never does, so a repeated
  // key at any depth is damage rather than a choice between two values.
  std::vector<std::set<std::string, std::less<>>> keysByDepth;
  std::string duplicate;
  const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start: keysByDepth.emplace_back(); break;
      case Json::parse_event_t::object_end:
        if (!keysByDepth.empty()) keysByDepth.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!keysByDepth.empty() && !keysByDepth.back().insert(parsed.get<std::string>()).second && duplicate.empty())
          duplicate = parsed.get<std::string>();
        break;
      default: break;
    }
    return true;
  };
  Json root;
  try {
    root = Json::parse(body.begin(), body.end(), noteKeys);
  } catch (const Json::exception& e) {
    return {std::nullopt, std::string("not valid JSON: ") + e.what()};
  }
  if (!duplicate.empty()) return {std::nullopt, "the key \"" + duplicate + "\" appears twice in one object"};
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

std::string SettingsFileFormat::EncodeRecord(const SettingsValues& values, std::uint64_t generation) {
  auto json = Json::parse(Encode(values));
  json["generation"] = generation;
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

SettingsFileFormat::DecodedRecord SettingsFileFormat::DecodeRecord(std::string_view bytes) {
  Decoded decoded = Decode(bytes);
  if (!decoded.values) return {std::nullopt, 0, std::move(decoded.error)};
  DecodedRecord record{std::move(decoded.values), 0, {}};
  // Decode has accepted the bytes, so they are one JSON object; a missing or odd generation
  // counts as the oldest.
  const Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_object()) {
    const auto it = json.find("generation");
    if (it != json.end() && it->is_number_unsigned()) record.generation = it->get<std::uint64_t>();
  }
  return record;
}

}  // namespace engine
