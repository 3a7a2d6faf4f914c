/*
 * Creates the textures that receive the solver's output and gives each system a pointer to its
 * rectangle inside a texture shared by its atlas. CreateSystemOutputTexture calls
 * AcquireSystemOutputTexture for the pixels and wraps them in a kit texture the solver can write.
 * Writers mark a slot through the record's changed flags, and UploadChangedTextures sends the
 * marked slots to the GPU. Records are counted by the systems that use them, and the sweep frees
 * those whose count has dropped to zero.
 */
#include "Runtime/GI/GIOutputTextures.h"
#include <algorithm>
#include <cstring>
#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/KitAllocator.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/SystemTextureRecord.h"
#include "Runtime/GI/VexelGPUTexture.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"

namespace
{
constexpr int32_t kGITextureBytesPerPixel = 4; // RGBA32

// Whether the slot holds no live texture.
bool SlotEmpty(const SystemTextureRecord& record, int slot)
{
    return record.GetTexture(slot) == nullptr;
}
} // namespace

Texture2D* CreateGITexture(int32_t width, int32_t height, int32_t kind, const char* name)
{
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->AwakeFromLoad(4);
    texture->SetHideFlags(kGITextureHideFlags);
    if (!texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1))
    {
        // The object already exists at this point, so a failed initialisation has to destroy it
        // here or it would stay behind without an owner.
        DestroyObjectImmediate(texture);
        return nullptr;
    }
    texture->SetName(name);
    const bool rgbm = kind == 2 || kind == kGITextureKindRGBM;
    texture->SetUsageMode(rgbm ? 2 : 0);
    texture->SetStoredColorSpaceNoDirty(rgbm ? 0 : 1);
    ImageReference image;
    // The pixels are zeroed before the first upload, so a texture shows black until output
    // arrives. Clearing goes row by row because a row's stride may be larger than its texels.
    if (texture->ExtractImage(image, 0, 0))
        for (int32_t row = 0; row < image.GetHeight(); ++row)
            std::memset(image.GetRowPtr(row), 0, size_t(image.GetWidth()) * kGITextureBytesPerPixel);
    texture->UploadOnly();
    if (kind == 0 || kind == 1 || kind == 2 || kind == 7)
        texture->SetFilterMode(kTexFilterNearest);
    return texture;
}

GIOutputTextures::~GIOutputTextures()
{
    ReleaseAll();
}

uint8_t* GIOutputTextures::AcquireSystemOutputTexture(const Hash128& inputSystemId, AtlasedSystem& system,
                                                      int32_t outputIndex, const EnlightenSceneMapping& mapping,
                                                      const gikit::GeoRGBXTexture* directionality)
{
    const EnlightenSystemInformation* info = mapping.FindSystemByInputHash(inputSystemId);
    const EnlightenSystemAtlasInformation* atlas = info != nullptr ? mapping.GetSystemAtlas(*info) : nullptr;
    if (atlas == nullptr || atlas->atlasSize <= 0)
    {
        system.SetTextureRecord(nullptr);
        return nullptr;
    }
    // The reference points at the map's own entry, so assigning the new record below also stores
    // it in the map. An existing record is counted up for this system, while a new one keeps the
    // count it was constructed with.
    SystemTextureRecord*& record = m_Records[atlas->atlasHash];
    if (record == nullptr)
        record = SK_NEW(SystemTextureRecord, kMemGI)();
    else
        record->systemReferences.fetch_add(1, std::memory_order_acq_rel);

    const int slot = outputIndex == 1 ? 1 : 0;
    if (SlotEmpty(*record, slot))
    {
        Texture2D* texture = CreateGITexture(atlas->atlasSize, atlas->atlasSize, kGITextureKindRGBM,
                                             "Vexel GI SystemTex RGBM");
        // If creation fails the id is 0 and the slot still counts as empty, so the next system of
        // the atlas tries again. The changed flag set below then has no texture to upload and is
        // simply cleared.
        record->textures[slot] = texture != nullptr ? texture->GetInstanceID() : 0;
        record->changed[slot].store(true, std::memory_order_release);
    }
    // Directionality comes ready-made with the system's data and is copied in here, unlike the
    // irradiance, which the solver writes later through the returned pointer.
    if (outputIndex == 1 && directionality != nullptr)
    {
        const int d = SystemTextureRecord::kDirectionalitySlot;
        if (SlotEmpty(*record, d))
        {
            Texture2D* texture = CreateGITexture(atlas->atlasSize, atlas->atlasSize, kGITextureKindDirectionality,
                                                 "Vexel GI SystemTex Directionality");
            record->textures[d] = texture != nullptr ? texture->GetInstanceID() : 0;
        }
        ImageReference target;
        Texture2D* texture = record->GetTexture(d);
        if (texture != nullptr && directionality->width > 0 && directionality->height > 0 &&
            texture->ExtractImage(target, 0, 0))
        {
            // The constructor takes a mutable pointer, hence the const_cast; the image serves as
            // the source of the copy and is not written.
            const ImageReference source(directionality->width, directionality->height, directionality->width * 4,
                                        kTexFormatRGBA32, const_cast<uint8_t*>(directionality->texels.data()));
            target.BlitImageAt(info->atlasOffsetX, info->atlasOffsetY, source);
        }
        record->changed[d].store(true, std::memory_order_release);
    }

    system.SetTextureRecord(record);
    Texture2D* texture = record->GetTexture(slot);
    ImageReference image;
    if (texture == nullptr || !texture->ExtractImage(image, 0, 0))
        return nullptr;
    // The rectangle must start inside the atlas; a mapping that places it outside gets no pixels.
    if (info->atlasOffsetX < 0 || info->atlasOffsetY < 0 || info->atlasOffsetX >= image.GetWidth() ||
        info->atlasOffsetY >= image.GetHeight())
        return nullptr;
    // With 4-byte texels in rows of 256 bytes, an offset of (8, 2) gives 2 * 256 + 8 * 4 = 544
    // bytes from the start. The 64-bit products keep large atlases from overflowing.
    return image.GetImageData() + int64_t(info->atlasOffsetY) * image.GetRowBytes() +
           int64_t(info->atlasOffsetX) * kGITextureBytesPerPixel;
}

