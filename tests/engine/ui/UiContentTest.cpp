// UI types authored in content: sprites as assets, widgets and their fields from JSON.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentBuilder.h"
#include "engine/content/ReadContext.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"

namespace {

using engine::Rectangle;
using engine::Vector2;

// The signature and IHDR chunk of a PNG of `width` x `height` (all the loader reads).
std::string PngHeader(unsigned width, unsigned height) {
    // The lengths are passed explicitly because the second literal starts with zero bytes, and
    // building a string from it without a length would give an empty one. The 0x0d is the IHDR
    // data length, 13 bytes.
    std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8);
    for (unsigned v : {width, height}) {
        // PNG stores integers with the high byte first, so a width of 64 becomes 00 00 00 40.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    // Five bytes after the two 4-byte sizes complete the 13 announced above. No checksum or pixel
    // data follows, so this is not a picture that could be decoded.
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

// A scratch content root that exists as long as the object does. Tests write files into it and
// hand Root() to the asset database, which then resolves relative paths such as
// "textures/icon.png" there.
class ContentDir {
public:
    ContentDir() {
        // The test's name keeps directories of different tests apart. It is read from the running
        // test, so an instance has to be created inside a test body.
        _root = std::filesystem::temp_directory_path() /
                ("sandforge-ui-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_root);
        std::error_code ec;
        // Links the shipped fonts in, so font paths resolve under this root too. The error code
        // overload keeps a failed link from throwing.
        std::filesystem::create_directory_symlink(std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content" / "fonts", _root / "fonts", ec);
    }
    // Deletes the fonts link itself, not the shipped folder it points to, since remove_all does
    // not follow symbolic links.
    ~ContentDir() { std::filesystem::remove_all(_root); }
    void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories((_root / path).parent_path());
        // Binary mode keeps newline bytes in the PNG signature unchanged. The temporary stream
        // closes at the end of the statement, so the file is complete before a test loads it.
        std::ofstream(_root / path, std::ios::binary) << bytes;
    }
    const std::filesystem::path& Root() const { return _root; }

private:
    std::filesystem::path _root;
};

TEST(Sprite, LoadsFromPngFilesAndJsonAssets) {
    engine::Engine engine;
    ContentDir dir;
    dir.Write("textures/icon.png", PngHeader(64, 32));
    dir.Write("textures/broken.png", "not a picture at all, just text");
    dir.Write("sprites/panel.json", R"({"type": "Sprite", "fields": {"_shape": "RoundedPanel", "_cornerRadius": 40,
                                        "_texture": "textures/icon.png", "_border": [8, 8, 8, 8]}})");
    engine.Assets().SetRoot(dir.Root());

    auto* icon = engine.Assets().Load<engine::Sprite>("textures/icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->TexturePath(), "textures/icon.png");
    EXPECT_EQ(icon->TextureSize(), Vector2(64, 32));
    EXPECT_EQ(icon->Shape(), engine::SpriteShape::None);
    EXPECT_FALSE(icon->HasBorder());

    auto* panel = engine.Assets().Load<engine::Sprite>("sprites/panel.json");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Shape(), engine::SpriteShape::RoundedPanel);
    EXPECT_FLOAT_EQ(panel->CornerRadius(), 40.0f);
    EXPECT_TRUE(panel->HasBorder());

    struct Bad {
        const char* path;
        const char* message;
    };
    // Both failures must return null and a message that starts with the asset's path: one file was
    // never written, the other exists but lacks the PNG signature.
    for (const Bad& bad : {Bad{"textures/missing.png", "textures/missing.png: cannot open the file"},
                           Bad{"textures/broken.png", "textures/broken.png: not a PNG file"}}) {
        std::string error;
        EXPECT_EQ(engine.Assets().Load(bad.path, &error), nullptr);
        EXPECT_EQ(error, bad.message);
    }
}

TEST(Image, DrawRectFitsTheSpriteAndCutsTheFill) {
    engine::Engine engine;
    // The image is given raw pointers to these sprites, so they are kept alive through the whole
    // loop.
    auto square = std::make_unique<engine::Sprite>();
    square->SetTextureSize({50, 50});
    auto wide = std::make_unique<engine::Sprite>();
    wide->SetTextureSize({100, 25});
    struct Case {
        const char* name;
        engine::Sprite* sprite;
        engine::ImageType type;
        float fill;
        bool preserveAspect;
        Rectangle expected;
    };
    const Rectangle rect{0, 0, 200, 100};
    // Fitting uses the smaller of the two scales and centres the result: 100x25 in 200x100 scales
    // by min(2, 4) = 2 to 200x50, leaving 25 above and below. The fill then cuts the fitted width,
    // so the square's 100 becomes 50 while its left edge stays at 50. Simple images ignore the
    // fill amount, and without a sprite there is no aspect to preserve.
    const Case cases[] = {
        {"simple", square.get(), engine::ImageType::Simple, 0.25f, false, {0, 0, 200, 100}},
        {"filled a quarter", nullptr, engine::ImageType::Filled, 0.25f, false, {0, 0, 50, 100}},
        {"fill above 1 is clamped", nullptr, engine::ImageType::Filled, 1.5f, false, {0, 0, 200, 100}},
        {"fill below 0 is clamped", nullptr, engine::ImageType::Filled, -1.0f, false, {0, 0, 0, 100}},
        {"square sprite kept square", square.get(), engine::ImageType::Simple, 1.0f, true, {50, 0, 100, 100}},
        {"wide sprite kept wide", wide.get(), engine::ImageType::Simple, 1.0f, true, {0, 25, 200, 50}},
        {"fitted, then filled", square.get(), engine::ImageType::Filled, 0.5f, true, {50, 0, 50, 100}},
        {"no size known: not fitted", nullptr, engine::ImageType::Simple, 1.0f, true, {0, 0, 200, 100}},
    };
    // One image serves all cases, so the loop sets every property each time, including a null
    // sprite; a skipped setter would carry over the previous case's value.
    auto* image = engine::GameObject::CreateUI("Image")->AddComponent<engine::Image>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->SetSprite(c.sprite);
        image->SetImageType(c.type);
        image->SetFillAmount(c.fill);
        image->SetPreserveAspect(c.preserveAspect);
        EXPECT_EQ(image->DrawRect(rect), c.expected);
    }
}

