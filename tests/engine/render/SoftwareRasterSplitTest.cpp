/*
 * Checks that a triangle cut into rectangles gives the same pixels in SDL's software renderer as
 * the triangle drawn whole. SplitForSoftwareRaster returns two lists: fills, painted as solid
 * rectangles, and clips, under each of which the full triangle is drawn again. Two canvases with
 * the same background take the whole and the split drawing and are compared. A second test only
 * adds up areas, to show that a large triangle turns mostly into fills.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RenderTestScene.h"
#include "engine/render/SoftwareRasterSplit.h"

namespace engine::test {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// surface must be declared before renderer, whose initialiser uses it. It also outlives the
// renderer, which the destructor body destroys first. Copying is off because two copies would
// destroy one renderer twice.
struct Canvas {
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)};
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());

    Canvas() {
        SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
        SDL_RenderClear(renderer);
    }
    ~Canvas() { SDL_DestroyRenderer(renderer); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Triangle(const SDL_FPoint (&p)[3], const SDL_Rect* clip) {
        // Must stay the colour Fill uses, or the split drawing could not match the whole.
        const SDL_Color c{200, 120, 40, 255};
        const SDL_Vertex v[3] = {{p[0], c, {0, 0}}, {p[1], c, {0, 0}}, {p[2], c, {0, 0}}};
        SDL_RenderSetClipRect(renderer, clip);
        SDL_RenderGeometry(renderer, nullptr, v, 3, nullptr, 0);
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    void Fill(const std::vector<SDL_Rect>& rects) {
        SDL_SetRenderDrawColor(renderer, 200, 120, 40, 255);
        SDL_RenderFillRects(renderer, rects.data(), static_cast<int>(rects.size()));
    }
    std::vector<Uint32> Pixels() {
        // SDL may hold draw calls in a queue; without the flush the surface could be read before
        // they reach it.
        SDL_RenderFlush(renderer);
        std::vector<Uint32> pixels(static_cast<std::size_t>(kWidth * kHeight));
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(&pixels[static_cast<std::size_t>(y * kWidth)],
                        static_cast<const Uint8*>(surface->pixels) + y * surface->pitch, kWidth * 4);
        }
        return pixels;
    }
};

// True only for a shared area: rectangles spanning x 0 to 10 and 10 to 20 merely touch and do not
// overlap.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both{};
    return SDL_IntersectRect(&a, &b, &both) == SDL_TRUE;
}

struct Case {
    const char* name;
    SDL_FPoint corners[3];
    bool expectFills;
};

TEST(SoftwareRasterSplit, DrawsExactlyThePixelsOfTheWholeTriangle) {
    const Case cases[] = {
        {"large", {{10.3f, 5.7f}, {390.9f, 40.2f}, {150.5f, 295.5f}}, true},
        {"thin diagonal", {{5.0f, 5.0f}, {395.0f, 290.0f}, {380.0f, 295.0f}}, false},
        {"reaching outside", {{-300.0f, -100.0f}, {700.0f, 80.0f}, {120.0f, 900.0f}}, true},
        {"flat bottom", {{200.0f, 10.0f}, {20.0f, 250.0f}, {380.0f, 250.0f}}, true},
        {"negative corner", {{-0.6f, -0.6f}, {399.0f, 0.0f}, {0.0f, 299.0f}}, true},
        {"tiny", {{50.2f, 50.2f}, {54.9f, 51.0f}, {51.0f, 55.5f}}, false},
    };
    const SDL_Rect bounds{0, 0, kWidth, kHeight};
    for (const Case& c : cases) {
        Canvas whole;
        whole.Triangle(c.corners, nullptr);

        std::vector<SDL_Rect> fills;
        std::vector<SDL_Rect> clips;
        SplitForSoftwareRaster(c.corners, bounds, 32, fills, clips);
        Canvas split;
        split.Fill(fills);
        for (const SDL_Rect& clip : clips) {
            // The same corners go in under each clip, so edge pixels are decided as in the whole
            // drawing; a cut-down triangle could round differently.
            split.Triangle(c.corners, &clip);
        }
        EXPECT_EQ(whole.Pixels(), split.Pixels()) << c.name;
        EXPECT_EQ(!fills.empty(), c.expectFills) << c.name;

        // The colour is opaque, so a pixel drawn twice looks the same and the comparison above
        // cannot catch it. The pieces are therefore checked pair by pair.
        std::vector<SDL_Rect> all = fills;
        all.insert(all.end(), clips.begin(), clips.end());
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                EXPECT_FALSE(Overlap(all[i], all[j])) << c.name << ": pieces " << i << " and " << j;
            }
        }
    }
}

TEST(SoftwareRasterSplit, ALargeTriangleIsMostlyFills) {
    // The slanted edge is x + y = 4000, and the far viewport corner reaches only 1080 + 1920 =
    // 3000, so the viewport lies inside.
    const SDL_FPoint corners[3] = {{0, 0}, {4000, 0}, {0, 4000}};
    std::vector<SDL_Rect> fills;
    std::vector<SDL_Rect> clips;
    SplitForSoftwareRaster(corners, {0, 0, 1080, 1920}, 128, fills, clips);
    long filled = 0;
    long clipped = 0;
    for (const SDL_Rect& r : fills) {
        filled += static_cast<long>(r.w) * r.h;
    }
    for (const SDL_Rect& r : clips) {
        clipped += static_cast<long>(r.w) * r.h;
    }
    // The triangle covers the whole viewport; only the safety columns are left to clips.
    EXPECT_GT(filled, 1080L * 1920L * 95 / 100);
    // The areas must add up to exactly 1080 * 1920 = 2073600, which leaves the clips less than 5
    // percent, or 103680 pixels.
    EXPECT_EQ(filled + clipped, 1080L * 1920L);
}

}  // namespace
}  // namespace engine::test
