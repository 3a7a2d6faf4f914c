// The render loops' per-object lighting helpers: the SH constant layout and how often the SH and the
// lightmap scale-offset are written, probe SH and occlusion over a probe cell (outer cells have
// three probes), the default probe-volume record, its constants and an object's volume record, the
// property ids.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/RenderLoops/RenderLoopShaderProperties.h"
#include "Runtime/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/RenderLoops/RenderSettingsSnapshot.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// The render-loop helpers write built-in shader values through the batcher to a null device, and
// the tests read them back by name with Builtin. Many tests also keep a state object that
// remembers what was last written; its write counter and the helpers' return values show whether a
// call changed anything. Overwriting a device value by hand between two calls reveals whether the
// second call wrote again.
class RenderLoopHelpersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        InitBuiltinShaderParams();
        // The view carries the device but no nodes; the tests hand their nodes straight to the
        // helpers.
        m_Batcher.Init(RenderNodeView{&m_Device, nullptr, 0}, false, false);
    }
    void TearDown() override { StopTestEngine(); }
    Vector4f Builtin(const char* name) const { return GetBuiltinVectorByName(m_Device, name); }

    NullRenderDevice m_Device;
    RenderNodeBatcher m_Batcher;
};

// The comparison is exact, so expected values should be ones that floats hold exactly, such as
// 0.25 or 0.0625. Sums of values like 0.1 need EXPECT_FLOAT_EQ instead.
void ExpectVector(const Vector4f& actual, const Vector4f& expected, const char* name)
{
    EXPECT_EQ(actual.x, expected.x) << name;
    EXPECT_EQ(actual.y, expected.y) << name;
    EXPECT_EQ(actual.z, expected.z) << name;
    EXPECT_EQ(actual.w, expected.w) << name;
}
} // namespace

TEST_F(RenderLoopHelpersTest, AnSHOfOnlyTheConstantTermGivesItsConstantsAndIsWrittenOncePerChange)
{
    float sh[27] = {};
    // The 27 floats are nine coefficients per colour channel, so the constant terms of red, green
    // and blue sit at 0, 9 and 18.
    sh[0] = sh[9] = sh[18] = 1.0f;
    LightProbeSHState state;
    // The state must be initialised before its first use; the first ApplySH after it then counts
    // as a change.
    InitSHState(state, m_Device);
    EXPECT_TRUE(ApplySH(state, m_Batcher, sh));
    ExpectVector(Builtin("vexel_SHAr"), Vector4f(0, 0, 0, 1), "vexel_SHAr");
    ExpectVector(Builtin("vexel_SHAb"), Vector4f(0, 0, 0, 1), "vexel_SHAb");
    ExpectVector(Builtin("vexel_SHBg"), Vector4f(0, 0, 0, 0), "vexel_SHBg");
    // The w of 1 here is fixed and not a coefficient: the ninth coefficients of all three channels
    // are zero.
    ExpectVector(Builtin("vexel_SHC"), Vector4f(0, 0, 0, 1), "vexel_SHC");
    // A second object with the same SH writes nothing.
    SetBuiltinVectorByName(m_Device, "vexel_SHAr", Vector4f(9, 9, 9, 9));
    // The comparison is with the SH kept in the state, not with the device, so the 9s written by
    // hand survive. Code that changes these constants behind the state's back will not be
    // corrected by an equal SH.
    EXPECT_FALSE(ApplySH(state, m_Batcher, sh));
    EXPECT_EQ(state.writes, 1);
    ExpectVector(Builtin("vexel_SHAr"), Vector4f(9, 9, 9, 9), "vexel_SHAr unchanged");
}

