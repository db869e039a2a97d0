/*
 * Turns the progress records into JSON and back. Writing goes top down: the root record's to_json
 * calls on the player record's, which in turn writes its maps. Reading goes through ReadSaveData,
 * which drives one RecordReader over the fields in a fixed order and fills a local record. The
 * reader carries the first fault as shared state, and once it is set the remaining reads do
 * nothing, so the fields can be read in sequence with few checks between them.
 */
#include "MainSystem/SaveLoad/SaveData.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "Game/Scriptables/StatsCache.h"
#include "engine/services/JsonOptional.h"
#include "engine/services/Log.h"

PlayerData::PlayerData(const DefaultNamespace::Game::Scriptables::StatsCache* statsCache, int armoryDonationProgress,
                       std::optional<std::map<int, int>> workstationLevels,
                       std::optional<std::map<int, HarvesterData>> harvesterStatData,
                       std::optional<std::map<int, int>> tentStatData)
    : ArmoryDonationProgress(armoryDonationProgress),
      WorkstationLevels(std::move(workstationLevels)),
      HarvesterStatData(std::move(harvesterStatData)),
      TentStatData(std::move(tentStatData)) {
    // The initializer list has already stored the armory progress and the maps, so this early
    // return loses only the balances, which keep their member default of 0.
    if (statsCache == nullptr) {
        engine::Log::Error("A player record needs a balances asset (StatsCache); starting with 0 Spice and 0 Metal");
        return;
    }
    Spice = statsCache->Spice;
    Metal = statsCache->Metal;
}

void to_json(nlohmann::json& json, const HarvesterData& data) {
    json = {{"WorkerCount", data.WorkerCount},
            {"OutputStatLevel", data.OutputStatLevel},
            {"DurationStatLevel", data.DurationStatLevel}};
}

void to_json(nlohmann::json& json, const PlayerData& data) {
    // This assignment replaces the whole value, so it must come before the optional maps are added
    // to the object.
    json = {{"Spice", data.Spice}, {"Metal", data.Metal}, {"ArmoryDonationProgress", data.ArmoryDonationProgress}};
    // The JSON library writes a map with integer keys as an array of pairs, because object keys
    // must be strings: {3: 2} becomes [[3,2]]. RecordReader::Map expects that shape.
    engine::WriteOptional(json, "WorkstationLevels", data.WorkstationLevels);
    engine::WriteOptional(json, "HarvesterStatData", data.HarvesterStatData);
    engine::WriteOptional(json, "TentStatData", data.TentStatData);
}

void to_json(nlohmann::json& json, const SaveData& data) {
    json = {{"Level", data.Level}, {"PlayerData", data.PlayerData}};
}

namespace {

using nlohmann::json;

// Reads the stored record field by field; the first fault ends the read with its place.
class RecordReader {
public:
    // The list is borrowed and must outlive the reader. Null means that raised values are not
    // noted.
    explicit RecordReader(std::vector<std::string>* clamped) : _clamped(clamped) {}

    std::optional<std::string> error;

    // A 32-bit integer member of `object`; `minimum` is the field's lowest value (lower ones are
    // clamped up and noted).
    void Int(const json& object, const char* name, int& out, std::string_view where, int minimum) {
        // Skipping after a fault keeps the first reason and lets callers chain reads without
        // testing each one.
        if (error) return;
        const auto found = object.find(name);
        if (found == object.end()) {
            Fail(fmt::format("{}{} is missing", where, name));
            return;
        }
        Number(*found, out, fmt::format("{}{}", where, name), minimum);
    }

    // Leaves `out` untouched when the value is refused, so a refused field keeps its default.
    void Number(const json& value, int& out, const std::string& place, int minimum) {
        if (error) return;
        // The test is on the stored type, not the amount: 3.0 is a floating-point value and is
        // refused, while 3 passes.
        if (!value.is_number_integer()) {
            Fail(fmt::format("{} is {}, not a whole number", place, value.type_name()));
            return;
        }
        // Signed and unsigned values are compared separately, because a huge unsigned number read
        // as signed would wrap: 18446744073709551615 would turn into -1 and seem to fit. Here
        // 2147483648 fails the first comparison and -2147483649 the second.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            Fail(fmt::format("{} is {}, outside the 32-bit range", place, value.dump()));
            return;
        }
        out = static_cast<int>(value.get<std::int64_t>());
        // With a minimum of 0, a Spice of -5 becomes 0 and adds the note "PlayerData.Spice -5
        // raised to 0". A minimum equal to the lowest int turns this step off.
        if (out < minimum) {
            if (_clamped) _clamped->push_back(fmt::format("{} {} raised to {}", place, out, minimum));
            out = minimum;
        }
    }

