/*
 * Keeps one CPU pixel block and its device copy in step for textures whose derived class supplies
 * the upload. A stored block is read between BeginStoredPixels and EndStoredPixels, and the awake
 * step then calls UploadTexture. FinishUpload sets m_Uploaded and UnloadFromDevice clears it, so
 * one device texture is not deleted twice.
 */
#include "Runtime/Graphics/PixelBufferTexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/TextureStoredForm.h"

void PixelBufferTexture::CleanupBeforeDestroy()
{
    // Forced, so a locked texture gives up its device copy too.
    UnloadFromDevice(true);
    m_Pixels.Free();
    Texture::CleanupBeforeDestroy();
}

void PixelBufferTexture::AwakeFromLoad(int32_t mode)
{
    Texture::AwakeFromLoad(mode);
    if ((mode & 4) == 0 || !m_Pixels.IsEmpty())
        UploadTexture();
}

void PixelBufferTexture::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

bool PixelBufferTexture::CanReload() const
{
    return !m_Pixels.IsEmpty() || IsReloadableFromDisk();
}

void PixelBufferTexture::UnloadFromDevice(bool force)
{
    if (m_Locked && !force)
        return;
    if (!m_Uploaded)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->DeleteTexture(m_TexID);
    m_Uploaded = false;
}

void PixelBufferTexture::UploadToDevice()
{
    if (m_Locked)
        return;
    if (!ReloadFromDiskKeepSettings(!m_Pixels.IsEmpty(), m_IsReadable))
        UploadTexture();
}

bool PixelBufferTexture::ExtractImage(ImageReference& destination, int32_t blitMode, bool, int32_t)
{
    return BlitFirstTextureLayer(m_Pixels.GetData(), m_Width, m_Height, m_Format, destination, blitMode);
}

void PixelBufferTexture::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMaps();
    UploadTexture();
}

void PixelBufferTexture::FinishUpload()
{
    RegisterTextureID(m_TexID, this);
    ApplySettings();
    if (GfxDevice* device = GetGfxDevice())
        device->SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
}

uint8_t* PixelBufferTexture::BeginStoredPixels(uint32_t size, bool fits, size_t spare)
{
    UnloadFromDevice(true);
    m_Pixels.Free();
    // With size 1000 and spare 16 the block holds 1016 bytes, while EndStoredPixels records 1000.
    if (fits && size != 0 && !m_Pixels.Allocate(size + spare, 0))
        RefuseStoredTexture(*this, "no memory for its pixels");
    return m_Pixels.GetData();
}

void PixelBufferTexture::EndStoredPixels(uint32_t size, bool fits)
{
    // Judged by the block rather than by size, so a failed allocation reports 0 bytes.
    m_DataSize = m_Pixels.IsEmpty() ? 0u : size;
    if (!fits)
    {
        m_Width = m_Height = m_Depth = 0;
        m_MipCount = 1;
    }
    // Needs the final sizes: width 256 gives 0.00390625, and a zeroed width gives 1 instead of a
    // division by zero.
    m_TexelSizeX = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
    m_TexelSizeY = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
}
