/*
 * Keeps a texture's pixels in a reference-counted CPU store and turns them into one or two device
 * textures. InitTexture checks the request and makes the store; the pixel functions change only
 * that store, and nothing reaches the device until an upload runs through UploadTexture,
 * PrepareUploadData and UploadTexture2DData. Where the device cannot take the stored size, the
 * main id gets pixels rescaled to the device size and the second id gets the unscaled pixels
 * padded to it. Pixels kept in a side file are either read into the store first or queued as an
 * asynchronous upload, whose ticket has to be finished before another is queued or the ids are
 * given up. Because the store can have other holders, code that writes to it calls
 * UnshareTextureData first and fetches its pointers afterwards.
 */
#include "Runtime/Graphics/Texture2D.h"
#include <bit>
#include <cstring>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/ImageEncoder.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/LogMessageOnce.h"

namespace
{
// Largest side InitTexture accepts, whatever the device allows. The device's own maximum is
// applied at upload, by leaving out top levels.
constexpr int32_t kMaxTextureSide = 16384;
// In this usage mode the padded pixels go to the main id, and no second texture is made.
constexpr int32_t kUsageAlwaysPadded = 6;
constexpr const char* kUnsupportedPixelFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
constexpr const char* kNoImageReferenceMessage = "Unable to retrieve image reference";

// Rounds up to a power of two: 5 gives 8, and 8 stays 8. Values of 1 or less come back unchanged,
// so an empty side stays 0.
int32_t NextPowerOfTwo(int32_t v)
{
    return v <= 1 ? v : int32_t(std::bit_ceil(uint32_t(v)));
}

// Zero passes too, since 0 & -1 is 0, so an empty texture is not taken for one that needs
// rescaling.
bool IsPowerOfTwo(int32_t v)
{
    return v >= 0 && (v & (v - 1)) == 0;
}

// Side of a mip level, never below 1: 100 at level 3 gives 12, and at level 7 the shift gives 0,
// so the answer is 1. The shift stops at 31 because shifting a 32-bit value further is undefined.
int32_t LevelSide(int32_t size, int32_t level)
{
    const int32_t side = size >> (level < 31 ? level : 31);
    return side > 1 ? side : 1;
}

// Position of the highest set bit, the base-2 logarithm rounded down: 100 gives 6. Zero and
// negative values give 0.
int32_t HighestBit(int32_t v)
{
    return v <= 0 ? 0 : 31 - std::countl_zero(uint32_t(v));
}

// The pixel-access guard's texts are logged once for each texture (scripts call the pixel
// functions every frame), through the engine's once-set: it forgets them when the object model
// starts again and after a scene load.
void LogErrorOnce(const char* text, int32_t instanceID)
{
    LogMessageOnce(text, kLogModeErrorAndScript, instanceID);
}

// Images lie one after another, and within an image the levels run from the largest down. The
// offset is therefore the whole images before this one plus the sizes of the levels before
// `level`. Nothing is range-checked here; the caller keeps both indices inside the store.
uint8_t* LevelPixels(SharedTextureData& data, int32_t image, int32_t level)
{
    return data.GetRawData() + int64_t(image) * data.GetImageSize() +
           ComputeMipChainSize(data.GetWidth(), data.GetHeight(), data.GetFormat(), level);
}

// A store at the given size with `levels` levels per image, zero-filled. Null when the sizes do
// not fit the store's 32-bit image size.
SharedTextureData* MakeStore(int32_t width, int32_t height, int32_t format, int32_t imageCount,
                             int32_t levels)
{
    // Computed in 64 bits so that the limit test sees the true size before it is narrowed for the
    // store.
    const int64_t imageSize = ComputeMipChainSize(width, height, format, levels);
    if (imageSize <= 0 || imageSize * imageCount > INT32_MAX - 16)
        return nullptr;
    return SK_NEW(SharedTextureData, kMemTexture)(kMemTexture, width, height, format, int32_t(imageSize),
                                                  imageCount, levels, true, true);
}

// A compressed level decoded into an RGBA32 image whose sides are rounded up to multiples of 4;
// `view` is its width x height corner. False when the decoder cannot decode the format, and for a
// side that is not positive or whose rounded size passes the largest texture side (rounded in 64
// bits: a side near the 32-bit limit would wrap).
bool DecodeLevel(const uint8_t* blocks, int32_t width, int32_t height, int32_t format, Image& decoded,
                 ImageReference& view)
{
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4: 10 becomes 13, then 12.
    const int64_t roundedWidth = (int64_t(width) + 3) & ~int64_t(3);
    const int64_t roundedHeight = (int64_t(height) + 3) & ~int64_t(3);
    if (width <= 0 || height <= 0 || roundedWidth > kMaxTextureSide || roundedHeight > kMaxTextureSide)
        return false;
    const int32_t w = int32_t(roundedWidth), h = int32_t(roundedHeight);
    decoded.Reallocate(w, h, kTexFormatRGBA32);
    if (!decoded.IsValid())
        return false;
    // The input byte count follows the real level size, while the decoder writes at the rounded
    // size, so both pairs of sides are passed.
    const int64_t bytes = ComputeTextureSize(width, height, format);
    if (!DecompressNativeTextureFormat(format, width, height, blocks, size_t(bytes), w, h,
                                       decoded.GetImageData()))
        return false;
    // The view refers to the pixels of `decoded`, which is why the caller supplies both: `decoded`
    // has to outlive every use of the view.
    view = decoded.ClipImage(0, 0, width, height);
    return true;
}
} // namespace

// Side the device texture gets for a stored side: rounded up to the format's block multiple, then
// to a power of two where the device requires it. A side of 100 with multiple 4 stays 100, and
// becomes 128 on a device without other sizes. IsNonPowerOfTwoAllowed applies the same rules, and
// the two must agree, because PrepareUploadData decides with that one whether to convert and takes
// the target size from this one.
int32_t GetDeviceTextureSize(int32_t size, bool hasMipMaps, int32_t format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t multiple = GetTextureFormatBlockMultiple(format);
    int32_t side = (size + multiple - 1) / multiple * multiple;
    // Compressed formats can need powers of two even at support level 1, where other formats
    // without mip levels do not.
    if (IsCompressedTextureFormat(format) && caps.npotSupport <= 1 && caps.compressedTexturesNeedPowerOfTwo)
        side = NextPowerOfTwo(side);
    // Support level 1 covers textures without mip levels only; level 2 covers both.
    const bool allowed = hasMipMaps ? caps.npotSupport == 2 : caps.npotSupport >= 1;
    return allowed ? side : NextPowerOfTwo(side);
}

// Picks the mip level by comparing highest bits rather than exact sides, and takes the larger step
// of the two axes. From 1024 x 1024 to 256 x 256 that is 10 - 8 = 2, the 256 x 256 level.
// Enlarging gives a negative step and so level 0. The source's level count is not known here, so
// callers limit the result to the last level they have.
int32_t ChooseMipForSize(int32_t sourceWidth, int32_t sourceHeight, int32_t destinationWidth,
                         int32_t destinationHeight)
{
    const int32_t x = HighestBit(sourceWidth) - HighestBit(destinationWidth);
    const int32_t y = HighestBit(sourceHeight) - HighestBit(destinationHeight);
    const int32_t level = x > y ? x : y;
    return level > 0 ? level : 0;
}

