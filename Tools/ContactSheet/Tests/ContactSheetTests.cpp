#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Tools/ContactSheet/ContactSheet.h"

using namespace contactsheet;

namespace
{
RgbaImage Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    RgbaImage image{w, h, {}};
    for (int i = 0; i < w * h; ++i)
        image.pixels.insert(image.pixels.end(), {r, g, b, 255});
    return image;
}

const uint8_t* Pixel(const RgbaImage& image, int x, int y)
{
    return &image.pixels[(size_t(y) * image.width + x) * 4];
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A fresh folder under the test's temporary folder, named by the process so that two test runs at
// once do not share it.
std::string MakeFolder(const std::string& name)
{
    const std::string folder = testing::TempDir() + "contactsheet-" + std::to_string(getpid()) + "-" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
} // namespace

TEST(ContactSheet, TilesSpreadFromTheFirstFrameToTheLast)
{
    struct Case
    {
        int count;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {1, std::vector<int>(16, 0)},
        {4, {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3}},
        {301, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseTiles(c.count), c.expected) << c.count << " frames";
    const std::vector<int> many = ChooseTiles(1000);
    EXPECT_EQ(many.front(), 0);
    EXPECT_EQ(many.back(), 999);
}

TEST(ContactSheet, SheetIsFourFramesWideAndHighWithEachTileInReadingOrder)
{
    std::vector<RgbaImage> tiles;
    std::vector<int> numbers;
    for (int t = 0; t < kTiles; ++t)
    {
        tiles.push_back(Solid(60, 40, uint8_t(10 * t + 5), 100, 200));
        numbers.push_back(t * 7);
    }
    RgbaImage sheet;
    std::string error;
    ASSERT_TRUE(ComposeSheet(tiles, numbers, sheet, error)) << error;
    EXPECT_EQ(sheet.width, 240);
    EXPECT_EQ(sheet.height, 160);
    for (int t = 0; t < kTiles; ++t)
    {
        // The bottom right of every tile is its frame; its top left corner is the black label box.
        const int left = (t % 4) * 60, top = (t / 4) * 40;
        EXPECT_EQ(Pixel(sheet, left + 59, top + 39)[0], uint8_t(10 * t + 5)) << "tile " << t;
        EXPECT_EQ(Pixel(sheet, left, top)[0], 0) << "tile " << t;
    }
}

TEST(ContactSheet, NumbersAreDrawnDigitByDigit)
{
    // At scale 1 a digit is 5 x 7 pixels inside a one-pixel black margin, six pixels apart.
    RgbaImage image = Solid(20, 12, 90, 90, 90);
    DrawNumber(image, 0, 0, 10, 1);
    auto lit = [&](int x, int y) { return Pixel(image, x, y)[0] == 255; };
    // "1": the top of its stem (column 2 of the digit) and its base, three pixels wide.
    EXPECT_TRUE(lit(1 + 2, 1));
    EXPECT_TRUE(lit(1 + 1, 7) && lit(1 + 2, 7) && lit(1 + 3, 7));
    EXPECT_FALSE(lit(1 + 0, 1));
    // "0": the top row's middle three pixels and the two sides of the second row.
    EXPECT_TRUE(lit(7 + 1, 1) && lit(7 + 2, 1) && lit(7 + 3, 1));
    EXPECT_TRUE(lit(7 + 0, 2) && lit(7 + 4, 2));
    EXPECT_FALSE(lit(7 + 2, 2));
    // The box covers both digits and the margin, and nothing beyond it.
    EXPECT_EQ(Pixel(image, 12, 8)[0], 0);
    EXPECT_EQ(Pixel(image, 13, 0)[0], 90);
    EXPECT_EQ(Pixel(image, 0, 9)[0], 90);
}

TEST(ContactSheet, FramesOfDifferentSizesOrTheWrongCountAreRefused)
{
    std::vector<RgbaImage> tiles(kTiles, Solid(8, 8, 1, 2, 3));
    std::vector<int> numbers(kTiles, 1);
    RgbaImage sheet;
    std::string error;
    tiles[5] = Solid(8, 9, 1, 2, 3);
    EXPECT_FALSE(ComposeSheet(tiles, numbers, sheet, error));
    EXPECT_NE(error.find("differ in size"), std::string::npos) << error;
    tiles.pop_back();
    numbers.pop_back();
    EXPECT_FALSE(ComposeSheet(tiles, numbers, sheet, error));
}

TEST(ContactSheet, FolderOfFramesMakesTheSameSheetEveryTime)
{
    const std::string folder = MakeFolder("frames");
    std::string error;
    // Twenty frames numbered 1 to 20, each a grey of its number, and files that are no frames.
    for (int n = 1; n <= 20; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%04d.png", n);
        ASSERT_TRUE(WritePng(folder + name, Solid(32, 24, uint8_t(n * 10), 0, 0), error)) << error;
    }
    std::ofstream(folder + "/notes.txt") << "not a frame";
    std::ofstream(folder + "/frame-x.png") << "not a frame either";
    const std::vector<Frame> frames = ListFrames(folder);
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_EQ(frames.front().number, 1);
    EXPECT_EQ(frames.back().number, 20);

    const std::string first = folder + "/sheet-1.png", second = folder + "/sheet-2.png";
    ASSERT_TRUE(MakeContactSheet(folder, first, error)) << error;
    ASSERT_TRUE(MakeContactSheet(folder, second, error)) << error;
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
    RgbaImage sheet;
    ASSERT_TRUE(ReadPng(first, sheet, error)) << error;
    EXPECT_EQ(sheet.width, 128);
    EXPECT_EQ(sheet.height, 96);
    // The first tile is frame 1, the last frame 20.
    EXPECT_EQ(Pixel(sheet, 31, 23)[0], 10);
    EXPECT_EQ(Pixel(sheet, 127, 95)[0], 200);
    std::filesystem::remove_all(folder);
}

TEST(ContactSheet, EmptyFolderOrUnreadableFrameIsReported)
{
    const std::string folder = MakeFolder("empty");
    std::string error;
    EXPECT_FALSE(MakeContactSheet(folder, folder + "/sheet.png", error));
    EXPECT_NE(error.find("holds no frame"), std::string::npos) << error;
    std::ofstream(folder + "/frame-0001.png") << "damaged";
    EXPECT_FALSE(MakeContactSheet(folder, folder + "/sheet.png", error));
    EXPECT_NE(error.find("frame-0001.png"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder + "/sheet.png"));
    std::filesystem::remove_all(folder);
}
