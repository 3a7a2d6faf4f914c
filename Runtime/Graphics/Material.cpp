/*
 * Keeps a material's values in two layers: the saved properties, which are serialized, and a
 * shared data record with the property sheet, keywords, tags and state keys that drawing reads.
 * BuildProperties fills the sheet from the shader's defaults and lays the saved values over them.
 * Setters change the sheet, and a matching saved entry where there is one, and mark the state keys
 * stale when the changed name feeds them. The record is reference counted and copied before a
 * write while someone else holds it, so a reader that got it from GetProperties keeps what it saw.
 */
#include "Runtime/Graphics/Material.h"
#include <algorithm>
#include <atomic>
#include <map>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/StlSerializeTraits.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

const char* const kInstantiateMaterialInEditModeMessage =
    "Instantiating material due to calling renderer.material during edit mode. This will leak materials into "
    "the scene. You most likely want to use renderer.sharedMaterial instead.";

namespace
{
// Hide flags of the built-in materials.
constexpr uint32_t kBuiltinMaterialHideFlags = 61;

// Instance ids of the built-in materials; 0 until made.
int32_t gDefaultMaterial = 0;
// Read by render jobs (GetDefaultStandardMaterialID) while the main thread may make it.
std::atomic<int32_t> gDefaultStandardMaterial{0};
int32_t gStencilWriteMaterial = 0;

// The cast is unchecked, so the id must be one that was taken from a material.
Material* FindLive(int32_t instanceID)
{
    return static_cast<Material*>(Object::IDToPointer(instanceID));
}

// Accepts null so that callers can pass GetShader() straight in. The result can be null for a live
// shader too and has to be checked.
Shadrix::RuntimeShader* RuntimeOf(const Shader* shader)
{
    return shader != nullptr ? shader->GetRuntimeShader() : nullptr;
}

// ---- Stored form helpers: the saved maps by property name, in ascending id order, then the names
// not resolved yet in byte order.

// A stored "FastPropertyName": the id of a name the property-name table holds, or the name itself.
// Reading looks names up without numbering new ones (FindPropertyName).
struct StoredPropertyKey
{
    // When true, id is the key and name stays empty; when false, only name counts. StoredKeyOrder
    // and Transfer both pick the field by this flag.
    bool resolved = true;
    int32_t id = -1;
    EngineString name{kMemTempAlloc};
    static const char* GetTypeString() { return "FastPropertyName"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t MinimumStreamSize() { return 4; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        EngineString text(kMemTempAlloc);
        if constexpr (!TransferFunction::IsReading())
        {
            FastPropertyName property;
            property.index = id;
            // The table is asked for a name only when the key is resolved; an unresolved key has
            // no table index and writes its own text.
            text = resolved ? EngineString(property.GetName(), kMemTempAlloc) : name;
        }
        transfer.Transfer(text, "name");
        if constexpr (TransferFunction::IsReading())
        {
            if constexpr (TransferFunction::IsConvertingReader() || TransferFunction::IsReadingJSON())
            {
                // If the reader reports that the name was absent, the key keeps its state instead
                // of looking up an empty text.
                if (!transfer.DidReadLastProperty())
                    return;
            }
            resolved = FindPropertyName(text.c_str(), id);
            name = resolved ? EngineString(kMemTempAlloc) : text;
        }
    }
};
// Keys with ids 3 and 7 come before the names "_A" and "_B". Transfer depends on this order when
// it walks the stored map in step with the saved maps, so a change here would hand remapped
// textures to the wrong entries.
struct StoredKeyOrder
{
    bool operator()(const StoredPropertyKey& a, const StoredPropertyKey& b) const
    {
        if (a.resolved != b.resolved)
            return a.resolved;
        return a.resolved ? a.id < b.id : a.name < b.name;
    }
};
template <class T>
using StoredMap = std::map<StoredPropertyKey, T, StoredKeyOrder,
                           StlAllocator<std::pair<const StoredPropertyKey, T>, kMemTempAlloc>>;

struct StoredTexEnv
{
    PPtr<Texture> m_Texture;
    // Scale 1 and offset 0 are the identity transform and leave texture coordinates as they are.
    Vector2f m_Scale = Vector2f(1, 1);
    Vector2f m_Offset = Vector2f(0, 0);
    static const char* GetTypeString() { return "VexelTexEnv"; }
    static constexpr bool MightContainPPtr() { return true; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The stored vectors carry this meta flag of the original layout.
        constexpr TransferMetaFlags kVectorFlag = TransferMetaFlags(0x200000);
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale", kVectorFlag);
        transfer.Transfer(m_Offset, "m_Offset", kVectorFlag);
    }
};

struct StoredPropertySheet
{
    StoredMap<StoredTexEnv> m_TexEnvs;
    StoredMap<float> m_Floats;
    StoredMap<ColorRGBAf> m_Colors;
    static const char* GetTypeString() { return "VexelPropertySheet"; }
    static constexpr bool MightContainPPtr() { return true; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The strings and the order of these transfers are the stored layout, so a change to them
        // needs matching handling for data that is already written.
        transfer.SetVersion(2);
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};

StoredPropertyKey KeyOfID(int32_t id)
{
    StoredPropertyKey key;
    key.id = id;
    return key;
}

// Such a key never equals one made by KeyOfID, so a property put in under both forms would give
// two stored entries with the same name.
StoredPropertyKey KeyOfName(const EngineString& name)
{
    StoredPropertyKey key;
    key.resolved = false;
    key.name = name;
    return key;
}

StoredTexEnv ToStoredTexEnv(const VexelTexEnv& env)
{
    StoredTexEnv entry;
    entry.m_Texture = env.texture;
    entry.m_Scale = env.scale;
    entry.m_Offset = env.offset;
    return entry;
}

// Adds to stored without clearing it first, so the caller passes an empty sheet. Entries by id and
// entries by name end up in the same map and are written as one list.
void ToStored(const VexelPropertySheet& saved, StoredPropertySheet& stored)
{
    for (const auto& [id, env] : saved.textures)
        stored.m_TexEnvs[KeyOfID(id)] = ToStoredTexEnv(env);
    for (const auto& [id, value] : saved.floats)
        stored.m_Floats[KeyOfID(id)] = value;
    for (const auto& [id, color] : saved.colors)
        stored.m_Colors[KeyOfID(id)] = color;
    for (const auto& [name, env] : saved.unresolved.textures)
        stored.m_TexEnvs[KeyOfName(name)] = ToStoredTexEnv(env);
    for (const auto& [name, value] : saved.unresolved.floats)
        stored.m_Floats[KeyOfName(name)] = value;
    for (const auto& [name, color] : saved.unresolved.colors)
        stored.m_Colors[KeyOfName(name)] = color;
}

// Splits one stored map back into entries by id and entries by name, with convert turning each
// stored value into its runtime type. The name is copied to kMemShader because the stored key sits
// in temporary memory, while the saved properties outlive the transfer.
template <class Stored, class T>
void FromStoredMap(const Stored& stored, VexelPropertySheet::Map<T>& resolved,
                   UnresolvedSavedProperties::Map<T>& unresolved,
                   T (*convert)(const typename Stored::mapped_type&))
{
    for (const auto& [key, value] : stored)
    {
        if (key.resolved)
            resolved[key.id] = convert(value);
        else
            unresolved[EngineString(key.name, kMemShader)] = convert(value);
    }
}

void FromStored(const StoredPropertySheet& stored, VexelPropertySheet& saved)
{
    // The stored sheet replaces all saved values, so a property that the data lacks is gone
    // afterwards and does not keep its earlier value.
    saved.textures.clear();
    saved.floats.clear();
    saved.colors.clear();
    saved.unresolved.clear();
    // The template arguments are spelled out because a lambda is not converted to a function
    // pointer while arguments are deduced; with the types given, the conversion works.
    FromStoredMap<StoredMap<StoredTexEnv>, VexelTexEnv>(stored.m_TexEnvs, saved.textures,
                                                        saved.unresolved.textures,
                                                        [](const StoredTexEnv& entry)
                                                        {
                                                            VexelTexEnv env;
                                                            env.scale = entry.m_Scale;
                                                            env.offset = entry.m_Offset;
                                                            env.texture = entry.m_Texture;
                                                            return env;
                                                        });
    FromStoredMap<StoredMap<float>, float>(stored.m_Floats, saved.floats, saved.unresolved.floats,
                                           [](const float& value) { return value; });
    FromStoredMap<StoredMap<ColorRGBAf>, ColorRGBAf>(stored.m_Colors, saved.colors, saved.unresolved.colors,
                                                     [](const ColorRGBAf& color) { return color; });
}

using TagStringMap = std::map<EngineString, EngineString, std::less<EngineString>,
                              StlAllocator<std::pair<const EngineString, EngineString>, kMemTempAlloc>>;
} // namespace

// ---- SharedMaterialData ------------------------------------------------------------------------

int32_t SharedMaterialData::FindTag(int32_t nameID) const
{
    // The binary search needs tags sorted by name id, an order SetTag keeps. A result of -1 means
    // absent, which is why value ids are 0 or more.
    auto it = std::lower_bound(tags.begin(), tags.end(), nameID,
                               [](const std::pair<int32_t, int32_t>& entry, int32_t id)
                               { return entry.first < id; });
    return it != tags.end() && it->first == nameID ? it->second : -1;
}

// Sets, replaces or removes a tag; a value id below 0 removes it. A new entry goes in at its lower
// bound so that the array stays sorted: with name ids 2 and 9 present, 5 is inserted in front of
// 9.
void SharedMaterialData::SetTag(int32_t nameID, int32_t valueID)
{
    // A text entry under the same name has to go even when the call is a removal. GetTag would
    // fall back to it, and Transfer, which adds the text entries last, would write its old value
    // over the new one.
    if (!unresolvedTags.empty())
    {
        const char* name = ShaderTagID::GetName(nameID);
        for (size_t i = 0; i < unresolvedTags.size(); ++i)
            if (CompareShaderTagText(unresolvedTags[i].first.c_str(), name) == 0)
            {
                unresolvedTags.erase(unresolvedTags.begin() + i);
                break;
            }
    }
    auto it = std::lower_bound(tags.begin(), tags.end(), nameID,
                               [](const std::pair<int32_t, int32_t>& entry, int32_t id)
                               { return entry.first < id; });
    const bool present = it != tags.end() && it->first == nameID;
    if (valueID < 0)
    {
        if (present)
            tags.erase(it);
        return;
    }
    if (present)
        it->second = valueID;
    else
        tags.insert(it, std::make_pair(nameID, valueID));
}

// The returned pointer leads into the record's own string and is good only until that entry
// changes or the record is released.
const char* SharedMaterialData::FindUnresolvedTag(const char* name) const
{
    for (const auto& [tagName, value] : unresolvedTags)
        if (CompareShaderTagText(tagName.c_str(), name) == 0)
            return value.c_str();
    return nullptr;
}

void SharedMaterialData::SetUnresolvedTag(const EngineString& name, const EngineString& value)
{
    // The name can be known to the table while the value is not. The entry by id is removed
    // because GetTag looks there first and would go on returning the old value.
    const ShaderTagID known = ShaderTagID::Find(name.c_str());
    if (known.id >= 0)
        SetTag(known.id, -1);
    for (auto& [tagName, tagValue] : unresolvedTags)
        if (CompareShaderTagText(tagName.c_str(), name.c_str()) == 0)
        {
            // Both strings are copied to kMemMaterial, since the arguments can come from the
            // temporary tag map in Transfer.
            tagName = EngineString(name, kMemMaterial);
            tagValue = EngineString(value, kMemMaterial);
            return;
        }
    unresolvedTags.emplace_back(EngineString(name, kMemMaterial), EngineString(value, kMemMaterial));
}

// ---- Material ------------------------------------------------------------------------------------

Material::Material(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_ShaderKeywords(label)
{
}

Material::~Material()
{
    ThreadSharedObject::Release(m_SharedData, kMemMaterial);
    m_SharedData = nullptr;
}

void Material::CleanupBeforeDestroy()
{
    if (m_SharedData != nullptr)
    {
        // Other holders may still be reading the record, so the flags are cleared on a private
        // copy. Their record keeps its flags, and this material then drops its own reference.
        UnshareMaterialData();
        m_SharedData->flags &= uint8_t(~(SharedMaterialData::kBuilt | SharedMaterialData::kNothingToBuild));
        ThreadSharedObject::Release(m_SharedData, kMemMaterial);
        m_SharedData = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

// Gives a new object defaults through Reset and a first build through AwakeFromLoad. No shader is
// assigned at that point, so the build uses the error shader if there is one; callers that set a
// shader afterwards must build again. Returns null when no object could be produced.
Material* Material::ProduceMaterial()
{
    Object* object = Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    Material* material = static_cast<Material*>(object);
    material->Reset();
    material->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    return material;
}

// The way in for writers: the returned record exists and is held by this material alone. Do not
// keep the reference across a GetProperties call, because the next write may then move the
// material to another record.
SharedMaterialData& Material::EnsureSharedData()
{
    if (m_SharedData == nullptr)
        m_SharedData = new (LabelNewTag{kMemMaterial, 16, __FILE__, __LINE__}) SharedMaterialData();
    else
        UnshareMaterialData();
    return *m_SharedData;
}

// Copy on write. With a single reference nothing happens; with two, say the material and a drawing
// job, the material moves to a copy and the job keeps the old record unchanged.
void Material::UnshareMaterialData()
{
    if (m_SharedData == nullptr || m_SharedData->GetRefCount() == 1)
        return;
    // The copy is made before the release: once this reference is gone, another holder may drop
    // the last one and free the record that is being read.
    SharedMaterialData* copy =
        new (LabelNewTag{kMemMaterial, 16, __FILE__, __LINE__}) SharedMaterialData(*m_SharedData);
    ThreadSharedObject::Release(m_SharedData, kMemMaterial);
    m_SharedData = copy;
}

void Material::Reset()
{
    Super::Reset();
    SharedMaterialData& data = EnsureSharedData();
    data.sheet.Clear();
    data.flags &= uint8_t(~(SharedMaterialData::kBuilt | SharedMaterialData::kNothingToBuild));
    m_SavedProperties.textures.clear();
    m_SavedProperties.floats.clear();
    m_SavedProperties.colors.clear();
    m_SavedProperties.unresolved.clear();
    Shader* shader = m_Shader;
    data.shader = shader;
    // The defaults need a shader to build from, either the material's own or the error shader.
    // With neither, the sheet stays empty until a later build succeeds.
    if (shader != nullptr || Shader::GetErrorShader() != nullptr)
        ResetShaderDefaults();
}

void Material::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    EnsureSharedData();
    // The keyword set has to match the loaded string before BuildProperties runs, because the
    // build ends by hashing the keywords into the shadow caster key.
    RebuildKeywordSet();
    // The sheet is emptied first since BuildProperties changes nothing when there is no runtime
    // shader. The material is then left unbuilt and does not show values from before the load.
    m_SharedData->sheet.Clear();
    m_SharedData->flags &= uint8_t(~(SharedMaterialData::kBuilt | SharedMaterialData::kNothingToBuild));
    BuildProperties();
}

// Drops the overrides that hide the shader's own choices: queue -1 makes GetActualRenderQueue ask
// the shader, and value id -1 removes the RenderType tag. Saved property values stay and are laid
// over the new defaults.
void Material::ResetShaderDefaults()
{
    m_CustomRenderQueue = -1;
    SharedMaterialData& data = EnsureSharedData();
    data.SetTag(ShaderTagID::Create("RenderType").id, -1);
    RebuildKeywordSet();
    BuildProperties();
}

void Material::RebuildKeywordSet()
{
    EnsureSharedData().keywords.AddFromString(m_ShaderKeywords.c_str());
}

// Lookups by id go through here so that names kept as text can be resolved to ids first; reading
// m_SavedProperties directly could miss such an entry. The method is const yet returns a sheet
// that callers write to.
VexelPropertySheet& Material::Saved() const
{
    ResolveSavedPropertyNames(m_SavedProperties);
    return m_SavedProperties;
}

// ---- Creation and copies

Material* Material::CreateMaterial(Shader* shader, uint32_t hideFlags)
{
    Material* material = ProduceMaterial();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(shader != nullptr ? shader->GetName() : "");
    material->m_Shader = PPtr<Shader>(shader);
    material->EnsureSharedData().shader = shader;
    // ProduceMaterial has already built once without this shader, so the sheet is built again from
    // the right defaults.
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterialCopy(const Material& source, uint32_t hideFlags)
{
    Material* material = ProduceMaterial();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    Shader* shader = source.m_Shader;
    material->EnsureSharedData().shader = shader;
    // Only saved values are merged, and the sheet is then built from them. Values that live in the
    // source's sheet alone, such as matrices, do not carry over; InstantiateForRenderer copies the
    // sheet itself.
    MergeSavedProperties(material->Saved(), source.Saved());
    material->BuildProperties();
    // The cast only serves the signature: CopyCommonState reads the source and writes to this
    // material.
    material->CopyCommonState(const_cast<Material&>(source));
    return material;
}

Material* Material::InstantiateForRenderer(Material* material, const Object& renderer, bool silent)
{
    if (material == nullptr)
        material = GetDefaultStandardMaterial();
    if (material == nullptr)
        return nullptr;
    // A material that the renderer already owns is returned as it is, so passing in the result of
    // an earlier call makes no second copy.
    if (material->m_Owner == renderer.GetInstanceID())
        return material;
    // The message does not stop the call; the copy is still made.
    if (!silent && !IsWorldPlaying())
        SK_LOG_ERROR_OBJ(kInstantiateMaterialInEditModeMessage, renderer.GetInstanceID());

    // The source's record is copied as it stands, so it is built first; otherwise the copy would
    // start from an unbuilt sheet.
    material->EnsureBuilt();
    // A procedural material's copy keeps its package, inputs and textures.
    auto cloneProcedural = GetEngineServices().cloneProceduralMaterial;
    Material* copy = cloneProcedural != nullptr ? cloneProcedural(*material) : nullptr;
    if (copy == nullptr)
        copy = ProduceMaterial();
    if (copy == nullptr)
        return nullptr;
    const EngineString name = Format("%s (Instance)", material->GetName());
    copy->SetName(name.c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_Owner = renderer.GetInstanceID();
    // The copy starts from the source's built data (sheet, keywords and keys carry over).
    ThreadSharedObject::Release(copy->m_SharedData, kMemMaterial);
    copy->m_SharedData = nullptr;
    if (material->m_SharedData != nullptr)
    {
        // A copy of the record is needed here rather than one more reference, because
        // ownerMaterial differs between the two materials.
        copy->m_SharedData = new (LabelNewTag{kMemMaterial, 16, __FILE__, __LINE__})
            SharedMaterialData(*material->m_SharedData);
        copy->m_SharedData->ownerMaterial = copy->GetInstanceID();
    }
    copy->CopyCommonState(*material);
    // This follows CopyCommonState, which may build the copy and add default entries to its saved
    // properties. The assignment leaves exactly the source's entries.
    copy->m_SavedProperties = material->m_SavedProperties;
    return copy;
}

// Takes over the source's values but keeps this material's own shader. The sheet is copied as
// built, not put together again from this shader's defaults.
void Material::CopyPropertiesFromMaterial(Material& source)
{
    if (&source == this)
        return;
    m_SavedProperties = source.m_SavedProperties;
    source.EnsureBuilt();
    SharedMaterialData& data = EnsureSharedData();
    if (source.m_SharedData != nullptr)
        data.sheet = source.m_SharedData->sheet;
    // The flag is set by hand because the sheet was copied, not built. Without it CopyCommonState
    // would call BuildProperties and overwrite the copied values.
    data.flags |= SharedMaterialData::kBuilt;
    CopyCommonState(source);
    if (m_Shader.GetInstanceID() == 0)
        Shader::GetErrorShader();
    // The keys were computed from the sheet and keywords that have just been replaced; the next
    // GetProperties or SetPassWithShader computes them again.
    m_SharedData->flags |= SharedMaterialData::kKeysStale;
}

// Copies state that lies outside the property sheet. The keyword string and the keyword set are
// taken together so that they agree; a source without a record has only the string, and the set is
// then made from it.
void Material::CopyCommonState(Material& source)
{
    if (!IsBuilt())
        BuildProperties();
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    m_LightmapFlags = source.m_LightmapFlags;
    SharedMaterialData& data = EnsureSharedData();
    if (source.m_SharedData != nullptr)
    {
        data.keywords = source.m_SharedData->keywords;
        data.tags = source.m_SharedData->tags;
    }
    else
        data.keywords.AddFromString(m_ShaderKeywords.c_str());
}

namespace
{
// Slot is a template parameter so that the plain ids and the atomic one can share this code. A
// material that was destroyed is no longer found through its id, so the next call makes it again.
// A null shaderName leaves the material without a shader, and GetShader then falls back to the
// error shader.
template <class Slot> Material* BuiltinMaterial(Slot& slot, const char* shaderName)
{
    if (Material* existing = FindLive(slot))
        return existing;
    Shader* shader = nullptr;
    if (shaderName != nullptr)
    {
        if (ScriptMapper* mapper = GetScriptMapper())
            shader = mapper->FindShader(shaderName);
        if (shader == nullptr)
            shader = Shader::GetErrorShader();
    }
    Material* material = Material::CreateMaterial(shader, kBuiltinMaterialHideFlags);
    // A failed creation stores 0, and the next call tries again.
    slot = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

Material* Material::GetDefaultMaterial()
{
    return BuiltinMaterial(gDefaultMaterial, nullptr);
}

Material* Material::GetDefaultStandardMaterial()
{
    return BuiltinMaterial(gDefaultStandardMaterial, "Standard");
}

Material* Material::GetStencilWriteMaterial()
{
    return BuiltinMaterial(gStencilWriteMaterial, "Hidden/Internal-StencilWrite");
}

// Returns the id and makes nothing: it can be 0, or name a material that has been destroyed since.
// The acquire load pairs with the store in BuiltinMaterial, so a thread that sees the id also sees
// the writes made before it.
int32_t Material::GetDefaultStandardMaterialID()
{
    return gDefaultStandardMaterial.load(std::memory_order_acquire);
}

// ---- Shader

Shader* Material::GetShader() const
{
    Shader* shader = m_Shader;
    // The fallback leaves m_Shader as it is, so the material goes back to its own shader once that
    // can be found. The result is still null when there is no error shader either.
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

void Material::SetShader(Shader* shader)
{
    m_Shader = PPtr<Shader>(shader);
    // This resets the custom render queue and the RenderType tag, so callers that want their own
    // values must set them after the shader.
    ResetShaderDefaults();
}

// Counts the passes of the active subshader and gives 0 when there is no runtime shader or no
// active subshader.
int32_t Material::GetPassCount() const
{
    const Shadrix::RuntimeShader* runtime = RuntimeOf(GetShader());
    const Shadrix::SubShader* active = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    return active != nullptr ? active->GetPassCount() : 0;
}

// ---- Building

void Material::CompleteSavedProperties()
{
    // The setters change a saved entry only if it exists. Adding the shader's defaults for missing
    // names gives each of its properties such an entry, so a value set later is also written out
    // by Transfer.
    const Shadrix::RuntimeShader* runtime = RuntimeOf(GetShader());
    if (runtime != nullptr && runtime->defaultProperties != nullptr)
        AddMissingSavedProperties(Saved(), *runtime->defaultProperties);
}

// Returns false when there is no runtime shader, before anything has been changed.
bool Material::BuildProperties()
{
    Shader* shader = GetShader();
    Shadrix::RuntimeShader* runtime = RuntimeOf(shader);
    if (runtime == nullptr)
        return false;
    SharedMaterialData& data = EnsureSharedData();
    if (runtime->defaultProperties != nullptr)
        data.sheet = *runtime->defaultProperties;
    else
        data.sheet.Clear();
    CompleteSavedProperties();
    // Saved values go on top of the defaults: with a default of 0.5 and a saved 0.8 the sheet ends
    // at 0.8. In the reverse order the defaults would win.
    ApplySavedProperties(Saved(), data.sheet);
    data.shader = shader;
    // kNothingToBuild may be left from a time without a runtime shader. If it stayed set,
    // AcquireBuiltProperties would hand the record out without looking at stale keys.
    data.flags = uint8_t((data.flags | SharedMaterialData::kBuilt) & ~SharedMaterialData::kNothingToBuild);
    data.ownerMaterial = GetInstanceID();
    // The keys come last because they are computed from the finished sheet, and
    // UpdatePassStateKeys leaves them at 0 while kBuilt is not set.
    UpdatePassStateKeys();
    return true;
}

// On false the material may have no record at all, so callers check m_SharedData before they use
// it.
bool Material::EnsureBuilt()
{
    if (IsBuilt())
        return true;
    return BuildProperties();
}

// The saved properties stay, so the next EnsureBuilt can make the sheet again. Values held by the
// sheet alone, such as matrices, are lost.
void Material::ClearBuiltProperties()
{
    SharedMaterialData& data = EnsureSharedData();
    data.sheet.Clear(false);
    data.flags &= uint8_t(~(SharedMaterialData::kBuilt | SharedMaterialData::kNothingToBuild));
}

void Material::UpdatePassStateKeys()
{
    SharedMaterialData& data = EnsureSharedData();
    // The stale flag and both keys are reset ahead of the early returns. A material without a
    // usable shader then keeps 0 for both keys and is not worked on again at each use.
    data.flags &= uint8_t(~SharedMaterialData::kKeysStale);
    data.shadowCasterKey = 0;
    data.stateKey = 0;
    // Uses m_Shader and not GetShader, so a material that falls back to the error shader gets no
    // keys from that shader.
    Shader* shader = m_Shader;
    if (shader == nullptr || (data.flags & SharedMaterialData::kBuilt) == 0)
        return;
    Shadrix::RuntimeShader* runtime = shader->GetRuntimeShader();
    if (runtime == nullptr)
        return;
    GlobalShaderState& global = GetGlobalShaderState();
    // The keywords are an input of the shadow caster key only; the state key below is computed
    // from the property values of the material and the global state.
    if (Shadrix::Pass* caster = shader->GetShadowCasterPass())
        data.shadowCasterKey = Shadrix::ComputePassHash(caster->state, data.keywords, &data.sheet, global);
    data.stateKey = Shadrix::ComputeStateKey(runtime->stateProperties, &data.sheet, &global.properties);
    // The state objects for the new key are ensured here, before the record goes to a drawer such
    // as SetPassWithSharedData, which has only the key to work with.
    Shadrix::EnsureStateObjects(*runtime, data.stateKey, &data.sheet, &global.properties);
}

void Material::NotifyPropertyChanged(int32_t nameID)
{
    // An unbuilt material needs no mark, because BuildProperties computes the keys at its end.
    Shader* shader = m_Shader;
    if (shader == nullptr || !IsBuilt())
        return;
    SharedMaterialData& data = EnsureSharedData();
    data.shader = shader;
    auto contains = [nameID](const dynamic_array<FastPropertyName>& names)
    {
        return std::any_of(names.begin(), names.end(),
                           [nameID](const FastPropertyName& n) { return n.index == nameID; });
    };
    // Keys depend only on the properties that the shader's state reads. If stateProperties holds
    // just name 12, a change to 12 sets the flag, while a change to 40 leaves the keys valid
    // unless the shadow caster's state lists it. Only the flag is set, so several changes in a row
    // cost one computation.
    bool stale = false;
    if (const Shadrix::Pass* caster = shader->GetShadowCasterPass())
        stale = contains(caster->state.properties);
    if (const Shadrix::RuntimeShader* runtime = shader->GetRuntimeShader())
        stale = stale || contains(runtime->stateProperties);
    if (stale)
        data.flags |= SharedMaterialData::kKeysStale;
}

// The returned record carries an added reference that the caller must release. While it is held, a
// setter on the material writes to a copy, so the caller's values stay fixed.
SharedMaterialData* Material::GetProperties()
{
    // When no build is possible the record is marked kNothingToBuild, which lets
    // AcquireBuiltProperties hand it out afterwards. The flag is tested before it is set so that a
    // marked record is not copied again for nothing.
    if (EnsureBuilt())
    {
        if ((m_SharedData->flags & SharedMaterialData::kKeysStale) != 0)
            UpdatePassStateKeys();
    }
    else if (m_SharedData == nullptr || (m_SharedData->flags & SharedMaterialData::kNothingToBuild) == 0)
        EnsureSharedData().flags |= SharedMaterialData::kNothingToBuild;
    // A reader otherwise: the record is handed out as it is, shared or not.
    m_SharedData->AddRef();
    return m_SharedData;
}

// Takes a reference only when no work is left: the record is built with current keys, or is marked
// as having nothing to build. It never builds anything itself; a caller that gets null has to go
// through GetProperties.
SharedMaterialData* Material::AcquireBuiltProperties() const
{
    if (m_SharedData == nullptr)
        return nullptr;
    const bool final = (m_SharedData->flags & SharedMaterialData::kNothingToBuild) != 0;
    if (!final && (!IsBuilt() || (m_SharedData->flags & SharedMaterialData::kKeysStale) != 0))
        return nullptr;
    m_SharedData->AddRef();
    return m_SharedData;
}

// The pointer leads into the record without holding a reference. A later setter may change the
// sheet or move the material to another record, so do not keep it.
const ShaderPropertySheet* Material::GetPropertySheet()
{
    return EnsureBuilt() ? &m_SharedData->sheet : nullptr;
}

// ---- Properties

void Material::SetFloat(int32_t nameID, float value)
{
    // A name without a saved entry reaches the sheet alone: it is then not written out by Transfer
    // and does not survive the next build.
    auto saved = Saved().floats.find(nameID);
    if (saved != Saved().floats.end())
        saved->second = value;
    // The build has to come before the write to the sheet, because a later build starts from the
    // shader's defaults and would wipe a value written into an unbuilt sheet.
    EnsureBuilt();
    EnsureSharedData().sheet.SetFloat(nameID, value);
    NotifyPropertyChanged(nameID);
}

void Material::SetColor(int32_t nameID, const ColorRGBAf& color)
{
    auto saved = Saved().colors.find(nameID);
    if (saved != Saved().colors.end())
        saved->second = color;
    EnsureBuilt();
    // The sheet keeps colours as vectors with r, g, b, a in x, y, z, w; GetColor reads them back
    // in that order.
    EnsureSharedData().sheet.SetVector(nameID, Vector4f(color.r, color.g, color.b, color.a));
    NotifyPropertyChanged(nameID);
}

void Material::SetColorComponent(int32_t nameID, int32_t component, float value)
{
    // Components 0 to 3 stand for r, g, b, a and other numbers are ignored. The saved colour is
    // indexed from the address of r, which needs the four floats to lie next to each other in this
    // order.
    if (component < 0 || component > 3)
        return;
    auto saved = Saved().colors.find(nameID);
    if (saved != Saved().colors.end())
        (&saved->second.r)[component] = value;
    EnsureBuilt();
    EnsureSharedData().sheet.SetVectorComponent(nameID, component, value, Vector4f(0, 0, 0, 0));
    NotifyPropertyChanged(nameID);
}

void Material::SetTexture(int32_t nameID, Texture* texture)
{
    auto saved = Saved().textures.find(nameID);
    if (saved != Saved().textures.end())
        saved->second.texture = PPtr<Texture>(texture);
    EnsureBuilt();
    Shader* shader = m_Shader;
    // Without a runtime shader only the saved reference changes; a later build brings it into the
    // sheet.
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    ::SetTexture(EnsureSharedData().sheet, nameID, texture);
    NotifyPropertyChanged(nameID);
}

void Material::SetTextureScaleAndOffset(int32_t nameID, const Vector2f& scale, const Vector2f& offset)
{
    auto saved = Saved().textures.find(nameID);
    if (saved != Saved().textures.end())
    {
        saved->second.scale = scale;
        saved->second.offset = offset;
    }
    EnsureBuilt();
    EnsureSharedData().sheet.SetTextureScaleOffset(nameID, scale, offset);
    NotifyPropertyChanged(nameID);
}

void Material::SetTextureScaleOffsetComponent(int32_t nameID, int32_t component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = Saved().textures.find(nameID);
    if (saved != Saved().textures.end())
    {
        // Components 0 and 1 are scale x and y, 2 and 3 offset x and y. For 3, the test against 2
        // picks the offset and the odd remainder picks y.
        Vector2f& pair = component < 2 ? saved->second.scale : saved->second.offset;
        (component % 2 == 0 ? pair.x : pair.y) = value;
    }
    EnsureBuilt();
    EnsureSharedData().sheet.SetTextureScaleOffsetComponent(nameID, component, value);
    NotifyPropertyChanged(nameID);
}

// Matrices have no saved map. They live in the sheet alone, so a new build drops them and Transfer
// does not write them.
void Material::SetMatrix(int32_t nameID, const Matrix4x4f& matrix)
{
    EnsureBuilt();
    EnsureSharedData().sheet.SetMatrix(nameID, matrix);
    NotifyPropertyChanged(nameID);
}

float Material::GetFloat(int32_t nameID)
{
    if (!EnsureBuilt())
    {
        // Without a runtime shader there is no sheet: the saved value is the material's value.
        auto saved = Saved().floats.find(nameID);
        return saved != Saved().floats.end() ? saved->second : 0.0f;
    }
    const ShaderPropertySheet& sheet = m_SharedData->sheet;
    const int32_t index = sheet.FindPropertyIndex(nameID, kShaderPropFloat);
    // A missing property reads as 0, the same as a stored 0; HasProperty tells the two apart.
    return index >= 0 ? sheet.GetFloat(index) : 0.0f;
}

ColorRGBAf Material::GetColor(int32_t nameID)
{
    if (!EnsureBuilt())
    {
        auto saved = Saved().colors.find(nameID);
        return saved != Saved().colors.end() ? saved->second : ColorRGBAf(0, 0, 0, 0);
    }
    const ShaderPropertySheet& sheet = m_SharedData->sheet;
    const int32_t index = sheet.FindPropertyIndex(nameID, kShaderPropVector);
    if (index < 0)
        return ColorRGBAf(0, 0, 0, 0);
    const Vector4f v = sheet.GetVector(index);
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

Texture* Material::GetTexture(int32_t nameID)
{
    // The answer comes from the saved entries and not from the sheet. The build runs first because
    // it can add entries for the shader's own texture properties.
    EnsureBuilt();
    auto saved = Saved().textures.find(nameID);
    return saved != Saved().textures.end() ? saved->second.texture.Dereference() : nullptr;
}

Vector4f Material::GetTextureScaleAndOffset(int32_t nameID)
{
    // Scale is in x and y, offset in z and w. This value leaves coordinates unchanged: 0.25
    // becomes 0.25 * 1 + 0.
    const Vector4f identity(1, 1, 0, 0);
    EnsureBuilt();
    const int32_t index =
        m_SharedData != nullptr ? m_SharedData->sheet.FindPropertyIndex(nameID, kShaderPropTexture) : -1;
    // A texture that the sheet lacks can still have a saved entry, which then answers; identity is
    // the last resort.
    if (index < 0)
    {
        auto saved = Saved().textures.find(nameID);
        if (saved == Saved().textures.end())
            return identity;
        return Vector4f(saved->second.scale.x, saved->second.scale.y, saved->second.offset.x,
                        saved->second.offset.y);
    }
    const ShaderPropertySheet& sheet = m_SharedData->sheet;
    // The sheet holds scale and offset as a separate vector that belongs to the texture. A texture
    // without one gives a negative index and counts as untransformed.
    const int32_t st = sheet.GetTextureCompanionIndex(index, kTextureCompanionST);
    return st >= 0 ? sheet.GetVector(st) : identity;
}

// Asks the sheet alone, so without a runtime shader the answer is false even for a property with a
// saved value.
bool Material::HasProperty(int32_t nameID)
{
    return EnsureBuilt() && m_SharedData->sheet.HasProperty(nameID);
}

// ---- Keywords

void Material::EnableKeyword(const char* name)
{
    SharedMaterialData& data = EnsureSharedData();
    const int32_t index = ShaderKeyword::Create(name);
    // A keyword that is already on changes nothing, so the string is not rebuilt and the keys stay
    // valid.
    if (data.keywords.IsEnabled(index))
        return;
    data.keywords.Enable(index);
    // The string is what Transfer writes and what RebuildKeywordSet reads, so it has to follow
    // each change of the set; otherwise the next rebuild would lose the change.
    UpdateKeywordString();
}

void Material::DisableKeyword(const char* name)
{
    SharedMaterialData& data = EnsureSharedData();
    const int32_t index = ShaderKeyword::Create(name);
    if (!data.keywords.IsEnabled(index))
        return;
    data.keywords.Disable(index);
    UpdateKeywordString();
}

bool Material::IsKeywordEnabled(const char* name) const
{
    return m_SharedData != nullptr && m_SharedData->keywords.IsEnabled(ShaderKeyword::Create(name));
}

void Material::UpdateKeywordString()
{
    m_ShaderKeywords = m_SharedData != nullptr ? m_SharedData->keywords.ToString() : EngineString();
    if (m_SharedData != nullptr)
    {
        UnshareMaterialData();
        // The shadow caster key is hashed from the keywords and no longer fits them.
        m_SharedData->flags |= SharedMaterialData::kKeysStale;
    }
}

void Material::SetShaderKeywords(const char* keywords)
{
    m_ShaderKeywords = keywords != nullptr ? keywords : "";
    RebuildKeywordSet();
    // RebuildKeywordSet has just made the record private to this material, so the flag can be
    // written directly.
    m_SharedData->flags |= SharedMaterialData::kKeysStale;
}

void Material::GetShaderKeywordNames(dynamic_array<EngineString>& names) const
{
    names.clear();
    if (m_SharedData != nullptr)
        m_SharedData->keywords.GetNames(names);
}

// ---- Render queue and tags

int32_t Material::GetActualRenderQueue() const
{
    // A custom queue of 0 or more wins: custom 3000 over a shader queue of 2000 gives 3000. With
    // -1 the shader decides, and without a runtime shader the geometry queue is used.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Shadrix::RuntimeShader* runtime = RuntimeOf(GetShader());
    return runtime != nullptr ? runtime->queue : int32_t(kRenderQueueGeometry);
}

void Material::SetTag(const char* name, const char* value)
{
    const int32_t nameID = ShaderTagID::Create(name != nullptr ? name : "").id;
    const bool remove = value == nullptr || *value == 0;
    // A null or empty value removes the tag. Names and values set here are added to the tag table,
    // while those from stored data that the table lacks stay text.
    EnsureSharedData().SetTag(nameID, remove ? -1 : ShaderTagID::Create(value).id);
}

const char* Material::GetTag(const char* name) const
{
    if (m_SharedData == nullptr)
        return "";
    const char* text = name != nullptr ? name : "";
    // Find is used instead of Create so that a query does not add names to the table. Entries by
    // id are tried first, then the text entries, and a missing tag gives an empty string, never
    // null.
    const ShaderTagID nameID = ShaderTagID::Find(text);
    const int32_t valueID = nameID.id >= 0 ? m_SharedData->FindTag(nameID.id) : -1;
    if (valueID >= 0)
        return ShaderTagID::GetName(valueID);
    const char* unresolved = m_SharedData->FindUnresolvedTag(text);
    return unresolved != nullptr ? unresolved : "";
}

// ---- Drawing

const uint32_t* Material::SetPass(int32_t passIndex, GlobalShaderState& state, int32_t subShaderIndex)
{
    Shader* shader = GetShader();
    Shadrix::RuntimeShader* runtime = RuntimeOf(shader);
    if (runtime == nullptr)
        return nullptr;
    // Both indices must name an existing pass, since the result is dereferenced at once.
    Shadrix::Pass* pass = runtime->GetSubShader(subShaderIndex).GetPass(passIndex);
    return SetPassWithShader(*pass, state, shader, passIndex);
}

const uint32_t* Material::SetPassWithShader(Shadrix::Pass& pass, GlobalShaderState& state, Shader* shader,
                                            int32_t passIndex)
{
    EnsureSharedData();
    // The material's keywords are part of the global state while this object lives, so ApplyPass
    // works with them and they do not reach later draws.
    GlobalShaderState::ScopedKeywords keywords(state, m_SharedData->keywords);
    if (!EnsureBuilt())
        return nullptr;
    // ApplyPass is given the stored state key, so a key left over from earlier property values has
    // to be renewed first.
    if ((m_SharedData->flags & SharedMaterialData::kKeysStale) != 0)
        UpdatePassStateKeys();
    (void)passIndex;
    return Shadrix::ApplyPass(pass, m_SharedData->stateKey, &m_SharedData->sheet, state,
                              shader != nullptr ? shader->GetInstanceID() : 0, nullptr, nullptr);
}

// Works from a record alone and needs no material. It neither builds nor renews keys, so the
// record should come from GetProperties or AcquireBuiltProperties, which hand out current keys for
// a built material.
const uint32_t* Material::SetPassWithSharedData(const SharedMaterialData& data, GlobalShaderState& state,
                                                Shader* shader, Shadrix::Pass& pass, int32_t passIndex,
                                                Shadrix::SubProgram** programsOut)
{
    (void)passIndex;
    GlobalShaderState::ScopedKeywords keywords(state, data.keywords);
    return Shadrix::ApplyPass(pass, data.stateKey, &data.sheet, state,
                              shader != nullptr ? shader->GetInstanceID() : 0, nullptr, programsOut);
}

// Exchanges a shader pointer held in the materials' records, for a shader that is going away. The
// m_Shader references are left alone, as they go by instance id.
void Material::ReplaceShaderInAllMaterials(const Shader* shader)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(*Material::GetTypeStatic(), materials);
    // The error shader as loaded: a shader destroyed while objects go (a scene's or the world's
    // teardown) must not load objects. A material left without a shader builds again on its next
    // use, with the error shader loaded then.
    Shader* error = Shader::GetLoadedErrorShader();
    // When the error shader itself is going away it cannot stand in, and the records get null.
    if (error == shader)
        error = nullptr;
    for (Object* object : materials)
    {
        Material* material = static_cast<Material*>(object);
        if (material->m_SharedData == nullptr)
            continue;
        material->UnshareMaterialData();
        if (material->m_SharedData->shader != shader)
            continue;
        material->m_SharedData->shader = error;
    }
}

namespace
{
// The callback type returns void while GetDefaultMaterial returns a pointer, so this wrapper is
// what gets registered.
void MakeDefaultMaterialOnEngineInitialized()
{
    Material::GetDefaultMaterial();
}
} // namespace

void Material::InitializeClass()
{
    // Ids from an earlier engine run could name other objects in this one, and FindLive casts
    // whatever it finds to Material.
    gDefaultMaterial = gStencilWriteMaterial = 0;
    gDefaultStandardMaterial = 0;
    CallbackArray<void()>& initialized = EngineCallbacks::Get().engineInitialized;
    // The test keeps a repeated initialisation from registering the callback twice.
    if (!initialized.IsRegistered(&MakeDefaultMaterialOnEngineInitialized))
        initialized.Register(&MakeDefaultMaterialOnEngineInitialized);
    GetEngineServices().replaceShaderInAllMaterials = &Material::ReplaceShaderInAllMaterials;
}

void Material::CleanupClass()
{
    EngineCallbacks::Get().engineInitialized.Unregister(&MakeDefaultMaterialOnEngineInitialized);
    // The hook is cleared only if it is still this function, so one installed by other code stays
    // in place.
    if (GetEngineServices().replaceShaderInAllMaterials == &Material::ReplaceShaderInAllMaterials)
        GetEngineServices().replaceShaderInAllMaterials = nullptr;
    gDefaultMaterial = gStencilWriteMaterial = 0;
    gDefaultStandardMaterial = 0;
}

int32_t Material::GetDefaultMaterialID()
{
    return gDefaultMaterial;
}

// Counts the whole record even when others hold it as well, and gives 0 until the sheet is built.
size_t Material::GetExtraMemorySize() const
{
    if (m_SharedData == nullptr || (m_SharedData->flags & SharedMaterialData::kBuilt) == 0)
        return 0;
    return m_SharedData->sheet.GetMemorySize() + sizeof(SharedMaterialData);
}

// ---- Stored form

template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(6);
    if constexpr (TransferFunction::IsWriting())
    {
        // A built material had its saved properties completed by BuildProperties. An unbuilt one
        // is completed here, so that the written data has a value for each property the shader has
        // a default for.
        if (!IsBuilt())
            CompleteSavedProperties();
    }
    Super::Transfer(transfer);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    // A string can end at any byte. The padding is part of the stored layout, so writers and
    // readers must both pass through this call.
    transfer.Align();
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

    TagStringMap tags;
    if constexpr (!TransferFunction::IsReading())
    {
        if (m_SharedData != nullptr)
        {
            // Tags are written as text because their ids are given out by a table at run time and
            // mean nothing in another run.
            for (const auto& [nameID, valueID] : m_SharedData->tags)
                tags[EngineString(ShaderTagID::GetName(nameID), kMemTempAlloc)] =
                    EngineString(ShaderTagID::GetName(valueID), kMemTempAlloc);
            for (const auto& [name, value] : m_SharedData->unresolvedTags)
                tags[EngineString(name, kMemTempAlloc)] = EngineString(value, kMemTempAlloc);
        }
    }
    transfer.Transfer(tags, "stringTagMap");
    if constexpr (TransferFunction::IsReading())
    {
        // If the reader reports that the map was absent, the tags the material already has are
        // kept.
        bool read = true;
        if constexpr (TransferFunction::IsConvertingReader() || TransferFunction::IsReadingJSON())
            read = transfer.DidReadLastProperty();
        if (read)
        {
            SharedMaterialData& data = EnsureSharedData();
            data.tags.clear();
            data.unresolvedTags.clear();
            // Names and values the tag table lacks stay strings: a data file does not grow it.
            for (const auto& [name, value] : tags)
            {
                const ShaderTagID nameID = ShaderTagID::Find(name.c_str());
                const ShaderTagID valueID = ShaderTagID::Find(value.c_str());
                // A pair is stored by id only when both halves are known. A known name with an
                // unknown value goes in as text as a whole, and GetTag still finds it.
                if (nameID.id >= 0 && valueID.id >= 0)
                    data.SetTag(nameID.id, valueID.id);
                else
                    data.SetUnresolvedTag(name, value);
            }
        }
    }

    StoredPropertySheet stored;
    if constexpr (!TransferFunction::IsReading())
        ToStored(Saved(), stored);
    transfer.Transfer(stored, "m_SavedProperties");
    if constexpr (TransferFunction::IsReading())
    {
        bool read = true;
        if constexpr (TransferFunction::IsConvertingReader() || TransferFunction::IsReadingJSON())
            read = transfer.DidReadLastProperty();
        // Only the saved layer is replaced here. The sheet still holds the old values until
        // AwakeFromLoad builds it again, so that call has to follow a read.
        if (read)
            FromStored(stored, m_SavedProperties);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Remapped texture references come back into the saved entries (the stored map holds the
        // same ids in the same order, then the unresolved names in the same order).
        auto entry = stored.m_TexEnvs.begin();
        // ToStored got its entries through Saved(), which had resolved the names by then;
        // resolving again at this point could move entries and shift the pairing. With ids 4 and 9
        // and the name "_X", the three stored entries are taken in just that order.
        for (auto& [id, env] : m_SavedProperties.textures)
            env.texture = (entry++)->second.m_Texture;
        for (auto& [name, env] : m_SavedProperties.unresolved.textures)
            env.texture = (entry++)->second.m_Texture;
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Material)

void RegisterClass_Material()
{
    RegisterObjectClass<Material>(ClassID::Material,
                                  {&Material::InitializeClass, nullptr, &Material::CleanupClass});
}
