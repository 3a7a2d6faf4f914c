/*
 * Moves shader properties between a saved sheet, the live property sheet and texture objects.
 * Saved values are keyed by name id; those whose name has no id yet wait in the unresolved maps
 * until ResolveSavedPropertyNames moves them over. Applying writes only properties the live sheet
 * has, while adding and merging fill gaps and never overwrite a saved value. Textures enter the
 * live sheet as a record built by MakeTextureAssignment.
 */
#include "Runtime/Graphics/TextureProperties.h"
#include <algorithm>
#include <cstring>
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Math/ColorSpace.h"

namespace
{
const char* NameOf(int32_t nameID)
{
    FastPropertyName name;
    name.index = nameID;
    return name.GetName();
}

// Copies the map into a list ordered by name text, since the order of ids says nothing about
// names. The comparison is by byte, so capitals come before small letters.
template <class T> dynamic_array<std::pair<int32_t, T>> SortedByName(const VexelPropertySheet::Map<T>& map)
{
    dynamic_array<std::pair<int32_t, T>> list(kMemTempAlloc);
    list.reserve(map.size());
    for (const auto& entry : map)
        list.push_back(entry);
    std::stable_sort(list.begin(), list.end(),
                     [](const std::pair<int32_t, T>& a, const std::pair<int32_t, T>& b)
                     { return std::strcmp(NameOf(a.first), NameOf(b.first)) < 0; });
    return list;
}

template <class Destination, class Source> void MergeMissing(Destination& destination, const Source& source)
{
    for (const auto& entry : source)
        destination.insert(entry); // keeps a value the destination has
}

// Moves each entry whose name now has an id. If the resolved map already holds that id, its value
// wins and the waiting entry is dropped all the same.
template <class T>
void ResolveNames(UnresolvedSavedProperties::Map<T>& unresolved, VexelPropertySheet::Map<T>& resolved)
{
    // The loop header does not advance: erase returns the next entry, and a name that is still
    // unknown is stepped over by hand.
    for (auto entry = unresolved.begin(); entry != unresolved.end();)
    {
        int32_t id = -1;
        if (!FindPropertyName(entry->first.c_str(), id))
        {
            ++entry;
            continue;
        }
        resolved.emplace(id, entry->second);
        entry = unresolved.erase(entry);
    }
}
} // namespace

// A null texture yields the default record, so callers may pass one to clear a slot.
ShaderTextureAssignment MakeTextureAssignment(const Texture* texture)
{
    ShaderTextureAssignment record;
    if (texture == nullptr)
        return record;
    record.textureID = texture->GetTextureID();
    record.dimension = texture->GetDimension();
    // Texel sizes go in x and y, pixel sizes in z and w. A 256 x 128 texture with matching texel
    // sizes gives (0.00390625, 0.0078125, 256, 128).
    record.texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                float(texture->GetDataWidth()), float(texture->GetDataHeight()));
    // The texture's colour space counts only in linear colour space.
    const bool linear = GetActiveColorSpace() == kLinearColorSpace && texture->GetStoredColorSpace() != 0;
    record.hdrDecode = GetTextureDecodeValues(texture->GetUsageMode(), linear);
    return record;
}

void SetTexture(ShaderPropertySheet& sheet, int32_t nameID, const Texture* texture)
{
    sheet.SetTextureFromRecord(nameID, MakeTextureAssignment(texture));
}

void SetTextureWithScaleOffset(ShaderPropertySheet& sheet, int32_t nameID, const Texture* texture,
                               const Vector2f& scale, const Vector2f& offset)
{
    sheet.SetTextureFromRecord(nameID, MakeTextureAssignment(texture));
    sheet.SetTextureScaleOffset(nameID, scale, offset);
}

void SetTextureForSampling(ShaderPropertySheet& sheet, int32_t nameID, const Texture* texture,
                           const Vector2f& scale, const Vector2f& offset)
{
    SetTextureWithScaleOffset(sheet, nameID, texture, scale, offset);
}

