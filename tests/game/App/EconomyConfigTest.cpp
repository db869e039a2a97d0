/*
 * Checks how prices and values are looked up by level in lists loaded from a JSON asset, and how a
 * lookup past the authored entries fills the gap. Such a lookup changes the list it reads, so the
 * order of the checks within a test matters.
 */
#include "App/EconomyConfig.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

using Velt::App::Managers::App::EconomyConfig;

class EconomyConfigTest : public sandforge::test::EngineFixture {
protected:
    EconomyConfig* LoadConfig() {
        WriteContent("assets/Economy.json", R"({"type": "Velt.App.Managers.App.EconomyConfig", "fields": {
            "_stat1Values": [10, 12], "_stat1Prices": [100, 150, 250],
            "_stat2Values": [1, 3, 5], "_stat2Prices": [100, 200, 250],
            "_stat3Values": [7], "_stat3Prices": [5, 5]}})");
        std::string error;
        auto* config = _engine.Assets().Load<EconomyConfig>("assets/Economy.json", &error);
        // ASSERT_NE cannot be used in a function that returns a value, so each test repeats the
        // null check itself.
        EXPECT_NE(config, nullptr) << error;
        return config;
    }
};

TEST_F(EconomyConfigTest, LookupsPastTheEndAppendOneEntryPerMissingLevel) {
    EconomyConfig* config = LoadConfig();
    ASSERT_NE(config, nullptr);

    EXPECT_EQ(config->GetStat1Price(2), 250);  // authored: nothing appended
    EXPECT_EQ(config->Stat1Prices().size(), 3u);
    // The authored steps are 50 and 100 and the appended one is 200, giving 250 + 200 = 450. The
    // second price list goes on in steps of 50 instead.
    EXPECT_EQ(config->GetStat1Price(3), 450);  // level == length: exactly one entry
    EXPECT_EQ(config->Stat1Prices().size(), 4u);
    EXPECT_EQ(config->GetStat2Price(5), 400);  // two beyond the length: three entries
    EXPECT_EQ(config->Stat2Prices(), (std::vector<int>{100, 200, 250, 300, 350, 400}));

    // Levels 2 and 3 are both missing, so the step of 2 is repeated: 12, 14, 16.
    EXPECT_FLOAT_EQ(config->GetStat1Value(3), 16.0f);
    EXPECT_EQ(config->Stat1Values(), (std::vector<int>{10, 12, 14, 16}));
    EXPECT_FLOAT_EQ(config->GetStat2Value(1), 3.0f);
    EXPECT_EQ(config->Stat2Values().size(), 3u);
}

TEST_F(EconomyConfigTest, LookupsThatCannotBeAnsweredYieldZeroAndChangeNothing) {
    EconomyConfig* config = LoadConfig();
    ASSERT_NE(config, nullptr);

    EXPECT_EQ(config->GetStat1Price(-1), 0);
    EXPECT_FLOAT_EQ(config->GetStat1Value(-1), 0.0f);
    EXPECT_EQ(config->GetStat3Price(4), 0);    // two prices cannot be extrapolated
    // The single value 7 gives no step to continue. Two values were enough for the first list,
    // while prices need more than two.
    EXPECT_FLOAT_EQ(config->GetStat3Value(2), 0.0f);
    EXPECT_EQ(config->GetStat3Price(1), 5);    // authored entries still answer
    EXPECT_EQ(config->Stat3Prices().size(), 2u);
    EXPECT_EQ(config->Stat3Values().size(), 1u);
    EXPECT_EQ(config->Stat1Prices().size(), 3u);
}

}  // namespace
