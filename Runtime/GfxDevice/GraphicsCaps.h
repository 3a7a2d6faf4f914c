#pragma once
// GraphicsCaps: the one process-wide record of what the render device can do. The device fills
// it while it initialises (the OpenGL ES capability set-up, InitGraphicsCapsGLES); everything else
// reads it through GetGraphicsCaps and never asks the graphics API for these facts again.
//
// Life: the Shaders module's object-model stage creates it (CreateGraphicsCaps; a use before that
// creates it too), the device fills it, FinishGraphicsCaps derives the flags that follow and
// announces it, ResetGraphicsCaps returns it to its defaults when the device is destroyed, and
// DestroyGraphicsCaps frees its strings when the module stops. The record itself lives in static
// storage, so a late reader never finds it gone.
//
// The project check (GraphicsCaps::CheckProjectSupport) gives the reason why this device cannot run
// the project, in these texts ("%s" the device name, "%i.%i" the driver's major and minor version):
//   "Your GPU (%s) or driver doesn't support linear rendering"
//   "OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i"
//   "OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i"
//   "Your GPU (%s) or driver doesn't support OpenGL ES 3"
//   "OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i"
//   "OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i"
//
// Field names are the ones the OpenGL ES capability rules use; docs/NAMES.md lists the names other
// parts of the engine know them by.
//
// Thread rules: written on the thread that creates the device, before any other thread renders;
// read-only afterwards until the device is destroyed.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

constexpr int kTextureFormatCount = 62;       // TextureFormat codes 0..61
constexpr int kRenderTextureFormatCount = 23; // RenderTextureFormat codes 0..22
constexpr int kMaxGLESProgramKinds = 10;

// The OpenGL ES part of the record.
struct GraphicsCapsGLES
{
    int32_t level = 0; // context level: 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1+AEP, 5..12 desktop core
    bool isClamped = false;
    int32_t maxVertexAttribs = 0;
    int32_t maxSamples = 1;
    bool hasVertexTextures = false;
    int32_t maxUniformBufferBindings = 0;
    int32_t maxTransformFeedbackBuffers = 0;
    int32_t maxShaderStorageBufferBindings = 0;
    int32_t maxAtomicCounterBufferBindings = 0;
    int32_t maxUniformBlockSize = 0;
    int32_t maxVertexUniformComponents = 0;
    int32_t versionNumber = 0;
    int32_t programKinds[kMaxGLESProgramKinds] = {};
    int32_t programKindCount = 0;
    int32_t defaultRenderTextureFormat = 0;
    int32_t genericBufferTarget = 1;
    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;
    bool isNvidia = false;
    bool isAMD = false;
    bool isVivante = false;
    bool isLowEndES2Gpu = false;
    bool invalidateDontCareSurfaces = false;
    bool clearDontCareSurfaces = false;
    bool hasTextureSRGBDecode = false;
    bool hasFramebufferSRGBEnable = false;
    bool reservedFlag0 = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
    bool useProgramBinaryCache = false;
    bool hasProgramBinaryRetrievableHint = false;
    bool hasGeometryShaders = false;
    bool hasTessellation = false;
    bool hasUniformBuffers = false;
    bool hasKHRDebug = false;
    bool reservedFlag1 = false;
    bool hasDebugLabel = false;
    bool hasBlitFramebuffer = false;
    bool hasReadDrawFramebuffer = false;
    uint32_t framebufferTarget = 0x8D40; // GL_FRAMEBUFFER
    bool hasMultisampleBlitScaled = false;
    bool hasInvalidateFramebuffer = false;
    bool hasDrawBuffers = false;
    bool desktopES2CompatWorkaround = false;
    bool hasDepth24 = false;
    int32_t textureSwizzleSupport = 0; // 0 none, 1 BGRA formats only, 2 channel swizzle
    bool hasTextureStorage = false;
    bool isNotDesktopLevel = false;
    bool hasTextureBaseLevel = false;
    bool hasCopyImage = false;
    bool hasSeamlessCubeMap = false;
    bool hasTextureStorageES2 = false;
    bool hasSamplerObjects = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasCopyBuffer = false;
    bool useMappedDynamicVBO = false;
    bool hasVertexArrayObjects = false;
    bool hasDrawIndirect = false;
    bool hasDrawBaseVertex = false;
    bool hasPackedDepthStencil = false;
    bool hasFenceSync = false;
    bool hasProgramPointSize = false;
    bool hasHighpFloatInFragment = false;
    bool hasShaderTextureLod = false;
    bool useTextureCubeLodWorkaround = false;
    // Point-light shadow cubemaps are drawn as 8-bit colour (render-texture format 0) with the
    // depth packed into it, for devices without depth cubemaps.
    bool cubeShadowMapsAsColor = false;
    bool reservedFlag2 = false;
    bool noBinaryCacheForGeometry = false;
    bool reservedFlag3 = false;
    bool noImmutableS3TCStorage = false;
    bool hasTexStorageFullMips = false;
    bool noSeparateStencilWithPackedDepth = false;
    bool useBufferTargetByUsage = false;
    bool clearAlphaBeforePresent = false;
    bool hasPolygonMode = false;
    bool hasClearDepthf = false;
    bool hasDisjointTimerQuery = false;
    bool hasImplementationColorRead = false;
    bool hasInternalFormatQuery = false;
    bool hasNVDepthNonlinear = false;
    bool hasNVCoverageSample = false;
    bool hasRenderToMipLevels = false;
    int32_t majorVersion = 0;
    int32_t minorVersion = 0;
};

