#pragma once
// Software decoding of ETC and EAC blocks for devices that cannot sample them: ETC1/ETC2 RGB
// (texture formats 34 and 45, 8-byte blocks), ETC2 RGB with one-bit punch-through alpha (46, 8-byte
// blocks), ETC2 RGBA (47, 16-byte blocks: an EAC alpha block, then a colour block), and the EAC
// 11-bit formats R (41), signed R (42), RG (43) and signed RG (44; 16-byte blocks, red then green),
// following the ETC2/EAC block format of OpenGL ES 3.0 (individual, differential, T, H and planar
// modes). Each 8-byte half is read as a big-endian 64-bit word. 11-bit values are scaled to bytes
// with rounding (signed ones from -1023..1023 to 0..255); the missing channels of the EAC formats
// are 0 and alpha is 255.
#include <cstddef>
#include <cstdint>

// Decodes a width x height image into 4 bytes per pixel (R, G, B, A; alpha 255 for opaque
// formats), rows destinationRowBytes apart. Blocks are read row by row; blocks on the right and
// bottom edge write only the pixels inside the image. False (nothing written) for another format,
// a size that is not positive, or a source shorter than the blocks the size needs.
bool DecodeETCImage(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                    uint8_t* destination, int32_t destinationRowBytes);
