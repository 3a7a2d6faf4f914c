/*
 * Keeps one device texture filled from a placeholder, baked bytes or generated output, with
 * m_Record.uploadState telling which and the uploaded flag telling whether there is something to
 * delete. Waking picks baked data or the placeholder, and generated output later replaces either.
 * Each upload path registers m_TexID and then applies the sampling settings, which read
 * m_TextureParameters, so the baked and generated paths set those first. If the owner is readable,
 * the top level of RGBA32 output is also kept in m_BakedData, where GetPixels32 finds it. A clone
 * takes its source's place in the owner when its first output arrives.
 */
#include "Runtime/Procedural/ProceduralTexture.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Utilities/StringFormat.h"

const char* const kProceduralTextureNotAccessible = "Texture data not accessible.";

namespace
{
const uint8_t kPlaceholderPixel[4] = {0xFF, 0x00, 0x00, 0xFF};

// A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4. Zero would
// pass that test, hence the check for a positive value.
bool IsPowerOfTwoSide(int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

ProceduralTexture::ProceduralTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    // Whoever holds only a copy of the record knows the texture by this ID, so it must be set
    // again whenever the whole record is overwritten, as in CreateFromSource.
    m_Record.textureID = GetInstanceID();
}

ProceduralTexture::~ProceduralTexture() = default;

void ProceduralTexture::CleanupBeforeDestroy()
{
    UnloadDeviceTexture();
    Super::CleanupBeforeDestroy();
}

// May run repeatedly, and AwakeFromLoad calls it again. The 3 to 4 change comes before the copy
// into the record, so a stored 3 gives 4 in both places and a second run changes nothing.
void ProceduralTexture::AfterDataRead()
{
    m_Record.generationFormat = ProceduralGenerationFormat(m_Record.format);
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
    m_Record.normalMapMode = m_LightmapFormat;
}

void ProceduralTexture::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    m_Record.textureID = GetInstanceID();
    // Resolves the stored reference into the plain pointer the other methods use. With bit 2 set
    // in the mode, the owner assigned earlier stays.
    if ((mode & 2) == 0)
        m_Owner = m_SubstanceMaterial;
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        // From upload state 2 on, the texture keeps what it shows, so waking it again uploads
        // nothing.
        if (m_Record.uploadState < 2)
            UploadBakedData();
    }
    else if (m_Record.uploadState == kProceduralUploadNothing)
        UploadPlaceholder();
    AfterDataRead();
}

// Changes sampling at once, but pixels already on the device are not sent again; the new value
// reaches them as the usage mode of the next upload. The record's normalMapMode follows only at
// the next AfterDataRead.
void ProceduralTexture::SetLightmapFormat(int32_t format)
{
    if (m_LightmapFormat == format)
        return;
    m_LightmapFormat = format;
    ApplySettings();
}

void ProceduralTexture::ApplyProceduralSettings(bool hasMips, int32_t colorSpace)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // A side of 0 also counts as not a power of two, so the width test in the call below keeps a
    // texture without a size from being treated as one: 512 x 300 passes true, 0 x 0 passes false.
    const bool notPowerOfTwo =
        !IsPowerOfTwoSide(m_TextureParameters.width) || !IsPowerOfTwoSide(m_TextureParameters.height);
    m_TextureSettings.Apply(*device, m_TexID, 2, hasMips, colorSpace, GetShadowSamplingMode(),
                            notPowerOfTwo && m_TextureParameters.width > 0);
}

// Safe to repeat, since the flag lets only the first call delete. The flag and state are reset
// even without a device, so the next awake or upload starts from nothing.
void ProceduralTexture::UnloadDeviceTexture()
{
    if ((m_Record.flags & kProceduralOutputUploaded) == 0)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->DeleteTexture(m_TexID);
    m_Record.flags &= ~kProceduralOutputUploaded;
    m_Record.uploadState = kProceduralUploadNothing;
}

