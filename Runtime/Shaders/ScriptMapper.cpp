/*
 * Resolves shader names to shader objects, falling back to a fixed table of old built-in names
 * when the exact name finds nothing. The object-to-name map is the source of truth: Add and a
 * reading or remapping Transfer change it, then rebuild the name-to-object map that lookups
 * search. The table is independent of the registry, so a renamed name still has to be registered
 * to be found.
 */
#include "Runtime/Shaders/ScriptMapper.h"
#include <cstring>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Old names of built-in shaders; each maps to "Legacy Shaders/" + the old name unless kRenamed
// names another target.
const char* const kOldShaderNames[] = {
    "Diffuse",
    "Bumped Specular",
    "Bumped Diffuse",
    "VertexLit",
    "Parallax Specular",
    "Parallax Diffuse",
    "Specular",
    "Diffuse Detail",
    "Decal",
    "Reflective/Bumped Diffuse",
    "Reflective/VertexLit",
    "Reflective/Parallax Specular",
    "Reflective/Parallax Diffuse",
    "Reflective/Specular",
    "Reflective/Diffuse",
    "Reflective/Bumped VertexLit",
    "Reflective/Bumped Specular",
    "Reflective/Bumped Unlit",
    "Self-Illumin/Bumped Diffuse",
    "Self-Illumin/Parallax Specular",
    "Self-Illumin/Parallax Diffuse",
    "Self-Illumin/Specular",
    "Self-Illumin/Diffuse",
    "Self-Illumin/Bumped Specular",
    "Self-Illumin/VertexLit",
    "Transparent/Bumped Diffuse",
    "Transparent/VertexLit",
    "Transparent/Parallax Specular",
    "Transparent/Parallax Diffuse",
    "Transparent/Specular",
    "Transparent/Diffuse",
    "Transparent/Bumped Specular",
    "Transparent/Cutout/VertexLit",
    "Transparent/Cutout/Soft Edge Unlit",
    "Transparent/Cutout/Specular",
    "Transparent/Cutout/Diffuse",
    "Transparent/Cutout/Bumped Specular",
    "Transparent/Cutout/Bumped Diffuse",
    "RenderFX/Skybox Cubed",
    "RenderFX/Skybox",
    " VertexLit",
    " Diffuse",
    " Glossy",
    " Bumped",
    " BumpedSpecular",
    "ParallaxBump/Diffuse",
    "ParallaxBump/Specular",
    "Alpha/VertexLit",
    "Alpha/Diffuse",
    "Alpha/Glossy",
    "Alpha/Bumped",
    "Alpha/BumpedSpecular",
    "ParallaxBump/AlphaDiffuse",
    "ParallaxBump/AlphaSpecular",
    "Reflective/Glossy",
    "Reflective/Bumped",
    "Reflective/BumpedSpecular",
    "ParallaxBump/ReflectDiffuse",
    "ParallaxBump/ReflectSpecular",
    "Lightmapped/Glossy",
    "Lightmapped/Bumped",
    "Lightmapped/BumpedSpecular",
    "Lightmapped/VertexLit",
    "Lightmapped/Diffuse",
    "Lightmapped/Specular",
    "Lightmapped/Bumped Diffuse",
    "Lightmapped/Bumped Specular",
    "Diffuse Fast",
    "Self-Illumin/Glossy",
    "Self-Illumin/Bumped",
    "Self-Illumin/BumpedSpecular",
    "ParallaxBump/IlluminDiffuse",
    "ParallaxBump/IlluminSpecular",
    " DiffuseDetail",
    " Diffuse (fast)",
    " Decal",
    "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass",
    "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass",
};
// kRenamed addresses these rows by number, so a row inserted or moved here shifts its targets. The
// assert catches a changed count but not a changed order.
static_assert(std::size(kOldShaderNames) == 78, "the renaming table has 78 rows");

