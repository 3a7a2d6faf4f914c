// The reflection-probe context: the probe data built from enabled probes and the default
// reflection, the choice and blending of two cube probes per node, and probe anchors.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Half-size of the default entry's box on each axis. The rebuild test expects the same infinite
// extent, so the default reflection covers a node wherever it stands.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Takes two corners, while the two-vector AABB constructor takes center and extent. MinMax((-1,
// -1, -1), (0, 0, 1)) has center (-0.5, -0.5, 0) and extent (0.5, 0.5, 1), so mixing the two forms
// up gives a different box without an error.
AABB MinMax(const Vector3f& low, const Vector3f& high)
{
    return AABB(MinMaxAABB(low, high));
}

// Probe data of cube probes with the given boxes and importances; probe i's texture id is 100 + i,
// its decode values (i, 1, 0, 0) and its position the box center.
struct CubeProbeSetup
{
    AABB box;
    // Cases that leave this out tie on importance, which leaves the order to the intersection
    // weight.
    int32_t importance = 1;
    bool boxProjection = false;
};

// Appends to the two probe arrays without clearing them, so each call needs fresh data. The
// default texture id 7 lies below the probes' ids, which start at 100, so a texture id alone tells
// which entry was chosen.
void FillData(ReflectionProbeData& data, const std::vector<CubeProbeSetup>& probes)
{
    ProbeBlendEntry fallback;
    fallback.box = AABB(Vector3f(0, 0, 0), Vector3f(kInfinity, kInfinity, kInfinity));
    fallback.textureID = 7;
    fallback.hdrDecode = Vector4f(1, 1, 0, 0);
    data.defaultBlend.Clear();
    // Both default entries are alike, so the expected values of a fallback are the same in either
    // slot.
    data.defaultBlend.entries[0] = data.defaultBlend.entries[1] = fallback;
    for (size_t i = 0; i < probes.size(); ++i)
    {
        // The box and the shader record go in within the same pass, which keeps index i naming one
        // probe in both arrays.
        data.cubeBoxes.push_back(probes[i].box);
        CubeProbeShaderData shader;
        shader.textureID = int32_t(100 + i);
        shader.hdrDecode = Vector4f(float(i), 1, 0, 0);
        shader.position = probes[i].box.GetCenter();
        shader.boxProjection = probes[i].boxProjection ? 1.0f : 0.0f;
        shader.importance = probes[i].importance;
        data.cubeShaderData.push_back(shader);
    }
}

// The node bounds of every blend case: [-1, 1] on each axis, volume 8.
const AABB kNodeBounds(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

// A renderer whose world bounds are a unit box at (1, 2, 3).
class PlainRenderer : public BaseRenderer
{
public:
    PlainRenderer() : BaseRenderer(6) {}
    ~PlainRenderer() override = default;
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int32_t) const override { return PPtr<Material>(); }
    void UpdateTransformInfo() override { m_WorldAABB = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)); }
};

