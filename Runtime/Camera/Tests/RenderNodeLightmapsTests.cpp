/*
 * Checks what is set up for a render node before it is drawn: lightmaps and their keywords, light
 * probe use, the replacement sub-shader, the world matrix with its winding, and the soft
 * vegetation flag. The lightmap tests hand a set of invented texture numbers to SetupNodeLightmaps
 * and read back what reached the null device and the keyword set. All those numbers differ, so the
 * bound one tells which entry or fallback was taken. Tests that need property names or engine
 * objects start the test engine themselves and stop it at their end.
 */
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>
#include "Runtime/Camera/RenderNodeLightmaps.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Holds the device and the lightmap tables that the sets made by MakeSet point into.
class LightmapTest : public testing::Test
{
protected:
    // Bound() finds textures by built-in parameter name, so those parameters have to be set up
    // first.
    void SetUp() override { InitBuiltinShaderParams(); }

    // Gives the texture number now bound under a built-in name. An unknown name fails the test and
    // reads slot 0.
    int32_t Bound(const char* name)
    {
        int32_t index = 0;
        EXPECT_TRUE(FindBuiltinTextureParam(name, &index)) << name;
        return m_Device.GetBuiltinParamValues().textures[index].values[0];
    }
    // Turns on the whole run of keywords from the first lightmap one to the dynamic one. Starting
    // from this full set shows which keywords a call clears, not just which it sets. It relies on
    // the keyword values being consecutive.
    static ShaderKeywordSet AllLightmapKeywords()
    {
        ShaderKeywordSet set;
        for (int32_t k = kKeywordLightmapOn; k <= kKeywordDynamicLightmapOn; ++k)
            set.Enable(k);
        return set;
    }

    NullRenderDevice m_Device;
    const LightmapSetView::StaticPair m_Static[3] = {{10, 11}, {20, 21}, {30, 31}};
    const LightmapSetView::DynamicTriple m_Dynamic[1] = {{40, 41, 42}};
    // The set refers to the fixture's arrays instead of copying them, so it must not outlive the
    // fixture. The fallbacks, 90 and up, serve indices beyond the counts of 3 and 1.
    LightmapSetView MakeSet(int32_t directional)
    {
        LightmapSetView set;
        set.directionalMode = directional;
        set.staticLightmaps = m_Static;
        set.staticCount = 3;
        set.dynamicLightmaps = m_Dynamic;
        set.dynamicCount = 1;
        set.staticFallback = {90, 91};
        set.dynamicFallback = {95, 96, 97};
        return set;
    }
};

TEST_F(LightmapTest, NoLightmapsInDirectionalModeClearEveryLightmapKeyword)
{
    ShaderKeywordSet keywords = AllLightmapKeywords();
    // As a static index 0xFFFE means no lightmap, just like 0xFFFF, so even in directional mode 1
    // no keyword may stay on.
    SetupNodeLightmaps(MakeSet(1), 0xFFFE, 0xFFFF, keywords, m_Device);
    for (int32_t k = kKeywordLightmapOn; k <= kKeywordDynamicLightmapOn; ++k)
        EXPECT_FALSE(keywords.IsEnabled(k)) << k;
    keywords = AllLightmapKeywords();
    SetupNodeLightmaps(MakeSet(1), 0xFFFF, 0xFFFF, keywords, m_Device);
    EXPECT_TRUE(keywords.IsEmpty());
}

TEST_F(LightmapTest, AStaticIndexBeyondTheCountTakesTheFallback)
{
    ShaderKeywordSet keywords;
    // Index 5 is beyond the count of 3, so the pair 90 and 91 is bound. The lightmap keyword still
    // comes on, and mode 2 selects the separate variant.
    SetupNodeLightmaps(MakeSet(2), 5, 0xFFFF, keywords, m_Device);
    EXPECT_TRUE(keywords.IsEnabled(kKeywordLightmapOn));
    EXPECT_TRUE(keywords.IsEnabled(kKeywordDirLightmapSeparate));
    EXPECT_FALSE(keywords.IsEnabled(kKeywordDirLightmapCombined));
    EXPECT_EQ(Bound("vexel_Lightmap"), 90);
    EXPECT_EQ(Bound("vexel_LightmapInd"), 91);

    // Reuses the keyword set of the first call, so mode 1 must switch the separate keyword off as
    // well as the combined one on. Index 1 is in range and binds 20.
    SetupNodeLightmaps(MakeSet(1), 1, 0xFFFF, keywords, m_Device);
    EXPECT_EQ(Bound("vexel_Lightmap"), 20);
    EXPECT_TRUE(keywords.IsEnabled(kKeywordDirLightmapCombined));
    EXPECT_FALSE(keywords.IsEnabled(kKeywordDirLightmapSeparate));
}