// A registered component whose method an authored click calls.
class ClickCounter : public engine::Component {
public:
    // Exposes Count by name, which lets the authored click in the JSON find it.
    static void Reflect(engine::TypeBuilder<ClickCounter>& type) { type.Method("Count", &ClickCounter::Count); }
    void Count() { ++count; }
    int count = 0;
};
// This registered name is what the JSON uses, both as the component type and as the prefix of the
// click's method. Renaming it here means changing both places.
SF_REGISTER_COMPONENT(ClickCounter, "UiContentTest.ClickCounter", engine::Component);

// Sizes and positions are in reference pixels, which the canvas scales to the screen. The id "buy"
// is referred to from inside its own object, by the target graphic and by the click call, before
// that object is complete, so such references are resolved in a later step.
const char* kCanvasJson = R"({"name": "Hud", "rect": {}, "components": [{"type": "Canvas", "fields": {"_sortingOrder": 3}}],
  "children": [
    {"name": "Bar", "id": "bar", "rect": {"anchoredPosition": [100, 0], "sizeDelta": [50, 50]},
     "components": [{"type": "Image", "fields": {"_sprite": {"asset": "textures/icon.png"}, "_type": "Filled",
                                                  "_fillAmount": 0.5, "_color": [1, 0, 0, 0.5]}}]},
    {"name": "Label", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [-40, 80]},
     "components": [{"type": "Text", "fields": {"_text": "Lv.3", "_fontSize": 48, "_alignment": "MiddleCenter",
                                                 "_bold": true, "_raycastTarget": false}}]},
    {"name": "Buy", "id": "buy", "rect": {"anchoredPosition": [0, -300], "sizeDelta": [300, 120]},
     "components": [{"type": "Image"},
                    {"type": "Button", "fields": {"_targetGraphic": {"ref": "buy"}, "_interactable": true,
                                                  "_onClick": [{"target": "buy", "method": "UiContentTest.ClickCounter.Count"}]}},
                    {"type": "UiContentTest.ClickCounter"}]}
  ]})";

// A null root means that loading failed, and errors then tells why.
struct LoadedHud {
    engine::GameObject* root = nullptr;
    std::vector<std::string> errors;
};

// Builds the object tree from JSON text and adds it to a new scene. Syntactically broken JSON
// makes parse throw instead of ending up in errors.
LoadedHud LoadHud(engine::Engine& engine, const std::string& json) {
    engine::ReadContext ctx("inline.json", &engine.Assets());
    auto object = engine::ContentBuilder::BuildObject(nlohmann::json::parse(json), ctx);
    // References can be resolved once the whole tree exists. This runs before the errors are
    // collected, so a reference that cannot be resolved also counts as a failure.
    ctx.RunFixups();
    LoadedHud out;
    out.errors = ctx.Errors();
    // A tree with errors never enters a scene; the caller gets the messages and a null root.
    if (!object || !ctx.Ok()) return out;
    engine::Scene* scene = engine.Scenes().CreateScene("Ui");
    out.root = scene->AddRoot(std::move(object));
    return out;
}