// Runs the context on a started test engine with a null render device as the current one. The
// built-in textures are made before the context because probes without a texture show them, and
// TearDown undoes the steps in reverse order.
class ReflectionProbeContextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        m_DeviceSlot =
            std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
        InitializeBuiltinTextures();
        CreateReflectionProbeContext();
    }
    void TearDown() override
    {
        DestroyReflectionProbeContext();
        CleanupBuiltinTextures();
        // The slot points the engine's device service at m_Device, so it is given up while the
        // engine still runs and before the member it points at goes away.
        m_DeviceSlot.reset();
        StopTestEngine();
    }
    static Transform* NewTransform(const Vector3f& position)
    {
        // The null ends the list of component names. The caller gets the transform rather than the
        // object, and reaches the object through GetGameObjectPtr when it has to destroy it.
        GameObject* gameObject = CreateGameObjectWithHideFlags("Probe", true, 0, "Transform", nullptr);
        Transform* transform = gameObject->QueryComponent<Transform>();
        SetPosition(*transform, position);
        return transform;
    }
    static Cubemap* NewCubemap()
    {
        return static_cast<Cubemap*>(
            Object::Produce(Cubemap::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // Dereferences without a check, so it works only between the create call in SetUp and the
    // destroy call in TearDown.
    static ReflectionProbeContext& Context() { return *GetReflectionProbeContext(); }

    NullRenderDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_DeviceSlot;
};
} // namespace

// Runs a table of probe sets through ComputeBlend. A probe's weight is the volume its box shares
// with the node, and the factor is the share of entry 0: usually its weight divided by the node's
// volume of 8.
TEST(ReflectionProbeBlend, TwoProbesBlendByImportanceWeightAndContainment)
{
    // Probe boxes against the node bounds [-1, 1]^3 (volume 8).
    const AABB volume2 = MinMax(Vector3f(-1, -1, -1), Vector3f(0, 0, 1));    // meets the node in 2
    // Shares 2 * 2 * 1.5 = 6 with the node. It starts at z = -0.5 while volume2 starts at z = -1,
    // so neither holds the other and the plain ratio applies.
    const AABB volume6 = MinMax(Vector3f(-1, -1, -0.5f), Vector3f(3, 1, 1)); // in 6, not nested
    const AABB inner = MinMax(Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, 0.5f, 0.5f)); // in 1
    const AABB outer = MinMax(Vector3f(-4, -4, -4), Vector3f(4, 4, 4));                   // in 8, holds inner
    const AABB exact = kNodeBounds;                                                       // in 8
    const AABB wide = MinMax(Vector3f(-1, -1, -1), Vector3f(5, 1, 1));                    // in 8, holds exact
    const AABB away = MinMax(Vector3f(5, 5, 5), Vector3f(6, 6, 6));                       // does not meet it
    struct Case
    {
        const char* name;
        std::vector<CubeProbeSetup> probes;
        // In these cases 1 blends probes with each other, 2 also blends a lone probe with the
        // default, and 3 gives entry 0 the full factor.
        int32_t usage;
        int32_t first;  // probe index of entry 0, -1 the default entry
        int32_t second; // probe index of entry 1, -1 the default entry
        float factor;
    };
    // Importance outranks weight: volume2 with importance 2 comes before volume6 with importance
    // 1, and the factor is then 2 / 8, not 6 / 8. On equal importance the larger weight leads.
    // Wide and exact tie at 8, so the center decides: exact is at distance 0 from the node's
    // center and wide at 2. In the last case the away box drops out, yet the results keep the
    // indices of the full array, 2 and 1.
    const Case cases[] = {
        {"no probes", {}, 1, -1, -1, 0.0f},
        {"no probe meets the node", {{away}}, 1, -1, -1, 0.0f},
        {"one probe, usage 1", {{volume2}}, 1, 0, -1, 1.0f},
        {"one probe, usage 2 blends with the default", {{volume2}}, 2, 0, -1, 2.0f / 8.0f},
        {"one probe covering the node, usage 2", {{outer}}, 2, 0, -1, 1.0f},
        {"equal importance, larger weight first", {{volume2}, {volume6}}, 1, 1, 0, 6.0f / 8.0f},
        {"higher importance first", {{volume6, 1}, {volume2, 2}}, 1, 1, 0, 2.0f / 8.0f},
        {"lower importance second", {{volume6, 2}, {volume2, 1}}, 1, 0, 1, 6.0f / 8.0f},
        {"the second box inside the first", {{outer}, {inner}}, 1, 0, 1, 1.0f - 1.0f / 8.0f},
        {"equal weights, the nearer box inside the other", {{wide}, {exact}}, 1, 1, 0, 1.0f},
        {"single probe usage", {{volume2}, {volume6}}, 3, 1, 0, 1.0f},
        {"third probe is dropped", {{away}, {volume2}, {volume6}}, 1, 2, 1, 0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, since FillData appends and probes of an earlier case would
        // otherwise compete in the next one.
        ReflectionProbeData data;
        FillData(data, c.probes);
        ProbeBlendData out;
        // The two -1 arguments stand for no anchor probe and no anchor importance, so the boxes
        // themselves decide.
        ReflectionProbeContext::ComputeBlend(data, kNodeBounds, -1, -1, c.usage, out);
        EXPECT_FLOAT_EQ(out.blendFactor, c.factor);
        const int32_t expected[2] = {c.first, c.second};
        for (int k = 0; k < 2; ++k)
        {
            // An expected -1 means the default entry of the same slot. The box and the texture id
            // are both compared, so an entry mixed from two probes would show.
            if (expected[k] < 0)
                EXPECT_EQ(out.entries[k].box, data.defaultBlend.entries[k].box) << k;
            else
                EXPECT_EQ(out.entries[k].box, data.cubeBoxes[size_t(expected[k])]) << k;
            EXPECT_EQ(out.entries[k].textureID, expected[k] < 0 ? 7 : 100 + expected[k]) << k;
        }
    }
}

TEST(ReflectionProbeBlend, InnerBoxOfEqualImportanceTakesItsShareOfTheNode)
{
    // Sorted by weight the outer box comes first; it holds the second, so its factor is
    // 1 - w1 / V.
    ReflectionProbeData data;
    // The second box shares 1 * 2 * 2 = 4 with the node and the outer one 8. By the plain ratio
    // the outer probe would get 8 / 8 = 1 and hide the inner one; the rule for nested boxes gives
    // it 0.5.
    FillData(data, {{MinMax(Vector3f(-4, -4, -4), Vector3f(4, 4, 4))},
                    {MinMax(Vector3f(-1, -1, -1), Vector3f(0, 1, 1))}});
    ProbeBlendData out;
    ReflectionProbeContext::ComputeBlend(data, kNodeBounds, -1, -1, 1, out);
    EXPECT_EQ(out.entries[0].textureID, 100);
    EXPECT_EQ(out.entries[1].textureID, 101);
    EXPECT_FLOAT_EQ(out.blendFactor, 1.0f - 4.0f / 8.0f);
}

TEST(ReflectionProbeBlend, NearlyEqualWeightsSortByTheNearerBoxCenter)
{
    // They meet the node in 4.001 and 4, within the tolerance; the second's center is nearer to
    // the node's.
    ReflectionProbeData data;
    // The first box shares 2 * 2 * 1.00025 = 4.001 and its center is about 4.03 away from the
    // node's; the second shares 2 * 2 * 1 = 4 with its center 1 away. Sorting by weight alone
    // would put the first one in front.
    FillData(data, {{MinMax(Vector3f(-1, -1, -1), Vector3f(9, 1, 0.00025f))},
                    {MinMax(Vector3f(-1, -1, 0), Vector3f(1, 1, 2))}});
    ProbeBlendData out;
    ReflectionProbeContext::ComputeBlend(data, kNodeBounds, -1, -1, 1, out);
    EXPECT_EQ(out.entries[0].textureID, 101);
    EXPECT_EQ(out.entries[1].textureID, 100);
    // The factor comes from the weight of the probe now in front, 4 / 8. The other weight would
    // give 0.500125, which is just outside this tolerance.
    EXPECT_NEAR(out.blendFactor, 0.5f, 1e-4f);
}

TEST(ReflectionProbeBlend, ABoxProjectedProbeGrowsToCoverTheNode)
{
    ReflectionProbeData data;
    const AABB projected = MinMax(Vector3f(0, 0, 0), Vector3f(3, 3, 3));
    const AABB plain = MinMax(Vector3f(-0.5f, -2, -2), Vector3f(0.5f, 2, 2));
    FillData(data, {{projected, 1, true}, {plain, 1, false}});
    ProbeBlendData out;
    // The order shows that weights are taken from the boxes as given: after growing, the projected
    // box would share the full 8 with the node and come first.
    ReflectionProbeContext::ComputeBlend(data, kNodeBounds, -1, -1, 1, out);
    // The plain probe meets the node in 4, the projected one in 1.
    ASSERT_EQ(out.entries[0].textureID, 101);
    EXPECT_EQ(out.entries[0].box, plain);
    ASSERT_EQ(out.entries[1].textureID, 100);
    // The result is the union of the probe box [0, 3] and the node [-1, 1] on each axis, which is
    // [-1, 3]. The plain probe keeps its box although the node reaches past it in x.
    EXPECT_EQ(out.entries[1].box, MinMax(Vector3f(-1, -1, -1), Vector3f(3, 3, 3)));
    EXPECT_EQ(out.entries[1].boxProjection, 1.0f);
}

// The anchor's probe is taken by index without a test against the node: probe 1 lies 20 units away
// and still wins over probe 0, whose box equals the node bounds.
TEST(ReflectionProbeBlend, AnAnchorProbeAloneLightsTheNodeWhateverItsUsage)
{
    ReflectionProbeData data;
    FillData(data, {{MinMax(Vector3f(-1, -1, -1), Vector3f(1, 1, 1))},
                    {MinMax(Vector3f(20, 0, 0), Vector3f(21, 1, 1))}});
    for (int32_t usage : {1, 2})
    {
        ProbeBlendData out;
        ReflectionProbeContext::ComputeBlend(data, kNodeBounds, 1, 5, usage, out);
        EXPECT_EQ(out.entries[0].textureID, 101);
        // The second entry is the default one even though probe 0 meets the node. With factor 1 it
        // adds nothing, also under usage 2, where a lone probe is otherwise weighted by its share.
        EXPECT_EQ(out.entries[1].textureID, 7);
        EXPECT_FLOAT_EQ(out.blendFactor, 1.0f);
    }
    // An anchor index this data does not have gets the default record.
    ProbeBlendData out;
    ReflectionProbeContext::ComputeBlend(data, kNodeBounds, 9, 5, 1, out);
    // With two probes, index 9 is past the end of the arrays. The whole record must equal the
    // default one, blend factor included.
    EXPECT_EQ(out, data.defaultBlend);
}

TEST(ReflectionProbeBlend, NodesWithUsageZeroTakeTheDefaultAndOthersBlend)
{
    ReflectionProbeData data;
    FillData(data, {{MinMax(Vector3f(-1, -1, -1), Vector3f(0, 0, 1))}});
    RenderNode node;
    node.probeSelectionBounds = kNodeBounds;
    ProbeBlendData out;
    // A new node has no flags set, so its probe usage reads as zero and the record passed as third
    // argument comes back, although the probe's box meets the node.
    GetNodeReflectionProbes(data, node, data.defaultBlend, out);
    EXPECT_EQ(out, data.defaultBlend);
    // Usage 2 in the flag bits makes the lone probe blend with the default: its box shares 2 of 8,
    // so the factor is 0.25.
    node.rendererFlags = 2u << BaseRenderer::kReflectionProbeUsageShift;
    GetNodeReflectionProbes(data, node, data.defaultBlend, out);
    EXPECT_EQ(out.entries[0].textureID, 100);
    EXPECT_FLOAT_EQ(out.blendFactor, 0.25f);
}

TEST(ReflectionProbeBlend, IntersectionWeightsAndTheFactorRules)
{
    EXPECT_FLOAT_EQ(IntersectionWeight(kNodeBounds, MinMax(Vector3f(0, 0, 0), Vector3f(2, 2, 2))), 1.0f);
    // Touching boxes meet in a face: the least weight.
    EXPECT_FLOAT_EQ(IntersectionWeight(kNodeBounds, MinMax(Vector3f(1, -1, -1), Vector3f(2, 1, 1))), 1e-5f);
    // Boxes that lie apart give a negative weight, which keeps them distinct from boxes that
    // merely touch and get the small positive one.
    EXPECT_FLOAT_EQ(IntersectionWeight(kNodeBounds, MinMax(Vector3f(3, 3, 3), Vector3f(4, 4, 4))), -1.0f);
    // A flat node counts as the least volume; two-candidate factors are not clamped.
    const AABB flat(Vector3f(0, 0, 0), Vector3f(1, 1, 0));
    // The node's volume is 2 * 2 * 0 = 0 and is raised to 1e-5, so the division gives 1e-5 / 1e-5
    // = 1 instead of dividing by zero.
    EXPECT_FLOAT_EQ(ProbeBlendFactor(1e-5f, 0.0f, 1, kNodeBounds, -1, AABB::zero, flat, 2), 1.0f);
    // The importances are 2 and 1, and the result is the plain ratio 16 / 8 = 2, above 1. Code
    // that needs a factor of at most 1 must limit it itself.
    EXPECT_FLOAT_EQ(ProbeBlendFactor(16.0f, 1.0f, 2, kNodeBounds, 1, kNodeBounds, kNodeBounds, 1), 2.0f);
}

TEST_F(ReflectionProbeContextTest, WithoutProbesTheDefaultRecordIsTheDefaultReflection)
{
    Cubemap* cube = NewCubemap();
    Context().SetDefaultReflection(cube->GetInstanceID());
    Context().SetDefaultIntensity(0.5f);
    // The setters are followed by a rebuild before the data is read; the rebuild is what turns the
    // cubemap's id and the intensity into the default record.
    Context().RebuildProbeData();
    const ReflectionProbeData& data = Context().GetData();
    EXPECT_TRUE(data.cubeBoxes.empty());
    for (const ProbeBlendEntry& entry : data.defaultBlend.entries)
    {
        EXPECT_EQ(entry.textureID, cube->GetTextureID());
        // The intensity ends up in the first decode value, so 0.5 here and 1 after the second
        // rebuild.
        EXPECT_EQ(entry.hdrDecode, Vector4f(0.5f, 1, 0, 0));
        EXPECT_EQ(entry.box.GetCenter(), Vector3f(0, 0, 0));
        EXPECT_EQ(entry.box.GetExtent(), Vector3f(kInfinity, kInfinity, kInfinity));
        EXPECT_EQ(entry.boxProjection, 0.0f);
    }
    EXPECT_EQ(data.defaultBlend.blendFactor, 0.0f);

    // A default reflection that does not resolve shows the built-in black cube.
    Context().SetDefaultReflection(0);
    Context().SetDefaultIntensity(1.0f);
    Context().RebuildProbeData();
    // Checked first because a missing black cube would have id 0, and the comparison below could
    // then pass on two zeros.
    ASSERT_NE(GetBlackCubeTextureID(), 0);
    EXPECT_EQ(Context().GetData().defaultBlend.entries[0].textureID, GetBlackCubeTextureID());
    EXPECT_EQ(Context().GetData().defaultBlend.entries[1].hdrDecode, Vector4f(1, 1, 0, 0));
}

TEST_F(ReflectionProbeContextTest, EnabledProbesFillTheirBoxesAndShaderData)
{
    Cubemap* baked = NewCubemap();
    ReflectionProbe cube;
    cube.SetTransform(NewTransform(Vector3f(1, 2, 3)));
    // The negative x checks that the sign of a size is dropped: the extent is half of (4, 2, 6),
    // which is (2, 1, 3).
    cube.boxSize = Vector3f(-4, 2, 6);
    cube.boxOffset = Vector3f(0, 1, 0);
    cube.bakedTexture = PPtr<Texture>(baked->GetInstanceID());
    cube.importance = 3;
    cube.boxProjection = true;
    cube.intensity = 2.0f;
    ReflectionProbe card;
    card.type = ReflectionProbe::kTypeCard;
    card.SetTransform(NewTransform(Vector3f(0, 0, 5)));
    // Half the x scale of 2 gives the card's x axis length 1. By the same rule 0.001 would give
    // 0.0005 in y, but the expected length is 0.1, so a very thin card keeps a usable axis.
    SetLocalScale(*card.GetTransform(), Vector3f(2, 0.001f, 1));
    ReflectionProbe missing; // custom mode without a texture
    missing.SetTransform(NewTransform(Vector3f(0, 0, 0)));
    missing.mode = ReflectionProbe::kModeCustom;
    // The cube probe is passed twice and must be listed once, hence three probes after four calls.
    for (ReflectionProbe* probe : {&cube, &card, &missing, &cube})
        Context().AddProbe(*probe);
    ASSERT_EQ(Context().GetProbes().size(), 3u);
    Context().RebuildProbeData();

    const ReflectionProbeData& data = Context().GetData();
    ASSERT_EQ(data.cubeBoxes.size(), 2u);
    ASSERT_EQ(data.cardFrames.size(), 1u);
    // Indices count separately for cubes and cards, so the first of each kind has 0. An index has
    // a meaning only together with the probe's type.
    EXPECT_EQ(cube.dataIndex, 0);
    EXPECT_EQ(card.dataIndex, 0);
    EXPECT_EQ(missing.dataIndex, 1);
    // The offset moves the box center from (1, 2, 3) to (1, 3, 3), while the position in the
    // shader data stays at the transform.
    EXPECT_EQ(data.cubeBoxes[0], AABB(Vector3f(1, 3, 3), Vector3f(2, 1, 3)));
    EXPECT_EQ(data.cubeShaderData[0].textureID, baked->GetTextureID());
    EXPECT_EQ(data.cubeShaderData[0].hdrDecode, Vector4f(2, 1, 0, 0));
    EXPECT_EQ(data.cubeShaderData[0].position, Vector3f(1, 2, 3));
    EXPECT_EQ(data.cubeShaderData[0].boxProjection, 1.0f);
    EXPECT_EQ(data.cubeShaderData[0].importance, 3);
    // A probe whose texture is missing keeps its slot and shows black. Leaving it out would shift
    // the indices of the probes after it.
    EXPECT_EQ(data.cubeShaderData[1].textureID, GetBlackCubeTextureID());
    EXPECT_EQ(data.cardFrames[0].position, Vector3f(0, 0, 5));
    EXPECT_EQ(data.cardFrames[0].forward, Vector3f(0, 0, 1));
    EXPECT_EQ(data.cardShaderData[0].axisX, Vector3f(1, 0, 0));
    EXPECT_NEAR(data.cardShaderData[0].axisY.y, 0.1f, 1e-6f);
    EXPECT_EQ(data.cardShaderData[0].textureID, GetBlackTextureID());

    // A disabled probe leaves the arrays at the next rebuild.
    Context().RemoveProbe(card);
    Context().RebuildProbeData();
    EXPECT_TRUE(Context().GetData().cardFrames.empty());
    // The index returns to -1, so the probe no longer names a slot that is gone or belongs to
    // another probe.
    EXPECT_EQ(card.dataIndex, -1);
}

// A probe whose game object is destroyed no longer reaches its transform: its data is built at the
// origin (it read the freed transform before) and no node takes it as its anchor's probe.
TEST_F(ReflectionProbeContextTest, AProbeWhoseTransformIsDestroyedNoLongerReadsIt)
{
    ReflectionProbe cube;
    Transform* transform = NewTransform(Vector3f(1, 2, 3));
    Transform* anchor = NewTransform(Vector3f(4, 0, 0));
    cube.SetTransform(transform);
    Context().AddProbe(cube);
    Context().RebuildProbeData();
    ASSERT_EQ(Context().GetData().cubeShaderData.size(), 1u);
    EXPECT_EQ(Context().GetData().cubeShaderData[0].position, Vector3f(1, 2, 3));
    EXPECT_EQ(cube.GetTransform(), transform);

    // Destroying the game object destroys its transform too. The probe stays registered and must
    // answer null from then on instead of returning the old pointer.
    DestroyObjectImmediate(transform->GetGameObjectPtr());
    EXPECT_EQ(cube.GetTransform(), nullptr);
    Context().RebuildProbeData();
    ASSERT_EQ(Context().GetData().cubeShaderData.size(), 1u);
    EXPECT_EQ(Context().GetData().cubeShaderData[0].position, Vector3f(0, 0, 0));
    // The default box has extent 5 on each axis and is centered on the origin, which stands in for
    // the lost position.
    EXPECT_EQ(Context().GetData().cubeBoxes[0], AABB(Vector3f(0, 0, 0), Vector3f(5, 5, 5)));
    AABB bounds;
    // Starts at 0, a valid index, so the -1 below proves that the call wrote it.
    int16_t index = 0, importance = 0;
    EXPECT_EQ(GetProbeSelectionBounds(anchor, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), bounds, index, importance),
              nullptr);
    EXPECT_EQ(index, -1);
    Context().RemoveProbe(cube);
}

