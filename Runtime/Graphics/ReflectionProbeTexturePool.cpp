// The render textures of realtime reflection probe updates: their creation and the context's pool
// of them, keyed by the parameters of a probe's textures.
#include <algorithm>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/SpookyHash.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

const char* const kUpdateDisabledProbeMessage =
    "Attempting to update a disabled Reflection Probe. Action will be ignored.";
const char* const kMinimumProbeResolutionMessage =
    "The minimum cubemap resolution is %d. The reflection probe '%s' will use this resolution instead when "
    "baking the cubemap.";
const char* const kMaximumProbeResolutionMessage =
    "The maximum cubemap resolution is %d. The reflection probe '%s' will use this resolution instead when "
    "baking the cubemap.";

namespace
{
constexpr int32_t kFilterTrilinear = 2;
constexpr uint32_t kProbeTextureHideFlags = 61;

// The name of the probe's game object ("" without a transform).
const char* ProbeName(const ReflectionProbe& probe)
{
    // The result goes into the clamp warnings and onto the created texture, so a probe whose
    // transform no longer resolves still has to give a printable string.
    const GameObject* gameObject = probe.GetTransform() != nullptr ? probe.GetTransform()->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetName() : "";
}

// The two key words go in as the seed and come back as the result, so swapping two calls in
// AcquirePoolEntry changes the key.
void HashValue(const void* value, size_t size, uint64_t key[2])
{
    SpookyHash::Hash128(value, size, &key[0], &key[1]);
}
} // namespace

bool ProbeTexturesUseMipMaps()
{
    const GfxDevice* device = GetGfxDevice();
    // Without a device the shader level alone decides.
    if (device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES20)
        return false;
    return GetGraphicsCaps().shaderLevel > 20;
}

RenderTexture* CreateProbeRenderTexture(const ReflectionProbe& probe, bool mipMaps)
{
    GfxDevice* device = GetGfxDevice();
    const int32_t format = device == nullptr ? kRTFormatDefault
                           : probe.hdr       ? device->GetDefaultHDRRenderTextureFormat()
                                             : device->GetDefaultRenderTextureFormat();
    const int32_t dimension = probe.type == ReflectionProbe::kTypeCube ? kTexDimCube : kTexDim2D;
    // sRGB conversion is asked for just in linear colour space and for a probe without HDR.
    // AcquirePoolEntry hashes the same condition, so the two must change together.
    const bool sRGB = GetActiveColorSpace() == kLinearColorSpace && !probe.hdr;
    int32_t resolution = probe.resolution;
    // The target's width replaces the probe's resolution but still passes the limits below: 8
    // becomes 16 and 4096 becomes 2048, each with a warning. The target can turn mip maps off,
    // never on.
    if (const RenderTexture* target = probe.targetTexture.Dereference())
    {
        resolution = target->GetWidth();
        mipMaps = mipMaps && target->GetMipMap();
    }
    if (resolution < kMinimumProbeResolution)
    {
        LogMessage(
            FormatBuffer(kMinimumProbeResolutionMessage, int(kMinimumProbeResolution), ProbeName(probe))
                .Text(),
            0, __FILE__, __LINE__, kLogModeWarning);
        resolution = kMinimumProbeResolution;
    }
    else if (resolution > kMaximumProbeResolution)
    {
        LogMessage(
            FormatBuffer(kMaximumProbeResolutionMessage, int(kMaximumProbeResolution), ProbeName(probe))
                .Text(),
            0, __FILE__, __LINE__, kLogModeWarning);
        resolution = kMaximumProbeResolution;
    }

    auto* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    // The setters follow Reset, so the values chosen here are the ones in place when Create runs.
    texture->Reset();
    texture->SetHideFlags(kProbeTextureHideFlags);
    texture->SetName(ProbeName(probe));
    texture->SetWidth(resolution);
    texture->SetHeight(resolution);
    texture->SetColorFormat(format);
    texture->SetDepthFormat(kDepthFormatNone);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(sRGB ? 1 : 0);
    texture->SetMipMap(mipMaps);
    // Automatic generation stays off because the convolution steps of an update write the mip
    // levels themselves.
    texture->SetGenerateMips(false);
    if (mipMaps)
        texture->SetFilterMode(kFilterTrilinear);
    texture->SetAnisoLevel(0);
    texture->Create();
    texture->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    return texture;
}

