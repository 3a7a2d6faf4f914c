/*
 * Exercises the texture side of GfxDeviceGLES on a real GL context supplied by GLESDeviceTest.
 * Tests address textures by engine id, drive the device, and then read the outcome back from GL
 * itself through the raw entry points. Those raw calls go around the state the device remembers,
 * so they are followed by InvalidateState wherever the device must not rely on old bindings. For
 * sparse textures, entry points in the dispatch table are replaced by recording functions. Ids are
 * deleted at the end of a test, since the texture table is reached through global functions.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Internal/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESDeviceTest.h"
#include "Runtime/GfxDevice/opengles/TextureGLES.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Shared helpers for creating small textures and looking at GL state behind the device's back.
// They all go through m_Device, so none may be used once a test has deleted it.
class TextureGLESTest : public GLESDeviceTest
{
protected:
    GLDispatchGLES& Dispatch() { return m_Device->Dispatch(); }
    const GLEntryPointsGLES& GL() { return m_Device->Dispatch().gl; }

    // An RGBA32 texture of the id, 4 x 4, one level.
    void MakeTexture(int32_t id, uint8_t value = 0x40)
    {
        const std::vector<uint8_t> pixels(4 * 4 * 4, value);
        // The three equal numbers are width, height and format; the 1 after them is the mip count.
        m_Device->UploadTexture2D(id, kTexDim2D, pixels.data(), uint32_t(pixels.size()), 4, 4, 4, 1, 0, 0, 0);
    }
    // Reads one parameter by binding the texture to unit 0 and leaving it there, hence the
    // InvalidateState before returning. The start value of -1 makes a query that wrote nothing
    // stand out.
    GLint TextureParameter(GLuint texture, GLenum parameter)
    {
        GL().glActiveTexture(GL_TEXTURE0);
        GL().glBindTexture(GL_TEXTURE_2D, texture);
        GLint value = -1;
        GL().glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        m_Device->InvalidateState();
        return value;
    }
    // Leaves the queried unit active and does not invalidate the device state. A test that cares
    // about the active unit has to read it before calling this.
    GLint BindingOnUnit(int unit)
    {
        GL().glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        GLint name = -1;
        GL().glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    }
    // OpenGL ES has no call that reads a texture directly, so the texture is attached to a
    // temporary framebuffer and read from there. The result is tightly packed RGBA, four bytes per
    // texel.
    std::vector<uint8_t> ReadTexture(GLuint texture, int width, int height)
    {
        const GLEntryPointsGLES& gl = GL();
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // No test expects 0xEE, so a read that failed cannot pass as the right contents.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0xEE);
        gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
        // The framebuffer binding was changed without the device knowing.
        m_Device->InvalidateState();
        return pixels;
    }
};
} // namespace

TEST_F(TextureGLESTest, StorageStopsAtOneBlockOfTheFormat)
{
    // One storage request: the format table row, the texture dimension, the mips asked for and the
    // levels that should be allocated.
    struct Case
    {
        int row;
        int dimension;
        int mips;
        int levels;
    };
    // ETC2 (4 x 4 blocks), PVRTC 2 bits (16 x 16), PVRTC 4 bits (8 x 8 in 2D, 16 x 16 otherwise), RGBA8.
    const Case cases[] = {{57, 2, 9, 7}, {45, 2, 9, 5}, {49, 2, 9, 5}, {47, 2, 9, 6}, {47, 4, 9, 5},
                          {3, 2, 9, 9},  {57, 2, 1, 1}, {57, 2, 2, 1}, {57, 2, 3, 1}, {57, 2, 4, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", " << c.mips << " mips");
        // The count has to come from the mip number alone, as no size is passed. Nine mips mean
        // 256 texels down to 1; 4 x 4 blocks drop the levels of 2 and 1 and leave 7, and 16 x 16
        // blocks leave 5. Small chains never reach zero: two mips in a 4 x 4 format still give 1
        // level.
        EXPECT_EQ(CountStorageLevelsGLES(Dispatch().tables.Row(c.row), c.row, c.dimension, c.mips), c.levels);
    }

    // On GL: a 256 x 256 ETC2 texture with 9 mips samples levels 0 to 6; RGBA8 all 9.
    for (const Case& c : {Case{57, 2, 9, 7}, Case{3, 2, 9, 9}})
    {
        TextureRecordGLES& record = GetOrCreateTextureRecord(Dispatch(), kTexDim2D, 700 + c.row);
        EXPECT_EQ(AllocateTextureStorageGLES(Dispatch(), record.name, kTexDim2D, c.row, 9, 256, 256, 1),
                  c.levels);
        // The last level to sample is the last one stored, 6 for ETC2 and 8 for RGBA8.
        EXPECT_EQ(TextureParameter(record.name, GL_TEXTURE_MAX_LEVEL), c.levels - 1);
        EXPECT_EQ(TextureParameter(record.name, GL_TEXTURE_IMMUTABLE_FORMAT), GL_TRUE);
        // Storage that exists is kept.
        EXPECT_EQ(AllocateTextureStorageGLES(Dispatch(), record.name, kTexDim2D, c.row, 9, 256, 256, 1),
                  c.levels);
        // Specifying immutable storage a second time is a GL error, so a clean error state
        // confirms that the repeated call left the storage alone.
        EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR));
        m_Device->DeleteTexture(700 + c.row);
    }
}

TEST_F(TextureGLESTest, TextureParamsChooseTheMinificationFilterByMips)
{
    struct Case
    {
        int filter;
        bool hasMips;
        GLint min;
        GLint mag;
    };
    // Filter 0 is point, 1 is bilinear and 2 is trilinear. Magnification has no mip variant in GL,
    // so only the minification filter changes with hasMips: filter 2 gives plain GL_LINEAR without
    // mips and GL_LINEAR_MIPMAP_LINEAR with them.
    const Case cases[] = {{2, false, GL_LINEAR, GL_LINEAR},
                          {2, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
                          {1, true, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
                          {0, false, GL_NEAREST, GL_NEAREST}};
    MakeTexture(800);
    // The native pointer of a texture is its GL name, widened to an integer.
    const GLuint texture = GLuint(m_Device->GetNativeTexturePointer(800));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << (c.hasMips ? " with mips" : ""));
        // The 1 after the filter is the wrap mode, which the loop expects to see as clamp to edge
        // each time.
        m_Device->SetTextureParams(800, kTexDim2D, c.filter, 1, 1, 0.0f, c.hasMips, 0, 2);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_MIN_FILTER), c.min);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_MAG_FILTER), c.mag);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    }
    // Dimensions outside 2 to 6 are ignored; an unknown id gets a record of its own.
    m_Device->SetTextureParams(801, 1, 2, 0, 1, 0.0f, false, 0, 2);
    // The ignored call must not leave a record behind either, so the id still has no GL name.
    EXPECT_EQ(m_Device->GetNativeTexturePointer(801), 0);
    m_Device->SetTextureParams(801, kTexDim2D, 2, 0, 1, 0.0f, false, 0, 2);
    EXPECT_NE(m_Device->GetNativeTexturePointer(801), 0);
    m_Device->DeleteTexture(800);
    m_Device->DeleteTexture(801);
}

TEST_F(TextureGLESTest, DeletingATextureUnbindsItFromEveryUnitAndKeepsTheActiveUnit)
{
    MakeTexture(810);
    MakeTexture(811);
    const GLuint doomed = GLuint(m_Device->GetNativeTexturePointer(810));
    const GLuint kept = GLuint(m_Device->GetNativeTexturePointer(811));
    // Each entry starts with the unit and ends with the texture id. Texture 810 sits on two units
    // so that unbinding just one of them would be noticed.
    const GfxTextureBinding bindings[3] = {{0, -1, 810}, {3, -1, 810}, {5, -1, 811}};
    m_Device->SetTextures(kShaderStageFragment, 3, bindings);
    ASSERT_EQ(BindingOnUnit(3), GLint(doomed));
    // The check above left unit 3 active. Invalidating and binding again makes unit 5 the active
    // one, which the check after the deletion relies on.
    m_Device->InvalidateState();
    m_Device->SetTextures(kShaderStageFragment, 3, bindings); // unit 5 is active last

    m_Device->DeleteTexture(810);
    // Read before the BindingOnUnit calls below, because each of them selects another unit.
    GLint active = 0;
    GL().glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE5);
    EXPECT_EQ(BindingOnUnit(0), 0);
    EXPECT_EQ(BindingOnUnit(3), 0);
    // The other texture must survive on its unit; only bindings of the deleted name are cleared.
    EXPECT_EQ(BindingOnUnit(5), GLint(kept));
    EXPECT_EQ(m_Device->GetNativeTexturePointer(810), 0);
    m_Device->InvalidateState();

    // An unknown id is bound as texture 0; deleting it again does nothing.
    const GfxTextureBinding unknown = {3, -1, 810};
    m_Device->SetTextures(kShaderStageFragment, 1, &unknown);
    EXPECT_EQ(BindingOnUnit(3), 0);
    m_Device->DeleteTexture(810);
    m_Device->DeleteTexture(811);
    EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureGLESTest, CopiesNeedBothTexturesAndOneFormatGroup)
{
    // Without DXT1 and image copies the calls below would fail for other reasons than the ones
    // tested.
    ASSERT_TRUE(GetGraphicsCaps().supportsTextureFormat[10]); // DXT1 on Mesa
    ASSERT_TRUE(GetGraphicsCaps().gles.hasCopyImage);
    // An 8 x 8 DXT1 image is four blocks of 4 x 4 texels at 8 bytes each, 32 bytes in all.
    const std::vector<uint8_t> dxt1(4 * 8, 0);
    m_Device->UploadTexture2D(820, kTexDim2D, dxt1.data(), uint32_t(dxt1.size()), 8, 8, 10, 1, 0, 0, 0);
    MakeTexture(821, 0x11);
    MakeTexture(822, 0x99);
    {
        // Each failing copy gets a capture of its own, so a message from an earlier call cannot
        // satisfy a later check.
        LogCapture log;
        // The message gives the GL enum values in decimal: 33776 is
        // GL_COMPRESSED_RGB_S3TC_DXT1_EXT and 32856 is GL_RGBA8. Their block sizes of 8 and 4
        // bytes put them in different groups.
        m_Device->CopyTexture(820, 821);
        EXPECT_TRUE(
            log.Contains("Graphics.CopyTexture can only copy between same texture format groups (OpenGL "
                         "internal formats: src=33776, blockSize=8 ; dst=32856, blockSize=4)"));
    }
    {
        LogCapture log;
        // Id 829 was never uploaded, so the lookup fails before formats are compared.
        m_Device->CopyTexture(829, 821);
        EXPECT_TRUE(
            log.Contains("Graphics.CopyTexture could not find source GL texture object. Maybe it is a "
                         "RenderTexture that is not created yet?"));
    }
    {
        LogCapture log;
        m_Device->CopyTextureElement(821, 0, 0, 829, 0, 0);
        EXPECT_TRUE(log.Contains("Graphics.CopyTexture could not find destination GL texture object."));
    }
    // Same group: the texels arrive.
    m_Device->CopyTexture(822, 821);
    // Texture 821 started out as 0x11, so 0x99 everywhere means that the whole image was replaced.
    EXPECT_EQ(ReadTexture(GLuint(m_Device->GetNativeTexturePointer(821)), 4, 4),
              std::vector<uint8_t>(4 * 4 * 4, 0x99));
    MakeTexture(823, 0x33);
    // Takes the 2 x 2 corner at (0, 0) of 823 and places it at (2, 2) of 821, covering columns and
    // rows 2 to 3.
    m_Device->CopyTextureRegion(823, 0, 0, 0, 0, 2, 2, 821, 0, 0, 2, 2);
    const std::vector<uint8_t> pixels = ReadTexture(GLuint(m_Device->GetNativeTexturePointer(821)), 4, 4);
    // The index is (row * 4 + column) * 4, the first byte of a texel. Texels (2, 2) and (3, 3) lie
    // inside the copied square. The last check, column 1 of row 3, is in a copied row but left of
    // the square and keeps its old value.
    EXPECT_EQ(pixels[(0 * 4 + 0) * 4], 0x99);
    EXPECT_EQ(pixels[(2 * 4 + 2) * 4], 0x33);
    EXPECT_EQ(pixels[(3 * 4 + 3) * 4], 0x33);
    EXPECT_EQ(pixels[(3 * 4 + 1) * 4], 0x99);
    for (int32_t id : {820, 821, 822, 823})
        m_Device->DeleteTexture(id);
}

TEST_F(TextureGLESTest, TheDeviceDeletesItsOwnTexturesButNotRegisteredOnes)
{
    GLuint native[2] = {};
    GL().glGenTextures(2, native);
    // glGenTextures only reserves names. A name becomes a texture object when it is first bound,
    // and glIsTexture would answer false below without these two calls.
    GL().glBindTexture(GL_TEXTURE_2D, native[0]);
    GL().glBindTexture(GL_TEXTURE_2D, native[1]);
    m_Device->InvalidateState();
    m_Device->RegisterNativeTexture(830, intptr_t(native[0]));
    m_Device->RegisterNativeTexture(831, intptr_t(native[1]));
    EXPECT_EQ(m_Device->GetNativeTexturePointer(830), intptr_t(native[0]));
    // Unregistering drops the id and nothing more; the GL object is expected to outlive it.
    m_Device->UnregisterNativeTexture(831);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(831), 0);
    MakeTexture(832);
    const GLuint own = GLuint(m_Device->GetNativeTexturePointer(832));

    // Destroying the device is the step under test, so it happens here and not at the end of the
    // fixture. The pointer is cleared at once because the fixture and its helpers share it.
    SK_DELETE(m_Device, kMemGfxDevice);
    m_Device = nullptr;
    // GL calls need a current context, and the device that supplied one is gone.
    ASSERT_TRUE(MakeMasterContextCurrent());
    // The entry points are looked up again because the table used so far belonged to the deleted
    // device.
    const auto isTexture = reinterpret_cast<PFNGLISTEXTUREPROC>(GetGLESProcAddress("glIsTexture"));
    const auto deleteTextures =
        reinterpret_cast<PFNGLDELETETEXTURESPROC>(GetGLESProcAddress("glDeleteTextures"));
    ASSERT_NE(isTexture, nullptr);
    EXPECT_EQ(isTexture(native[0]), GL_TRUE);
    EXPECT_EQ(isTexture(native[1]), GL_TRUE);
    EXPECT_EQ(isTexture(own), GL_FALSE);
    // The two registered names still belong to the test, which has to free them itself.
    deleteTextures(2, native);
}

namespace
{
// A GL without sparse textures on this machine: the page size, sparse level count and the calls
// the device makes are scripted here.
struct SparseScript
{
    // Given as the answer to every internal format query, so pages are square.
    GLint pageSize = 128;
    // Mips from this number on form the tail, which is too small for whole pages.
    GLint sparseLevels = 4;
    std::vector<std::vector<GLint>> commitments; // level, x, y, z, width, height, depth, commit
    std::vector<std::vector<GLint>> rectangles;  // level, x, y, width, height
    // The driver's function, kept for the queries that the script does not answer and for
    // restoring the table.
    PFNGLGETTEXPARAMETERIVPROC realGetTexParameteriv = nullptr;
};
// GL entry points are plain function pointers, and only a lambda without captures converts to one.
// The replacements therefore find their script through this global, which must be set before any
// of them runs.
SparseScript* g_Sparse = nullptr;
} // namespace

TEST_F(TextureGLESTest, SparseTexturesNeedWholePagesAndCommitTheirMipTail)
{
    SparseScript script;
    g_Sparse = &script;
    // A reference to the live table, so an assignment below takes effect for the device's next
    // call.
    GLEntryPointsGLES& gl = Dispatch().gl;
    // Has to be saved before the replacement below, which forwards to it.
    script.realGetTexParameteriv = gl.glGetTexParameteriv;
    gl.glGetInternalformativ = [](GLenum, GLenum, GLenum, GLsizei, GLint* value)
    { *value = g_Sparse->pageSize; };
    gl.glTexPageCommitment = [](GLenum, GLint level, GLint x, GLint y, GLint z, GLsizei w, GLsizei h,
                                GLsizei d, GLboolean commit) {
        g_Sparse->commitments.push_back({level, x, y, z, w, h, d, commit});
    };
    gl.glGetTexParameteriv = [](GLenum target, GLenum name, GLint* value)
    {
        if (name == 0x91AA) // number of sparse levels
            *value = g_Sparse->sparseLevels;
        else
            g_Sparse->realGetTexParameteriv(target, name, value);
    };
    // Records only the target rectangle and drops the texels, as no sparse storage exists to
    // receive them.
    gl.glTexSubImage2D = [](GLenum, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum, GLenum,
                            const void*) {
        g_Sparse->rectangles.push_back({level, x, y, w, h});
    };

    {
        LogCapture log;
        // A width of 1000 is 7 pages of 128 plus 104 texels, so creation is refused. The answer is
        // a 1 x 1 tile size together with a logged message.
        const GfxDevice::SparseTileSize tile = m_Device->CreateSparseTexture(840, 1000, 1024, 3, 8);
        EXPECT_EQ(tile.width, 1);
        EXPECT_EQ(tile.height, 1);
        EXPECT_TRUE(
            log.Contains("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format "
                         "is 128x128; trying to create texture of size 1000x1024"));
        // Uploading to the refused id must not reach the page commitment call.
        m_Device->UploadSparseTextureTile(840, 0, 0, 0, nullptr, 0, 0);
        EXPECT_TRUE(script.commitments.empty());
    }
    const GfxDevice::SparseTileSize tile = m_Device->CreateSparseTexture(840, 1024, 1024, 3, 8);
    EXPECT_EQ(tile.width, 128);
    EXPECT_EQ(tile.height, 128);
    // Creation commits the tail straight away and nothing else. With 4 sparse levels the tail
    // starts at mip 4, where 1024 has shrunk to 64 texels, less than one page.
    ASSERT_EQ(script.commitments.size(), 1u);
    EXPECT_EQ(script.commitments[0], (std::vector<GLint>{4, 0, 0, 0, 64, 64, 1, GL_TRUE}));

    // A 512 x 512 texture with 128 x 128 tiles: at mip 3 the level is 64 x 64.
    script.commitments.clear();
    ASSERT_EQ(m_Device->CreateSparseTexture(841, 512, 512, 3, 8).width, 128);
    // Drops the tail commitment that creation has just recorded, so the next count covers the
    // upload alone.
    script.commitments.clear();
    const std::vector<uint8_t> tileData(128 * 128 * 4, 0x5A);
    // The source is always a full tile with rows of 128 * 4 bytes, even where the mip is smaller
    // than the tile.
    m_Device->UploadSparseTextureTile(841, 0, 0, 3, tileData.data(), uint32_t(tileData.size()), 128 * 4);
    ASSERT_EQ(script.commitments.size(), 1u);
    // Mip 3 measures 512 / 8 = 64 texels, but the commitment still covers the whole 128 x 128
    // page. Only the upload is cut to the 64 x 64 that the level has.
    EXPECT_EQ(script.commitments[0], (std::vector<GLint>{3, 0, 0, 0, 128, 128, 1, GL_TRUE}));
    ASSERT_EQ(script.rectangles.size(), 1u);
    EXPECT_EQ(script.rectangles[0], (std::vector<GLint>{3, 0, 0, 64, 64}));
    // Without data the page is only released.
    script.commitments.clear();
    script.rectangles.clear();
    // Tile (1, 2) becomes texel offset (128, 256), the tile index times the page size.
    m_Device->UploadSparseTextureTile(841, 1, 2, 0, nullptr, 0, 0);
    ASSERT_EQ(script.commitments.size(), 1u);
    EXPECT_EQ(script.commitments[0], (std::vector<GLint>{0, 128, 256, 0, 128, 128, 1, GL_FALSE}));
    EXPECT_TRUE(script.rectangles.empty());

    m_Device->DeleteTexture(840);
    m_Device->DeleteTexture(841);
    // The saved function goes back before the script pointer is cleared, since the replacement
    // reads the script.
    gl.glGetTexParameteriv = script.realGetTexParameteriv;
    g_Sparse = nullptr;
    GL().glGetError(); // the sparse flag is unknown to this GL
}

TEST_F(TextureGLESTest, BuiltinSamplerObjectsAreMadeOnceAndBoundPerUnit)
{
    GetGraphicsCaps().hasComputeShaders = true; // the built-in samplers exist where compute does
    MakeTexture(850);
    const GLuint texture = GLuint(m_Device->GetNativeTexturePointer(850));
    // A unit record of the test's own, apart from the device's, so creation of its samplers can be
    // followed from the start.
    TextureUnitsGLES units;
    // The last two arguments are the unit and the built-in sampler index. Units 2 and 4 ask for
    // sampler 3, unit 5 asks for sampler 0.
    SetTextureOnUnitGLES(Dispatch(), units, texture, kTexDim2D, 2, 3);
    SetTextureOnUnitGLES(Dispatch(), units, texture, kTexDim2D, 4, 3);
    SetTextureOnUnitGLES(Dispatch(), units, texture, kTexDim2D, 5, 0);
    // A sampler object is created on first use and stays 0 until then.
    ASSERT_NE(units.builtinSamplers[3], 0u);
    ASSERT_NE(units.builtinSamplers[0], 0u);
    EXPECT_EQ(units.builtinSamplers[1], 0u); // never asked for
    // One more than the highest unit touched: 5 + 1, including units that were skipped.
    EXPECT_EQ(units.unitsUsed, 6);

    const auto getSampler =
        reinterpret_cast<PFNGLGETSAMPLERPARAMETERIVPROC>(GetGLESProcAddress("glGetSamplerParameteriv"));
    ASSERT_NE(getSampler, nullptr);
    struct Expected
    {
        int index;
        GLint filter, wrap;
    };
    // Sampler 0 filters by nearest texel and clamps, sampler 3 filters linearly and repeats.
    for (const Expected& e : {Expected{0, GL_NEAREST, GL_CLAMP_TO_EDGE}, Expected{3, GL_LINEAR, GL_REPEAT}})
    {
        GLint min = 0, mag = 0, wrapS = 0, wrapT = 0;
        getSampler(units.builtinSamplers[e.index], GL_TEXTURE_MIN_FILTER, &min);
        getSampler(units.builtinSamplers[e.index], GL_TEXTURE_MAG_FILTER, &mag);
        getSampler(units.builtinSamplers[e.index], GL_TEXTURE_WRAP_S, &wrapS);
        getSampler(units.builtinSamplers[e.index], GL_TEXTURE_WRAP_T, &wrapT);
        EXPECT_EQ(std::vector<GLint>({min, mag, wrapS, wrapT}),
                  std::vector<GLint>({e.filter, e.filter, e.wrap, e.wrap}))
            << "sampler " << e.index;
    }
    // Units 2 and 4 share sampler 3; index 4 puts no sampler object on unit 2.
    GLint bound[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        // Maps the three slots to units 2, 4 and 5.
        GL().glActiveTexture(GLenum(GL_TEXTURE0 + (i == 0 ? 2 : i == 1 ? 4 : 5)));
        GL().glGetIntegerv(GL_SAMPLER_BINDING, &bound[i]);
    }
    EXPECT_EQ(GLuint(bound[0]), units.builtinSamplers[3]);
    EXPECT_EQ(GLuint(bound[1]), units.builtinSamplers[3]);
    EXPECT_EQ(GLuint(bound[2]), units.builtinSamplers[0]);
    m_Device->InvalidateState();
    // A bound sampler object overrides the texture's own parameters, so a texture that wants those
    // back needs the object taken off the unit.
    SetTextureOnUnitGLES(Dispatch(), units, texture, kTexDim2D, 2, kNoBuiltinSamplerGLES);
    GL().glActiveTexture(GL_TEXTURE2);
    GL().glGetIntegerv(GL_SAMPLER_BINDING, &bound[0]);
    EXPECT_EQ(bound[0], 0);
    // The sampler objects belong to this record, and deleting them takes GL calls, so it must
    // happen while the dispatch is usable.
    units.Destroy(Dispatch());
    m_Device->InvalidateState();
    m_Device->DeleteTexture(850);
    EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR));
}

// The compare mode of SetTextureParams sets depth comparison (0 on with less-or-equal, 1 off, 2 as
// it is); the colour space before it does not touch comparison.
TEST_F(TextureGLESTest, TheCompareModeOfTextureParamsSetsDepthComparison)
{
    GetGraphicsCaps().hasShadowCompare = true; // where the device could set comparison at all
    MakeTexture(830);
    const GLuint texture = GLuint(m_Device->GetNativeTexturePointer(830));
    for (int32_t colorSpace : {0, 1})
    {
        SCOPED_TRACE(colorSpace);
        // Mode 2 on a new texture keeps GL's initial state, comparison off, for either colour
        // space.
        m_Device->SetTextureParams(830, kTexDim2D, 1, 0, 1, 0.0f, false, colorSpace, 2);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_COMPARE_MODE), GL_NONE);
    }
    m_Device->SetTextureParams(830, kTexDim2D, 1, 0, 1, 0.0f, false, 0, 0);
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);
    // Builds on the call before it: comparison is on now, and neither mode 2 nor the changed
    // colour space may switch it off.
    m_Device->SetTextureParams(830, kTexDim2D, 1, 0, 1, 0.0f, false, 1, 2);
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE)
        << "left as it is";
    m_Device->SetTextureParams(830, kTexDim2D, 1, 0, 1, 0.0f, false, 0, 1);
    EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_COMPARE_MODE), GL_NONE);
    m_Device->DeleteTexture(830);
}

// Immutable storage cannot be specified again: uploading the id at another size or in another
// stored format gives it new storage (a new GL name in the texture id map) that holds the new texels.
TEST_F(TextureGLESTest, ReuploadingImmutableStorageAtAnotherSizeOrFormatMakesNewStorage)
{
    struct Case
    {
        int32_t width, height, format;
        std::vector<uint8_t> texel;  // one source texel
        // Format 3 has no alpha in its source, and reading it back gives 0xFF there.
        std::vector<uint8_t> stored; // as RGBA bytes
    };
    const Case cases[] = {
        {8, 8, 4, {0x80, 0x81, 0x82, 0x83}, {0x80, 0x81, 0x82, 0x83}},
        {8, 8, 3, {0x20, 0x21, 0x22}, {0x20, 0x21, 0x22, 0xFF}},
        {2, 4, 4, {0x10, 0x11, 0x12, 0x13}, {0x10, 0x11, 0x12, 0x13}},
        {2, 4, 4, {0x30, 0x31, 0x32, 0x33}, {0x30, 0x31, 0x32, 0x33}}, // same storage: kept
    };
    // The map may already exist. The test creates one only if none does, and destroys only the one
    // it made.
    const bool ownMap = TextureIdMap::Get() == nullptr;
    if (ownMap)
        TextureIdMap::Create();
    // Runs after the map exists, so the first GL name can be entered there too.
    MakeTexture(840);
    const TextureRecordGLES* record = GetTextureTableGLES().Find(840);
    ASSERT_NE(record, nullptr);
    // The point of the test is lost if the first upload did not produce immutable storage.
    ASSERT_TRUE(record->immutableStorage);
    GLuint previous = record->name;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " format " << c.format);
        std::vector<uint8_t> source;
        for (int i = 0; i < c.width * c.height; ++i)
            source.insert(source.end(), c.texel.begin(), c.texel.end());
        // The first row grows the 4 x 4 texture to 8 x 8, the second changes only the format, and
        // the third changes both size and format.
        m_Device->UploadTexture2D(840, kTexDim2D, source.data(), uint32_t(source.size()), c.width, c.height,
                                  c.format, 1, 0, 0, 0);
        EXPECT_EQ(GL().glGetError(), GLenum(GL_NO_ERROR));
        // Looked up afresh after each upload instead of trusting the earlier pointer.
        record = GetTextureTableGLES().Find(840);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->width, c.width);
        // The device, the texture table and the id map must all agree on the name, or users of the
        // map would keep using the replaced texture.
        EXPECT_EQ(GLuint(m_Device->GetNativeTexturePointer(840)), record->name);
        intptr_t mapped = 0;
        EXPECT_TRUE(TextureIdMap::Get()->Find(840, mapped));
        EXPECT_EQ(GLuint(mapped), record->name);
        // The loop variable is a reference, so comparing addresses identifies the last row. It
        // repeats the size and format before it with other texels: the name must stay, and the
        // contents must still change.
        if (&c == &cases[3])
        {
            EXPECT_EQ(record->name, previous);
        }
        previous = record->name;
        const std::vector<uint8_t> pixels = ReadTexture(record->name, c.width, c.height);
        for (int i = 0; i < c.width * c.height; ++i)
            ASSERT_EQ(std::vector<uint8_t>(pixels.begin() + i * 4, pixels.begin() + i * 4 + 4), c.stored)
                << "texel " << i;
    }
    m_Device->DeleteTexture(840);
    if (ownMap)
        TextureIdMap::Destroy();
}
