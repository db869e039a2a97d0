/*
 * Exercises a registry of debug actions and adjustable float values, each found by its id or by
 * its name, with or without a category. Registering returns a positive id, or 0 when the entry is
 * refused. The tests look at the order of Entries, because a lookup by name alone depends on it,
 * and at what happens when an entry is replaced, removed or used as the wrong kind.
 */
#include "engine/services/DebugOptions.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/services/Log.h"

namespace {

using engine::DebugEntry;
using engine::DebugOptions;

// Turns the entries into "category/name" texts, so that order and content are checked in one
// comparison.
std::vector<std::string> Listing(const DebugOptions& options) {
    std::vector<std::string> listing;
    for (const DebugEntry& entry : options.Entries()) listing.push_back(entry.category + "/" + entry.name);
    return listing;
}

TEST(DebugOptionsTest, EntriesAreListedByCategoryPriorityAndName) {
    struct Registration {
        const char* category;
        const char* name;
        int priority;
    };
    // Given in mixed order, so a registry that merely kept the order of registration would fail.
    const std::vector<Registration> registrations = {
        {"Default", "Zoom", 0},  {"Camera", "Scroll Speed", 5}, {"Default", "Reset Game", 0},
        {"Camera", "Shake", -1}, {"Default", "Add Spice", 2},  {"Camera", "Focus", 5},
    };
    DebugOptions options;
    for (const Registration& r : registrations) {
        EXPECT_GT(options.AddAction(r.category, r.name, r.priority, [] {}), 0);
    }
    // Category decides first, then the lower priority: Shake at -1 leads Camera. Focus and Scroll
    // Speed tie at 5 and fall back to the name, as do Reset Game and Zoom at 0.
    EXPECT_EQ(Listing(options), (std::vector<std::string>{"Camera/Shake", "Camera/Focus", "Camera/Scroll Speed",
                                                          "Default/Reset Game", "Default/Zoom",
                                                          "Default/Add Spice"}));
}

TEST(DebugOptionsTest, SameNameInTheSameCategoryReplacesTheEntry) {
    DebugOptions options;
    // The actions add 1, 100 and 10, so the sum tells which of them ran: 10 after the first call
    // means the replacement ran and the replaced one did not.
    int calls = 0;
    const int first = options.AddAction("Default", "Reset Game", 0, [&] { calls += 1; });
    const int other = options.AddAction("Cheats", "Reset Game", 0, [&] { calls += 100; });
    const int second = options.AddAction("Default", "Reset Game", 3, [&] { calls += 10; });

    EXPECT_NE(first, second);
    EXPECT_EQ(Listing(options), (std::vector<std::string>{"Cheats/Reset Game", "Default/Reset Game"}));
    EXPECT_EQ(options.Entries().back().sortPriority, 3);

    EXPECT_FALSE(options.Remove(first)) << "the replaced id is gone";
    EXPECT_TRUE(options.InvokeAction("Default", "Reset Game"));
    EXPECT_EQ(calls, 10);
    // Cheats sorts before Default, so the plain name reaches the action that adds 100, giving 110.
    EXPECT_TRUE(options.InvokeAction("Reset Game")) << "plain names take the first in listing order";
    EXPECT_EQ(calls, 110);

    EXPECT_TRUE(options.Remove(other));
    EXPECT_TRUE(options.Remove(second));
    EXPECT_TRUE(options.Entries().empty());
    EXPECT_FALSE(options.InvokeAction("Reset Game"));
}

TEST(DebugOptionsTest, FloatOptionsGoThroughTheirGetterAndSetter) {
    DebugOptions options;
    float scrollSpeed = 1.0f;
    // The registry holds no value of its own: the getter and setter work on scrollSpeed, so a
    // change is seen on both sides at once.
    const int id = options.AddFloatOption(
        "Default", "Scroll Speed", 0, [&] { return scrollSpeed; }, [&](float v) { scrollSpeed = v; });
    options.AddAction("Default", "Reset Game", 0, [] {});

    EXPECT_EQ(options.GetFloat("Scroll Speed"), 1.0f);
    EXPECT_TRUE(options.SetFloat("Scroll Speed", 2.5f));
    EXPECT_EQ(scrollSpeed, 2.5f);
    EXPECT_TRUE(options.SetFloat(id, 3.0f));
    EXPECT_EQ(options.GetFloat("Default", "Scroll Speed"), 3.0f);

    // Actions and options are not interchangeable.
    EXPECT_FALSE(options.InvokeAction("Scroll Speed"));
    EXPECT_FALSE(options.InvokeAction(id));
    // A failed read gives no value instead of 0, which could be mistaken for a real setting.
    EXPECT_EQ(options.GetFloat("Reset Game"), std::nullopt);
    EXPECT_FALSE(options.SetFloat("Reset Game", 1.0f));
    EXPECT_EQ(options.GetFloat("Missing"), std::nullopt);
    EXPECT_EQ(options.GetFloat("Camera", "Scroll Speed"), std::nullopt);
}

TEST(DebugOptionsTest, ActionMayChangeTheRegistryWhileRunning) {
    DebugOptions options;
    int calls = 0;
    // Declared before the action, because the lambda captures it by reference and reads the id
    // only when it runs, after AddAction has returned it.
    int self = 0;
    self = options.AddAction("Default", "Once", 0, [&] {
        // The action removes its own entry while running, and the 64 additions then push the
        // storage to grow. InvokeAction must keep the callable alive until it returns, since the
        // lambda goes on using its captures.
        options.Remove(self);
        for (int i = 0; i < 64; ++i) options.AddAction("Default", fmt::format("Added {}", i), i, [] {});
        ++calls;
    });
    EXPECT_TRUE(options.InvokeAction(self));
    EXPECT_EQ(calls, 1);
    // Exactly the 64 added entries: the action's own one is gone.
    EXPECT_EQ(options.Entries().size(), 64u);
    EXPECT_FALSE(options.InvokeAction("Once"));
}

// A missing name, action or setter each gives the id 0, adds no entry and logs one warning, hence
// the count of 3.
TEST(DebugOptionsTest, IncompleteRegistrationsAreRefused) {
    engine::LogCapture log;
    DebugOptions options;
    EXPECT_EQ(options.AddAction("Default", "", 0, [] {}), 0);
    EXPECT_EQ(options.AddAction("Default", "No action", 0, nullptr), 0);
    EXPECT_EQ(options.AddFloatOption("Default", "No setter", 0, [] { return 1.0f; }, nullptr), 0);
    EXPECT_TRUE(options.Entries().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
}

}  // namespace
