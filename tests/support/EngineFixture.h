#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/SceneManager.h"

namespace sandforge::test {

// One engine per test, with a content root in a fresh temporary folder. Files written with
// WriteContent are read by the asset database and the scene builder.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture();
    ~EngineFixture() override;

    void WriteContent(const std::string& relativePath, const std::string& text);
    // Runs `count` frames of exactly 1/60 s.
    void Step(int count = 1);
    // Uses the content builder for build scenes; returns the scene or null (errors in `error`).
    engine::Scene* LoadSceneText(const std::string& json, std::string* error = nullptr);

    std::filesystem::path _root;
    engine::Engine _engine;
};

// Records lifecycle calls of the test components, in order.
std::vector<std::string>& Journal();

}  // namespace sandforge::test
