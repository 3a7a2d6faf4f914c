#include "Runtime/GfxDevice/GraphicsCaps.h"
#include <new>
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
GraphicsCaps* s_Caps = nullptr;
alignas(GraphicsCaps) unsigned char s_CapsStorage[sizeof(GraphicsCaps)];
} // namespace

GraphicsCaps::GraphicsCaps()
    : rendererString(kMemGfxDevice), vendorString(kMemGfxDevice), driverVersionString(kMemGfxDevice),
      fixedVersionString(kMemGfxDevice), driverLibraryString(kMemGfxDevice), unsupportedReason(kMemGfxDevice)
{
    // Formats count as supported until the device says otherwise.
    for (bool& supported : supportsTextureFormat)
        supported = true;
    for (bool& supported : supportsRenderTextureFormat)
        supported = true;
    for (bool& supported : supportsRandomWriteOnRenderTextureFormat)
        supported = false;
}

GraphicsCaps& GetGraphicsCaps()
{
    // Built in static storage on first use and never destroyed: device code on any thread may
    // read it during process exit.
    if (s_Caps == nullptr)
        s_Caps = new (s_CapsStorage) GraphicsCaps();
    return *s_Caps;
}

void ResetGraphicsCaps()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps = GraphicsCaps();
}

void FinishGraphicsCaps(GraphicsCaps& caps)
{
    caps.supportsRenderTextures = caps.supportsRenderTextureFormat[0];
    caps.hasRenderTargetArrayIndexFromVertexShader = caps.has2DArrayTextures && caps.gles.hasGeometryShaders;
    EngineCallbacks::Get().graphicsDeviceCreated.Invoke();
}

bool NeedsSoftwareDecompression(const GraphicsCaps& caps, int32_t format)
{
    return IsCompressedTextureFormat(format) && format < kTextureFormatCount &&
           !caps.supportsTextureFormat[format];
}

bool NeedsSoftwareDecompression(int32_t format)
{
    return NeedsSoftwareDecompression(GetGraphicsCaps(), format);
}
