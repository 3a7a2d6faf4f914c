/*
 * Translates the engine's small integer codes into OpenGL ES enums and upload descriptions. Fixed
 * tables answer the questions that do not depend on the device, and out-of-range codes get a
 * fallback instead of a read past the table. Init fills the device-dependent members from
 * GraphicsCaps and ends by building m_Rows. Format queries then take two steps: a code is mapped
 * to a row number, optionally moved to its sRGB partner, and that number indexes m_Rows. Row
 * numbers are therefore a contract shared by the code-to-row tables, SRGBCounterpart and
 * InitFormatRows, and Init has to run before the format lookups.
 */
#include "Runtime/GfxDevice/opengles/GLEnumTablesGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Marks table slots that have no GL equivalent, so a hole inside a table and an index outside it
// give the caller the same result.
constexpr GLenum I = kGLInvalidEnum;

// Enums of extensions and desktop levels that the GLES headers may not name.
constexpr GLenum kSRGB = 0x8C40;               // GL_SRGB_EXT
constexpr GLenum kSRGBAlpha = 0x8C42;          // GL_SRGB_ALPHA_EXT
constexpr GLenum kBGRA = 0x80E1;               // GL_BGRA_EXT
constexpr GLenum kBGRA8 = 0x93A1;              // GL_BGRA8_EXT
constexpr GLenum kR16 = 0x822A;                // GL_R16
constexpr GLenum kDepth16NonlinearNV = 0x8E2C; // GL_DEPTH_COMPONENT16_NONLINEAR_NV
constexpr GLenum kCoverage4NV = 0x8ED0;        // GL_COVERAGE_COMPONENT4_NV
// Differs numerically from the core GL_HALF_FLOAT, so the two cannot be swapped; Init picks one
// according to the level.
constexpr GLenum kHalfFloatOES = 0x8D61;       // GL_HALF_FLOAT_OES
constexpr GLenum kDXT1 = 0x83F0, kDXT3 = 0x83F2, kDXT5 = 0x83F3;
constexpr GLenum kSDXT1 = 0x8C4C, kSDXT3 = 0x8C4E, kSDXT5 = 0x8C4F;
constexpr GLenum kRGTC1 = 0x8DBB, kRGTC2 = 0x8DBD;
constexpr GLenum kBPTCFloat = 0x8E8F, kBPTC = 0x8E8C, kSBPTC = 0x8E8D;
constexpr GLenum kPVRTC2 = 0x8C01, kPVRTC4 = 0x8C00, kPVRTCA2 = 0x8C03, kPVRTCA4 = 0x8C02;
constexpr GLenum kSPVRTC2 = 0x8A54, kSPVRTC4 = 0x8A55, kSPVRTCA2 = 0x8A56, kSPVRTCA4 = 0x8A57;
constexpr GLenum kATCRGB = 0x8C92, kATCRGBAInterpolated = 0x87EE;
constexpr GLenum kETC1 = 0x8D64;
constexpr GLenum kBufferObjectEXT = 0x9151, kShaderObjectEXT = 0x8B48, kProgramObjectEXT = 0x8B40;
constexpr GLenum kQueryObjectEXT = 0x9153, kVertexArrayObjectEXT = 0x9154;
constexpr GLenum kAdvancedFirst = 0x9294; // GL_MULTIPLY_KHR

// Position is the caller's code, so entries must not be reordered. Codes 0 and 8 both give
// GL_ALWAYS.
const GLenum kCompare[9] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                            GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kStencilOps[8] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                               GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
const GLenum kBlendFactors[11] = {GL_ZERO,
                                  GL_ONE,
                                  GL_DST_COLOR,
                                  GL_SRC_COLOR,
                                  GL_ONE_MINUS_DST_COLOR,
                                  GL_SRC_ALPHA,
                                  GL_ONE_MINUS_SRC_COLOR,
                                  GL_DST_ALPHA,
                                  GL_ONE_MINUS_DST_ALPHA,
                                  GL_SRC_ALPHA_SATURATE,
                                  GL_ONE_MINUS_SRC_ALPHA};