// Sends one image's mip chain to the device. Top levels are left out first for the requested skip
// count and then for the device's maximum side, and the first level kept becomes the device
// texture's top level.
void UploadTexture2DData(const TextureUploadDesc& desc)
{
    GfxDevice* device = desc.device != nullptr ? desc.device : GetGfxDevice();
    if (device == nullptr || desc.pixels == nullptr || desc.mipCount < 1)
        return;
    const int32_t maximum = GetGraphicsCaps().maxTextureSize;
    // At least one level has to remain, so no more than mipCount - 1 are skipped.
    int32_t skip = desc.skipCount < desc.mipCount - 1 ? desc.skipCount : desc.mipCount - 1;
    // Backs off until the first level kept is at least 8 x 8. For 64 x 16 with a skip of 3, the
    // candidates 8 x 2 and 16 x 4 are rejected and 32 x 8 is taken, a skip of 1.
    while (skip >= 1 && ((desc.width >> skip) < 8 || (desc.height >> skip) < 8))
        --skip;
    // A negative skip count, given or reached through the lines above, means no skipping.
    skip = skip > 0 ? skip : 0;
    const uint8_t* pixels = desc.pixels;
    uint32_t remaining = desc.size;
    int32_t width = desc.width, height = desc.height;
    // Steps over the current level: the pointer moves on, the remaining byte count shrinks and the
    // sides halve, never below 1. The step is limited to the bytes left, so the pointer cannot
    // pass the end of the data when the chain is shorter than its level count says.
    auto skipLevel = [&]
    {
        const int64_t bytes = ComputeTextureSize(width, height, desc.format);
        const uint32_t step = bytes < int64_t(remaining) ? uint32_t(bytes) : remaining;
        pixels += step;
        remaining -= step;
        width = width / 2 > 1 ? width / 2 : 1;
        height = height / 2 > 1 ? height / 2 : 1;
    };
    for (int32_t level = 0; level < skip; ++level)
        skipLevel();
    // The device maximum outranks the 8 x 8 floor, so this loop goes on regardless of it, as far
    // as the last level. A 16384 wide chain on a device with maximum 4096 loses two levels here.
    while (skip < desc.mipCount - 1 && (width > maximum || height > maximum))
    {
        skipLevel();
        ++skip;
    }
    if (width > maximum || height > maximum)
    {
        // Even the smallest level is too large: one pixel stands in for the texture.
        static const uint8_t kPlaceholder[4] = {0xff, 0x80, 0x80, 0xff};
        device->UploadTexture2D(desc.textureID, 2, kPlaceholder, 4, 1, 1, kTexFormatARGB32, 1,
                                desc.uploadFlags, desc.usageMode, desc.colorSpace);
        return;
    }
    // Pointer, byte count, sides and level count now all describe the chain from the first level
    // kept.
    device->UploadTexture2D(desc.textureID, 2, pixels, remaining, width, height, desc.format,
                            desc.mipCount - skip, desc.uploadFlags, desc.usageMode, desc.colorSpace);
}

// Every texture takes its second id here, although it is used only when an unscaled copy is
// uploaded. Without a device the id comes from the static function, so construction still yields
// one.
Texture2D::Texture2D(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    GfxDevice* device = GetRealGfxDevice();
    m_SecondTexID = device != nullptr ? device->CreateTextureID() : GfxDevice::TakeTextureID();
}

// Does nothing when CleanupBeforeDestroy has run, because the store pointer is null by then.
Texture2D::~Texture2D()
{
    ReleaseTextureData();
}

void Texture2D::CleanupBeforeDestroy()
{
    // An upload in flight would fill the texture id after its texture is gone.
    FinishStreamedUpload();
    // Forced, because a locked texture would otherwise keep its device texture.
    UnloadFromDevice(true);
    if (m_SecondTexID != 0)
    {
        // The registry entry goes before the id is freed, so a lookup cannot reach this texture
        // through an id the device has taken back.
        UnregisterTextureID(m_SecondTexID);
        if (GfxDevice* device = GetRealGfxDevice())
            device->FreeTextureID(m_SecondTexID);
        m_SecondTexID = 0;
    }
    ReleaseTextureData();
    // The base class comes last: it gives back the main id, which the upload wait and the device
    // unload above still use.
    Super::CleanupBeforeDestroy();
}

// Chooses the way the loaded pixels reach the device. With a store, the side file, if there is
// one, is read into it and the upload happens now; without a store, the side file is queued for an
// asynchronous upload. With neither, nothing is uploaded.
void Texture2D::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // This mode bit ends the work after the base class: no pixels are read and nothing is
    // uploaded.
    if ((mode & 0x20) != 0)
        return;
    if (m_TexData != nullptr)
    {
        // The result is not used: after a refused read the upload below still runs with what the
        // store holds.
        if (m_StreamData.size != 0)
            ReadStreamDataIntoCopy();
        UploadTexture();
    }
    else if (m_StreamData.size != 0)
        QueueLoadedStreamData();
}

// Fills every image of the existing store from the side file. The store must exist, and false
// means the read was refused.
bool Texture2D::ReadStreamDataIntoCopy()
{
    SK_ASSERT(m_TexData != nullptr);
    // Every byte of the copy comes from the side file; the stored count and the file bound the read.
    const uint64_t needed = uint64_t(m_TexData->GetImageSize()) * uint64_t(m_TexData->GetImageCount());
    const uint64_t fileSize = GetFileLength(m_StreamData.path);
    // The offset is compared with the file size before the subtraction, since the unsigned
    // difference would wrap for an offset past the end. With a file of 1000 bytes, offset 900 and
    // 200 bytes needed, 200 > 100 refuses the read.
    SK_REFUSE_IF_OBJ(needed == 0 || m_StreamData.size < needed || m_StreamData.offset > fileSize ||
                         needed > fileSize - m_StreamData.offset,
                     GetInstanceID(), false,
                     "Texture '%s' could not read its streamed data: %llu bytes at %u of '%s' (%u stored, "
                     "the file holds %llu)",
                     GetName(), (unsigned long long)needed, m_StreamData.offset, m_StreamData.path.c_str(),
                     m_StreamData.size, (unsigned long long)fileSize);
    // The read overwrites the store in place, so any other holder must keep the old pixels. It
    // comes after the checks, so a refused request does not cost a copy.
    UnshareTextureData();
    SK_REFUSE_IF_OBJ(
        !ReadFileRange(m_StreamData.path, m_TexData->GetRawData(), m_StreamData.offset, size_t(needed)),
        GetInstanceID(), false, "Texture '%s' could not read its streamed data from '%s'", GetName(),
        m_StreamData.path.c_str());
    return true;
}

