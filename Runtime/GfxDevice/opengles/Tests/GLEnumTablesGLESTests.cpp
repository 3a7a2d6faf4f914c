/*
 * Checks the tables that turn engine format and state numbers into OpenGL ES enums, with no GL
 * context. The capabilities are written by hand, the tables are built from them, and the rows are
 * compared with the expected GL values. Format lookups resolve to a shared set of rows, so two
 * engine formats can end at the same row. The static lookups need no build, as they do not depend
 * on the capabilities.
 */
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GLEnumTablesGLES.h"

namespace
{
// The capabilities must be filled in before Build, because Init reads them to choose the rows.
// After a change to them Build has to run again, or the tables keep the earlier choice.
struct Tables
{
    GraphicsCaps caps;
    GLEnumTablesGLES tables;
    void Build() { tables.Init(caps); }
};
} // namespace

TEST(GLEnumTablesGLES, SRGBRowsOnLevelOneDependOnStorageAndSupport)
{
    struct Case
    {
        bool storage;
        bool sRGB;
        GLenum internalFormat;
        GLenum format;
        uint32_t flags;
    };
    // Without texture storage the unsized enum 0x8C42 is the internal format, and sRGB support
    // decides whether the format repeats it or is GL_RGBA. With storage the internal format is the
    // sized GL_SRGB8_ALPHA8 and the row is marked immutable.
    const Case cases[] = {
        {false, false, 0x8C42, GL_RGBA, 0},
        {false, true, 0x8C42, 0x8C42, 0},
        {true, false, GL_SRGB8_ALPHA8, GL_RGBA, kGLFormatImmutable},
    };
    for (const Case& c : cases)
    {
        Tables t;
        t.caps.gles.level = 1;
        t.caps.gles.hasTextureStorage = c.storage;
        t.caps.hasSRGBReadWrite = c.sRGB;
        t.Build();
        EXPECT_EQ(t.tables.Row(4).internalFormat, c.internalFormat);
        EXPECT_EQ(t.tables.Row(4).format, c.format);
        EXPECT_EQ(t.tables.Row(4).flags, c.flags);
        // Texture format 4 (RGBA32) in sRGB reads row 4.
        EXPECT_EQ(&t.tables.TextureFormat(4, true), &t.tables.Row(4));
        EXPECT_EQ(t.tables.Row(19).type, GLenum(0x8D61)); // half floats of OpenGL ES 2.0
    }
}

// With swizzle support 1, alpha stays GL_ALPHA; with 2 it is stored as GL_R8 and a swizzle moves
// red into alpha. BGRA takes a BGRA internal format at level 2 but GL_RGBA8 at level 6, with the
// same upload format.
TEST(GLEnumTablesGLES, BGRAAndAlphaRowsFollowTheSwizzleSupport)
{
    Tables es;
    es.caps.gles.level = 2;
    es.caps.gles.hasTextureStorage = true;
    es.caps.gles.textureSwizzleSupport = 1;
    es.Build();
    EXPECT_EQ(es.tables.TextureFormat(14, false).internalFormat, GLenum(0x93A1)); // GL_BGRA8_EXT
    EXPECT_EQ(es.tables.TextureFormat(14, false).format, GLenum(0x80E1));         // GL_BGRA_EXT
    EXPECT_EQ(es.tables.TextureFormat(1, false).internalFormat, GLenum(GL_ALPHA));
    EXPECT_EQ(es.tables.TextureFormat(1, false).flags, kGLFormatImmutable);

    Tables desktop;
    desktop.caps.gles.level = 6;
    desktop.caps.gles.hasTextureStorage = true;
    desktop.caps.gles.textureSwizzleSupport = 1;
    desktop.Build();
    EXPECT_EQ(desktop.tables.TextureFormat(14, false).internalFormat, GLenum(GL_RGBA8));
    EXPECT_EQ(desktop.tables.TextureFormat(14, false).format, GLenum(0x80E1));

    Tables swizzle;
    swizzle.caps.gles.level = 2;
    swizzle.caps.gles.textureSwizzleSupport = 2;
    swizzle.Build();
    const GLFormatRowGLES& alpha = swizzle.tables.TextureFormat(1, false);
    EXPECT_EQ(alpha.internalFormat, GLenum(GL_R8));
    EXPECT_EQ(alpha.format, GLenum(GL_RED));
    EXPECT_EQ(alpha.flags, 0u); // no texture storage
    // The four entries are the sources of red, green, blue and alpha in that order, so index 3
    // reads red and index 0 gives zero.
    const GLenum* sources = GLEnumTablesGLES::Swizzle(alpha.swizzle);
    EXPECT_EQ(sources[3], GLenum(GL_RED));
    EXPECT_EQ(sources[0], GLenum(GL_ZERO));
}

