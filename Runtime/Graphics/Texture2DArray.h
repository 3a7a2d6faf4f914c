#pragma once
// Texture2DArray: an array of equally sized 2D slices, each a mip chain, kept in one raw CPU buffer
// and uploaded to the device in one call (class "Texture2DArray", persistent id 187, dimension 5).
// It never converts, rescales or pads: a size or format the device cannot take is refused at
// creation, each refusal one error with the texture's instance id:
//   "Texture2DArray is not supported on this platform/GPU"
//   "Texture2DArray has non-power of two size"
//   "Invalid texture format (%i) for Texture2DArray"
//   "Texture2DArray has out of range width (got %i max supported %i)" (and height, and depth)
//   "Texture2DArray is too large; only support up to 2GB sizes"
// A new array's pixels read 0xFF. The buffer stays after the upload. Loaded data whose byte count
// does not match its sizes is refused ("Texture '%s' refused: ...").
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Graphics/PixelBufferTexture.h"

class Texture2DArray : public PixelBufferTexture
{
    SK_DECLARE_OBJECT_CLASS(Texture2DArray, Texture)
public:
    Texture2DArray(MemLabelId label, ObjectCreationMode mode);

    int32_t GetDimension() const override { return 5; }

    bool InitTexture(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap);
    // Rebuilds the mip levels of every slice.
    void RebuildMipMaps() override;
    uint32_t GetSliceSize() const { return m_SliceSize; }

protected:
    ~Texture2DArray() override = default;

private:
    void UploadTexture() override;
    uint32_t m_SliceSize = 0;
};

void RegisterClass_Texture2DArray();