// Used when there is no CPU store: the pixels go from the side file to the device without passing
// through m_TexData.
void Texture2D::QueueLoadedStreamData()
{
    // The stored byte count must hold every image the stored sizes describe; the upload reads no
    // more than that from the side file (and no more than the side file holds).
    const int64_t needed = ComputeMipChainSize(m_Width, m_Height, m_Format, m_MipCount) * GetImageCount();
    // The sides are tested as well as the byte count, because level sides are never taken below 1
    // and an empty texture could otherwise seem to need data.
    SK_REFUSE_IF_OBJ_VOID(m_Width < 1 || m_Height < 1 || needed <= 0 || int64_t(m_StreamData.size) < needed,
                          GetInstanceID(),
                          "Texture '%s' refused its streamed data: %u bytes of '%s' for %lld", GetName(),
                          m_StreamData.size, m_StreamData.path.c_str(), (long long)needed);
    StreamedResource source;
    source.m_Source = m_StreamData.path.c_str();
    source.m_Offset = m_StreamData.offset;
    source.m_Size = m_StreamData.size;
    QueueStreamedUpload(source);
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// The format of the actual pixels wins over the stored one. The value -1 means no format has been
// set, and ARGB32 then stands in.
int32_t Texture2D::TextureFormatForSettings() const
{
    if (m_TexData != nullptr)
        return m_TexData->GetFormat();
    return m_Format != -1 ? m_Format : kTexFormatARGB32;
}

void Texture2D::ApplySettingsTo(int32_t textureID, bool hasMipMaps, bool notPowerOfTwo)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // The adjustment works on the texture's own settings, not on a copy, so it carries over to
    // later calls.
    m_TextureSettings.AdjustForTextureFormat(TextureFormatForSettings());
    m_TextureSettings.Apply(*device, textureID, GetDimension(), hasMipMaps, GetActiveTextureColorSpace(),
                            GetShadowSamplingMode(), notPowerOfTwo);
}

// Both device textures get the same settings, because GetTextureID can answer either id. The
// second is touched only while it holds a texture.
void Texture2D::ApplySettings()
{
    ApplySettingsTo(m_TexID, HasMipMap(), !m_PowerOfTwo);
    if (m_HasUnscaledCopy)
        ApplySettingsTo(m_SecondTexID, HasMipMap(), !m_PowerOfTwo);
}

// Whether sides that are not powers of two can go to the device as they are. Support level 0
// refuses them, level 1 takes them without mip levels, and level 2 takes them with or without. At
// level 1 compressed formats can still be refused.
bool Texture2D::IsNonPowerOfTwoAllowed() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotSupport == 0)
        return false;
    if (caps.npotSupport == 1 && caps.compressedTexturesNeedPowerOfTwo &&
        IsCompressedTextureFormat(TextureFormatForSettings()))
        return false;
    return HasMipMap() ? caps.npotSupport == 2 : true;
}

// The count is known only from the store, so it is 1 once the store has been dropped.
int32_t Texture2D::GetImageCount() const
{
    return m_TexData != nullptr ? m_TexData->GetImageCount() : 1;
}

// While an unscaled copy exists the texel size follows the stored width, not the device width: 100
// pixels held at 128 give 0.01 rather than 0.0078125.
float Texture2D::GetTexelSizeX() const
{
    return m_HasUnscaledCopy && m_Width > 0 ? 1.0f / float(m_Width) : m_TexelSizeX;
}

float Texture2D::GetTexelSizeY() const
{
    return m_HasUnscaledCopy && m_Height > 0 ? 1.0f / float(m_Height) : m_TexelSizeY;
}

// A locked texture is refused first, matching UploadToDevice, which does nothing for one.
// Otherwise a store or the readable flag is enough, and the serialized file is the last resort.
bool Texture2D::CanReload() const
{
    if (m_Locked)
        return false;
    if (m_TexData != nullptr || m_IsReadable)
        return true;
    return IsReloadableFromDisk();
}

// Deletes what this object put on the device but keeps the ids and the CPU store, so a later
// upload can fill the same ids. Each flag is cleared with its texture, so a second call finds
// nothing to do. Without a device the flags stay as they are.
void Texture2D::UnloadFromDevice(bool force)
{
    if (m_Locked && !force)
        return;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // A native texture is unregistered first; deletion below depends on the separate m_Uploaded
    // flag, which registering a native texture does not set.
    if (m_NativeRegistered)
    {
        device->UnregisterNativeTexture(m_TexID);
        m_NativeRegistered = false;
    }
    if (m_Uploaded)
    {
        device->DeleteTexture(m_TexID);
        m_Uploaded = false;
    }
    if (m_HasUnscaledCopy)
    {
        device->DeleteTexture(m_SecondTexID);
        m_HasUnscaledCopy = false;
    }
}

void Texture2D::UploadToDevice()
{
    if (m_Locked)
        return;
    // The reload from file answers false, so this comes down to UploadTexture, which refuses a
    // texture that has no store.
    if (!ReloadFromDiskKeepSettings(m_TexData != nullptr, m_IsReadable))
        UploadTexture();
}

// Converts one stored image into the caller's image. It only reads, so the store is not unshared.
bool Texture2D::ExtractImage(ImageReference& destination, int32_t blitMode, bool chooseLevel,
                             int32_t imageIndex)
{
    SK_REFUSE_IF_OBJ(m_TexData == nullptr, GetInstanceID(), false, "Texture is not accessible.");
    if (imageIndex < 0 || imageIndex >= m_TexData->GetImageCount() || m_TexData->GetData().empty())
        return false;
    int32_t level = chooseLevel ? ChooseMipForSize(m_TexData->GetWidth(), m_TexData->GetHeight(),
                                                   destination.GetWidth(), destination.GetHeight())
                                : 0;
    // The chooser may ask for a level smaller than any stored, so the last level is the limit.
    if (level > m_TexData->GetMipCount() - 1)
        level = m_TexData->GetMipCount() - 1;
    const int32_t format = m_TexData->GetFormat();
    const int32_t width = LevelSide(m_TexData->GetWidth(), level),
                  height = LevelSide(m_TexData->GetHeight(), level);
    ImageReference source;
    // Declared outside the branch because `source` may point into it until the blit is done.
    Image decoded;
    if (IsCompressedTextureFormat(format))
    {
        if (!DecodeLevel(LevelPixels(*m_TexData, imageIndex, level), width, height, format, decoded, source))
            return false;
    }
    else if (!m_TexData->ExtractImageView(imageIndex, level, source))
        return false;
    ImageReference::BlitImage(source, destination, blitMode);
    return true;
}

