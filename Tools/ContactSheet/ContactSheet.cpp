/*
 * Builds one PNG contact sheet from a folder of numbered frame images. MakeContactSheet lists the
 * frames in number order, picks evenly spaced ones, reads them, stamps each with its frame number,
 * lays them out in a grid and writes the result. The steps pass images as tightly packed rows of
 * four bytes per pixel (RGBA). A step that fails fills the error text and returns false, which
 * ends the run.
 */
#include "Tools/ContactSheet/ContactSheet.h"
#include <png.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace contactsheet
{
namespace
{
// Rows of the digits 0 to 9, five columns each (bit 4 the leftmost).
constexpr uint8_t kDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};
constexpr int kDigitWidth = 5;
constexpr int kDigitHeight = 7;

// Paints an opaque grey rectangle clipped to the image, so callers may pass one that reaches
// outside: x0 = -2 with w = 5 fills columns 0 to 2.
void FillRect(RgbaImage& image, int x0, int y0, int w, int h, uint8_t value)
{
    for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x)
        {
            uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 4];
            p[0] = p[1] = p[2] = value;
            p[3] = 255;
        }
}

// unique_ptr skips the deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser
{
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;
} // namespace

// A folder that cannot be opened gives an empty list, not an exception, because of the error_code
// overload.
std::vector<Frame> ListFrames(const std::string& folder)
{
    std::vector<Frame> frames;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    {
        const std::string name = entry.path().filename().string();
        constexpr const char kPrefix[] = "frame-";
        constexpr const char kSuffix[] = ".png";
        const size_t prefix = sizeof(kPrefix) - 1, suffix = sizeof(kSuffix) - 1;
        // The `<=` demands at least one character between prefix and suffix, so "frame-.png" is
        // skipped.
        if (name.size() <= prefix + suffix || name.compare(0, prefix, kPrefix) != 0 ||
            name.compare(name.size() - suffix, suffix, kSuffix) != 0)
            continue;
        const std::string digits = name.substr(prefix, name.size() - prefix - suffix);
        // Nine digits at most keep the value within a 32-bit int, so std::stoi cannot throw; the
        // digit test also refuses signs and spaces.
        if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        frames.push_back(Frame{std::stoi(digits), entry.path().string()});
    }
    // Directory order is unspecified. Sorting by value puts frame-10 after frame-9 whatever the
    // zero padding.
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.number < b.number; });
    return frames;
}

// Spreads the tiles over the indices 0 to count - 1, rounding to the nearest; the first tile gets
// index 0 and the last gets count - 1. With fewer frames than tiles, indices repeat, and count = 1
// gives index 0 throughout. Needs count of at least 1. The 64-bit product keeps large counts from
// overflowing.
std::vector<int> ChooseTiles(int count)
{
    std::vector<int> tiles;
    for (int i = 0; i < kTiles; ++i)
        tiles.push_back(int((int64_t(i) * (count - 1) + (kTiles - 1) / 2) / (kTiles - 1)));
    return tiles;
}

// Draws white digits on a black box with a margin of one scaled pixel. For 42 at scale 2 each
// digit advances 12 pixels, the box is 26 by 18, and the digits start at x + 2 and x + 14.
void DrawNumber(RgbaImage& image, int x, int y, int number, int scale)
{
    // Negative numbers are drawn as 0: a minus sign would index outside kDigits.
    const std::string text = std::to_string(std::max(0, number));
    const int advance = (kDigitWidth + 1) * scale;
    FillRect(image, x, y, int(text.size()) * advance + scale, (kDigitHeight + 2) * scale, 0);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const uint8_t* rows = kDigits[text[i] - '0'];
        const int left = x + scale + int(i) * advance;
        for (int row = 0; row < kDigitHeight; ++row)
            for (int column = 0; column < kDigitWidth; ++column)
                if (rows[row] & (0x10 >> column))
                    FillRect(image, left + column * scale, y + scale + row * scale, scale, scale, 255);
    }
}

