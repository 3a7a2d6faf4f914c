#pragma once
// The choice of the format a texture is stored in on the OpenGL ES device: formats the context
// cannot sample are converted, compressed formats the GPU lacks are decompressed on the CPU to
// 8-bit RGBA (four half floats for BC6H where the device has them).
//
// Thread rules: the format choice reads the capability record only (any thread once the device has
// started); the uploads run on the thread that owns the GL context.
#include <cstddef>
#include <cstdint>
#include "Runtime/GfxDevice/opengles/GLEntryPointsGLES.h"

struct GraphicsCaps;

// True for the compressed families (DXT, BC4 to BC7, crunched, PVRTC, ETC, ATC, EAC/ETC2, ASTC)
// when the device cannot sample the format (NeedsSoftwareDecompression).
bool IsCompressedFormatUnsupportedGLES(const GraphicsCaps& caps, int32_t format);
// The texture format actually stored for a given one.
int32_t GetUploadFormatGLES(const GraphicsCaps& caps, int32_t format);
// Prints the decompression warning of the format's family on the console (PrintDecompressionWarning).
void PrintUnsupportedFormatWarningGLES(int32_t format);
// Bytes per pixel of the formats compressed textures are decompressed to (4 for 8-bit RGBA, 8 for
// four half floats).
int32_t DecompressedPixelBytesGLES(int32_t uploadFormat);

struct TextureRecordGLES;
class GLDispatchGLES;

// Decompresses one image of a compressed format the device cannot sample into its upload format
// (rows width x pixel bytes) through DecompressTextureImage: PVRTC, ETC, EAC, DXT and ASTC are
// decoded to 8-bit RGBA; the other families (and BC6H's half-float target) give a zero-filled
// image (false).
bool DecompressTextureImageGLES(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width,
                                int32_t height, int32_t uploadFormat, uint8_t* destination);

// Stores texel data in a texture whose record the device has made with its dimension: chooses the
// stored format, allocates storage where needed (the record takes the levels allocated) and walks
// layers (2D arrays and cube arrays: depth layers, layerStride bytes apart; cube maps: 6 faces) and
// their mip levels, converting or decompressing each level. data may be null (storage only).
// dataSize bounds every read; data shorter than the levels need is refused with a logged error.
// Returns the bytes stored.
uint64_t UploadTextureGLES(GLDispatchGLES& dispatch, TextureRecordGLES& record, int32_t format,
                           const uint8_t* data, uint64_t dataSize, uint64_t layerStride, int32_t width,
                           int32_t height, int32_t depth, int32_t mipCount, int32_t colorSpace);
// Stores a rectangle of one mip level of a 2D texture, converted to the stored format where that
// differs. A compressed format the device cannot sample is refused (the rectangle cannot be
// decoded on its own); so is data shorter than the rectangle needs.
void UploadTextureSubDataGLES(GLDispatchGLES& dispatch, GLuint texture, int32_t format, const uint8_t* data,
                              uint32_t dataSize, int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                              int32_t height, int32_t colorSpace);