// Reached through BlendOperation with an offset of 21, so entry 0 answers operation 21 and entry
// 14 answers operation 35.
const GLenum kAdvanced[15] = {
    GL_MULTIPLY_KHR,   GL_SCREEN_KHR,    GL_OVERLAY_KHR,        GL_DARKEN_KHR,    GL_LIGHTEN_KHR,
    GL_COLORDODGE_KHR, GL_COLORBURN_KHR, GL_HARDLIGHT_KHR,      GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR,
    GL_EXCLUSION_KHR,  GL_HSL_HUE_KHR,   GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR};
const GLenum kStages[6] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                           GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};
// Code 2 has no GL primitive here and yields kGLInvalidEnum; callers have to handle that topology
// before drawing.
const GLenum kTopologies[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, I, GL_LINES, GL_LINE_STRIP, GL_POINTS};
// Color attachment n sits at index n + 3, so index 5 gives GL_COLOR_ATTACHMENT2 and the last
// index, 10, gives GL_COLOR_ATTACHMENT7. Index 1 has no GL buffer.
const GLenum kDrawReadBuffers[11] = {GL_NONE,
                                     I,
                                     GL_BACK,
                                     GL_COLOR_ATTACHMENT0,
                                     GL_COLOR_ATTACHMENT1,
                                     GL_COLOR_ATTACHMENT2,
                                     GL_COLOR_ATTACHMENT3,
                                     GL_COLOR_ATTACHMENT4,
                                     GL_COLOR_ATTACHMENT5,
                                     GL_COLOR_ATTACHMENT6,
                                     GL_COLOR_ATTACHMENT7};
