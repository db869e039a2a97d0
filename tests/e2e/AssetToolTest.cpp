/*
 * Runs the built asset tool on a stat file in a temporary directory, then checks exit codes, the
 * rewritten JSON and the messages for refused commands.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Sandforge.h"

namespace {

using sandforge::test::TempDir;

sandforge::test::RunResult RunAssetTool(const std::vector<std::string>& args) {
    return sandforge::test::RunBuilt("tools/asset_tool", args);
}

TEST(AssetTool, RewritesAStatFileAndRefusesBadCommands) {
    TempDir dir;
    const auto file = dir.path / "Speed.json";
    std::ofstream(file) << R"({"type": "DefaultNamespace.Game.Scriptables.Stat", "fields": {"Level": 3, "BaseCost": 40, "exponent": 2}})";

    const auto prices = RunAssetTool({file.string(), "UpgradePrice", "3"});
    ASSERT_EQ(prices.exitCode, 0) << prices.output;
    // Works on the file the first command rewrote, so the checks below cover the result of both.
    const auto reset = RunAssetTool({file.string(), "ResetLevel"});
    ASSERT_EQ(reset.exitCode, 0) << reset.output;
    std::ifstream in(file);
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // assertion catches before any field is read.
    const auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["fields"]["Level"], 1);
    // Three rows were asked for; prices start at BaseCost 40 and double each row, matching the
    // exponent of 2.
    EXPECT_EQ(j["fields"]["StatConfigData"], nlohmann::json::parse(R"([{"Stat": 0, "UpgradePrice": 40},
        {"Stat": 0, "UpgradePrice": 80}, {"Stat": 0, "UpgradePrice": 160}])"));

    const auto unknown = RunAssetTool({file.string(), "Grow", "3"});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_NE(unknown.output.find("unknown operation \"Grow\""), std::string::npos) << unknown.output;
    const auto noCount = RunAssetTool({file.string(), "SetStat"});
    EXPECT_NE(noCount.exitCode, 0);
    EXPECT_NE(noCount.output.find("needs a row count"), std::string::npos) << noCount.output;
}

}  // namespace
