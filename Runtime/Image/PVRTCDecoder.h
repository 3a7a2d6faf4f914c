#pragma once
// Software decoding of PVRTC1 textures (formats 30, 31: 2 bits per pixel in 8 x 4 blocks; 32, 33:
// 4 bits per pixel in 4 x 4 blocks) for devices that cannot sample them.
//
// Each 8-byte block holds 32 bits of modulation data, then a colour word with two colours: A in
// bits 0-15 (bit 0 is the block's modulation-mode flag) and B in bits 16-31. A colour with its top
// bit set is opaque (red, green and blue of 5 bits; A's blue has 4), else translucent (3 bits of
// alpha, then red and green of 4 bits and blue of 4, A's blue 3). Blocks are stored in twiddled
// (Morton) order and wrap around at the edges; every pixel blends the A and B colours of the four
// blocks around it bilinearly and mixes them by its modulation weight in eighths: 0, 3, 5, 8, or
// in punch-through mode 0, 4, 4 (with alpha 0), 8. In 2-bit mode a block with its mode flag clear
// has one bit per pixel (weight 0 or 8); with the flag set the pixels of one checkerboard colour
// store 2-bit values and the others take the rounded average of their left and right, upper and
// lower, or all four neighbours, chosen by bit 0 of the modulation data (then bit 20); those two
// bits stand in for their neighbours' low bits (1 and 21).
#include <cstddef>
#include <cstdint>

// Decodes a width x height PVRTC image into 8-bit R, G, B, A pixels, rows destinationRowLength
// pixels apart, min(height, destinationHeight) rows. The blocks cover max(2, width / block width)
// x max(2, height / block height) blocks, each count a power of two. False (nothing written) for a
// size or block count outside that, a destination row shorter than the width, or a source shorter
// than the blocks.
bool DecodePVRTCImage(const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                      bool twoBitsPerPixel, uint8_t* destination, int32_t destinationRowLength,
                      int32_t destinationHeight);
