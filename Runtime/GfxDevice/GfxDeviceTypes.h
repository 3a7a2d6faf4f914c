#pragma once
// The plain records and codes that travel through the render device interface: renderer codes,
// shader stages, draw ranges, texture bindings, render surfaces and render-target set-ups, the
// state-object descriptors, integer rectangles and the matrix stack.
//
// Layouts are 64-bit: records that hold addresses hold pointers, and sizes come from sizeof; where
// a record's 32-bit size is quoted it is named as a constant beside a static_assert of its size.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"

// The renderer behind a device (GfxDevice::GetRenderer).
enum GfxRenderer : int32_t
{
    kGfxRendererNone = 4, // a client without a real device, or no back-end
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
};

// The graphics API the platform chose (GetPlatformRenderingAPI): 2 OpenGL ES 2, 3 OpenGL ES 3,
// 4 Metal. Any other value maps to kGfxRendererNone.
GfxRenderer RendererFromPlatformAPI(int32_t platformAPI);
bool IsOpenGLESRenderer(int32_t renderer);

// Shader stages in the device's numbering: the six per-stage slots of SetShaders, the stage
// argument of SetTextures, the Metal device's stages 1 to 5. The OpenGL ES code numbers its
// stages differently (GL stage index, below); convert only through the functions here.
enum ShaderStage : int32_t
{
    kShaderStageNone = 0,
    kShaderStageVertex = 1,
    kShaderStageFragment = 2,
    kShaderStageGeometry = 3,
    kShaderStageHull = 4,   // tessellation control
    kShaderStageDomain = 5, // tessellation evaluation
    kShaderStageCount = 6,
};

// The OpenGL ES stage index: 0 vertex, 1 tessellation control, 2 tessellation evaluation,
// 3 geometry, 4 fragment, 5 compute (the order of the GL stage tables and of the shader build
// reports).
enum GLESStageIndex : int32_t
{
    kGLESStageVertex = 0,
    kGLESStageTessControl = 1,
    kGLESStageTessEvaluation = 2,
    kGLESStageGeometry = 3,
    kGLESStageFragment = 4,
    kGLESStageCompute = 5,
    kGLESStageCount = 6,
};
// -1 for kShaderStageNone and values out of range.
int32_t ShaderStageToGLESStageIndex(ShaderStage stage);
// kShaderStageNone for the compute index and values out of range.
ShaderStage ShaderStageFromGLESStageIndex(int32_t index);

// Topology codes of draw ranges.
enum GfxPrimitiveType : uint32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
    kPrimitiveTypeCount = 6,
};
// Primitives of one instance drawing `count` indices or vertices (0 for an unknown topology).
uint32_t GetPrimitiveCount(uint32_t topology, uint32_t count);

// One range of GfxDevice::DrawBuffers. With an index buffer it draws indexCount indices from the
// byte offset firstIndexByte of the 16-bit index buffer; without one vertexCount vertices from
// firstVertex. An instance count of 0 counts as 1.
struct DrawBuffersRange
{
    uint32_t topology = kPrimitiveTriangles;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
    uint32_t reserved = 0; // no device reads it
};
static_assert(sizeof(DrawBuffersRange) == 32, "a draw range is eight 32-bit words");

// A texture bound to a shader stage.
struct GfxTextureBinding
{
    int32_t textureUnit = 0;
    int32_t samplerUnit = -1;
    int32_t textureID = 0;
};
static_assert(sizeof(GfxTextureBinding) == 12, "texture bindings are three 32-bit integers");

// Texture dimension codes (render surfaces, uploads, texture parameters).
enum TextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDim2DArray = 5,
    kTexDimCubeArray = 6,
};

// Depth-buffer kinds.
enum DepthBufferFormat : int32_t
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24Stencil = 2,
};

// GfxDevice::Clear flags.
enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

// Render-surface creation flags.
enum RenderSurfaceFlags : uint32_t
{
    kSurfaceCreateMipmap = 0x2,
    kSurfaceCreateFailed = 0x40, // set by the base when the back-end could not create the surface
};

// The device-independent render surface record. A device appends fields of its own: the whole
// record is GfxDevice::GetRenderSurfaceSize bytes, allocated by GfxDevice::AllocRenderSurface.
struct RenderSurfaceBase
{
    int32_t textureID;
    int32_t width;
    int32_t height;
    int32_t depth; // the depth of a 3D surface, the slice count of an array surface
    int32_t samples;
    uint32_t flags;
    int32_t dim;
    uint8_t loadAction;
    uint8_t storeAction;
    uint8_t colorSurface; // 1 colour, 0 depth
    uint8_t backBuffer;
};
static_assert(sizeof(RenderSurfaceBase) == 32, "the base surface record is 32 bytes");
using RenderSurfaceHandle = RenderSurfaceBase*;

