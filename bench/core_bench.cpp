// Scene loading cost: building and activating a scene of 1,000 objects with 3 components each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeBuilder.h"

namespace {

// The three components give the loader different kinds of field to fill: numbers here, a string
// and a vector in BenchB, an object reference and a list in BenchC. The names passed to Field are
// the keys WriteScene puts under "fields", so both must change together.
class BenchA : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<BenchA>& t) { t.Field("speed", &BenchA::speed).Field("count", &BenchA::count); }
    float speed = 0;
    int count = 0;
};
class BenchB : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<BenchB>& t) { t.Field("label", &BenchB::label).Field("offset", &BenchB::offset); }
    std::string label;
    engine::Vector3 offset{0};
};
class BenchC : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<BenchC>& t) { t.Field("target", &BenchC::target).Field("levels", &BenchC::levels); }
    engine::Ref<engine::GameObject> target;
    std::vector<int> levels;
};
// The registered names match the "type" strings in the scene text.
SF_REGISTER_COMPONENT(BenchA, "BenchA", engine::Component);
SF_REGISTER_COMPONENT(BenchB, "BenchB", engine::Component);
SF_REGISTER_COMPONENT(BenchC, "BenchC", engine::Component);

// Returns the content root, with the scene below it in scenes/. The folder name is fixed, so each
// run overwrites the previous file.
std::filesystem::path WriteScene() {
    auto dir = std::filesystem::temp_directory_path() / "sandforge-bench-core";
    std::filesystem::create_directories(dir / "scenes");
    std::string s = R"({"objects": [)";
    for (int i = 0; i < 1000; ++i) {
        if (i) s += ",";
        // Doubled braces are fmt's escape for a literal brace. {0} is the object's index and {1}
        // is half of it, rounded down: object 7 refers to o3, and object 0 to itself.
        s += fmt::format(
            R"({{"name": "Object {0}", "id": "o{0}", "transform": {{"position": [{0}, 0, 1], "rotation": [0, 45, 0]}},
               "components": [{{"type": "BenchA", "fields": {{"speed": 1.5, "count": {0}}}}},
                              {{"type": "BenchB", "fields": {{"label": "Item {0}", "offset": [1, 2, 3]}}}},
                              {{"type": "BenchC", "fields": {{"target": {{"ref": "o{1}"}}, "levels": [5, 10, 15]}}}}]}})",
            i, i / 2);
    }
    s += "]}";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // benchmark loads it.
    std::ofstream(dir / "scenes/Big.json") << s;
    return dir;
}

// Writing the file and setting up the engine happen once, outside the timed loop. The root, build
// list and scene builder must be in place before the first LoadScene.
void scene_load_1000_objects_ms(benchmark::State& state) {
    const auto root = WriteScene();
    engine::Engine engine;
    engine.Assets().SetRoot(root);
    engine.Scenes().SetBuildList({"scenes/Big.json"});
    engine.Scenes().SetSceneBuilder([&](const std::string& path, engine::Scene& scene, std::string& error) {
        return engine::ContentBuilder::BuildSceneFile(engine.Assets(), path, scene, error);
    });
    for (auto _ : state) {
        // Index 0 is the only entry of the build list, scenes/Big.json.
        engine::Scene* scene = engine.Scenes().LoadScene(0);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        // The unload and the two frames after it run with the timer paused, so the figure covers
        // loading alone.
        engine.Scenes().UnloadSceneAsync(scene);
        engine.Frame(1.0f / 60);
        engine.Frame(1.0f / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(scene_load_1000_objects_ms)->Unit(benchmark::kMillisecond);

}  // namespace