TEST(SHConstantsTest, TheCoefficientsLandInTheirConstants)
{
    float sh[27];
    // Every coefficient gets a different value, so a swapped index or channel changes some result.
    for (int i = 0; i < 27; ++i)
        sh[i] = float(i + 1);
    Vector4f values[7];
    ComputeSHConstants(sh, values);
    // Red c0..c8 = 1..9, green 10..18, blue 19..27.
    ExpectVector(values[0], Vector4f(4, 2, 3, 1 - 7), "vexel_SHAr");
    // The order is c3, c1, c2, then c0 - c6. For green that is 13, 11, 12 and 10 - 16 = -6.
    ExpectVector(values[1], Vector4f(13, 11, 12, 10 - 16), "vexel_SHAg");
    // The order is c4, c5, 3 * c6, c7. The c6 term belongs to 3z² - 1: its factor 3 is applied
    // here, and its -1 is the subtraction in the w of the first three constants.
    ExpectVector(values[5], Vector4f(23, 24, 3 * 25, 26), "vexel_SHBb");
    // The last constant gathers c8 of red, green and blue.
    ExpectVector(values[6], Vector4f(9, 18, 27, 1), "vexel_SHC");
}

namespace
{
// Only red's constant term is set, so element 0 of a result shows the whole blend.
SphericalHarmonicsL2 Constant(float value)
{
    SphericalHarmonicsL2 sh;
    sh.Clear();
    sh.sh[0] = value;
    return sh;
}
} // namespace

TEST(LightProbeHelpersTest, ProbeSHAndOcclusionOverACellOfThreeOrFourProbes)
{
    const SphericalHarmonicsL2 baked[4] = {Constant(1), Constant(2), Constant(4), Constant(8)};
    // The second array covers probe 0 alone. With the scale of 0.5 it adds 5 there, so the four
    // probes count as 6, 2, 4 and 8 in the blends below.
    const SphericalHarmonicsL2 second[1] = {Constant(10)};
    Tetrahedron cells[2];
    cells[0].indices[0] = 0;
    cells[0].indices[1] = 1;
    cells[0].indices[2] = 2;
    cells[0].indices[3] = 3;
    // Both cells share their first three probes, so with equal weights their results can differ
    // only by the fourth probe's part.
    cells[1] = cells[0];
    cells[1].indices[3] = -1; // outer cell
    // Each entry names a light and its occlusion. Probe 2's entry is for light 6, so light 5 finds
    // nothing there and counts as unoccluded.
    const LightProbeOcclusionEntry occlusion[4] = {{5, 0.5f}, {5, 0.25f}, {6, 0.0f}, {5, 0.0f}};
    LightProbeSource probes;
    probes.tetrahedra = cells;
    probes.tetrahedronCount = 2;
    probes.baked = baked;
    probes.bakedCount = 4;
    probes.second = second;
    probes.secondCount = 1;
    probes.secondScale = 0.5f;
    probes.occlusion = occlusion;
    probes.occlusionCount = 4;

    float out[27];
    GetProbeSH(probes, 0, out);
    EXPECT_EQ(out[0], 1.0f + 5.0f) << "the second array's times its scale";
    // Index 7 is past the four baked probes and gives zeros rather than a read beyond the array.
    GetProbeSH(probes, 7, out);
    EXPECT_EQ(out[0], 0.0f) << "outside the baked array";

    ProbeInterpolation inner, outer;
    InitProbeInterpolation(0, inner);
    EXPECT_EQ(inner.tetrahedron, 0);
    inner.weights[0] = 0.1f;
    inner.weights[1] = 0.2f;
    inner.weights[2] = 0.3f;
    inner.weights[3] = 0.4f;
    outer = inner;
    outer.tetrahedron = 1;
    // Light 5: occlusions 0.5, 0.25, 1 (another light's entry), 0.
    EXPECT_FLOAT_EQ(GetInterpolatedLightOcclusion(probes, inner, 5), 0.1f * 0.5f + 0.2f * 0.25f + 0.3f);
    // Both cells give 0.05 + 0.05 + 0.3 = 0.4, because the fourth probe's occlusion for light 5 is
    // 0.
    EXPECT_FLOAT_EQ(GetInterpolatedLightOcclusion(probes, outer, 5), 0.1f * 0.5f + 0.2f * 0.25f + 0.3f)
        << "an outer cell sums three weights";
    // No probe has an entry for light 9, so each weight counts in full. The sum is 0.6: the three
    // weights are not rescaled to 1.
    EXPECT_FLOAT_EQ(GetInterpolatedLightOcclusion(probes, outer, 9), 0.1f + 0.2f + 0.3f);
    ProbeInterpolation none;
    // A default interpolation has no cell, which leaves the light unoccluded, whereas the SH of
    // the same interpolation below is black.
    EXPECT_EQ(GetInterpolatedLightOcclusion(probes, none, 5), 1.0f);
    EXPECT_EQ(GetProbeLightOcclusion(probes, 1, 5), 0.25f);
    EXPECT_EQ(GetProbeLightOcclusion(probes, 2, 5), 1.0f);

    InterpolateProbeSH(probes, outer, out);
    // That is 0.6 + 0.4 + 1.2 = 2.2; the inner cell below adds 0.4 * 8 = 3.2 for its fourth probe.
    EXPECT_FLOAT_EQ(out[0], 0.1f * 6.0f + 0.2f * 2.0f + 0.3f * 4.0f);
    InterpolateProbeSH(probes, inner, out);
    EXPECT_FLOAT_EQ(out[0], 0.1f * 6.0f + 0.2f * 2.0f + 0.3f * 4.0f + 0.4f * 8.0f);
    InterpolateProbeSH(probes, none, out);
    EXPECT_EQ(out[0], 0.0f) << "no cell: black";
}

