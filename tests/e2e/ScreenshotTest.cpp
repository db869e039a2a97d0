/*
 * Runs the game headless on a content folder with a single demo scene and judges the PNG it writes
 * by its pixels, with no stored reference picture. Both tests build that folder from the
 * repository's fonts, sprites and scene, and check the exit code before they load a picture. They
 * read pixels through At, which turns a surface position into plain RGB. The first test looks for
 * the frame size, shades of red and white text. The second compares two sizes of the same scene
 * point by point, then tries sizes that must be refused.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "support/Sandforge.h"

using sandforge::test::RunSandforge;
using sandforge::test::TempDir;

namespace {

struct Pixel {
    Uint8 r, g, b;
};

// The position must lie inside the surface, as nothing here checks it.
Pixel At(SDL_Surface* s, int x, int y) {
    Uint32 value = 0;
    // Rows are stepped by pitch, the length of a row in bytes, which can exceed width times pixel
    // size because of padding.
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    // A pixel may take fewer than four bytes and may be unaligned, so it is copied bytewise into a
    // value that starts at zero.
    std::memcpy(&value, p, s->format->BytesPerPixel);
    Pixel px{};
    SDL_GetRGB(value, s->format, &px.r, &px.g, &px.b);
    return px;
}

// The renderer demo: shaded primitives, particles, a world label and a HUD.
TEST(Screenshot, HeadlessRunWritesThePictureOfItsLastFrame) {
    TempDir dir;
    const auto content = dir.path / "content";
    std::filesystem::create_directories(content / "scenes");
    for (const char* folder : {"fonts", "sprites"}) {
        std::filesystem::copy(std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content" / folder, content / folder,
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::copy_file(std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content/scenes/Demo.json", content / "scenes/Demo.json");
    // The build list names the demo as its only scene.
    std::ofstream(content / "build.json") << R"({"scenes": ["scenes/Demo.json"]})";
    const auto shot = dir.path / "shot.png";
    const auto result = RunSandforge({"--headless", "--frames", "60", "--content", content.string(), "--save-dir",
                                      dir.path.string(), "--screenshot", shot.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    SDL_Surface* image = IMG_Load(shot.string().c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 1080);
    EXPECT_EQ(image->h, 1920);
    // Flat shading gives the red tent cone several distinct shades of red.
    std::set<int> reds;
    int white = 0;
    // Every third pixel in both directions gives 360 x 640 samples, which is plenty for areas of
    // this size.
    for (int y = 0; y < image->h; y += 3) {
        for (int x = 0; x < image->w; x += 3) {
            const Pixel p = At(image, x, y);
            // Both channels are divided by 4 so that tiny differences do not count as new shades:
            // red 200 with green 80 gives 50020, and so does 203 with 83, while red 204 gives
            // 51020. Green adds at most 27, so the two parts cannot run into each other.
            if (p.r > 150 && p.g < 110 && p.b < 90) reds.insert(p.r / 4 * 1000 + p.g / 4);
            if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
        }
    }
    EXPECT_GE(reds.size(), 4u) << "the cone's faces are shaded differently";
    EXPECT_GT(white, 200) << "the white labels are drawn";
    SDL_FreeSurface(image);
}

// The picture asked for at phone size is the same frame drawn smaller, not a crop or a corner.
TEST(Screenshot, AskedSizeDrawsTheWholeFrameAtThatSizeAndBadSizesAreRefused) {
    TempDir dir;
    const auto content = dir.path / "content";
    std::filesystem::create_directories(content / "scenes");
    for (const char* folder : {"fonts", "sprites"}) {
        std::filesystem::copy(std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content" / folder, content / folder,
                              std::filesystem::copy_options::recursive);
    }
    std::filesystem::copy_file(std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content/scenes/Demo.json", content / "scenes/Demo.json");
    std::ofstream(content / "build.json") << R"({"scenes": ["scenes/Demo.json"]})";
    const auto full = dir.path / "full.png";
    const auto small = dir.path / "small.png";
    // Both runs use the same content and the same number of frames, so the pictures differ only in
    // the size asked for.
    for (const auto& [shot, size] : {std::pair{full, "1080x1920"}, std::pair{small, "540x960"}}) {
        const auto result = RunSandforge({"--headless", "--frames", "30", "--content", content.string(), "--save-dir",
                                          dir.path.string(), "--screenshot", shot.string(), "--screenshot-size", size});
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    SDL_Surface* big = IMG_Load(full.string().c_str());
    SDL_Surface* phone = IMG_Load(small.string().c_str());
    ASSERT_NE(big, nullptr) << IMG_GetError();
    ASSERT_NE(phone, nullptr) << IMG_GetError();
    EXPECT_EQ(phone->w, 540);
    EXPECT_EQ(phone->h, 960);
    int samples = 0;
    int alike = 0;
    // Starting at 10 in steps of 40 gives 24 rows of 14 points, 336 samples in all.
    for (int y = 10; y < phone->h; y += 40) {
        for (int x = 10; x < phone->w; x += 40) {
            const Pixel a = At(phone, x, y);
            // The full picture is exactly twice as large each way, so point (10, 50) here is (20,
            // 100) there. A crop would show other content at that place.
            const Pixel b = At(big, 2 * x, 2 * y);
            ++samples;
            // The three channel differences are added up, so 10 in each makes 30 and still
            // matches. This leaves room for smoothing at edges.
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 40) ++alike;
        }
    }
    // Of 336 samples, 336 * 9 / 10 is 302 in integers, so at least 303 must match.
    EXPECT_GT(alike, samples * 9 / 10) << alike << " of " << samples << " sample points match the full-size frame";
    SDL_FreeSurface(big);
    SDL_FreeSurface(phone);

    // 54x960 and 5000x960 are well formed and differ from the accepted 540x960 only in width, so
    // they test the allowed range. Most of the others test the format: a missing height, a third
    // number, a wrong separator and a minus sign.
    for (const char* bad : {"54x960", "540", "540x960x2", "0x0", "5000x960", "540*960", "-540x960"}) {
        const auto result = RunSandforge({"--headless", "--frames", "1", "--content", content.string(), "--save-dir",
                                          dir.path.string(), "--screenshot", small.string(), "--screenshot-size", bad});
        EXPECT_NE(result.exitCode, 0) << bad;
        EXPECT_NE(result.output.find("WIDTHxHEIGHT"), std::string::npos) << bad << ": " << result.output;
    }
}

}  // namespace
