// Texture2D::LoadImage: the image loader writes the texture's CPU store through ImageLoadTarget.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageLoad.h"

namespace
{
// Lets the image loader size and fill a texture through the ImageLoadTarget interface. The store
// is looked up on each query and not cached, so sizes asked for after InitTexture come from the
// store the texture has by then.
class Texture2DLoadTarget final : public ImageLoadTarget
{
public:
    explicit Texture2DLoadTarget(Texture2D& texture) : m_Texture(texture) {}

    int32_t GetDataWidth() const override { return Data() != nullptr ? Data()->GetWidth() : 0; }
    int32_t GetDataHeight() const override { return Data() != nullptr ? Data()->GetHeight() : 0; }
    int32_t GetDataFormat() const override { return Data() != nullptr ? Data()->GetFormat() : 0; }
    bool HasMipMap() const override { return m_Texture.HasMipMap(); }
    bool InitTexture(int32_t width, int32_t height, int32_t format, bool mipChain) override
    {
        return m_Texture.InitTexture(width, height, format, mipChain ? kTextureCreateMipMaps : 0u);
    }
    bool GetLevel0(ImageReference& view) override { return m_Texture.ExtractImage(view, 0, 0); }
    // Only noted here; LoadImage hands it to Apply once the loader has finished with the pixels.
    void MarkNonReadable() override { m_MarkNonReadable = true; }
    uint32_t GetMaxImageSide() const override { return uint32_t(GetGraphicsCaps().maxTextureSize); }
    bool SupportsTextureFormat(int32_t format) const override
    {
        // The range test must come first, as it guards the table index.
        return format >= 0 && format < kTextureFormatCount && GetGraphicsCaps().supportsTextureFormat[format];
    }

    bool MarkedNonReadable() const { return m_MarkNonReadable; }

private:
    const SharedTextureData* Data() const { return m_Texture.GetTextureData(); }

    Texture2D& m_Texture;
    bool m_MarkNonReadable = false;
};
} // namespace

bool Texture2D::LoadImage(const uint8_t* bytes, size_t size, int32_t compressionHint, bool markNonReadable)
{
    Texture2DLoadTarget target(*this);
    // The leading :: is needed: inside this member function the plain name would find
    // Texture2D::LoadImage itself.
    const bool loaded = ::LoadImage(target, bytes, size, compressionHint, markNonReadable);
    // Runs whether or not the load succeeded; the result only goes back to the caller.
    Apply(true, target.MarkedNonReadable());
    return loaded;
}
