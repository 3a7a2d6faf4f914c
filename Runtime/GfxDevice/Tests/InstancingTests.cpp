// Instanced drawing: the layout a pass gives, the sheets (with the per-instance built-in arrays) and
// draws of instanced runs.
#include <gtest/gtest.h>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Instancing.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/SharedMeshRenderingData.h"
#include "TestSupport/RecordingGfxDevice.h"

namespace
{
// Keeps every sheet it is given and the instance count of every draw.
class InstancingDevice : public RecordingGfxDevice
{
public:
    // The list stores a copy, so later changes to the caller's sheet do not alter what was
    // recorded.
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override
    {
        sheets.push_back(properties);
    }
    // Looks at the first range only. At least one sheet must have been set before, since the
    // newest one is read without checking that the list is filled. A newest sheet without a base
    // instance id is recorded as -1, a value no test expects.
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     uint32_t channelMask) override
    {
        instanceCounts.push_back(ranges[0].instanceCount);
        drawnRanges.push_back(ranges[0]);
        // The base instance id set last before the draw.
        const ShaderPropertySheet& last = sheets.back();
        int32_t count = 0;
        const int32_t found = last.FindPropertyIndex(GetBaseInstanceIDName(), kShaderPropFloat);
        baseInstanceIDs.push_back(found >= 0 ? last.GetValues(found, count)[0] : -1.0f);
    }
    std::vector<ShaderPropertySheet> sheets;
    std::vector<uint32_t> instanceCounts;
    std::vector<float> baseInstanceIDs;
    std::vector<DrawBuffersRange> drawnRanges;
};

// Interns the text if it is new, so it needs an existing name table and may take a number in it.
int32_t Name(const char* name)
{
    return FastPropertyName(name).index;
}

// A vertex program with an instancing buffer: _Color[colors], vexel_ObjectToWorldArray[matrices],
// vexel_LODFadeArray[matrices], and an ordinary _Glossiness.
void MakeParameters(GpuProgramParameters& parameters, int colors, int matrices)
{
    // The returned index ties the three arrays to this buffer. _Glossiness passes -1 as its buffer
    // and an array size of 0, which is what makes it an ordinary property.
    const int32_t buffer = parameters.AddConstantBuffer("VexelDrawCallInfo", 16 * matrices, 1);
    parameters.AddValueParam("_Color", 0, colors, kShaderParamFloat, 1, 4, buffer, 0, nullptr);
    parameters.AddMatrixParam("vexel_ObjectToWorldArray", 1, matrices, kShaderParamFloat, 4, 4, buffer,
                              nullptr);
    parameters.AddValueParam("vexel_LODFadeArray", 2, matrices, kShaderParamFloat, 1, 1, buffer, 0, nullptr);
    parameters.AddValueParam("_Glossiness", 3, 0, kShaderParamFloat, 1, 1, -1, 0, nullptr);
    parameters.Finish();
}
} // namespace

TEST(Instancing, ThePassLayoutTakesTheSmallestArrayAndListsOrdinaryProperties)
{
    GpuProgramParameters parameters;
    MakeParameters(parameters, 500, 250);
    // Only the second stage has a program. The remaining slots are null, and building the layout
    // must skip them.
    const GpuProgramParameters* stages[kShaderStageCount] = {nullptr, &parameters};
    InstancingLayout layout;
    BuildInstancingLayout(layout, stages);
    // The arrays hold 500 colours but only 250 matrices and fades, and an instance needs an
    // element in each, so the smallest array sets the limit.
    EXPECT_EQ(250u, layout.maxInstances);
    EXPECT_TRUE(layout.usesObjectToWorld);
    EXPECT_FALSE(layout.usesWorldToObject);
    EXPECT_TRUE(layout.usesLODFade);
    EXPECT_EQ(3u, layout.instancedEntryCount) << "_Color, the matrices, the LOD fade";
    // Bytes for one instance: a four-float colour, a 4x4 float matrix and a single float, 84 in
    // all.
    EXPECT_EQ(16u + 64u + 4u, layout.instanceDataSize);
    // The two are _Color and _Glossiness. The matrix and fade arrays are built-in and are not
    // listed as properties.
    ASSERT_EQ(2u, layout.properties.size());

    GpuProgramParameters plain;
    plain.AddValueParam("_Glossiness", 3, 0, kShaderParamFloat, 1, 1, -1, 0, nullptr);
    plain.Finish();
    const GpuProgramParameters* plainStages[kShaderStageCount] = {nullptr, &plain};
    // Reuses the filled layout on purpose: the maximum must drop from 250 to 0 and the property
    // list must be emptied, although this pass still reads _Glossiness.
    BuildInstancingLayout(layout, plainStages);
    EXPECT_EQ(0u, layout.maxInstances) << "no instancing array: not instanced";
    EXPECT_TRUE(layout.properties.empty());
}

