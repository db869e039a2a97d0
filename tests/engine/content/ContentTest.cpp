/*
 * Loads scenes, assets and templates from JSON text and checks the objects that come out, or the
 * error when the content is broken. Widget and Table describe their fields and methods through
 * Reflect and are registered under a type name, which is how the JSON reaches them. Tests first
 * put files in place with WriteContent, then load through LoadSceneText or the asset database. The
 * broken scenes sit in one table that drives a parameterised test. The last tests copy templates
 * and check which references move to the copy and which stay.
 */
#include <gtest/gtest.h>

#include "engine/content/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "support/EngineFixture.h"

using namespace engine;
using sandforge::test::EngineFixture;

enum class Flavour { Sweet = 0, Sour = 1 };
// These names are what JSON uses for the values, and the error for an unknown name lists them in
// this order.
SF_ENUM(Flavour, {"Sweet", Flavour::Sweet}, {"Sour", Flavour::Sour});

namespace {

// A record inside Table's rows. It has no registered type name, so the JSON rows carry no "type"
// key, and the keys differ from the members: "Stat" fills value and "UpgradePrice" fills price.
struct Row {
    float value = 0;
    int price = 0;
    static void Reflect(RecordBuilder<Row>& r) { r.Field("Stat", &Row::value).Field("UpgradePrice", &Row::price); }
};

class Table : public DataAsset {
public:
    static void Reflect(TypeBuilder<Table>& type) { type.Field("Level", &Table::level).Field("Rows", &Table::rows); }
    int level = 1;
    std::vector<Row> rows;
};
// The quoted name, not the C++ class name, is what an asset file gives as its "type".
SF_REGISTER_ASSET(Table, "ContentTestTable", DataAsset);

// Carries fields of many kinds for the loader to fill, from plain numbers to references, lists and
// an event, and two methods that an event in JSON can call by name.
class Widget : public Component {
public:
    static void Reflect(TypeBuilder<Widget>& type) {
        // The strings are the JSON keys, so renaming a member leaves content valid while changing
        // a string breaks it. The alias lets content that still says "_oldName" fill the field now
        // called "_newName".
        type.Field("count", &Widget::count)
            .Field("speed", &Widget::speed)
            .Field("flag", &Widget::flag)
            .Field("label", &Widget::label)
            .Field("flavour", &Widget::flavour)
            .Field("offset", &Widget::offset)
            .Field("tint", &Widget::tint)
            .Field("target", &Widget::target)
            .Field("partner", &Widget::partner)
            .Field("levels", &Widget::levels)
            .Field("table", &Widget::table)
            .Field("prefab", &Widget::prefab)
            .Field("onTap", &Widget::onTap)
            .Field("_newName", &Widget::renamed)
            .Alias("_oldName", "_newName")
            .Method("Tap", &Widget::Tap)
            .Method("Add", &Widget::Add);
    }
    // Tap adds 1 and Add adds its argument, so the total in taps tells which of them ran.
    void Tap() { ++taps; }
    void Add(int n) { taps += n; }

    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Flavour flavour = Flavour::Sweet;
    Vector3 offset{0};
    Color tint;
    // In JSON both this and partner are written as a "ref" to an object's id. The member's type
    // decides the result: the object itself here, its Widget component for partner.
    Ref<GameObject> target;
    Ref<Widget> partner;
    std::vector<unsigned> levels;
    Ref<Table> table;
    Ref<GameObject> prefab;
    Event onTap;
    int renamed = 0;
    // Left out of Reflect, so content cannot set it and it changes only through Tap and Add.
    int taps = 0;
};
SF_REGISTER_COMPONENT(Widget, "ContentTestWidget", Component);

class ContentTest : public EngineFixture {};

TEST_F(ContentTest, SceneFieldsOfEveryKindLoad) {
    // The scene below names this asset and the Crate template, so both files are written before it
    // loads.
    WriteContent("assets/Table.json", R"({"type": "ContentTestTable", "fields": {"Level": 3,
        "Rows": [{"Stat": 5, "UpgradePrice": 0}, {"Stat": -1.0, "UpgradePrice": 150}]}})");
    WriteContent("templates/Crate.json", R"({"object": {"name": "Crate", "children": [{"name": "Lid"}]}})");
    // References use the id "other", while FindObject looks for the name "Other"; the two are
    // separate.
    Scene* scene = LoadSceneText(R"({"objects": [
        {"name": "Other", "id": "other", "components": [{"type": "ContentTestWidget"}]},
        {"name": "Main", "layer": "WorldSpaceTapLayer", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
         "components": [{"type": "ContentTestWidget", "fields": {
            "count": 7, "speed": 1.5, "flag": true, "label": "hi", "flavour": "Sour", "offset": [1, 0, -1],
            "tint": "#ff800080", "target": {"ref": "other"}, "partner": {"ref": "other"}, "levels": [5, 10, 15],
            "table": {"asset": "assets/Table.json"}, "prefab": {"template": "templates/Crate.json"},
            "onTap": [{"target": "other", "method": "ContentTestWidget.Tap"}, {"target": "other", "method": "Add", "arg": 10}],
            "_oldName": 4}}]}]})");
    ASSERT_NE(scene, nullptr);
    GameObject* main = FindObject("Main");
    ASSERT_NE(main, nullptr);
    auto* w = main->GetComponent<Widget>();
    EXPECT_EQ(w->count, 7);
    EXPECT_FLOAT_EQ(w->speed, 1.5f);
    EXPECT_TRUE(w->flag);
    EXPECT_EQ(w->label, "hi");
    EXPECT_EQ(w->flavour, Flavour::Sour);
    EXPECT_EQ(w->offset, Vector3(1, 0, -1));
    // The colour is read as red, green, blue, alpha in pairs of hex digits: in #ff800080 green and
    // alpha are both 0x80, which is 128 of 255.
    EXPECT_NEAR(w->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(w->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(w->target->Name(), "Other");
    EXPECT_EQ(w->partner.Get(), FindObject("Other")->GetComponent<Widget>());
    EXPECT_EQ(w->levels, (std::vector<unsigned>{5, 10, 15}));
    ASSERT_TRUE(w->table);
    // The file says 3 where a new Table has 1, so this fails if the asset was created but its
    // fields were not filled.
    EXPECT_EQ(w->table->level, 3);
    ASSERT_EQ(w->table->rows.size(), 2u);
    EXPECT_FLOAT_EQ(w->table->rows[1].value, -1.0f);
    EXPECT_EQ(w->table->rows[1].price, 150);
    ASSERT_TRUE(w->prefab);
    EXPECT_EQ(w->prefab->Name(), "Crate");
    EXPECT_EQ(w->prefab->GetScene(), nullptr) << "template prototypes are never live";
    // The scene sets this through the old key, so the 4 arrives by way of the alias.
    EXPECT_EQ(w->renamed, 4);
    EXPECT_EQ(main->GetLayer(), Layers::WorldSpaceTapLayer);
    EXPECT_NEAR(main->GetTransform().Position().y, 2.0f, 1e-6);
    // A turn of 90 degrees about y brings the forward axis onto +x.
    EXPECT_NEAR(main->GetTransform().Forward().x, 1.0f, 1e-5);

    // Tap adds 1 and Add receives the 10 given as "arg", hence 11. One entry names its method with
    // the component type in front and the other without, so both spellings have to resolve.
    w->onTap.Invoke();
    EXPECT_EQ(w->partner->taps, 11);
}

// Two spellings of one path must lead to the same object, which is why the pointers are compared
// and not the contents. PathOf gives the form without the leading "./".
TEST_F(ContentTest, SharedAssetsLoadOnce) {
    WriteContent("assets/Table.json", R"({"type": "ContentTestTable", "fields": {"Level": 2}})");
    auto* a = _engine.Assets().Load<Table>("assets/Table.json");
    auto* b = _engine.Assets().Load<Table>("./assets/Table.json");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(_engine.Assets().PathOf(a), "assets/Table.json");
}

// One broken scene with the error it must cause. The name becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct BadCase {
    const char* name;
    const char* scene;
    const char* message;
};