constexpr int kMaxColorRenderTargets = 8;

// The targets GfxDevice::SetRenderTargets binds.
struct RenderTargetSetup
{
    RenderSurfaceBase* color[kMaxColorRenderTargets] = {};
    RenderSurfaceBase* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    int32_t depthSlice = 0;
    // The load and store actions of this binding (taken from the surfaces' pending actions).
    uint8_t colorLoadAction[kMaxColorRenderTargets] = {};
    uint8_t colorStoreAction[kMaxColorRenderTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
    // Binding flags; bit 4 applies the setup at once.
    uint32_t flags = 0;
};
// The 32-bit record (nine 4-byte addresses, four words, the actions, two bytes of padding and the
// flags) was 76 bytes.
constexpr size_t k32BitRenderTargetSetupSize = 76;
static_assert(sizeof(RenderTargetSetup) == (kMaxColorRenderTargets + 1) * sizeof(void*) + 16 +
                                               2 * kMaxColorRenderTargets + 2 + 2 /* padding */ + 4,
              "render-target set-up: nine surface pointers, four 32-bit words, the actions and the flags");

// An integer rectangle (viewports, scissor rectangles): origin and size in pixels.
struct RectInt
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const RectInt& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// Converts a rectangle between bottom-left and top-left origin inside a target of the given
// height; sizes never turn negative.
RectInt FlipRectY(const RectInt& rect, int32_t targetHeight);

// ---- State-object descriptors. Equal descriptors give the same state object; equality is
// byte-wise, so every byte (reserved ones too) is set.

struct GfxBlendTarget
{
    uint8_t writeMask = 0xF; // bit 3 red, bit 2 green, bit 1 blue, bit 0 alpha
    uint8_t srcBlend = 1;    // one
    uint8_t dstBlend = 0;    // zero
    uint8_t srcBlendAlpha = 1;
    uint8_t dstBlendAlpha = 0;
    uint8_t blendOp = 0;
    uint8_t blendOpAlpha = 0;
    uint8_t reserved = 0;
};
struct GfxBlendStateDesc
{
    GfxBlendTarget targets[kMaxColorRenderTargets];
    uint32_t flags = 0; // bit 0 separate entry per target, bit 1 alpha to coverage
};
static_assert(sizeof(GfxBlendStateDesc) == 68, "blend descriptor: 8 x 8 bytes and a flag word");

struct GfxDepthStateDesc
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = 4; // less or equal
};
static_assert(sizeof(GfxDepthStateDesc) == 2, "depth descriptor: two bytes");

struct GfxStencilStateDesc
{
    uint8_t enabled = 0;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint8_t reserved = 0;
    uint8_t frontFunc = 8, frontPass = 0, frontFail = 0, frontZFail = 0;
    uint8_t backFunc = 8, backPass = 0, backFail = 0, backZFail = 0;
};
static_assert(sizeof(GfxStencilStateDesc) == 12, "stencil descriptor: twelve bytes");

enum GfxCullMode : int32_t
{
    kCullUnknown = -1,
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};
struct GfxRasterStateDesc
{
    int32_t cullMode = kCullBack;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
};
static_assert(sizeof(GfxRasterStateDesc) == 12, "raster descriptor: three 32-bit words");

// The device's shared, immutable state objects (one per distinct descriptor, alive as long as the
// device). Back-ends keep their own objects behind the same addresses.
struct DeviceBlendState
{
    GfxBlendStateDesc desc;
};
struct DeviceDepthState
{
    GfxDepthStateDesc desc;
};
struct DeviceStencilState
{
    GfxStencilStateDesc desc;
};
struct DeviceRasterState
{
    GfxRasterStateDesc desc;
};

// Sixteen matrices and a depth; Reset leaves one identity matrix.
struct MatrixStack
{
    static constexpr int kCapacity = 16;
    Matrix4x4f matrices[kCapacity];
    int32_t depth = 0;

    void Reset();
    // False (and nothing changes) when the stack is full, or when it would become empty.
    bool Push(const Matrix4x4f& matrix);
    bool Pop();
    const Matrix4x4f& Top() const { return matrices[depth > 0 ? depth - 1 : 0]; }
};