TEST(Instancing, LODFadeValuesAreStoredInSixteenths)
{
    // The sign is dropped and the size is cut down to a sixteenth, at most 15/16. For 0.99, 0.99 *
    // 16 = 15.84 becomes 15, stored as 0.9375; 1.0 would be 16 and is held at 15 as well.
    // Sixteenths are exact in a float, so comparing with equality works.
    const struct
    {
        float fade;
        float stored;
    } kCases[] = {{0.5f, 0.5f}, {0.99f, 0.9375f}, {-0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 0.9375f}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.stored, EncodeLODFade(c.fade)) << c.fade;
}

TEST(Instancing, OnlyPlainPerInstanceValuesAreCompatible)
{
    GpuProgramParameters parameters;
    MakeParameters(parameters, 8, 8);
    const GpuProgramParameters* stages[kShaderStageCount] = {nullptr, &parameters};
    InstancingLayout layout;
    BuildInstancingLayout(layout, stages);
    const float three[3] = {1, 2, 3};
    // A sheet fits when each value either has a per-instance slot of the same kind or is not read
    // by the pass. One draw shares a single _Glossiness between its instances, so a node with its
    // own value cannot join. A texture is refused although this pass declares none.
    const struct
    {
        const char* what;
        void (*fill)(ShaderPropertySheet&);
        bool compatible;
    } kCases[] = {
        {"empty", [](ShaderPropertySheet&) {}, true},
        {"a per-instance vector",
         [](ShaderPropertySheet& s) { s.SetVector(Name("_Color"), Vector4f(1, 0, 0, 1)); }, true},
        {"a value the pass does not read", [](ShaderPropertySheet& s) { s.SetFloat(Name("_Unread"), 1.0f); },
         true},
        {"an ordinary property of the pass",
         [](ShaderPropertySheet& s) { s.SetFloat(Name("_Glossiness"), 1.0f); }, false},
        {"another kind than the pass reads", [](ShaderPropertySheet& s) { s.SetFloat(Name("_Color"), 1.0f); },
         false},
        {"a texture", [](ShaderPropertySheet& s) { s.SetTexture(Name("_MainTex"), 3, 2); }, false},
    };
    for (const auto& c : kCases)
    {
        // A new sheet for each case keeps values of earlier cases from deciding the result.
        ShaderPropertySheet sheet;
        c.fill(sheet);
        EXPECT_EQ(c.compatible, IsPropertySheetInstancingCompatible(layout, sheet)) << c.what;
    }
    ShaderPropertySheet withArray;
    // The pass does not read _Weights either, yet a plain unread float was accepted above, so it
    // is the array itself that is refused.
    withArray.SetArray(Name("_Weights"), kShaderPropFloat, three, 3);
    EXPECT_FALSE(IsPropertySheetInstancingCompatible(layout, withArray)) << "an array property";
}