TEST_F(RenderLoopHelpersTest, TheDefaultLightmapScaleOffsetIsWrittenOnceForARunOfUnlightmappedNodes)
{
    RenderNode plain, lightmapped;
    lightmapped.lightmapIndex = 2;
    lightmapped.lightmapST = Vector4f(0.5f, 0.5f, 0.25f, 0);
    LightmapSTState state;
    SetObjectLightmapST(state, m_Batcher, plain);
    // The 7s mark the device value, so a second write of the defaults would be visible.
    SetBuiltinVectorByName(m_Device, "vexel_LightmapST", Vector4f(7, 7, 7, 7));
    SetObjectLightmapST(state, m_Batcher, plain);
    EXPECT_EQ(state.writes, 1);
    ExpectVector(Builtin("vexel_LightmapST"), Vector4f(7, 7, 7, 7), "not written again");
    SetObjectLightmapST(state, m_Batcher, lightmapped);
    ExpectVector(Builtin("vexel_LightmapST"), Vector4f(0.5f, 0.5f, 0.25f, 0), "the node's");
    SetObjectLightmapST(state, m_Batcher, plain);
    // Scale 1 and offset 0 leave lightmap coordinates unchanged. The state must notice that a
    // lightmapped node has replaced the defaults, or this node would be drawn with that node's
    // values.
    ExpectVector(Builtin("vexel_LightmapST"), Vector4f(1, 1, 0, 0),
                 "defaults again after a lightmapped node");
    ExpectVector(Builtin("vexel_DynamicLightmapST"), Vector4f(1, 1, 0, 0), "vexel_DynamicLightmapST");
    // The three writes are the first plain node, the lightmapped one and the return to the
    // defaults.
    EXPECT_EQ(state.writes, 3);
}

