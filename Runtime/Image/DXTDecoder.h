#pragma once
// Software decoding of the DXT block formats (BC1 to BC3: texture formats 10, 11 and 12) for
// devices that cannot sample them. Every 4 x 4 block has a colour part of two RGB565 end points
// and sixteen 2-bit indices (least significant bits first, pixels in rows): with the first end
// point above the second, indices 2 and 3 are (2 c0 + c1) / 3 and (c0 + 2 c1) / 3; otherwise index
// 2 is (c0 + c1) / 2 and index 3 transparent black (format 10 only; 11 and 12 always use four
// colours). End points widen to 8 bits by replicating their top bits; the divisions truncate.
// Format 11 stores sixteen explicit 4-bit alphas (x 17) before the colour part; format 12 two
// 8-bit alpha end points and sixteen 3-bit indices: with a0 > a1 six interpolated values
// ((8 - i) a0 + (i - 1) a1) / 7 for i = 2 to 7, else four ((6 - i) a0 + (i - 1) a1) / 5 for i = 2 to
// 5, then 0 and 255.
#include <cstddef>
#include <cstdint>

// Decodes a width x height image into 4 bytes per pixel (R, G, B, A), rows destinationRowBytes
// apart; blocks on the right and bottom edge write only the pixels inside the image. False (nothing
// written) for another format, a size that is not positive, a destination row shorter than the
// width or a source shorter than the blocks the size needs.
bool DecodeDXTImage(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                    uint8_t* destination, int32_t destinationRowBytes);
