#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "RenderTestScene.h"
#include "engine/render/AlphaBlitter.h"

namespace engine::test {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

SurfacePtr NoisyTarget(unsigned seed) {
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)};
    std::mt19937 random(seed);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        pixels[i] = static_cast<Uint32>(random());
    }
    return surface;
}

// A square piece whose alphas run through every value, clear and solid runs among them, as a
// shadow's or a rounded fill's edges do.
std::vector<Uint32> Piece(int side, unsigned seed) {
    std::vector<Uint32> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Uint32 rgb = static_cast<Uint32>(random()) & 0xFFFFFFu;
        Uint32 alpha = static_cast<Uint32>(i % 256);
        if (i % 97 < 20) alpha = 0;
        if (i % 89 < 15) alpha = 255;
        pixels[i] = (alpha << 24) | rgb;
    }
    return pixels;
}

// A piece shaped as panel pieces are: random corners, and straight strips whose pixels are
// the same all along each row (or column) across them, solid, clear or mixed.
std::vector<Uint32> StripPiece(int side, int corner, unsigned seed) {
    std::vector<Uint32> pixels = Piece(side, seed);
    std::mt19937 random(seed + 1);
    const auto at = [&](int x, int y) -> Uint32& { return pixels[static_cast<std::size_t>(y * side + x)]; };
    for (int depth = 0; depth < side; ++depth) {
        const Uint32 rgb = static_cast<Uint32>(random()) & 0xFFFFFFu;
        const Uint32 alphas[] = {0, 255, static_cast<Uint32>(random() % 254 + 1)};
        const Uint32 pixel = (alphas[depth % 3] << 24) | rgb;
        for (int along = corner; along < side - corner; ++along) {
            if (depth < corner || depth >= side - corner) {
                at(along, depth) = pixel;  // top and bottom strips
                at(depth, along) = pixel;  // left and right strips
            } else {
                at(along, depth) = pixel;  // the centre, one pixel a row
            }
        }
    }
    return pixels;
}

SurfacePtr Wrap(std::vector<Uint32>& pixels, int side) {
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), side, side, 32, side * 4,
                                                          SDL_PIXELFORMAT_ARGB8888)};
    SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
    return surface;
}

// SDL's blit of one block, clipped as the software renderer clips a copy.
void SdlBlock(SDL_Surface* source, int sx, int sy, int w, int h, SDL_Surface* target, int x, int y,
              const SDL_Rect& clip) {
    SDL_Rect from{sx, sy, w, h};
    SDL_Rect to{x, y, w, h};
    SDL_SetClipRect(target, &clip);
    SDL_BlitSurface(source, &from, target, &to);
    SDL_SetClipRect(target, nullptr);
}

// Fails, naming the first pixel, where the two surfaces differ.
void ExpectSamePixels(const SurfacePtr& expected, const SurfacePtr& actual) {
    for (int y = 0; y < kHeight; ++y) {
        const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(expected->pixels) + y * expected->pitch);
        const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(actual->pixels) + y * actual->pitch);
        for (int x = 0; x < kWidth; ++x) {
            if (a[x] != b[x]) {
                ADD_FAILURE() << "first difference at " << x << "," << y << std::hex << ": " << a[x] << " against " << b[x];
                return;
            }
        }
    }
}

class AlphaBlitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pixels to match are those of SDL's x86 blitter.
        if (!SDL_HasMMX()) GTEST_SKIP() << "SDL blends with another blitter here";
    }
};

TEST_F(AlphaBlitterTest, OnePixelOfEveryAlphaMixesAsSdlsBlitDoes) {
    // Mix is what blits come down to where there is no AVX2; here it is checked on its own.
    std::vector<Uint32> sources;
    for (Uint32 alpha = 0; alpha < 256; ++alpha) {
        for (const Uint32 rgb : {0x000000u, 0xFFFFFFu, 0x80FF01u, 0x3C7AE9u}) {
            sources.push_back((alpha << 24) | rgb);
        }
    }
    const int count = static_cast<int>(sources.size());
    const SurfacePtr source{SDL_CreateRGBSurfaceWithFormatFrom(sources.data(), count, 1, 32, count * 4,
                                                               SDL_PIXELFORMAT_ARGB8888)};
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
    for (const Uint32 under : {0x00000000u, 0xFFFFFFFFu, 0xFF102030u, 0x7FE0C0A0u}) {
        const SurfacePtr target{SDL_CreateRGBSurfaceWithFormat(0, count, 1, 32, SDL_PIXELFORMAT_ARGB8888)};
        SDL_FillRect(target.get(), nullptr, under);
        SDL_BlitSurface(source.get(), nullptr, target.get(), nullptr);
        const auto* blended = static_cast<const Uint32*>(target->pixels);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(AlphaBlitter::Mix(sources[static_cast<std::size_t>(i)], under), blended[i])
                << std::hex << sources[static_cast<std::size_t>(i)] << " over " << under;
        }
    }
}

