/*
 * Checks how GLDispatchGLES::Init turns the answers of a GL context into a GraphicsCaps record and
 * a context level, with a scripted GL in place of a driver. A test puts a ScopedFakeGL in scope,
 * edits its state and then calls InitCaps, which hands FakeGLLoader to Init and leaves the results
 * in a CapsRun. The edits have to come first, because Init fills the record from them.
 * ScopedOptions swaps the command line for tests of options that alter the results. Table-driven
 * tests build a new fake and a new CapsRun for each row, so no row sees the results of another.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/FakeGL.h"
#include "Runtime/Utilities/CommandLine.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Runs with extra command-line options and restores the previous command line.
class ScopedOptions
{
public:
    // The previous count and array are read in the initializer list, before SetupArgv in the body
    // replaces them.
    explicit ScopedOptions(std::vector<const char*> options)
        : m_PreviousArgc(GetArgc()), m_PreviousArgv(GetArgv()), m_Argv(std::move(options))
    {
        // By convention the first argument is the program name, so a placeholder takes that slot
        // and the real options start at index 1.
        m_Argv.insert(m_Argv.begin(), "test");
        // The pointer handed over is the vector's own buffer. m_Argv must not grow or shrink after
        // this call, or the registered array could dangle.
        SetupArgv(int32_t(m_Argv.size()), m_Argv.data());
    }
    // The body of a destructor runs before the members are destroyed, so the old command line is
    // back in place while m_Argv still exists.
    ~ScopedOptions() { SetupArgv(m_PreviousArgc, m_PreviousArgv); }

private:
    // The previous command line is borrowed, not copied. Nested instances must therefore end in
    // reverse order, which block scope gives for free.
    int32_t m_PreviousArgc;
    const char* const* m_PreviousArgv;
    // Holds pointers only; the option strings must outlive the object, as the string literals used
    // in these tests do.
    std::vector<const char*> m_Argv;
};

// The results of one Init call. Caps and dispatch stay together because Init fills both, and a
// test may go on to query the dispatch after checking the record.
struct CapsRun
{
    GraphicsCaps caps;
    GLDispatchGLES dispatch;
    // Goes in as the requested level and comes back as the level in effect, since Init may lower
    // it.
    int32_t level = 0;
};

// Runs Init against the fake that is in scope. The gl argument is not forwarded: Init gets only
// the loader function, so the parameter just makes the dependency on a live fake visible at the
// call.
void InitCaps(CapsRun& run, FakeGL& gl, int32_t requested)
{
    (void)gl;
    run.level = requested;
    run.dispatch.Init(run.level, run.caps, &FakeGLLoader);
}
} // namespace

TEST(GraphicsCapsGLES, ContextLevelIsTheSmallerOfRequestedAndDetected)
{
    struct Case
    {
        // Levels are plain numbers with a name each, see the LevelNames test: 2 is OpenGL ES 3.0,
        // 4 is OpenGL ES 3.1 AEP and 12 is OpenGL 4.5.
        int32_t requested;
        GLint major, minor;
        int32_t level;
        // Expected program kinds in the exact order of the record; the same kinds in another order
        // fail.
        std::vector<int32_t> kinds;
        int32_t shaderLevel;
    };
    // The lower level wins in both directions. Asking for 4 on a 3.0 context yields 2, while
    // asking for 2 on a 3.2 context stays at 2 even though more is available. Kinds and shader
    // level then follow the resulting level, not the context: level 1 on a 3.2 context has the
    // same kind and shader level as level 1 on a 2.0 context.
    const Case cases[] = {
        {4, 3, 0, 2, {4}, 40},         {4, 3, 2, 4, {4, 3, 2}, 50}, {2, 3, 2, 2, {4}, 40},
        {12, 4, 1, 8, {6, 7}, 41},     {12, 3, 2, 5, {6}, 40},      {12, 3, 3, 6, {6}, 40},
        {12, 4, 5, 12, {6, 7, 8}, 50}, {4, 2, 0, 1, {5}, 30},       {1, 3, 2, 1, {5}, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "requested " << c.requested << " on " << c.major << "." << c.minor);
        ScopedFakeGL fake;
        fake.state.major = c.major;
        fake.state.minor = c.minor;
        CapsRun run;
        InitCaps(run, fake.state, c.requested);
        EXPECT_EQ(run.level, c.level);
        EXPECT_EQ(run.caps.gles.level, c.level);
        // A wrong count ends the test here, before the loop compares entries past the ones that
        // were filled in.
        ASSERT_EQ(run.caps.gles.programKindCount, int32_t(c.kinds.size()));
        for (size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(run.caps.gles.programKinds[i], c.kinds[i]);
        EXPECT_EQ(run.caps.shaderLevel, c.shaderLevel);
    }
}

TEST(GraphicsCapsGLES, LimitsAreClampedToWhatTheDeviceTracks)
{
    ScopedFakeGL fake;
    fake.state.integers[GL_MAX_VERTEX_ATTRIBS] = 16;
    fake.state.integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = 48;
    fake.state.integers[GL_MAX_UNIFORM_BUFFER_BINDINGS] = 90;
    fake.state.integers[GL_MAX_COLOR_ATTACHMENTS] = 12;
    fake.state.integers[GL_MAX_SAMPLES] = 4;
    CapsRun run;
    InitCaps(run, fake.state, 4);
    // The device handles at most 15 attributes, so a reported 16 loses one. The other limits are
    // cut in the same way: 48 texture units to 32, 90 uniform buffer bindings to 64 and 12 colour
    // attachments to 8.
    EXPECT_EQ(run.caps.gles.maxVertexAttribs, 15);
    EXPECT_EQ(run.caps.maxTexUnits, 32);
    EXPECT_EQ(run.caps.maxTexImageUnits, 32);
    EXPECT_EQ(run.caps.gles.maxUniformBufferBindings, 64);
    EXPECT_EQ(run.caps.maxMRTs, 8);
    EXPECT_TRUE(run.caps.hasMultiSample);
    EXPECT_EQ(run.caps.gles.maxSamples, 4);

    // This fake starts while the first one is still alive, and the run below must see the values
    // of the newer one. Its 8 attributes lie under the cap and pass through unchanged, which shows
    // that 15 is a ceiling and not a constant.
    ScopedFakeGL few;
    few.state.integers[GL_MAX_VERTEX_ATTRIBS] = 8;
    few.state.integers[GL_MAX_SAMPLES] = 0;
    CapsRun small;
    InitCaps(small, few.state, 4);
    EXPECT_EQ(small.caps.gles.maxVertexAttribs, 8);
    // A GPU that reports no samples has no multisampling at all.
    EXPECT_FALSE(small.caps.hasMultiSample);
    EXPECT_FALSE(small.caps.hasMultiSampleAutoResolve);
    // The sample count never drops to 0 here: a reported 0 is stored as 1, the count of an
    // ordinary surface.
    EXPECT_EQ(small.caps.gles.maxSamples, 1);
}

TEST(GraphicsCapsGLES, VersionAndVendorStrings)
{
    struct Case
    {
        const char* version;
        // The major version taken from the text, or 0 if the text does not have the OpenGL ES
        // form.
        int32_t versionNumber;
        // What follows the version number, with inner spacing kept, or "n/a" if nothing follows or
        // the form is not OpenGL ES.
        const char* library;
        // The version text with "OpenGL " put in front if it lacks that start, so "4.1 Mesa 22.3"
        // gains the prefix and "OpenGL ES 3.2 Mesa" stays as it is.
        const char* fixed;
    };
    const Case cases[] = {
        {"OpenGL ES 3.0 Some  Vendor Text", 3, "Some  Vendor Text", "OpenGL ES 3.0 Some  Vendor Text"},
        {"OpenGL ES 3.2 Mesa", 3, "Mesa", "OpenGL ES 3.2 Mesa"},
        {"OpenGL ES 2.0", 2, "n/a", "OpenGL ES 2.0"},
        {"4.1 Mesa 22.3", 0, "n/a", "OpenGL 4.1 Mesa 22.3"},
        {"", 0, "n/a", "OpenGL "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        ScopedFakeGL fake;
        // Only the string differs between rows while the scripted major and minor stay put, so the
        // expected 3, 2 and 0 can come from nothing but the text.
        fake.state.version = c.version;
        CapsRun run;
        InitCaps(run, fake.state, 4);
        EXPECT_EQ(run.caps.gles.versionNumber, c.versionNumber);
        EXPECT_STREQ(run.caps.driverLibraryString.c_str(), c.library);
        EXPECT_STREQ(run.caps.fixedVersionString.c_str(), c.fixed);
    }

    ScopedFakeGL plain;
    plain.state.renderer = "Mali-T880";
    CapsRun run;
    InitCaps(run, plain.state, 4);
    // Every renderer counts as PowerVR; the other vendor flags follow the renderer string.
    EXPECT_TRUE(run.caps.gles.isPowerVR);
    EXPECT_TRUE(run.caps.gles.isMali);
    EXPECT_TRUE(run.caps.gles.useBufferTargetByUsage);
    EXPECT_FALSE(run.caps.gles.isAdreno);
    EXPECT_EQ(run.caps.gles.framebufferTarget, GLenum(GL_FRAMEBUFFER));
}

TEST(GraphicsCapsGLES, CreationLogsIdentityAndExtensions)
{
    ScopedFakeGL fake;
    fake.state.extensions = {"GL_EXT_debug_label", "GL_EXT_shadow_samplers"};
    // The capture has to exist before InitCaps, because the identity lines are written during
    // Init.
    LogCapture log;
    CapsRun run;
    InitCaps(run, fake.state, 4);
    EXPECT_TRUE(log.Contains("Renderer: Fake Renderer\n"));
    EXPECT_TRUE(log.Contains("Vendor:   Fake Vendor\n"));
    EXPECT_TRUE(log.Contains("Version:  OpenGL ES 3.0 Fake\n"));
    EXPECT_TRUE(log.Contains("GLES:     3\n"));
    EXPECT_TRUE(run.caps.gles.hasDebugLabel);
    // At this level the two shadow flags would hold without the extension too; the ES 2 rows of
    // the next test are the ones that isolate its effect.
    EXPECT_TRUE(run.caps.hasNativeShadowMaps);
    EXPECT_TRUE(run.caps.hasShadowCompare);

    // With the extension list left at the fake's default, Init must report the failed query in the
    // log.
    ScopedFakeGL none;
    LogCapture empty;
    CapsRun bare;
    InitCaps(bare, none.state, 4);
    EXPECT_TRUE(empty.Contains("glGetString(GL_EXTENSIONS) - failure"));
}

// OpenGL ES 3 has depth comparison and shadow samplers in its core: shadow maps do not wait for the
// ES 2 extension, which ES 3 contexts need not list; an ES 2 context needs it.
TEST(GraphicsCapsGLES, ShadowMapsAreCoreFromES3AndNeedTheExtensionOnES2)
{
    struct Case
    {
        int major;
        // The level asked for, not an expected result.
        int32_t level;
        bool extension;
        bool expected;
    };
    // The extension changes nothing in the two rows with major version 3; with major version 2 it
    // alone turns both flags from false to true.
    const Case cases[] = {{3, 4, false, true}, {3, 4, true, true}, {2, 1, false, false}, {2, 1, true, true}};
    for (const Case& c : cases)
    {
        ScopedFakeGL fake;
        fake.state.major = c.major;
        if (c.extension)
            fake.state.extensions = {"GL_EXT_shadow_samplers"};
        CapsRun run;
        InitCaps(run, fake.state, c.level);
        EXPECT_EQ(run.caps.hasNativeShadowMaps, c.expected) << c.major << " " << c.extension;
        EXPECT_EQ(run.caps.hasShadowCompare, c.expected) << c.major << " " << c.extension;
    }
}

TEST(GraphicsCapsGLES, ExtensionQueriesMatchWholeNames)
{
    ScopedFakeGL fake;
    // OpenGL ES 2 offers the extensions as one long string, while ES 3 can also list them by
    // index. The second half of the test repeats the queries on an ES 3 context.
    fake.state.major = 2;
    // The longer name stands in front of the one it contains. A search that gave up after its
    // first partial hit would miss the exact entry behind it.
    fake.state.extensions = {"GL_OES_texture_npot_extra", "GL_OES_texture_npot", "GL_EXT_blend_minmax"};
    CapsRun run;
    InitCaps(run, fake.state, 1);
    // The string-list half only means something at the ES 2 level, so a different level stops the
    // test.
    ASSERT_EQ(run.level, 1);
    EXPECT_TRUE(run.dispatch.HasExtension("GL_OES_texture_npot"));
    // A leading part of a listed name is no match, and neither is a piece from its middle.
    EXPECT_FALSE(run.dispatch.HasExtension("GL_OES_texture"));
    EXPECT_FALSE(run.dispatch.HasExtension("texture_npot"));
    EXPECT_FALSE(run.dispatch.HasExtension(""));
    EXPECT_EQ(run.caps.npotSupport, 2);
    EXPECT_TRUE(run.caps.hasBlendMinMax);

    ScopedFakeGL indexed;
    indexed.state.extensions = {"GL_KHR_blend_equation_advanced_coherent"};
    CapsRun es3;
    InitCaps(es3, indexed.state, 4);
    EXPECT_TRUE(es3.dispatch.HasExtension("GL_KHR_blend_equation_advanced_coherent"));
    EXPECT_FALSE(es3.dispatch.HasExtension("GL_KHR_blend_equation_advanced"));
    // The coherent name begins with the plain one, so a prefix match would wrongly switch on both
    // flags.
    EXPECT_FALSE(es3.caps.hasBlendAdvanced);
    EXPECT_TRUE(es3.caps.hasBlendAdvancedCoherent);

    // The option arrives after Init has run, yet the answer must change. HasExtension therefore
    // has to consult the command line when it is asked, and not only the list gathered earlier.
    ScopedOptions options({"-no-extensions"});
    EXPECT_FALSE(es3.dispatch.HasExtension("GL_KHR_blend_equation_advanced_coherent"));
}

// Cube-map arrays: OpenGL ES names the extension OES or EXT (Mesa reports both) and has them in
// core from 3.2; desktop GL below 4.0 names it ARB; the OpenGL ES 2 level has none.
TEST(GraphicsCapsGLES, CubemapArraysFollowTheExtensionNamesOfEachAPI)
{
    struct Case
    {
        int32_t requested;
        GLint major, minor;
        std::vector<std::string> extensions;
        bool cubeArrays;
    };
    // The ARB name counts on an ES 3.0 context as well as on desktop 3.3. In the last row the
    // requested level 1 decides: the context is 3.2 and lists the extension, but the flag stays
    // false.
    const Case cases[] = {
        {4, 3, 1, {}, false},
        {4, 3, 1, {"GL_OES_texture_cube_map_array"}, true},
        {4, 3, 1, {"GL_EXT_texture_cube_map_array"}, true},
        {4, 3, 2, {}, true},
        {4, 3, 0, {"GL_ARB_texture_cube_map_array"}, true},
        {12, 3, 3, {}, false},
        {12, 3, 3, {"GL_ARB_texture_cube_map_array"}, true},
        {12, 4, 0, {}, true},
        // The OpenGL ES 2 level on a context that has them (Mesa answers 3.2 for a 2.0 request).
        {1, 3, 2, {"GL_EXT_texture_cube_map_array"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.requested << " on " << c.major << "." << c.minor
                                        << " with " << c.extensions.size() << " extensions");
        ScopedFakeGL fake;
        fake.state.major = c.major;
        fake.state.minor = c.minor;
        fake.state.extensions = c.extensions;
        CapsRun run;
        InitCaps(run, fake.state, c.requested);
        EXPECT_EQ(run.caps.hasCubeArrayTextures, c.cubeArrays);
    }
}

// The device derives the flags that follow from the record itself: one created directly (without
// the engine's set-up path) reports render textures where its formats allow them.
TEST(GraphicsCapsGLES, TheDerivedFlagsAreSetWhenTheDeviceFillsTheRecord)
{
    ScopedFakeGL fake;
    CapsRun run;
    InitCaps(run, fake.state, 4);
    // Format 0 is the basis of the derived flag; without it the next check would say nothing.
    ASSERT_TRUE(run.caps.supportsRenderTextureFormat[0]);
    EXPECT_TRUE(run.caps.supportsRenderTextures);
}

TEST(GraphicsCapsGLES, ClampedLevelOneIgnoresOnlyTheRulesThatNameIt)
{
    // Must precede InitCaps, since the clamping is applied while the record is filled.
    ScopedOptions options({"-force-clamped"});
    ScopedFakeGL fake;
    fake.state.major = 2;
    fake.state.integers[GL_MAX_SAMPLES] = 4;
    // The list mixes extensions whose rules exclude clamped contexts (non-power-of-two textures,
    // multisampling, uniform buffers, instancing) with others that still count (shadow samplers,
    // debug labels, maximum mip level).
    fake.state.extensions = {"GL_OES_texture_npot",          "GL_EXT_multisampled_render_to_texture",
                             "GL_ARB_uniform_buffer_object", "GL_EXT_draw_instanced",
                             "GL_EXT_shadow_samplers",       "GL_EXT_debug_label",
                             "GL_APPLE_texture_max_level"};
    CapsRun run;
    InitCaps(run, fake.state, 1);
    EXPECT_TRUE(run.caps.gles.isClamped);
    // The same extension gives 2 on an unclamped level 1 context, see
    // ExtensionQueriesMatchWholeNames.
    EXPECT_EQ(run.caps.npotSupport, 1);
    // Neither the 4 reported samples nor the listed extension is enough here, and the stored count
    // falls back to 1.
    EXPECT_FALSE(run.caps.hasMultiSample);
    EXPECT_EQ(run.caps.gles.maxSamples, 1);
    EXPECT_FALSE(run.caps.gles.hasUniformBuffers);
    EXPECT_FALSE(run.caps.hasInstancing);
    EXPECT_TRUE(run.caps.hasNativeShadowMaps);
    EXPECT_TRUE(run.caps.gles.hasDebugLabel);
    EXPECT_TRUE(run.caps.hasMipMaxLevel);
    EXPECT_STREQ(ContextLevelName(1), " <OpenGL ES 2.0 (no extensions)>");
}

TEST(GraphicsCapsGLES, RenderTextureFormatsFollowTheCompletenessTest)
{
    ScopedFakeGL complete;
    CapsRun run;
    InitCaps(run, complete.state, 4);
    for (int code : {0, 2, 4, 5, 6, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22})
        EXPECT_TRUE(run.caps.supportsRenderTextureFormat[code]) << code;
    // Unsupported even though the fake accepts the framebuffers, so this code is ruled out by
    // something other than completeness.
    EXPECT_FALSE(run.caps.supportsRenderTextureFormat[10]);

    ScopedFakeGL incomplete;
    incomplete.state.framebufferStatus = GL_FRAMEBUFFER_UNSUPPORTED;
    CapsRun refused;
    InitCaps(refused, incomplete.state, 4);
    // The list from above without 0 and 16, the two that do not depend on the framebuffer status.
    for (int code : {2, 4, 5, 6, 8, 11, 12, 13, 14, 15, 17, 18, 19, 22})
        EXPECT_FALSE(refused.caps.supportsRenderTextureFormat[code]) << code;
    // Formats without a test keep their rule.
    EXPECT_TRUE(refused.caps.supportsRenderTextureFormat[0]);
    EXPECT_TRUE(refused.caps.supportsRenderTextureFormat[16]);
}

TEST(GraphicsCapsGLES, RenderTextureCreationCapsFollowTheSampleLimitAndExtensions)
{
    struct Case
    {
        const char* name;
        int32_t requested;
        GLint major;
        GLint maxSamples;
        std::vector<std::string> extensions;
        GLenum framebufferStatus;
        // Expected sample masks, in which bit n stands for n samples: 0x14 has bits 2 and 4 set,
        // and 0x114 adds bit 8. A limit of 6 gives 0x14, because 8 is over the limit and 6 itself
        // is not offered.
        uint32_t rgba8, rgba8SRGB, rgbaHalf, rgbaFloat, rgbaInt, depthFormat, depthBuffers;
        bool renderTo3D;
    };
    const std::vector<std::string> none;
    // Neighbouring rows differ in few inputs, so a failure points at one rule. The float extension
    // opens both half and float formats, the half extension only half. On ES 2.0 no mask is set
    // until rendering into multisampled textures is listed, even with 4 samples reported.
    const Case cases[] = {
        {"ES 3.0, 4 samples", 4, 3, 4, none, GL_FRAMEBUFFER_COMPLETE, 0x14, 0x14, 0, 0, 0, 0, 0x14, true},
        {"ES 3.0, 8 samples", 4, 3, 8, none, GL_FRAMEBUFFER_COMPLETE, 0x114, 0x114, 0, 0, 0, 0, 0x114, true},
        {"ES 3.0, 6 samples", 4, 3, 6, none, GL_FRAMEBUFFER_COMPLETE, 0x14, 0x14, 0, 0, 0, 0, 0x14, true},
        {"ES 3.0 with float colour buffers",
         4,
         3,
         4,
         {"GL_EXT_color_buffer_float"},
         GL_FRAMEBUFFER_COMPLETE,
         0x14,
         0x14,
         0x14,
         0x14,
         0,
         0,
         0x14,
         true},
        {"ES 3.0 with half colour buffers",
         4,
         3,
         4,
         {"GL_EXT_color_buffer_half_float"},
         GL_FRAMEBUFFER_COMPLETE,
         0x14,
         0x14,
         0x14,
         0,
         0,
         0,
         0x14,
         true},
        {"no samples", 4, 3, 0, none, GL_FRAMEBUFFER_COMPLETE, 0, 0, 0, 0, 0, 0, 0, true},
        {"incomplete framebuffers",
         4,
         3,
         4,
         {"GL_EXT_color_buffer_float"},
         GL_FRAMEBUFFER_UNSUPPORTED,
         0x14,
         0x14,
         0,
         0,
         0,
         0,
         0x14,
         true},
        {"ES 2.0 without multisampling", 1, 2, 4, none, GL_FRAMEBUFFER_COMPLETE, 0, 0, 0, 0, 0, 0, 0, false},
        {"ES 2.0, rendering into multisampled textures",
         1,
         2,
         4,
         {"GL_EXT_multisampled_render_to_texture"},
         GL_FRAMEBUFFER_COMPLETE,
         0x14,
         0,
         0,
         0,
         0,
         0,
         0x14,
         false},
        {"ES 2.0 with sRGB and 3D textures",
         1,
         2,
         4,
         {"GL_EXT_multisampled_render_to_texture", "GL_EXT_sRGB", "GL_EXT_pvrtc_sRGB", "GL_OES_texture_3D"},
         GL_FRAMEBUFFER_COMPLETE,
         0x14,
         0x14,
         0,
         0,
         0,
         0,
         0x14,
         true},
        {"desktop 4.5", 12, 4, 8, none, GL_FRAMEBUFFER_COMPLETE, 0x114, 0x114, 0x114, 0x114, 0x114, 0, 0x114,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedFakeGL fake;
        fake.state.major = c.major;
        // Level 12 needs a 4.5 context; with minor 0 the desktop row would be lowered. The other
        // rows run on x.0, so their request for 4 ends at level 2.
        fake.state.minor = c.major == 4 ? 5 : 0;
        fake.state.integers[GL_MAX_SAMPLES] = c.maxSamples;
        fake.state.extensions = c.extensions;
        fake.state.framebufferStatus = c.framebufferStatus;
        CapsRun run;
        InitCaps(run, fake.state, c.requested);
        const GraphicsCaps& caps = run.caps;
        EXPECT_EQ(caps.renderTextureSampleMasks[kRTFormatRGBA8], c.rgba8);
        EXPECT_EQ(caps.renderTextureSampleMasksSRGB[kRTFormatRGBA8], c.rgba8SRGB);
        EXPECT_EQ(caps.renderTextureSampleMasks[kRTFormatRGBAHalf], c.rgbaHalf);
        EXPECT_EQ(caps.renderTextureSampleMasks[kRTFormatRGBAFloat], c.rgbaFloat);
        EXPECT_EQ(caps.renderTextureSampleMasks[kRTFormatRGBAInt], c.rgbaInt);
        EXPECT_EQ(caps.renderTextureSampleMasks[kRTFormatDepth], c.depthFormat);
        EXPECT_EQ(caps.renderTextureSampleMasks[kRTFormatPacked64], 0u); // never renderable
        // Every depth buffer format shares one mask, although the mask of the depth colour-format
        // entry above is 0 in all rows.
        for (uint32_t mask : caps.depthFormatSampleMasks)
            EXPECT_EQ(mask, c.depthBuffers);
        // No mask ever allows a single sample or more than the device's limit.
        for (int32_t code = 0; code < kRTFormatCount; ++code)
        {
            // Clearing bits 2, 4 and 8 must leave nothing. A mask that offered one sample would
            // carry 0x2 and fail.
            EXPECT_EQ(caps.renderTextureSampleMasks[code] & ~0x114u, 0u) << code;
            // The rule runs one way only: an unsupported format must have an empty mask, but a
            // supported one may have an empty mask too, as in the row without samples.
            if (!caps.supportsRenderTextureFormat[code])
            {
                EXPECT_EQ(caps.renderTextureSampleMasks[code], 0u) << code;
            }
        }
        EXPECT_EQ(caps.hasRenderTo3D, c.renderTo3D);
        EXPECT_TRUE(caps.hasRenderToCubemap);
        EXPECT_TRUE(caps.hasMipMappedRenderTextures);
        EXPECT_FALSE(caps.hasMultisampledTextureSampling);
        // Compares two flags with each other because their value may differ between the rows.
        EXPECT_EQ(caps.hasSampleableDepthRenderTexture, caps.hasNativeDepthTexture);
        EXPECT_FALSE(caps.noRenderTextureFlip);
    }
}

TEST(GraphicsCapsGLES, ClampedContextsTakeNoExtensionSamples)
{
    ScopedOptions options({"-force-clamped"});
    ScopedFakeGL fake;
    fake.state.integers[GL_MAX_SAMPLES] = 4;
    fake.state.extensions = {"GL_EXT_color_buffer_float", "GL_EXT_color_buffer_half_float"};
    CapsRun run;
    InitCaps(run, fake.state, 4);
    // The core format keeps its samples in a clamped context. Float and half formats get none,
    // although the unclamped rows of the previous test reach 0x14 with these extensions.
    EXPECT_EQ(run.caps.renderTextureSampleMasks[kRTFormatRGBA8], 0x14u);
    EXPECT_EQ(run.caps.renderTextureSampleMasks[kRTFormatRGBAFloat], 0u);
    EXPECT_EQ(run.caps.renderTextureSampleMasks[kRTFormatRGBAHalf], 0u);
}

TEST(GraphicsCapsGLES, LevelNames)
{
    EXPECT_STREQ(ContextLevelName(0), " <OpenGL>");
    EXPECT_STREQ(ContextLevelName(2), " <OpenGL ES 3.0>");
    EXPECT_STREQ(ContextLevelName(4), " <OpenGL ES 3.1 AEP>");
    EXPECT_STREQ(ContextLevelName(5), " <OpenGL 3.2>");
    EXPECT_STREQ(ContextLevelName(12), " <OpenGL 4.5>");
    // A number outside the known levels falls back to the name of level 0.
    EXPECT_STREQ(ContextLevelName(99), " <OpenGL>");
}
