#pragma once
// The virtual reads of the sprite widgets' bodies (UIBasicSprite.cpp, UISprite.cpp, UITexture.cpp):
// each goes through the object's own override.
#include <cstdint>
#include <string_view>
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/UIBasicSprite.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Texture.h"

namespace SkarrowBasicSprite
{
// Premultiplied-alpha shaders carry this in their names (atlases, texture widgets, 2D sprites).
constexpr std::u16string_view kPremultipliedMarker = u"Premultiplied";
// Whether the shader exists and its name holds kPremultipliedMarker.
bool IsPremultipliedShader(VexelEngine_Shader_t* shader);
int32_t TypeOf(Skarrow_UIBasicSprite_t* self);
// Left, bottom, right, top in pixels.
Vector4f Border(Skarrow_UIBasicSprite_t* self);
float PixelSize(Skarrow_UIBasicSprite_t* self);
// The main texture, or null when there is none or it was destroyed.
VexelEngine_Texture_t* MainTexture(Skarrow_UIBasicSprite_t* self);
int32_t TextureWidth(VexelEngine_Texture_t* tex);
int32_t TextureHeight(VexelEngine_Texture_t* tex);
void MarkAsChanged(Skarrow_UIBasicSprite_t* self);
Vector4f DrawingDimensions(Skarrow_UIBasicSprite_t* self);
bool SameRect(const Rectf& a, const Rectf& b);
Vector2f PivotOffset(Skarrow_UIBasicSprite_t* self);
} // namespace SkarrowBasicSprite
