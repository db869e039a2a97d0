// picture_tool: photographs a model template in the picture studio scene and writes a square
// PNG: the building pictures of the purchase and level-up panels.
//
//   picture_tool --content content --template templates/models/Tent1.json
//                --out content/textures/pictures/Tent1.png
//
// The studio (scenes/PictureStudio.json) holds the camera, its angle and the background; its
// object "Model" receives a copy of the template.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>

#include "engine/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentBuilder.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

// Loads the studio scene, places a copy of the template in it, runs one frame, then draws
// offscreen and saves the picture. Each step depends on the one before it, and a failed load,
// lookup, renderer creation or save ends the run with code 1 and a message on stderr.
int main(int argc, char** argv) {
    CLI::App cli{"Renders a model template in the picture studio and writes a square PNG."};
    std::filesystem::path content = "content";
    std::string templatePath;
    std::filesystem::path out;
    int size = 320;
    cli.add_option("--content", content, "The content folder")->check(CLI::ExistingDirectory);
    cli.add_option("--template", templatePath, "The model template, relative to the content folder")->required();
    cli.add_option("--out", out, "The PNG to write")->required();
    cli.add_option("--size", size, "Width and height in pixels")->check(CLI::Range(32, 2048));
    CLI11_PARSE(cli, argc, argv);

    engine::Engine engine;
    engine.Assets().SetRoot(content);
    engine.Scenes().SetBuildList({"scenes/PictureStudio.json"});
    // The builder has to be in place before LoadScene below. It holds the engine by reference,
    // which works because both live until main returns.
    engine.Scenes().SetSceneBuilder([&engine](const std::string& path, engine::Scene& scene, std::string& message) {
        return engine::ContentBuilder::BuildSceneFile(engine.Assets(), path, scene, message);
    });
    // Shared by the scene load, the template load and the renderer creation. Each returns at once
    // on failure, so the printed text belongs to the step that failed.
    std::string error;
    // Index 0 is the studio, the only entry in the build list set above.
    if (engine.Scenes().LoadScene(0, &error) == nullptr) {
        std::cerr << "picture_tool: " << error << '\n';
        return 1;
    }
    engine::GameObject* stand = engine::FindObject("Model");
    if (stand == nullptr) {
        std::cerr << "picture_tool: the studio has no object \"Model\"\n";
        return 1;
    }
    const engine::GameObject* model = engine.Assets().LoadTemplate(templatePath, &error);
    if (model == nullptr) {
        std::cerr << "picture_tool: " << error << '\n';
        return 1;
    }
    engine::Instantiate(*model, &stand->GetTransform(), false);
    // The same square size as the offscreen renderer below, set before the frame runs so the
    // engine and the picture agree on the dimensions.
    engine.Input().SetScreenSize({static_cast<float>(size), static_cast<float>(size)});
    // The frame comes after the copy is placed, so the model is already part of the scene when it
    // runs.
    engine.Frame(1.0f / 60.0f);

    auto renderer = engine::Renderer::CreateOffscreen(size, size, &error);
    if (!renderer) {
        std::cerr << "picture_tool: " << error << '\n';
        return 1;
    }
    renderer->SetContentRoot(content);
    engine::RenderSystem::Draw(engine, *renderer);
    // A bare file name such as Tent1.png has an empty parent path, so there is no folder to
    // create.
    if (!out.parent_path().empty()) std::filesystem::create_directories(out.parent_path());
    // The outcome is held in a variable so that EndFrame runs whether or not the save worked.
    const bool saved = renderer->SavePNG(out);
    renderer->EndFrame();
    if (!saved) {
        std::cerr << "picture_tool: cannot write " << out << '\n';
        return 1;
    }
    std::cout << out.string() << '\n';
    return 0;
}
