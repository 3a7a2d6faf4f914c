#pragma once
// GLEnumTablesGLES: engine enums to GL enums. A constant part (compare functions, stencil and blend
// operations, blend factors, shader stages, topologies, filters, wrap modes, clear bits,
// capabilities, memory barriers, the sRGB counterpart of each format row) and a per-device part
// built from the capability record once it is filled (texture targets, data types, buffer targets,
// debug-label object kinds, framebuffer targets and the texture format rows with the maps into
// them). Every lookup is an array index; an engine value GL cannot express maps to kGLInvalidEnum,
// which GL rejects with GL_INVALID_ENUM.
//
// Thread rules: built on the thread that owns the GL context while the device initialises;
// read-only afterwards.
#include <cstdint>
#include "Runtime/GfxDevice/opengles/GLEntryPointsGLES.h"

struct GraphicsCaps;

constexpr GLenum kGLInvalidEnum = 0xBEEFBEEF;

// Capability indices of the enable/disable wrappers.
enum GLCapabilityGLES : int32_t
{
    kGLCapBlend = 0,
    kGLCapCullFace = 1,
    kGLCapDebugOutput = 2,
    kGLCapDebugOutputSynchronous = 3,
    kGLCapDepthTest = 4,
    kGLCapDither = 5,
    kGLCapFramebufferSRGB = 6,
    kGLCapLineSmooth = 7,
    kGLCapMultisample = 8,
    kGLCapPolygonOffsetFill = 9,
    kGLCapPolygonOffsetLine = 10,
    kGLCapRasterizerDiscard = 11,
    kGLCapSampleAlphaToCoverage = 12,
    kGLCapScissorTest = 13,
    kGLCapStencilTest = 14,
    kGLCapTextureCubeMapSeamless = 15,
    kGLCapProgramPointSize = 16,
    kGLCapCount = 17,
};

// Buffer target indices.
enum GLBufferTargetGLES : int32_t
{
    kGLBufferElementArray = 0,
    kGLBufferArray = 1,
    kGLBufferCopyWrite = 2,
    kGLBufferCopyRead = 3,
    kGLBufferDispatchIndirect = 4,
    kGLBufferDrawIndirect = 5,
    kGLBufferUniform = 6,
    kGLBufferTransformFeedback = 7,
    kGLBufferShaderStorage = 8,
    kGLBufferAtomicCounter = 9,
    kGLBufferTargetCount = 10,
};

// Flags of a format row.
enum GLFormatFlagsGLES : uint32_t
{
    kGLFormatCompressed = 1,
    kGLFormatBlock4x4 = 2,
    kGLFormatImmutable = 4,
    kGLFormatDepth = 8,
    kGLFormatStencil = 16,
    kGLFormatFloat32 = 32,
    kGLFormatHalf = 64,
    kGLFormatInteger = 128,
};

// One texture format row: how GL stores, uploads and samples a format.
struct GLFormatRowGLES
{
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    uint32_t flags = 0;
    uint32_t swizzle = 0;
    uint32_t blockBytes = 0;

    bool IsDepthStencil() const
    {
        return (flags & (kGLFormatDepth | kGLFormatStencil)) == (kGLFormatDepth | kGLFormatStencil);
    }
    bool IsFloat() const { return (flags & (kGLFormatFloat32 | kGLFormatHalf)) != 0; }
    bool IsInteger() const { return (flags & kGLFormatInteger) != 0; }
};

constexpr int kGLFormatRowCount = 79;
constexpr int kGLSwizzleCount = 9;
constexpr int kGLTextureDimensionCount = 7; // TextureDimension codes 0..6

class GLEnumTablesGLES
{
public:
    // Builds the per-device part from the filled capability record.
    void Init(const GraphicsCaps& caps);

    // ---- Constant part
    static GLenum CompareFunction(int function);   // 0..8
    static GLenum StencilOperation(int operation); // 0..7
    static GLenum BlendFactor(int factor);         // 0..10
    static GLenum BlendOperation(int operation);   // 0..35
    static GLenum ShaderStage(int glesStage);      // 0..5
    static GLenum Topology(int topology);          // 0..5
    static GLenum DrawReadBuffer(int index);       // 0..10
    static GLenum MinFilterNoMips(int filter);     // 0..2
    static GLenum MinFilterMips(int filter);       // 0..2
    static GLenum MagFilter(int filter);           // 0..2
    static GLenum WrapMode(int mode);              // 0..1
    static GLenum ClearBits(int index);            // 0..3
    static GLenum Capability(int capability);      // GLCapabilityGLES
    static GLenum MemoryBarrier(int kind);         // 0..12
    // The swizzle sources (GL_RED ... GL_ZERO / GL_ONE) for red, green, blue and alpha.
    static const GLenum* Swizzle(int index);
    // The sRGB counterpart of a format row (a row without one is its own).
    static int SRGBRow(int row);
    // Texture format (0..61) -> row, render-texture format (0..22) -> row (-1 for none), depth kind
    // (0..2) -> row.
    static int TextureFormatRow(int textureFormat);
    static int RenderTextureFormatRow(int renderTextureFormat);
    static int DepthFormatRow(int depthKind);
    static constexpr int kStencilRow = 32;

    // ---- Per-device part
    GLenum TextureTarget(int dimension) const { return m_TextureTargets[dimension]; }
    GLenum HalfFloatType() const { return m_HalfFloat; }
    GLenum BufferTarget(int index) const { return m_BufferTargets[index]; }
    GLenum DrawFramebufferTarget() const { return m_DrawFramebuffer; }
    GLenum ReadFramebufferTarget() const { return m_ReadFramebuffer; }
    // Debug-label object kinds: 0 buffer, 1 shader, 2 program, 3 query, 4 vertex array, 5 sampler,
    // 6 texture, 7 renderbuffer, 8 framebuffer, 9 transform feedback.
    GLenum LabelObjectKind(int kind) const { return m_LabelKinds[kind]; }

    const GLFormatRowGLES& Row(int row) const { return m_Rows[row]; }
    const GLFormatRowGLES& TextureFormat(int textureFormat, bool sRGB) const;
    // Null for a render-texture format without a row.
    const GLFormatRowGLES* RenderTextureFormat(int renderTextureFormat, bool sRGB) const;
    const GLFormatRowGLES& DepthFormat(int depthKind) const { return m_Rows[DepthFormatRow(depthKind)]; }
    // The row whose internal format is the given one; row 3 (8-bit RGBA) when none is.
    int RowOfInternalFormat(GLenum internalFormat) const;

private:
    void InitFormatRows(const GraphicsCaps& caps);

    GLenum m_TextureTargets[kGLTextureDimensionCount] = {};
    GLenum m_HalfFloat = 0;
    GLenum m_BufferTargets[kGLBufferTargetCount] = {};
    GLenum m_LabelKinds[10] = {};
    GLenum m_DrawFramebuffer = 0;
    GLenum m_ReadFramebuffer = 0;
    GLFormatRowGLES m_Rows[kGLFormatRowCount];
};
