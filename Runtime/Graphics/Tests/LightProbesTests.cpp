#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/LightProbeProxyVolume.h"
#include "Runtime/Graphics/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/FuzzSeed.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// The corners of the probes used below: a unit corner tetrahedron and two more points that make
// a chain of three cells sharing faces.
const Vector3f kProbes[6] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                             Vector3f(0, 0, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};

// A tetrahedron over four probes whose matrix gives the barycentric weights of corners 0-2 from
// the position relative to corner 3 (the inverse of the edge matrix, stored column by column).
Tetrahedron MakeTetrahedron(const Vector3f* positions, int32_t a, int32_t b, int32_t c, int32_t d)
{
    Tetrahedron cell;
    const int32_t corners[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
    {
        cell.indices[i] = corners[i];
        cell.neighbors[i] = -1;
    }
    const Vector3f e0 = positions[a] - positions[d], e1 = positions[b] - positions[d],
                   e2 = positions[c] - positions[d];
    const float det = Dot(e0, Cross(e1, e2));
    const Vector3f rows[3] = {Cross(e1, e2) / det, Cross(e2, e0) / det, Cross(e0, e1) / det};
    for (int r = 0; r < 3; ++r)
    {
        cell.matrix[r] = rows[r].x;
        cell.matrix[r + 3] = rows[r].y;
        cell.matrix[r + 6] = rows[r].z;
    }
    return cell;
}

void SetNeighbors(Tetrahedron& cell, int32_t n0, int32_t n1, int32_t n2, int32_t n3)
{
    cell.neighbors[0] = n0;
    cell.neighbors[1] = n1;
    cell.neighbors[2] = n2;
    cell.neighbors[3] = n3;
}

void AddProbes(LightProbeData& data, int count)
{
    for (int i = 0; i < count; ++i)
        data.positions.push_back(kProbes[i]);
}

// Three cells in a row: 0 = (P0 P1 P2 P3), 1 = (P4 P1 P2 P3) across the face opposite P0, and
// 2 = (P5 P4 P2 P3) across the face of cell 1 opposite P1. Faces on the outside lead back into
// the cell itself.
LightProbeData ChainOfThreeCells()
{
    LightProbeData data;
    AddProbes(data, 6);
    data.tetrahedra.push_back(MakeTetrahedron(kProbes, 0, 1, 2, 3));
    data.tetrahedra.push_back(MakeTetrahedron(kProbes, 4, 1, 2, 3));
    data.tetrahedra.push_back(MakeTetrahedron(kProbes, 5, 4, 2, 3));
    SetNeighbors(data.tetrahedra[0], 1, 0, 0, 0);
    SetNeighbors(data.tetrahedra[1], 0, 2, 1, 1);
    SetNeighbors(data.tetrahedra[2], 1, 2, 2, 2);
    return data;
}

Vector3f Centroid(const LightProbeData& data, int32_t cell)
{
    Vector3f sum(0, 0, 0);
    for (int32_t index : data.tetrahedra[size_t(cell)].indices)
        sum += data.positions[size_t(index)];
    return sum / 4.0f;
}

float Sum(const float weights[4])
{
    return weights[0] + weights[1] + weights[2] + weights[3];
}
} // namespace

// --- Tetrahedral lookup --------------------------------------------------------------------------

