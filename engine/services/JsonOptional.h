#pragma once

// Optional members of records in nlohmann's to_json/from_json: an absent value is left out
// of the object rather than written as null or as an empty container, and reads back absent.
//
//   void to_json(nlohmann::json& j, const PlayerData& p) {
//       j = {{"Spice", p.Spice}, ...};
//       engine::WriteOptional(j, "TentStatData", p.TentStatData);
//   }
//   void from_json(const nlohmann::json& j, PlayerData& p) {
//       ...
//       engine::ReadOptional(j, "TentStatData", p.TentStatData);
//   }
#include <optional>

#include <nlohmann/json.hpp>

namespace engine {

// Adds `name` to the object `json` when `value` holds a value.
template <class T>
void WriteOptional(nlohmann::json& json, const char* name, const std::optional<T>& value) {
    if (value) json[name] = *value;
}

// Sets `value` from `name` of the object `json`, or resets it when `name` is absent or null.
// A present value of the wrong shape throws nlohmann's exception, as a plain member would.
template <class T>
void ReadOptional(const nlohmann::json& json, const char* name, std::optional<T>& value) {
    const auto found = json.find(name);
    if (found == json.end() || found->is_null()) {
        value.reset();
    } else {
        value = found->template get<T>();
    }
}

}  // namespace engine
