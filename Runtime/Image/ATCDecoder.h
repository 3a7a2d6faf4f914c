#pragma once
// Software decoding of the ATC block formats (texture formats 35, RGB in 8-byte blocks, and 36,
// RGBA with interpolated alpha in 16-byte blocks) for devices that cannot sample them. A colour
// block holds colour 0 (bit 15: the mode; then 5-bit red, green and blue), colour 1 (RGB565) and
// sixteen 2-bit indices (least significant bits first, pixels in rows); channels widen to 8 bits by
// replicating their top bits. Mode 0: indices 0 to 3 give c0, (2 c0 + c1) / 3, (c0 + 2 c1) / 3, c1.
// Mode 1: black, max(c0 - c1 / 4, 0), c0, c1. Format 36 stores an alpha block of two 8-bit end
// points and sixteen 3-bit indices (the DXT5 alpha block) before the colour block.
#include <cstddef>
#include <cstdint>

// Decodes a width x height image into 4 bytes per pixel (R, G, B, A; alpha 255 for format 35),
// rows destinationRowBytes apart; blocks on the right and bottom edge write only the pixels inside
// the image. False (nothing written) for another format, a size that is not positive, a destination
// row shorter than the width or a source shorter than the blocks the size needs.
bool DecodeATCImage(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                    uint8_t* destination, int32_t destinationRowBytes);
