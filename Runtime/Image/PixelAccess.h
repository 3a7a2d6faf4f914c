#pragma once
// Reading and writing single pixels and rectangles of a CPU image in every uncompressed texture
// format, as 32-bit colours (bytes r, g, b, a) or float colours; reading a block-compressed image
// decompresses the blocks that cover the rectangle first.
//
// Pixel layouts (bytes in memory order, 16-bit words and floats little-endian): 1 A; 2 a word of A
// 12-15, R 8-11, G 4-7, B 0-3; 3 R G B; 4 R G B A; 5 A R G B; 6 floats A R G B; 7 a word of R 11-15,
// G 5-10, B 0-4; 8 B G R; 13 a word of R 12-15, G 8-11, B 4-7, A 0-3; 14 B G R A; 15 half R; 16 half
// R G; 17 half R G B A; 18 float R; 19 floats R G; 20 floats R G B A; 23 floats R G B; 1000 A B G R
// (written from 32-bit colours only). Missing channels read as 1 (alpha 1 for 3, 7, 8, 23; colour 1
// for 1; and so on). A float written into an integer field is clamped to 0..1, scaled by the field's
// maximum and rounded by adding 0.5; 4-, 5- and 6-bit fields read as 32-bit colours repeat their
// high bits into the low ones.
//
// Errors are logged without an object; writers leave the image, readers their output unchanged.
//
// Thread rules: pure functions of their arguments; any thread.
#include <cstdint>
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"

class ImageReference;

extern const char* const kPixelWriteFormatMessage; // "Unsupported texture format - needs to be ARGB32, ..."
extern const char* const kPixelReadFormatMessage;  // "Unsupported texture format - needs to be ARGB32, ...
                                                   // RGBAHalf or one of supported compressed formats."
extern const char* const kPixelBlockSizeMessage;   // "Width and height must be positive"
extern const char* const kPixelArraySizeMessage;   // "Array size must be at least width*height"
extern const char* const kPixelBoundsMessage;      // "Texture rectangle is out of bounds"

// One pixel from a 32-bit colour (format 1000 included); false, logged, for other formats.
bool PackColor32(uint8_t* destination, const ColorRGBA32& color, int32_t format);
// One pixel from a float colour; false, logged, for 9-12, 21, 22, above 23 and 1000.
bool PackColor(uint8_t* destination, const ColorRGBAf& color, int32_t format);
// One pixel of formats 1-8, 13-20 and 23; other formats log the error and read as 0.
ColorRGBA32 UnpackColor32(const uint8_t* source, int32_t format);
ColorRGBAf UnpackColor(const uint8_t* source, int32_t format);

// Writes one pixel of the image; a coordinate outside it is clamped into it (clamp) or wrapped
// around (x mod width, negative values included).
void SetPixelWrapped(ImageReference& image, int32_t x, int32_t y, bool clamp, const ColorRGBAf& color);

// Writes colours row by row into the block (row y + j takes colours j x blockWidth onwards) of an
// image of packed rows (width x bytes per pixel). Refused, in this order: block-compressed formats,
// a block side below 1, fewer colours than the block holds, a block outside the image, formats 2,
// 6 and 8-14. Formats 21 and 22 have no layout: nothing is written (true).
bool SetPixelBlock(uint8_t* pixels, int32_t imageWidth, int32_t imageHeight, int32_t format, int32_t x,
                   int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t colorCount,
                   const ColorRGBAf* colors);

// Reads a block as 32-bit colours, rows in order. Formats 1, 3, 4, 5, 7, 14, 17 and 20 convert pixel
// by pixel; ETC (34), ETC2 (45-47) and ASTC (48-59) decompress the blocks covering the rectangle;
// PVRTC (30-33) only as the whole image at (0, 0). A rectangle outside the image is refused with the
// last bound that fails: "Texture rectangle is out of bounds (%d < 0)" (x, then y) or "(%d + %d >
// %d)" (x, width, image width, then the same for y).
bool GetPixelBlock32(const uint8_t* pixels, int32_t imageWidth, int32_t imageHeight, int32_t format,
                     int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, ColorRGBA32* output);

// A decompressed region of a compressed image: RGBA32 pixels (RGBAFloat when isFloat), rows of
// rowWidth pixels, whose first row and column are (originX, originY) of the source. pixels is
// allocated under "TempAlloc"; the caller frees it with FreeDecompressedRegion.
struct DecompressedRegion
{
    uint8_t* pixels = nullptr;
    int32_t blockSize = 1;
    int32_t rowWidth = 0;
    int32_t rowCount = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    bool isFloat = false;
};
// Widens the rectangle to whole blocks and decompresses the block rows that cover it (PVRTC images
// whole). False when the format has no decoder here or the data is short.
bool DecompressRegion(DecompressedRegion& result, const uint8_t* pixels, uint32_t dataSize,
                      int32_t imageWidth, int32_t imageHeight, int32_t format, int32_t x, int32_t y,
                      int32_t width, int32_t height);
void FreeDecompressedRegion(DecompressedRegion& region);