// Each lightmapped node's own values are written when they differ from the last ones, and the
// answer says so: the caller applies its pass again then (a pass keeps the values it was applied
// with).
TEST_F(RenderLoopHelpersTest, ALightmapScaleOffsetThatChangesIsWrittenAndReported)
{
    RenderNode first, same, other, plain;
    // Lightmap index 0 already counts as lightmapped; plain keeps the default index, which does
    // not.
    for (RenderNode* node : {&first, &same, &other})
        node->lightmapIndex = 0;
    first.lightmapST = same.lightmapST = Vector4f(0.5f, 0.5f, 0, 0);
    other.lightmapST = Vector4f(0.25f, 0.5f, 0.5f, 0);
    LightmapSTState state;
    EXPECT_TRUE(SetObjectLightmapST(state, m_Batcher, first));
    EXPECT_FALSE(SetObjectLightmapST(state, m_Batcher, same)) << "the same values again";
    EXPECT_TRUE(SetObjectLightmapST(state, m_Batcher, other));
    ExpectVector(Builtin("vexel_LightmapST"), Vector4f(0.25f, 0.5f, 0.5f, 0), "the second node's");
    EXPECT_TRUE(SetObjectLightmapST(state, m_Batcher, plain));
    EXPECT_FALSE(SetObjectLightmapST(state, m_Batcher, plain));
    // Only the last written values are remembered, so the first node's have to be written again
    // once the defaults have replaced them.
    EXPECT_TRUE(SetObjectLightmapST(state, m_Batcher, first)) << "after the defaults";
    EXPECT_EQ(state.writes, 4);
}

TEST_F(RenderLoopHelpersTest, ProbeVolumeRecordsAndTheirConstants)
{
    LightProbeProxyVolumeRecord record;
    MakeDefaultProbeVolumeRecord(record);
    EXPECT_EQ(record.parameter, 1.0f);
    EXPECT_TRUE(std::isinf(record.extents.x) && std::isinf(record.extents.y) && std::isinf(record.extents.z));
    EXPECT_TRUE(record.flag);
    record.centre = Vector3f(1, 2, 3);
    // Zero extents would make 0.5 / extents divide by zero, so the inverse size is expected to be
    // 1 on each axis.
    record.extents = Vector3f(0, 0, 0);
    SetObjectProbeVolume(m_Device, record, true);
    ExpectVector(Builtin("vexel_ProbeVolumeSizeInv"), Vector4f(1, 1, 1, 0), "zero extents");
    ExpectVector(Builtin("vexel_ProbeVolumeMin"), Vector4f(1, 2, 3, 0), "vexel_ProbeVolumeMin");
    record.extents = Vector3f(1, 2, 4);
    SetObjectProbeVolume(m_Device, record, true);
    // The extents are half sizes, so 0.5 / extents is one over the full size: an extent of 4 spans
    // 8 and gives 0.125.
    ExpectVector(Builtin("vexel_ProbeVolumeSizeInv"), Vector4f(0.5f, 0.25f, 0.125f, 0), "its extents");
    // The components are enabled, the record's flag, its parameter and 0. Disabling below clears x
    // and leaves 1 in the other two.
    ExpectVector(Builtin("vexel_ProbeVolumeParams"), Vector4f(1, 1, 1, 0), "vexel_ProbeVolumeParams");
    ResetProbeVolumeGlobals(m_Device);
    ExpectVector(Builtin("vexel_ProbeVolumeParams"), Vector4f(0, 1, 1, 0), "disabled");
    ExpectVector(Builtin("vexel_ProbeVolumeSizeInv"), Vector4f(1, 1, 1, 0), "disabled size");
}