// Sets up size, format and storage for new contents. The checks come before InitTextureInternal,
// so when it answers false the texture still has its earlier pixels and sizes.
bool Texture2D::InitTexture(int32_t width, int32_t height, int32_t format, uint32_t flags, int32_t imageCount,
                            int32_t mipCount, intptr_t nativeTexture)
{
    const int32_t id = GetInstanceID();
    SK_REFUSE_IF_OBJ(width < 0 || height < 0 || width > kMaxTextureSide || height > kMaxTextureSide, id,
                     false, "Texture has out of range width / height");
    SK_REFUSE_IF_OBJ(!IsValidTextureFormat(format), id, false, "TextureFormat is invalid!");
    SK_REFUSE_IF_OBJ(format >= kTexFormatRHalf && format <= 21 &&
                         !GetGraphicsCaps().supportsTextureFormat[format],
                     id, false, "TextureFormat %d is not supported on this platform", int(format));
    if (imageCount < 1)
        return false;
    const bool mipMaps = (flags & kTextureCreateMipMaps) != 0;
    int64_t imageSize;
    // A count of -1 asks for it to be worked out here. It follows the device size: 100 x 100 on a
    // device that needs powers of two counts the levels of 128 x 128, which is 8.
    if (mipCount == -1)
    {
        if (mipMaps)
        {
            mipCount = CalculateMipMapCount3D(GetDeviceTextureSize(width, true, format),
                                              GetDeviceTextureSize(height, true, format), 1);
            imageSize = ComputeFullMipChainSize(width, height, format);
        }
        else
        {
            mipCount = 1;
            imageSize = ComputeTextureSize(width, height, format);
        }
    }
    else
        imageSize = mipMaps ? ComputeFullMipChainSize(width, height, format)
                            : ComputeTextureSize(width, height, format);
    // The store's sizes are 32-bit: larger images fail without a message.
    const int64_t extra = GetBytesPerPixelForTextureData(format);
    // The single size is tested first. Past that test both factors fit 32 bits, so their 64-bit
    // product cannot overflow, and the later narrowing of imageSize loses nothing.
    if (imageSize > INT32_MAX || imageSize * imageCount + extra > INT32_MAX)
        return false;
    // The pixels belong to the native texture, so no CPU store is made for them.
    if (nativeTexture != 0)
        flags |= kTextureCreateNoCPUStore;
    InitTextureInternal(width, height, format, int32_t(imageSize), flags, imageCount, mipCount);
    if (nativeTexture != 0)
        if (GfxDevice* device = GetGfxDevice())
        {
            // Registration follows InitTextureInternal because that call normally unloads the
            // device texture, which would unregister the new one again.
            device->RegisterNativeTexture(m_TexID, nativeTexture);
            m_NativeRegistered = true;
        }
    return true;
}

// Replaces the store and all size fields from arguments InitTexture has checked. Nothing is
// uploaded: the device texture appears with the next upload.
void Texture2D::InitTextureInternal(int32_t width, int32_t height, int32_t format, int32_t imageSize,
                                    uint32_t flags, int32_t imageCount, int32_t mipCount)
{
    ReleaseTextureData();
    // Unless the caller asks to keep it, the old device texture is deleted even when the texture
    // is locked.
    if ((flags & kTextureCreateKeepDeviceTexture) == 0)
        UnloadFromDevice(true);
    m_Dimension = 2;
    m_CreationFlags = flags;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    const bool mipMaps = (flags & kTextureCreateMipMaps) != 0;
    m_DeviceWidth = GetDeviceTextureSize(width, mipMaps, format);
    m_DeviceHeight = GetDeviceTextureSize(height, mipMaps, format);
    m_MipCount = 1;
    // A count outside 1 to the full chain of the device size falls back to a single level.
    if (mipCount > 0 && mipCount <= CalculateMipMapCount3D(m_DeviceWidth, m_DeviceHeight, 1))
        m_MipCount = mipCount;
    // Created with the level count settled above, so the store and m_MipCount agree. It is cleared
    // unless the caller asked for uninitialized memory.
    if ((flags & kTextureCreateNoCPUStore) == 0)
        m_TexData =
            SK_NEW(SharedTextureData, kMemTexture)(kMemTexture, width, height, format, imageSize, imageCount,
                                                   m_MipCount, (flags & kTextureCreateUninitialized) == 0);
    // An empty side gives a texel size of 1 instead of a division by zero.
    m_TexelSizeX = m_DeviceWidth > 0 ? 1.0f / float(m_DeviceWidth) : 1.0f;
    m_TexelSizeY = m_DeviceHeight > 0 ? 1.0f / float(m_DeviceHeight) : 1.0f;
    // Judged on the stored sides. The device sides may already be rounded up and would hide the
    // need to convert.
    m_PowerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height);
}

// Gives up this texture's reference only; the store lives on while another holder has one. The
// pointer is cleared, so a repeated call does nothing.
void Texture2D::ReleaseTextureData()
{
    if (m_TexData != nullptr)
    {
        ThreadSharedObject::Release(m_TexData, kMemTexture);
        m_TexData = nullptr;
    }
}

// Gives the texture a private store before a write. A sole holder keeps the store it has;
// otherwise the pixels are copied and the shared store is left to the others. m_TexData may change
// here, so pointers and views taken earlier must not be used for writing.
void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->GetRefCount() == 1)
        return;
    // Copied before the release, because the copy reads the old store through the reference about
    // to be given up.
    SharedTextureData* copy = SK_NEW(SharedTextureData, kMemTexture)(*m_TexData);
    ThreadSharedObject::Release(m_TexData, kMemTexture);
    m_TexData = copy;
}

