#pragma once
// Texture3D: a volume texture, its mip chain kept in one raw CPU buffer (plus one spare pixel, which
// GetDataSize does not count) and uploaded to the device in one call (class "Texture3D", persistent id 117,
// dimension 3). It never converts, rescales or pads: a size or format the device cannot take is refused at
// creation, each refusal one error with the texture's instance id:
//   "Texture3D has non-power of two size (%dx%dx%d)"
//   "Invalid texture format (%d) for Texture3D"
//   "Texture3D does not support compressed formats (format %d)"
//   "Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)" (2048)
//   "Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed"
// A new volume's pixels read 0xCD. A volume that is not readable gives its buffer back at the
// upload. Loaded data whose byte count does not match its sizes is refused ("Texture '%s'
// refused: ...").
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Graphics/PixelBufferTexture.h"

class Texture3D : public PixelBufferTexture
{
    SK_DECLARE_OBJECT_CLASS(Texture3D, Texture)
public:
    Texture3D(MemLabelId label, ObjectCreationMode mode);

    int32_t GetDimension() const override { return 3; }

    bool InitTexture(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap);
    // Rebuilds the mip levels of the volume.
    void RebuildMipMaps() override;

protected:
    ~Texture3D() override = default;

private:
    void UploadTexture() override;
};

void RegisterClass_Texture3D();