TEST_F(ReflectionProbeContextTest, AnUnknownProbeModeLogsAndShowsTheBlackCube)
{
    ReflectionProbe probe;
    probe.SetTransform(NewTransform(Vector3f(0, 0, 0)));
    // Matches none of the known modes. The log capture has to exist before the rebuild, as that is
    // when the message is written.
    probe.mode = 7;
    Context().AddProbe(probe);
    LogCapture log;
    Context().RebuildProbeData();
    EXPECT_TRUE(log.Contains("Unknown probe mode: 7"));
    EXPECT_EQ(Context().GetData().cubeShaderData[0].textureID, GetBlackCubeTextureID());
}

// Covers the three outcomes of the selection: no anchor, an anchor without a probe, and an anchor
// that a probe shares its transform with.
TEST_F(ReflectionProbeContextTest, AProbeAnchorChoosesTheSelectionBounds)
{
    const AABB bounds(Vector3f(1, 1, 1), Vector3f(0.5f, 0.5f, 0.5f));
    AABB out;
    int16_t index = 0, importance = 0;
    EXPECT_EQ(GetProbeSelectionBounds(nullptr, bounds, out, index, importance), nullptr);
    EXPECT_EQ(out, bounds);
    EXPECT_EQ(index, -1);

    // An anchor without a probe moves the bounds to its position.
    Transform* anchor = NewTransform(Vector3f(5, 0, 0));
    EXPECT_EQ(GetProbeSelectionBounds(anchor, bounds, out, index, importance), nullptr);
    // Only the center moves to the anchor; the extent of 0.5 stays, so the size of the object
    // still counts in the weights.
    EXPECT_EQ(out, AABB(Vector3f(5, 0, 0), bounds.GetExtent()));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(importance, -1);

    // An anchor that carries a cube probe names it.
    ReflectionProbe other, probe;
    other.SetTransform(NewTransform(Vector3f(0, 0, 0)));
    probe.SetTransform(anchor);
    probe.importance = 4;
    Context().AddProbe(other);
    Context().AddProbe(probe);
    // The probe's index is assigned by the rebuild, so the lookup below depends on it. The other
    // probe was added first and takes 0, which leaves 1 for this one.
    Context().RebuildProbeData();
    EXPECT_EQ(GetProbeSelectionBounds(anchor, bounds, out, index, importance), &probe);
    // Once the anchor names a probe the bounds are left as passed in, not moved to (5, 0, 0),
    // because the choice no longer depends on them.
    EXPECT_EQ(out, bounds);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(importance, 4);
}