namespace
{
// One vertex of positions drawn from `buffer`, with empty sub-meshes.
void MakePositionMesh(SharedMeshData& mesh, SharedMeshRenderingData& rendering, GfxBuffer* buffer,
                      int subMeshes)
{
    mesh.vertexData.Resize(1, 1u << kVertexChannelPosition, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    // These sub-meshes have no indices. Their draws still reach the recording device, which is
    // enough for tests that look at instance counts and sheets.
    for (int i = 0; i < subMeshes; ++i)
        mesh.subMeshes.push_back(SubMesh());
    rendering.streams[0] = {buffer, 12};
    // Derived from the mesh's channels, so it has to come after the vertex data has been resized.
    rendering.vertexFormat = GetVertexFormatCache().GetVertexFormat(mesh.vertexData.GetChannels());
}
} // namespace

TEST(Instancing, RunsAreCutAtTheMaximumAndEachDrawNamesItsBaseInstance)
{
    // The capabilities are global and other tests change them, so the test begins from a known
    // state.
    ResetGraphicsCaps();
    GpuProgramParameters parameters;
    MakeParameters(parameters, 500, 250);
    const GpuProgramParameters* stages[kShaderStageCount] = {nullptr, &parameters};
    InstancingLayout layout;
    BuildInstancingLayout(layout, stages);

    InstancingDevice device;
    GfxBuffer* buffer = device.CreateVertexBuffer();
    SharedMeshData mesh(kMemVertexData);
    SharedMeshRenderingData rendering;
    MakePositionMesh(mesh, rendering, buffer, 2);
    // 300 nodes of sub-mesh 0, except nodes 10 to 14 of sub-mesh 1.
    std::vector<RenderNode> nodes(300);
    std::vector<RenderNodeRunEntry> entries;
    for (uint32_t i = 0; i < nodes.size(); ++i)
    {
        nodes[i].worldMatrix.SetIdentity();
        // Element 12 carries the node's number, which lets a matrix found in a sheet be traced
        // back to its node.
        nodes[i].worldMatrix[12] = float(i);
        nodes[i].mesh = &mesh;
        nodes[i].meshRendering = &rendering;
        nodes[i].lodFade = 0.5f;
        // Each entry is a node index followed by a sub-mesh index. The change at nodes 10 and 15
        // forces separate draws there.
        entries.push_back({i, i >= 10 && i < 15 ? 1u : 0u});
    }
    ShaderPropertySheet red;
    red.SetVector(Name("_Color"), Vector4f(1, 0, 0, 1));
    // Only node 1 has a colour of its own; its neighbours show what is filled in when a node has
    // none.
    nodes[1].properties = &red;
    // The view and the run point into the two vectors, so neither may grow until the draw is done.
    RenderNodeView queue{&device, nodes.data(), uint32_t(nodes.size())};
    RenderNodeRun run;
    run.entries = entries.data();
    run.count = uint32_t(entries.size());
    run.instancing = &layout;
    DrawRenderNodeRun(queue, run, 1);

    // Nodes 0-9 draw sub-mesh 0, nodes 10-14 sub-mesh 1, and the other 285 sub-mesh 0 again. The
    // batch is full at 250 instances, so that last stretch is cut after 250 - 15 = 235 and the
    // remaining 50 start a new batch.
    EXPECT_EQ((std::vector<uint32_t>{10, 5, 235, 50}), device.instanceCounts);
    // Each id is the draw's first position within its batch plus one half: 0, 10 and 15 in the
    // first batch, then 0 again because the second batch has its own arrays.
    EXPECT_EQ((std::vector<float>{0.5f, 10.5f, 15.5f, 0.5f}), device.baseInstanceIDs);

    // The first batch's sheet: 250 matrices, fades and colours, the second node's own colour.
    const ShaderPropertySheet& batch = device.sheets.at(0);
    int32_t count = 0;
    const float* matrices =
        batch.GetValues(batch.FindPropertyIndex(GetObjectToWorldArrayName(), kShaderPropMatrix), count);
    // The count is in elements, not floats: 250 matrices are 4000 floats, and the last one starts
    // at 249 * 16.
    ASSERT_EQ(250, count);
    EXPECT_EQ(249.0f, matrices[249 * 16 + 12]);
    const float* colors = batch.GetValues(batch.FindPropertyIndex(Name("_Color"), kShaderPropVector), count);
    ASSERT_EQ(250, count);
    EXPECT_EQ(0.0f, colors[0]) << "no block, no material: zero";
    // Colours take four floats each, so index 4 is the red of the second node.
    EXPECT_EQ(1.0f, colors[4]);
    const float* fades =
        batch.GetValues(batch.FindPropertyIndex(GetLODFadeArrayName(), kShaderPropFloat), count);
    EXPECT_EQ(0.5f, fades[0]);
    device.DeleteBuffer(buffer);
}

// An explicit instanced draw of 300 matrices is cut at the pass's 250 instances like a run of
// nodes, each batch's sheet holding its own matrices.
TEST(Instancing, AnInstancedMeshDrawIsCutAtTheMaximumWithItsOwnMatrices)
{
    ResetGraphicsCaps();
    GpuProgramParameters parameters;
    MakeParameters(parameters, 500, 250);
    const GpuProgramParameters* stages[kShaderStageCount] = {nullptr, &parameters};
    InstancingLayout layout;
    BuildInstancingLayout(layout, stages);
    InstancingDevice device;
    GfxBuffer* buffer = device.CreateVertexBuffer();
    SharedMeshData mesh(kMemVertexData);
    SharedMeshRenderingData rendering;
    MakePositionMesh(mesh, rendering, buffer, 1);
    std::vector<Matrix4x4f> matrices(300);
    for (uint32_t i = 0; i < matrices.size(); ++i)
    {
        matrices[i].SetIdentity();
        matrices[i][12] = float(i);
    }
    DrawInstancedMesh(device, layout, mesh, rendering, 0, matrices.data(), uint32_t(matrices.size()), 1);
    // 300 matrices make a full batch of 250 and a rest of 50. Each batch is a single draw from its
    // own first element, so both base ids are 0.5.
    EXPECT_EQ((std::vector<uint32_t>{250, 50}), device.instanceCounts);
    EXPECT_EQ((std::vector<float>{0.5f, 0.5f}), device.baseInstanceIDs);
    int32_t count = 0;
    const ShaderPropertySheet* second = nullptr;
    // Some sheets may carry no matrices, so they are filtered by the matrix array. The loop keeps
    // the last match, which belongs to the second batch.
    for (const ShaderPropertySheet& sheet : device.sheets)
        if (sheet.FindPropertyIndex(GetObjectToWorldArrayName(), kShaderPropMatrix) >= 0)
            second = &sheet;
    ASSERT_NE(nullptr, second);
    const float* values =
        second->GetValues(second->FindPropertyIndex(GetObjectToWorldArrayName(), kShaderPropMatrix), count);
    ASSERT_EQ(50, count);
    EXPECT_EQ(250.0f, values[12]) << "the second batch starts at matrix 250";
    device.DeleteBuffer(buffer);
}

// A quad sub-mesh draws instanced from its triangle-list form, as a single draw of it does.
TEST(Instancing, AQuadSubMeshDrawsItsTriangleListForm)
{
    ResetGraphicsCaps();
    GpuProgramParameters parameters;
    // Room for ten instances, so the three below fit in one draw.
    MakeParameters(parameters, 10, 10);
    const GpuProgramParameters* stages[kShaderStageCount] = {nullptr, &parameters};
    InstancingLayout layout;
    BuildInstancingLayout(layout, stages);
    InstancingDevice device;
    GfxBuffer* buffer = device.CreateVertexBuffer();
    SharedMeshData mesh(kMemVertexData);
    SharedMeshRenderingData rendering;
    MakePositionMesh(mesh, rendering, buffer, 1);
    // One quad (4 indices at byte 0), its two triangles (6 indices) after it at byte 8.
    mesh.indexBuffer.resize_initialized(20, 0);
    SubMesh& quad = mesh.subMeshes[0];
    quad.topology = kMeshTopologyQuads;
    quad.firstByte = 0;
    quad.indexCount = 4;
    quad.triangleListFirstByte = 8;
    quad.triangleListIndexCount = 6;
    quad.vertexCount = 1;
    Matrix4x4f matrices[3];
    for (Matrix4x4f& matrix : matrices)
        matrix.SetIdentity();
    DrawInstancedMesh(device, layout, mesh, rendering, 0, matrices, 3, 1);
    ASSERT_EQ(1u, device.drawnRanges.size());
    // The expected start comes from the function that describes a single draw, so the two paths
    // are held to the same place in the index buffer.
    const DrawBuffersRange expected = MakeSubMeshDrawRange(quad, false);
    EXPECT_EQ(uint32_t(kMeshTopologyTriangles), device.drawnRanges[0].topology);
    EXPECT_EQ(expected.firstIndexByte, device.drawnRanges[0].firstIndexByte);
    EXPECT_EQ(6u, device.drawnRanges[0].indexCount);
    EXPECT_EQ(3u, device.drawnRanges[0].instanceCount);
    device.DeleteBuffer(buffer);
}

// The names of the built-in arrays are looked up again in a new name table (an engine restart),
// whose ids differ from the old one's.
// A pass reading any spherical-harmonics array gets all seven: instance i takes its own seven
// constants when the run carries them, else every instance the device's built-in values.
TEST(Instancing, TheSHArraysTakeEachInstancesConstantsOrTheDevicesBuiltinValues)
{
    // Remembers whether the parameters were already set up, so that the end of the test only
    // removes what it created itself.
    const bool initialized = AreBuiltinShaderParamsInitialized();
    InitBuiltinShaderParams();
    GpuProgramParameters parameters;
    const int32_t buffer = parameters.AddConstantBuffer("VexelInstancing0", 64 * 8, 1);
    parameters.AddMatrixParam("vexel_ObjectToWorldArray", 0, 8, kShaderParamFloat, 4, 4, buffer, nullptr);
    // Only two of the seven arrays are declared, yet the layout must count all seven.
    parameters.AddValueParam("vexel_SHArArray", 1, 8, kShaderParamFloat, 1, 4, buffer, 0, nullptr);
    parameters.AddValueParam("vexel_SHCArray", 2, 8, kShaderParamFloat, 1, 4, buffer, 0, nullptr);
    parameters.Finish();
    const GpuProgramParameters* stages[kShaderStageCount] = {&parameters};
    InstancingLayout layout;
    BuildInstancingLayout(layout, stages);
    EXPECT_TRUE(layout.usesSH);
    EXPECT_EQ(1u + 7u, layout.instancedEntryCount) << "the matrices and the seven SH arrays";
    // One matrix of 64 bytes and seven four-float constants of 16 bytes make 176 bytes per
    // instance.
    EXPECT_EQ(64u + 7u * 16u, layout.instanceDataSize);
    EXPECT_TRUE(layout.properties.empty()) << "the SH arrays are built-in, not material properties";

    InstancingDevice device;
    int32_t shar = 0, shc = 0;
    // A failed lookup ends the test here, before the index is used on the device's values.
    ASSERT_TRUE(FindBuiltinVectorParam("vexel_SHAr", &shar));
    ASSERT_TRUE(FindBuiltinVectorParam("vexel_SHC", &shc));
    device.GetBuiltinParamValues().vectors[shar] = Vector4f(0.1f, 0.2f, 0.3f, 0.4f);
    device.GetBuiltinParamValues().vectors[shc] = Vector4f(0.5f, 0.5f, 0.5f, 1.0f);
    RenderNode nodes[2];
    const RenderNodeRunEntry entries[2] = {{0, 0}, {1, 0}};
    const RenderNodeView queue{&device, nodes, 2};
    // A flat array with the seven constants of instance 0 first, then those of instance 1. Each
    // value holds its instance and constant number, so a mixed-up index shows in the result.
    Vector4f own[2 * kInstancedSHConstantCount];
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < kInstancedSHConstantCount; ++c)
            own[i * kInstancedSHConstantCount + c] = Vector4f(float(i), float(c), 0, 1);
    // A missing or too short array gives a vector of -1, which no check expects, so it fails as a
    // mismatch and nothing is read out of bounds.
    const auto element = [](const ShaderPropertySheet& sheet, const char* name, int i) {
        const int32_t found = sheet.FindPropertyIndex(Name(name), kShaderPropVector);
        int32_t count = 0;
        const float* values = found >= 0 ? sheet.GetValues(found, count) : nullptr;
        if (values == nullptr || i >= count)
            return Vector4f(-1, -1, -1, -1);
        return Vector4f(values[4 * i], values[4 * i + 1], values[4 * i + 2], values[4 * i + 3]);
    };
    ShaderPropertySheet carried;
    FillInstancedPropertySheet(carried, layout, queue, entries, 2, nullptr, own);
    EXPECT_EQ(element(carried, "vexel_SHArArray", 1), Vector4f(1, 0, 0, 1));
    EXPECT_EQ(element(carried, "vexel_SHBgArray", 0), Vector4f(0, 4, 0, 1)) << "all seven filled";
    // Constant 6 of instance 1 sits at 1 * 7 + 6 = 13 in the flat array and holds (1, 6, 0, 1).
    EXPECT_EQ(element(carried, "vexel_SHCArray", 1), Vector4f(1, 6, 0, 1));
    ShaderPropertySheet shared;
    // With no constants passed, both instances must get the values set on the device above.
    FillInstancedPropertySheet(shared, layout, queue, entries, 2, nullptr, nullptr);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(element(shared, "vexel_SHArArray", i), Vector4f(0.1f, 0.2f, 0.3f, 0.4f)) << i;
        EXPECT_EQ(element(shared, "vexel_SHCArray", i), Vector4f(0.5f, 0.5f, 0.5f, 1.0f)) << i;
    }
    if (!initialized)
        CleanupBuiltinShaderParams();
}