struct GraphicsCaps
{
    GraphicsCaps();

    // Identity strings.
    EngineString rendererString;
    EngineString vendorString;
    EngineString driverVersionString;
    EngineString fixedVersionString;
    EngineString driverLibraryString;
    // Why this GPU cannot run the build; empty when it can (read by the graphics start-up).
    EngineString unsupportedReason;

    float reservedFloat = 0.0f;
    int32_t reservedWord = 0;
    // 20 = level 2.0, 30 = 3.0, ...; the legacy deferred path needs 30 or more.
    int32_t shaderLevel = 20;
    // The hardware tier program variants of tier 0 to 2 must match (higher tiers fit any device).
    int32_t activeTier = 2;
    // The most random-write (image or storage buffer) parameters one program may use.
    int32_t maxRandomWrites = 0;
    // The device renders into sRGB targets, so a project in linear colour space can run.
    bool supportsLinearRendering = false;
    uint32_t requiredVertexChannels = 0;
    float videoMemoryMB = 0.0f;
    bool usesOpenGLClipSpace = false;
    int32_t reservedInt = 0;
    int32_t maxAnisotropy = 1;
    int32_t maxTexImageUnits = 8;
    int32_t maxTexUnits = 8;
    int32_t maxTextureSize = 256;
    int32_t maxCubeMapSize = 256;
    int32_t maxRenderTextureSize = 256;
    int32_t maxTextureArraySlices = 1;
    int32_t maxMRTs = 1;
    bool hasNonES2Features = false;
    int32_t maxComputeBufferInputs = 0;
    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasStereoRendering = false;
    bool hasMultiSample = false;
    bool hasMultiSampleAutoResolve = false;
    // Multisampled colour targets are resolved by the store action of their render pass.
    bool multisampleResolvedByStore = false;
    // Multisampled depth and stencil may be resolved by a store action.
    bool depthResolveSupported = false;
    bool reservedFlagA = false;
    bool hasSeparateMRTBlend = false;
    bool reservedFlagB = false;
    bool hasBlendMinMax = false;
    bool hasBlendAdvanced = false;
    bool hasBlendAdvancedCoherent = false;
    // Alpha factors and operation independent of the colour ones, the subtract operations, and the
    // logical operations (blend operations 5-20; no OpenGL ES or Metal device has them).
    bool hasSeparateAlphaBlend = true;
    bool hasBlendSubtract = true;
    bool hasBlendLogicOps = false;
    bool hasTimerQuery = false;
    bool reservedFlagC = false;
    bool supportsTextureFormat[kTextureFormatCount];
    bool supportsRenderTextureFormat[kRenderTextureFormatCount];
    bool supportsRandomWriteOnRenderTextureFormat[kRenderTextureFormatCount];
    bool hasHalfFloatFiltering = false;
    bool hasFloatFiltering = false;
    // Depth render textures (render-texture format 1) can be sampled with filtering (devices of the
    // newer API levels).
    bool hasDepthTextureFiltering = false;
    bool isDesktopLevel = false;
    bool isESLevel = false;
    bool has3DTextures = false;
    bool has2DArrayTextures = false;
    bool hasCubeArrayTextures = false;
    int32_t npotSupport = 0; // 0 none, 1 restricted (no mip maps), 2 full
    // Compressed textures need power-of-two sides on a device without full non-power-of-two support.
    bool compressedTexturesNeedPowerOfTwo = false;
    int32_t npotRenderTextureSupport = 0;
    bool hasSRGBReadWrite = false;
    bool hasComputeShaders = false;
    bool hasInstancing = false;
    bool reservedFlagD = false;
    bool has3DAndArrayTextures = false;
    bool hasNativeShadowMaps = false;
    bool hasNativeShadowMapsCopy = false;
    bool hasNativeDepthTexture = false;
    bool hasStencilInDepthTexture = false;
    bool hasShadowCompare = false;
    bool defaultLoadActionDontCare = false;
    bool reservedFlagE = false;
    bool isDesktopLevelCopy = false;
    bool hasGPUSkinning = false;
    // CPU-skinned vertex buffers are created as streamed buffers (usage 2) on the OpenGL devices.
    bool hasStreamSkinBuffers = false;
    bool hasVertexHalfFloat = false;
    // Vertex input of normalised signed bytes (a mesh's SNorm8 channels are drawn as they are).
    bool hasVertexSNorm8 = true;
    // The device draws quad lists; without it dynamic chunks of quads are drawn as triangles.
    bool hasNativeQuad = false;
    // 32-bit vertex colours are kept in the device's preferred byte order (the mesh's colour-order
    // flag takes this value).
    bool hasDeviceOrderVertexColors = false;
    bool hasSparseTextures = false;
    uint32_t copyTextureSupport = 0;
    bool isES2Level = false;
    bool srgbBlitNeedsToggle = false;
    bool srgbWriteFollowsTarget = false;
    // A reversed depth buffer (depth cleared to 0, comparisons mirrored): the device projection
    // maps depth to [0, 1] reversed.
    bool usesReverseZ = false;
    // The device's clear touches only the viewport; without it (or with the second flag) a target
    // the viewport does not cover is cleared with a quad (DrawHelpers.h). The OpenGL ES and Metal
    // devices leave both off.
    bool clearRespectsViewport = false;
    bool alwaysClearWithQuad = false;

