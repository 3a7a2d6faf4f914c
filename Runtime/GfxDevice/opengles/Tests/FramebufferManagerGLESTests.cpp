/*
 * Runs the framebuffer code against a real GLES device and checks both the pixels it produces and
 * the GL calls it makes. The fixture swaps five entries of the device's dispatch table for hooks
 * that note their arguments in one shared record and then call the real function, so rendering
 * still works. Tests create surfaces through fixture helpers, which list them for destruction in
 * TearDown, and empty parts of the record just before the step they count. Several steps depend on
 * the current render target: a readback takes its pixels from the target set last, and a target
 * change may stay pending until a draw is prepared.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include <string>
#include "Platform/GLES/PlatformGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/GLESDeviceTest.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageEncoder.h"
#include "Runtime/Image/ImageLoad.h"
#include "Runtime/Image/TextureFormat.h"
#include "TestSupport/LogCapture.h"

namespace
{
// GL calls recorded by the hooks below; each hook calls the real entry point afterwards.
struct GLRecord
{
    std::vector<GLenum> textureTargets; // glFramebufferTexture2D textarget of attached textures
    std::vector<GLenum> blitFilters;
    std::vector<GLbitfield> clears;
    std::vector<std::vector<GLenum>> invalidations;
    std::vector<GLuint> deletedTextures;
};
// Shared by all tests in the process, as the hooks are plain functions without a context argument.
// SetUp replaces it, so no calls carry over from an earlier test.
GLRecord s_Record;
// The real entry points behind the hooks. SetUp fills them before the table is changed and
// TearDown puts them back.
PFNGLFRAMEBUFFERTEXTURE2DPROC s_FramebufferTexture2D;
PFNGLBLITFRAMEBUFFERPROC s_BlitFramebuffer;
PFNGLCLEARPROC s_Clear;
PFNGLINVALIDATEFRAMEBUFFERPROC s_InvalidateFramebuffer;
PFNGLDELETETEXTURESPROC s_DeleteTextures;

void GL_APIENTRY RecordFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget,
                                            GLuint texture, GLint level)
{
    // Attaching texture 0 detaches, so it is passed on but not recorded; the list counts real
    // attachments only.
    if (texture != 0)
        s_Record.textureTargets.push_back(textarget);
    s_FramebufferTexture2D(target, attachment, textarget, texture, level);
}
void GL_APIENTRY RecordBlit(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1,
                            GLint dy1, GLbitfield mask, GLenum filter)
{
    s_Record.blitFilters.push_back(filter);
    s_BlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
}
void GL_APIENTRY RecordClear(GLbitfield bits)
{
    s_Record.clears.push_back(bits);
    s_Clear(bits);
}
void GL_APIENTRY RecordInvalidate(GLenum target, GLsizei count, const GLenum* attachments)
{
    // The attachments are copied because the caller's array need only last for the call.
    s_Record.invalidations.emplace_back(attachments, attachments + count);
    s_InvalidateFramebuffer(target, count, attachments);
}
void GL_APIENTRY RecordDeleteTextures(GLsizei count, const GLuint* names)
{
    // One call may delete several names; they are stored flat, so a test compares names and not
    // calls.
    s_Record.deletedTextures.insert(s_Record.deletedTextures.end(), names, names + count);
    s_DeleteTextures(count, names);
}

class FramebufferGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        // Returning here doesn't stop the test body from running, which is why the tests repeat
        // this check before they touch the device.
        if (!DeviceReady())
            return;
        GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
        // The originals must be saved before the table is overwritten. Taken afterwards, each
        // pointer would be the hook itself, and the hook would call itself without end.
        s_FramebufferTexture2D = gl.glFramebufferTexture2D;
        s_BlitFramebuffer = gl.glBlitFramebuffer;
        s_Clear = gl.glClear;
        s_InvalidateFramebuffer = gl.glInvalidateFramebuffer;
        s_DeleteTextures = gl.glDeleteTextures;
        gl.glFramebufferTexture2D = &RecordFramebufferTexture2D;
        gl.glBlitFramebuffer = &RecordBlit;
        gl.glClear = &RecordClear;
        gl.glInvalidateFramebuffer = &RecordInvalidate;
        gl.glDeleteTextures = &RecordDeleteTextures;
        s_Record = GLRecord();
        // The capabilities are global and a test may edit them, so they are copied here and
        // restored in TearDown for the tests that follow.
        m_SavedCaps = GetGraphicsCaps().gles;
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            // The reference passes the stored slot itself and not a copy. A test that destroyed a
            // surface through its slot leaves that slot in the list, and it is passed again here,
            // so the device must accept what it left there.
            for (RenderSurfaceBase*& surface : m_Surfaces)
                m_Device->DestroyRenderSurface(surface);
            GetGraphicsCaps().gles = m_SavedCaps;
            GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
            gl.glFramebufferTexture2D = s_FramebufferTexture2D;
            gl.glBlitFramebuffer = s_BlitFramebuffer;
            gl.glClear = s_Clear;
            gl.glInvalidateFramebuffer = s_InvalidateFramebuffer;
            gl.glDeleteTextures = s_DeleteTextures;
        }
        GLESDeviceTest::TearDown();
    }

    // An RGBA render texture (render-texture format 0) with a texture id.
    RenderSurfaceBase* Color(int32_t width, int32_t height, int32_t dimension = kTexDim2D, uint32_t flags = 0,
                             int32_t format = 0)
    {
        RenderSurfaceBase* surface = m_Device->CreateRenderColorSurface(
            m_Device->CreateTextureID(), width, height, 1, 1, dimension, format, flags);
        // Slots follow creation order, depth surfaces included; a test that destroys m_Surfaces[1]
        // means the second surface it made.
        m_Surfaces.push_back(surface);
        return surface;
    }
    // A depth renderbuffer of a depth kind (1 16-bit, 2 with stencil).
    RenderSurfaceBase* Depth(int32_t width, int32_t height, int32_t kind)
    {
        RenderSurfaceBase* surface =
            m_Device->CreateRenderDepthSurface(0, width, height, 1, kTexDim2D, kind, 0);
        m_Surfaces.push_back(surface);
        return surface;
    }
    static RenderTargetSetup Setup(RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        RenderTargetSetup setup;
        setup.color[0] = color;
        // A null colour gives a count of 0, which makes a depth-only setup. Fields not set here
        // keep the defaults of RenderTargetSetup.
        setup.colorCount = color != nullptr ? 1 : 0;
        setup.depth = depth;
        return setup;
    }
    // Leaves the surface as the current render target. Callers use this: a ReadbackImage or a grab
    // right after it reads the surface just cleared.
    void ClearTo(RenderSurfaceBase* color, float r, float g, float b, float a)
    {
        m_Device->SetRenderTargets(Setup(color, nullptr));
        const float rgba[4] = {r, g, b, a};
        m_Device->Clear(kGfxClearColor, rgba, 1.0f, 0);
    }
    FramebufferManagerGLES& Manager() { return m_Device->Framebuffers(); }

    std::vector<RenderSurfaceBase*> m_Surfaces;
    GraphicsCapsGLES m_SavedCaps;
};

TEST_F(FramebufferGLESTest, PlaceholderColorAndNoColorShareOneFramebufferAndRepeatsCountOnce)
{
    if (!DeviceReady())
        return;
    RenderSurfaceBase* depth = Depth(16, 16, 2);
    RenderSurfaceBase* placeholder = Color(16, 16, kTexDim2D, kSurfaceNoStorage);
    ASSERT_TRUE(IsPlaceholderSurface(placeholder));
    // Counts are compared as a difference, as the device may already hold framebuffers of its own.
    const size_t before = Manager().CachedFramebufferCount();
    const FramebufferHandleGLES withPlaceholder = Manager().GetOrCreateFramebuffer(Setup(placeholder, depth));
    const FramebufferHandleGLES withoutColor = Manager().GetOrCreateFramebuffer(Setup(nullptr, depth));
    // The placeholder has no storage to attach, so both setups come down to the same depth-only
    // framebuffer, and the cache grows by one and not two.
    EXPECT_EQ(withPlaceholder, withoutColor);
    EXPECT_EQ(before + 1, Manager().CachedFramebufferCount());
    EXPECT_TRUE(Manager().CheckStatus(withoutColor, true, nullptr));

    // The same setup twice counts one render-target change; the immediate flag always applies.
    RenderSurfaceBase* color = Color(16, 16);
    // A reference, so the later reads see the counter as it moves.
    GfxDeviceStats& stats = m_Device->GetFrameStats();
    const int32_t switches = stats.counters[GfxDeviceStats::kRenderTargetSwitches];
    m_Device->SetRenderTargets(Setup(color, depth));
    m_Device->SetRenderTargets(Setup(color, depth));
    // The first call counts and the repeat doesn't, giving switches + 1 and not + 2.
    EXPECT_EQ(switches + 1, stats.counters[GfxDeviceStats::kRenderTargetSwitches]);
    EXPECT_EQ(16, m_Device->GetViewport().width);
    // SetRenderTargets has updated the viewport and the counter, but the GL bind is still waiting
    // to be applied.
    EXPECT_TRUE(Manager().IsBindPending());
    RenderTargetSetup immediate = Setup(color, depth);
    // The targets are the ones already set, so only this flag can cause the second counted switch
    // and the bind done at once.
    immediate.flags = 0x10;
    m_Device->SetRenderTargets(immediate);
    EXPECT_EQ(switches + 2, stats.counters[GfxDeviceStats::kRenderTargetSwitches]);
    EXPECT_FALSE(Manager().IsBindPending());
}

TEST_F(FramebufferGLESTest, CubeFacesOutsideTheRangeAttachTheNearestFace)
{
    if (!DeviceReady())
        return;
    RenderSurfaceBase* cube = Color(8, 8, kTexDimCube);
    struct Case
    {
        int32_t face;
        GLenum target;
    };
    // GL numbers the faces +X, -X, +Y, -Y, +Z, -Z from 0 to 5. Face -1 is clamped to 0, which is
    // +X, and 7 to 5, which is -Z; 2 is in range and stays +Y.
    const Case cases[] = {{-1, GL_TEXTURE_CUBE_MAP_POSITIVE_X},
                          {7, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z},
                          {2, GL_TEXTURE_CUBE_MAP_POSITIVE_Y}};
    for (const Case& c : cases)
    {
        s_Record.textureTargets.clear();
        RenderTargetSetup setup = Setup(cube, nullptr);
        setup.cubemapFace = c.face;
        setup.depthSlice = 0;
        const FramebufferHandleGLES handle = Manager().GetOrCreateFramebuffer(setup);
        // Exactly one attachment means this face got a new framebuffer; one taken from the cache
        // would have attached nothing.
        ASSERT_EQ(1u, s_Record.textureTargets.size()) << c.face;
        EXPECT_EQ(c.target, s_Record.textureTargets[0]) << c.face;
        EXPECT_TRUE(Manager().CheckStatus(handle, false, nullptr)) << c.face;
    }
}

TEST_F(FramebufferGLESTest, BlitsUseNearestForEqualSizesAndLinearWhenScaling)
{
    if (!DeviceReady())
        return;
    RenderSurfaceBase* source = Color(4, 4);
    RenderSurfaceBase* same = Color(4, 4);
    RenderSurfaceBase* larger = Color(8, 8);
    // One flat colour, so linear filtering between its pixels gives the same colour again and the
    // scaled copy can be compared exactly.
    ClearTo(source, 1.0f, 0.0f, 0.0f, 1.0f);
    const FramebufferHandleGLES from = Manager().GetSurfaceFramebuffer(source);
    const RectInt small{0, 0, 4, 4};
    // The record keeps the order of the calls: entry 0 is this 4 x 4 to 4 x 4 copy, entry 1 the
    // stretch from 4 x 4 to 8 x 8.
    Manager().Blit(from, Manager().GetSurfaceFramebuffer(same), 3, small, small, 0, FramebufferHandleGLES());
    Manager().Blit(from, Manager().GetSurfaceFramebuffer(larger), 3, small, RectInt{0, 0, 8, 8}, 0,
                   FramebufferHandleGLES());
    ASSERT_EQ(2u, s_Record.blitFilters.size());
    EXPECT_EQ(GLenum(GL_NEAREST), s_Record.blitFilters[0]);
    EXPECT_EQ(GLenum(GL_LINEAR), s_Record.blitFilters[1]);

    // The scaled copy holds the source's colour everywhere.
    m_Device->SetRenderTargets(Setup(larger, nullptr));
    Image read(8, 8, kTexFormatRGBA32);
    // Reads from the current target, hence the switch to the larger surface first.
    ASSERT_TRUE(m_Device->ReadbackImage(read, 0, 0, 8, 8, 0, 0));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(0, std::memcmp(read.GetImageData() + i * 4, "\xFF\x00\x00\xFF", 4)) << i;
}

TEST_F(FramebufferGLESTest, StencilIsClearedOnlyWhereTheDepthFormatHasStencil)
{
    if (!DeviceReady())
        return;
    RenderSurfaceBase* color = Color(8, 8);
    struct Case
    {
        RenderSurfaceBase* depth;
        GLbitfield expected;
    };
    // The depth surfaces are made while the table is built and are destroyed by TearDown, not by
    // the loop.
    const Case cases[] = {
        {Depth(8, 8, 1), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT},
        {Depth(8, 8, 2), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT},
        {nullptr, GL_COLOR_BUFFER_BIT},
    };
    const float black[4] = {0, 0, 0, 1};
    for (const Case& c : cases)
    {
        s_Record.clears.clear();
        m_Device->SetRenderTargets(Setup(color, c.depth));
        // The request is the same for each case, so a difference in the recorded bits comes from
        // the bound depth surface alone. With kind 1 the stencil bit is dropped; without a depth
        // surface both depth and stencil bits are.
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        ASSERT_EQ(1u, s_Record.clears.size());
        EXPECT_EQ(c.expected, s_Record.clears[0]);
    }
    // The back buffer always has its stencil cleared.
    s_Record.clears.clear();
    // BeginFrame makes the back buffer the target again, in place of the last case's surfaces.
    m_Device->BeginFrame();
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    ASSERT_EQ(1u, s_Record.clears.size());
    EXPECT_EQ(GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT),
              s_Record.clears[0]);
}

// On a GPU that clears don't-care contents, a clear of the whole back buffer right after the frame
// starts replaces the don't-care clear.
TEST_F(FramebufferGLESTest, AFullClearAfterBeginFrameIsTheOnlyClear)
{
    if (!DeviceReady())
        return;
    GetGraphicsCaps().gles.clearDontCareSurfaces = true;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    m_Device->BeginFrame();
    // Stencil isn't named here, yet colour and depth are enough to stand in for the don't-care
    // clear: one glClear is recorded in total, not two.
    m_Device->Clear(kGfxClearColor | kGfxClearDepth, grey, 1.0f, 0);
    EXPECT_EQ(1u, s_Record.clears.size());
    // Without a clear, the next draw's apply clears the don't-care back buffer.
    s_Record.clears.clear();
    m_Device->BeginFrame();
    // Preparing a draw applies the pending target, and that is when the don't-care clear is
    // issued.
    m_Device->BeforeDrawCall();
    ASSERT_EQ(1u, s_Record.clears.size());
    // Only the colour bit is checked, so the clear may include other buffers as well.
    EXPECT_NE(0u, s_Record.clears[0] & GL_COLOR_BUFFER_BIT);
}

TEST_F(FramebufferGLESTest, DiscardedContentsAreInvalidatedWhenTheTargetChanges)
{
    if (!DeviceReady())
        return;
    RenderSurfaceBase* color = Color(8, 8);
    RenderSurfaceBase* depth = Depth(8, 8, 2);
    m_Device->SetRenderTargets(Setup(color, depth));
    // Applies the pending bind, so the pair is really bound in GL before its contents are
    // discarded.
    m_Device->BeforeDrawCall();
    RenderSurfaceHandle handle = color;
    m_Device->DiscardContents(handle);
    // The discard is noted on the surface as store action 1. The target change below turns it into
    // a glInvalidateFramebuffer call and sets the action back to 0, so one discard isn't applied
    // to later contents.
    EXPECT_EQ(1, color->storeAction);
    // A new colour surface without depth, so this is a real change of target and not a repeat that
    // could be skipped.
    m_Device->SetRenderTargets(Setup(Color(8, 8), nullptr));
    ASSERT_EQ(1u, s_Record.invalidations.size());
    // Colour only was asked; the bound depth surface has depth, so depth and stencil go too.
    const std::vector<GLenum> expected = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    EXPECT_EQ(expected, s_Record.invalidations[0]);
    EXPECT_EQ(0, color->storeAction);
}

TEST_F(FramebufferGLESTest, DestroyingTheActiveRenderTextureSwitchesToTheBackBufferWithOneWarning)
{
    if (!DeviceReady())
        return;
    // Made directly and not with Color(), which would keep a second copy of the pointer in
    // m_Surfaces; TearDown would then hand the destroyed surface to the device again.
    RenderSurfaceBase* color =
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0);
    m_Device->SetRenderTargets(Setup(color, nullptr));
    // Binds the surface's framebuffer, so it is in the cache when the count is taken on the next
    // line.
    m_Device->BeforeDrawCall();
    const size_t cached = Manager().CachedFramebufferCount();
    LogCapture log;
    m_Device->DestroyRenderSurface(color);
    // The exact text is counted, so other messages don't matter but a repeated warning fails the
    // test.
    size_t warnings = 0;
    for (const CapturedLog& entry : log.Messages())
        warnings += entry.message ==
                    "RenderTexture warning: Destroying active render texture. Switching to main context.";
    EXPECT_EQ(1u, warnings);
    // The framebuffer that had the surface attached must leave the cache with it; otherwise a
    // later lookup could return one over a deleted texture.
    EXPECT_EQ(cached - 1, Manager().CachedFramebufferCount());
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetActiveRenderColorSurface(0));
    // The switch to the back buffer changes the device's targets first; the GL binding follows
    // when the next draw is prepared, so it is checked only after this call.
    m_Device->BeforeDrawCall();
    EXPECT_EQ(Manager().BackBufferFramebuffer(), m_Device->Dispatch().BoundFramebuffer(0));
}

TEST_F(FramebufferGLESTest, AliasesShareTheTextureUntilTheLastRecordGoes)
{
    if (!DeviceReady())
        return;
    // The test destroys both records itself, so neither is put in m_Surfaces.
    RenderSurfaceBase* original =
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* alias = m_Device->CreateRenderSurfaceAlias(m_Device->CreateTextureID(), original);
    // Copied now because the last check needs the name after both records are gone.
    const GLuint name = static_cast<RenderSurfaceGLES*>(original)->textureName;
    ASSERT_NE(0u, name);
    EXPECT_EQ(name, static_cast<RenderSurfaceGLES*>(alias)->textureName);
    m_Device->DestroyRenderSurface(alias);
    // The first record to go must not delete the texture, as the other one still uses it.
    EXPECT_TRUE(s_Record.deletedTextures.empty());
    m_Device->DestroyRenderSurface(original);
    // Comparing the whole list checks that the name is deleted exactly once; a second delete would
    // add a second entry.
    EXPECT_EQ(std::vector<GLuint>{name}, s_Record.deletedTextures);
}

TEST_F(FramebufferGLESTest, RenderTextureIsClearedAndReadBackInEveryImageFormat)
{
    if (!DeviceReady())
        return;
    // Width and height differ, so a readback that swaps them would show.
    RenderSurfaceBase* target = Color(6, 4);
    // In bytes, 0.5 is 127.5 and 0.25 is 63.75, so 128 and 64 are expected. The check below allows
    // a difference of 1 for the driver's rounding.
    ClearTo(target, 1.0f, 0.5f, 0.0f, 0.25f);
    struct Case
    {
        int32_t format;
        uint8_t expected[4];
        int bytes;
    };
    // The expected bytes are in memory order: ARGB32 begins with alpha 64, RGB24 has no alpha and
    // Alpha8 keeps nothing else. The loop stops at the pixel size, so the padding zeros are not
    // compared.
    const Case cases[] = {{kTexFormatRGBA32, {255, 128, 0, 64}, 4},
                          {kTexFormatARGB32, {64, 255, 128, 0}, 4},
                          {kTexFormatRGB24, {255, 128, 0, 0}, 3},
                          {kTexFormatAlpha8, {64, 0, 0, 0}, 1}};
    for (const Case& c : cases)
    {
        // Read into the middle of a larger image: the rest stays as it was.
        Image image(8, 6, c.format);
        image.ClearImage(ColorRGBA32{9, 9, 9, 9});
        ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, 6, 4, 1, 1)) << c.format;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const uint8_t* pixel = image.GetRowPtr(y) + x * c.bytes;
                // A 6 x 4 rectangle placed at 1,1 covers x 1 to 6 and y 1 to 4. Pixels outside it
                // must still hold the 9 they were filled with.
                const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
                for (int i = 0; i < c.bytes; ++i)
                    ASSERT_NEAR(inside ? c.expected[i] : 9, pixel[i], 1)
                        << "format " << c.format << " at " << x << "," << y;
            }
    }
}

// GL writes width x height pixels at the destination offset: a rectangle that does not fit the
// image is refused instead of writing past it.
TEST_F(FramebufferGLESTest, ReadbackRefusesRectanglesOutsideTheImage)
{
    if (!DeviceReady())
        return;
    RenderSurfaceBase* target = Color(8, 8);
    ClearTo(target, 1.0f, 1.0f, 1.0f, 1.0f);
    // A 4 x 4 view inside a guarded buffer.
    std::vector<uint8_t> memory(4 * 4 * 4 + 64, 0xAB);
    // The view covers the first 64 bytes, 4 rows of 16; the 64 bytes behind it are the guard,
    // filled with 0xAB like the rest.
    ImageReference view(4, 4, 16, kTexFormatRGBA32, memory.data());
    struct Case
    {
        int32_t width, height, x, y;
    };
    // In order: one column too far right (1 + 4 > 4), one row too far (1 + 4 > 4), wider than the
    // image, a negative offset and an empty width.
    const Case cases[] = {{4, 4, 1, 0}, {4, 4, 0, 1}, {5, 1, 0, 0}, {1, 1, -1, 0}, {0, 4, 0, 0}};
    for (const Case& c : cases)
    {
        // A new capture for each case, so each refusal must log exactly one error of its own.
        LogCapture log;
        EXPECT_FALSE(m_Device->ReadbackImage(view, 0, 0, c.width, c.height, c.x, c.y));
        EXPECT_EQ(1u, log.Count(kLogTypeError));
    }
    // Checks the view as well as the guard: a refused readback writes nothing at all, not a
    // clipped part.
    for (size_t i = 0; i < memory.size(); ++i)
        ASSERT_EQ(0xAB, memory[i]) << i;
    // The rectangle that fits exactly is accepted, so the limit itself is allowed. Byte 0 then
    // holds white, while byte 64, the first of the guard, is unchanged.
    EXPECT_TRUE(m_Device->ReadbackImage(view, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(0xFF, memory[0]);
    EXPECT_EQ(0xAB, memory[64]);
}

TEST_F(FramebufferGLESTest, FrameIsReadBackAndWrittenAsPNG)
{
    if (!DeviceReady())
        return;
    // The frame's bottom-left 8 x 8 pixels.
    const int32_t width = 8, height = 8;
    // The back buffer may be larger than 8 x 8, but a smaller one couldn't supply the pixels read
    // below.
    ASSERT_GE(m_Device->GetBackBufferColorSurface()->width, width);
    ASSERT_GE(m_Device->GetBackBufferColorSurface()->height, height);
    m_Device->BeginFrame();
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_Device->Clear(kGfxClearAll, blue, 1.0f, 0);
    // A render texture cleared red, grabbed into the frame's corner through a blit.
    RenderSurfaceBase* corner = Color(4, 4);
    // Leaves the red texture as the target, and the grab copies from the current target. With the
    // frame still set, the grabbed pixels would be blue.
    ClearTo(corner, 1.0f, 0.0f, 0.0f, 1.0f);
    RenderSurfaceBase* grabbed = Color(4, 4);
    m_Device->GrabIntoRenderTexture(grabbed, nullptr, 0, 0, 4, 4);
    const RectInt rect{0, 0, 4, 4};
    Manager().Blit(Manager().GetSurfaceFramebuffer(grabbed), Manager().BackBufferFramebuffer(), 3, rect, rect,
                   0, FramebufferHandleGLES());
    // Back to the frame (a new BeginFrame would make its contents don't-care).
    m_Device->SetRenderTargets(
        Setup(m_Device->GetBackBufferColorSurface(), m_Device->GetBackBufferDepthSurface()));

    Image frame(width, height, kTexFormatRGBA32);
    ASSERT_TRUE(m_Device->ReadbackImage(frame, 0, 0, width, height, 0, 0));
    dynamic_array<uint8_t> png;
    ASSERT_TRUE(EncodeImageToPNG(frame, png));
    ImageLoadTargetImage loaded;
    ASSERT_TRUE(LoadImage(loaded, png.data(), png.size()));
    Image back(width, height, kTexFormatRGBA32);
    // The checks below step through 4-byte RGBA pixels, so the loaded image is first copied into
    // one of that known format.
    ImageReference::BlitImage(loaded.GetImage(), back, kBlitCopy);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* pixel = back.GetRowPtr(y) + x * 4;
            // The blit went to 0,0 with a size of 4 x 4, so x and y below 4 are red and the rest
            // blue. Had the encoder or the loader flipped the rows, red would turn up in rows 4 to
            // 7.
            const bool red = x < 4 && y < 4;
            EXPECT_EQ(red ? 255 : 0, pixel[0]) << x << "," << y;
            EXPECT_EQ(red ? 0 : 255, pixel[2]) << x << "," << y;
            EXPECT_EQ(255, pixel[3]);
        }
}
} // namespace

namespace
{
// A multisampled renderbuffer target resolves into a texture, and reads back through a temporary
// resolve target.
TEST_F(FramebufferGLESTest, MultisampledTargetsResolveAndReadBack)
{
    if (!DeviceReady())
        return;
    // Multisampling is optional on a device, so the test is reported as skipped there and not as
    // passed.
    if (!GetGraphicsCaps().hasMultiSample || GetGraphicsCaps().gles.maxSamples < 4)
        GTEST_SKIP() << "no 4x multisampling";
    // Texture id 0 gives the surface a renderbuffer instead of a texture, as asserted below. It is
    // made without Color(), so it has to be added to m_Surfaces by hand.
    RenderSurfaceBase* multisampled = m_Device->CreateRenderColorSurface(0, 8, 8, 4, 1, kTexDim2D, 0, 0);
    m_Surfaces.push_back(multisampled);
    ASSERT_EQ(4, multisampled->samples);
    ASSERT_NE(0u, static_cast<RenderSurfaceGLES*>(multisampled)->renderbuffer);
    ClearTo(multisampled, 0.0f, 1.0f, 0.0f, 1.0f);

    Image read(8, 8, kTexFormatRGBA32);
    // ClearTo left the multisampled surface as the target. GL can't read its pixels directly,
    // which is why the readback has to resolve first.
    ASSERT_TRUE(m_Device->ReadbackImage(read, 0, 0, 8, 8, 0, 0));
    EXPECT_EQ(0, std::memcmp(read.GetImageData(), "\x00\xFF\x00\xFF", 4));
    // Row 7 at byte 28, which is 7 * 4, is the last pixel; with the first one it shows that the
    // resolve reached both ends of the image.
    EXPECT_EQ(0, std::memcmp(read.GetRowPtr(7) + 28, "\x00\xFF\x00\xFF", 4));

    RenderSurfaceBase* resolved = Color(8, 8);
    // The readback above may have recorded a blit for its own resolve, so the list is emptied to
    // count only the explicit one.
    s_Record.blitFilters.clear();
    m_Device->ResolveColorSurface(multisampled, resolved);
    ASSERT_EQ(1u, s_Record.blitFilters.size());
    // Source and destination have the same size, so the filter is nearest, as for any unscaled
    // blit.
    EXPECT_EQ(GLenum(GL_NEAREST), s_Record.blitFilters[0]);
    m_Device->SetRenderTargets(Setup(resolved, nullptr));
    Image single(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(m_Device->ReadbackImage(single, 0, 0, 8, 8, 0, 0));
    EXPECT_EQ(0, std::memcmp(single.GetRowPtr(4) + 16, "\x00\xFF\x00\xFF", 4));

    LogCapture log;
    // A depth surface as the destination is reported in the log.
    m_Device->ResolveColorSurface(multisampled, Depth(8, 8, 1));
    EXPECT_TRUE(log.Contains("RenderTexture: Resolving non-color surfaces."));
}
} // namespace

namespace
{
// A back buffer set from a render texture renders into that texture.
TEST_F(FramebufferGLESTest, BackBufferSetFromSurfacesRendersIntoThem)
{
    if (!DeviceReady())
        return;
    RenderSurfaceBase* texture = Color(4, 4);
    m_Device->SetBackBufferColorDepthSurface(texture, nullptr);
    const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    m_Device->BeginFrame();
    // The viewport took its width from the texture, so BeginFrame already uses the replaced back
    // buffer.
    EXPECT_EQ(4, m_Device->GetViewport().width);
    m_Device->Clear(kGfxClearColor, yellow, 1.0f, 0);
    // Selects the texture as an ordinary target, so the readback shows what the clear of the back
    // buffer put into it.
    m_Device->SetRenderTargets(Setup(texture, nullptr));
    Image read(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(m_Device->ReadbackImage(read, 0, 0, 4, 4, 0, 0));
    // Row 3 at byte 12 is pixel 3,3, the last of the 4 x 4 texture.
    EXPECT_EQ(0, std::memcmp(read.GetRowPtr(3) + 12, "\xFF\xFF\x00\xFF", 4));
}
} // namespace

// A framebuffer made outside the device is bound for its surface pair like the device's own; when
// a surface of the pair goes, the device forgets it without deleting it, and its destruction leaves
// it alone too.
TEST_F(FramebufferGLESTest, AnExternalFramebufferIsBoundForItsPairAndNeverDeleted)
{
    if (!DeviceReady())
        return;
    GLEntryPointsGLES& gl = m_Device->Dispatch().gl;
    // Fetched by name and cast to its signature, as the test needs GL's own answer on whether the
    // framebuffer object still exists.
    auto isFramebuffer =
        reinterpret_cast<GLboolean(GL_APIENTRY*)(GLuint)>(GetGLESProcAddress("glIsFramebuffer"));
    GLuint external = 0;
    gl.glGenFramebuffers(1, &external);
    RenderSurfaceBase* color = Color(8, 8);
    RenderSurfaceBase* depth = Depth(8, 8, 2);
    Manager().RegisterExternalFramebuffer(color, depth, external);
    RenderTargetSetup setup = Setup(color, depth);
    setup.cubemapFace = -1;
    // The lookup returns the registered name, so no new framebuffer is made for this pair.
    EXPECT_EQ(external, Manager().GetOrCreateFramebuffer(setup).name);
    m_Device->SetRenderTargets(setup);
    // Besides checking the bind, this makes the later glIsFramebuffer checks meaningful: GL
    // reports a generated name as a framebuffer only once it has been bound.
    m_Device->BeforeDrawCall();
    EXPECT_EQ(external, m_Device->Dispatch().BoundFramebuffer(0).name);
    // Moves off the pair first, so destroying its colour surface doesn't go through the switch
    // away from an active render texture.
    m_Device->SetRenderTargets(
        Setup(m_Device->GetBackBufferColorSurface(), m_Device->GetBackBufferDepthSurface()));
    const size_t cached = Manager().CachedFramebufferCount();
    // Slot 0 is the colour surface, slot 1 the depth surface and slot 2 the one made as "again"
    // below. The slots are passed rather than the local pointers, because TearDown goes over the
    // same slots later.
    m_Device->DestroyRenderSurface(m_Surfaces[0]);
    // The cache entry is gone, while the next check shows that the GL object behind it is not.
    EXPECT_EQ(cached - 1, Manager().CachedFramebufferCount());
    EXPECT_EQ(GLboolean(GL_TRUE), isFramebuffer(external));
    // Registered again and left to the device's end: still the owner's to delete.
    RenderSurfaceBase* again = Color(8, 8);
    Manager().RegisterExternalFramebuffer(again, depth, external);
    m_Device->DestroyRenderSurface(m_Surfaces[1]);
    m_Device->DestroyRenderSurface(m_Surfaces[2]);
    EXPECT_EQ(GLboolean(GL_TRUE), isFramebuffer(external));
    // The test generated this name, so it deletes it too.
    gl.glDeleteFramebuffers(1, &external);
}

// Named render surfaces label their texture or renderbuffer; a framebuffer made over attachments
// that share a label takes it, one over differently labelled attachments none. A vertex buffer's
// name labels its GL buffer.
TEST_F(FramebufferGLESTest, DebugLabelsReachSurfacesBuffersAndTheFramebuffersOfSharedLabels)
{
    if (!DeviceReady())
        return;
    ASSERT_TRUE(GetGraphicsCaps().gles.hasDebugLabel || GetGraphicsCaps().gles.hasKHRDebug);
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    // Reads a label back from GL. The kinds used below are 6 for a texture, 7 for a renderbuffer,
    // 8 for a framebuffer and 0 for a buffer. The text is copied into a std::string because the
    // EngineString ends with the call.
    const auto label = [&](int kind, GLuint name)
    {
        EngineString text;
        dispatch.GetObjectLabel(kind, name, text);
        return std::string(text.c_str());
    };
    RenderSurfaceBase* color = Color(8, 8);
    RenderSurfaceBase* depth = Depth(8, 8, 2);
    // Both names are set before the framebuffer is requested, since it takes its label from the
    // attachments when it is made.
    m_Device->SetRenderSurfaceName(color, "Skarrow/Shadow");
    m_Device->SetRenderSurfaceName(depth, "Skarrow/Shadow");
    const auto* colorGL = static_cast<const RenderSurfaceGLES*>(color);
    const auto* depthGL = static_cast<const RenderSurfaceGLES*>(depth);
    // Name 0 is no object, so a label read for it would prove nothing; the same holds for the
    // renderbuffer and the vertex buffer.
    ASSERT_NE(colorGL->textureName, 0u);
    ASSERT_NE(depthGL->renderbuffer, 0u);
    EXPECT_EQ(label(6, colorGL->textureName), "Skarrow/Shadow");
    EXPECT_EQ(label(7, depthGL->renderbuffer), "Skarrow/Shadow");
    const FramebufferHandleGLES shared = Manager().GetOrCreateFramebuffer(Setup(color, depth));
    EXPECT_EQ(label(8, shared.name), "Skarrow/Shadow");

    RenderSurfaceBase* other = Color(8, 8);
    m_Device->SetRenderSurfaceName(other, "Skarrow/Glow");
    const FramebufferHandleGLES mixed = Manager().GetOrCreateFramebuffer(Setup(other, depth));
    // "Skarrow/Glow" and "Skarrow/Shadow" differ, so the framebuffer gets neither of them.
    EXPECT_EQ(label(8, mixed.name), "");
    // With a single attachment there is nothing to disagree with, so its label is taken.
    const FramebufferHandleGLES alone = Manager().GetOrCreateFramebuffer(Setup(other, nullptr));
    EXPECT_EQ(label(8, alone.name), "Skarrow/Glow");
    RenderSurfaceBase* unnamed = Color(8, 8);
    EXPECT_EQ(label(8, Manager().GetOrCreateFramebuffer(Setup(unnamed, nullptr)).name), "");
    m_Device->SetRenderSurfaceName(nullptr, "nothing"); // no surface: nothing

    GfxBuffer* vertices = m_Device->CreateVertexBuffer();
    const float data[4] = {1, 2, 3, 4};
    // The data is uploaded before the buffer is named, and the GL name is read only after both.
    m_Device->UpdateBuffer(vertices, 0, 0, sizeof(data), data);
    m_Device->SetBufferName(vertices, "Skarrow/Track");
    const GLuint bufferName = static_cast<VertexBufferGLES*>(vertices)->GetGLName();
    ASSERT_NE(bufferName, 0u);
    EXPECT_EQ(label(0, bufferName), "Skarrow/Track");
    m_Device->DeleteBuffer(vertices);
    m_Device->InvalidateState();
}

// The bound framebuffer's properties: an RGBA8 texture alone has 8 bits a colour channel and no
// depth or stencil; with a depth-stencil renderbuffer 24 and 8.
TEST_F(FramebufferGLESTest, TheBoundFramebuffersPropertiesAreReadIntoARecord)
{
    if (!DeviceReady())
        return;
    GLDispatchGLES& dispatch = m_Device->Dispatch();
    RenderSurfaceBase* color = Color(8, 8);
    // The colour surface is the same in both cases, so the depth and stencil bits can only come
    // from the renderbuffer.
    const struct
    {
        RenderSurfaceBase* depth;
        int32_t depthBits, stencilBits;
    } cases[] = {{nullptr, 0, 0}, {Depth(8, 8, 2), 24, 8}};
    for (const auto& c : cases)
    {
        const FramebufferHandleGLES handle = Manager().GetOrCreateFramebuffer(Setup(color, c.depth));
        // The properties are read from whatever is bound, as the reader gets only the dispatch and
        // no handle. The bind therefore has to be done here, at once, and not left pending in the
        // device.
        dispatch.BindFramebuffer(0, handle);
        const FramebufferPropertiesGLES properties = ReadFramebufferPropertiesGLES(dispatch);
        EXPECT_EQ(properties.redBits, 8);
        EXPECT_EQ(properties.greenBits, 8);
        EXPECT_EQ(properties.blueBits, 8);
        EXPECT_EQ(properties.alphaBits, 8);
        EXPECT_EQ(properties.depthBits, c.depthBits);
        EXPECT_EQ(properties.stencilBits, c.stencilBits);
        // Neither attachment is multisampled, so both the sample buffers and the samples are 0,
        // not 1.
        EXPECT_EQ(properties.sampleBuffers, 0);
        EXPECT_EQ(properties.samples, 0);
        EXPECT_EQ(properties.coverageSamples, 0) << "no NV coverage sampling on Mesa";
    }
    // The loop bound framebuffers through the dispatch, without the device's render target calls.
    // The back buffer is bound again and the device's state invalidated, so that teardown doesn't
    // start from the last case's binding.
    dispatch.BindFramebuffer(0, Manager().BackBufferFramebuffer());
    m_Device->InvalidateState();
}
