#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GraphicsCapsMetal.h"

namespace
{
struct SampleCase
{
    bool responds;
    uint32_t supported; // bit n: n samples
    uint32_t expected;
};
} // namespace

TEST(GraphicsCapsMetal, SampleCountMasksFollowTheDeviceAndFillEveryTable)
{
    const SampleCase cases[] = {
        {false, 0x000, 0x114}, // cannot be asked: 2, 4 and 8 all assumed
        {true, 0x016, 0x014},  // 1, 2 and 4 samples: bit 1 never set
        {true, 0x116, 0x114},
        {true, 0x002, 0x000},
    };
    for (const SampleCase& c : cases)
    {
        mtl::Device device;
        device.SetRespondsToSupportsTextureSampleCount(c.responds);
        device.SetSupportedSampleCounts(c.supported);
        GraphicsCaps caps;
        InitializeMetalCaps(caps, device);
        for (uint32_t mask : caps.renderTextureSampleMasks)
            EXPECT_EQ(c.expected, mask);
        for (uint32_t mask : caps.renderTextureSampleMasksSRGB)
            EXPECT_EQ(c.expected, mask);
        for (uint32_t mask : caps.depthFormatSampleMasks)
            EXPECT_EQ(c.expected, mask);
    }
}

TEST(GraphicsCapsMetal, FeatureSetsDecideASTCAndDepthResolve)
{
    for (bool family2 : {false, true})
        for (bool family3 : {false, true})
        {
            mtl::Device device("Test GPU");
            device.SetFeatureSetSupported(mtl::FeatureSet_iOS_GPUFamily2_v1, family2);
            device.SetFeatureSetSupported(mtl::FeatureSet_iOS_GPUFamily3_v1, family3);
            GraphicsCaps caps;
            InitializeMetalCaps(caps, device);
            for (int code = 48; code <= 59; ++code)
                EXPECT_EQ(family2, caps.supportsTextureFormat[code]) << code;
            EXPECT_EQ(family3, caps.depthResolveSupported);
            // Fixed answers whatever the device says.
            EXPECT_TRUE(caps.supportsTextureFormat[4]);
            EXPECT_FALSE(caps.supportsTextureFormat[9]);
            EXPECT_TRUE(caps.supportsTextureFormat[47]);
            EXPECT_TRUE(caps.multisampleResolvedByStore);
            // Default and default-HDR are left to the record's owner.
            EXPECT_EQ(GraphicsCaps().supportsRenderTextureFormat[7], caps.supportsRenderTextureFormat[7]);
            EXPECT_TRUE(caps.supportsRenderTextureFormat[22]);
            EXPECT_EQ(134u, caps.requiredVertexChannels);
            EXPECT_STREQ("Test GPU", caps.rendererString.c_str());
            EXPECT_STREQ("Metal", caps.fixedVersionString.c_str());
            EXPECT_EQ(40, caps.shaderLevel);
            EXPECT_EQ(4, caps.maxMRTs);
        }
}

// The flags that follow from the record are derived when the device fills it, so a device created
// directly (without the engine's set-up path) reports render textures.
TEST(GraphicsCapsMetal, TheDerivedFlagsAreSetWhenTheDeviceFillsTheRecord)
{
    mtl::Device device("Test GPU");
    GraphicsCaps caps;
    InitializeMetalCaps(caps, device);
    EXPECT_TRUE(caps.supportsRenderTextures);
    EXPECT_FALSE(caps.supportsDeferredShading);
}
