#pragma once
// Texture2D: the texture asset that keeps its pixels on the CPU side (persistent id 28). Its store
// (SharedTextureData) holds one or more images, each a mip chain, from which it creates and
// refills a device texture. It decides the device-side size (rounded to block multiples and, where
// the device needs it, to powers of two), rescales and pads what the device cannot take (the main
// texture gets the rescaled pixels, a second texture the unscaled ones padded by their last column
// and row), skips top mip levels for the master texture limit, keeps or drops the CPU store by its
// readability, and offers pixel access to scripts (set and get pixels, read back the render
// target, encode to PNG or JPEG).
//
// The texts of refusals (errors with the texture's instance id): "Texture has out of range width /
// height", "TextureFormat is invalid!", "TextureFormat %d is not supported on this platform", "No
// texture data available to upload", "Texture is not accessible.", "Rebuilding mipmaps of
// compressed textures is not supported", "Unsupported texture format - needs to be ARGB32, RGBA32,
// RGB24, Alpha8 or one of float formats", "Unable to retrieve image reference", "Invalid mip
// level", "Trying to read pixels out of bounds", "Negative read pixels rectangle width|height",
// "ReadPixels was called to read pixels from system frame buffer, while not inside drawing
// frame.", "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24,
// RGBAFloat or RGBAHalf", "Failed to encode to %s"; the pixel-access guard logs its texts once
// each ("Texture '%s' is degenerate (dimensions %dx%d)", "Texture '%s' has no data", "Texture '%s'
// is not readable, the texture memory can not be accessed from scripts. You can make the texture
// readable in the Texture Import Settings.").
//
// The stored form (Texture2DStoredForm.cpp) is checked before its pixels are read: a stored image
// size or pixel byte count that does not match the width, height, format, mip and image counts
// refuses the texture ("Texture '%s' refused: ...") and leaves it without data.
//
// Thread rules: main thread. The store is shared with pending device uploads through its
// reference count: every upload hands one reference to the device, which releases it when done;
// the texture copies a shared store before it writes to it.
#include <cstddef>
#include <cstdint>
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/StreamingInfo.h"

struct AsyncUploadRequest;
struct ColorRGBAf;
struct ColorRGBA32;
struct StreamedResource;
class GfxDevice;
class SharedTextureData;

// Creation flags of Texture2D::InitTexture.
enum TextureCreationFlags : uint32_t
{
    kTextureCreateMipMaps = 1,
    kTextureCreateUninitialized = 4, // leave new pixels as they are
    kTextureCreateKeepDeviceTexture = 8,
    kTextureCreateNoCPUStore = 16, // wraps a native texture
};

// Upload flags passed to GfxDevice::UploadTexture2D.
enum TextureUploadFlags : uint32_t
{
    kTextureUploadCreate = 1,
    kTextureUploadReadable = 16,
};

// The device size of one side: rounded up to the format's block multiple; a compressed format on a
// device without full non-power-of-two support that needs power-of-two compressed textures, and
// any size the device does not allow (with mip maps only full support allows one, without them
// restricted support does), round up to the next power of two.
int32_t GetDeviceTextureSize(int32_t size, bool hasMipMaps, int32_t format);
// The source mip level that best covers a destination size (at least 0; callers clamp it).
int32_t ChooseMipForSize(int32_t sourceWidth, int32_t sourceHeight, int32_t destinationWidth,
                         int32_t destinationHeight);

// What UploadTexture2DData needs of one upload.
struct TextureUploadDesc
{
    // The device that uploads (null: the global device).
    GfxDevice* device = nullptr;
    int32_t textureID = 0;
    const uint8_t* pixels = nullptr;
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipCount = 1;
    int32_t format = 0;
    uint32_t uploadFlags = 0;
    int32_t usageMode = 0;
    int32_t colorSpace = 0;
    int32_t skipCount = 0; // the master texture limit
};
// Skips top levels for the limit (never below 8 x 8) and levels wider or taller than the device's
// maximum; when even the last level is too large, uploads one ARGB32 pixel ff 80 80 ff instead.
void UploadTexture2DData(const TextureUploadDesc& desc);