// Leaves m_TextureParameters alone, so GetWidth and GetHeight go on reporting the texture's own
// size and not the 1 x 1 of the pixel.
void ProceduralTexture::UploadPlaceholder()
{
    UnloadDeviceTexture();
    if (GfxDevice* device = GetGfxDevice())
        device->UploadTexture2D(m_TexID, 2, kPlaceholderPixel, sizeof(kPlaceholderPixel), 1, 1,
                                kTexFormatARGB32, 1, kTextureUploadCreate, m_LightmapFormat, 0);
    RegisterTextureID(m_TexID, this);
    m_Record.flags |= kProceduralOutputUploaded;
    m_Record.uploadState = kProceduralUploadPlaceholder;
    ApplyProceduralSettings(false, 0);
}

// The format and ranges are checked before the size is computed from them. The size must match
// exactly, so surplus bytes are refused too: 4 x 4 in RGBA32 with 3 levels needs 64 + 16 + 4 = 84
// bytes, and 4 levels are refused because that size has only 3.
bool ProceduralTexture::HasValidBakedData() const
{
    const ProceduralTextureParameters& p = m_BakedParameters;
    if (!IsValidTextureFormat(p.textureFormat) || p.width <= 0 || p.height <= 0 || p.mipLevels < 1 ||
        p.mipLevels > CalculateMipMapCount3D(p.width, p.height, 1))
        return false;
    return ComputeMipChainSize(p.width, p.height, p.textureFormat, p.mipLevels) ==
           int64_t(m_BakedData.size());
}

// Only logs; the data stays as it is. The caller picks the fallback: the placeholder for an
// upload, false for a pixel read.
void ProceduralTexture::RefuseBakedData()
{
    LogMessage(Format("ProceduralTexture '%s': baked data of %zu bytes does not match %d x %d, %d levels of "
                      "format %d",
                      GetName(), m_BakedData.size(), int(m_BakedParameters.width),
                      int(m_BakedParameters.height), int(m_BakedParameters.mipLevels),
                      int(m_BakedParameters.textureFormat))
                   .c_str(),
               0, __FILE__, __LINE__, kLogModeErrorAndScript, GetInstanceID());
}

void ProceduralTexture::UploadBakedData()
{
    if (!HasValidBakedData())
    {
        RefuseBakedData();
        UploadPlaceholder();
        return;
    }
    UnloadDeviceTexture();
    const ProceduralTextureParameters& p = m_BakedParameters;
    m_TexelSizeX = 1.0f / float(p.width);
    m_TexelSizeY = 1.0f / float(p.height);
    const int32_t colorSpace = GetActiveTextureColorSpace();
    TextureUploadDesc desc;
    desc.textureID = m_TexID;
    desc.pixels = m_BakedData.data();
    desc.size = uint32_t(m_BakedData.size());
    desc.width = p.width;
    desc.height = p.height;
    desc.mipCount = p.mipLevels;
    desc.format = p.textureFormat;
    desc.uploadFlags = kTextureUploadCreate;
    desc.usageMode = m_LightmapFormat;
    desc.colorSpace = colorSpace;
    desc.skipCount = GetMasterTextureLimit();
    UploadTexture2DData(desc);
    RegisterTextureID(m_TexID, this);
    m_Record.flags |= kProceduralOutputUploaded;
    m_Record.uploadState = kProceduralUploadBaked;
    // Must precede ApplyProceduralSettings, which takes the size from here.
    m_TextureParameters = p;
    ApplyProceduralSettings(p.mipLevels != 1, colorSpace);
    // Cleared only after the upload, because desc.pixels points into it. From then on
    // UploadToDevice has nothing to send and GetPixels32 fails, until output for a readable owner
    // fills the bytes again.
    m_BakedData.clear();
}

void ProceduralTexture::UploadToDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    // Reading the object again from its file is not offered here (Texture::ReloadFromDiskKeepSettings).
    if (m_BakedData.empty())
        return;
    UploadBakedData();
}

