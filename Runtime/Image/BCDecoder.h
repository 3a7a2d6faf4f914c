#pragma once
// Software decoding of the BC4 to BC7 block formats (texture formats 24 to 27; 16-byte blocks
// except BC4's 8) for devices that cannot sample them, following the published block layouts:
// - BC4 (26): one channel as a DXT5 alpha block (two 8-bit end points, sixteen 3-bit indices);
//   decoded to (r, 0, 0, 255).
// - BC5 (27): two such channels, red then green; decoded to (r, g, 0, 255).
// - BC7 (25): modes 0 to 7, chosen by the position of the lowest set bit of the first byte; one,
//   two or three subsets by the partition tables, end points with p-bits widened to 8 bits by
//   replicating their top bits, weights in 64ths ((64 - w) e0 + w e1 + 32) >> 6, channel rotation
//   and index selection in modes 4 and 5. A block without a mode bit decodes to (0, 0, 0, 0).
// - BC6H (24): modes of one or two subsets with base and delta end points, 16-bit half floats
//   unsigned (the texture format) or signed; reserved modes decode to 0. Into RGBA32 each half is
//   clamped to 0..1 and rounded to a byte (alpha 255); DecodeBC6HImageHalf keeps the halves.
#include <cstddef>
#include <cstdint>

// Decodes a width x height image into 4 bytes per pixel (R, G, B, A), rows destinationRowBytes
// apart; blocks on the right and bottom edge write only the pixels inside the image. False
// (nothing written) for another format, a size that is not positive, a destination row shorter
// than the width or a source shorter than the blocks the size needs.
bool DecodeBCImage(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                   uint8_t* destination, int32_t destinationRowBytes);

// BC6H into 8 bytes per pixel: four 16-bit half floats R, G, B, A (alpha 1.0), rows
// destinationRowBytes apart; the same refusals as DecodeBCImage.
bool DecodeBC6HImageHalf(const uint8_t* source, size_t sourceSize, bool isSigned, int32_t width,
                         int32_t height, uint8_t* destination, int32_t destinationRowBytes);

// One block of each format, pixels in rows (index y * 4 + x).
void DecodeBC4Block(const uint8_t* block, uint8_t out[16]);
void DecodeBC7Block(const uint8_t* block, uint8_t out[16][4]);
void DecodeBC6HBlock(const uint8_t* block, bool isSigned, uint16_t out[16][3]);