TEST_F(AlphaBlitterTest, BlocksOfEveryWidthAndAlphaMatchSdlsBlit) {
    constexpr int kSide = 40;
    const SDL_Rect whole{0, 0, kWidth, kHeight};
    // Widths 1..40 cover the eight-pixel steps and every masked tail; positions
    // reach past each edge of the target and the clip.
    struct Case {
        int sx, sy, w, h, x, y;
        SDL_Rect clip;
    };
    std::vector<Case> cases;
    for (int w = 1; w <= kSide; ++w) cases.push_back({0, w % 7, w, 9, 3 + w, 2 * w, whole});
    cases.push_back({0, 0, kSide, kSide, -13, -7, whole});
    cases.push_back({0, 0, kSide, kSide, kWidth - 17, kHeight - 11, whole});
    cases.push_back({5, 5, 30, 30, 20, 20, {25, 31, 13, 9}});
    cases.push_back({0, 0, kSide, kSide, 60, 60, {0, 0, 0, 0}});
    // The same blocks of a piece whose middle columns are one pixel a row, told so.
    for (const bool run : {false, true}) {
        SCOPED_TRACE(run ? "middle columns one pixel a row" : "any pixels");
        std::vector<Uint32> pixels = Piece(kSide, 3);
        AlphaBlitter::Source ours{pixels.data(), kSide, kSide, kSide};
        if (run) {
            ours.runFrom = 9;
            ours.runTo = 31;
            for (int y = 0; y < kSide; ++y) {
                for (int x = ours.runFrom; x < ours.runTo; ++x) {
                    pixels[static_cast<std::size_t>(y * kSide + x)] = pixels[static_cast<std::size_t>(y * kSide + 9)];
                }
            }
        }
        const SurfacePtr source = Wrap(pixels, kSide);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "block " << c.sx << "," << c.sy << " " << c.w << "x" << c.h
                                              << " at " << c.x << "," << c.y);
            const SurfacePtr expected = NoisyTarget(11);
            const SurfacePtr actual = NoisyTarget(11);
            SdlBlock(source.get(), c.sx, c.sy, c.w, c.h, expected.get(), c.x, c.y, c.clip);
            AlphaBlitter::Blit(ours, c.sx, c.sy, c.w, c.h, actual.get(), c.x, c.y, c.clip);
            ExpectSamePixels(expected, actual);
        }
    }
}

// The blocks a 9-slice of a `side` piece with `k` corners over `box` is made of, as SDL
// copies: corners, strips repeated along the edges, the centre repeated both ways.
void SdlNineSlice(SDL_Surface* source, int side, int k, const SDL_Rect& box, bool skipCentre, SDL_Surface* target,
                  const SDL_Rect& clip) {
    const int strip = side - 2 * k;
    const int x0 = box.x;
    const int y0 = box.y;
    const int x1 = box.x + box.w;
    const int y1 = box.y + box.h;
    SdlBlock(source, 0, 0, k, k, target, x0, y0, clip);
    SdlBlock(source, side - k, 0, k, k, target, x1 - k, y0, clip);
    SdlBlock(source, 0, side - k, k, k, target, x0, y1 - k, clip);
    SdlBlock(source, side - k, side - k, k, k, target, x1 - k, y1 - k, clip);
    for (int x = x0 + k; x < x1 - k; x += strip) {
        const int w = std::min(strip, x1 - k - x);
        SdlBlock(source, k, 0, w, k, target, x, y0, clip);
        SdlBlock(source, k, side - k, w, k, target, x, y1 - k, clip);
    }
    for (int y = y0 + k; y < y1 - k; y += strip) {
        const int h = std::min(strip, y1 - k - y);
        SdlBlock(source, 0, k, k, h, target, x0, y, clip);
        SdlBlock(source, side - k, k, k, h, target, x1 - k, y, clip);
        for (int x = x0 + k; x < x1 - k && !skipCentre; x += strip) {
            SdlBlock(source, k, k, std::min(strip, x1 - k - x), h, target, x, y, clip);
        }
    }
}