struct Renamed
{
    // Zero-based index into kOldShaderNames; 41, for example, is " Diffuse" with its leading
    // space, while row 0 is "Diffuse" without it.
    int row;
    const char* name;
};
// The rows whose new name is not "Legacy Shaders/" + the old name.
const Renamed kRenamed[] = {
    {38, "Skybox/Cubemap"},
    {39, "Skybox/6 Sided"},
    {40, "Legacy Shaders/VertexLit"},
    {41, "Legacy Shaders/Diffuse"},
    {42, "Legacy Shaders/Specular"},
    {43, "Legacy Shaders/Bumped Diffuse"},
    {44, "Legacy Shaders/Bumped Specular"},
    {45, "Legacy Shaders/Parallax Diffuse"},
    {46, "Legacy Shaders/Parallax Specular"},
    {47, "Legacy Shaders/Transparent/VertexLit"},
    {48, "Legacy Shaders/Transparent/Diffuse"},
    {49, "Legacy Shaders/Transparent/Specular"},
    {50, "Legacy Shaders/Transparent/Bumped Diffuse"},
    {51, "Legacy Shaders/Transparent/Bumped Specular"},
    {52, "Legacy Shaders/Transparent/Parallax Diffuse"},
    {53, "Legacy Shaders/Transparent/Parallax Specular"},
    {54, "Legacy Shaders/Reflective/Specular"},
    {55, "Legacy Shaders/Reflective/Bumped Diffuse"},
    {56, "Legacy Shaders/Reflective/Bumped Specular"},
    {57, "Legacy Shaders/Reflective/Parallax Diffuse"},
    {58, "Legacy Shaders/Reflective/Parallax Specular"},
    {59, "Legacy Shaders/Lightmapped/Specular"},
    {60, "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {61, "Legacy Shaders/Lightmapped/Bumped Specular"},
    {68, "Legacy Shaders/Self-Illumin/Specular"},
    {69, "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {70, "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {71, "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {72, "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {73, "Legacy Shaders/Diffuse Detail"},
    {74, "Legacy Shaders/Diffuse Fast"},
    {75, "Legacy Shaders/Decal"},
    {76, "Nature/Terrain/Diffuse"},
    {77, "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};

// The new names, built once: "Legacy Shaders/" + the old name, or the row's own.
struct RenameTable
{
    EngineString names[std::size(kOldShaderNames)];
    RenameTable()
    {
        // Every row first gets the prefixed form, and the loop after it overwrites the exceptions,
        // so the two loops cannot trade places. Row 0 stays "Legacy Shaders/Diffuse"; row 38
        // starts as "Legacy Shaders/RenderFX/Skybox Cubed" and ends as "Skybox/Cubemap".
        for (size_t row = 0; row < std::size(kOldShaderNames); ++row)
        {
            names[row] = EngineString("Legacy Shaders/", kMemShader);
            names[row] += kOldShaderNames[row];
        }
        for (const Renamed& renamed : kRenamed)
            names[renamed.row] = EngineString(renamed.name, kMemShader);
    }
};
} // namespace

// Returns the new name for an old built-in name, or null when the name is null or not in the
// table. The match is exact, including case and leading spaces.
const char* Shader::GetRenamedShaderName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (size_t row = 0; row < std::size(kOldShaderNames); ++row)
        if (std::strcmp(kOldShaderNames[row], name) == 0)
        {
            // Built on the first match and kept for the rest of the run, so the returned pointer
            // stays valid after the call and the caller must not free it.
            static const RenameTable table;
            return table.names[row].c_str();
        }
    return nullptr;
}

// ---- NameToObjectMap

void NameToObjectMap::RebuildNameToObject()
{
    m_NameToObject.clear();
    for (const auto& [shader, name] : m_ObjectToName)
        m_NameToObject.emplace(name, shader);
}

// The name map is rebuilt rather than appended to because a multimap puts a new equal key after
// the existing ones. With shaders 10 and 30 under one name, inserting 20 directly would give 10,
// 30, 20; the rebuild gives 10, 20, 30, and the lookup result depends on that order. Each
// successful add therefore costs a pass over the whole map.
void NameToObjectMap::Add(const PPtr<Shader>& shader, const char* name)
{
    if (m_ObjectToName.emplace(shader, EngineString(name, kMemShader)).second)
        RebuildNameToObject();
}

template <class TransferFunction> void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    // Remapping changes the shader references that serve as keys, so the name map would keep the
    // old ones without a rebuild. Transfers that only write leave both maps as they are.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        RebuildNameToObject();
}

SK_INSTANTIATE_TRANSFER(NameToObjectMap)

// ---- ScriptMapper

ScriptMapper::ScriptMapper(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

template <class TransferFunction> void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The test sees the m_PreloadShaders value held before this transfer, since that member is
    // transferred after the map.
    if (!(transfer.HasFlag(kSkipShadersUnlessPreloaded) && !m_PreloadShaders))
        transfer.Transfer(m_Shaders, "m_Shaders");
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

Shader* ScriptMapper::FindShaderByExactName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    Shader* result = nullptr;
    // The key is a temporary needed only for the search; the range points into the map, not at the
    // key.
    const auto range = m_Shaders.m_NameToObject.equal_range(EngineString(name, kMemTempAlloc));
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        // An entry can outlive its shader or name one that is not there; it resolves to null and
        // is passed over, so it cannot displace a usable result.
        Shader* shader = entry->second;
        if (shader == nullptr)
            continue;
        // All bits of the mask must be set to count as hidden. For hide flags 0, 61, 1 in map
        // order, the first is taken, the second is skipped and the third replaces the first,
        // because 1 & 61 is 1, not 61.
        if (result == nullptr || (shader->GetHideFlags() & kHiddenShaderFlags) != kHiddenShaderFlags)
            result = shader;
    }
    return result;
}

Shader* ScriptMapper::FindShader(const char* name)
{
    // The exact name goes first, so a registered shader that itself bears an old name such as
    // "Diffuse" is preferred to the renamed built-in one. Renaming is applied once, and a null
    // name yields null through both steps.
    if (Shader* shader = FindShaderByExactName(name))
        return shader;
    const char* renamed = Shader::GetRenamedShaderName(name);
    return renamed != nullptr ? FindShaderByExactName(renamed) : nullptr;
}

void ScriptMapper::AddShader(Shader& shader)
{
    // The name is taken at registration. Adding the same shader again after its name changed has
    // no effect, since its key already exists.
    m_Shaders.Add(PPtr<Shader>(&shader), shader.GetName());
}

ScriptMapper* GetScriptMapper()
{
    Object* manager = GetManagerPtrFromContext(ManagerContext::kScriptMapper);
    // The slot yields a plain Object, so its type is checked before the static_cast; an empty slot
    // or an object of another class gives null, which callers must handle.
    return manager != nullptr && manager->Is<ScriptMapper>() ? static_cast<ScriptMapper*>(manager) : nullptr;
}

void RegisterClass_ScriptMapper()
{
    RegisterObjectClass<ScriptMapper>(ClassID::ScriptMapper);
}