gikit::IGpuTexture* GIOutputTextures::CreateSystemOutputTexture(int32_t outputIndex, const Hash128& inputSystemId,
                                                                AtlasedSystem& system,
                                                                const EnlightenSceneMapping& mapping,
                                                                const gikit::GeoRGBXTexture* directionality)
{
    uint8_t* pixels = AcquireSystemOutputTexture(inputSystemId, system, outputIndex, mapping, directionality);
    // Non-null pixels imply that both lookups succeed, because the call above returns null without
    // an atlas entry. That is why info is dereferenced below under the pixels test alone.
    const EnlightenSystemInformation* info = mapping.FindSystemByInputHash(inputSystemId);
    const EnlightenSystemAtlasInformation* atlas = info != nullptr ? mapping.GetSystemAtlas(*info) : nullptr;
    const int32_t atlasSize = atlas != nullptr ? atlas->atlasSize : 0;
    int32_t width = system.GetData().outputWidth;
    int32_t height = system.GetData().outputHeight;
    if (pixels != nullptr)
    {
        // The rectangle is cut at the atlas's edge so the solver never writes past the image.
        width = std::min(width, atlasSize - info->atlasOffsetX);
        height = std::min(height, atlasSize - info->atlasOffsetY);
    }
    SystemTextureRecord* record = pixels != nullptr ? system.GetTextureRecord() : nullptr;
    // The row stride is that of the whole atlas, not of the system's rectangle. The updater keeps
    // a pointer to the record's lock, so the record has to outlive it; the system's reference on
    // the record is what holds off the sweep.
    VexelGPUTextureUpdater* updater = gikit::New<VexelGPUTextureUpdater>(
        "VexelGPUTextureUpdater", gikit::kTextureTypeRGBM, atlasSize * kGITextureBytesPerPixel, width, height,
        pixels, GetActiveColorSpace(), gikit::kTextureFormatRGBM8, outputIndex,
        record != nullptr ? &record->pixelLock : nullptr);
    if (updater == nullptr)
        return nullptr;
    VexelGPUTexture* texture = gikit::New<VexelGPUTexture>("VexelGPUTexture", updater);
    // No texture took over the updater, so the reference from its creation is given back here.
    if (texture == nullptr)
        updater->Release();
    return texture;
}

int32_t GIOutputTextures::UploadChangedTextures()
{
    int32_t uploads = 0;
    for (auto& entry : m_Records)
    {
        SystemTextureRecord& record = *entry.second;
        for (int slot = 0; slot < SystemTextureRecord::kSlotCount; ++slot)
        {
            // Cleared before the upload: output written after this point marks the slot again.
            if (!record.changed[slot].exchange(false, std::memory_order_acq_rel))
                continue;
            // A marked slot without a live texture loses its mark and is not counted as an upload.
            if (Texture2D* texture = record.GetTexture(slot))
            {
                // The solver writes the output slots' pixels: the upload reads them finished.
                std::lock_guard<std::mutex> finished(record.pixelLock);
                texture->UploadOnly();
                ++uploads;
            }
        }
    }
    return uploads;
}

SystemTextureRecord* GIOutputTextures::FindRecord(const Hash128& atlasHash) const
{
    // Uses find and not operator[], which would insert a null record that the loops over m_Records
    // would then dereference.
    auto found = m_Records.find(atlasHash);
    return found != m_Records.end() ? found->second : nullptr;
}

void GIOutputTextures::SweepUnusedRecords()
{
    for (auto it = m_Records.begin(); it != m_Records.end();)
    {
        // The count is tested first, so ReleaseTextureRecord is not asked about records in use.
        // This sweep runs every frame the manager updates, and asking would log a message each
        // time.
        if (it->second->systemReferences.load(std::memory_order_acquire) == 0 && ReleaseTextureRecord(*it->second))
        {
            SK_DELETE(it->second, kMemGI);
            it = m_Records.erase(it);
        }
        else
            ++it;
    }
}

void GIOutputTextures::ReleaseAll()
{
    for (auto it = m_Records.begin(); it != m_Records.end();)
    {
        // Here the release is tried without looking at the count, so a record that is still in use
        // gets reported and stays in the map.
        if (ReleaseTextureRecord(*it->second))
        {
            SK_DELETE(it->second, kMemGI);
            it = m_Records.erase(it);
        }
        else
            ++it;
    }
}