// The entry comes back already marked in use, so another probe with equal parameters gets a
// different one until this one is freed. It is not stored in the probe here; that is left to the
// caller.
ProbeTexturePoolEntry* ReflectionProbeContext::AcquirePoolEntry(ReflectionProbe& probe)
{
    // 1. The key: each value hashed in turn, seeded with the previous result.
    uint64_t key[2] = {0, 0};
    const int32_t devicePoolValue = 0; // the value of the OpenGL ES and Metal devices
    HashValue(&devicePoolValue, sizeof(devicePoolValue), key);
    HashValue(&probe.type, sizeof(probe.type), key);
    const RenderTexture* target = probe.targetTexture.Dereference();
    // This is the requested size, before CreateProbeRenderTexture applies its limits: probes of 8
    // and 16 get separate entries although both end up with textures 16 wide.
    const int32_t resolution = target != nullptr ? target->GetWidth() : probe.resolution;
    HashValue(&resolution, sizeof(resolution), key);
    const uint8_t hdr = probe.hdr ? 1 : 0;
    HashValue(&hdr, sizeof(hdr), key);
    const int32_t colorSpace = GetActiveColorSpace();
    HashValue(&colorSpace, sizeof(colorSpace), key);
    // The conditional binds last, so this reads as (linear and not HDR) ? 1 : 0.
    const uint8_t sRGB = colorSpace == kLinearColorSpace && !probe.hdr ? 1 : 0;
    HashValue(&sRGB, sizeof(sRGB), key);

    // 2.
    for (ProbeTexturePoolEntry* entry : texturePool)
    {
        if (!entry->inUse && entry->key[0] == key[0] && entry->key[1] == key[1])
        {
            entry->inUse = true;
            return entry;
        }
    }
    // 3.
    auto* entry = SK_NEW(ProbeTexturePoolEntry, kMemRenderer)();
    entry->key[0] = key[0];
    entry->key[1] = key[1];
    entry->inUse = true;
    const bool mipMaps = ProbeTexturesUseMipMaps();
    // Either pointer can be null when the texture object cannot be produced; the entry is pooled
    // all the same, which is why ReleaseFreePoolEntries tests both.
    entry->textureA = CreateProbeRenderTexture(probe, mipMaps);
    entry->textureB = CreateProbeRenderTexture(probe, mipMaps);
    entry->ownsTextures = true;
    texturePool.push_back(entry);
    return entry;
}

void ReflectionProbeContext::ReleaseFreePoolEntries(bool destroyTextures)
{
    // Compacts in place: kept never passes i, so no unread pointer is overwritten. For used, free,
    // used the third pointer moves to slot 1 and kept ends at 2.
    size_t kept = 0;
    for (size_t i = 0; i < texturePool.size(); ++i)
    {
        ProbeTexturePoolEntry* entry = texturePool[i];
        if (entry->inUse)
        {
            texturePool[kept++] = entry;
            continue;
        }
        // Without destroyTextures just the pool record goes and the texture objects stay alive.
        if (destroyTextures && entry->ownsTextures)
        {
            if (entry->textureA != nullptr)
                DestroyObjectImmediate(entry->textureA);
            if (entry->textureB != nullptr)
                DestroyObjectImmediate(entry->textureB);
        }
        SK_DELETE(entry, kMemRenderer);
    }
    // The slots cut off here hold pointers that were either moved down or deleted above.
    texturePool.resize_uninitialized(kept);
}