// Takes one output from generation to the device: completes its mip count, drops a device texture
// that no longer fits, uploads, keeps a readable copy if wanted and, for a clone, replaces the
// source texture in the owner.
void ProceduralTexture::ApplyGeneratedOutput(SubstanceOutput& output)
{
    // Zero stands for the full chain: 256 x 256 becomes 9 levels. The count is written back, so
    // the caller's output holds it as well.
    if (output.mipCount == 0)
        output.mipCount = uint8_t(CalculateMipMapCount3D(output.width, output.height, 1));
    int32_t format = 0;
    if (!EngineFormatFromKitFormat(output.pixelFormat, format))
        LogMessage(
            Format("Substance output format %d is not supposed to be generated by the Substance engine",
                   int(output.pixelFormat))
                .c_str(),
            0, __FILE__, __LINE__, kLogModeErrorAndScript, GetInstanceID());
    const ProceduralTextureParameters parameters{output.width, output.height, output.mipCount, format};
    // Output with unchanged parameters keeps the device texture and uploads over it. The first one
    // always unloads, because m_TextureParameters may come from stored data and equal the output
    // while the device still holds the 1 x 1 placeholder.
    if (!m_HasGeneratedSize || !(parameters == m_TextureParameters))
        UnloadDeviceTexture();
    const int64_t size = ComputeMipChainSize(output.width, output.height, format, output.mipCount);
    m_TexelSizeX = output.width > 0 ? 1.0f / float(output.width) : 1.0f;
    m_TexelSizeY = output.height > 0 ? 1.0f / float(output.height) : 1.0f;
    const int32_t colorSpace = GetActiveTextureColorSpace();
    TextureUploadDesc desc;
    desc.textureID = m_TexID;
    desc.pixels = output.pixels;
    desc.size = uint32_t(std::max<int64_t>(size, 0));
    desc.width = output.width;
    desc.height = output.height;
    desc.mipCount = output.mipCount;
    desc.format = format;
    desc.uploadFlags = kTextureUploadCreate;
    desc.usageMode = m_LightmapFormat;
    desc.colorSpace = colorSpace;
    desc.skipCount = GetMasterTextureLimit();
    if (size > 0 && output.pixels != nullptr)
        UploadTexture2DData(desc);
    RegisterTextureID(m_TexID, this);
    m_Record.flags |= kProceduralOutputUploaded;
    m_TextureParameters = parameters;
    // Output of zero width leaves this false, so the next output unloads first even if its
    // parameters are equal.
    m_HasGeneratedSize = output.width != 0;
    if (m_Owner != nullptr && format == kTexFormatRGBA32 && m_Owner->IsReadable() && output.pixels != nullptr)
    {
        // Four bytes per pixel holds because the condition above admits RGBA32 alone: 256 x 128
        // copies 131072 bytes. The level count of 1 set below makes HasValidBakedData expect
        // exactly that size.
        const size_t bytes = size_t(output.width) * size_t(output.height) * 4;
        m_BakedData.assign(output.pixels, output.pixels + bytes);
        // The copy is the top level alone.
        m_BakedParameters = {output.width, output.height, 1, format};
    }
    // Happens once per clone. Until this first output the owner's properties still point at the
    // source texture; each one whose texture has the remembered ID is switched to this texture.
    // Clearing the flag keeps later outputs from touching the properties.
    if ((m_Record.flags & kProceduralOutputReplaceInOwner) != 0 && m_Owner != nullptr)
    {
        m_Owner->BuildProperties();
        for (const auto& [nameID, env] : m_Owner->GetSavedProperties().textures)
        {
            Texture* current = m_Owner->GetTexture(nameID);
            if (current != nullptr && current->GetTextureID() == m_ReplacedTextureID)
                m_Owner->SetTexture(nameID, this);
        }
        m_Record.flags &= ~kProceduralOutputReplaceInOwner;
    }
    ApplyProceduralSettings(output.mipCount != 1, colorSpace);
    m_Record.uploadState = kProceduralUploadGenerated;
}