    // A map stored as [[key, value], ...]; absent or null stays absent. No key may appear twice.
    template <class V, class ReadValue>
    void Map(const json& object, const char* name, std::optional<std::map<int, V>>& out, ReadValue readValue) {
        // Cleared before the error test, so a skipped or failed read leaves the map absent rather
        // than holding older contents.
        out.reset();
        if (error) return;
        const auto found = object.find(name);
        if (found == object.end() || found->is_null()) return;
        const std::string where = fmt::format("PlayerData.{}", name);
        if (!found->is_array()) {
            Fail(fmt::format("{} is {}, not a list of [save index, value] pairs", where, found->type_name()));
            return;
        }
        // Filled locally and moved out only after the last pair, so a fault halfway never yields a
        // partial map.
        std::map<int, V> map;
        for (std::size_t i = 0; i < found->size() && !error; ++i) {
            const json& pair = (*found)[i];
            const std::string place = fmt::format("{}[{}]", where, i);
            if (!pair.is_array() || pair.size() != 2) {
                Fail(fmt::format("{} is not a [save index, value] pair", place));
                return;
            }
            int key = 0;
            // Keys have no lower limit. Raising them to 0 would make different keys such as -1 and
            // 0 collide and be refused as duplicates.
            Number(pair[0], key, place + " save index", std::numeric_limits<int>::min());
            V value{};
            readValue(pair[1], value, place);
            if (error) return;
            // emplace keeps the existing entry and reports false for a repeated key, so
            // [[3,1],[3,2]] is refused instead of one value winning silently.
            if (!map.emplace(key, value).second) {
                Fail(fmt::format("{} names save index {} twice", where, key));
                return;
            }
        }
        out = std::move(map);
    }

    // Keeps the earliest reason; later calls have no effect.
    void Fail(std::string reason) {
        if (!error) error = std::move(reason);
    }

private:
    std::vector<std::string>* _clamped;
};

}  // namespace

// Notes go into `clamped` as the fields are read, so a refused record may still have added some.
std::optional<std::string> ReadSaveData(const nlohmann::json& json, SaveData& record, std::vector<std::string>* clamped) {
    RecordReader reader(clamped);
    if (!json.is_object()) return fmt::format("the record is {}, not an object", json.type_name());
    SaveData read;
    // Level is read with no lower limit, unlike the player's numbers below.
    reader.Int(json, "Level", read.Level, "", std::numeric_limits<int>::min());
    const auto player = json.find("PlayerData");
    if (player == json.end() || !player->is_object()) {
        reader.Fail(player == json.end() ? "PlayerData is missing" : fmt::format("PlayerData is {}, not an object", player->type_name()));
    }
    // Must return before the dereference below, since `player` may be the end iterator or not an
    // object. If Level was faulty too, its reason is the one returned.
    if (reader.error) return reader.error;
    PlayerData& data = read.PlayerData;
    reader.Int(*player, "Spice", data.Spice, "PlayerData.", 0);
    reader.Int(*player, "Metal", data.Metal, "PlayerData.", 0);
    reader.Int(*player, "ArmoryDonationProgress", data.ArmoryDonationProgress, "PlayerData.", 0);
    // Adapts Number to the call Map makes for each pair. The place passed in looks like
    // "PlayerData.TentStatData[2]", so a message points at the exact pair.
    const auto level = [&reader](const nlohmann::json& value, int& out, const std::string& place) {
        reader.Number(value, out, place, 0);
    };
    reader.Map(*player, "WorkstationLevels", data.WorkstationLevels, level);
    reader.Map(*player, "HarvesterStatData", data.HarvesterStatData,
               [&reader](const nlohmann::json& value, HarvesterData& out, const std::string& place) {
                   if (!value.is_object()) {
                       reader.Fail(fmt::format("{} is {}, not a harvester record", place, value.type_name()));
                       return;
                   }
                   // The dot joins the pair's place to the member name, giving
                   // "PlayerData.HarvesterStatData[1].WorkerCount".
                   const std::string where = place + ".";
                   reader.Int(value, "WorkerCount", out.WorkerCount, where, 0);
                   reader.Int(value, "OutputStatLevel", out.OutputStatLevel, where, 0);
                   reader.Int(value, "DurationStatLevel", out.DurationStatLevel, where, 0);
               });
    reader.Map(*player, "TentStatData", data.TentStatData, level);
    if (reader.error) return reader.error;
    // The only write to the caller's record, reached once all fields have passed.
    record = std::move(read);
    return std::nullopt;
}