TEST(GLEnumTablesGLES, DepthRowsAndMaps)
{
    Tables t;
    t.caps.gles.level = 1;
    t.caps.gles.hasPackedDepthStencil = false;
    t.caps.gles.hasDepth24 = false;
    t.Build();
    // With neither packed depth-stencil nor 24-bit depth, format 2 falls back to 16-bit depth, and
    // stencil has a row of its own.
    const GLFormatRowGLES& depth = t.tables.DepthFormat(2);
    EXPECT_EQ(depth.internalFormat, GLenum(GL_DEPTH_COMPONENT16));
    EXPECT_TRUE(depth.IsDepthStencil());
    EXPECT_EQ(t.tables.Row(GLEnumTablesGLES::kStencilRow).internalFormat, GLenum(GL_STENCIL_INDEX8));

    Tables packed;
    packed.caps.gles.level = 2;
    packed.caps.gles.hasPackedDepthStencil = true;
    packed.caps.gles.hasTextureStorage = true;
    packed.Build();
    EXPECT_EQ(packed.tables.DepthFormat(2).internalFormat, GLenum(GL_DEPTH24_STENCIL8));
    // The flags hold a number beside the flag bits: 24, equal to the depth bits of
    // GL_DEPTH24_STENCIL8, plus the immutable flag.
    EXPECT_EQ(packed.tables.DepthFormat(2).flags, 24u + kGLFormatImmutable);
    // A render texture format without a row gives null, so callers must test the pointer.
    EXPECT_EQ(packed.tables.RenderTextureFormat(21, false), nullptr);
    EXPECT_EQ(packed.tables.RenderTextureFormat(0, true)->internalFormat, GLenum(GL_SRGB8_ALPHA8));
    EXPECT_TRUE(packed.tables.RenderTextureFormat(2, false)->IsFloat());
    EXPECT_TRUE(packed.tables.RenderTextureFormat(17, false)->IsInteger());
    // ASTC formats 48..53 and 54..59 share rows; format 34 is ETC2 above level 1.
    EXPECT_EQ(GLEnumTablesGLES::TextureFormatRow(48), GLEnumTablesGLES::TextureFormatRow(54));
    EXPECT_EQ(packed.tables.TextureFormat(34, false).internalFormat, GLenum(GL_COMPRESSED_RGB8_ETC2));
    EXPECT_EQ(t.tables.TextureFormat(34, false).internalFormat, GLenum(0x8D64)); // GL_ETC1_RGB8_OES
    EXPECT_EQ(packed.tables.RowOfInternalFormat(GL_RGB565), 15);
    // An internal format that is in no row gives row 3, not an error value.
    EXPECT_EQ(packed.tables.RowOfInternalFormat(0x1234), 3);
}

TEST(GLEnumTablesGLES, EngineValuesWithoutGLMeaningAreInvalid)
{
    EXPECT_EQ(GLEnumTablesGLES::Topology(2), kGLInvalidEnum); // quads
    EXPECT_EQ(GLEnumTablesGLES::BlendOperation(7), kGLInvalidEnum);
    EXPECT_EQ(GLEnumTablesGLES::BlendOperation(21), GLenum(GL_MULTIPLY_KHR));
    EXPECT_EQ(GLEnumTablesGLES::MinFilterNoMips(2), kGLInvalidEnum);
    EXPECT_EQ(GLEnumTablesGLES::CompareFunction(0), GLenum(GL_ALWAYS));
    EXPECT_EQ(GLEnumTablesGLES::CompareFunction(9), kGLInvalidEnum);
    Tables t;
    t.caps.gles.level = 2;
    t.Build();
    EXPECT_EQ(t.tables.TextureTarget(3), kGLInvalidEnum); // no 3D textures
    t.caps.has3DTextures = true;
    // The second Init replaces the target chosen by the first, so the same lookup changes from
    // invalid to GL_TEXTURE_3D.
    t.Build();
    EXPECT_EQ(t.tables.TextureTarget(3), GLenum(GL_TEXTURE_3D));
}
