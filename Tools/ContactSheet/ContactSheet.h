#pragma once
// A contact sheet of a run: 16 of its frames, spread evenly from the first to the last, laid out
// 4 x 4 in reading order at their full size, so the sheet is four frame widths by four frame
// heights; each tile carries its frame number in white digits on black in its top left corner.
// Everything is plain 8-bit RGBA rows, top row first, so the same frames give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace contactsheet
{
constexpr int kColumns = 4;
constexpr int kRows = 4;
constexpr int kTiles = kColumns * kRows;

struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, top row first
};

struct Frame
{
    int number = 0;     // the frame number the file is named after
    std::string path;
};

// The frames of a folder: files named "frame-<digits>.png", in the order of their numbers.
// Other files are ignored.
std::vector<Frame> ListFrames(const std::string& folder);

// Which of `count` frames (count > 0) the sheet shows: kTiles indices from 0 to count - 1, evenly
// spread and rising (an index repeats when there are fewer frames than tiles).
std::vector<int> ChooseTiles(int count);

// Draws `number` (0 or more) in the top left corner of the image at (x, y): digits of a built-in
// 5 x 7 bitmap scaled by `scale`, white on a black box with a margin of one scaled pixel.
void DrawNumber(RgbaImage& image, int x, int y, int number, int scale);

// The sheet of kTiles images of one size, each labelled with its number. False, with `error`
// set, when the images differ in size or there are not kTiles of them.
bool ComposeSheet(const std::vector<RgbaImage>& tiles, const std::vector<int>& numbers, RgbaImage& sheet,
                  std::string& error);

// PNG files through libpng; false with `error` set on a file that cannot be read or written.
bool ReadPng(const std::string& path, RgbaImage& image, std::string& error);
bool WritePng(const std::string& path, const RgbaImage& image, std::string& error);

// The whole tool: the sheet of the frames in `folder` written to `output`. False with `error` set
// when the folder holds no frames, a frame cannot be read or the frames differ in size.
bool MakeContactSheet(const std::string& folder, const std::string& output, std::string& error);
} // namespace contactsheet
