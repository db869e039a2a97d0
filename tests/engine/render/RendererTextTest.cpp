/*
 * Checks that texts the renderer blends itself come out pixel for pixel as SDL draws them. Each
 * case goes through Draw twice, with direct texts on and then off, each time in a new offscreen
 * renderer. Draw has DrawCase put down the backdrop and the text for two frames and hands back the
 * second. The test compares the two surfaces without tolerance and uses the text counter to check
 * that the runs took different ways.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <fmt/format.h>

#include "RenderTestScene.h"

namespace engine::test {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// What lies under a text: a clear colour (translucent ones too, so the surface's own alpha
// takes part in the mix) and some strips of other colours, opaque and translucent.
struct Backdrop {
    Color clear;
    bool strips = false;
};

// The defaults make a centred white text, so a table row names only what it varies. The rows use
// designated initialisers, which must follow the declaration order here; moving a field means
// reordering the rows that set it.
struct TextCase {
    const char* name;
    const char* text;
    std::string font = "fonts/DejaVuSans.ttf";
    int size = 24;
    Color color = Color::White();
    Color shadow = Color::Clear();
    Vector2 shadowOffset{0.0f, 3.0f};
    bool wrap = false;
    Alignment alignment = Alignment::MiddleCenter;
    SDL_FRect box{20, 20, 280, 160};
    std::optional<SDL_FRect> clip = std::nullopt;
    Backdrop backdrop{Color::FromBytes(20, 30, 40), false};
};

// Leaves the frame open: the caller has to call EndFrame.
void DrawCase(Renderer& r, const TextCase& c) {
    r.BeginFrame(c.backdrop.clear);
    if (c.backdrop.strips) {
        // Rows 0 to 59 get an opaque band and rows 60 to 109 a half-transparent one; the two
        // columns then cross both. A single text can so lie over opaque and mixed pixels at once.
        r.DrawRect({0, 0, kWidth, 60}, Color::FromBytes(226, 190, 138));
        r.DrawRect({0, 60, kWidth, 50}, Color(0.2f, 0.9f, 0.4f, 0.5f));
        r.DrawRect({100, 0, 60, kHeight}, Color::FromBytes(250, 250, 250));
        r.DrawRect({220, 0, 70, kHeight}, Color(0.0f, 0.0f, 0.0f, 0.7f));
    }
    TextStyle style;
    style.font = c.font;
    style.size = c.size;
    style.color = c.color;
    style.shadowColor = c.shadow;
    style.shadowOffset = c.shadowOffset;
    style.wrap = c.wrap;
    if (c.clip) {
        r.PushClip(*c.clip);
    }
    r.DrawText(style, c.text, c.box, c.alignment);
    if (c.clip) {
        r.PopClip();
    }
}

// The frame `c` draws with texts blended by the renderer itself (`direct`) or copied by SDL,
// and how many copies went the direct way.
SurfacePtr Draw(const TextCase& c, bool direct, int& directTexts) {
    std::string error;
    auto renderer = Renderer::CreateOffscreen(kWidth, kHeight, &error);
    EXPECT_NE(renderer, nullptr) << error;
    // ASSERT_ macros need a void function, so the failure is only recorded here and the caller
    // stops on the null.
    if (renderer == nullptr) {
        return nullptr;
    }
    renderer->SetContentRoot(ContentDir());
    renderer->SetDirectTexts(direct);
    // Twice: the second frame draws from the cache, as most frames do.
    DrawCase(*renderer, c);
    renderer->EndFrame();
    DrawCase(*renderer, c);
    // Read after the second frame's text is drawn and before EndFrame closes that frame.
    SurfacePtr frame(renderer->ReadPixels());
    renderer->EndFrame();
    directTexts = renderer->Stats().directTexts;
    return frame;
}

// Counts pixels whose 32-bit values differ in any channel, alpha included. `first` describes the
// first one in row order and stays untouched when the frames match. Both surfaces must hold 32-bit
// pixels and be at least kWidth by kHeight.
int DifferingPixels(SDL_Surface* a, SDL_Surface* b, std::string& first) {
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        // pitch is in bytes and may exceed what the width needs, so the row is found on a byte
        // pointer before the cast to pixels.
        const auto* rowA = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const auto* rowB = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < kWidth; ++x) {
            if (rowA[x] != rowB[x]) {
                if (differing == 0) {
                    first = fmt::format("{},{}: {:08x} against {:08x}", x, y, rowA[x], rowB[x]);
                }
                ++differing;
            }
        }
    }
    return differing;
}

TEST(RendererTexts, BlendedDirectlyPutDownSdlsPixels) {
    const Color gold = Color::FromBytes(255, 210, 120);
    const Color shade(0.0f, 0.0f, 0.0f, 0.35f);
    const Backdrop strips{Color::FromBytes(20, 30, 40), true};
    const Backdrop translucent{Color(0.3f, 0.1f, 0.6f, 0.4f), true};
    // Fractional boxes, offsets and clips bring in the rounding of positions. The last two boxes
    // reach outside the frame: one starts at x 200 and is 180 wide, so it ends at 380, past the
    // frame's 320.
    const TextCase cases[] = {
        {.name = "white", .text = "Spice 12,500"},
        {.name = "gold with a shadow", .text = "Spice 12,500", .color = gold, .shadow = shade},
        {.name = "bold, large, translucent colour",
         .text = "Upgrade",
         .font = "fonts/DejaVuSans-Bold.ttf",
         .size = 48,
         .color = Color(0.9f, 0.3f, 0.2f, 0.6f),
         .shadow = Color(0.1f, 0.1f, 0.3f, 0.8f),
         .shadowOffset = {2.4f, -3.6f},
         .backdrop = strips},
        {.name = "small over strips", .text = "Lv.3 +120/s", .size = 11, .color = gold, .shadow = shade,
         .backdrop = strips},
        {.name = "over a translucent clear", .text = "Metal 7", .size = 30, .color = Color(1, 1, 1, 0.7f),
         .shadow = shade, .backdrop = translucent},
        {.name = "wrapped, centred lines",
         .text = "Harvest spice faster with a second refinery",
         .size = 20,
         .color = gold,
         .shadow = shade,
         .wrap = true,
         .box = {30.6f, 10.2f, 150.0f, 180.0f},
         .backdrop = strips},
        {.name = "wrapped, right-aligned lines",
         .text = "Harvest spice faster\nwith a second refinery",
         .size = 18,
         .color = Color::FromBytes(120, 220, 255),
         .wrap = true,
         .alignment = Alignment::UpperRight,
         .box = {40, 30, 200, 150},
         .backdrop = strips},
        {.name = "left and lower, fractional box",
         .text = "Tent",
         .size = 40,
         .color = gold,
         .shadow = shade,
         .alignment = Alignment::LowerLeft,
         .box = {13.7f, 21.3f, 200.5f, 150.5f},
         .backdrop = strips},
        {.name = "clipped",
         .text = "Spice 12,500",
         .size = 36,
         .color = gold,
         .shadow = shade,
         .clip = SDL_FRect{70.5f, 80.2f, 110.0f, 25.0f},
         .backdrop = strips},
        {.name = "off the left and top",
         .text = "Spice 12,500",
         .size = 36,
         .color = gold,
         .shadow = shade,
         .alignment = Alignment::UpperLeft,
         .box = {-47.5f, -13.0f, 200, 100},
         .backdrop = strips},
        {.name = "off the right and bottom",
         .text = "Refinery",
         .size = 48,
         .color = gold,
         .shadow = shade,
         .shadowOffset = {4.0f, 5.0f},
         .alignment = Alignment::LowerRight,
         .box = {200, 150, 180, 80},
         .backdrop = strips},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        int direct = 0;
        int viaSdl = 0;
        SurfacePtr ours = Draw(c, true, direct);
        SurfacePtr sdl = Draw(c, false, viaSdl);
        ASSERT_TRUE(ours && sdl);
        // Without these two counts the comparison could pass with both frames drawn the same way.
        EXPECT_GT(direct, 0) << "the texts went the direct way";
        EXPECT_EQ(viaSdl, 0);
        std::string first;
        EXPECT_EQ(DifferingPixels(ours.get(), sdl.get(), first), 0) << "first at " << first;
    }
}

}  // namespace
}  // namespace engine::test