TEST(Instancing, TheArrayNamesFollowANewNameTable)
{
    int32_t (*const names[])() = {&GetObjectToWorldArrayName, &GetWorldToObjectArrayName,
                                  &GetBaseInstanceIDName, &GetLODFadeArrayName};
    const char* const texts[] = {"vexel_ObjectToWorldArray", "vexel_WorldToObjectArray",
                                 "vexel_BaseInstanceID", "vexel_LODFadeArray"};
    for (int table = 0; table < 2; ++table)
    {
        // Ids from the old table mean nothing in the new one. The fillers shift the numbering in
        // the first round only, so a getter that kept its first id would return the wrong one in
        // the second round.
        DestroyPropertyNameTable();
        CreatePropertyNameTable();
        // The first table numbers other names first, the second one these names first.
        for (int filler = 0; table == 0 && filler < 7; ++filler)
            Name(("_InstancingFiller" + std::to_string(filler)).c_str());
        for (size_t i = 0; i < std::size(names); ++i)
            EXPECT_EQ(Name(texts[i]), names[i]()) << texts[i] << " in table " << table;
    }
}

// The flag follows the capabilities at each device creation while the callback is registered.
TEST(Instancing, SupportFollowsTheCapabilitiesOfEachCreatedDevice)
{
    ResetGraphicsCaps();
    RegisterInstancingSupportCallback();
    GetGraphicsCaps().hasInstancing = true;
    // This call runs the registered callback. Setting the capability alone does not move the flag,
    // as the last check shows.
    FinishGraphicsCaps(GetGraphicsCaps());
    EXPECT_TRUE(IsInstancingSupported());
    GetGraphicsCaps().hasInstancing = false;
    FinishGraphicsCaps(GetGraphicsCaps());
    EXPECT_FALSE(IsInstancingSupported());
    UnregisterInstancingSupportCallback();
    // The flag was last false, so turning the capability on would reveal a callback that is still
    // registered.
    GetGraphicsCaps().hasInstancing = true;
    FinishGraphicsCaps(GetGraphicsCaps());
    EXPECT_FALSE(IsInstancingSupported()) << "no longer refreshed after shutdown";
    // Puts the global capabilities back so that later tests do not inherit the changed one.
    ResetGraphicsCaps();
}