// Prepares the pixels for the main and the second device texture; m_TexData must not be null.
// Without conversion both results are the source itself. Otherwise they are the rescaled and the
// padded store, or, in the always-padded mode, the padded store and the source. The caller owns
// one reference to each result and has to give back both. mainData is null when its store could
// not be made.
void Texture2D::PrepareUploadData(SharedTextureData*& mainData, SharedTextureData*& secondData)
{
    if (m_Dimension == 1)
        m_Dimension = 2;
    SharedTextureData& source = *m_TexData;
    const int32_t format = source.GetFormat();
    const int32_t multiple = GetTextureFormatBlockMultiple(format);
    // Converts when a side does not fill whole blocks (10 with multiple 4 leaves 2) or when the
    // device refuses the stored sides. FillUploadRequest makes the same test for streamed pixels.
    const bool convert =
        m_Width % multiple != 0 || m_Height % multiple != 0 || (!m_PowerOfTwo && !IsNonPowerOfTwoAllowed());
    if (!convert)
    {
        // One reference for each of the two results, because the caller gives them back
        // separately.
        source.AddRef();
        source.AddRef();
        mainData = secondData = &source;
        m_TexelSizeX = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
        m_TexelSizeY = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
        return;
    }
    const bool compressed = IsCompressedTextureFormat(format);
    // The new stores hold the full chain of the device size, which can be longer than the source's
    // own.
    const int32_t levels = HasMipMap() ? CalculateMipMapCount3D(m_DeviceWidth, m_DeviceHeight, 1) : 1;
    const int32_t images = source.GetImageCount();
    const int32_t lastSourceLevel = source.GetMipCount() - 1;
    // Source level to use for a target size, limited to the levels the source has. For a 100 x 100
    // source, a 64 x 64 target uses level 0 (6 - 6 = 0) and a 32 x 32 target uses level 1, 50 x
    // 50.
    auto bestLevel = [&](int32_t width, int32_t height)
    {
        const int32_t level = ChooseMipForSize(source.GetWidth(), source.GetHeight(), width, height);
        return level < lastSourceLevel ? level : lastSourceLevel;
    };

    // The unscaled pixels at the device size: the best level in the top-left corner, its last
    // column and row repeated (compressed: its blocks, then zero blocks).
    SharedTextureData* padded = MakeStore(m_DeviceWidth, m_DeviceHeight, format, images, levels);
    if (padded != nullptr)
        for (int32_t image = 0; image < images; ++image)
            for (int32_t level = 0; level < levels; ++level)
            {
                // Sides of the target level; the source level is chosen for them and has sides of
                // its own.
                const int32_t w = LevelSide(m_DeviceWidth, level), h = LevelSide(m_DeviceHeight, level);
                const int32_t from = bestLevel(w, h);
                const int32_t sw = LevelSide(source.GetWidth(), from),
                              sh = LevelSide(source.GetHeight(), from);
                if (compressed)
                {
                    CopyBlockedImage(LevelPixels(source, image, from), sw, sh,
                                     LevelPixels(*padded, image, level), w, h, format, true);
                    continue;
                }
                ImageReference to, fromView;
                if (!padded->ExtractImageView(image, level, to) ||
                    !source.ExtractImageView(image, from, fromView))
                    continue;
                ImageReference::BlitImage(fromView, to, kBlitCopy);
                // Padding starts where the copied pixels end: 100 columns in a 128 wide level
                // repeat column 99 through columns 100 to 127. Filtering at the edge then meets
                // the edge colour instead of the zero fill. The smaller of both sides is passed,
                // as the source level can be larger than the target.
                PadImageEdges(to, sw < w ? sw : w, sh < h ? sh : h);
            }
    if (GetUsageMode() == kUsageAlwaysPadded)
    {
        // The source is handed out only to keep the two-reference rule for the caller; this mode
        // uploads no second texture.
        source.AddRef();
        mainData = padded;
        secondData = &source;
        return;
    }

    // The pixels rescaled to the device size; compressed ones decoded first.
    SharedTextureData* scaled =
        MakeStore(m_DeviceWidth, m_DeviceHeight, compressed ? kTexFormatRGBA32 : format, images, levels);
    if (scaled != nullptr)
        for (int32_t image = 0; image < images; ++image)
            for (int32_t level = 0; level < levels; ++level)
            {
                ImageReference to;
                if (!scaled->ExtractImageView(image, level, to))
                    continue;
                const int32_t from = bestLevel(to.GetWidth(), to.GetHeight());
                ImageReference fromView;
                // Lives until the blit at the end of this pass, since fromView may refer to its
                // pixels.
                Image decoded;
                if (compressed)
                {
                    // A level the decoder cannot decode keeps the store's zero fill.
                    if (!DecodeLevel(LevelPixels(source, image, from), LevelSide(source.GetWidth(), from),
                                     LevelSide(source.GetHeight(), from), format, decoded, fromView))
                        continue;
                }
                else if (!source.ExtractImageView(image, from, fromView))
                    continue;
                ImageReference::BlitImage(fromView, to, kBlitBilinear);
            }
    // When the rescaled store could not be made, mainData is null and the caller still has to
    // release the padded one.
    mainData = scaled;
    secondData = padded;
}

// Uploads the store to the main id and, where the device size differs, an unscaled copy to the
// second id. For a texture that is not readable the store is dropped at the end, so another upload
// needs new data first.
void Texture2D::UploadTexture()
{
    SK_REFUSE_IF_OBJ_VOID(m_TexData == nullptr, GetInstanceID(), "No texture data available to upload");
    GfxDevice* device = GetGfxDevice();
    if (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0 || device == nullptr)
        return;
    SharedTextureData* mainData = nullptr;
    SharedTextureData* secondData = nullptr;
    PrepareUploadData(mainData, secondData);
    // Without main pixels nothing is sent, but the second reference still belongs to this
    // function.
    if (mainData == nullptr)
    {
        ThreadSharedObject::Release(secondData, kMemTexture);
        return;
    }
    // In this mode the device texture has the size of the data just prepared, so the device sides
    // and the texel size are taken from it.
    if (GetUsageMode() == kUsageAlwaysPadded)
    {
        m_DeviceWidth = mainData->GetWidth();
        m_DeviceHeight = mainData->GetHeight();
        m_TexelSizeX = 1.0f / float(m_DeviceWidth);
        m_TexelSizeY = 1.0f / float(m_DeviceHeight);
    }
    // The levels the data holds bound the levels of the device size.
    auto uploadLevels = [this](const SharedTextureData& data)
    {
        const int32_t levels = HasMipMap() ? CalculateMipMapCount3D(m_DeviceWidth, m_DeviceHeight, 1) : 1;
        return levels < data.GetMipCount() ? levels : data.GetMipCount();
    };
    // Sends one store to one id, then registers the id and applies the sampling settings. The byte
    // count is that of a single image, so only the first image of the store is sent.
    auto upload = [&](int32_t textureID, const SharedTextureData& data, uint32_t flags)
    {
        TextureUploadDesc desc;
        desc.textureID = textureID;
        desc.pixels = data.GetData().data();
        desc.size = uint32_t(data.GetImageSize());
        desc.width = data.GetWidth();
        desc.height = data.GetHeight();
        desc.mipCount = uploadLevels(data);
        desc.format = data.GetFormat();
        desc.uploadFlags = flags;
        desc.usageMode = GetUsageMode();
        desc.colorSpace = GetActiveTextureColorSpace();
        desc.skipCount = GetMasterTextureLimit();
        UploadTexture2DData(desc);
        RegisterTextureID(textureID, this);
        // Taken from the data sent, not from m_PowerOfTwo: after a conversion the uploaded sides
        // can be powers of two although the stored ones are not.
        ApplySettingsTo(textureID, desc.mipCount > 1,
                        !IsPowerOfTwo(data.GetWidth()) || !IsPowerOfTwo(data.GetHeight()));
    };
    upload(m_TexID, *mainData, kTextureUploadCreate | (m_IsReadable ? kTextureUploadReadable : 0u));
    m_Uploaded = true;
    // This reference is given back through the device, and mainData must not be used after it.
    device->ReleaseSharedTextureData(mainData);
    // A second texture is worthwhile only where the sizes differ, as for 100 x 100 stored and 128
    // x 128 on the device. In the other cases the second reference is simply released.
    if (GetUsageMode() != kUsageAlwaysPadded && secondData != nullptr &&
        (m_DeviceWidth != m_TexData->GetWidth() || m_DeviceHeight != m_TexData->GetHeight()))
    {
        m_HasUnscaledCopy = true;
        upload(m_SecondTexID, *secondData, kTextureUploadCreate);
        device->ReleaseSharedTextureData(secondData);
    }
    else
        ThreadSharedObject::Release(secondData, kMemTexture);
    device->SetTextureName(m_TexID, GetName());
    // Frees the CPU copy; from here on CheckPixelAccess reports the texture as not readable.
    if (!m_IsReadable)
        ReleaseTextureData();
}

