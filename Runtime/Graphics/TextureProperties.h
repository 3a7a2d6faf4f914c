#pragma once
// Texture objects into shader property sheets (ShaderPropertySheet.h), and a material's saved
// property values (VexelPropertySheet) applied to, added from and merged with sheets.
//
// Assigning a texture stores its id, dimension and binding value (checked against the property's
// declared dimension), "_TexelSize" (texel width, texel height, width, height) and "_HDR" (the
// decode values of its usage mode; in linear colour space with the texture's colour space). No
// texture stores id 0, dimension 0, (1, 1, 1, 1) and (1, 1, 0, 0).
//
// Saved values are three ordered maps by property id: textures (scale, offset and a texture
// reference), floats and colours, plus the values read under names not resolved yet. Applying them
// sets only the names the sheet declares (in the sheet's kind); adding from a sheet never
// overwrites a saved value and skips texture companions; SortedSavedProperties lists each map by
// the names' byte order ("_Color" before "_MainTex" before "_TintColor"), an alphabetical listing
// of the resolved values. The stored form of a material keeps the maps' own order (ascending
// property id, then the unresolved names in byte order): it does not use this listing.
//
// Thread rules: main thread (textures are objects).
#include <cstdint>
#include <map>
#include <utility>
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Objects/PPtr.h"

class Texture;

// What a texture object puts into a slot (its own id and data size).
ShaderTextureAssignment MakeTextureAssignment(const Texture* texture);
// Find-or-add, then the texture (may be null).
void SetTexture(ShaderPropertySheet& sheet, int32_t nameID, const Texture* texture);
// The same, then "_ST" from scale and offset. The sampling form uses what the texture reports for
// sampling, which for the textures of this build is its own id and size.
void SetTextureWithScaleOffset(ShaderPropertySheet& sheet, int32_t nameID, const Texture* texture,
                               const Vector2f& scale, const Vector2f& offset);
void SetTextureForSampling(ShaderPropertySheet& sheet, int32_t nameID, const Texture* texture,
                           const Vector2f& scale, const Vector2f& offset);

// A material's saved texture value: scale (1, 1), offset (0, 0), no texture when new.
struct VexelTexEnv
{
    Vector2f scale = Vector2f(1, 1);
    Vector2f offset = Vector2f(0, 0);
    PPtr<Texture> texture;
};

// Saved values read from data under names that no shader or script has resolved yet: kept by name
// (so a hostile file cannot grow the process-wide name table), written back as they were read and
// moved into the id maps by ResolveSavedPropertyNames once their names have ids.
struct UnresolvedSavedProperties
{
    template <class T>
    using Map = std::map<EngineString, T, std::less<EngineString>,
                         StlAllocator<std::pair<const EngineString, T>, kMemShader>>;
    Map<VexelTexEnv> textures;
    Map<float> floats;
    Map<ColorRGBAf> colors;
    bool empty() const { return textures.empty() && floats.empty() && colors.empty(); }
    void clear()
    {
        textures.clear();
        floats.clear();
        colors.clear();
    }
};

struct VexelPropertySheet
{
    template <class T>
    using Map =
        std::map<int32_t, T, std::less<int32_t>, StlAllocator<std::pair<const int32_t, T>, kMemShader>>;
    Map<VexelTexEnv> textures;
    Map<float> floats;
    Map<ColorRGBAf> colors;
    UnresolvedSavedProperties unresolved;
};

// Moves the unresolved values whose names the property-name table now holds into the id maps (a
// value the maps have already stays); whether anything is left unresolved.
bool ResolveSavedPropertyNames(VexelPropertySheet& saved);

// Saved floats, colours and textures whose names the sheet holds in that kind, set into it.
void ApplySavedProperties(const VexelPropertySheet& saved, ShaderPropertySheet& sheet);
// The sheet's floats, non-companion vectors and textures (scale and offset from "_ST", no
// texture) that the saved set lacks; whether anything was added.
bool AddMissingSavedProperties(VexelPropertySheet& saved, const ShaderPropertySheet& sheet);
// The source's values whose names the destination lacks (resolved and unresolved alike).
void MergeSavedProperties(VexelPropertySheet& destination, const VexelPropertySheet& source);

struct SortedSavedPropertyLists
{
    dynamic_array<std::pair<int32_t, VexelTexEnv>> textures{kMemTempAlloc};
    dynamic_array<std::pair<int32_t, float>> floats{kMemTempAlloc};
    dynamic_array<std::pair<int32_t, ColorRGBAf>> colors{kMemTempAlloc};
};
SortedSavedPropertyLists SortedSavedProperties(const VexelPropertySheet& saved);
