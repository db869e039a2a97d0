// asset_tool: runs an authoring operation on a stat or main base data-asset file and rewrites
// the file in place.
//
//   asset_tool content/assets/Stats/HarvestDuration.json UpgradePrice 6
//   asset_tool content/assets/Stats/HarvestDuration.json SetStat 6
//   asset_tool content/assets/Stats/HarvestDuration.json ResetLevel
//   asset_tool content/assets/MainBase.json UpgradePrice 8
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "Game/Scriptables/ScriptableAuthoring.h"

// Exit codes tell the failures apart: 2 for an unknown operation or a missing row count, 1 when
// the operation itself fails, 0 on success. CLI11_PARSE returns from main with its own code for
// arguments it cannot parse and for --help.
int main(int argc, char** argv) {
    using DefaultNamespace::Game::Scriptables::AuthoringOperation;
    using DefaultNamespace::Game::Scriptables::ScriptableAuthoring;

    CLI::App cli{"Fills the tables of a stat or main base data asset and rewrites its file.\n"
                 "UpgradePrice COUNT: prices of rows 0..COUNT-1 (Stat or MainBaseScriptable)\n"
                 "SetStat COUNT: values of rows 0..COUNT-1 (Stat)\n"
                 "ResetLevel: Level = 1 (Stat)"};
    std::string file;
    std::string operationName;
    int count = 0;
    cli.add_option("file", file, "The data-asset JSON file")->required();
    cli.add_option("operation", operationName, "UpgradePrice, SetStat or ResetLevel")->required();
    // The option is kept so the code can tell an omitted count from an explicit 0, since both
    // leave `count` at 0.
    auto* countOption = cli.add_option("count", count, "Number of rows to fill");
    CLI11_PARSE(cli, argc, argv);

    const auto operation = ScriptableAuthoring::ParseOperation(operationName);
    if (!operation) {
        std::cerr << "asset_tool: unknown operation \"" << operationName << "\" (UpgradePrice, SetStat or ResetLevel)\n";
        return 2;
    }
    // Only ResetLevel works without a count. "UpgradePrice" alone stops here, while "UpgradePrice
    // 0" goes on to Run, which gets the 0.
    if (*operation != AuthoringOperation::ResetLevel && !*countOption) {
        std::cerr << "asset_tool: " << operationName << " needs a row count\n";
        return 2;
    }
    // For ResetLevel without a count this passes 0. The result's message is printed either way, to
    // stdout on success and to stderr on failure.
    const auto result = ScriptableAuthoring::Run(file, *operation, count);
    (result.ok ? std::cout : std::cerr) << result.message << '\n';
    return result.ok ? 0 : 1;
}
