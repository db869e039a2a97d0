/*
 * Opens Preferences on a fresh temporary folder in each test and checks values through the live
 * object and through another one opened on the same folder, which shows what really reached
 * prefs.json. Setters and deletions write before they return and report success, while getters
 * answer with the caller's default when no fitting value is stored. The failure tests damage the
 * file or block its temporary name.
 */
#include "engine/services/Preferences.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "TempDirectory.h"
#include "engine/services/Log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;
using servicestest::ReadText;
using servicestest::TempDirectory;
using servicestest::WriteText;

TEST(PreferencesTest, ValuesPersistAndAbsentKeysGiveTheDefault) {
    TempDirectory dir;
    {
        Preferences prefs(dir.Path());
        EXPECT_EQ(prefs.GetInt("Volume", 7), 7);
        EXPECT_EQ(prefs.GetFloat("Scroll", 1.5f), 1.5f);
        EXPECT_EQ(prefs.GetString("Name", "none"), "none");
        EXPECT_TRUE(prefs.SetInt("Volume", -3));
        EXPECT_TRUE(prefs.SetFloat("Scroll", 0.1f));
        EXPECT_TRUE(prefs.SetString("Name", "Arrakis \"north\""));
    }
    Preferences prefs(dir.Path());
    EXPECT_EQ(prefs.FilePath(), dir / "prefs.json");
    EXPECT_EQ(prefs.GetInt("Volume"), -3);
    // 0.1f has no exact binary form, so exact equality shows that the file keeps enough digits to
    // restore the same float.
    EXPECT_EQ(prefs.GetFloat("Scroll"), 0.1f);
    EXPECT_EQ(prefs.GetString("Name"), "Arrakis \"north\"");
    EXPECT_EQ(prefs.GetFloat("Volume"), -3.0f) << "integers read as floats";
}

TEST(PreferencesTest, ValueOfAnotherTypeGivesTheDefaultWithAWarning) {
    TempDirectory dir;
    WriteText(dir / "prefs.json", R"({"Big": 5000000000, "Text": "loud", "Ratio": 0.5, "List": true})");
    LogCapture log;
    Preferences prefs(dir.Path());
    // 5000000000 is above the int maximum of 2147483647 and must give the default, not a wrapped
    // number. Likewise 0.5 is not cut down to 0 when read as an int.
    EXPECT_EQ(prefs.GetInt("Big", 1), 1);
    EXPECT_EQ(prefs.GetInt("Text", 2), 2);
    EXPECT_EQ(prefs.GetInt("Ratio", 3), 3);
    EXPECT_EQ(prefs.GetFloat("Text", 4.0f), 4.0f);
    EXPECT_EQ(prefs.GetString("List", "x"), "x");
    // Five mismatched reads, one warning for each.
    EXPECT_EQ(log.Count(LogLevel::Warning), 5u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"\"Big\"", "prefs.json"}));
    EXPECT_TRUE(prefs.HasKey("Text")) << "the value is kept";
}

TEST(PreferencesTest, DeleteKeyAndDeleteAllPersist) {
    TempDirectory dir;
    Preferences prefs(dir.Path());
    ASSERT_TRUE(prefs.SetInt("A", 1));
    ASSERT_TRUE(prefs.SetString("B", "b"));
    ASSERT_TRUE(prefs.SetFloat("C", 2.5f));

    EXPECT_TRUE(prefs.DeleteKey("A"));
    EXPECT_FALSE(prefs.HasKey("A"));
    // A second object is opened while the first is still alive, so the deletion must be on disk by
    // now, not held back until destruction.
    EXPECT_TRUE(Preferences(dir.Path()).HasKey("B"));
    EXPECT_FALSE(Preferences(dir.Path()).HasKey("A"));

    EXPECT_TRUE(prefs.DeleteAll());
    EXPECT_FALSE(prefs.HasKey("B"));
    EXPECT_FALSE(prefs.HasKey("C"));
    Preferences reopened(dir.Path());
    EXPECT_FALSE(reopened.HasKey("B"));
    EXPECT_FALSE(reopened.HasKey("C"));
    EXPECT_EQ(reopened.GetInt("A", 9), 9);
}

TEST(PreferencesTest, RefusedWritesChangeNothing) {
    TempDirectory dir;
    Preferences prefs(dir.Path());
    ASSERT_TRUE(prefs.SetFloat("Scroll", 2.0f));
    {
        LogCapture log;
        // JSON has no form for NaN or infinity, so such a value is turned away before it replaces
        // the stored 2.0.
        EXPECT_FALSE(prefs.SetFloat("Scroll", std::numeric_limits<float>::quiet_NaN()));
        EXPECT_FALSE(prefs.SetFloat("Scroll", std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, {"\"Scroll\""}));
    }
    // A directory at the temporary name keeps the new file from being created, so every write from
    // here on fails.
    std::filesystem::create_directory(dir / "prefs.json.tmp");
    LogCapture log;
    EXPECT_FALSE(prefs.SetInt("Volume", 3));
    EXPECT_FALSE(prefs.DeleteAll());
    EXPECT_TRUE(log.Contains(LogLevel::Error, {"prefs.json"}));
    // After a failed write the values in memory must still match the file: no Volume was added and
    // Scroll outlived DeleteAll.
    EXPECT_FALSE(prefs.HasKey("Volume"));
    EXPECT_EQ(prefs.GetFloat("Scroll"), 2.0f);
    EXPECT_EQ(Preferences(dir.Path()).GetFloat("Scroll"), 2.0f);
}

TEST(PreferencesTest, DamagedFileIsRecoveredFromItsBackup) {
    TempDirectory dir;
    {
        Preferences prefs(dir.Path());
        ASSERT_TRUE(prefs.SetInt("Volume", 4));
        // The second write turns the file holding 4 into the backup. That is why 4, not 5, comes
        // back after the damage.
        ASSERT_TRUE(prefs.SetInt("Volume", 5));
    }
    WriteText(dir / "prefs.json", "{\"Vol");
    LogCapture log;
    Preferences prefs(dir.Path());
    EXPECT_EQ(prefs.GetInt("Volume"), 4);
    EXPECT_EQ(ReadText(dir / "prefs.json.unreadable-1"), "{\"Vol");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"prefs.json", "prefs.json.unreadable-1"}));
}

}  // namespace
