#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace DefaultNamespace::Game::Scriptables {

// The authoring operations of the stat and main base assets, run on their content files (the
// asset_tool command). The running game never calls them.
enum class AuthoringOperation {
    UpgradePrice,  // Stat.UpgradePrice(count) or MainBaseScriptable.UpgradePrice(count)
    SetStat,       // Stat.SetStat(count)
    ResetLevel,    // Stat.ResetLevel()
};

struct AuthoringResult {
    bool ok = false;
    // On success what was changed ("assets/Stats/Duration.json: StatConfigData: 4 rows"); on
    // failure the file and what is wrong with it.
    std::string message;
};

class ScriptableAuthoring {
public:
    ScriptableAuthoring() = delete;

    // "UpgradePrice", "SetStat" or "ResetLevel"; nullopt for anything else.
    [[nodiscard]] static std::optional<AuthoringOperation> ParseOperation(std::string_view name);

    // Reads the data-asset file at `file` ({"type": ..., "fields": {...}}), loads the asset it
    // describes, runs `operation` with `count` (ignored by ResetLevel) and writes the one field
    // the operation changes back into the file. Everything else in the file (other fields,
    // other keys, key order, number spelling) stays as it was. The write is atomic: a sibling
    // temporary file, flushed to disk, renamed over the original.
    //
    // Fails, leaving the file untouched, when it cannot be read, is not JSON, is not a data
    // asset of a type the operation applies to, or its fields do not load; the message names
    // the file and the JSON path of the fault.
    [[nodiscard]] static AuthoringResult Run(const std::filesystem::path& file, AuthoringOperation operation, int count);
};

}  // namespace DefaultNamespace::Game::Scriptables
