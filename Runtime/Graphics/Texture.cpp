/*
 * Gives each texture a device ID, sends its sampling settings to the device and finds textures by
 * ID. The setters store a value and apply it at once, while changes of the global limits walk
 * through the live textures. Reloads skip procedural textures and leave them to a callback of the
 * engine services. The ID map exists only between InitializeClass and CleanupClass; outside that
 * time lookups give null and registrations do nothing.
 */
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/OpenHashMap.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
// The keys -1 and -2 mark empty and deleted slots, so they can't be used as IDs. Registration
// accepts only IDs above 0 and so keeps clear of them.
struct TextureIDTraits
{
    static int32_t Empty() { return -1; }
    static int32_t Deleted() { return -2; }
    static bool IsEmpty(int32_t key) { return key == -1; }
    static bool IsDeleted(int32_t key) { return key == -2; }
    static bool Equal(int32_t a, int32_t b) { return a == b; }
    // Multiplying by a large odd constant spreads consecutive IDs over the table. The unsigned
    // product is meant to wrap.
    static uint32_t Hash(int32_t key) { return uint32_t(key) * 2654435761u; }
};
using TextureIDMap = OpenHashMap<int32_t, Texture*, TextureIDTraits>;

TextureIDMap* s_TextureIDs = nullptr;
int32_t s_MasterTextureLimit = 0;
// Mode 1 belongs to the limits 1 to 16, the same pair that ResetTextureGlobals sets.
int32_t s_AnisotropicMode = 1;

void LiveTextures(dynamic_array<Object*>& textures)
{
    Object::FindObjectsOfType(*Texture::GetTypeStatic(), textures);
}

// Procedural textures are reloaded by their materials (EngineServices::regenerateProceduralMaterials).
bool IsProceduralTexture(const Object& texture)
{
    // Compares the exact type. If no procedural type is set, no texture counts as procedural.
    const RTTI* type = GetEngineServices().proceduralTextureType;
    return type != nullptr && texture.GetType() == type;
}

void RegenerateProceduralMaterials(bool unloadUploaded, bool regenerate)
{
    if (auto regenerateAll = GetEngineServices().regenerateProceduralMaterials)
        regenerateAll(unloadUploaded, regenerate);
}
} // namespace

Texture::Texture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    GfxDevice* device = GetRealGfxDevice();
    // Without a real device the ID comes from the static source, so a texture can be made either
    // way.
    m_TexID = device != nullptr ? device->CreateTextureID() : GfxDevice::TakeTextureID();
}

void Texture::CleanupBeforeDestroy()
{
    if (m_TexID != 0)
    {
        // The map entry goes before the ID is freed; otherwise an ID handed out again could still
        // lead to this texture. The 0 set below makes a second call skip the block.
        UnregisterTextureID(m_TexID);
        if (GfxDevice* device = GetRealGfxDevice())
            device->FreeTextureID(m_TexID);
        m_TexID = 0;
    }
    Super::CleanupBeforeDestroy();
}

void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

int32_t Texture::GetActiveTextureColorSpace() const
{
    // The stored space matters only while the project runs in linear space; otherwise it is
    // reported as 0.
    return GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    GfxDevice* device = GetGfxDevice();
    // Without a device the values simply stay in the members and are used by the next call that
    // finds one.
    if (device == nullptr)
        return;
    const int32_t width = GetDataWidth(), height = GetDataHeight();
    // n & (n - 1) clears the lowest set bit, so it is 0 for a power of two: 256 & 255 = 0, but 300
    // & 299 = 296. One such side is enough to set the flag.
    const bool notPowerOfTwo = (width & (width - 1)) != 0 || (height & (height - 1)) != 0;
    m_TextureSettings.Apply(*device, m_TexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace(),
                            GetShadowSamplingMode(), notPowerOfTwo);
}

void Texture::SetFilterMode(int32_t mode)
{
    // An unchanged value returns early and saves the device call; the other setters do the same.
    if (m_TextureSettings.filterMode == mode)
        return;
    m_TextureSettings.filterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int32_t level)
{
    if (m_TextureSettings.aniso == level)
        return;
    m_TextureSettings.aniso = level;
    ApplySettings();
}

void Texture::SetWrapMode(int32_t mode)
{
    if (m_TextureSettings.wrapMode == mode)
        return;
    m_TextureSettings.wrapMode = mode;
    ApplySettings();
}

void Texture::SetUsageMode(int32_t mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int32_t space)
{
    if (m_ColorSpace == space)
        return;
    // Reaches the device through GetActiveTextureColorSpace, so outside linear space the value
    // passed on stays 0.
    m_ColorSpace = space;
    ApplySettings();
}

bool Texture::ExtractImage(ImageReference&, int32_t, bool, int32_t)
{
    return false;
}

bool Texture::IsReloadableFromDisk() const
{
    // An object that isn't persistent has no stored form to load. A persistent one must also be
    // loadable by its ID at this moment.
    if (!IsPersistent())
        return false;
    IPersistentManager* manager = GetPersistentManager();
    return manager != nullptr && manager->IsInstanceIDLoadable(GetInstanceID());
}