// Gives a writable view of one stored level. Since callers may write through it, the store is
// unshared first, which can mean a copy even for a caller that only reads. The view points into
// the store and ends with it. Compressed pixels have no such view and give false.
bool Texture2D::ExtractImage(ImageReference& view, int32_t imageIndex, int32_t mipLevel)
{
    if (m_TexData == nullptr || m_TexData->GetData().empty() ||
        IsCompressedTextureFormat(m_TexData->GetFormat()))
        return false;
    UnshareTextureData();
    return m_TexData->ExtractImageView(imageIndex, mipLevel, view);
}

// Guard of the pixel functions: true when the store exists and neither side is zero. Otherwise the
// message tells a degenerate store, a readable texture without data and an unreadable texture
// apart.
bool Texture2D::CheckPixelAccess()
{
    if (m_TexData != nullptr && m_TexData->GetWidth() != 0 && m_TexData->GetHeight() != 0)
        return true;
    FormatBuffer text;
    if (m_TexData != nullptr)
        text.Format("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), int(m_TexData->GetWidth()),
                    int(m_TexData->GetHeight()));
    else if (m_IsReadable)
        text.Format("Texture '%s' has no data", GetName());
    else
        text.Format(
            "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can "
            "make the texture readable in the Texture Import Settings.",
            GetName());
    LogErrorOnce(text.Text(), GetInstanceID());
    return false;
}

// Writes one pixel of level 0 in the CPU store; the device sees it after the next upload. The
// coordinates are not checked here: SetPixelWrapped gets them with a flag saying whether the wrap
// mode is clamp.
void Texture2D::SetPixel(int32_t imageIndex, int32_t x, int32_t y, const ColorRGBAf& color)
{
    if (!CheckPixelAccess())
        return;
    const int32_t id = GetInstanceID();
    SK_REFUSE_IF_OBJ_VOID(imageIndex < 0 || imageIndex >= m_TexData->GetImageCount(), id,
                          "SetPixel called on an undefined image (valid values are 0 - %d",
                          int(m_TexData->GetImageCount() - 1));
    SK_REFUSE_IF_OBJ_VOID(IsCompressedTextureFormat(m_TexData->GetFormat()), id, "%s",
                          kUnsupportedPixelFormatMessage);
    ImageReference view;
    SK_REFUSE_IF_OBJ_VOID(!ExtractImage(view, imageIndex, 0), id, "%s", kNoImageReferenceMessage);
    SetPixelWrapped(view, x, y, GetSettings().wrapMode == kTexWrapClamp, color);
}

namespace
{
// The rectangle checks of the float block read.
bool CheckBlock(const ImageReference& level, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                int32_t instanceID)
{
    SK_REFUSE_IF_OBJ(blockWidth < 1 || blockHeight < 1, instanceID, false,
                     "Width and height must be positive");
    // The reader names the last bound that fails.
    FormatBuffer text;
    if (x < 0)
        text.Format("Texture rectangle is out of bounds (%d < 0)", int(x));
    if (y < 0)
        text.Format("Texture rectangle is out of bounds (%d < 0)", int(y));
    // The sum is made in 64 bits, since x near the 32-bit limit plus the width would wrap to a
    // negative number and pass.
    if (int64_t(x) + blockWidth > level.GetWidth())
        text.Format("Texture rectangle is out of bounds (%d + %d > %d)", int(x), int(blockWidth),
                    int(level.GetWidth()));
    if (int64_t(y) + blockHeight > level.GetHeight())
        text.Format("Texture rectangle is out of bounds (%d + %d > %d)", int(y), int(blockHeight),
                    int(level.GetHeight()));
    // Empty text means none of the bounds failed.
    SK_REFUSE_IF_OBJ(text.Text()[0] != 0, instanceID, false, "%s", text.Text());
    return true;
}
} // namespace

// Writes a block of colours into one stored level. An empty block returns before the access guard,
// so it logs nothing even for an unreadable texture.
void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t colorCount,
                          const ColorRGBAf* colors, int32_t mipLevel, int32_t imageIndex)
{
    if (blockWidth == 0 || blockHeight == 0 || !CheckPixelAccess())
        return;
    const int32_t id = GetInstanceID();
    SK_REFUSE_IF_OBJ_VOID(mipLevel < 0 || mipLevel >= m_TexData->GetMipCount(), id, "Invalid mip level");
    SK_REFUSE_IF_OBJ_VOID(imageIndex < 0 || imageIndex >= m_TexData->GetImageCount(), id,
                          "SetPixels called on an undefined image (valid values are 0 - %d",
                          int(m_TexData->GetImageCount() - 1));
    SK_REFUSE_IF_OBJ_VOID(IsCompressedTextureFormat(m_TexData->GetFormat()), id, "%s",
                          kUnsupportedPixelFormatMessage);
    ImageReference level;
    SK_REFUSE_IF_OBJ_VOID(!ExtractImage(level, imageIndex, mipLevel), id, "%s", kNoImageReferenceMessage);
    // The rectangle goes on unchecked, unlike in GetPixels. A null colour array is passed with a
    // count of 0.
    SetPixelBlock(level.GetImageData(), level.GetWidth(), level.GetHeight(), level.GetFormat(), x, y,
                  blockWidth, blockHeight, colors != nullptr ? colorCount : 0, colors);
}

// Reads a block into `output`, which must have room for blockWidth * blockHeight colours. An empty
// block, a failed check or a null output gives false and writes nothing.
bool Texture2D::GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t mipLevel,
                          int32_t imageIndex, ColorRGBAf* output)
{
    if (blockWidth == 0 || blockHeight == 0 || !CheckPixelAccess())
        return false;
    const int32_t id = GetInstanceID();
    SK_REFUSE_IF_OBJ(mipLevel < 0 || mipLevel >= m_TexData->GetMipCount(), id, false, "Invalid mip level");
    SK_REFUSE_IF_OBJ(imageIndex < 0 || imageIndex >= m_TexData->GetImageCount(), id, false,
                     "GetPixels called on an undefined image (valid values are 0 - %d",
                     int(m_TexData->GetImageCount() - 1));
    SK_REFUSE_IF_OBJ(IsCompressedTextureFormat(m_TexData->GetFormat()), id, false, "%s",
                     kUnsupportedPixelFormatMessage);
    ImageReference level;
    SK_REFUSE_IF_OBJ(!ExtractImage(level, imageIndex, mipLevel), id, false, "%s", kNoImageReferenceMessage);
    if (output == nullptr || !CheckBlock(level, x, y, blockWidth, blockHeight, id))
        return false;
    const int32_t bytesPerPixel = GetBytesFromTextureFormat(level.GetFormat());
    for (int32_t j = 0; j < blockHeight; ++j)
    {
        // Start of the block's row j: y + j rows into the level and x pixels into that row. The
        // output is packed without gaps, so in a block 4 wide the pixel at column 1, row 2 lands
        // at index 9.
        const uint8_t* row = level.GetRowPtr(y + j) + int64_t(x) * bytesPerPixel;
        for (int32_t i = 0; i < blockWidth; ++i)
            output[int64_t(j) * blockWidth + i] =
                UnpackColor(row + int64_t(i) * bytesPerPixel, level.GetFormat());
    }
    return true;
}

