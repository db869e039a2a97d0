/*
 * Checks that images drawn by way of StretchedImageCache match SDL's own output pixel for pixel,
 * and that the cache keeps to its limits. One test draws the same scene with two offscreen
 * renderers, one of them with the shortcuts off, and compares the frames. Another feeds
 * hand-tinted pixels to the cache's mixing code and compares the result with SDL_BlitSurface. The
 * last drives a cache directly and counts what it holds. An image is kept only once it has been
 * asked for twice, so the scene is drawn repeatedly and the cache test asks in pairs. Random
 * pixels use fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <fmt/format.h>

#include "RenderTestScene.h"
#include "engine/render/StretchedImageCache.h"
#include "engine/render/Texture.h"

namespace engine::test {
namespace {

// The surface is small on purpose: several rectangles in kCases reach past 200 x 150, and one
// starts at x = 210, wholly outside it.
constexpr int kWidth = 200;
constexpr int kHeight = 150;

// Pixels whose alphas run through every value, clear and solid runs among them, as an icon's
// soft edges do.
std::vector<Uint32> IconPixels(int w, int h, unsigned seed) {
    std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // The same seed gives the same pixels on each call, so a picture can be rebuilt for another
    // format and still be comparable.
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Uint32 rgb = static_cast<Uint32>(random()) & 0xFFFFFFu;
        Uint32 alpha = static_cast<Uint32>(random() % 256);
        // The solid run is applied after the clear one and wins where they overlap: pixel 0 falls
        // in both and ends opaque, while pixel 37 (37 % 41 = 37) stays clear. Clear pixels keep
        // their random colour, so code that lets the colour of an alpha 0 pixel leak through shows
        // up.
        if (i % 37 < 8) alpha = 0;
        if (i % 41 < 12) alpha = 255;
        pixels[i] = (alpha << 24) | rgb;
    }
    return pixels;
}

// A texture of `pixels` (ARGB8888 words) kept in `format`, as images loaded from files are.
std::unique_ptr<Texture> MakeTexture(SDL_Renderer* renderer, std::vector<Uint32>& pixels, int w, int h, Uint32 format) {
    // This surface borrows the vector's memory instead of copying it, with rows packed at w * 4
    // bytes. The conversion below makes its own copy, so `pixels` has to live only until then.
    SurfacePtr argb(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888));
    SurfacePtr converted(SDL_ConvertSurfaceFormat(argb.get(), format, 0));
    std::string error;
    std::unique_ptr<Texture> texture = Texture::FromSurface(renderer, converted.get(), &error);
    // A failed load is recorded here but does not stop the test, and the null pointer is returned,
    // so callers must check it before drawing.
    EXPECT_NE(texture, nullptr) << error;
    return texture;
}

// One image draw: where it goes, its tint, how much of it is filled and whether its proportions
// are kept. The clip is pushed only when its width is above zero, so a case ending in {} draws
// unclipped.
struct ImageCase {
    const char* name;
    SDL_FRect dst;
    SDL_Color tint;
    float fill;
    bool preserveAspect;
    SDL_FRect clip;  // w == 0: none
};

// Sizes up, down, 1:1 and odd, sub-pixel positions, clips and rectangles leaving the surface.
const ImageCase kCases[] = {
    {"one to one tinted", {10.0f, 12.0f, 24.0f, 18.0f}, {200, 120, 40, 255}, 1.0f, false, {}},
    {"one to one faded", {30.3f, 5.7f, 24.0f, 18.0f}, {255, 255, 255, 128}, 1.0f, false, {}},
    {"one to one untinted", {40.0f, 40.0f, 24.0f, 18.0f}, {255, 255, 255, 255}, 1.0f, false, {}},
    {"up", {5.0f, 30.0f, 61.0f, 47.0f}, {255, 255, 255, 255}, 1.0f, false, {}},
    {"up tinted sub-pixel", {20.6f, 33.4f, 70.7f, 52.2f}, {90, 200, 255, 230}, 1.0f, false, {}},
    {"down", {100.0f, 10.0f, 13.0f, 9.0f}, {255, 255, 255, 255}, 1.0f, false, {}},
    {"down faded", {120.2f, 20.9f, 7.9f, 11.3f}, {255, 255, 255, 40}, 1.0f, false, {}},
    {"wide one way tall the other", {60.0f, 90.0f, 24.0f, 51.0f}, {255, 40, 40, 255}, 1.0f, false, {}},
    {"one pixel", {150.5f, 140.5f, 1.2f, 1.7f}, {10, 20, 30, 250}, 1.0f, false, {}},
    {"aspect kept", {10.0f, 80.0f, 90.0f, 30.0f}, {255, 255, 255, 255}, 1.0f, true, {}},
    {"aspect kept tinted", {110.0f, 60.0f, 30.0f, 90.0f}, {250, 250, 200, 200}, 1.0f, true, {}},
    {"part filled", {10.0f, 110.0f, 120.0f, 20.0f}, {255, 255, 255, 255}, 0.37f, false, {}},
    {"part filled tinted", {12.5f, 131.5f, 90.0f, 14.0f}, {40, 220, 90, 255}, 0.61f, false, {}},
    {"nearly empty fill", {10.0f, 60.0f, 100.0f, 10.0f}, {255, 255, 255, 255}, 0.01f, false, {}},
    {"off the left and top", {-17.4f, -9.6f, 50.0f, 40.0f}, {255, 255, 255, 255}, 1.0f, false, {}},
    {"off the right and bottom tinted", {180.3f, 131.0f, 45.0f, 33.0f}, {255, 128, 0, 180}, 1.0f, false, {}},
    {"one to one off the edge tinted", {-5.0f, 140.0f, 24.0f, 18.0f}, {100, 100, 255, 255}, 1.0f, false, {}},
    {"clipped inside", {40.0f, 40.0f, 60.0f, 60.0f}, {255, 255, 255, 255}, 1.0f, false, {50.0f, 45.0f, 30.0f, 40.0f}},
    {"clipped off the edge", {-10.0f, 100.0f, 60.0f, 60.0f}, {255, 200, 255, 255}, 1.0f, false, {0.0f, 110.0f, 40.0f, 20.0f}},
    {"clip around it", {70.0f, 70.0f, 31.0f, 33.0f}, {255, 255, 255, 99}, 1.0f, false, {60.0f, 60.0f, 60.0f, 60.0f}},
    {"clip outside it", {70.0f, 70.0f, 31.0f, 33.0f}, {255, 255, 255, 99}, 1.0f, false, {0.0f, 0.0f, 20.0f, 20.0f}},
    {"outside the surface", {210.0f, 20.0f, 31.0f, 33.0f}, {255, 255, 255, 255}, 1.0f, false, {}},
};

// Draws a noisy, partly translucent background, then every case, several times over.
void DrawScene(Renderer& renderer, const Texture& background, const Texture& icon) {
    renderer.BeginFrame(Color::FromBytes(30, 60, 90));
    renderer.DrawImage(background, {0.0f, 0.0f, kWidth, kHeight}, Color::FromBytes(255, 255, 255));
    // The second pass shifts each rectangle right by a quarter pixel, so the same sizes are drawn
    // again at other sub-pixel positions: x = 30.3 becomes 30.55. With 22 cases, a frame asks for
    // the icon 44 times.
    for (int pass = 0; pass < 2; ++pass) {
        for (const ImageCase& c : kCases) {
            if (c.clip.w > 0.0f) {
                renderer.PushClip(c.clip);
            }
            const Color tint = Color::FromBytes(c.tint.r, c.tint.g, c.tint.b, c.tint.a);
            SDL_FRect at = c.dst;
            at.x += static_cast<float>(pass) * 0.25f;
            renderer.DrawImage(icon, at, tint, c.fill, c.preserveAspect);
            // The same test as before the draw, so each push has its pop and no clip leaks into
            // the next case.
            if (c.clip.w > 0.0f) {
                renderer.PopClip();
            }
        }
    }
}

TEST(StretchedImages, DrawExactlySdlsPixels) {
    constexpr int kIconW = 24;
    constexpr int kIconH = 18;
    std::vector<Uint32> back = IconPixels(kWidth, kHeight, 7);
    for (Uint32& pixel : back) {
        // Setting this bit lifts each alpha to at least 64 (0 becomes 64, 128 becomes 192) and
        // leaves 255 as it is.
        pixel |= 0x40000000u;  // translucent, so the surface's alpha varies too
    }
    // The icon is tried in both channel orders, as a mix-up of red and blue would go unseen with
    // ARGB8888 alone. The background stays ARGB8888.
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        std::vector<Uint32> icon = IconPixels(kIconW, kIconH, 11);
        std::string error;
        std::unique_ptr<Renderer> sdl = Renderer::CreateOffscreen(kWidth, kHeight, &error);
        std::unique_ptr<Renderer> ours = Renderer::CreateOffscreen(kWidth, kHeight, &error);
        ASSERT_NE(sdl, nullptr) << error;
        ASSERT_NE(ours, nullptr) << error;
        // The only difference between the two renderers. With its shortcuts off, this one supplies
        // the reference frames.
        sdl->SetSoftwareShortcuts(false);
        // SDL textures work only with the renderer that made them, so each renderer gets its own
        // pair from the same pixels. They are declared after the renderers and so are destroyed
        // before them, which matters because SDL_DestroyRenderer frees the textures that remain.
        const auto sdlBack = MakeTexture(sdl->Native(), back, kWidth, kHeight, SDL_PIXELFORMAT_ARGB8888);
        const auto sdlIcon = MakeTexture(sdl->Native(), icon, kIconW, kIconH, format);
        const auto ourBack = MakeTexture(ours->Native(), back, kWidth, kHeight, SDL_PIXELFORMAT_ARGB8888);
        const auto ourIcon = MakeTexture(ours->Native(), icon, kIconW, kIconH, format);
        ASSERT_TRUE(sdlBack && sdlIcon && ourBack && ourIcon);
        // Twice: the second frame draws from kept pixels.
        for (int frame = 0; frame < 2; ++frame) {
            DrawScene(*sdl, *sdlBack, *sdlIcon);
            DrawScene(*ours, *ourBack, *ourIcon);
            // The frames are read before EndFrame, and each surface is owned here and freed at the
            // end of the round.
            SurfacePtr expected(sdl->ReadPixels());
            SurfacePtr actual(ours->ReadPixels());
            ASSERT_TRUE(expected && actual);
            int differing = 0;
            std::string first;
            for (int y = 0; y < kHeight; ++y) {
                // Rows are found by the byte pitch, which may be larger than the width times four
                // and may differ between the two surfaces.
                const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(expected->pixels) + y * expected->pitch);
                const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(actual->pixels) + y * actual->pitch);
                for (int x = 0; x < kWidth; ++x) {
                    // The count goes up for each differing pixel, but only the first is described,
                    // so a broken frame gives one readable message and not up to 30000.
                    if (a[x] != b[x] && differing++ == 0) {
                        first = fmt::format("first at ({}, {}): SDL {:08x}, ours {:08x}", x, y, a[x], b[x]);
                    }
                }
            }
            EXPECT_EQ(differing, 0) << "frame " << frame << ", " << first;
            ours->EndFrame();
            sdl->EndFrame();
            // From the second sight on, most of the cases are drawn without SDL; the plain path
            // never is.
            EXPECT_GE(ours->Stats().directImages, frame == 0 ? 15 : 30) << "frame " << frame;
            EXPECT_EQ(sdl->Stats().directImages, 0);
        }
    }
}

// Rows of every source alpha and several tints against SDL's own blit of a tinted surface, into
// both target formats a software renderer draws to (rows of an odd length, so that the tail of
// each goes the short way).
TEST(StretchedImages, MixLikeSdlsBlitterIntoBothTargetFormats) {
    // An odd width: 253 is 31 groups of eight pixels, the number a 256-bit register holds, and
    // five left over. It is also three short of the 256 alphas, so a given alpha sits three
    // columns further right on each following row and meets different positions within a group.
    constexpr int kW = 253;
    constexpr int kH = 5;
    std::vector<Uint32> source(static_cast<std::size_t>(kW * kH));
    std::mt19937 random(3);
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = (static_cast<Uint32>(i % 256) << 24) | (static_cast<Uint32>(random()) & 0xFFFFFFu);
    }
    // A plain fade, an opaque tint, both together, and an alpha of 1, which leaves only fully
    // opaque source pixels visible: 255 * 1 / 255 = 1, but 254 * 1 / 255 = 0.
    const SDL_Color tints[] = {{255, 255, 255, 77}, {13, 200, 255, 255}, {128, 64, 32, 200}, {0, 0, 0, 1}};
    for (const Uint32 targetFormat : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        for (const SDL_Color tint : tints) {
            SCOPED_TRACE(fmt::format("{} tint {} {} {} {}", SDL_GetPixelFormatName(targetFormat), tint.r, tint.g,
                                     tint.b, tint.a));
            SurfacePtr from(SDL_CreateRGBSurfaceWithFormatFrom(source.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888));
            SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceColorMod(from.get(), tint.r, tint.g, tint.b);
            SDL_SetSurfaceAlphaMod(from.get(), tint.a);
            SurfacePtr expected(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, targetFormat));
            SurfacePtr actual(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, targetFormat));
            // The loops below treat each surface as one flat array of kW * kH words, which holds
            // only if the rows have no padding.
            ASSERT_TRUE(expected && actual && expected->pitch == kW * 4 && actual->pitch == kW * 4);
            auto* want = static_cast<Uint32*>(expected->pixels);
            auto* got = static_cast<Uint32*>(actual->pixels);
            for (int i = 0; i < kW * kH; ++i) {
                // Both targets start from the same random words, top byte included. The later
                // comparison is of whole words, so the byte that RGB888 does not use must match
                // SDL's too.
                want[i] = got[i] = static_cast<Uint32>(random());
            }
            // Draw overwrites `actual`, and the one-pixel form needs the target as it was before
            // mixing.
            const std::vector<Uint32> before(got, got + kW * kH);
            ASSERT_EQ(SDL_BlitSurface(from.get(), nullptr, expected.get(), nullptr), 0);
            // The tint folded into the pixels as the cache keeps them.
            std::vector<Uint32> tinted(source.size());
            for (std::size_t i = 0; i < source.size(); ++i) {
                const Uint32 s = source[i];
                // Each product is cut down to a whole number before the next step, and the exact
                // match depends on that order. With source alpha 128 and tint alpha 77, a = 9856 /
                // 255 = 38; a red of 200 under tint red 255 stays 200 and is then scaled to 200 *
                // 38 / 255 = 29.
                const Uint32 a = (s >> 24) * tint.a / 255;
                Uint32 r = ((s >> 16) & 0xFF) * tint.r / 255;
                Uint32 g = ((s >> 8) & 0xFF) * tint.g / 255;
                Uint32 b = (s & 0xFF) * tint.b / 255;
                // Colours are stored already multiplied by alpha. At 255 the multiplication would
                // change nothing, so it is skipped.
                if (a < 255) {
                    r = r * a / 255;
                    g = g * a / 255;
                    b = b * a / 255;
                }
                tinted[i] = (a << 24) | (r << 16) | (g << 8) | b;
            }
            // The image only points at `tinted`, which must stay alive until Draw returns.
            const StretchedImageCache::Image image{tinted.data(), kW, kH, StretchedImageCache::Mix::Tinted};
            StretchedImageCache::Draw(image, actual.get(), 0, 0, SDL_Rect{0, 0, kW, kH});
            for (int i = 0; i < kW * kH; ++i) {
                ASSERT_EQ(got[i], want[i]) << "pixel " << i;
                // The one-pixel form, what processors without AVX2 use.
                ASSERT_EQ(StretchedImageCache::MixTinted(tinted[static_cast<std::size_t>(i)],
                                                         before[static_cast<std::size_t>(i)],
                                                         targetFormat == SDL_PIXELFORMAT_ARGB8888),
                          want[i])
                    << "pixel " << i;
            }
        }
    }
}

TEST(StretchedImages, KeepWithinTheirBoundsDroppingTheLeastRecentlyUsed) {
    std::string error;
    std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(64, 64, &error);
    ASSERT_NE(renderer, nullptr) << error;
    std::vector<Uint32> pixels = IconPixels(16, 16, 5);
    const auto texture = MakeTexture(renderer->Native(), pixels, 16, 16, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(texture, nullptr);
    const SDL_Color white{255, 255, 255, 255};

    // An image is kept the second time it is asked for.
    StretchedImageCache cache(8, 8000);
    EXPECT_EQ(cache.Get(*texture, 16, 16, 20, 20, white).pixels, nullptr);
    EXPECT_EQ(cache.Count(), 0u);
    // Asks twice for the same size, since the first request only makes it known, and returns what
    // the second one yields.
    const auto keep = [&](StretchedImageCache& in, int w, int h) {
        (void)in.Get(*texture, 16, 16, w, h, white);
        return in.Get(*texture, 16, 16, w, h, white).pixels;
    };
    // Four images of 1600 to 1840 bytes fit an 8000-byte budget; a fifth drops the oldest.
    for (const int side : {20, 21, 22, 23}) {
        ASSERT_NE(keep(cache, side, 20), nullptr);
    }
    EXPECT_EQ(cache.Count(), 4u);
    ASSERT_NE(cache.Get(*texture, 16, 16, 20, 20, white).pixels, nullptr);  // now the most recent
    // Four sizes were stretched once each; the request just above was served from the kept pixels
    // and added none.
    EXPECT_EQ(cache.Stretches(), 4u);
    // The four images hold 1600 + 1680 + 1760 + 1840 = 6880 bytes. Another 1920 would make 8800,
    // so the 21 x 20 image goes, the 20 x 20 one having just been used, and 7120 bytes remain.
    ASSERT_NE(keep(cache, 24, 20), nullptr);
    EXPECT_LE(cache.Bytes(), 8000u);
    EXPECT_EQ(cache.Count(), 4u);
    EXPECT_NE(cache.Get(*texture, 16, 16, 20, 20, white).pixels, nullptr);  // kept
    EXPECT_NE(cache.Get(*texture, 16, 16, 22, 20, white).pixels, nullptr);
    EXPECT_EQ(cache.Get(*texture, 16, 16, 21, 20, white).pixels, nullptr);  // was the least recently used
    // Only the 24 x 20 image was added to the count. Asking once for the dropped size did not
    // stretch it again.
    EXPECT_EQ(cache.Stretches(), 5u);

    // A count bound, and an image too big to keep, which is not kept at all.
    StretchedImageCache few(2, 1u << 20);
    // These three need 3600 + 3844 + 4096 bytes, far below the megabyte allowed, so only the limit
    // of two images can drop one.
    for (const int side : {30, 31, 32}) {
        (void)keep(few, side, side);
    }
    EXPECT_EQ(few.Count(), 2u);
    // 600 * 600 * 4 is 1440000 bytes, more than the whole budget of 1048576. It must be refused
    // without pushing out the two images already kept.
    EXPECT_EQ(keep(few, 600, 600), nullptr);
    EXPECT_EQ(few.Count(), 2u);
    // Sources outside the texture and empty sizes draw nothing this way.
    EXPECT_EQ(keep(few, 30, 0), nullptr);
    (void)few.Get(*texture, 17, 16, 30, 30, white);
    // A source 17 wide does not fit the 16 pixel texture. It is asked for twice, so the null
    // result cannot be put down to a first request.
    EXPECT_EQ(few.Get(*texture, 17, 16, 30, 30, white).pixels, nullptr);
}

}  // namespace
}  // namespace engine::test
