#pragma once
// Cubemap: a Texture2D whose CPU store holds six square images, the faces in face order 0..5
// (persistent id 89), uploaded as one device cubemap with clamped wrapping. It keeps the six 2D
// textures its faces were made from ("m_SourceTextures", six empty links after construction).
//
// Texts (errors with the texture's instance id): "Texture has non-power of two size", "Cubemap
// faces must be square", "GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6" (an upload of
// data that is not six square faces: nothing is uploaded), "Rebuilding mipmaps of compressed
// textures is not supported", "Cubemap must have 6 faces".
//
// Thread rules: main thread, as Texture2D.
#include <cstdint>
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/PPtr.h"

extern const char* const kCubemapNotSquareMessage;     // "Cubemap faces must be square"
extern const char* const kNonPowerOfTwoTextureMessage; // "Texture has non-power of two size"
extern const char* const kCubemapUploadShapeMessage;   // "GetGPUWidth() != GetGPUHeight() || ..."

class Cubemap : public Texture2D
{
    SK_DECLARE_OBJECT_CLASS(Cubemap, Texture2D)
public:
    Cubemap(MemLabelId label, ObjectCreationMode mode);

    // Power-of-two square faces only; then the store of six images.
    bool InitTexture(int32_t width, int32_t height, int32_t format, uint32_t flags = kTextureCreateMipMaps,
                     int32_t mipCount = -1, intptr_t nativeTexture = 0);

    int32_t GetImageCount() const override { return 6; }
    int32_t GetDimension() const override { return kTextureDimensionCube; }
    void RebuildMipMaps() override;
    // Faces of the device size, all six in one image; clamped; never converted.
    void FillUploadRequest(AsyncUploadRequest& request) override;

    dynamic_array<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }
    static constexpr int32_t kTextureDimensionCube = 4;

protected:
    ~Cubemap() override = default;
    void UploadTexture() override;

private:
    dynamic_array<PPtr<Texture2D>> m_SourceTextures;
};

void RegisterClass_Cubemap();