TEST_F(LightmapTest, DynamicIndexFFFEIsADynamicLightmap)
{
    ShaderKeywordSet keywords;
    // The same number means different things here: as a static index 0xFFFE is none, but as a
    // dynamic one it is an ordinary index beyond the count of 1, so the fallbacks 95 to 97 are
    // bound.
    SetupNodeLightmaps(MakeSet(2), 0xFFFE, 0xFFFE, keywords, m_Device);
    EXPECT_TRUE(keywords.IsEnabled(kKeywordDynamicLightmapOn));
    EXPECT_FALSE(keywords.IsEnabled(kKeywordLightmapOn));
    EXPECT_EQ(Bound("vexel_DynamicLightmap"), 95);
    EXPECT_EQ(Bound("vexel_DynamicDirectionality"), 96);
    EXPECT_EQ(Bound("vexel_DynamicNormal"), 97);

    // Lightmaps mode 2 clears the directional keywords even with lightmaps.
    LightmapSetView set = MakeSet(1);
    // Directional mode 1 alone would turn the combined keyword on, so its absence below comes from
    // this setting.
    set.lightmapsMode = 2;
    keywords = AllLightmapKeywords();
    SetupNodeLightmaps(set, 0, 0, keywords, m_Device);
    EXPECT_FALSE(keywords.IsEnabled(kKeywordDirLightmapCombined));
    EXPECT_TRUE(keywords.IsEnabled(kKeywordLightmapOn));
    EXPECT_EQ(Bound("vexel_DynamicLightmap"), 40);
}

TEST_F(LightmapTest, DecodeValuesGoToThePassSheet)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); // the property-name table
    ShaderPropertySheet sheet;
    SetLightmapDecodeValues(Vector4f(2, 2.2f, 0, 0), Vector4f(4, 1, 0, 1), sheet);
    const int32_t first =
        sheet.FindPropertyIndex(FastPropertyName("vexel_Lightmap_HDR").index, kShaderPropVector);
    const int32_t second =
        sheet.FindPropertyIndex(FastPropertyName("vexel_DynamicLightmap_HDR").index, kShaderPropVector);
    // A missing property gives a negative index, so the test stops here before such an index is
    // used to read a vector.
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(sheet.GetVector(first), Vector4f(2, 2.2f, 0, 0));
    EXPECT_EQ(sheet.GetVector(second), Vector4f(4, 1, 0, 1));
    // The sheet is a local that lives on after the engine stops, so it is emptied while the engine
    // still runs.
    sheet.Clear();
    StopTestEngine();
}

TEST(RenderNodeProbes, ALightmappedNodeUsesNoLightProbes)
{
    RenderNode node;
    // Probe usage 1 follows the first of the two switches: the node uses probes when it is true
    // and none when it is false.
    node.rendererFlags = 1u << BaseRenderer::kLightProbeUsageShift;
    EXPECT_TRUE(RenderNodeUsesLightProbes(node, true, false));
    EXPECT_FALSE(RenderNodeUsesLightProbes(node, false, false));
    // A real lightmap index wins over the probe usage.
    node.lightmapIndex = 3;
    EXPECT_FALSE(RenderNodeUsesLightProbes(node, true, false));
    // 0xFFFE does not count as lightmapped here, so the node may use probes again. The custom
    // probe bit follows the second switch, not the first.
    node.lightmapIndex = 0xFFFE;
    node.rendererFlags = BaseRenderer::kCustomProbeBit;
    EXPECT_FALSE(RenderNodeUsesLightProbes(node, true, false));
    EXPECT_TRUE(RenderNodeUsesLightProbes(node, false, true));
}

