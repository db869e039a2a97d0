/*
 * Checks how a JSON reference to an object or template picks one component when the field accepts
 * any kind. Each case is pasted into the same small scene, which is loaded; then either the chosen
 * component's type name or the error text is compared, and a loaded scene is unloaded before the
 * next case.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "support/EngineFixture.h"

using namespace engine;
using sandforge::test::EngineFixture;

namespace {

class Marker : public Component {};
SF_REGISTER_COMPONENT(Marker, "ComponentRefTestMarker", Component);
// Derives from Marker, so a Beacon also counts as a Marker wherever types are matched by base
// class.
class Beacon : public Marker {};
SF_REGISTER_COMPONENT(Beacon, "ComponentRefTestBeacon", Marker);

class Holder : public Component {
public:
    static void Reflect(TypeBuilder<Holder>& type) { type.Field("any", &Holder::any); }
    // Typed as the base class, so the field alone does not say which component is meant.
    Ref<Component> any;
};
SF_REGISTER_COMPONENT(Holder, "ComponentRefTestHolder", Component);

class ComponentRefTest : public EngineFixture {};

TEST_F(ComponentRefTest, AComponentReferenceCanNameTheComponentItMeans) {
    // Marker comes before Beacon here, so asking for the Beacon has to pass over an earlier
    // component.
    WriteContent("templates/Lamp.json", R"({"object": {"name": "Lamp", "components": [
        {"type": "ComponentRefTestMarker"}, {"type": "ComponentRefTestBeacon"}]}})");
    const struct {
        const char* reference;
        const char* expectedType;  // null: the load fails
        const char* error;
    } cases[] = {
        {R"({"template": "templates/Lamp.json"})", "Transform", nullptr},
        {R"({"template": "templates/Lamp.json", "component": "ComponentRefTestBeacon"})", "ComponentRefTestBeacon", nullptr},
        {R"({"template": "templates/Lamp.json", "component": "ComponentRefTestMarker"})", "ComponentRefTestMarker", nullptr},
        {R"({"ref": "post", "component": "ComponentRefTestBeacon"})", "ComponentRefTestBeacon", nullptr},
        {R"({"ref": "post", "component": "ComponentRefTestHolder"})", nullptr, "has no component \"ComponentRefTestHolder\""},
        {R"({"template": "templates/Lamp.json", "component": "Nope"})", nullptr, "/component: unknown component type \"Nope\""},
        {R"({"template": "templates/Lamp.json", "component": 3})", nullptr, "expected a component type name"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Doubled braces are how fmt writes literal ones; the single pair {} takes the case's
        // reference.
        Scene* scene = LoadSceneText(fmt::format(R"({{"objects": [
            {{"name": "Post", "id": "post", "components": [{{"type": "ComponentRefTestBeacon"}}]}},
            {{"name": "H", "components": [{{"type": "ComponentRefTestHolder", "fields": {{"any": {}}}}}]}}]}})",
                                                 c.reference),
                                     &error);
        if (!c.expectedType) {
            EXPECT_EQ(scene, nullptr) << c.reference;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.reference << ": " << error;
            continue;
        }
        ASSERT_NE(scene, nullptr) << c.reference << ": " << error;
        // Index 1 is the object "H", the second in the scene.
        auto* holder = scene->Roots()[1]->GetComponent<Holder>();
        ASSERT_TRUE(holder->any) << c.reference;
        EXPECT_EQ(holder->any->TypeName(), c.expectedType) << c.reference;
        _engine.Scenes().UnloadSceneAsync(scene);
        // The unload is asynchronous, so the engine is stepped before the next case loads its
        // scene.
        Step(2);
    }
}

}  // namespace