class ContentErrorTest : public EngineFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ContentErrorTest, BrokenContentIsRefusedWithFileJsonPathAndExpectation) {
    // These files are written for each case, though just a few cases use them. Loop places itself
    // in its own prefab field, which makes the cycle that the CyclicTemplate case runs into.
    WriteContent("templates/Crate.json", R"({"object": {"name": "Crate"}})");
    WriteContent("templates/Loop.json", R"({"object": {"name": "Loop", "components": [{"type": "ContentTestWidget", "fields": {"prefab": {"template": "templates/Loop.json"}}}]}})");
    // 60 levels of objects: fits alone, not under five more.
    std::string tall = R"({"object": )";
    // 59 parents and the innermost Top make 60 levels. The too-deep case puts the template under
    // five objects, which gives 65 against the limit of 64.
    for (int i = 0; i < 59; ++i) tall += R"({"name": "T", "children": [)";
    tall += R"({"name": "Top"})";
    // Each step closes one children array and the object around it, so this loop must run as often
    // as the opening one. The brace added when writing closes the outermost object.
    for (int i = 0; i < 59; ++i) tall += "]}";
    WriteContent("templates/Tall.json", tall + "}");
    std::string error;
    Scene* scene = LoadSceneText(GetParam().scene, &error);
    EXPECT_EQ(scene, nullptr);
    // The text can hold more than the expected message: in one case a duplicate id precedes the
    // unknown reference being looked for. The message is therefore searched for, not compared
    // whole.
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << "got: " << error;
    EXPECT_NE(error.find("scenes/Test"), std::string::npos) << "the message names the file: " << error;
    // One bad entry refuses the whole scene, and nothing half-loaded may stay behind.
    EXPECT_EQ(_engine.Scenes().SceneCount(), 0);
}