// A node asking for a proxy volume (light-probe usage 2) that it has gets its volume's record as
// an enabled volume, on the device and in the per-draw sheet; the next node of the same volume
// writes nothing; a node without one (or with volumes unsupported) gets the default record,
// disabled.
TEST_F(RenderLoopHelpersTest, AnObjectsProxyVolumeRecordReachesTheDeviceAndItsDraw)
{
    LightProbeProxyVolumeRecord records[2];
    // Only record 1 is filled in, so a lookup that ignored the node's index would find the
    // defaults of record 0.
    records[1].texture = 77;
    records[1].parameter = 0.5f;
    records[1].centre = Vector3f(1, 1, 1);
    records[1].extents = Vector3f(2, 4, 8);
    records[1].worldToObject.SetTranslate(Vector3f(-1, -1, -1));
    records[1].flag = false;
    LightProbeProxyVolumeRenderData volumes;
    volumes.SetRecords(records, 2);
    volumes.supported = true;
    RenderNode lit, same, other;
    lit.rendererFlags = 2u << BaseRenderer::kLightProbeUsageShift;
    lit.lightProbeProxyVolumeIndex = 1;
    same = lit;
    other.rendererFlags = 1u << BaseRenderer::kLightProbeUsageShift;
    // This node has a valid volume index as well; its usage of 1 instead of 2 is what keeps it
    // from getting the volume.
    other.lightProbeProxyVolumeIndex = 1;

    ProbeVolumeState state;
    ResetProbeVolumeState(state, m_Device);
    EXPECT_TRUE(ApplyObjectProbeVolume(state, m_Batcher, volumes, lit));
    ExpectVector(Builtin("vexel_ProbeVolumeParams"), Vector4f(1, 0, 0.5f, 0), "enabled, flag clear");
    ExpectVector(Builtin("vexel_ProbeVolumeMin"), Vector4f(-1, -3, -7, 0), "centre - extents");
    ExpectVector(Builtin("vexel_ProbeVolumeSizeInv"), Vector4f(0.25f, 0.125f, 0.0625f, 0), "0.5 / extents");
    EXPECT_EQ(GetBuiltinMatrixByName(m_Device, "vexel_ProbeVolumeWorldToObject")[12], -1.0f);
    int32_t texture = 0, params = 0;
    ASSERT_TRUE(FindBuiltinTextureParam("vexel_ProbeVolumeSH", &texture));
    ASSERT_TRUE(FindBuiltinVectorParam("vexel_ProbeVolumeParams", &params));
    EXPECT_EQ(m_Device.GetBuiltinParamValues().textures[texture].values[0], 77);
    const PerDrawPropertySheet& sheet = m_Batcher.GetDrawSheet();
    // The sheet's key for a built-in is its type tag combined with its index, so a texture and a
    // vector of the same index do not collide.
    const int32_t texturesAt = sheet.FindPropertyIndex(int32_t(kBuiltinTextureTag | uint32_t(texture)),
                                                       kShaderPropTexture);
    ASSERT_GE(texturesAt, 0) << "the volume's texture is in the per-draw sheet";
    EXPECT_EQ(sheet.GetTexture(texturesAt).textureID, 77);
    bool paramsOverridden = false;
    for (const PerDrawPropertySheet::BuiltinOverride& entry : sheet.GetBuiltinOverrides())
        paramsOverridden |= entry.nameID == int32_t(kBuiltinVectorTag | uint32_t(params));
    EXPECT_TRUE(paramsOverridden) << "vexel_ProbeVolumeParams overrides the built-in";

    EXPECT_FALSE(ApplyObjectProbeVolume(state, m_Batcher, volumes, same)) << "the same volume";
    EXPECT_TRUE(ApplyObjectProbeVolume(state, m_Batcher, volumes, other)) << "usage 1 blends probes";
    ExpectVector(Builtin("vexel_ProbeVolumeParams"), Vector4f(0, 1, 1, 0), "the default record, disabled");
    // The default record's extents are infinite, and 0.5 / infinity would be 0, yet the size is
    // expected to be 1 as for zero extents.
    ExpectVector(Builtin("vexel_ProbeVolumeSizeInv"), Vector4f(1, 1, 1, 0), "disabled size");
    volumes.supported = false;
    // The previous node already left the default record in place, so falling back to it again is
    // no change.
    EXPECT_FALSE(ApplyObjectProbeVolume(state, m_Batcher, volumes, lit)) << "unsupported: still none";
    // The volume and the return to the default record are the two writes; the reset at the start
    // is not counted.
    EXPECT_EQ(state.writes, 2);
}

