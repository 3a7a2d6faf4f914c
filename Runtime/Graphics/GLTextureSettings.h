#pragma once
// GLTextureSettings: the sampling settings of a texture (16 bytes, serialized as
// "m_TextureSettings"), and how they reach the render device.
#include <cstdint>

class GfxDevice;

enum TextureFilterMode : int32_t
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum TextureWrapMode : int32_t
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
};

struct GLTextureSettings
{
    int32_t filterMode = kTexFilterBilinear;
    int32_t aniso = 1;
    float mipBias = 0.0f;
    int32_t wrapMode = kTexWrapRepeat;

    void Reset() { *this = GLTextureSettings(); }

    // Stored as "GLTextureSettings": "m_FilterMode", "m_Aniso", "m_MipBias", "m_WrapMode".
    static const char* GetTypeString() { return "GLTextureSettings"; }
    // Memory bytes equal stream bytes (four packed 32-bit fields).
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(filterMode, "m_FilterMode");
        transfer.Transfer(aniso, "m_Aniso");
        transfer.Transfer(mipBias, "m_MipBias");
        transfer.Transfer(wrapMode, "m_WrapMode");
    }
    // Filter mode into 0..2 and wrap mode into 0..1; anisotropy and bias are left as they are.
    void CheckConsistency();
    // Point filtering for half and float texture formats the device cannot filter.
    void AdjustForTextureFormat(int32_t textureFormat);
    // The same for render-texture formats: the depth (1, also point filtered without the depth
    // filtering capability), shadow-map (3) and half codes, the float codes and the integer codes.
    void AdjustForRenderTextureFormat(int32_t renderTextureFormat);
    // Sends the settings for the texture id to the device. A non-power-of-two 2D texture clamps
    // when the device's support is not full; anisotropy is 1 for point filtering and for 0, else the
    // stored level kept within the global limits. The compare mode is the texture's shadow sampling
    // mode (0 compare, 1 no comparison, 2 as the device has it).
    void Apply(GfxDevice& device, int32_t textureID, int32_t dimension, bool hasMips, int32_t colorSpace,
               int32_t compareMode, bool notPowerOfTwo) const;

    // The global anisotropy limits (initially 1 and 16). A minimum below 1 raises the assertion
    // "gUserMinAniso < 1", a maximum above 16 "gUserMaxAniso > 16"; both are stored anyway.
    static void SetGlobalAnisoLimits(int32_t minimum, int32_t maximum);
    static void GetGlobalAnisoLimits(int32_t& minimum, int32_t& maximum);
};
static_assert(sizeof(GLTextureSettings) == 16, "texture settings are four 32-bit fields");
