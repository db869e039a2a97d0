/*
 * Draws one list of textured triangles twice and demands identical pixels: once through
 * SDL_RenderGeometry on a software renderer, once through TexturedTriangleBlitter::Draw on a
 * second surface filled from the same seed. Scene functions produce the vertices in triples, and a
 * table of cases pairs each scene with the share of triangles the blitter must draw by itself.
 * Triangles the blitter leaves to SDL come back through a callback, which draws them on the second
 * surface's own renderer and counts them. The last test checks that refused input leaves both the
 * surface and the callback untouched.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RenderTestScene.h"
#include "engine/render/TexturedTriangleBlitter.h"

namespace engine::test {
namespace {

// The hand-written corners in EdgeCases, such as (159, 119), and the clip rectangle of the pixel
// test are chosen for this surface size, so change them together.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
// Odd sizes, so texel corners land on every kind of rounding.
constexpr int kTexWidth = 37;
constexpr int kTexHeight = 29;

struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

// Texels whose alphas run through every value, with clear and solid runs among them.
std::vector<Uint32> Texels(unsigned seed) {
    // 37 * 29 = 1073 texels, enough for the alpha sequence below to run round its 256 values four
    // times.
    std::vector<Uint32> pixels(static_cast<std::size_t>(kTexWidth) * kTexHeight);
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // 7 shares no factor with 256, so the alphas visit each value once before repeating: 0, 7,
        // 14 up to 252 at i = 36, then 3 at i = 37.
        Uint32 alpha = static_cast<Uint32>(i * 7 % 256);
        if (i % 31 < 5) alpha = 0;
        // Comes after the clear runs, so solid wins where both apply: texel 0 matches both tests
        // and ends at 255, while texel 4 matches only the first and stays at 0.
        if (i % 23 < 4) alpha = 255;
        // Clear texels keep a random colour under their zero alpha, so a blend that lets such a
        // colour leak through changes the result.
        pixels[i] = (alpha << 24) | (static_cast<Uint32>(random()) & 0xFFFFFFu);
    }
    return pixels;
}

// What lies under the triangles: Noise has random bits in the alpha byte too, Opaque forces that
// byte to 255, and Clear is zero in all four bytes.
enum class Background { Noise, Opaque, Clear };

// The pixels depend only on the arguments, so two calls with the same ones give twin surfaces. The
// tests rely on this for their starting images and for an untouched copy to compare with.
SurfacePtr Target(Uint32 format, Background background, unsigned seed) {
    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format)};
    std::mt19937 random(seed);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    // Treats the surface as one run of pixels, which holds while its pitch is exactly kWidth * 4 =
    // 640 bytes.
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const auto noise = static_cast<Uint32>(random());
        pixels[i] = background == Background::Noise ? noise
                    : background == Background::Opaque ? (noise | 0xFF000000u)
                                                       : 0u;
    }
    return surface;
}

// Position is in pixels and may lie off the surface; u and v are fractions of the texture, so 1 is
// its far edge whatever its size.
SDL_Vertex Corner(float x, float y, SDL_Color color, float u, float v) { return {{x, y}, color, {u, v}}; }

// Scenes of textured triangles, each as SDL_RenderGeometry would be given them in one call.
using Scene = std::function<std::vector<SDL_Vertex>(std::mt19937&)>;

// One draw in five gives plain white, one gives white with a random alpha, one gives a colour
// whose alpha is zero, and the other two give four random channels. The special tints would hardly
// turn up if all channels were simply random.
SDL_Color RandomTint(std::mt19937& random) {
    std::uniform_int_distribution<int> channel(0, 255);
    switch (random() % 5) {
        case 0: return {255, 255, 255, 255};
        case 1: return {255, 255, 255, static_cast<Uint8>(channel(random))};
        case 2: return {static_cast<Uint8>(channel(random)), 255, 255, 0};
        default:
            return {static_cast<Uint8>(channel(random)), static_cast<Uint8>(channel(random)),
                    static_cast<Uint8>(channel(random)), static_cast<Uint8>(channel(random))};
    }
}

// Returns 300 separate triangles, 900 vertices. Each starts from a random point up to spread
// pixels outside the surface and puts its corners within size pixels of that point on each axis,
// so either winding can occur.
std::vector<SDL_Vertex> RandomTriangles(std::mt19937& random, float spread, float size) {
    std::uniform_real_distribution<float> at(-spread, kWidth + spread);
    std::uniform_real_distribution<float> offset(-size, size);
    std::uniform_real_distribution<float> uv(0.0f, 1.0f);
    std::vector<SDL_Vertex> v;
    for (int i = 0; i < 300; ++i) {
        const float x = at(random);
        // Scales the horizontal range to the surface's height: with a spread of 5, -5 to 165
        // becomes -3.75 to 123.75. The product is a float before the division, so nothing is cut
        // to whole numbers.
        const float y = at(random) * kHeight / kWidth;
        const SDL_Color tint = RandomTint(random);
        // The three corners share one tint; triangles with differing corner colours come from
        // EdgeCases.
        for (int k = 0; k < 3; ++k) {
            // Some corners on whole texels' edges (0 and 1 included), most anywhere.
            const float u = random() % 4 == 0 ? static_cast<float>(random() % 3) / 2.0f : uv(random);
            // One time in four the coordinate is exactly 0, 0.5 or 1, otherwise it is any
            // fraction. The ends matter because a coordinate of 1 lies on the edge past the last
            // texel.
            const float w = random() % 4 == 0 ? static_cast<float>(random() % 3) / 2.0f : uv(random);
            v.push_back(Corner(x + offset(random), y + offset(random), tint, u, w));
        }
    }
    return v;
}

// Particles: a quad as two triangles sharing a diagonal, the first corner at the top left.
void Billboard(std::vector<SDL_Vertex>& v, float x, float y, float w, float h, float skew, SDL_Color tint) {
    // The skew moves the right side down and the bottom side to the right by the same amount,
    // which keeps the shape a parallelogram. With a skew of 0 it is an upright rectangle.
    const SDL_Vertex tl = Corner(x, y, tint, 0.0f, 0.0f);
    const SDL_Vertex tr = Corner(x + w, y + skew, tint, 1.0f, 0.0f);
    const SDL_Vertex br = Corner(x + w + skew, y + h + skew, tint, 1.0f, 1.0f);
    const SDL_Vertex bl = Corner(x + skew, y + h, tint, 0.0f, 1.0f);
    // tl and br are repeated bit for bit, so the two triangles meet exactly along the diagonal. A
    // gap or a pixel blended twice there shows up in the comparison.
    v.insert(v.end(), {tl, bl, br, tl, br, tr});
}

// Returns 200 quads, 1200 vertices, from less than a pixel wide to 70 pixels, each 0.8 times as
// high as wide. Only axisAligned decides whether they are true rectangles.
std::vector<SDL_Vertex> Billboards(std::mt19937& random, bool axisAligned) {
    std::uniform_real_distribution<float> at(-20.0f, kWidth + 20.0f);
    std::uniform_real_distribution<float> side(0.3f, 70.0f);
    std::uniform_real_distribution<float> skew(-0.9f, 0.9f);
    std::vector<SDL_Vertex> v;
    for (int i = 0; i < 200; ++i) {
        const float s = side(random);
        Billboard(v, at(random), at(random) * kHeight / kWidth, s, s * 0.8f, axisAligned ? 0.0f : skew(random),
                  RandomTint(random));
    }
    return v;
}

std::vector<SDL_Vertex> EdgeCases(std::mt19937& random) {
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Color tint{200, 90, 30, 140};
    // Keep the list in whole triples: one vertex too many or too few would shift the corners of
    // all triangles after it, and the total must stay a multiple of three.
    std::vector<SDL_Vertex> v = {
        // Degenerate: a point, a line, three corners in a row.
        Corner(10, 10, tint, 0, 0), Corner(10, 10, tint, 1, 1), Corner(10, 10, tint, 0, 1),
        Corner(5, 5, tint, 0, 0), Corner(50, 5, tint, 1, 0), Corner(90, 5, tint, 1, 1),
        Corner(5, 5, tint, 0, 0), Corner(25, 25, tint, 1, 0), Corner(45, 45, tint, 1, 1),
        // Thinner than a pixel, and the same corners cut to one whole pixel.
        Corner(20.1f, 30, white, 0, 0), Corner(20.9f, 30, white, 1, 0), Corner(20.5f, 80, white, 1, 1),
        // One texel stretched over a triangle, on the texture's last column (a middle row).
        Corner(30, 30, tint, 1, 0.5f), Corner(70, 40, tint, 1, 0.5f), Corner(40, 90, tint, 1, 0.5f),
        Corner(60, 20, tint, 0.5f, 0.5f), Corner(90, 60, tint, 0.5f, 0.5f), Corner(62, 90, tint, 0.5f, 0.5f),
        // Corners of different colours.
        Corner(100, 10, SDL_Color{255, 0, 0, 255}, 0, 0), Corner(150, 20, tint, 1, 0), Corner(120, 70, white, 0, 1),
        // Reaching far off the surface, and farther than corners are drawn here (SDL draws it).
        Corner(-1500, -100, tint, 0, 0), Corner(1500, 60, tint, 1, 0.2f), Corner(80, 1900, tint, 0.3f, 1),
        Corner(-9000, -100, tint, 0, 0), Corner(9000, 60, tint, 1, 0.2f), Corner(80, 70, tint, 0.3f, 1),
        Corner(170, -50, tint, 0, 0), Corner(400, -10, tint, 1, 0), Corner(200, -5, tint, 0, 1),
        // Both windings, large.
        Corner(0, 0, tint, 0, 0), Corner(159, 119, tint, 1, 1), Corner(0, 119, tint, 0, 1),
        Corner(0, 0, white, 0, 0), Corner(159, 0, white, 1, 0), Corner(159, 119, white, 1, 1),
    };
    // A rectangle two triangles make (SDL copies it), then one that only looks like one.
    Billboard(v, 12.0f, 60.0f, 30.0f, 20.0f, 0.0f, tint);
    // The skew of 0.001 moves corners by far less than a pixel, so a rectangle test that rounds or
    // tolerates small differences would take this quad for a real one.
    Billboard(v, 52.5f, 60.25f, 30.0f, 20.0f, 0.001f, tint);
    // Two triangles on a diagonal, one of them right-angled, the other not.
    for (const bool firstBent : {false, true}) {
        // With firstBent false, bl is at (20, 110), straight below tl, so the first triangle has
        // the right angle, and tr at (60, 93.5) bends the second. With true, bl moves to 23.5 and
        // tr to 90, which swaps the roles.
        const SDL_Vertex tl = Corner(20, 90, tint, 0, 0), br = Corner(60, 110, tint, 1, 1);
        const SDL_Vertex bl = Corner(firstBent ? 23.5f : 20.0f, 110, tint, 0, 1);
        const SDL_Vertex tr = Corner(60, firstBent ? 90.0f : 93.5f, tint, 1, 0);
        v.insert(v.end(), {tl, bl, br, tl, br, tr});
    }
    // A rectangle whose texture is a single column: SDL fills it with the colour instead.
    const SDL_Vertex a = Corner(100, 80, tint, 0.5f, 0), b = Corner(100, 110, tint, 0.5f, 1),
                     c = Corner(140, 110, tint, 0.5f, 1), d = Corner(140, 80, tint, 0.5f, 0);
    v.insert(v.end(), {a, b, c, a, c, d});
    // Repeated vertices between neighbours that share no edge.
    const std::vector<SDL_Vertex> more = RandomTriangles(random, 10.0f, 20.0f);
    // Takes i = 0, 6 and so on up to 54, which makes ten pairs. The second triangle starts with
    // the first one's third and second corners and ends with a corner of the next random triangle,
    // which may carry another tint.
    for (std::size_t i = 0; i + 5 < more.size() && i < 60; i += 6) {
        v.insert(v.end(), {more[i], more[i + 1], more[i + 2], more[i + 2], more[i + 1], more[i + 4]});
    }
    return v;
}

// One row of the pixel test; the name goes into the failure trace.
struct Case {
    std::string name;
    Scene scene;
    // Share of triangles that must be drawn without SDL, so a case cannot pass by handing
    // everything back.
    double directAtLeast;
};

// The lambdas fix the sizes, leaving the random generator as the only input, so a seed reproduces
// a scene. Upright billboards ask for a share of 0.0 because SDL copies such rectangles and the
// blitter may hand them all over.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"small", [](std::mt19937& r) { return RandomTriangles(r, 5.0f, 6.0f); }, 0.9},
        {"large and off the surface", [](std::mt19937& r) { return RandomTriangles(r, 80.0f, 90.0f); }, 0.9},
        {"tilted billboards", [](std::mt19937& r) { return Billboards(r, false); }, 0.9},
        {"upright billboards", [](std::mt19937& r) { return Billboards(r, true); }, 0.0},
        {"edge cases", EdgeCases, 0.3},
    };
    return cases;
}

// Travels through Draw as an untyped context pointer, so it must outlive that call. It does not
// own the renderer or the texture.
struct Handoff {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int triangles = 0;
};

// Counts triangles from the indices, three to each, since vertices can be shared between them.
void HandToSdl(void* context, const SDL_Vertex* vertices, int count, const int* indices, int indexCount) {
    auto& h = *static_cast<Handoff*>(context);
    h.triangles += indexCount / 3;
    SDL_RenderGeometry(h.renderer, h.texture, vertices, count, indices, indexCount);
    // SDL queues geometry, while the blitter is given the surface itself. Without the flush,
    // triangles handed over early could land on top of ones the blitter drew later, and blending
    // depends on the order.
    SDL_RenderFlush(h.renderer);
}

// The first differing pixel, or nothing.
std::string FirstDifference(const SDL_Surface* expected, const SDL_Surface* actual) {
    for (int y = 0; y < kHeight; ++y) {
        // The pitch counts bytes, so the row offset is added before the cast to 32-bit pixels.
        const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(expected->pixels) + y * expected->pitch);
        const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(actual->pixels) + y * actual->pitch);
        for (int x = 0; x < kWidth; ++x) {
            // Compares whole 32-bit values, so the alpha byte, or the unused byte of RGB888, has
            // to match as well.
            if (a[x] != b[x]) {
                char text[96];
                std::snprintf(text, sizeof text, "first difference at %d,%d: %08x against %08x", x, y, a[x], b[x]);
                return text;
            }
        }
    }
    // An empty text means the surfaces are equal, which is why the tests compare the result with
    // "": on failure gtest prints the position and both values.
    return {};
}

// Runs each of the five scenes on each of the five targets, 25 comparisons. There is no tolerance:
// a single bit of difference in one pixel fails.
TEST(TexturedTriangleBlitter, PutsDownSdlsPixels) {
    struct Onto {
        Uint32 format;
        Background background;
        bool clipped;
    };
    const Onto targets[] = {
        {SDL_PIXELFORMAT_ARGB8888, Background::Noise, false},  {SDL_PIXELFORMAT_ARGB8888, Background::Opaque, true},
        {SDL_PIXELFORMAT_ARGB8888, Background::Clear, false},  {SDL_PIXELFORMAT_RGB888, Background::Noise, false},
        {SDL_PIXELFORMAT_ABGR8888, Background::Noise, true},
    };
    std::vector<Uint32> texels = Texels(7);
    // The surface borrows the texel array instead of copying it, so texels is declared first and
    // outlives it. The blitter later reads the same array, which gives both sides the same
    // texture.
    SurfacePtr image{SDL_CreateRGBSurfaceWithFormatFrom(texels.data(), kTexWidth, kTexHeight, 32, kTexWidth * 4,
                                                        SDL_PIXELFORMAT_ARGB8888)};
    // Covers x from 23 to 123 and y from 17 to 93, so it cuts through triangles on all four sides.
    const SDL_Rect clip{23, 17, 101, 77};
    unsigned seed = 1;
    for (const Case& c : Cases()) {
        for (const Onto& t : targets) {
            SCOPED_TRACE(c.name + " onto " + SDL_GetPixelFormatName(t.format) + (t.clipped ? ", clipped" : ""));
            // A fresh seed for each pairing, used for the scene and for both surfaces, so a
            // failing pairing repeats exactly on the next run.
            ++seed;
            std::mt19937 random(seed);
            const std::vector<SDL_Vertex> vertices = c.scene(random);
            SurfacePtr bySdl = Target(t.format, t.background, seed);
            SurfacePtr byUs = Target(t.format, t.background, seed);
            ASSERT_TRUE(engine::TexturedTriangleBlitter::CanBlit(byUs.get()));

            // A software renderer draws straight into the surface it is given. Locals are
            // destroyed in reverse order, so the textures go before their renderers and the
            // renderers before the surfaces.
            std::unique_ptr<SDL_Renderer, RendererDeleter> sdl{SDL_CreateSoftwareRenderer(bySdl.get())};
            std::unique_ptr<SDL_Renderer, RendererDeleter> ours{SDL_CreateSoftwareRenderer(byUs.get())};
            std::unique_ptr<SDL_Texture, TextureDeleter> sdlTexture{SDL_CreateTextureFromSurface(sdl.get(), image.get())};
            std::unique_ptr<SDL_Texture, TextureDeleter> ourTexture{SDL_CreateTextureFromSurface(ours.get(), image.get())};
            SDL_SetTextureBlendMode(sdlTexture.get(), SDL_BLENDMODE_BLEND);
            // Our texture is used only for triangles handed back, but it needs the same blend mode
            // for those to match SDL's.
            SDL_SetTextureBlendMode(ourTexture.get(), SDL_BLENDMODE_BLEND);
            SDL_Rect area{0, 0, kWidth, kHeight};
            if (t.clipped) {
                SDL_RenderSetClipRect(sdl.get(), &clip);
                // Our renderer needs the clip for triangles handed back to it; the blitter itself
                // learns of it only through area.
                SDL_RenderSetClipRect(ours.get(), &clip);
                area = clip;
            }

            // The whole scene goes in as one call without indices, as it does to Draw, because SDL
            // looks at neighbouring triangles to find rectangles.
            ASSERT_EQ(SDL_RenderGeometry(sdl.get(), sdlTexture.get(), vertices.data(), static_cast<int>(vertices.size()),
                                         nullptr, 0),
                      0);
            // Carries out the queued drawing, so that bySdl holds the finished image before it is
            // compared.
            SDL_RenderFlush(sdl.get());
            Handoff handoff{ours.get(), ourTexture.get()};
            const engine::TexturedTriangleBlitter::Source source{texels.data(), kTexWidth, kTexHeight};
            ASSERT_TRUE(engine::TexturedTriangleBlitter::Draw(byUs.get(), area, source, vertices, HandToSdl, &handoff));

            // Looks at the whole surface, not just area, so a pixel drawn outside the clip fails
            // too.
            EXPECT_EQ(FirstDifference(bySdl.get(), byUs.get()), "");
            // Three vertices make a triangle: if 30 of the 400 triangles in 1200 vertices are
            // handed over, the share drawn directly is 1 - 90 / 1200 = 0.925.
            const double direct = 1.0 - 3.0 * handoff.triangles / static_cast<double>(vertices.size());
            EXPECT_GE(direct, c.directAtLeast);
        }
    }
}

TEST(TexturedTriangleBlitter, RefusesWhatSdlRefuses) {
    std::vector<Uint32> texels = Texels(3);
    SurfacePtr target = Target(SDL_PIXELFORMAT_ARGB8888, Background::Noise, 5);
    // The same seed as target, so it stands for the surface as it was before the refused calls.
    const SurfacePtr before = Target(SDL_PIXELFORMAT_ARGB8888, Background::Noise, 5);
    const SDL_Color white{255, 255, 255, 255};
    const engine::TexturedTriangleBlitter::Source source{texels.data(), kTexWidth, kTexHeight};
    const SDL_Rect whole{0, 0, kWidth, kHeight};
    int handed = 0;
    // Counts calls, not triangles: a refused list must not reach the callback even once.
    const auto count = [](void* c, const SDL_Vertex*, int, const int*, int) { ++*static_cast<int*>(c); };
    const std::vector<std::vector<SDL_Vertex>> refused = {
        // A texture coordinate past 1 anywhere spoils the whole call, earlier triangles too.
        {Corner(0, 0, white, 0, 0), Corner(50, 0, white, 1, 0), Corner(0, 50, white, 0, 1),
         Corner(0, 0, white, 0, 0), Corner(50, 0, white, 1.01f, 0), Corner(0, 50, white, 0, 1)},
        {Corner(0, 0, white, -0.01f, 0), Corner(50, 0, white, 1, 0), Corner(0, 50, white, 0, 1)},
        // Not whole triangles.
        {Corner(0, 0, white, 0, 0), Corner(50, 0, white, 1, 0)},
    };
    // The lists share one target, so the single comparison after the loop covers them all.
    for (const auto& vertices : refused) {
        EXPECT_FALSE(engine::TexturedTriangleBlitter::Draw(target.get(), whole, source, vertices, count, &handed));
    }
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(FirstDifference(before.get(), target.get()), "");

    SurfacePtr paletted{SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8)};
    // Also 32 bits to a pixel, but with ten bits for each colour, so checking the pixel size alone
    // would wrongly accept it.
    SurfacePtr wide{SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB2101010)};
    EXPECT_FALSE(engine::TexturedTriangleBlitter::CanBlit(paletted.get()));
    EXPECT_FALSE(engine::TexturedTriangleBlitter::CanBlit(wide.get()));
    EXPECT_FALSE(engine::TexturedTriangleBlitter::CanBlit(nullptr));
}

}  // namespace
}  // namespace engine::test