// Saved properties the live sheet lacks are skipped, not added, so leftovers from another shader
// do no more than stay in the saved sheet.
void ApplySavedProperties(const VexelPropertySheet& saved, ShaderPropertySheet& sheet)
{
    for (const auto& [name, value] : saved.floats)
    {
        if (sheet.FindPropertyIndex(name, kShaderPropFloat) >= 0)
            sheet.SetFloat(name, value);
    }
    for (const auto& [name, color] : saved.colors)
    {
        if (sheet.FindPropertyIndex(name, kShaderPropVector) >= 0)
            sheet.SetVector(name, Vector4f(color.r, color.g, color.b, color.a));
    }
    for (const auto& [name, env] : saved.textures)
    {
        if (sheet.FindPropertyIndex(name, kShaderPropTexture) >= 0)
            SetTextureWithScaleOffset(sheet, name, env.texture.Dereference(), env.scale, env.offset);
    }
}

// Fills the saved sheet with live values it lacks and returns true if it gained at least one.
// emplace leaves an existing entry alone and reports that in its second member.
bool AddMissingSavedProperties(VexelPropertySheet& saved, const ShaderPropertySheet& sheet)
{
    bool added = false;
    for (int32_t i = sheet.GetRangeBegin(kShaderPropFloat); i < sheet.GetRangeEnd(kShaderPropFloat); ++i)
        added |= saved.floats.emplace(sheet.GetPropertyNameID(i), sheet.GetFloat(i)).second;
    for (int32_t i = sheet.GetRangeBegin(kShaderPropVector); i < sheet.GetRangeEnd(kShaderPropVector); ++i)
    {
        // Companion vectors belong to a texture. Saved as colours they would become properties of
        // their own; the scale and offset go into the texture's entry below instead.
        if ((sheet.GetDescriptor(i) & ShaderPropertySheet::kTextureCompanionBit) != 0)
            continue;
        const Vector4f v = sheet.GetVector(i);
        added |= saved.colors.emplace(sheet.GetPropertyNameID(i), ColorRGBAf(v.x, v.y, v.z, v.w)).second;
    }
    for (int32_t i = sheet.GetRangeBegin(kShaderPropTexture); i < sheet.GetRangeEnd(kShaderPropTexture); ++i)
    {
        const int32_t name = sheet.GetPropertyNameID(i);
        if (saved.textures.count(name) != 0)
            continue;
        VexelTexEnv env;
        const int32_t st = sheet.GetTextureCompanionIndex(i, kTextureCompanionST);
        if (st >= 0)
        {
            // One vector carries both: (2, 2, 0.5, 0) means a scale of (2, 2) and an offset of
            // (0.5, 0).
            const Vector4f v = sheet.GetVector(st);
            env.scale = Vector2f(v.x, v.y);
            env.offset = Vector2f(v.z, v.w);
        }
        // Only scale and offset are taken over; the texture reference keeps its default, as the
        // live sheet is not asked for an object.
        saved.textures.emplace(name, env);
        added = true;
    }
    return added;
}

// The destination wins wherever both have a key. The unresolved maps are merged by name and are
// not checked against the resolved ones.
void MergeSavedProperties(VexelPropertySheet& destination, const VexelPropertySheet& source)
{
    MergeMissing(destination.textures, source.textures);
    MergeMissing(destination.floats, source.floats);
    MergeMissing(destination.colors, source.colors);
    MergeMissing(destination.unresolved.textures, source.unresolved.textures);
    MergeMissing(destination.unresolved.floats, source.unresolved.floats);
    MergeMissing(destination.unresolved.colors, source.unresolved.colors);
}

// Returns true while names are still waiting, so a caller can tell that another attempt is needed
// later. Calling it again is cheap once they are all resolved.
bool ResolveSavedPropertyNames(VexelPropertySheet& saved)
{
    if (saved.unresolved.empty())
        return false;
    ResolveNames(saved.unresolved.textures, saved.textures);
    ResolveNames(saved.unresolved.floats, saved.floats);
    ResolveNames(saved.unresolved.colors, saved.colors);
    return !saved.unresolved.empty();
}

// Gives a listing order that depends on the names alone and not on the ids they were given.
SortedSavedPropertyLists SortedSavedProperties(const VexelPropertySheet& saved)
{
    SortedSavedPropertyLists lists;
    lists.textures = SortedByName(saved.textures);
    lists.floats = SortedByName(saved.floats);
    lists.colors = SortedByName(saved.colors);
    return lists;
}
