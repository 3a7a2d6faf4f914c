/*
 * Keeps released render textures on a free list and gives them out again when a request needs
 * exactly the same kind. A request is first turned into a Description with formats, size and sRGB
 * resolved; a matching free entry is reused, otherwise a new object is produced and set up. A
 * release moves the id from the in-use map to the back of the free list with the current frame
 * number, and the collections compare that stamp with the counter. Textures are held by instance
 * id and looked up on use. Two plain functions, installed as hooks when the pool is created, drive
 * the collections and must be unhooked before the pool is deleted.
 */
#include "Runtime/Graphics/TempBufferManager.h"

#include <cstdio>

#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

const char* const kReleaseNotTempBufferMessage =
    "Attempting to release RenderTexture that were not gotten as a temp buffer";

namespace
{
constexpr uint32_t kTempBufferHideFlags = 61;
constexpr int32_t kCubeDimension = 4;
constexpr int32_t kTexture2DDimension = 2;
constexpr int32_t kReadWriteLinear = 1;

TempBufferManager* s_TempBufferManager = nullptr;

bool IsPowerOfTwo(int32_t value)
{
    // A power of two has a single bit set, so value & (value - 1) is 0: 8 & 7 is 0, 6 & 5 is 4.
    // The first test excludes 0, and it keeps the smallest integer away from the subtraction,
    // which would overflow.
    return value > 0 && (value & (value - 1)) == 0;
}

RenderTexture* FindRenderTexture(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    // An id can lead to nothing or to an object of another type; both give null, so callers need
    // one check.
    return object != nullptr && object->Is<RenderTexture>() ? static_cast<RenderTexture*>(object) : nullptr;
}

void DestroyTexture(int32_t instanceID)
{
    if (RenderTexture* texture = FindRenderTexture(instanceID))
        DestroyObjectImmediate(texture);
}

void CollectEachFrame()
{
    if (s_TempBufferManager != nullptr)
        s_TempBufferManager->GarbageCollect(TempBufferManager::kMaxFreeAge);
}

void CollectAfterSceneLoad()
{
    // Limit 0 empties the free list: the counter is raised before the ages are taken, so even a
    // texture released just now has age 1.
    if (s_TempBufferManager != nullptr)
        s_TempBufferManager->GarbageCollect(0);
}
} // namespace

RenderTexture* TempBufferManager::GetTempBuffer(int32_t width, int32_t height, int32_t depthFormat,
                                                int32_t format, uint32_t options, int32_t readWrite,
                                                int32_t vrUsage, int32_t antiAliasing)
{
    GfxDevice* device = GetGfxDevice();
    // Resolved for every request, not just for HDR ones, because the sRGB decision below compares
    // the final format with it.
    const int32_t defaultHDR =
        device != nullptr ? device->GetDefaultHDRRenderTextureFormat() : kRTFormatRGBAHalf;
    if (format == kRTFormatDefaultHDR)
        format = defaultHDR;
    else if (format == kRTFormatDefault)
        format = device != nullptr ? device->GetDefaultRenderTextureFormat() : kRTFormatRGBA8;

    const bool cube = (options & kTempBufferCube) != 0;
    if (width <= 0 || height <= 0)
    {
        if (cube)
            return nullptr;
        int32_t cameraWidth = 0, cameraHeight = 0;
        const auto query = GetEngineServices().currentCameraPixelSize;
        if (query == nullptr || !query(cameraWidth, cameraHeight))
            return nullptr;
        // Divided in 64 bits: the side -2^31 has no 32-bit negation.
        width = width < 0 ? int32_t(int64_t(cameraWidth) / -int64_t(width)) : cameraWidth;
        // One side of 0 or less replaces both sides. With a 1920 x 1080 camera, 256 x -2 becomes
        // 1920 x 540: the 256 is not kept.
        height = height < 0 ? int32_t(int64_t(cameraHeight) / -int64_t(height)) : cameraHeight;
    }

    // The format is compared after the defaults are resolved, so asking for the HDR default or for
    // the format it stands for gives the same result.
    const bool sRGB =
        readWrite != kReadWriteLinear && GetActiveColorSpace() == kLinearColorSpace && format != defaultHDR;

    if (antiAliasing < 1 || antiAliasing > 8 || !IsPowerOfTwo(antiAliasing))
        return nullptr;
    if (cube && (width != height || !IsPowerOfTwo(width)))
        return nullptr;

    Description description;
    description.depthFormat = depthFormat;
    description.format = format;
    description.dimension = cube ? kCubeDimension : kTexture2DDimension;
    description.sRGB = sRGB;
    description.vrUsage = vrUsage;
    description.antiAliasing = antiAliasing;
    description.depthCreateFlag = (options & kTempBufferDepthCreateFlag) != 0;
    description.width = width;
    description.height = height;
    // Not part of the description: a texture made with this option can later serve a request
    // without it, and the reverse.
    const bool createLater = (options & kTempBufferCreateLater) != 0;

    for (auto entry = m_Free.begin(); entry != m_Free.end(); ++entry)
    {
        if (!(entry->description == description))
            continue;
        RenderTexture* texture = FindRenderTexture(entry->instanceID);
        // The texture was destroyed elsewhere. Its entry stays in the list until GarbageCollect
        // finds it too old.
        if (texture == nullptr)
            continue;
        // The id is read before the erase, which invalidates entry. The loop is left by the return
        // below, so the erased iterator is never advanced.
        m_InUse[entry->instanceID] = description;
        m_Free.erase(entry);

        // The last user may have changed the sampling settings, so they go back to the defaults,
        // with clamping and no anisotropy.
        GLTextureSettings& settings = texture->GetSettings();
        settings.Reset();
        settings.wrapMode = kTexWrapClamp;
        settings.aniso = 0;
        texture->ApplySettings();
        texture->SetSurfaceUsageHint(createLater);
        // Nothing on this path clears the pixels, so a caller must not count on an empty texture.
        if (createLater && texture->IsCreated())
            texture->DiscardContents(true, true);
        if (!GetGraphicsCaps().noRenderTextureFlip)
            texture->CorrectVerticalTexelSize(true);
        return texture;
    }

    ++m_NameCounter;
    RenderTexture* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    // The properties are set between Reset and AwakeFromLoad, so they are in place before any
    // surface is created from them.
    texture->Reset();
    texture->SetHideFlags(kTempBufferHideFlags);
    char name[64];
    // Three integers of up to 11 characters and 13 fixed ones make at most 46, which fits the 64.
    std::snprintf(name, sizeof(name), "TempBuffer %d %ix%i", m_NameCounter, width, height);
    texture->SetName(name);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(format);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(description.dimension);
    texture->SetSRGBReadWrite(sRGB ? 1 : 0);
    texture->SetVRUsage(vrUsage);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthCreateFlag(description.depthCreateFlag);
    texture->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    // A failed creation still hands the texture out; binding it tries again.
    if (!createLater)
        texture->CreateInternal(nullptr, nullptr);
    m_InUse[texture->GetInstanceID()] = description;
    return texture;
}

void TempBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const int32_t id = texture->GetInstanceID();
    auto found = m_InUse.find(id);
    // A second release of the same texture ends here too, since the first one took its id out of
    // the map. That keeps an id from entering the free list twice.
    if (found == m_InUse.end())
    {
        LogMessage(kReleaseNotTempBufferMessage, 0, __FILE__, __LINE__, kLogModeErrorAndScript, id);
        return;
    }
    m_Free.push_back(FreeEntry{id, found->second, m_Frame});
    m_InUse.erase(found);
}

void TempBufferManager::GarbageCollect(int32_t maxAge)
{
    ++m_Frame;
    for (auto entry = m_Free.begin(); entry != m_Free.end();)
    {
        const int32_t age = m_Frame - entry->frame;
        // With the limit 15, a texture released at frame 10 survives the pass that reaches 25 and
        // goes in the one that reaches 26. A stamp ahead of the counter gives a negative age and
        // is dropped as well.
        if (age > maxAge || age < 0)
        {
            const int32_t id = entry->instanceID;
            // The entry is unlinked before the texture is destroyed, so code run by the
            // destruction cannot find it.
            entry = m_Free.erase(entry);
            DestroyTexture(id);
        }
        else
        {
            ++entry;
        }
    }
}

void TempBufferManager::ReleaseAll()
{
    // The containers are emptied before the textures go, so that nothing the destruction runs can
    // find a stale entry.
    std::map<int32_t, Description> inUse;
    inUse.swap(m_InUse);
    for (const auto& entry : inUse)
        DestroyTexture(entry.first);
    std::list<FreeEntry> free;
    free.swap(m_Free);
    for (const FreeEntry& entry : free)
        DestroyTexture(entry.instanceID);
}

TempBufferManager* GetTempBufferManager()
{
    return s_TempBufferManager;
}

void CreateTempBufferManager()
{
    if (s_TempBufferManager != nullptr)
        return;
    s_TempBufferManager = SK_NEW(TempBufferManager, kMemGfxDevice)();
    GetPlayerLoopCallbacks().slots[kPlayerLoopFrameResourcesHook] = &CollectEachFrame;
    GetEngineServices().releaseUnusedTemporaryRenderTextures = &CollectAfterSceneLoad;
}

void DestroyTempBufferManager()
{
    if (s_TempBufferManager == nullptr)
        return;
    // Cleared only while it still holds this function; a hook that someone else installed later
    // stays.
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopFrameResourcesHook] == &CollectEachFrame)
        GetPlayerLoopCallbacks().slots[kPlayerLoopFrameResourcesHook] = nullptr;
    if (GetEngineServices().releaseUnusedTemporaryRenderTextures == &CollectAfterSceneLoad)
        GetEngineServices().releaseUnusedTemporaryRenderTextures = nullptr;
    // Must run before the delete, which frees just the containers. The global pointer is still set
    // here, so code run by the destruction can reach the pool.
    s_TempBufferManager->ReleaseAll();
    SK_DELETE(s_TempBufferManager, kMemGfxDevice);
    s_TempBufferManager = nullptr;
}