// Replaces a whole level of the first image. Unlike SetPixels it reports nothing: missing colours,
// no usable view or a wrong count just return.
void Texture2D::SetPixels32(int32_t mipLevel, const ColorRGBA32* colors, int32_t count)
{
    ImageReference level;
    if (colors == nullptr || !ExtractImage(level, 0, mipLevel))
        return;
    // The count must match exactly, because the loops below index the array by the level's own
    // sides. The product is made in 64 bits.
    if (int64_t(count) != int64_t(level.GetWidth()) * level.GetHeight())
        return;
    const int32_t bytesPerPixel = GetBytesFromTextureFormat(level.GetFormat());
    for (int32_t y = 0; y < level.GetHeight(); ++y)
    {
        uint8_t* row = level.GetRowPtr(y);
        // The first pixel PackColor32 refuses ends the whole write.
        for (int32_t x = 0; x < level.GetWidth(); ++x)
            if (!PackColor32(row + int64_t(x) * bytesPerPixel, colors[int64_t(y) * level.GetWidth() + x],
                             level.GetFormat()))
                return;
    }
}

// Copies a rectangle of the active render surface into level 0 of the CPU store. The result is not
// uploaded here, even when the mip levels are rebuilt.
void Texture2D::ReadPixels(int32_t imageIndex, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t destinationX, int32_t destinationY, bool flipAfterRead,
                           bool recalculateMipMaps)
{
    const int32_t id = GetInstanceID();
    SK_REFUSE_IF_OBJ_VOID(destinationX < 0 || destinationY < 0 || destinationX >= m_Width ||
                              destinationY >= m_Height,
                          id, "Trying to read pixels out of bounds");
    SK_REFUSE_IF_OBJ_VOID(width < 0 || height < 0, id, "Negative read pixels rectangle width|height");
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    RenderSurfaceHandle color = device->GetActiveRenderColorSurface(0);
    // This case is only logged; the read goes on.
    if (!device->IsInsideFrame() && color != nullptr && color->backBuffer != 0)
        SK_LOG_ERROR_OBJ(
            "ReadPixels was called to read pixels from system frame buffer, while not inside drawing "
            "frame.",
            id);
    SK_REFUSE_IF_OBJ_VOID(m_TexData == nullptr || imageIndex < 0 || imageIndex >= m_TexData->GetImageCount(),
                          id, "ReadPixels called on undefined image %d (valid values are 0 - %d",
                          int(imageIndex), int(GetImageCount() - 1));
    const int32_t format = m_TexData->GetFormat();
    const int32_t renderer = device->GetRenderer();
    // Alpha8 is accepted for these renderers only; the other formats in the list below do not
    // depend on the renderer.
    const bool alphaAllowed =
        format == kTexFormatAlpha8 && (renderer == kGfxRendererOpenGLES20 ||
                                       renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererMetal);
    SK_REFUSE_IF_OBJ_VOID(
        format != kTexFormatRGB24 && format != kTexFormatRGBA32 && format != kTexFormatARGB32 &&
            format != kTexFormatARGBFloat && format != kTexFormatRGBAHalf && format != kTexFormatRGBAFloat &&
            !alphaAllowed,
        id,
        "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or "
        "RGBAHalf");
    ImageReference image;
    SK_REFUSE_IF_OBJ_VOID(!ExtractImage(image, imageIndex, 0), id, "%s", kNoImageReferenceMessage);
    // A part left of the source is cut from the width: x = -10 with width 50 becomes x = 0 with
    // width 40. The destination corner stays where it is. The y axis works the same way.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Keeps the rectangle inside the texture: at destination 200 in a 256 wide texture, a width of
    // 100 becomes 56. After the cuts above the sides can be zero or negative, which the next test
    // catches.
    width = width < m_Width - destinationX ? width : m_Width - destinationX;
    height = height < m_Height - destinationY ? height : m_Height - destinationY;
    if (width <= 0 || height <= 0)
        return;
    device->ReadbackImage(image, x, y, width, height, destinationX, destinationY);
    if (flipAfterRead)
    {
        // The clipped image shares the store's pixels, so flipping it turns over just the
        // rectangle read and leaves the rest of the level alone.
        ImageReference rectangle = image.ClipImage(destinationX, destinationY, width, height);
        rectangle.FlipImageY();
    }
    if (recalculateMipMaps && ((m_CreationFlags & kTextureCreateMipMaps) != 0 || HasMipMap()))
        RebuildMipMaps();
}

// Encodes level 0 of the first image. Type 1 gives JPG and other values give PNG, which does not
// use `quality`. A texture without a store passes the first check and is refused at the second.
bool Texture2D::EncodeTo(dynamic_array<uint8_t>& output, int32_t type, int32_t quality)
{
    const int32_t id = GetInstanceID();
    SK_REFUSE_IF_OBJ(m_TexData != nullptr && IsCompressedTextureFormat(m_TexData->GetFormat()), id, false,
                     "%s", kUnsupportedPixelFormatMessage);
    ImageReference image;
    SK_REFUSE_IF_OBJ(!ExtractImage(image, 0, 0), id, false, "%s", kNoImageReferenceMessage);
    const bool jpeg = type == 1;
    const bool encoded = jpeg ? EncodeImageToJPG(image, output, quality) : EncodeImageToPNG(image, output);
    SK_REFUSE_IF_OBJ(!encoded, id, false, "Failed to encode to %s", jpeg ? "JPG" : "PNG");
    return true;
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // Both flags are set before the upload, because UploadTexture reads m_IsReadable to choose its
    // upload flags and to drop the store afterwards. The lock does not stop that upload; it stops
    // later UploadToDevice calls and unforced unloads.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_Locked = true;
    }
    // Mip levels cannot be rebuilt from compressed pixels, so updateMipmaps has no effect for
    // those formats.
    const bool compressed = IsCompressedTextureFormat(TextureFormatForSettings());
    if (!compressed && updateMipmaps)
        UpdateImageData();
    else
        UploadOnly();
}