// A shader of sub-shaders, each with one value of tag 1 (-1: no such tag).
class FakeShader : public IShaderTagSource
{
public:
    // Takes one tag value per sub-shader. The active index must lie within the list, as it is used
    // without a check.
    FakeShader(std::initializer_list<int32_t> values, int32_t active = 0) : m_Values(values), m_Active(active)
    {
    }
    int32_t GetActiveSubShaderIndex() const override { return m_Active; }
    int32_t FindTagInActiveSubShader(int32_t tag) const override
    {
        return tag == 1 ? m_Values[size_t(m_Active)] : -1;
    }
    // The first sub-shader with the value wins, and -1 means that none has it.
    int32_t FindSubShaderWithTagValue(int32_t tag, int32_t value) const override
    {
        for (size_t i = 0; i < m_Values.size(); ++i)
            if (tag == 1 && m_Values[i] == value)
                return int32_t(i);
        return -1;
    }

private:
    std::vector<int32_t> m_Values;
    int32_t m_Active;
};

TEST(ReplacementShaders, TheTagValueChoosesTheReplacementSubShader)
{
    // The opaque shader's value 7 is the second entry of {5, 7, 9}, so replacement gives index 1.
    // Without a replacement shader the active index 0 is kept.
    const FakeShader opaque({7}, 0);
    const FakeShader untagged({-1}, 0);
    const FakeShader replacement({5, 7, 9});
    EXPECT_EQ(SelectReplacementSubShader(opaque, nullptr, 1, -1), 0);
    EXPECT_EQ(SelectReplacementSubShader(opaque, &replacement, 1, -1), 1);
    // Tag -1 turns the matching off: the result is 0, where comparing values would have given 1.
    EXPECT_EQ(SelectReplacementSubShader(opaque, &replacement, -1, -1), 0);
    // The shader lacks the tag and the material does not set it: the object is skipped.
    EXPECT_EQ(SelectReplacementSubShader(untagged, &replacement, 1, -1), -1);
    // The material's own value wins.
    EXPECT_EQ(SelectReplacementSubShader(untagged, &replacement, 1, 9), 2);
    // The material's value 4 replaces the shader's 7, and no sub-shader has 4. There is no second
    // try with 7, so the object is skipped.
    EXPECT_EQ(SelectReplacementSubShader(opaque, &replacement, 1, 4), -1);
}
} // namespace

TEST(RenderNodeDeviceMatrix, TheWorldMatrixAndItsWindingReachTheDevice)
{
    NullRenderDevice device;
    Matrix4x4f world;
    world.SetIdentity();
    world[12] = 3.0f;
    SetDeviceWorldMatrix(device, world, 0);
    EXPECT_EQ(device.GetWorldMatrix()[12], 3.0f);
    EXPECT_FALSE(device.GetWindingInverted());
    // A negative x scale mirrors the object, which swaps the front and back of its triangles.
    world[0] = -1.0f;
    SetDeviceWorldMatrix(device, world, 4);
    EXPECT_EQ(device.GetWorldMatrix()[0], -1.0f);
    EXPECT_TRUE(device.GetWindingInverted()) << "a mirroring transform type inverts the winding";
    // The matrix still mirrors, yet the winding is normal again: the transform type decides it,
    // not the matrix. The call also has to reset what the previous one left on the device.
    SetDeviceWorldMatrix(device, world, 1);
    EXPECT_FALSE(device.GetWindingInverted());
}

TEST(RenderNodeQuality, SoftVegetationIsTheCurrentLevelsFlag)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    EXPECT_FALSE(GetSoftVegetation()) << "no quality settings";
    QualitySettings* quality = static_cast<QualitySettings*>(
        Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    quality->Reset();
    // GetSoftVegetation finds the settings through this context slot, so they must be placed there
    // first.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
    // One level at a time, so the current one without choosing it (choosing stores a player
    // preference).
    dynamic_array<QualitySetting> levels(kMemTempAlloc);
    levels.resize_initialized(1, QualitySetting());
    // The flag goes on, off and on again, so an answer kept from an earlier round would fail.
    for (const bool soft : {true, false, true})
    {
        levels[0].softVegetation = soft;
        quality->SetLevels(levels);
        EXPECT_EQ(GetSoftVegetation(), soft);
    }
    // The slot is cleared before the object is deleted, so the context does not keep a pointer to
    // freed memory.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    Object::DeleteObjectInternal(quality);
    StopTestEngine();
}