TEST_F(AlphaBlitterTest, NineSlicesRowByRowPutDownWhatSdlsBlocksDo) {
    constexpr int kSide = 27;
    constexpr int kCorner = 9;
    const SDL_Rect whole{0, 0, kWidth, kHeight};
    struct Case {
        const char* name;
        SDL_Rect box;
        bool skipCentre;
        SDL_Rect clip;
    };
    const Case cases[] = {
        {"just the corners", {10, 10, 18, 18}, false, whole},
        {"a strip and a bit", {10, 10, 18 + 13, 18 + 9 + 4}, false, whole},
        {"many repeats", {5, 7, 140, 100}, false, whole},
        {"centre left out", {5, 7, 140, 100}, true, whole},
        {"over the target's edges", {-20, -15, 200, 150}, false, whole},
        {"clipped", {5, 7, 140, 100}, false, {30, 20, 61, 47}},
        {"clipped away", {5, 7, 140, 100}, false, {150, 110, 0, 0}},
    };
    // Strips of one pixel along their length take a path of their own.
    for (const bool strips : {false, true}) {
        SCOPED_TRACE(strips ? "strips of one pixel" : "strips of any pixels");
        std::vector<Uint32> pixels = strips ? StripPiece(kSide, kCorner, 5) : Piece(kSide, 5);
        const SurfacePtr source = Wrap(pixels, kSide);
        const AlphaBlitter::Source ours{pixels.data(), kSide, kSide, kSide};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const SurfacePtr expected = NoisyTarget(7);
            const SurfacePtr actual = NoisyTarget(7);
            SdlNineSlice(source.get(), kSide, kCorner, c.box, c.skipCentre, expected.get(), c.clip);
            AlphaBlitter::BlitNineSlice(ours, kCorner, c.box, c.skipCentre, actual.get(), c.clip);
            ExpectSamePixels(expected, actual);
        }
    }
}

TEST_F(AlphaBlitterTest, ABoxFarWiderThanTheTargetDrawsItsVisibleRepeatsOnly) {
    constexpr int kSide = 27;
    constexpr int kCorner = 9;
    constexpr int kStrip = kSide - 2 * kCorner;
    std::vector<Uint32> pixels = Piece(kSide, 21);
    const SurfacePtr source = Wrap(pixels, kSide);
    const AlphaBlitter::Source ours{pixels.data(), kSide, kSide, kSide};
    const SDL_Rect whole{0, 0, kWidth, kHeight};
    // Both boxes start their strips a whole number of repeats left of the target, so the
    // target shows the same columns of them; the huge one has some 60 million repeats a row.
    const SDL_Rect near{-kStrip - kCorner, 10, kWidth + 2 * kStrip + 2 * kCorner, 60};
    const SDL_Rect huge{-kStrip * (1 << 23) - kCorner, 10, kStrip * (1 << 24), 60};
    const SurfacePtr expected = NoisyTarget(17);
    const SurfacePtr actual = NoisyTarget(17);
    SdlNineSlice(source.get(), kSide, kCorner, near, false, expected.get(), whole);
    AlphaBlitter::BlitNineSlice(ours, kCorner, huge, false, actual.get(), whole);
    ExpectSamePixels(expected, actual);
}

TEST_F(AlphaBlitterTest, ACoverLeavesItsPixelsAloneAndChangesNothingElse) {
    constexpr int kSide = 27;
    constexpr int kCorner = 9;
    const SDL_Rect whole{0, 0, kWidth, kHeight};
    const SDL_Rect box{5, 7, 140, 100};
    struct Case {
        const char* name;
        AlphaBlitter::Cover cover;
    };
    const Case cases[] = {
        {"a cross", {{20, 30, 110, 50}, {40, 15, 70, 80}}},
        {"one rectangle", {{20, 30, 110, 50}, {0, 0, 0, 0}}},
        {"two apart", {{10, 30, 20, 40}, {60, 20, 70, 60}}},
        {"past the box", {{-50, -50, 400, 400}, {0, 0, 0, 0}}},
    };
    const auto inside = [](const SDL_Rect& r, int x, int y) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    };
    // Strips of one pixel along their length take a path of their own.
    for (const bool strips : {false, true}) {
        SCOPED_TRACE(strips ? "strips of one pixel" : "strips of any pixels");
        std::vector<Uint32> pixels = strips ? StripPiece(kSide, kCorner, 9) : Piece(kSide, 9);
        const AlphaBlitter::Source ours{pixels.data(), kSide, kSide, kSide};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const SurfacePtr before = NoisyTarget(13);
            const SurfacePtr plain = NoisyTarget(13);
            const SurfacePtr covered = NoisyTarget(13);
            AlphaBlitter::BlitNineSlice(ours, kCorner, box, false, plain.get(), whole);
            AlphaBlitter::BlitNineSlice(ours, kCorner, box, false, covered.get(), whole, &c.cover);
            int kept = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const auto at = [&](const SurfacePtr& s) { return static_cast<const Uint32*>(s->pixels)[y * kWidth + x]; };
                    if (at(covered) == at(plain)) continue;
                    // A pixel may only differ from the plain blit where the cover lies, and there
                    // it must be as it was.
                    ASSERT_TRUE(inside(c.cover.across, x, y) || inside(c.cover.down, x, y)) << x << "," << y;
                    ASSERT_EQ(at(covered), at(before)) << x << "," << y;
                    ++kept;
                }
            }
            EXPECT_GT(kept, 0);
        }
    }
}

}  // namespace
}  // namespace engine::test