// Messages give the place as a path of keys and indexes from 0, so /objects/0/transform/position
// is in the first object. Syntax errors give a line and column instead: the NotJson text has 13
// characters, so the error is at column 14. Range cases use values that would look plausible after
// wrapping: 4294967301 is 2^32 + 5, which cut to 32 bits would pass as layer 5, and
// 18446744073709551615 would turn into -1.
const BadCase kBadCases[] = {
    {"NotJson", R"({"objects": [)", "line 1, column 14: syntax error"},
    {"DuplicateKey", R"({"objects": [{"components": [{"type": "ContentTestWidget", "fields": {"count": 1, "count": 2}}]}]})",
     "the key \"count\" is named twice in one object"},
    {"NoObjects", R"({"things": []})", "/objects: expected an array of objects"},
    {"IntExpected", R"({"objects": [{"components": [{"type": "ContentTestWidget", "fields": {"count": "seven"}}]}]})",
     "/objects/0/components/0/fields/count: expected an integer"},
    {"IntFraction", R"({"objects": [{"components": [{"type": "ContentTestWidget", "fields": {"count": 1.5}}]}]})",
     "fields/count: expected an integer"},
    {"UnsignedNegative", R"({"objects": [{"components": [{"type": "ContentTestWidget", "fields": {"levels": [1, -2]}}]}]})",
     "fields/levels/1: integer out of range"},
    {"UnknownType", R"({"objects": [{"components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type: unknown component type \"Nope\""},
    {"UnknownField", R"({"objects": [{"components": [{"type": "ContentTestWidget", "fields": {"cuont": 1}}]}]})",
     "has no field \"cuont\""},
    {"BadEnum", R"({"objects": [{"components": [{"type": "ContentTestWidget", "fields": {"flavour": "Salty"}}]}]})",
     "expected one of Sweet, Sour"},
    {"BadVector", R"({"objects": [{"transform": {"position": [1, 2]}}]})", "/objects/0/transform/position: expected an array of 3 numbers"},
    {"UnknownRef", R"({"objects": [{"components": [{"type": "ContentTestWidget", "fields": {"target": {"ref": "ghost"}}}]}]})",
     "no object with id \"ghost\""},
    {"RefWrongType", R"({"objects": [{"id": "plain"}, {"components": [{"type": "ContentTestWidget", "fields": {"partner": {"ref": "plain"}}}]}]})",
     "object \"plain\" has no component of the expected type"},
    {"MissingAsset", R"({"objects": [{"components": [{"type": "ContentTestWidget", "fields": {"table": {"asset": "assets/None.json"}}}]}]})",
     "assets/None.json: cannot open the file"},
    {"AssetWrongKind", R"({"objects": [{"components": [{"type": "ContentTestWidget", "fields": {"table": {"asset": "templates/Crate.json"}}}]}]})",
     "is not of the expected type"},
    {"CyclicTemplate", R"({"objects": [{"template": "templates/Loop.json"}]})", "refers back to itself"},
    {"UnknownMethod", R"({"objects": [{"id": "w", "components": [{"type": "ContentTestWidget", "fields": {"onTap": [{"target": "w", "method": "Explode"}]}}]}]})",
     "has no component with a method \"Explode\""},
    {"DuplicateId", R"({"objects": [{"id": "x"}, {"id": "x"}]})", "duplicate id \"x\""},
    // A refused entry's ids and its fields' references are still resolved for the messages after it.
    {"RefIntoARefusedEntry", R"({"objects": [
        {"id": "kept", "components": [{"type": "ContentTestWidget", "fields": {"target": {"ref": "inner"}}}]},
        {"name": "Broken", "id": "x", "children": [{"id": "inner"}, {"id": "x"}]},
        {"components": [{"type": "ContentTestWidget", "fields": {"target": {"ref": "ghost"}}}]}]})",
     "no object with id \"ghost\""},
    {"RefsOfARefusedEntry", R"({"objects": [
        {"id": "a", "components": [{"type": "ContentTestWidget", "fields": {"target": {"ref": "a"}, "count": "seven"}}]}]})",
     "fields/count: expected an integer"},
    {"UnknownKey", R"({"objects": [{"nmae": "typo"}]})", "/objects/0/nmae: unknown key"},
    {"UnknownLayer", R"({"objects": [{"layer": "Sky"}]})", "unknown layer \"Sky\""},
    // Numbers beyond the field's type are refused, never wrapped or converted out of range.
    {"IntBeyondRange", R"({"objects": [{"components": [{"type": "ContentTestWidget", "fields": {"count": 18446744073709551615}}]}]})",
     "fields/count: integer out of range"},
    {"IntFromHugeFloat", R"({"objects": [{"components": [{"type": "ContentTestWidget", "fields": {"count": 1e300}}]}]})",
     "fields/count: integer out of range"},
    {"FloatBeyondFloat", R"({"objects": [{"components": [{"type": "ContentTestWidget", "fields": {"speed": 1e300}}]}]})",
     "fields/speed: number out of range"},
    {"VectorBeyondFloat", R"({"objects": [{"transform": {"position": [1e300, 0, 0]}}]})", "/objects/0/transform/position: number out of range"},
    {"LayerBeyondInt", R"({"objects": [{"layer": 4294967301}]})", "expected a layer index 0..31"},
    {"TemplateTooDeepWhereItIsPlaced", R"({"objects": [{"children": [{"children": [{"children": [{"children": [{"children": [
        {"template": "templates/Tall.json"}]}]}]}]}]}]})",
     "/objects/0/children/0/children/0/children/0/children/0/children/0/template: objects nested deeper than 64 levels with this template"},
    {"BadOverridePath", R"({"objects": [{"template": "templates/Crate.json", "overrides": [{"path": "Lid", "active": false}]}]})",
     "no child \"Lid\" in the template"},
};

