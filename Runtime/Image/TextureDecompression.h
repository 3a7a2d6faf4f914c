#pragma once
// Software decompression of compressed texture formats that the device cannot sample: the
// decoder entry point with its dispatch (PVRTC, ETC, EAC, DXT, ATC, BC4 to BC7 and ASTC decoders),
// the whole-image
// adapter the device uploads call, and the console warnings. Every decoder writes 8-bit RGBA32
// pixels (bytes R, G, B, A) row by row into a destination whose row length may exceed the width.
// Whether a device needs this is NeedsSoftwareDecompression (Runtime/GfxDevice/GraphicsCaps.h).
//
// Thread rules: the decoders are pure functions of their input and run on any thread (the ASTC
// decoder's own set-up is guarded, ASTCDecoder.h).
#include <cstddef>
#include <cstdint>

// One console line naming the format's family, e.g. "WARNING: PVRTC texture format is not
// supported, decompressing texture\n"; any other code gives "WARNING: Compressed texture format
// (%d) is not supported, decompressing texture\n".
void PrintDecompressionWarning(int32_t format);

// Decodes one mip level of width x height from sourceSize bytes of blocks into min(height,
// destinationHeight) rows of the destination, destinationRowLength pixels apart. True after a
// decode; false, with the destination untouched, for a format without a decoder here (the crunched
// formats), blocks shorter than the level, a destination that cannot hold it or a destination row
// of more than INT32_MAX bytes (sizes are computed in 64 bits). BC4 decodes to (r, 0, 0, 255), BC5
// to (r, g, 0, 255), BC6H to its colours clamped to 0..1.
bool DecompressNativeTextureFormat(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                                   size_t sourceSize, int32_t destinationRowLength, int32_t destinationHeight,
                                   uint8_t* destination);

// The whole-image adapter: fills the destination (destinationWidth x destinationHeight pixels of
// destinationFormat, RGBA32 or RGBAHalf, rows packed) with zeros, then decodes the image into its
// top-left corner: as RGBA32, or for BC6H into RGBAHalf as half floats (alpha 1.0). True when
// decoded; false, leaving the zero fill, when the format has no decoder, the destination format is
// neither of these (RGBAHalf only for BC6H) or the data is short.
bool DecompressTextureImage(int32_t format, int32_t destinationFormat, int32_t width, int32_t height,
                            const uint8_t* source, size_t sourceSize, int32_t destinationWidth,
                            int32_t destinationHeight, uint8_t* destination);