    // What render-texture creation checks. Sample-count masks have bit n set when n samples work:
    // one per render-texture format, the same for sRGB surfaces, and one per depth format (none,
    // 16-bit, 24-bit).
    uint32_t renderTextureSampleMasks[kRenderTextureFormatCount] = {};
    uint32_t renderTextureSampleMasksSRGB[kRenderTextureFormatCount] = {};
    uint32_t depthFormatSampleMasks[3] = {};
    bool hasRenderToCubemap = true;
    bool hasRenderTo3D = false;
    bool hasMipMappedRenderTextures = true;
    bool noMipMappedVolumeRenderTextures = false;
    // Multisampled colour surfaces are sampled without a resolve surface.
    bool hasMultisampledTextureSampling = false;
    // The depth buffer of a single-sample 2D render texture can be sampled as a texture.
    bool hasSampleableDepthRenderTexture = false;
    // Render textures need no flipped projection (their rows are stored as the screen's).
    bool noRenderTextureFlip = false;

    GraphicsCapsGLES gles;

    // Derived once the device has filled the record (FinishGraphicsCaps).
    bool supportsRenderTextures = false;
    bool hasRenderTargetArrayIndexFromVertexShader = false;
    // Rendering path 2 (legacy deferred lighting): shader level 30 or more, a sampleable native
    // depth texture for the lighting pass, and 450 MB of memory or more (or an unknown amount).
    bool supportsLegacyDeferred = false;
    // Rendering path 3 (deferred shading) and the passes of light mode "Deferred": OpenGL ES 3
    // contexts with four colour targets and render textures.
    bool supportsDeferredShading = false;

    // The reason why this device cannot run the project, empty when it can (the texts above).
    // renderer: the device's GfxRenderer code; colorSpace: the project's (ColorSpace.h).
    static void CheckProjectSupport(EngineString& message, const GraphicsCaps& caps, int32_t renderer,
                                    int colorSpace);
    // The same for the running device (kGfxRendererNone without one) and the active colour space.
    static void CheckProjectSupport(EngineString& message, const GraphicsCaps& caps);
};

// The record; created on first use when CreateGraphicsCaps has not run.
GraphicsCaps& GetGraphicsCaps();
// Creates the record when it does not exist.
void CreateGraphicsCaps();
// Back to the defaults, strings freed; the next use creates the record again.
void DestroyGraphicsCaps();
// Back to the defaults (the device is gone).
void ResetGraphicsCaps();
// Derives the flags that follow from the filled record and invokes the engine's device-created
// callbacks (EngineCallbacks::graphicsDeviceCreated when present). The memory figure of the legacy
// deferred rule is the device's installed memory.
void FinishGraphicsCaps(GraphicsCaps& caps);

// True for a format of the compressed set (IsCompressedTextureFormat) whose support flag the
// record does not set: the device uploads decode it on the CPU (Runtime/Image/TextureDecompression.h).
bool NeedsSoftwareDecompression(const GraphicsCaps& caps, int32_t format);
// The same against the device's record.
bool NeedsSoftwareDecompression(int32_t format);
// The derivation alone, with the installed memory in MB (0 when unknown).
void ComputeDerivedGraphicsCaps(GraphicsCaps& caps, int32_t physicalMemoryMB);
// The derivation with the installed memory, without the callbacks: each device runs it when it
// has filled the record, so a device created directly answers the derived flags too.
void DeriveGraphicsCaps(GraphicsCaps& caps);