// Places tile t at column t % kColumns and row t / kColumns. Each tile must hold width * height *
// 4 bytes, and kTiles must fit in the grid. When the checks fail, sheet is left as it was.
bool ComposeSheet(const std::vector<RgbaImage>& tiles, const std::vector<int>& numbers, RgbaImage& sheet,
                  std::string& error)
{
    if (tiles.size() != size_t(kTiles) || numbers.size() != tiles.size())
    {
        error = "a contact sheet takes " + std::to_string(kTiles) + " frames";
        return false;
    }
    const int w = tiles[0].width, h = tiles[0].height;
    // The size test also refuses empty images, so the pixel indexing below has something to point
    // at.
    for (const RgbaImage& tile : tiles)
        if (tile.width != w || tile.height != h || w <= 0 || h <= 0)
        {
            error = "the frames differ in size (" + std::to_string(tile.width) + " x " +
                    std::to_string(tile.height) + " beside " + std::to_string(w) + " x " + std::to_string(h) + ")";
            return false;
        }
    sheet.width = w * kColumns;
    sheet.height = h * kRows;
    sheet.pixels.assign(size_t(sheet.width) * sheet.height * 4, 0);
    // Digits about a 40th of the tile high, at least one pixel per bitmap pixel.
    const int scale = std::max(1, h / 40 / kDigitHeight + 1);
    // For h = 1080 the scale is 27 / 7 + 1 = 4, giving digits 28 pixels high; below h = 280 it is
    // 1.
    for (int t = 0; t < kTiles; ++t)
    {
        const int left = (t % kColumns) * w, top = (t / kColumns) * h;
        // The number is drawn on a copy: the input is const, and clipping at the tile's own edges
        // keeps a long number out of the neighbouring tile.
        RgbaImage tile = tiles[t];
        DrawNumber(tile, 0, 0, numbers[t], scale);
        // Copied row by row, because a sheet row is kColumns tiles wide.
        for (int y = 0; y < h; ++y)
            std::memcpy(&sheet.pixels[(size_t(top + y) * sheet.width + left) * 4], &tile.pixels[size_t(y) * w * 4],
                        size_t(w) * 4);
    }
    return true;
}

// Uses libpng's simplified API in two steps: the first reads the header, the second decodes the
// pixels. image is resized between them, so a failed decode leaves it changed.
bool ReadPng(const std::string& path, RgbaImage& image, std::string& error)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
    {
        error = path + ": " + png.message;
        return false;
    }
    // Asks libpng to convert whatever the file holds to 8-bit RGBA. It must be set before
    // PNG_IMAGE_SIZE, which computes the buffer size from it.
    png.format = PNG_FORMAT_RGBA;
    image.width = int(png.width);
    image.height = int(png.height);
    image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr))
    {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

// Opening truncates an existing file, so a later failure leaves it empty or partial.
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error)
{
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
    {
        error = path + ": cannot be written";
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The flush brings out write errors still hidden in the stdio buffer, such as a full disk,
    // since the closer ignores what fclose returns. If only the flush fails, png.message is empty
    // and the fixed text is used.
    if (!png_image_write_to_stdio(&png, file.get(), 0, image.pixels.data(), 0, nullptr) ||
        std::fflush(file.get()) != 0)
    {
        error = path + ": " + (png.message[0] ? png.message : "cannot be written");
        return false;
    }
    return true;
}

bool MakeContactSheet(const std::string& folder, const std::string& output, std::string& error)
{
    const std::vector<Frame> frames = ListFrames(folder);
    if (frames.empty())
    {
        error = folder + ": holds no frame-NNNN.png files";
        return false;
    }
    std::vector<RgbaImage> tiles;
    std::vector<int> numbers;
    // The check for an empty list above guarantees the count of at least 1 that ChooseTiles needs.
    for (int index : ChooseTiles(int(frames.size())))
    {
        RgbaImage image;
        if (!ReadPng(frames[index].path, image, error))
            return false;
        tiles.push_back(std::move(image));
        numbers.push_back(frames[index].number);
    }
    RgbaImage sheet;
    // The output is opened only after composing succeeds, so mismatched frames leave an existing
    // sheet untouched.
    return ComposeSheet(tiles, numbers, sheet, error) && WritePng(output, sheet, error);
}
} // namespace contactsheet