class Texture2D : public Texture
{
    SK_DECLARE_OBJECT_CLASS(Texture2D, Texture)
public:
    Texture2D(MemLabelId label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(int32_t mode) override;
    void Reset() override;

    // ---- Texture operations
    void ApplySettings() override;
    int32_t GetDataWidth() const override { return m_DeviceWidth; }
    int32_t GetDataHeight() const override { return m_DeviceHeight; }
    bool IsNonPowerOfTwoAllowed() const override;
    int32_t GetWidth() const override { return m_Width; }
    int32_t GetHeight() const override { return m_Height; }
    int32_t GetDimension() const override { return m_Dimension; }
    int32_t GetImageCount() const override;
    int32_t GetTextureID() const override { return m_HasUnscaledCopy ? m_SecondTexID : m_TexID; }
    float GetTexelSizeX() const override;
    float GetTexelSizeY() const override;
    bool CanReload() const override;
    void UnloadFromDevice(bool force) override;
    void UploadToDevice() override;
    bool ExtractImage(ImageReference& destination, int32_t blitMode, bool chooseLevel,
                      int32_t imageIndex) override;

    // ---- Creation
    // Checks the arguments (width and height below 16385, a valid format, device support for the
    // half, float and code-21 formats), sizes the store and creates it. mipCount -1: every level
    // (with kTextureCreateMipMaps) or one. A native texture pointer is registered with the device
    // under the main id and the texture keeps no store. False, logged, with the texture unchanged.
    bool InitTexture(int32_t width, int32_t height, int32_t format, uint32_t flags = kTextureCreateMipMaps,
                     int32_t imageCount = 1, int32_t mipCount = -1, intptr_t nativeTexture = 0);

    // ---- CPU pixels
    // A view of image `imageIndex`, level `mipLevel` of the (unshared) store; false without a
    // store, with an empty store or for a compressed format.
    bool ExtractImage(ImageReference& view, int32_t imageIndex, int32_t mipLevel);
    // Writes one pixel of level 0; outside the image x and y wrap around (wrap mode repeat) or are
    // clamped into it (wrap mode clamp).
    void SetPixel(int32_t imageIndex, int32_t x, int32_t y, const ColorRGBAf& color);
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t colorCount,
                   const ColorRGBAf* colors, int32_t mipLevel = 0, int32_t imageIndex = 0);
    // False (output untouched) when refused.
    bool GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t mipLevel,
                   int32_t imageIndex, ColorRGBAf* output);
    // Nothing unless count equals the level's width x height.
    void SetPixels32(int32_t mipLevel, const ColorRGBA32* colors, int32_t count);
    void ReadPixels(int32_t imageIndex, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t destinationX, int32_t destinationY, bool flipAfterRead, bool recalculateMipMaps);
    // type 0 PNG, 1 JPEG (quality 1-100).
    bool EncodeTo(dynamic_array<uint8_t>& output, int32_t type, int32_t quality);
    bool EncodeToPNG(dynamic_array<uint8_t>& output) { return EncodeTo(output, 0, 0); }
    // Rebuilds the mip levels when asked (uncompressed formats) and uploads; makeNoLongerReadable
    // drops the CPU store at that upload and locks the texture (never reloaded nor unloaded).
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    int32_t GetExpectedMipCount() const;
    // Decodes PNG or JPEG bytes into the CPU store (ImageLoad.h: the format follows the file, a
    // failed load leaves the error picture), then rebuilds the mip levels and uploads.
    // compressionHint not 0 asks for a block-compressed result; markNonReadable drops the CPU
    // store at that upload. True when the bytes were loaded.
    bool LoadImage(const uint8_t* bytes, size_t size, int32_t compressionHint, bool markNonReadable);
    virtual void RebuildMipMaps();
    void UpdateImageData();
    void UploadOnly() { UploadTexture(); }

    // ---- Streamed pixels (AsyncUploadManager.h)
    // Queues the upload of the pixels that the resource names (a byte range of a side file) with
    // the texture's current description (InitTexture without a CPU store); the device texture is
    // complete once the request finished. False without an upload manager, a path or a size.
    bool QueueStreamedUpload(const StreamedResource& source);
    // The request and version of the last queued upload; false when none is in flight.
    bool GetUploadTicket(AsyncUploadRequest*& request, int32_t& version) const;
    // Steps the upload until the queued request finished (nothing when none is in flight).
    void FinishStreamedUpload();
    // After a load without pixels but with streamed data: the data's upload is queued (refused,
    // with an error naming the texture, when its byte count is short of what the sizes describe).
    void QueueLoadedStreamData();
    // After a load of a readable texture whose pixels are streamed: its CPU copy is read from the
    // side file at once, so scripts can read it and the upload takes it like stored pixels. False
    // (an error naming the texture, the copy left as it was) when the stored byte count is short
    // of the copy or the range lies beyond the side file's end.
    bool ReadStreamDataIntoCopy();
    // Adds what the texture itself decides to a request QueueStreamedUpload filled: sizes, the
    // conversion into two image sets when the device cannot take the data as it is, and the second
    // texture.
    virtual void FillUploadRequest(AsyncUploadRequest& request);

    // ---- State
    int32_t GetStoredFormat() const { return m_Format; }
    int32_t GetSecondTextureID() const { return m_SecondTexID; }
    bool HasUnscaledCopy() const { return m_HasUnscaledCopy; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsLocked() const { return m_Locked; }
    const SharedTextureData* GetTextureData() const { return m_TexData; }
    uint32_t GetCreationFlags() const { return m_CreationFlags; }
    // Where the pixels of a texture loaded with streamed data lie ("m_StreamData").
    const StreamingInfo& GetStreamData() const { return m_StreamData; }

protected:
    ~Texture2D() override;

    void InitTextureInternal(int32_t width, int32_t height, int32_t format, int32_t imageSize, uint32_t flags,
                             int32_t imageCount, int32_t mipCount);
    // The data for the main id and for the second id (references the caller hands on or drops).
    void PrepareUploadData(SharedTextureData*& mainData, SharedTextureData*& secondData);
    virtual void UploadTexture();
    // Copies a shared store before it is written to.
    void UnshareTextureData();
    void ReleaseTextureData();
    bool CheckPixelAccess();
    int32_t TextureFormatForSettings() const;
    void ApplySettingsTo(int32_t textureID, bool hasMipMaps, bool notPowerOfTwo);

    int32_t m_Dimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Format = -1;
    int32_t m_DeviceWidth = 0;
    int32_t m_DeviceHeight = 0;
    uint32_t m_CreationFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_HasUnscaledCopy = false;
    bool m_IsReadable = true;
    bool m_Locked = false;
    bool m_NativeRegistered = false;
    int32_t m_SecondTexID = 0;
    // The streamed upload in flight (request and the version that stays current until it ends).
    AsyncUploadRequest* m_UploadRequest = nullptr;
    int32_t m_UploadVersion = 0;
    StreamingInfo m_StreamData;
};

void RegisterClass_Texture2D();