ProceduralTexture* ProceduralTexture::CreateFromSource(ProceduralTexture& source, ProceduralMaterial& owner)
{
    ProceduralTexture* texture = static_cast<ProceduralTexture*>(
        Object::Produce(GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->m_SubstanceMaterial = PPtr<ProceduralMaterial>(&owner);
    texture->m_Owner = &owner;
    // Copies the source's ID, flags and upload state too, so the following lines must correct
    // them. With the uploaded flag left set, this texture would try to delete a device texture it
    // never created.
    texture->m_Record = source.m_Record;
    texture->m_Record.textureID = texture->GetInstanceID();
    texture->m_Record.flags =
        (texture->m_Record.flags | kProceduralOutputReplaceInOwner) & ~kProceduralOutputFlag3;
    texture->m_Record.flags &= ~kProceduralOutputUploaded;
    texture->m_Record.uploadState = kProceduralUploadNothing;
    texture->m_ReplacedTextureID = source.GetTextureID();
    texture->SetName(source.GetName());
    texture->SetLightmapFormat(source.m_LightmapFormat);
    texture->SetStoredColorSpaceNoDirty(source.GetStoredColorSpace());
    // Comes last because it reads the owner reference, upload state and lightmap format set above.
    // Baked data is not copied from the source, so the clone shows the placeholder until its
    // output arrives.
    texture->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    return texture;
}

bool ProceduralTexture::GetPixels32(ImageReference& destination, int32_t blitMode)
{
    // Fills an RGBA32 target from m_BakedData. It refuses unless the record's format is 1, an
    // owner, if there is one, is readable, and the bytes match their parameters. A texture without
    // an owner skips the readable test.
    auto read = [&](ImageReference& target)
    {
        const char* ownerName = m_Owner != nullptr ? m_Owner->GetName() : "";
        if (m_Record.format != 1)
        {
            LogMessage(
                Format(
                    "Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.",
                    ownerName)
                    .c_str(),
                0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
            return false;
        }
        if (m_Owner != nullptr && !m_Owner->IsReadable())
        {
            LogMessage(Format("The isReadable property of Substance %s should be set to true in order to use "
                              "GetPixels32 on its texture outputs.",
                              ownerName)
                           .c_str(),
                       0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
            return false;
        }
        const int32_t format = m_BakedParameters.textureFormat;
        if (m_BakedData.empty() || (format != kTexFormatRGBA32 && format != kTexFormatARGB32))
            return false;
        if (!HasValidBakedData())
        {
            RefuseBakedData();
            return false;
        }
        // The stored bytes are read as RGBA32 whatever the two 32-bit formats.
        ImageReference source(m_BakedParameters.width, m_BakedParameters.height,
                              GetRowBytesFromWidthAndFormat(m_BakedParameters.width, format),
                              kTexFormatRGBA32, m_BakedData.data());
        ImageReference::BlitImage(source, target, kBlitCopy);
        return true;
    };
    bool ok = false;
    // An RGBA32 destination is filled directly with a plain copy, so blitMode has no effect there;
    // it counts only in the conversion from the temporary image.
    if (destination.GetImageData() == nullptr)
        ok = false;
    else if (destination.GetFormat() == kTexFormatRGBA32)
        ok = read(destination);
    else
    {
        // At least 1 x 1, since the baked size may still be 0; the read then fails on the empty
        // data.
        Image temporary(std::max(m_BakedParameters.width, 1), std::max(m_BakedParameters.height, 1),
                        kTexFormatRGBA32);
        ok = read(temporary);
        if (ok)
            ImageReference::BlitImage(temporary, destination, blitMode);
    }
    // Logged for every failure, in addition to the more specific message the read may already have
    // given.
    if (!ok)
        LogMessage(kProceduralTextureNotAccessible, 0, __FILE__, __LINE__, kLogModeErrorAndScript,
                   GetInstanceID());
    return ok;
}

// The level choice and image index are ignored: the result is always the first level of the baked
// bytes.
bool ProceduralTexture::ExtractImage(ImageReference& destination, int32_t blitMode, bool, int32_t)
{
    return GetPixels32(destination, blitMode);
}

void RegisterClass_ProceduralTexture()
{
    RegisterObjectClass<ProceduralTexture>(ClassID::ProceduralTexture);
}