// Names each test after its case, so a failure reads as IntFraction and not as an index.
INSTANTIATE_TEST_SUITE_P(Content, ContentErrorTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

class InstantiateTest : public EngineFixture {};

TEST_F(InstantiateTest, CopyRefersToItselfInsideAndToTheOriginalOutside) {
    WriteContent("templates/Pair.json", R"({"object": {"name": "Pair", "id": "root", "components": [
        {"type": "ContentTestWidget", "fields": {"target": {"ref": "arm"}, "partner": {"ref": "arm"}, "count": 3,
                                                  "onTap": [{"target": "arm", "method": "Tap"}]}}],
        "children": [{"name": "Arm", "id": "arm", "components": [{"type": "ContentTestWidget"}]}]}})");
    // The prototype is the template's own object tree, and Instantiate makes a copy of it. The
    // checks below compare the two to show that they share no state.
    GameObject* prototype = _engine.Assets().LoadTemplate("templates/Pair.json");
    ASSERT_NE(prototype, nullptr);
    GameObject* outside = GameObject::Create("Outside");

    GameObject* copy = Instantiate(*prototype);
    auto* w = copy->GetComponent<Widget>();
    GameObject* arm = copy->FindChild("Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(w->count, 3);
    // The prototype's target is its own Arm. The copy must point at the Arm that was copied along
    // with it, and the same holds for the component reference in partner.
    EXPECT_EQ(w->target.Get(), arm);
    EXPECT_EQ(w->partner.Get(), arm->GetComponent<Widget>());
    // The listener's target has to move to the copy as well. Had it stayed with the prototype, the
    // copy's Arm would show 0 taps and the prototype's 1.
    w->onTap.Invoke();
    EXPECT_EQ(arm->GetComponent<Widget>()->taps, 1);
    EXPECT_EQ(prototype->FindChild("Arm")->GetComponent<Widget>()->taps, 0);

    // A reference to something outside the copied tree keeps pointing at the original.
    w->target = outside;
    // This copies the earlier copy, not the prototype, because that is where target was changed.
    // The new parent is also the object referred to, yet it lies outside the copied tree, so the
    // reference is left alone.
    GameObject* second = Instantiate(*copy, &outside->GetTransform(), false);
    EXPECT_EQ(second->GetComponent<Widget>()->target.Get(), outside);
    EXPECT_EQ(second->Parent(), outside);
    EXPECT_TRUE(second->ActiveInHierarchy());
}

TEST_F(InstantiateTest, TemplateInstanceOverridesApplyToTheCopyOnly) {
    WriteContent("templates/Crate.json", R"({"object": {"name": "Crate", "children": [{"name": "Lid",
        "components": [{"type": "ContentTestWidget", "fields": {"count": 1}}]}]}})");
    // The entry gives its instance the name "Crate A", by which it is found below. The override's
    // path names the child to change, and "component" selects what its fields apply to.
    ASSERT_NE(LoadSceneText(R"({"objects": [{"template": "templates/Crate.json", "name": "Crate A",
        "transform": {"position": [5, 0, 0]},
        "overrides": [{"path": "Lid", "component": "ContentTestWidget", "fields": {"count": 9}}]}]})"),
              nullptr);
    GameObject* a = FindObject("Crate A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FindChild("Lid")->GetComponent<Widget>()->count, 9);
    EXPECT_FLOAT_EQ(a->GetTransform().Position().x, 5.0f);
    // The prototype must still have the 1 from the file. If the override had been written into it,
    // later instances of the template would start with 9.
    EXPECT_EQ(_engine.Assets().LoadTemplate("templates/Crate.json")->FindChild("Lid")->GetComponent<Widget>()->count, 1);
}

}  // namespace
