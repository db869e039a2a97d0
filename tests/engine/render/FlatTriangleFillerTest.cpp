/*
 * Draws the same flat-coloured triangles with SDL's software renderer and with FlatTriangleFiller,
 * then requires the two surfaces to match bit for bit. Pair holds both surfaces, feeds both
 * rasterizers and finds the first differing pixel. Hand-picked shapes cover known edge cases,
 * seeded random triangles widen the range, and a batch of overlapping triangles checks drawing
 * order, clipping and clearing. SDL is the reference throughout, so expected pixels are not
 * written down anywhere.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "RenderTestScene.h"
#include "engine/render/FlatTriangleFiller.h"

namespace engine::test {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr SDL_Color kInk{200, 120, 40, 255};

// Two surfaces cleared alike: SDL's software renderer draws into one, FlatTriangleFiller into
// the other.
struct Pair {
    // Declaration order matters: members are initialised top to bottom, and the renderer's
    // initialiser needs this surface to exist.
    SurfacePtr sdl{SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)};
    SurfacePtr ours{SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)};
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl.get());
    FlatTriangleFiller filler;

    Pair() {
        // The starting colour differs from kInk, so a pixel that just one side draws shows up as a
        // difference.
        SDL_FillRect(sdl.get(), nullptr, 0xFF0A141Eu);
        SDL_FillRect(ours.get(), nullptr, 0xFF0A141Eu);
    }
    // The destructor body runs before the members are released, so the renderer goes while its
    // target surface is still alive.
    ~Pair() { SDL_DestroyRenderer(renderer); }
    // A copy would hold the same raw renderer pointer and destroy it a second time.
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

    // Both sides get the same vertices and clip. Texture coordinates stay zero because no texture
    // is bound.
    void Draw(const SDL_FPoint (&p)[3], const SDL_Rect* clip) {
        const SDL_Vertex v[3] = {{p[0], kInk, {0, 0}}, {p[1], kInk, {0, 0}}, {p[2], kInk, {0, 0}}};
        // A null clip turns clipping off in SDL. The filler takes a rectangle by value, so for it
        // null becomes the whole surface below.
        SDL_RenderSetClipRect(renderer, clip);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer, nullptr, v, 3, nullptr, 0);
        // SDL queues render commands; without the flush the surface could still lack the triangle
        // when it is compared.
        SDL_RenderFlush(renderer);
        const SDL_Rect whole{0, 0, kWidth, kHeight};
        filler.Fill(ours.get(), clip != nullptr ? *clip : whole, v);
    }
    // The first pixel where the two differ, or {-1, -1}.
    [[nodiscard]] SDL_Point FirstDifference() const {
        for (int y = 0; y < kHeight; ++y) {
            // Pitch is in bytes and may exceed width * 4, so the row is located with a byte
            // pointer before being read as 32-bit pixels.
            const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(sdl->pixels) + y * sdl->pitch);
            const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(ours->pixels) + y * ours->pitch);
            for (int x = 0; x < kWidth; ++x) {
                // The whole 32-bit value is compared, so a differing alpha counts too.
                if (a[x] != b[x]) {
                    return {x, y};
                }
            }
        }
        return {-1, -1};
    }
    // Counts pixels the filler gave exactly the ink colour. Two untouched surfaces also match, so
    // the random test uses this to prove that its comparisons had content.
    [[nodiscard]] int Inked() const {
        int count = 0;
        const Uint32 ink = SDL_MapRGBA(ours->format, kInk.r, kInk.g, kInk.b, kInk.a);
        for (int y = 0; y < kHeight; ++y) {
            const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(ours->pixels) + y * ours->pitch);
            count += static_cast<int>(std::count(b, b + kWidth, ink));
        }
        return count;
    }
};

struct Case {
    const char* name;
    SDL_FPoint corners[3];
    bool clipped;  // drawn under {40, 30, 200, 150}
};

TEST(FlatTriangleFiller, DrawsThePixelsOfSdlsSoftwareRenderer) {
    const Case cases[] = {
        {"large", {{10.3f, 5.7f}, {310.9f, 40.2f}, {150.5f, 235.5f}}, false},
        {"other winding", {{10.3f, 5.7f}, {150.5f, 235.5f}, {310.9f, 40.2f}}, false},
        {"flat top", {{20.0f, 10.0f}, {300.0f, 10.0f}, {160.0f, 200.0f}}, false},
        {"flat bottom", {{160.0f, 10.0f}, {20.0f, 200.0f}, {300.0f, 200.0f}}, false},
        {"right angle, vertical left", {{30.0f, 20.0f}, {30.0f, 220.0f}, {250.0f, 220.0f}}, false},
        {"right angle, vertical right", {{250.0f, 20.0f}, {30.0f, 220.0f}, {250.0f, 220.0f}}, false},
        {"45 degree edges", {{100.0f, 10.0f}, {10.0f, 100.0f}, {190.0f, 100.0f}}, false},
        {"45 degree, pointing down", {{10.0f, 10.0f}, {190.0f, 10.0f}, {100.0f, 100.0f}}, false},
        {"square halves meet", {{50.0f, 50.0f}, {150.0f, 50.0f}, {150.0f, 150.0f}}, false},
        {"square other half", {{50.0f, 50.0f}, {150.0f, 150.0f}, {50.0f, 150.0f}}, false},
        {"thin sliver", {{5.0f, 5.0f}, {315.0f, 230.0f}, {300.0f, 235.0f}}, false},
        {"one pixel tall", {{10.0f, 100.0f}, {300.0f, 100.5f}, {20.0f, 101.9f}}, false},
        {"tiny", {{50.2f, 50.2f}, {54.9f, 51.0f}, {51.0f, 55.5f}}, false},
        {"negative corner cut towards zero", {{-0.6f, -0.6f}, {319.0f, 0.0f}, {0.0f, 239.0f}}, false},
        {"reaching far outside", {{-900.0f, -300.0f}, {1500.0f, 80.0f}, {120.0f, 1900.0f}}, false},
        {"degenerate line", {{10.0f, 10.0f}, {100.0f, 100.0f}, {200.0f, 200.0f}}, false},
        {"degenerate after the cut", {{10.2f, 10.0f}, {10.9f, 80.0f}, {10.5f, 150.0f}}, false},
        {"large, clipped", {{10.3f, 5.7f}, {310.9f, 40.2f}, {150.5f, 235.5f}}, true},
        {"touching the clip's edges", {{40.0f, 30.0f}, {240.0f, 30.0f}, {40.0f, 180.0f}}, true},
        {"outside the clip", {{250.0f, 190.0f}, {310.0f, 200.0f}, {280.0f, 235.0f}}, true},
    };
    // Covers x 40 to 239 and y 30 to 179. The triangle touching its edges has corners at x = 240
    // and y = 180, the first column and row outside.
    const SDL_Rect clip{40, 30, 200, 150};
    for (const Case& c : cases) {
        // A fresh pair for each case keeps pixels of an earlier triangle from hiding a difference.
        Pair pair;
        pair.Draw(c.corners, c.clipped ? &clip : nullptr);
        const SDL_Point at = pair.FirstDifference();
        // Checking x is enough, since a real difference has x of 0 or more. EXPECT lets the
        // remaining cases run after a failure.
        EXPECT_EQ(at.x, -1) << c.name << ": first differs at " << at.x << "," << at.y;
    }
}

// Random triangles of every size and shape, corners on and off whole pixels, a fifth of them
// partly outside the surface, a third under a clip.
TEST(FlatTriangleFiller, MatchesSdlOnRandomTriangles) {
    // A fixed seed repeats the same engine output on each run. The distributions may map it
    // differently between standard libraries, so the failure message prints the corners
    // themselves.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> anywhere(-60.0f, 380.0f);
    std::uniform_real_distribution<float> nearby(-25.0f, 25.0f);
    std::uniform_int_distribution<int> whole(-10, 330);
    // Five equally likely kinds: 0 gives whole-pixel corners, 1 and 2 give small triangles around
    // a centre, 3 and 4 give corners spread over the whole area.
    std::uniform_int_distribution<int> kind(0, 4);
    int inked = 0;
    for (int i = 0; i < 600; ++i) {
        SDL_FPoint p[3];
        const int k = kind(random);
        if (k == 0) {
            // Whole-pixel corners: edges through pixel centres decide ties.
            for (SDL_FPoint& q : p) {
                // The y value is scaled in integer arithmetic before the cast, so it stays whole:
                // 330 * 3 / 4 is 247 and -10 * 3 / 4 is -7.
                q = {static_cast<float>(whole(random)), static_cast<float>(whole(random) * 3 / 4)};
            }
        } else if (k <= 2) {
            const SDL_FPoint centre{anywhere(random) * 0.9f, anywhere(random) * 0.7f};
            for (SDL_FPoint& q : p) {
                // Corners lie within 25 pixels of the centre on each axis, so the triangle is at
                // most about 50 pixels wide and tall.
                q = {centre.x + nearby(random), centre.y + nearby(random)};
            }
        } else {
            for (SDL_FPoint& q : p) {
                q = {anywhere(random), anywhere(random) * 0.75f};
            }
        }
        // The origin ranges from (-5, -3) to (165, 110), so a clip can begin off the surface. It
        // is drawn from the generator in each round, used or not, which keeps the sequence
        // independent of the i % 3 choice.
        const SDL_Rect clip{whole(random) / 2, whole(random) / 3, 120, 90};
        Pair pair;
        pair.Draw(p, i % 3 == 0 ? &clip : nullptr);
        inked += pair.Inked();
        const SDL_Point at = pair.FirstDifference();
        // ASSERT stops at the first mismatch, as later rounds would mostly repeat the same report.
        ASSERT_EQ(at.x, -1) << "triangle " << i << " (" << p[0].x << "," << p[0].y << ") (" << p[1].x << ","
                            << p[1].y << ") (" << p[2].x << "," << p[2].y << "): first differs at " << at.x << ","
                            << at.y;
    }
    // The triangles really drew something to compare.
    EXPECT_GT(inked, 600 * 100);
}

// One call with many overlapping triangles in many colours, spanning several bands: later
// triangles cover earlier ones in every band, and clearing first wipes the whole surface.
TEST(FlatTriangleFiller, KeepsDrawingOrderAcrossBands) {
    // Guards the premise of the test. With fewer than 120 rows per band, the 240 rows need at
    // least three bands, so order is checked across band borders.
    ASSERT_LT(FlatTriangleFiller::BandRows(kWidth * 4), kHeight / 2);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> x(-40.0f, 360.0f);
    std::uniform_real_distribution<float> y(-40.0f, 280.0f);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<SDL_Vertex> vertices;
    for (int i = 0; i < 300; ++i) {
        // One opaque colour shared by the three corners keeps each triangle flat, and neighbours
        // in the list can be told apart where they overlap.
        const SDL_Color c{static_cast<Uint8>(byte(random)), static_cast<Uint8>(byte(random)),
                          static_cast<Uint8>(byte(random)), 255};
        for (int k = 0; k < 3; ++k) {
            vertices.push_back({{x(random), y(random)}, c, {0, 0}});
        }
    }
    struct Case {
        const char* name;
        bool clear;
        SDL_Rect clip;
    };
    const Case cases[] = {
        {"whole surface", false, {0, 0, kWidth, kHeight}},
        {"clipped", false, {30, 70, 200, 150}},
        {"cleared first, clipped", true, {30, 70, 200, 150}},
    };
    const Uint32 clearTo = 0xFF304050u;
    for (const Case& c : cases) {
        Pair pair;
        if (c.clear) {
            // SDL_FillRect honours the surface's own clip, so this runs before a clip is set and
            // fills everything. The filler must then clear outside its clip as well to match.
            SDL_FillRect(pair.sdl.get(), nullptr, clearTo);
        }
        SDL_RenderSetClipRect(pair.renderer, &c.clip);
        SDL_SetRenderDrawBlendMode(pair.renderer, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(pair.renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
        SDL_RenderFlush(pair.renderer);
        // The whole list goes in one call, and a null last argument leaves the earlier surface
        // contents in place.
        pair.filler.Fill(pair.ours.get(), c.clip, vertices, c.clear ? &clearTo : nullptr);
        const SDL_Point at = pair.FirstDifference();
        EXPECT_EQ(at.x, -1) << c.name << ": first differs at " << at.x << "," << at.y;
    }
}

TEST(FlatTriangleFiller, WritesOnlyThirtyTwoBitSurfaces) {
    SurfacePtr argb(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    SurfacePtr rgb565(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 16, SDL_PIXELFORMAT_RGB565));
    EXPECT_TRUE(FlatTriangleFiller::CanFill(argb.get()));
    EXPECT_FALSE(FlatTriangleFiller::CanFill(rgb565.get()));
    // A null surface is answered with false, so callers can ask before checking the pointer.
    EXPECT_FALSE(FlatTriangleFiller::CanFill(nullptr));
}

}  // namespace
}  // namespace engine::test