TEST_F(RenderLoopHelpersTest, TheWorldTransformSignFollowsAnOddNegativeScale)
{
    // A negative scale on one or three axes mirrors the object; true stands for that case and
    // gives -1.
    SetWorldTransformSign(m_Device, true);
    EXPECT_EQ(Builtin("vexel_WorldTransformParams").w, -1.0f);
    SetWorldTransformSign(m_Device, false);
    EXPECT_EQ(Builtin("vexel_WorldTransformParams").w, 1.0f);
}

TEST_F(RenderLoopHelpersTest, ThePropertyIdsAreResolvedAtStart)
{
    // The loop casts each number to the enum, so the table of texts must keep the enum's order and
    // length.
    for (int i = 0; i < kRLPropertyNameCount; ++i)
    {
        const FastPropertyName name = GetRenderLoopPropertyName(RenderLoopPropertyName(i));
        // The assertion stops the test before an invalid name is asked for its text.
        ASSERT_TRUE(name.IsValid()) << kRenderLoopPropertyNameTexts[i];
        EXPECT_STREQ(name.GetName(), kRenderLoopPropertyNameTexts[i]);
    }
}

// Not lit by probes: the snapshot's ambient probe; lit: the probes of its cell blended, zero outside
// every cell; equal SH of consecutive objects is written once.
TEST_F(RenderLoopHelpersTest, AnObjectsSHIsTheAmbientProbeOrItsCellsProbes)
{
    RenderSettingsSnapshot snapshot;
    CaptureRenderSettingsSnapshot(snapshot, nullptr, nullptr, nullptr);
    EXPECT_EQ(snapshot.flags, 0);
    snapshot.ambientProbe[0] = snapshot.ambientProbe[9] = snapshot.ambientProbe[18] = 0.5f;
    const SphericalHarmonicsL2 baked[3] = {Constant(1), Constant(2), Constant(4)};
    Tetrahedron outer;
    outer.indices[0] = 0;
    outer.indices[1] = 1;
    outer.indices[2] = 2;
    outer.indices[3] = -1;
    // The snapshot keeps pointers to these local arrays, so they must outlive the calls that use
    // it.
    snapshot.probes.baked = baked;
    snapshot.probes.bakedCount = 3;
    snapshot.probes.tetrahedra = &outer;
    snapshot.probes.tetrahedronCount = 1;

    RenderNode node;
    node.probeData.tetrahedronIndex = 0;
    node.probeData.weights[0] = 0.5f;
    node.probeData.weights[1] = 0.25f;
    node.probeData.weights[2] = 0.25f;
    node.probeData.weights[3] = 1.0f; // an outer cell has no fourth probe
    LightProbeSHState state;
    InitSHState(state, m_Device);
    EXPECT_TRUE(ApplyObjectLightProbes(state, m_Batcher, snapshot, node, false));
    // The node has a valid cell, but the last argument is false, so the ambient probe's 0.5 is
    // used.
    EXPECT_EQ(state.current[0], 0.5f);
    EXPECT_FALSE(ApplyObjectLightProbes(state, m_Batcher, snapshot, node, false)) << "the same SH again";
    EXPECT_TRUE(ApplyObjectLightProbes(state, m_Batcher, snapshot, node, true));
    // The blend is 0.5 + 0.5 + 1 = 2. Using the fourth weight would look up probe -1.
    EXPECT_FLOAT_EQ(state.current[0], 0.5f * 1 + 0.25f * 2 + 0.25f * 4);
    ExpectVector(Builtin("vexel_SHAr"), Vector4f(0, 0, 0, 2.0f), "vexel_SHAr of the blend");
    node.probeData.tetrahedronIndex = -1;
    // Leaving every cell changes the SH from 2 to 0, which counts as a change and has to be
    // written. Otherwise the object would keep the previous light.
    EXPECT_TRUE(ApplyObjectLightProbes(state, m_Batcher, snapshot, node, true));
    EXPECT_EQ(state.current[0], 0.0f) << "outside every cell: black";
    // The ambient probe, the blend and black make three writes; the repeated ambient call adds
    // none.
    EXPECT_EQ(state.writes, 3);
}
