#include "Runtime/Graphics/Material.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringFormat.h"

const char* const kInstantiateMaterialInEditModeMessage =
    "Instantiating material due to calling renderer.material during edit mode. This will leak materials into "
    "the scene. You most likely want to use renderer.sharedMaterial instead.";

namespace
{
// Hide flags of the built-in materials.
constexpr uint32_t kBuiltinMaterialHideFlags = 61;

// The instance id of the default Standard material; 0 until it is made.
int32_t gDefaultStandardMaterial = 0;

Material* ProduceMaterial()
{
    Object* object = Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    Material* material = static_cast<Material*>(object);
    material->Reset();
    material->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    return material;
}
} // namespace

Material::Material(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_ShaderKeywords(label)
{
}

void Material::Reset()
{
    Super::Reset();
    m_CustomRenderQueue = -1;
    m_Owner = 0;
    m_ShaderKeywords.clear();
    m_LightmapFlags = 5;
    m_TagOverrideCount = 0;
    m_SharedDataOutOfDate = true;
}

Material* Material::CreateMaterial(int32_t shaderInstanceID, const char* shaderName, uint32_t hideFlags)
{
    Material* material = ProduceMaterial();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(shaderName != nullptr ? shaderName : "");
    material->m_Shader = shaderInstanceID;
    return material;
}

Material* Material::InstantiateForRenderer(Material* material, const Object& renderer, bool silent)
{
    if (material == nullptr)
        material = GetDefaultStandardMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_Owner == renderer.GetInstanceID())
        return material;
    if (!silent && !IsWorldPlaying())
        SK_LOG_ERROR_OBJ(kInstantiateMaterialInEditModeMessage, renderer.GetInstanceID());

    Material* copy = ProduceMaterial();
    if (copy == nullptr)
        return nullptr;
    const EngineString name = Format("%s (Instance)", material->GetName());
    copy->SetName(name.c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_Owner = renderer.GetInstanceID();
    copy->CopyCommonState(*material);
    return copy;
}

Material* Material::GetDefaultStandardMaterial()
{
    if (Object* existing = Object::IDToPointer(gDefaultStandardMaterial))
        return static_cast<Material*>(existing);
    Material* material = CreateMaterial(0, "", kBuiltinMaterialHideFlags);
    gDefaultStandardMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

int32_t SharedMaterialData::FindTagOverride(int32_t tag) const
{
    for (int32_t i = 0; i < tagOverrideCount; ++i)
        if (tagOverrides[i].tag == tag)
            return tagOverrides[i].value;
    return -1;
}

Material::~Material()
{
    ThreadSharedObject::Release(m_SharedData, kMemMaterial);
}

SharedMaterialData* Material::GetProperties()
{
    if (m_SharedData == nullptr || m_SharedDataOutOfDate)
    {
        // Holders of the old record keep it unchanged; the material moves to a new one.
        SharedMaterialData* data = SK_NEW(SharedMaterialData, kMemMaterial)();
        data->shaderInstanceID = m_Shader;
        data->tagOverrideCount = m_TagOverrideCount;
        for (int32_t i = 0; i < m_TagOverrideCount; ++i)
            data->tagOverrides[i] = m_TagOverrides[i];
        ThreadSharedObject::Release(m_SharedData, kMemMaterial);
        m_SharedData = data;
        m_SharedDataOutOfDate = false;
    }
    m_SharedData->AddRef();
    return m_SharedData;
}

SharedMaterialData* Material::TryGetProperties() const
{
    if (m_SharedData == nullptr || m_SharedDataOutOfDate)
        return nullptr;
    m_SharedData->AddRef();
    return m_SharedData;
}

void Material::SetTagOverride(int32_t tag, int32_t value)
{
    int32_t i = 0;
    while (i < m_TagOverrideCount && m_TagOverrides[i].tag != tag)
        ++i;
    if (value < 0)
    {
        if (i < m_TagOverrideCount)
        {
            m_TagOverrides[i] = m_TagOverrides[m_TagOverrideCount - 1];
            --m_TagOverrideCount;
        }
    }
    else if (i < m_TagOverrideCount)
        m_TagOverrides[i].value = value;
    else
    {
        SK_REFUSE_IF_VOID(m_TagOverrideCount >= SharedMaterialData::kMaxTagOverrides,
                          "A material sets at most %d tags; tag %d is not set",
                          SharedMaterialData::kMaxTagOverrides, tag);
        m_TagOverrides[m_TagOverrideCount++] = {tag, value};
    }
    m_SharedDataOutOfDate = true;
}

int32_t Material::GetDefaultStandardMaterialID()
{
    return gDefaultStandardMaterial;
}

void Material::CopyCommonState(const Material& source)
{
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    m_LightmapFlags = source.m_LightmapFlags;
}

void Material::InitializeClass()
{
    gDefaultStandardMaterial = 0;
}

void Material::CleanupClass()
{
    gDefaultStandardMaterial = 0;
}

template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Material)

void RegisterClass_Material()
{
    RegisterObjectClass<Material>(ClassID::Material,
                                  {&Material::InitializeClass, nullptr, &Material::CleanupClass});
}