// Full chain length of the stored size, not the device size: 100 x 100 gives 7, and a texture
// without mip levels gives 1.
int32_t Texture2D::GetExpectedMipCount() const
{
    return HasMipMap() ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

// Recomputes the smaller levels of each image from its level 0, in the CPU store only. Textures
// without mip levels or without a store are left alone silently, while compressed ones are refused
// with a message.
void Texture2D::RebuildMipMaps()
{
    if ((m_CreationFlags & kTextureCreateMipMaps) == 0 && !HasMipMap())
        return;
    if (m_TexData == nullptr)
        return;
    const int32_t format = m_TexData->GetFormat();
    SK_REFUSE_IF_OBJ_VOID(IsCompressedTextureFormat(format), GetInstanceID(),
                          "Rebuilding mipmaps of compressed textures is not supported");
    // Only images that hold the whole chain of their size are rebuilt.
    const int32_t width = m_TexData->GetWidth(), height = m_TexData->GetHeight();
    // CreateMipMaps gets sides but no buffer length, so with a shorter image it would write into
    // the next one or past the end of the store.
    if (m_TexData->GetImageSize() < ComputeFullMipChainSize(width, height, format) || width == 0 ||
        height == 0)
        return;
    // Done before the pointers are taken in the loop, since it can replace the store.
    UnshareTextureData();
    for (int32_t image = 0; image < m_TexData->GetImageCount(); ++image)
        CreateMipMaps(LevelPixels(*m_TexData, image, 0), width, height, 1, format);
}

// The levels are rebuilt first, because the upload sends them as stored and may then drop the
// store.
void Texture2D::UpdateImageData()
{
    RebuildMipMaps();
    UploadTexture();
}

// ---- Streamed pixels

bool Texture2D::QueueStreamedUpload(const StreamedResource& source)
{
    // False means nothing was queued and the texture is unchanged: no manager, no path, no bytes,
    // or no format set yet.
    AsyncUploadManager* manager = GetAsyncUploadManager();
    if (manager == nullptr || source.m_Source.empty() || source.m_Size == 0 || m_Format < 0)
        return false;
    // There is room for one ticket only. Queueing over a pending one would lose the means to wait
    // for it, and both would fill the same texture id.
    FinishStreamedUpload();
    AsyncUploadRequest& request = *manager->GetFreeRequest();
    request.textureID = m_TexID;
    request.sourceFormat = m_Format;
    request.path = source.m_Source;
    request.name = GetName();
    request.fileOffset = source.m_Offset;
    request.dataWidth = GetDataWidth();
    request.dataHeight = GetDataHeight();
    request.uploadFlags = kTextureUploadCreate;
    request.mipBias = m_TextureSettings.mipBias;
    request.texture = this;
    request.SetFields(m_MipCount, m_TextureSettings.aniso, GetDimension(), GetUsageMode(),
                      m_TextureSettings.filterMode, m_TextureSettings.wrapMode, GetActiveTextureColorSpace(),
                      HasMipMap());
    // Adds the image sizes and, where needed, the conversion and the second texture. It also
    // updates the texel size of this object.
    FillUploadRequest(request);
    // The flags again: the texture may have changed its settings (a cubemap clamps).
    request.SetFields(m_MipCount, m_TextureSettings.aniso, GetDimension(), GetUsageMode(),
                      m_TextureSettings.filterMode, m_TextureSettings.wrapMode, GetActiveTextureColorSpace(),
                      HasMipMap());
    // Request and version are kept as a pair, since both are needed to ask whether this upload has
    // finished and to wait for it.
    const AsyncUploadTicket ticket = manager->QueueUploadRequest(request);
    m_UploadRequest = ticket.request;
    m_UploadVersion = ticket.version;
    RegisterTextureID(m_TexID, this);
    // Set while the upload may still be running, so that a later unload deletes the texture.
    m_Uploaded = true;
    return true;
}

// Streamed counterpart of PrepareUploadData: it describes the images to be made instead of making
// them. Its conversion test has to stay the same as the one there, or a texture would come out
// differently depending on how its pixels arrive.
void Texture2D::FillUploadRequest(AsyncUploadRequest& request)
{
    const int32_t format = m_Format;
    // The request's size is 32-bit, so larger results are held at the maximum instead of wrapping.
    request.imageSize =
        int32_t(std::min<int64_t>(ComputeMipChainSize(m_Width, m_Height, format, m_MipCount), INT32_MAX));
    request.imageCount = 1;
    request.width = m_Width;
    request.height = m_Height;
    const int32_t multiple = GetTextureFormatBlockMultiple(format);
    const bool convert =
        m_Width % multiple != 0 || m_Height % multiple != 0 || (!m_PowerOfTwo && !IsNonPowerOfTwoAllowed());
    m_TexelSizeX = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
    m_TexelSizeY = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
    if (!convert)
        return;
    // The device takes the data only at its device size: the pixels scaled there (decoded when
    // compressed) and the unscaled ones padded there.
    request.flags |= kAsyncUploadConvert;
    auto images = [&](int32_t imageFormat)
    {
        AsyncUploadImages set;
        set.imageSize = int32_t(std::min<int64_t>(
            ComputeMipChainSize(m_DeviceWidth, m_DeviceHeight, imageFormat, m_MipCount), INT32_MAX));
        set.width = m_DeviceWidth;
        set.height = m_DeviceHeight;
        set.imageCount = 1;
        set.format = imageFormat;
        return set;
    };
    // The first set is for the rescaled pixels, which are RGBA32 when the source is compressed;
    // the second keeps the source format for the padded ones.
    request.decodedImage = images(IsCompressedTextureFormat(format) ? kTexFormatRGBA32 : format);
    request.sourceFormatImage = images(format);
    // Replaces the values set above, as the main texture now has the device size: a width of 100
    // held at 128 gives 0.0078125.
    m_TexelSizeX = m_DeviceWidth > 0 ? 1.0f / float(m_DeviceWidth) : 1.0f;
    m_TexelSizeY = m_DeviceHeight > 0 ? 1.0f / float(m_DeviceHeight) : 1.0f;
    // The same rule as in UploadTexture. The copy is marked as present already at queueing time,
    // so the texel size getters and the unload take it into account from now on.
    if (GetUsageMode() != kUsageAlwaysPadded && (m_DeviceWidth != m_Width || m_DeviceHeight != m_Height))
    {
        request.flags |= kAsyncUploadSecondTexture;
        request.secondTextureID = m_SecondTexID;
        m_HasUnscaledCopy = true;
    }
}

// True only while a queued upload is unfinished. When the answer is false the two outputs are left
// untouched.
bool Texture2D::GetUploadTicket(AsyncUploadRequest*& request, int32_t& version) const
{
    if (m_UploadRequest == nullptr ||
        AsyncUploadManager::IsTicketFinished(AsyncUploadTicket{m_UploadRequest, m_UploadVersion}))
        return false;
    request = m_UploadRequest;
    version = m_UploadVersion;
    return true;
}

// Waits for the pending upload, if there is one, and forgets its ticket. It can be called with
// nothing pending, and then only clears the fields.
void Texture2D::FinishStreamedUpload()
{
    AsyncUploadRequest* request = nullptr;
    int32_t version = 0;
    GfxDevice* device = GetGfxDevice();
    if (GetUploadTicket(request, version) && device != nullptr)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        // The request travels as an integer together with its version. Without quality settings
        // the buffer size falls back to 4.
        device->SyncAsyncResourceUpload(m_TexID, reinterpret_cast<uintptr_t>(request), version,
                                        quality != nullptr ? quality->GetCurrent().asyncUploadBufferSize : 4);
    }
    // Cleared in every case, even when there was no device to wait on.
    m_UploadRequest = nullptr;
    m_UploadVersion = 0;
}

void RegisterClass_Texture2D()
{
    RegisterObjectClass<Texture2D>(ClassID::Texture2D);
}