TEST(UiContent, AuthoredWidgetsLoadAndArePlacedOnActivation) {
    uitest::UiScene ui;
    // Set before loading, so that the canvas is laid out for this size: 540 / 1080 gives the scale
    // of 0.5.
    ui.Input().SetScreenSize({540, 960});  // scale 0.5
    ContentDir dir;
    dir.Write("textures/icon.png", PngHeader(16, 16));
    // Has to precede LoadHud, because the sprite named in the JSON is looked up under this root.
    ui.Engine().Assets().SetRoot(dir.Root());
    LoadedHud hud = LoadHud(ui.Engine(), kCanvasJson);
    // Stops the test here on failure, since the lines below dereference root; the first load error
    // is shown as the reason.
    ASSERT_NE(hud.root, nullptr) << (hud.errors.empty() ? "" : hud.errors.front());

    EXPECT_EQ(hud.root->GetLayer(), engine::Layers::UI) << "UI entries default to the UI layer";
    EXPECT_EQ(hud.root->GetComponent<engine::Canvas>()->SortingOrder(), 3);

    auto* bar = hud.root->FindChild("Bar")->GetComponent<engine::Image>();
    ASSERT_NE(bar->Sprite(), nullptr);
    EXPECT_EQ(bar->Sprite()->TextureSize(), Vector2(16, 16));
    EXPECT_EQ(bar->ImageType(), engine::ImageType::Filled);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.5f);
    // Alpha is the fourth number of the authored _color.
    EXPECT_FLOAT_EQ(bar->Alpha(), 0.5f);
    // Placed before any frame: screen centre (270, 480) plus 100 reference pixels at scale 0.5.
    EXPECT_EQ(engine::Canvas::ScreenRect(*bar->GetRectTransform()), (Rectangle{307.5f, 467.5f, 25, 25}));

    auto* label = hud.root->FindChild("Label")->GetComponent<engine::Text>();
    EXPECT_EQ(label->GetText(), "Lv.3");
    EXPECT_EQ(label->FontSize(), 48);
    EXPECT_EQ(label->Alignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_TRUE(label->Bold());
    EXPECT_FALSE(label->RaycastTarget());
    // The JSON names no font, so this is the default.
    EXPECT_EQ(label->Font(), "fonts/DejaVuSans.ttf");
    // Stretched across the top, the label is 1080 - 40 = 1040 reference pixels wide and 80 high,
    // or 520x40 on screen, with a left margin of 20 * 0.5 = 10. Its y is 0 at the top edge, so
    // ScreenRect counts down from the top, whereas the Tap points below count up.
    EXPECT_EQ(engine::Canvas::ScreenRect(*label->GetRectTransform()), (Rectangle{10, 0, 520, 40}));

    // RemoveAllListeners drops the run-time listeners and keeps the authored call.
    engine::GameObject* buy = hud.root->FindChild("Buy");
    auto* button = buy->GetComponent<engine::Button>();
    // The reference names an object, yet the field receives that object's Image component.
    EXPECT_EQ(button->TargetGraphic(), buy->GetComponent<engine::Image>());
    int runtimeClicks = 0;
    button->OnClick().AddListener([&] { ++runtimeClicks; });
    // The button covers 150x60 screen pixels and this point is its centre. Tap runs one frame for
    // the press and one for the release, so the click has been delivered when it returns.
    ui.Tap({0, -150});  // reference (0, -300) at scale 0.5
    EXPECT_EQ(buy->GetComponent<ClickCounter>()->count, 1);
    EXPECT_EQ(runtimeClicks, 1);
    button->OnClick().RemoveAllListeners();
    ui.Tap({0, -150});
    // The second tap raises the authored count to 2 while the run-time count stays at 1.
    EXPECT_EQ(buy->GetComponent<ClickCounter>()->count, 2);
    EXPECT_EQ(runtimeClicks, 1);
}

TEST(UiContent, BadFieldValuesAreReportedWithTheirPath) {
    engine::Engine engine;
    struct Case {
        const char* json;
        const char* error;
    };
    // Messages consist of the source name, the path to the faulty value with array positions
    // counted from 0, and what was expected. No case refers to an asset, so the engine needs no
    // content root.
    const Case cases[] = {
        {R"({"name": "X", "rect": {"anchorMin": [0]}})", "inline.json: /rect/anchorMin: expected an array of 2 numbers"},
        {R"({"name": "X", "rect": {"anchoredPosition": "left"}})", "inline.json: /rect/anchoredPosition: expected an array of 2 numbers"},
        {R"({"name": "X", "rect": {}, "components": [{"type": "Image", "fields": {"_type": "Radial"}}]})",
         "inline.json: /components/0/fields/_type: expected one of Simple, Sliced, Filled"},
        {R"({"name": "X", "rect": {}, "components": [{"type": "Text", "fields": {"_alignment": "Middle"}}]})",
         "inline.json: /components/0/fields/_alignment: expected one of UpperLeft, UpperCenter, UpperRight, MiddleLeft, "
         "MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight"},
        {R"({"name": "X", "rect": {}, "components": [{"type": "Selectable"}]})", "inline.json: /components/0/type: \"Selectable\" is abstract"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LoadedHud hud = LoadHud(engine, c.json);
        EXPECT_EQ(hud.root, nullptr);
        // Guards the front() call below, which is undefined on an empty vector. A failure here
        // leaves the test, so the remaining cases do not run.
        ASSERT_FALSE(hud.errors.empty());
        EXPECT_EQ(hud.errors.front(), c.error);
    }
}

}  // namespace