bool Texture::ReloadFromDiskKeepSettings(bool hasData, bool isReadable)
{
    (void)hasData;
    (void)isReadable;
    return false;
}

void Texture::SetMasterTextureLimit(int32_t limit, bool reloadTextures)
{
    if (limit == s_MasterTextureLimit)
        return;
    // Stored before the reload below, so that uploads run under the new limit. Sprites are marked
    // even when no reload is asked for.
    s_MasterTextureLimit = limit;
    // Sprites divide by their texture's device size, which the limit may change.
    Sprite::MarkAllUVsDirty();
    if (!reloadTextures)
        return;
    dynamic_array<Object*> textures(kMemTempAlloc);
    LiveTextures(textures);
    for (Object* object : textures)
    {
        Texture* texture = static_cast<Texture*>(object);
        // A texture that can't reload keeps its current device copy, because the unload below
        // would have nothing to follow it.
        if (IsProceduralTexture(*texture) || !texture->CanReload())
            continue;
        texture->UnloadFromDevice(false);
        texture->UploadToDevice();
    }
    RegenerateProceduralMaterials(true, true);
}

void Texture::SetAnisotropicFilteringMode(int32_t mode, bool force)
{
    // With force the limits and settings are applied again even if the mode is the same.
    if (mode == s_AnisotropicMode && !force)
        return;
    s_AnisotropicMode = mode;
    switch (mode)
    {
    case 0:
        SetGlobalAnisoLimits(1, 1);
        break;
    case 2:
        SetGlobalAnisoLimits(9, 16);
        break;
    // Mode 1 and any unknown value end here: the texture's own level counts, within 1 to 16.
    default:
        SetGlobalAnisoLimits(1, 16);
        break;
    }
    dynamic_array<Object*> textures(kMemTempAlloc);
    LiveTextures(textures);
    // New limits reach a texture only when its settings are applied again. Nothing is reloaded, so
    // procedural textures are included.
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

int32_t Texture::GetAnisotropicFilteringMode()
{
    return s_AnisotropicMode;
}

void Texture::SetGlobalAnisoLimits(int32_t minimum, int32_t maximum)
{
    GLTextureSettings::SetGlobalAnisoLimits(minimum, maximum);
}

void Texture::GetGlobalAnisoLimits(int32_t& minimum, int32_t& maximum)
{
    GLTextureSettings::GetGlobalAnisoLimits(minimum, maximum);
}

void Texture::ReloadAll(bool unload, bool reload, bool forceUnload)
{
    dynamic_array<Object*> found(kMemTempAlloc);
    LiveTextures(found);
    // By instance id: a texture's unload may destroy other objects.
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Object* object : found)
        ids.push_back(object->GetInstanceID());
    for (int32_t id : ids)
    {
        Texture* texture = static_cast<Texture*>(Object::IDToPointer(id));
        if (texture == nullptr || IsProceduralTexture(*texture))
            continue;
        if (unload)
            texture->UnloadFromDevice(forceUnload);
        if (reload)
            texture->UploadToDevice();
    }
    // Passes on the same two choices, so the skipped procedural textures are treated like the
    // others.
    RegenerateProceduralMaterials(unload, reload);
    Sprite::MarkAllUVsDirty();
}

int32_t Texture::GetMasterTextureLimit()
{
    return s_MasterTextureLimit;
}

Texture* Texture::FindTextureByID(int32_t textureID)
{
    return s_TextureIDs != nullptr ? s_TextureIDs->Find(textureID) : nullptr;
}

void Texture::RegisterTextureID(int32_t textureID, Texture* texture)
{
    if (s_TextureIDs != nullptr && textureID > 0)
        s_TextureIDs->Set(textureID, texture);
}

void Texture::UnregisterTextureID(int32_t textureID)
{
    if (s_TextureIDs != nullptr && textureID > 0)
        s_TextureIDs->Erase(textureID);
}

namespace
{
// The process-wide texture quality values go back to their initial ones with the class.
void ResetTextureGlobals()
{
    s_MasterTextureLimit = 0;
    s_AnisotropicMode = 1;
    GLTextureSettings::SetGlobalAnisoLimits(1, 16);
}
} // namespace

void Texture::InitializeClass()
{
    ResetTextureGlobals();
    // A second call keeps the existing map and its entries.
    if (s_TextureIDs == nullptr)
        s_TextureIDs = SK_NEW(TextureIDMap, kMemTexture)(kMemTexture);
}

void Texture::CleanupClass()
{
    SK_DELETE(s_TextureIDs, kMemTexture);
    // Set to null so that the ID functions see there is no map and do nothing.
    s_TextureIDs = nullptr;
    ResetTextureGlobals();
}

template <class TransferFunction> void Texture::Transfer(TransferFunction& transfer)
{
    // Transfers only the base part; the settings, usage mode and colour space are not handled
    // here.
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Texture)

void RegisterClass_Texture()
{
    // Registered as abstract, so only derived classes are instantiated.
    RegisterAbstractObjectClass<Texture>(ClassID::Texture,
                                         {&Texture::InitializeClass, nullptr, &Texture::CleanupClass});
}
