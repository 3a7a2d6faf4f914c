#pragma once
// LowerResBlitTexture: the texture object behind the render device's lower-resolution surface. The
// device renders the frame at a lower resolution into a surface of its own and registers that
// surface's texture under this object's texture id, so the rest of the engine can name the surface
// like any texture (id, dimension 2, size). The object has no pixels, no upload and no settings of
// its own: ApplySettings does nothing and image extraction fails. It has no type record of its own
// (GetType answers Texture's). Clean-up removes its id from the device's table of registered
// textures without giving the id back.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Graphics/Texture.h"

class LowerResBlitTexture : public Texture
{
public:
    LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

    void CleanupBeforeDestroy() override;
    void ApplySettings() override {}
    int32_t GetWidth() const override { return m_Width; }
    int32_t GetHeight() const override { return m_Height; }
    int32_t GetDimension() const override { return 2; }
    void UnloadFromDevice(bool) override {}
    void UploadToDevice() override {}
    bool ExtractImage(ImageReference&, int32_t, bool, int32_t) override { return false; }
    bool CanReload() const override { return false; }

    // Set by the device side that registers the surface; 0 until then.
    void SetSize(int32_t width, int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }

protected:
    ~LowerResBlitTexture() override = default;

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// The screen's blit texture, made on the first call (base-object label, Reset, AwakeFromLoad(4),
// hide flags 61) and made again when it was destroyed; null when no instance id is left.
LowerResBlitTexture* GetLowerResBlitTexture();
// The blit texture when it exists; never makes one.
LowerResBlitTexture* FindLowerResBlitTexture();
// Destroys the blit texture (graphics clean-up); nothing when there is none.
void ReleaseLowerResBlitTexture();