TEST(LightProbeLookup, InsideATetrahedronTheWeightsAreItsBarycentricCoordinates)
{
    LightProbeData data;
    AddProbes(data, 4);
    data.tetrahedra.push_back(MakeTetrahedron(kProbes, 0, 1, 2, 3));
    SetNeighbors(data.tetrahedra[0], 0, 0, 0, 0);
    // For the corner tetrahedron the weights of (x, y, z) are (1 - x - y - z, x, y, z).
    const Vector3f positions[] = {Vector3f(0.25f, 0.25f, 0.25f), Vector3f(0.1f, 0.2f, 0.3f),
                                  Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    for (const Vector3f& p : positions)
    {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        int32_t index = 0;
        float weights[4] = {-9, -9, -9, -9};
        float ray = 123.0f;
        data.FindTetrahedronWeights(p, index, weights, ray);
        EXPECT_EQ(index, 0);
        EXPECT_NEAR(weights[0], 1.0f - p.x - p.y - p.z, 1e-6f);
        EXPECT_NEAR(weights[1], p.x, 1e-6f);
        EXPECT_NEAR(weights[2], p.y, 1e-6f);
        EXPECT_NEAR(weights[3], p.z, 1e-6f);
        EXPECT_NEAR(Sum(weights), 1.0f, 1e-6f);
        EXPECT_EQ(ray, 123.0f) << "no outer cell visited: the ray parameter is not written";
    }
}

TEST(LightProbeLookup, TheWalkCrossesNeighboursToTheContainingCell)
{
    const LightProbeData data = ChainOfThreeCells();
    struct Case
    {
        int32_t start;
        int32_t containing;
    };
    const Case cases[] = {{0, 2}, {0, 1}, {2, 0}, {1, 1}, {0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " to " << c.containing);
        const Vector3f p = Centroid(data, c.containing);
        int32_t index = c.start;
        float weights[4] = {};
        float ray = 0.0f;
        data.FindTetrahedronWeights(p, index, weights, ray);
        EXPECT_EQ(index, c.containing);
        for (float w : weights)
            EXPECT_NEAR(w, 0.25f, 1e-5f) << "the centroid";
    }
}

TEST(LightProbeLookup, AnIndexOutOfRangeStartsAtCellZero)
{
    // Cell 0 leads only to itself, so a walk that starts there stays there, while one that starts
    // in cell 1 finds the position inside it.
    LightProbeData data = ChainOfThreeCells();
    SetNeighbors(data.tetrahedra[0], 0, 0, 0, 0);
    const Vector3f inCellOne = Centroid(data, 1);
    struct Case
    {
        int32_t start;
        int32_t result;
    };
    const Case cases[] = {{-5, 0}, {3, 0}, {1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        int32_t index = c.start;
        float weights[4] = {};
        float ray = 0.0f;
        data.FindTetrahedronWeights(inCellOne, index, weights, ray);
        EXPECT_EQ(index, c.result);
    }

    // Without cells nothing is written.
    LightProbeData empty;
    int32_t index = 7;
    float weights[4] = {3, 3, 3, 3};
    float ray = 5.0f;
    empty.FindTetrahedronWeights(inCellOne, index, weights, ray);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(weights[0], 3.0f);
    EXPECT_EQ(ray, 5.0f);
}

TEST(LightProbeLookup, WhenTheStepsRunOutTheWeightsBelongToTheCellLeftInTheIndex)
{
    // Three cells whose faces lead round in a circle (0 -> 1 -> 2 -> 0) towards a position that
    // none of them contains, so the walk stops at its step bound.
    LightProbeData data;
    AddProbes(data, 6);
    data.tetrahedra.push_back(MakeTetrahedron(kProbes, 0, 1, 2, 3));
    data.tetrahedra.push_back(MakeTetrahedron(kProbes, 0, 1, 2, 3));
    data.tetrahedra.push_back(MakeTetrahedron(kProbes, 4, 1, 2, 3));
    SetNeighbors(data.tetrahedra[0], 1, 1, 1, 1);
    SetNeighbors(data.tetrahedra[1], 2, 2, 2, 2);
    SetNeighbors(data.tetrahedra[2], 0, 0, 0, 0);
    const Vector3f far(5, 6, 7);
    int32_t index = 0;
    float weights[4] = {};
    float ray = 0.0f;
    data.FindTetrahedronWeights(far, index, weights, ray);
    EXPECT_EQ(index, 2);

    // The same cell on its own gives the same weights.
    LightProbeData alone;
    AddProbes(alone, 6);
    alone.tetrahedra.push_back(data.tetrahedra[2]);
    SetNeighbors(alone.tetrahedra[0], 0, 0, 0, 0);
    int32_t single = 0;
    float expected[4] = {};
    alone.FindTetrahedronWeights(far, single, expected, ray);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(weights[i], expected[i]) << i;
}

TEST(LightProbeLookup, OuterCellsGiveTriangleWeightsAndTheirRayParameter)
{
    // The hull triangle P0 P1 P2 faces -z; every hull ray is (0, 0, -1), so the triangle moved out
    // by t lies in the plane z = -t and the position (x, y, -0.5) needs t = 0.5 with the weights
    // (1 - x - y, x, y, 0). Each cell's polynomial has t = -z among its roots.
    struct Case
    {
        const char* name;
        int32_t index3;
        float k[3];
        float m[9];
    };
    const Case cases[] = {
        // (t - s)(t^2 + 1) with s = -z: one real root.
        {"cubic, one real root", -1, {0, 1, 0}, {0, 0, 0, 0, 0, 0, 1, 0, 1}},
        // (t - s)(t - 2)(t + 1): three real roots, the smallest non-negative is s.
        {"cubic, three real roots", -1, {-1, -2, 0}, {0, 0, 0, 0, 0, 0, 1, -1, -2}},
        // t^2 + (1 - s) t - s.
        {"quadratic", -2, {1, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 1, 1}},
        // 0 t^2 + t - s: the linear form.
        {"quadratic without the square", -3, {0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    const Vector3f p(0.2f, 0.3f, -0.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LightProbeData data;
        AddProbes(data, 3);
        for (int i = 0; i < 3; ++i)
            data.hullRays.push_back(Vector3f(0, 0, -1));
        Tetrahedron cell;
        cell.indices[0] = 0;
        cell.indices[1] = 1;
        cell.indices[2] = 2;
        cell.indices[3] = c.index3;
        SetNeighbors(cell, 0, 0, 0, 0);
        std::copy(c.k, c.k + 3, cell.vector);
        std::copy(c.m, c.m + 9, cell.matrix);
        data.tetrahedra.push_back(cell);

        int32_t index = 0;
        float weights[4] = {};
        float ray = 0.0f;
        data.FindTetrahedronWeights(p, index, weights, ray);
        EXPECT_EQ(index, 0);
        EXPECT_NEAR(ray, 0.5f, 1e-5f);
        EXPECT_NEAR(weights[0], 0.5f, 1e-5f);
        EXPECT_NEAR(weights[1], 0.2f, 1e-5f);
        EXPECT_NEAR(weights[2], 0.3f, 1e-5f);
        EXPECT_EQ(weights[3], 0.0f);
    }
}

TEST(LightProbeLookup, BehindTheHullTriangleTheWalkMovesInside)
{
    // Cell 0 is the tetrahedron (P0 P1 P2 P3), cell 1 the outer cell on its face P0 P1 P2.
    LightProbeData data;
    AddProbes(data, 4);
    data.hullRays.resize_initialized(4, Vector3f(0, 0, -1));
    data.tetrahedra.push_back(MakeTetrahedron(kProbes, 0, 1, 2, 3));
    SetNeighbors(data.tetrahedra[0], 0, 0, 0, 1);
    Tetrahedron outer;
    outer.indices[0] = 0;
    outer.indices[1] = 1;
    outer.indices[2] = 2;
    outer.indices[3] = -1;
    SetNeighbors(outer, 1, 1, 1, 0);
    data.tetrahedra.push_back(outer);

    const Vector3f inside(0.2f, 0.3f, 0.25f);
    float weights[4] = {};
    float ray = 0.0f;
    LightProbeData::GetOuterCellWeights(kProbes, data.hullRays, inside, outer, weights, ray);
    EXPECT_EQ(weights[0], 0.0f);
    EXPECT_EQ(weights[1], 0.0f);
    EXPECT_EQ(weights[2], 0.0f);
    EXPECT_EQ(weights[3], -1.0f);
    EXPECT_FLOAT_EQ(ray, -0.25f) << "the side value";

    int32_t index = 1;
    data.FindTetrahedronWeights(inside, index, weights, ray);
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(weights[3], 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(ray, -0.25f) << "written by the outer cell the walk visited";
}

TEST(LightProbeLookup, BrokenCellsNeverLeadOutsideTheArrays)
{
    // Corners past the probe count and neighbours outside the cells, as a corrupt file could hold
    // them: the walk skips the corners and stops at the neighbour that does not exist.
    LightProbeData data = ChainOfThreeCells();
    data.tetrahedra[0].indices[2] = 99;
    data.tetrahedra[0].neighbors[0] = 1000;
    data.tetrahedra[1].indices[3] = -7;
    data.hullRays.clear_dealloc();
    for (int32_t start : {0, 1, 2})
    {
        int32_t index = start;
        float weights[4] = {};
        float ray = 0.0f;
        data.FindTetrahedronWeights(Vector3f(-3, 5, 9), index, weights, ray);
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 3);
    }
    int32_t badCell = -1;
    EXPECT_FALSE(data.IsTetrahedralizationValid(badCell));
    EXPECT_EQ(badCell, 0);
    EXPECT_TRUE(ChainOfThreeCells().IsTetrahedralizationValid(badCell));
}

TEST(LightProbeLookup, ACorruptNeighbourEndsTheWalkWithTheWeightsOfTheLastValidCell)
{
    // The walk from cell 0 to the centroid of cell 2 crosses cell 1, whose face towards cell 2
    // (opposite P1, neighbour slot 1) names a cell past the array or a negative one.
    for (int32_t corrupt : {3, 1000, -7, INT32_MIN})
    {
        SCOPED_TRACE(corrupt);
        LightProbeData data = ChainOfThreeCells();
        const Vector3f target = Centroid(data, 2);
        data.tetrahedra[1].neighbors[1] = corrupt;
        int32_t index = 0;
        float weights[4] = {-9, -9, -9, -9};
        float ray = 0.0f;
        data.FindTetrahedronWeights(target, index, weights, ray);
        EXPECT_EQ(index, 1);

        // The weights are those cell 1 alone gives the position.
        LightProbeData alone;
        AddProbes(alone, 6);
        alone.tetrahedra.push_back(data.tetrahedra[1]);
        SetNeighbors(alone.tetrahedra[0], 0, 0, 0, 0);
        int32_t single = 0;
        float expected[4] = {};
        alone.FindTetrahedronWeights(target, single, expected, ray);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(weights[i], expected[i]) << i;
        EXPECT_LT(expected[1], 0.0f) << "the position lies beyond the face the corrupt entry names";
    }
}
// --- The LightProbes object ----------------------------------------------------------------------

namespace
{
int s_ProbesChanged = 0;
void CountProbesChanged()
{
    ++s_ProbesChanged;
}

// A renderer at a fixed world position.
class ProbeLitRenderer : public BaseRenderer
{
public:
    explicit ProbeLitRenderer(const Vector3f& position) : BaseRenderer(2), m_Position(position) {}
    ~ProbeLitRenderer() override = default;
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override { m_WorldAABB = AABB(m_Position, Vector3f(0.1f, 0.1f, 0.1f)); }
    void MoveTo(const Vector3f& position)
    {
        m_Position = position;
        m_TransformDirty = true;
    }

private:
    Vector3f m_Position;
};

Hash128 Key(uint8_t low, uint8_t high)
{
    Hash128 key;
    key.bytes[0] = low;
    key.bytes[8] = high;
    return key;
}

SphericalHarmonicsL2 Constant(float value)
{
    SphericalHarmonicsL2 sh;
    sh.Clear();
    sh.sh[0] = value;
    return sh;
}

class LightProbesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The services level: the stored-form test writes through the persistent manager.
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        s_ProbesChanged = 0;
        EngineCallbacks::Get().lightProbesChanged.Register(&CountProbesChanged);
        m_Probes = static_cast<LightProbes*>(
            Object::Produce(LightProbes::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Probes, nullptr);
        m_Probes->Reset();
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
        if (m_Settings != nullptr)
            DestroyObjectImmediate(m_Settings);
        DestroyObjectImmediate(m_Probes);
        EngineCallbacks::Get().lightProbesChanged.Unregister(&CountProbesChanged);
        DestroyLightProbeProxyVolumeManager();
        StopTestEngine();
        ResetGraphicsCaps();
    }
    // The probes become the scene's (through active lightmap settings).
    void MakeSceneProbes()
    {
        m_Settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        m_Settings->SetLightProbes(PPtr<Object>(m_Probes));
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_Settings);
    }
    // The chain of cells with probe p lit by the constant coefficient p + 1.
    void FillChain()
    {
        m_Probes->GetData() = ChainOfThreeCells();
        for (int i = 0; i < 6; ++i)
            m_Probes->GetBakedCoefficients().push_back(Constant(float(i + 1)));
    }

    LightProbes* m_Probes = nullptr;
    LightmapSettings* m_Settings = nullptr;
};
} // namespace

TEST_F(LightProbesTest, SetProbeDataAcceptsOnlyAMatchingCount)
{
    FillChain();
    dynamic_array<SphericalHarmonicsL2> matching(kMemTempAlloc), short_(kMemTempAlloc);
    matching.resize_initialized(6, Constant(9.0f));
    short_.resize_initialized(5, Constant(9.0f));

    m_Probes->SetProbeData(&short_);
    EXPECT_EQ(m_Probes->GetProbeData(), nullptr);
    EXPECT_EQ(s_ProbesChanged, 0);

    m_Probes->SetProbeData(&matching);
    EXPECT_EQ(m_Probes->GetProbeData(), &matching);
    EXPECT_EQ(m_Probes->GetCoefficients(), matching.data()) << "the accepted data replaces the baked";
    EXPECT_EQ(s_ProbesChanged, 1);

    // Null with probes: refused, the data stays.
    m_Probes->SetProbeData(nullptr);
    EXPECT_EQ(m_Probes->GetProbeData(), &matching);
    EXPECT_EQ(s_ProbesChanged, 1);

    // Null without probes: cleared, and the change announced.
    m_Probes->GetData().positions.clear_dealloc();
    m_Probes->SetProbeData(nullptr);
    EXPECT_EQ(m_Probes->GetProbeData(), nullptr);
    EXPECT_EQ(s_ProbesChanged, 2);
}

// The blended coefficients go into the node's scratch, where records with pointers follow: the
// allocation keeps the scratch 8-byte aligned.
TEST_F(LightProbesTest, TheBlendedCoefficientsKeepTheScratchEightByteAligned)
{
    FillChain();
    ASSERT_NE(m_Probes->GetCoefficients(), nullptr);
    PageAllocator pages("LightProbesTest", kMemTempAlloc);
    PageCursor cursor;
    PageCursorStart(cursor, pages);
    RenderNodeProbeData out;
    const Vector3f inside = Centroid(m_Probes->GetData(), 1);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_GE(InterpolateLightProbes(inside, -1, out, &cursor, m_Probes), 0);
        ASSERT_NE(out.coefficients, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(out.coefficients) % 8, 0u) << i;
        EXPECT_EQ(cursor.used % 8, 0u) << i;
    }
    pages.FreeAllPages();
}

TEST_F(LightProbesTest, FindProbeSetIndexFindsOnlyStoredKeys)
{
    // Stored out of order; the second halves decide between equal first halves.
    m_Probes->GetData().probeSets.push_back({Key(5, 0), 50, 0});
    m_Probes->GetData().probeSets.push_back({Key(1, 2), 12, 0});
    m_Probes->GetData().probeSets.push_back({Key(1, 1), 11, 0});
    m_Probes->RebuildProbeSetLookup();
    struct Case
    {
        Hash128 key;
        int32_t index;
    };
    const Case cases[] = {{Key(1, 1), 11}, {Key(1, 2), 12}, {Key(5, 0), 50}, {Key(0, 9), -1},
                          {Key(1, 3), -1}, {Key(3, 0), -1}, {Key(6, 0), -1}};
    for (const Case& c : cases)
        EXPECT_EQ(m_Probes->FindProbeSetIndex(c.key), c.index)
            << int(c.key.bytes[0]) << "," << int(c.key.bytes[8]);
}

TEST_F(LightProbesTest, ProbeUsageTwoWithoutAProxyVolumeBlendsTheSceneProbes)
{
    FillChain();
    MakeSceneProbes();
    ASSERT_EQ(GetSceneLightProbes(), m_Probes);
    RenderNodeLightingContext lighting;
    SetupLightProbeLighting(lighting);
    ASSERT_TRUE(lighting.probesAvailable);

    // A renderer in the middle of cell 2 (probes 5, 4, 2, 3 lit 6, 5, 3, 4).
    const LightProbeData& data = m_Probes->GetData();
    ProbeLitRenderer renderer(Centroid(data, 2));
    renderer.SetLightProbeUsage(2);
    RenderNodeQueue queue;
    RenderNode node;
    renderer.GetWorldAABB();
    renderer.FillRenderNode(node, 0.0f);
    renderer.SetupProbes(node, lighting, &queue.GetMainScratch());
    EXPECT_EQ((node.rendererFlags >> BaseRenderer::kLightProbeUsageShift) & 3u, 1u) << "blends probes";
    EXPECT_EQ(node.probeData.tetrahedronIndex, 2);
    EXPECT_EQ(renderer.GetLightProbeTetrahedronIndex(), 2) << "kept for the next lookup";
    ASSERT_NE(node.probeData.coefficients, nullptr);
    EXPECT_NEAR(node.probeData.coefficients[0], (6 + 5 + 3 + 4) / 4.0f, 1e-5f);
    EXPECT_EQ(node.probeData.coefficients[1], 0.0f);

    // Moved into cell 0, the next lookup starts at cell 2 and walks there.
    renderer.MoveTo(Centroid(data, 0));
    renderer.GetWorldAABB();
    RenderNode moved;
    renderer.FillRenderNode(moved, 0.0f);
    renderer.SetupProbes(moved, lighting, &queue.GetMainScratch());
    EXPECT_EQ(moved.probeData.tetrahedronIndex, 0);
    EXPECT_EQ(renderer.GetLightProbeTetrahedronIndex(), 0);
    EXPECT_NEAR(moved.probeData.coefficients[0], (1 + 2 + 3 + 4) / 4.0f, 1e-5f);

    // Probes without cells: no weights, and the index -1.
    m_Probes->GetData().tetrahedra.clear_dealloc();
    RenderNode none;
    renderer.FillRenderNode(none, 0.0f);
    renderer.SetupProbes(none, lighting, &queue.GetMainScratch());
    EXPECT_EQ(none.probeData.tetrahedronIndex, -1);
    EXPECT_EQ(none.probeData.coefficients, nullptr);
    EXPECT_EQ(renderer.GetLightProbeTetrahedronIndex(), -1);
}

TEST_F(LightProbesTest, WithoutSceneProbesTheLightingContextStaysEmpty)
{
    RenderNodeLightingContext lighting;
    SetupLightProbeLighting(lighting);
    EXPECT_FALSE(lighting.probesAvailable) << "no lightmap settings";
    MakeSceneProbes();
    SetupLightProbeLighting(lighting);
    EXPECT_FALSE(lighting.probesAvailable) << "light probes without probes";
    EXPECT_EQ(lighting.interpolateProbes, nullptr);
    m_Settings->SetLightProbes(PPtr<Object>(m_Settings));
    EXPECT_EQ(GetSceneLightProbes(), nullptr) << "a reference to another class";
}

TEST_F(LightProbesTest, StoredProbesReadBackAndBrokenCellsAreRefused)
{
    FillChain();
    m_Probes->SetName("Probes");
    m_Probes->GetData().hullRays.resize_initialized(6, Vector3f(0, 1, 0));
    m_Probes->GetData().probeSets.push_back({Key(3, 4), 2, 7});
    struct Case
    {
        const char* seed;
        bool bigEndian;
        int32_t badNeighbor; // -1: the cells are intact
    };
    const Case cases[] = {{"light-probes.bin", false, -1},
                          {"light-probes-big-endian.bin", true, -1},
                          {"light-probes-broken-cells.bin", false, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seed);
        LightProbeData& data = m_Probes->GetData();
        const int32_t kept = data.tetrahedra[1].neighbors[1];
        if (c.badNeighbor >= 0)
            data.tetrahedra[1].neighbors[1] = c.badNeighbor;
        SerializedFileWriter writer(c.bigEndian);
        ASSERT_TRUE(writer.AddObject(*m_Probes, 1));
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.WriteToMemory("level0", bytes));
        data.tetrahedra[1].neighbors[1] = kept;
        WriteFuzzSeed(c.seed, bytes);

        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0), SerializedFile::kInitReady);
        LightProbes* read = static_cast<LightProbes*>(
            Object::Produce(LightProbes::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        LogCapture log;
        file->ReadObject(1, 0, false, nullptr, nullptr, *read);
        file->Release();
        read->AwakeFromLoad(0);

        const LightProbeData& back = read->GetData();
        EXPECT_STREQ(read->GetName(), "Probes");
        EXPECT_EQ(back.positions.size(), 6u);
        EXPECT_EQ(back.hullRays.size(), 6u);
        EXPECT_EQ(read->GetBakedCoefficients().size(), 6u);
        EXPECT_EQ(read->FindProbeSetIndex(Key(3, 4)), 2) << "the lookup is rebuilt after reading";
        if (c.badNeighbor < 0)
        {
            EXPECT_TRUE(log.Messages().empty());
            ASSERT_EQ(back.tetrahedra.size(), 3u);
            for (size_t i = 0; i < 3; ++i)
                EXPECT_TRUE(back.tetrahedra[i] == data.tetrahedra[i]) << i;
            EXPECT_EQ(read->Interpolate(Centroid(back, 2), 0).tetrahedron, 2);
        }
        else
        {
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
            EXPECT_NE(log.Messages()[0].message.find(
                          "Light probes 'Probes' refused their tetrahedralization: cell 1"),
                      std::string::npos)
                << log.Messages()[0].message;
            EXPECT_EQ(log.Messages()[0].instanceID, read->GetInstanceID());
            EXPECT_TRUE(back.tetrahedra.empty());
            EXPECT_EQ(read->Interpolate(Vector3f(0, 0, 0), 1).tetrahedron, -1);
        }
        DestroyObjectImmediate(read);
    }
}

// --- Proxy volumes -------------------------------------------------------------------------------

TEST_F(LightProbesTest, ProxyVolumeUpdatesKeepTheRenderDataWhenNoVolumeIsListed)
{
    CreateLightProbeProxyVolumeManager();
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    LightProbeProxyVolume automatic, manual;
    manual.refreshMode = 1;
    manual.record.parameter = 0.25f;
    manual.record.centre = Vector3f(1, 2, 3);
    manager.AddVolume(automatic);
    manager.AddVolume(manual);
    manager.Update();
    ASSERT_EQ(manager.GetRenderData().records.size(), 2u);
    // Each volume's record, in list order.
    LightProbeProxyVolumeRecord copied;
    ASSERT_TRUE(manager.GetRenderData().CopyRecord(1, copied));
    EXPECT_EQ(copied.parameter, 0.25f);
    EXPECT_EQ(copied.centre, Vector3f(1, 2, 3));
    EXPECT_EQ(manager.GetRenderData().records[0].parameter, 1.0f);
    for (const int32_t outside : {-1, 2})
        EXPECT_FALSE(manager.GetRenderData().CopyRecord(outside, copied)) << outside;
    EXPECT_EQ(copied.parameter, 0.25f) << "untouched";
    EXPECT_FALSE(manager.GetRenderData().supported) << "no scene probes";
    EXPECT_FALSE(automatic.needsUpdate);

    // New probe data marks only the automatically refreshed volume.
    FillChain();
    dynamic_array<SphericalHarmonicsL2> data(kMemTempAlloc);
    data.resize_initialized(6, Constant(1.0f));
    m_Probes->SetProbeData(&data);
    EXPECT_TRUE(automatic.needsUpdate);
    EXPECT_FALSE(manual.needsUpdate);

    // Both volumes leave: the update changes nothing of the render data.
    manager.RemoveVolume(automatic);
    manager.RemoveVolume(manual);
    MakeSceneProbes();
    GetGraphicsCaps().has3DTextures = true;
    GetGraphicsCaps().supportsTextureFormat[kTexFormatRGBAHalf] = true;
    GetGraphicsCaps().shaderLevel = 40;
    manager.Update();
    EXPECT_EQ(manager.GetRenderData().records.size(), 2u);
    EXPECT_FALSE(manager.GetRenderData().supported);
    EXPECT_EQ(manager.GetRenderData().FindVolumeIndex(2, 0), -1) << "not supported";

    // With a volume listed again the render data follows the scene and the device.
    manager.AddVolume(manual);
    manager.Update();
    EXPECT_EQ(manager.GetRenderData().records.size(), 1u);
    EXPECT_TRUE(manager.GetRenderData().supported);
    EXPECT_EQ(manager.GetRenderData().FindVolumeIndex(2, 0), 0);
    EXPECT_EQ(manager.GetRenderData().FindVolumeIndex(1, 0), -1) << "usage 1 blends probes";
    manager.RemoveVolume(manual);
}

TEST_F(LightProbesTest, ProxyVolumesNeedVolumeTexturesFloatFormatsAndShaderLevelForty)
{
    struct Case
    {
        bool volumes;
        TextureFormat format;
        int32_t shaderLevel;
        bool supported;
    };
    const Case cases[] = {{true, kTexFormatRGBAHalf, 40, true},
                          {true, kTexFormatRGBAFloat, 50, true},
                          {false, kTexFormatRGBAHalf, 40, false},
                          {true, kTexFormatRGBA32, 40, false},
                          {true, kTexFormatRGBAHalf, 35, false}};
    for (const Case& c : cases)
    {
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has3DTextures = c.volumes;
        caps.supportsTextureFormat[kTexFormatRGBAHalf] = false;
        caps.supportsTextureFormat[kTexFormatRGBAFloat] = false;
        caps.supportsTextureFormat[c.format] = true;
        caps.shaderLevel = c.shaderLevel;
        EXPECT_EQ(IsLightProbeProxyVolumeSupported(), c.supported) << int(c.format) << " " << c.shaderLevel;
    }
}
