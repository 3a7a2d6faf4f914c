#pragma once
// The native bodies of the internal calls of VexelEngine.Texture, Texture2D and RenderTexture, and
// the rules they apply before calling the graphics module's textures.
#include <cstdint>

class Texture2D;

namespace TextureBindings
{
constexpr const char* kNotReadableMessage =
    "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the "
    "texture readable in the Texture Import Settings.";
constexpr const char* kInvalidParametersMessage = "Failed to create texture because of invalid parameters.";
constexpr const char* kInvalidMipLevelMessage =
    "SetPixels32 failed: invalid miplevel, must be between 0 and %d";

// LoadImage's compression hint: 2 when the format of the texture's pixels (else its declared
// format, else ARGB32) is one of the block-compressed formats 10 to 12, otherwise 0.
int32_t LoadImageCompressionHint(const Texture2D& texture);
// RenderTexture.depth's depth format: 0 for 0 bits or less, 1 up to 16 bits, 2 above.
int32_t DepthFormatForBits(int32_t bits);
} // namespace TextureBindings
