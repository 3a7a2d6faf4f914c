#pragma once
// The built-in textures: small textures made from code once the render device exists, bound to the
// device's built-in shader textures so that a shader finds a sensible texture where a material
// leaves a slot empty, and fetched by lights, projectors and materials through the accessors.
//
//   "VexelNormalMap", "VexelWhite", "VexelBlack", "VexelRandomRotation", "VexelRed", "VexelGrey",
//   "VexelGrayscaleRamp", "VexelHalo", "VexelAttenuation", "VexelBlackCube", "VexelDefault2D",
//   "VexelDefault3D", "VexelDefault2DArray", "VexelDefaultCubeArray", "VexelDefaultCube",
//   "VexelDitherMask2D", "VexelDitherMask3D", "VexelNHxRoughness"
//
// Textures of a kind the device lacks (3D, 2D arrays, cubemap arrays) are absent: their default
// texture ids stay 0 and their bindings empty. The attenuation and specular lookups are 16-bit
// where the device takes format 9, else 8-bit with the same curves. The textures are hidden from
// scripts and never saved.
//
// Thread rules: main thread; created by the graphics assets' start after the device, destroyed by
// their stop before it.
#include <cstdint>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

class Cubemap;
class GfxDevice;
class Texture2D;

// Creates every texture (in the order listed above, the specular lookup last), fills the default
// texture ids and records, and binds the device's built-in textures. Nothing without a device; a
// second call does nothing.
void InitializeBuiltinTextures();
// Destroys them and clears the ids, records and bindings.
void CleanupBuiltinTextures();
bool AreBuiltinTexturesInitialized();
// Sets the device's built-in texture records 0-19 to the built-in textures (20 and 21 are left).
void BindBuiltinTextures(GfxDevice& device);

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
int32_t GetBlackTextureID();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
int32_t GetBlackCubeTextureID();
// The default texture of a texture dimension (1 and 2: 2D, 3: 3D, 4: cube, 5: 2D array, 6: cube
// array); 0 for 0, out-of-range dimensions and kinds the device lacks.
int32_t GetDefaultTextureID(int32_t dimension);
// Its texture-environment record ("default TexEnvs"): texture id and dimension in the first two
// words, (0, 0, 1, 0, -1) where there is none.
const BuiltinTextureRecord& GetDefaultTexEnv(int32_t dimension);
// Any built-in texture by name (null when absent or not a Texture2D).
Texture2D* FindBuiltinTexture2D(const char* name);
// The device texture id of any built-in texture by name (0 when absent).
int32_t FindBuiltinTextureID(const char* name);

// Makes a Texture2D from code: hide flags 125, one image of the size and format (with its mip chain
// when mips), the colour space stored without applying, anisotropy 0; the generator fills each
// pixel, rows from the bottom (y 0 first); then the texture is uploaded (mips rebuilt when mips).
// The 16-bit form steps the pixel pointer by whole 16-bit samples.
using BuiltinPixelGenerator = void (*)(Texture2D& texture, uint8_t* pixel, int32_t x, int32_t y,
                                       int32_t width, int32_t height);
using BuiltinPixelGenerator16 = void (*)(Texture2D& texture, uint16_t* pixel, int32_t x, int32_t y,
                                         int32_t width, int32_t height);
Texture2D* CreateBuiltinTexture2D(const char* name, int32_t width, int32_t height, int32_t format,
                                  BuiltinPixelGenerator generator, int32_t colorSpace, bool mips);
Texture2D* CreateBuiltinTexture2D16(const char* name, int32_t width, int32_t height, int32_t format,
                                    BuiltinPixelGenerator16 generator, int32_t colorSpace, bool mips);

// The curves behind the lookups (the sample value before quantisation).
float BuiltinAttenuation(float normalizedDistance);
float BuiltinSpecularLookup(int32_t x, int32_t y, int32_t width, int32_t height);
// Dither pattern k (0..15), byte j (0..15): 255 or 0.
uint8_t BuiltinDitherByte(int32_t pattern, int32_t index);