// Filter code 2 blends between mip levels, which has no meaning without mips, so it is invalid
// here while kMinMips maps it to GL_LINEAR_MIPMAP_LINEAR.
const GLenum kMinNoMips[3] = {GL_NEAREST, GL_LINEAR, I};
const GLenum kMinMips[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
// GL magnification accepts only nearest and linear, so filter code 2 falls back to GL_LINEAR.
const GLenum kMag[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const GLenum kWrap[2] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
const GLenum kClear[4] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
// Must stay in the order of the capability codes that kGLCapCount counts. If the count grows
// without a new entry here, the language fills the missing tail with zeros and the compiler does
// not complain.
const GLenum kCapabilities[kGLCapCount] = {GL_BLEND,
                                           GL_CULL_FACE,
                                           GL_DEBUG_OUTPUT,
                                           GL_DEBUG_OUTPUT_SYNCHRONOUS,
                                           GL_DEPTH_TEST,
                                           GL_DITHER,
                                           kGLFramebufferSRGB,
                                           kGLLineSmooth,
                                           kGLMultisample,
                                           GL_POLYGON_OFFSET_FILL,
                                           kGLPolygonOffsetLine,
                                           GL_RASTERIZER_DISCARD,
                                           GL_SAMPLE_ALPHA_TO_COVERAGE,
                                           GL_SCISSOR_TEST,
                                           GL_STENCIL_TEST,
                                           kGLTextureCubeMapSeamless,
                                           kGLProgramPointSize};
const GLenum kBarriers[13] = {
    GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,       GL_UNIFORM_BARRIER_BIT,
    GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
    GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,      GL_BUFFER_UPDATE_BARRIER_BIT,
    GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT,  GL_ATOMIC_COUNTER_BARRIER_BIT,
    GL_SHADER_STORAGE_BARRIER_BIT};
// Each entry lists the sources for red, green, blue and alpha in that order. The swizzle argument
// of each set call in InitFormatRows is an index into this table: 4 is the identity, 5 and 6
// exchange red and blue, and 7 moves red into alpha.
const GLenum kSwizzles[kGLSwizzleCount][4] = {
    {GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE},   {GL_RED, GL_ZERO, GL_ZERO, GL_ONE},
    {GL_RED, GL_GREEN, GL_ZERO, GL_ONE},   {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},
    {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, {GL_BLUE, GL_GREEN, GL_RED, GL_ONE},
    {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED},
    {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE}};

// Maps a texture format code to a row of m_Rows. Zero means no row of its own and lands on the
// all-zero row 0. Several codes may share a row: 48 to 53 and 54 to 59 both lead to the ASTC rows
// 67 to 77. The entries name linear rows; sRGB is applied afterwards.
const int8_t kTextureFormatRows[62] = {0,  13, 18, 1,  3,  9,  25, 15, 5,  14, 34, 36, 38, 17, 7,  19,
                                       20, 21, 22, 23, 25, 0,  0,  24, 42, 43, 40, 41, 0,  0,  45, 49,
                                       47, 51, 55, 53, 54, 0,  0,  0,  0,  63, 64, 65, 66, 57, 59, 61,
                                       67, 69, 71, 73, 75, 77, 67, 69, 71, 73, 75, 77, 0,  0};
// Zero and -1 differ here: 0 selects the all-zero row 0, while -1 at code 21 makes
// RenderTextureFormat return a null pointer. The element type has to stay signed for that.
const int8_t kRenderTextureFormatRows[23] = {3,  0,  21, 0,  15, 17, 16, 0,  11, 0,  0, 25,
                                             23, 20, 22, 19, 12, 29, 28, 27, 7,  -1, 26};
const int8_t kDepthRows[3] = {0, 30, 31};

// Relies on InitFormatRows placing each sRGB variant directly after its linear row. Rows not
// listed, such as the float, depth and EAC R11 ones, come back unchanged, and so does a row that
// is already sRGB: 3 becomes 4, and 4 stays 4. A new linear and sRGB pair needs a case here, or
// sRGB requests silently get the linear row.
int SRGBCounterpart(int row)
{
    switch (row)
    {
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
    case 34:
    case 36:
    case 38:
    case 43:
    case 45:
    case 47:
    case 49:
    case 51:
    case 55:
    case 57:
    case 59:
    case 61:
    case 67:
    case 69:
    case 71:
    case 73:
    case 75:
    case 77:
        return row + 1;
    default:
        return row;
    }
}

// N is deduced from the array, so the bounds check follows the table when entries are added. Zero
// is a legitimate result, since GL_ZERO, GL_NONE and GL_POINTS are all 0; test for failure against
// kGLInvalidEnum, not against zero.
template <class T, int N> GLenum Lookup(const T (&table)[N], int index)
{
    return index >= 0 && index < N ? GLenum(table[index]) : kGLInvalidEnum;
}
} // namespace

GLenum GLEnumTablesGLES::CompareFunction(int function)
{
    return Lookup(kCompare, function);
}
GLenum GLEnumTablesGLES::StencilOperation(int operation)
{
    return Lookup(kStencilOps, operation);
}
GLenum GLEnumTablesGLES::BlendFactor(int factor)
{
    return Lookup(kBlendFactors, factor);
}
GLenum GLEnumTablesGLES::BlendOperation(int operation)
{
    // Operations come in two separate ranges. 0 to 4 are the core equations, 21 to 35 the KHR
    // advanced ones, and everything between or beyond is invalid. For example, 22 reads
    // kAdvanced[1], GL_SCREEN_KHR, while 5 gives kGLInvalidEnum.
    if (operation >= 0 && operation <= 4)
    {
        const GLenum basic[5] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
        return basic[operation];
    }
    if (operation >= 21 && operation <= 35)
        return kAdvanced[operation - 21];
    return kGLInvalidEnum;
}
GLenum GLEnumTablesGLES::ShaderStage(int glesStage)
{
    return Lookup(kStages, glesStage);
}
GLenum GLEnumTablesGLES::Topology(int topology)
{
    return Lookup(kTopologies, topology);
}
GLenum GLEnumTablesGLES::DrawReadBuffer(int index)
{
    return Lookup(kDrawReadBuffers, index);
}
GLenum GLEnumTablesGLES::MinFilterNoMips(int filter)
{
    return Lookup(kMinNoMips, filter);
}
GLenum GLEnumTablesGLES::MinFilterMips(int filter)
{
    return Lookup(kMinMips, filter);
}
GLenum GLEnumTablesGLES::MagFilter(int filter)
{
    return Lookup(kMag, filter);
}
GLenum GLEnumTablesGLES::WrapMode(int mode)
{
    return Lookup(kWrap, mode);
}
GLenum GLEnumTablesGLES::ClearBits(int index)
{
    return Lookup(kClear, index);
}
GLenum GLEnumTablesGLES::Capability(int capability)
{
    return Lookup(kCapabilities, capability);
}
GLenum GLEnumTablesGLES::MemoryBarrier(int kind)
{
    return Lookup(kBarriers, kind);
}
// An index out of range falls back to entry 4, the identity, so the result is never null. The
// pointer refers to a static table of four values and must not be freed.
const GLenum* GLEnumTablesGLES::Swizzle(int index)
{
    return kSwizzles[index >= 0 && index < kGLSwizzleCount ? index : 4];
}
int GLEnumTablesGLES::SRGBRow(int row)
{
    return SRGBCounterpart(row);
}
int GLEnumTablesGLES::TextureFormatRow(int textureFormat)
{
    // The literal 62 repeats the size of kTextureFormatRows and has to change with it. Unknown
    // codes give row 0, so TextureFormat can index m_Rows without a check.
    return textureFormat >= 0 && textureFormat < 62 ? kTextureFormatRows[textureFormat] : 0;
}
int GLEnumTablesGLES::RenderTextureFormatRow(int renderTextureFormat)
{
    // Unknown codes give -1 here rather than 0, so the result must be tested before it is used as
    // an index.
    return renderTextureFormat >= 0 && renderTextureFormat < 23
               ? kRenderTextureFormatRows[renderTextureFormat]
               : -1;
}
int GLEnumTablesGLES::DepthFormatRow(int depthKind)
{
    return depthKind >= 0 && depthKind < 3 ? kDepthRows[depthKind] : 0;
}

void GLEnumTablesGLES::Init(const GraphicsCaps& caps)
{
    const GraphicsCapsGLES& gles = caps.gles;
    // Slots not assigned below, 0 and 1 among them, must read as invalid. Resetting first also
    // clears earlier values if Init runs again with other caps.
    for (GLenum& target : m_TextureTargets)
        target = kGLInvalidEnum;
    m_TextureTargets[2] = GL_TEXTURE_2D;
    m_TextureTargets[3] = caps.has3DTextures ? GL_TEXTURE_3D : kGLInvalidEnum;
    m_TextureTargets[4] = GL_TEXTURE_CUBE_MAP;
    m_TextureTargets[5] = caps.has2DArrayTextures ? GL_TEXTURE_2D_ARRAY : kGLInvalidEnum;
    m_TextureTargets[6] = caps.hasCubeArrayTextures ? GL_TEXTURE_CUBE_MAP_ARRAY : kGLInvalidEnum;
    // Has to be set before InitFormatRows, which copies m_HalfFloat into the type of the
    // half-float rows 19 to 21.
    m_HalfFloat = gles.level == 1 ? kHalfFloatOES : GL_HALF_FLOAT;

    // The order defines the buffer target codes. The list is stored whatever the caps say, so a
    // valid enum here does not show that the device supports that target.
    const GLenum buffers[kGLBufferTargetCount] = {GL_ELEMENT_ARRAY_BUFFER,     GL_ARRAY_BUFFER,
                                                  GL_COPY_WRITE_BUFFER,        GL_COPY_READ_BUFFER,
                                                  GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
                                                  GL_UNIFORM_BUFFER,           GL_TRANSFORM_FEEDBACK_BUFFER,
                                                  GL_SHADER_STORAGE_BUFFER,    GL_ATOMIC_COUNTER_BUFFER};
    for (int i = 0; i < kGLBufferTargetCount; ++i)
        m_BufferTargets[i] = buffers[i];

    // KHR_debug names objects with the core enums, while the EXT label extension has its own
    // values for buffers, shaders, programs, queries and vertex arrays. Only these first five
    // entries differ; both lists must keep the same order, because the index is the label kind.
    if (gles.hasKHRDebug)
    {
        const GLenum kinds[10] = {
            GL_BUFFER,  GL_SHADER,  GL_PROGRAM,      GL_QUERY,       GL_VERTEX_ARRAY,
            GL_SAMPLER, GL_TEXTURE, GL_RENDERBUFFER, GL_FRAMEBUFFER, GL_TRANSFORM_FEEDBACK};
        for (int i = 0; i < 10; ++i)
            m_LabelKinds[i] = kinds[i];
    }
    else
    {
        const GLenum kinds[10] = {
            kBufferObjectEXT, kShaderObjectEXT, kProgramObjectEXT, kQueryObjectEXT, kVertexArrayObjectEXT,
            GL_SAMPLER,       GL_TEXTURE,       GL_RENDERBUFFER,   GL_FRAMEBUFFER,  GL_TRANSFORM_FEEDBACK};
        for (int i = 0; i < 10; ++i)
            m_LabelKinds[i] = kinds[i];
    }
    // Without separate read and draw bindings, both members become GL_FRAMEBUFFER. Binding through
    // one then replaces what was bound through the other.
    m_DrawFramebuffer = gles.hasReadDrawFramebuffer ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_ReadFramebuffer = gles.hasReadDrawFramebuffer ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
    // Comes last because it reads m_HalfFloat set above.
    InitFormatRows(caps);
}

void GLEnumTablesGLES::InitFormatRows(const GraphicsCaps& caps)
{
    const GraphicsCapsGLES& gles = caps.gles;
    const bool level1 = gles.level == 1;
    const bool desktop = gles.level > 4;
    // Chooses the unsized enums for the sRGB rows and the BGRA-ordered row 7 on level 1 devices
    // that lack texture storage.
    const bool plain = level1 && !gles.hasTextureStorage;
    const bool sRGB = caps.hasSRGBReadWrite;
    // Support value 2 lets row 13 store alpha as GL_R8 and read it back through swizzle 7. Value 1
    // instead turns on BGRA uploads for rows 7 and 8. With 0, neither applies.
    const bool channelSwizzle = gles.textureSwizzleSupport == 2;
    const bool bgraOnly = gles.textureSwizzleSupport == 1;
    const uint32_t s = gles.hasTextureStorage ? uint32_t(kGLFormatImmutable) : 0u;
    // Kept apart from s so that the S3TC rows 34 to 39 can lose the immutable flag alone. With
    // texture storage present and noImmutableS3TCStorage set, s is kGLFormatImmutable and t is 0.
    const uint32_t t =
        gles.hasTextureStorage && !gles.noImmutableS3TCStorage ? uint32_t(kGLFormatImmutable) : 0u;
    const uint32_t x = !level1 && gles.textureSwizzleSupport != 0 && gles.hasTextureStorage
                           ? uint32_t(kGLFormatImmutable)
                           : 0u;
    const GLenum half = m_HalfFloat;
    const uint32_t c = kGLFormatCompressed;
    const uint32_t c4 = kGLFormatCompressed | kGLFormatBlock4x4;

    // Uncompressed rows pass bytes per pixel as the last argument, for example 3 for GL_RGB8 and
    // 16 for GL_RGBA32F. Compressed rows leave format and type at 0, because GL's compressed
    // uploads take no pixel type. Flags are often joined with +, which equals a bitwise or only
    // while the constants share no bits.
    auto set = [this](int row, GLenum internalFormat, GLenum format, GLenum type, uint32_t flags,
                      uint32_t swizzle, uint32_t blockBytes)
    { m_Rows[row] = GLFormatRowGLES{internalFormat, format, type, flags, swizzle, blockBytes}; };
    const GLenum srgb8 = plain ? kSRGB : GL_SRGB8;
    // ES 2 requires the upload format to match the internal format, so the unsized sRGB enum is
    // passed in both places. Sized internal formats take plain GL_RGB or GL_RGBA.
    const GLenum srgb8Format = plain && sRGB ? kSRGB : GL_RGB;
    const GLenum srgba8 = plain ? kSRGBAlpha : GL_SRGB8_ALPHA8;
    const GLenum srgba8Format = plain && sRGB ? kSRGBAlpha : GL_RGBA;

    set(0, 0, 0, 0, 0, 0, 0);
    set(1, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, s, 3, 3);
    set(2, srgb8, srgb8Format, GL_UNSIGNED_BYTE, s, 3, 3);
    set(3, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, s, 4, 4);
    set(4, srgba8, srgba8Format, GL_UNSIGNED_BYTE, s, 4, 4);
    set(5, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, s, 5, 3);
    set(6, srgb8, srgb8Format, GL_UNSIGNED_BYTE, s, 5, 3);
    // BGRA data needs a different internal format per platform. With bgraOnly, desktop GL stores
    // GL_RGBA8 and only the upload format is BGRA; ES takes the sized kBGRA8 for texture storage
    // and the unsized kBGRA otherwise. Without bgraOnly the bytes are uploaded as GL_RGBA, and
    // swizzle 6 describes the red and blue exchange.
    GLenum bgraInternal = plain ? GL_RGBA : GL_RGBA8;
    if (bgraOnly)
        bgraInternal = desktop ? GL_RGBA8 : (gles.hasTextureStorage ? kBGRA8 : kBGRA);
    set(7, bgraInternal, bgraOnly ? kBGRA : GL_RGBA, GL_UNSIGNED_BYTE, s, 6, 4);
    set(8, srgba8, bgraOnly ? kBGRA : GL_RGBA, GL_UNSIGNED_BYTE, s, 6, 4);
    set(9, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, s, 8, 4);
    set(10, srgba8, GL_RGBA, GL_UNSIGNED_BYTE, s, 8, 4);
    set(11, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, s, 4, 4);
    set(12, GL_R8, GL_RED, GL_UNSIGNED_BYTE, s, 1, 1);
    set(13, channelSwizzle ? GL_R8 : GL_ALPHA, channelSwizzle ? GL_RED : GL_ALPHA, GL_UNSIGNED_BYTE, x, 7, 1);
    set(14, kR16, GL_RED, GL_UNSIGNED_SHORT, s, 7, 2);
    set(15, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, s, 3, 2);
    set(16, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, s, 4, 2);
    set(17, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, s, 4, 2);
    set(18, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, s, 6, 2);
    set(19, GL_R16F, GL_RED, half, kGLFormatHalf + s, 1, 2);
    set(20, GL_RG16F, GL_RG, half, kGLFormatHalf + s, 2, 4);
    set(21, GL_RGBA16F, GL_RGBA, half, kGLFormatHalf + s, 4, 8);
    set(22, GL_R32F, GL_RED, GL_FLOAT, kGLFormatFloat32 + s, 1, 4);
    set(23, GL_RG32F, GL_RG, GL_FLOAT, kGLFormatFloat32 + s, 2, 8);
    set(24, GL_RGB32F, GL_RGB, GL_FLOAT, kGLFormatFloat32 + s, 3, 12);
    set(25, GL_RGBA32F, GL_RGBA, GL_FLOAT, kGLFormatFloat32 + s, 4, 16);
    set(26, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, s, 3, 4);
    set(27, GL_R32I, GL_RED_INTEGER, GL_INT, kGLFormatInteger + s, 1, 4);
    set(28, GL_RG32I, GL_RG_INTEGER, GL_INT, kGLFormatInteger + s, 2, 8);
    set(29, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, kGLFormatInteger + s, 4, 16);
    // Shared by row 30 and the last fallback for row 31, so both pick up the nonlinear NVIDIA
    // format when it is available.
    const GLenum depth16 = gles.hasNVDepthNonlinear ? kDepth16NonlinearNV : GL_DEPTH_COMPONENT16;
    set(30, depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kGLFormatDepth + s, 4, 2);
    // Row 31 is filled in every case, from best to weakest: packed depth and stencil, then 24-bit
    // depth, then the 16-bit format of row 30. DepthFormatRow can thus return 31 without looking
    // at the caps, but a stencil part is present only in the first case.
    if (gles.hasPackedDepthStencil)
        set(31, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 24 + s, 4, 3);
    else if (gles.hasDepth24)
        set(31, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, 24 + s, 4, 3);
    else
        set(31, depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 24 + s, 4, 3);
    set(32, GL_STENCIL_INDEX8, 0, 0, kGLFormatStencil + s, 4, 1);
    set(33, kCoverage4NV, 0, 0, s, 4, 0);
    set(34, kDXT1, 0, 0, c + t, 3, 8);
    set(35, sRGB ? kSDXT1 : kDXT1, 0, 0, c + t, 3, 8);
    set(36, kDXT3, 0, 0, c + t, 4, 16);
    set(37, sRGB ? kSDXT3 : kDXT3, 0, 0, c + t, 4, 16);
    set(38, kDXT5, 0, 0, c + t, 4, 16);
    set(39, sRGB ? kSDXT5 : kDXT5, 0, 0, c + t, 4, 16);
    set(40, kRGTC1, 0, 0, c + s, 1, 8);
    set(41, kRGTC2, 0, 0, c + s, 2, 16);
    set(42, kBPTCFloat, 0, 0, c + s, 3, 16);
    set(43, kBPTC, 0, 0, c + s, 4, 16);
    set(44, sRGB ? kSBPTC : kBPTC, 0, 0, c + s, 4, 16);
    set(45, kPVRTC2, 0, 0, c + s, 3, 32);
    set(46, sRGB ? kSPVRTC2 : kPVRTC2, 0, 0, c + s, 3, 32);
    set(47, kPVRTC4, 0, 0, c + s, 3, 32);
    set(48, sRGB ? kSPVRTC4 : kPVRTC4, 0, 0, c + s, 3, 32);
    set(49, kPVRTCA2, 0, 0, c + s, 4, 32);
    set(50, sRGB ? kSPVRTCA2 : kPVRTCA2, 0, 0, c + s, 4, 32);
    set(51, kPVRTCA4, 0, 0, c + s, 4, 32);
    set(52, sRGB ? kSPVRTCA4 : kPVRTCA4, 0, 0, c + s, 4, 32);
    set(53, kATCRGB, 0, 0, c + s, 3, 8);
    set(54, kATCRGBAInterpolated, 0, 0, c + s, 4, 16);
    set(55, level1 ? kETC1 : GL_COMPRESSED_RGB8_ETC2, 0, 0, c4 + s, 3, 16);
    set(56, level1 ? kETC1 : GL_COMPRESSED_SRGB8_ETC2, 0, 0, c4 + s, 3, 16);
    set(57, GL_COMPRESSED_RGB8_ETC2, 0, 0, c4 + s, 3, 8);
    set(58, GL_COMPRESSED_SRGB8_ETC2, 0, 0, c4 + s, 3, 8);
    set(59, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, c4 + s, 4, 8);
    set(60, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, c4 + s, 4, 8);
    set(61, GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, c4 + s, 4, 16);
    set(62, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 0, c4 + s, 4, 16);
    set(63, GL_COMPRESSED_R11_EAC, 0, 0, c4 + s, 1, 8);
    set(64, GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, c4 + s, 1, 8);
    set(65, GL_COMPRESSED_RG11_EAC, 0, 0, c4 + s, 2, 16);
    set(66, GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, c4 + s, 2, 16);
    // Linear and sRGB alternate, which gives the row + 1 pairing SRGBCounterpart expects. Entry 3,
    // sRGB 5x5, lands in row 70, the partner of row 69.
    const GLenum astc[12] = {GL_COMPRESSED_RGBA_ASTC_4x4,   GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4,
                             GL_COMPRESSED_RGBA_ASTC_5x5,   GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5,
                             GL_COMPRESSED_RGBA_ASTC_6x6,   GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6,
                             GL_COMPRESSED_RGBA_ASTC_8x8,   GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8,
                             GL_COMPRESSED_RGBA_ASTC_10x10, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10,
                             GL_COMPRESSED_RGBA_ASTC_12x12, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12};
    // Every ASTC block takes 16 bytes whatever its footprint, so one size serves all twelve. The
    // last pass writes row 78, so m_Rows needs at least 79 entries.
    for (int i = 0; i < 12; ++i)
        set(67 + i, astc[i], 0, 0, c + s, 4, 16);
}

const GLFormatRowGLES& GLEnumTablesGLES::TextureFormat(int textureFormat, bool sRGB) const
{
    // Row lookup comes first and the sRGB step second. Code 4 gives row 3, GL_RGBA8, and with sRGB
    // row 4. Where a format has no sRGB variant the flag has no effect: code 24 stays on row 42.
    const int row = TextureFormatRow(textureFormat);
    return m_Rows[sRGB ? SRGBRow(row) : row];
}

const GLFormatRowGLES* GLEnumTablesGLES::RenderTextureFormat(int renderTextureFormat, bool sRGB) const
{
    const int row = RenderTextureFormatRow(renderTextureFormat);
    // A null result covers codes outside the table and code 21. Codes mapped to 0, such as 1,
    // still return a pointer, to the all-zero row, so a non-null result alone does not prove a
    // usable format.
    if (row < 0)
        return nullptr;
    return &m_Rows[sRGB ? SRGBRow(row) : row];
}

int GLEnumTablesGLES::RowOfInternalFormat(GLenum internalFormat) const
{
    // Starts at 1 to skip the all-zero row. The first match wins where rows share an internal
    // format: GL_RGB8 gives 1 rather than 5, and GL_RGBA4 gives 17 rather than 18. The result may
    // therefore differ from the row the texture was created with, including its swizzle.
    for (int row = 1; row < kGLFormatRowCount; ++row)
        if (m_Rows[row].internalFormat == internalFormat)
            return row;
    // Unknown formats are treated as row 3, GL_RGBA8, so the caller cannot tell a miss from a real
    // match.
    return 3;
}
