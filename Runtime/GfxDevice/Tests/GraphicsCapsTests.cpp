/*
 * Checks three decisions taken from a GraphicsCaps record: whether a project may run on a
 * renderer, which deferred paths are available, and which texture formats must be decompressed in
 * software. The project tests build a record with MakeCaps and read the refusal text through
 * Check, where an empty string means accepted. The deferred tests fill in a default record and let
 * ComputeDerivedGraphicsCaps overwrite its derived flags. Only DefaultsAndTheRecordsLife works on
 * the global record, and it leaves a fresh one behind.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/ColorSpace.h"

namespace
{
// Copies the text into a std::string before the local EngineString goes away, so callers compare
// contents and not pointers.
std::string Check(const GraphicsCaps& caps, int32_t renderer, int colorSpace)
{
    EngineString message;
    GraphicsCaps::CheckProjectSupport(message, caps, renderer, colorSpace);
    return message.c_str();
}

// Linear rendering is switched on here so that the version tests cannot be refused by the linear
// check first. The renderer name matters too, because the expected messages quote it.
GraphicsCaps MakeCaps(int32_t level, int32_t major, int32_t minor)
{
    GraphicsCaps caps;
    caps.rendererString = "Test GPU";
    caps.supportsLinearRendering = true;
    caps.gles.level = level;
    caps.gles.majorVersion = major;
    caps.gles.minorVersion = minor;
    return caps;
}
} // namespace

TEST(GraphicsCapsTests, LinearRenderingIsRequiredOnlyOfLinearProjectsOnRealDevices)
{
    struct Case
    {
        bool supportsLinear;
        int32_t renderer;
        int colorSpace;
        bool refused;
    };
    const Case cases[] = {
        {false, kGfxRendererOpenGLES3x, kGammaColorSpace, false},
        {false, kGfxRendererOpenGLES3x, kUninitializedColorSpace, false},
        {false, kGfxRendererOpenGLES3x, kLinearColorSpace, true},
        {false, kGfxRendererMetal, kLinearColorSpace, true},
        {false, kGfxRendererNone, kLinearColorSpace, false},
        {true, kGfxRendererOpenGLES3x, kLinearColorSpace, false},
    };
    for (const Case& c : cases)
    {
        // Level 2 with version 3.0 satisfies the OpenGL ES check, so the linear check alone can
        // refuse these cases.
        GraphicsCaps caps = MakeCaps(2, 3, 0);
        caps.supportsLinearRendering = c.supportsLinear;
        const std::string message = Check(caps, c.renderer, c.colorSpace);
        EXPECT_EQ(c.refused ? "Your GPU (Test GPU) or driver doesn't support linear rendering" : "", message)
            << "linear " << c.supportsLinear << " renderer " << c.renderer << " colour space "
            << c.colorSpace;
    }
}

TEST(GraphicsCapsTests, OpenGLESDriversBelowTheRequestedLevelAreRefusedWithTheirVersion)
{
    struct Case
    {
        int32_t renderer;
        int32_t level;
        int32_t major;
        int32_t minor;
        const char* message;
    };
    // Level 1 asks for 2.0, level 2 for 3.0 and level 3 for 3.1, while level 4 also accepts 3.1. A
    // newer version than asked for passes, as 3.2 does at level 2. Version 0.0 has no number worth
    // quoting and gets the shorter message.
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, 2, 0, 0, "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3"},
        {kGfxRendererOpenGLES3x, 2, 2, 0,
         "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {kGfxRendererOpenGLES3x, 2, 3, 0, ""},
        {kGfxRendererOpenGLES3x, 2, 3, 2, ""},
        {kGfxRendererOpenGLES3x, 3, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLES3x, 4, 3, 1, ""},
        {kGfxRendererOpenGLES20, 1, 1, 9,
         "OpenGL ES 2.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 1.9"},
        {kGfxRendererOpenGLES20, 1, 2, 0, ""},
        // Other renderers do not look at the OpenGL ES level.
        {kGfxRendererMetal, 2, 0, 0, ""},
        {kGfxRendererNone, 2, 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, Check(MakeCaps(c.level, c.major, c.minor), c.renderer, kGammaColorSpace))
            << "renderer " << c.renderer << " level " << c.level << " version " << c.major << "." << c.minor;
}

TEST(GraphicsCapsTests, DesktopOpenGLNeedsVersion32)
{
    // The level is 5 in all three checks, so the version alone decides: 3.1 is one minor version
    // short, 3.2 is just enough.
    EXPECT_EQ("OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.1",
              Check(MakeCaps(5, 3, 1), kGfxRendererOpenGLCore, kGammaColorSpace));
    EXPECT_EQ("", Check(MakeCaps(5, 3, 2), kGfxRendererOpenGLCore, kGammaColorSpace));
    EXPECT_EQ("", Check(MakeCaps(5, 4, 5), kGfxRendererOpenGLCore, kGammaColorSpace));
}

TEST(GraphicsCapsTests, TheLinearCheckComesBeforeTheVersionCheck)
{
    // Version 0.0 would be refused by itself, so getting the linear message shows which check ran
    // first.
    GraphicsCaps caps = MakeCaps(2, 0, 0);
    caps.supportsLinearRendering = false;
    EXPECT_EQ("Your GPU (Test GPU) or driver doesn't support linear rendering",
              Check(caps, kGfxRendererOpenGLES3x, kLinearColorSpace));
}

TEST(GraphicsCapsTests, LegacyDeferredNeedsShaderLevel30ADepthTextureAndEnoughOrUnknownMemory)
{
    struct Case
    {
        int32_t shaderLevel;
        bool depthTexture;
        int32_t memoryMB;
        bool legacyDeferred;
    };
    // Memory of 0 means unknown and passes. Otherwise 450 is the smallest amount accepted: 449
    // fails although shader level 30 and the depth texture are fine. Level 29 fails in the same
    // way, one below the limit.
    const Case cases[] = {
        {30, true, 0, true},  {30, true, 450, true}, {50, true, 2048, true},  {30, true, 449, false},
        {29, true, 0, false}, {30, false, 0, false}, {20, false, 449, false},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.shaderLevel = c.shaderLevel;
        caps.hasNativeDepthTexture = c.depthTexture;
        // Starts as true so that the last check proves the flag is recomputed, not just left
        // alone. No context level or colour target count is set here, so it must come out false.
        caps.supportsDeferredShading = true;
        ComputeDerivedGraphicsCaps(caps, c.memoryMB);
        EXPECT_EQ(c.legacyDeferred, caps.supportsLegacyDeferred)
            << "level " << c.shaderLevel << " depth " << c.depthTexture << " memory " << c.memoryMB;
        EXPECT_FALSE(caps.supportsDeferredShading);
    }
}

// Deferred shading: OpenGL ES 3 contexts (level 2 and up) with four colour targets and render
// textures.
TEST(GraphicsCapsTests, DeferredShadingNeedsAnES3ContextWithFourTargets)
{
    struct Case
    {
        int32_t level, targets;
        bool renderTextures, deferred;
    };
    // The first two rows meet every condition, at the limit and above it. Each later row breaks a
    // single one: the level, the target count or the render textures.
    const Case cases[] = {{2, 4, true, true},  {5, 8, true, true},   {1, 4, true, false},
                          {2, 3, true, false}, {2, 4, false, false}, {0, 4, true, false}};
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.gles.level = c.level;
        caps.maxMRTs = c.targets;
        caps.supportsRenderTextureFormat[0] = c.renderTextures;
        ComputeDerivedGraphicsCaps(caps, 0);
        EXPECT_EQ(caps.supportsDeferredShading, c.deferred)
            << "level " << c.level << " targets " << c.targets;
    }
}

TEST(GraphicsCapsTests, DefaultsAndTheRecordsLife)
{
    const GraphicsCaps defaults;
    EXPECT_EQ(20, defaults.shaderLevel);
    EXPECT_EQ(2, defaults.activeTier);
    EXPECT_EQ(8, defaults.maxTexImageUnits);
    EXPECT_EQ(0, defaults.maxRandomWrites);
    EXPECT_FALSE(defaults.supportsLinearRendering);
    EXPECT_FALSE(defaults.supportsLegacyDeferred);

    CreateGraphicsCaps();
    // The text and the tier both differ from their defaults, so a record that survived
    // DestroyGraphicsCaps would show in the checks below.
    GetGraphicsCaps().rendererString = "A renderer name long enough to live on the heap";
    GetGraphicsCaps().activeTier = 1;
    DestroyGraphicsCaps();
    EXPECT_TRUE(GetGraphicsCaps().rendererString.empty()) << "a use after the end creates a fresh record";
    EXPECT_EQ(2, GetGraphicsCaps().activeTier);
}

TEST(GraphicsCaps, SoftwareDecompressionIsNeededForCompressedFormatsWithoutSupport)
{
    GraphicsCaps caps;
    // With every support flag cleared, the result depends on the format code alone.
    for (bool& supported : caps.supportsTextureFormat)
        supported = false;
    // The compressed set: 10-12, 24-29, 30-36, 41-47, 48-59.
    for (int32_t format = 0; format < kTextureFormatCount; ++format)
    {
        // Adjoining ranges of the set are merged: 24-29 and 30-36 become 24-36, 41-47 and 48-59
        // become 41-59. Codes 13-23 and 37-40 are the gaps that must answer false.
        const bool compressed = (format >= 10 && format <= 12) || (format >= 24 && format <= 36) ||
                                (format >= 41 && format <= 59);
        EXPECT_EQ(NeedsSoftwareDecompression(caps, format), compressed) << format;
    }
    // Formats 12 and 48 are both in the compressed set, so only the support flag can turn their
    // answer to false. Format 49 keeps its cleared flag and shows that support counts per format.
    caps.supportsTextureFormat[12] = true;
    caps.supportsTextureFormat[48] = true;
    EXPECT_FALSE(NeedsSoftwareDecompression(caps, 12));
    EXPECT_FALSE(NeedsSoftwareDecompression(caps, 48));
    EXPECT_TRUE(NeedsSoftwareDecompression(caps, 49));
    // Codes outside the table never need it.
    EXPECT_FALSE(NeedsSoftwareDecompression(caps, -1));
    EXPECT_FALSE(NeedsSoftwareDecompression(caps, 1000));
}
