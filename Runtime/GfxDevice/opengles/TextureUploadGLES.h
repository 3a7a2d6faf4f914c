#pragma once
// The choice of the format a texture is stored in on the OpenGL ES device: formats the context
// cannot sample are converted, compressed formats the GPU lacks are decompressed on the CPU to
// 8-bit RGBA (four half floats for BC6H where the device has them).
//
// Thread rules: reads the capability record only; any thread once the device has started.
#include <cstdint>

struct GraphicsCaps;

// True for the compressed families (DXT, BC4 to BC7, crunched, PVRTC, ETC, ATC, EAC/ETC2, ASTC)
// when the device cannot sample the format.
bool IsCompressedFormatUnsupportedGLES(const GraphicsCaps& caps, int32_t format);
// The texture format actually stored for a given one.
int32_t GetUploadFormatGLES(const GraphicsCaps& caps, int32_t format);
// Logs the decompression warning of the format's family ("WARNING: PVRTC texture format is not
// supported, decompressing texture", the ASTC one, else "WARNING: Compressed texture format (%d) is
// not supported, decompressing texture").
void PrintUnsupportedFormatWarningGLES(int32_t format);
// Bytes per pixel of the formats compressed textures are decompressed to (4 for 8-bit RGBA, 8 for
// four half floats).
int32_t DecompressedPixelBytesGLES(int32_t uploadFormat);
