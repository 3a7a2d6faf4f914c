#pragma once
// What the stored forms of the texture classes share: the pixel byte swap of data in the other
// byte order, the check of a stored pixel block against the sizes it claims, and the message of a
// refused texture ("Texture '%s' refused: %s", an error with the texture's instance id).
#include <cstddef>
#include <cstdint>

class Texture;

// 16-bit words of ARGB4444, RGB565 and RGBA4444, 32-bit words of ARGBFloat; other formats keep
// their bytes.
void SwapTexturePixelsForByteOrder(uint8_t* pixels, size_t size, int32_t format);

// Logs the refusal of a loaded texture.
void RefuseStoredTexture(const Texture& texture, const char* reason);

// The bytes one image of the sizes holds: its mip chain of mipCount levels, at most as many as the
// image's own full chain (a count taken from a padded device size may name one more); levels of a
// 3D texture include their depth. -1 for an invalid format or sizes out of range (sides and depth
// 0 to 16384, 1 to 16 levels).
int64_t StoredImageSize(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount);
