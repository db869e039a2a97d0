#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Sandforge.h"

namespace {

using sandforge::test::TempDir;

struct ToolResult {
    int exitCode = -1;
    std::string output;
};

ToolResult RunAssetTool(const std::string& arguments) {
    const std::string command = std::string(SANDFORGE_BINARY_DIR) + "/tools/asset_tool " + arguments + " 2>&1";
    ToolResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(AssetTool, RewritesAStatFileAndRefusesBadCommands) {
    TempDir dir;
    const auto file = dir.path / "Speed.json";
    std::ofstream(file) << R"({"type": "DefaultNamespace.Game.Scriptables.Stat", "fields": {"Level": 3, "BaseCost": 40, "exponent": 2}})";

    const auto prices = RunAssetTool("'" + file.string() + "' UpgradePrice 3");
    ASSERT_EQ(prices.exitCode, 0) << prices.output;
    const auto reset = RunAssetTool("'" + file.string() + "' ResetLevel");
    ASSERT_EQ(reset.exitCode, 0) << reset.output;
    std::ifstream in(file);
    const auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["fields"]["Level"], 1);
    EXPECT_EQ(j["fields"]["StatConfigData"], nlohmann::json::parse(R"([{"Stat": 0, "UpgradePrice": 40},
        {"Stat": 0, "UpgradePrice": 80}, {"Stat": 0, "UpgradePrice": 160}])"));

    const auto unknown = RunAssetTool("'" + file.string() + "' Grow 3");
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_NE(unknown.output.find("unknown operation \"Grow\""), std::string::npos) << unknown.output;
    const auto noCount = RunAssetTool("'" + file.string() + "' SetStat");
    EXPECT_NE(noCount.exitCode, 0);
    EXPECT_NE(noCount.output.find("needs a row count"), std::string::npos) << noCount.output;
}

}  // namespace