TEST_F(ReflectionProbeContextTest, ARendererNodeTakesItsAnchorsProbeAndBounds)
{
    PlainRenderer renderer;
    const AABB bounds = renderer.GetWorldAABB();
    RenderNode node;
    // The same node is set up three times, so each call must overwrite what the one before left in
    // the bounds and the index.
    renderer.SetupProbes(node, RenderNodeLightingContext());
    EXPECT_EQ(node.probeSelectionBounds, bounds);
    EXPECT_EQ(node.reflectionProbeIndex, -1);

    Transform* anchor = NewTransform(Vector3f(-3, 0, 0));
    renderer.SetProbeAnchorInstanceID(anchor->GetInstanceID());
    renderer.SetupProbes(node, RenderNodeLightingContext());
    EXPECT_EQ(node.probeSelectionBounds, AABB(Vector3f(-3, 0, 0), bounds.GetExtent()));
    EXPECT_EQ(node.reflectionProbeIndex, -1);

    ReflectionProbe probe;
    probe.SetTransform(anchor);
    probe.importance = 2;
    Context().AddProbe(probe);
    Context().RebuildProbeData();
    // Has to follow the rebuild, which gives the probe index 0. The bounds then return from the
    // anchor's position to the renderer's own.
    renderer.SetupProbes(node, RenderNodeLightingContext());
    EXPECT_EQ(node.probeSelectionBounds, bounds);
    EXPECT_EQ(node.reflectionProbeIndex, 0);
    EXPECT_EQ(node.reflectionProbeImportance, 2);
}
