// LOD group components: the record they give the LOD group manager, the level bits their renderers
// carry into the renderer scene, the levels a camera selects for them, renderers leaving their lists,
// the stored form, and the manager's records moving when a group goes.
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/LODGroupManager.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Graphics/Tests/RendererTestSupport.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
using RendererTest::TestRenderer;

// Runs each test with a started engine that knows the TestRenderer class and with its own LOD
// group manager. The helpers make renderers and groups as components of new game objects, so a
// test holds references to them and does not own them.
class LODGroupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RendererTest::RegisterRendererTestClasses));
        CreateLODGroupManager();
    }
    void TearDown() override
    {
        // Pending renderer work is finished while the engine and the renderers still exist. The
        // manager goes after the engine, so it is still there for groups during the shutdown.
        Renderer::ProcessPendingRenderers(true);
        StopTestEngine();
        DestroyLODGroupManager();
    }

    static TestRenderer& NewRenderer(const char* name)
    {
        GameObject* gameObject =
            CreateGameObjectWithHideFlags(name, true, 0, "Transform", "TestRenderer", nullptr);
        return *gameObject->QueryComponent<TestRenderer>();
    }
    // A disabled group at `position` (the caller fills and enables it).
    static LODGroup& NewGroup(const Vector3f& position)
    {
        GameObject* gameObject =
            CreateGameObjectWithHideFlags("Group", true, 0, "Transform", "LODGroup", nullptr);
        SetPosition(*gameObject->GetTransform(), position);
        LODGroup& group = *gameObject->QueryComponent<LODGroup>();
        // A new component is enabled, so it is switched off here. That lets a test set the size
        // and the levels before the group takes its record.
        group.SetEnabled(false);
        return group;
    }
    static LODLevel Level(float height, std::initializer_list<Renderer*> renderers, float fadeWidth = 0.0f)
    {
        LODLevel level;
        level.screenRelativeHeight = height;
        level.fadeTransitionWidth = fadeWidth;
        for (Renderer* renderer : renderers)
            level.renderers.push_back(LODRenderer{PPtr<Renderer>(renderer)});
        return level;
    }
    static dynamic_array<LODLevel> Levels(std::initializer_list<LODLevel> levels)
    {
        dynamic_array<LODLevel> out(kMemTempAlloc);
        for (const LODLevel& level : levels)
            out.push_back(level);
        return out;
    }
    // The active bits the manager selects for the group from a perspective camera at the origin
    // looking down +z (field of view 60).
    static uint8_t SelectedBits(const LODGroup& group, const void* camera)
    {
        // Default parameters give the camera at the origin. The camera pointer is only a key for
        // the manager's record, so the address of any local variable will do. A key used again
        // within a millisecond would get its earlier result back, which is why the callers pass a
        // new one after each move.
        LODCameraParameters parameters;
        LODQueryResult query;
        GetLODGroupManager()->UpdateCameraLODs(query, parameters, static_cast<const Camera*>(camera), 0.0f);
        EXPECT_LT(int32_t(group.GetLODGroupIndex()), query.count);
        return query.active[group.GetLODGroupIndex()];
    }
};

// Size 2 with heights 0.5, 0.2 and 0.05: thresholds 4, 10 and 40. A camera at distance d has the
// view height 2 tan(30 deg) d = 1.1547 d.
TEST_F(LODGroupTest, AGroupsRenderersAreShownAtTheLevelsThatListThem)
{
    TestRenderer& near = NewRenderer("Near");
    TestRenderer& middle = NewRenderer("Middle");
    TestRenderer& far = NewRenderer("Far");
    TestRenderer& outside = NewRenderer("Outside");
    LODGroup& group = NewGroup(Vector3f(0, 0, 20));
    group.SetSize(2.0f);
    // A threshold is the size divided by the height: 2 / 0.5 = 4, 2 / 0.2 = 10 and 2 / 0.05 = 40.
    // The middle renderer is listed at levels 1 and 2, which gives it the mask 2 + 4 = 6.
    group.SetLODs(Levels({Level(0.5f, {&near}), Level(0.2f, {&middle}), Level(0.05f, {&middle, &far})}));
    // Index 0 is the manager's reserved entry and here means that there is no record.
    EXPECT_EQ(group.GetLODGroupIndex(), 0) << "a disabled group holds no record";
    EXPECT_EQ(near.GetLODGroupIndex(), 0);
    group.SetEnabled(true);
    ASSERT_NE(group.GetLODGroupIndex(), 0);

    const LODGroupRecord& record = GetLODGroupManager()->GetGroup(group.GetLODGroupIndex());
    EXPECT_EQ(record.worldReferencePoint, Vector3f(0, 0, 20));
    EXPECT_EQ(record.lodCount, 3u);
    EXPECT_FLOAT_EQ(record.thresholds[0], 4.0f);
    EXPECT_FLOAT_EQ(record.thresholds[1], 10.0f);
    EXPECT_FLOAT_EQ(record.thresholds[2], 40.0f);
    EXPECT_FLOAT_EQ(record.cullThreshold, 40.0f);

    const struct
    {
        const Renderer* renderer;
        uint32_t mask;
    } cases[] = {{&near, 0x1}, {&middle, 0x6}, {&far, 0x4}, {&outside, 0x0}};
    // Puts the new renderers into the renderer scene; without it they would have no node to look
    // up below.
    Renderer::ProcessPendingRenderers(false);
    for (const auto& c : cases)
    {
        const LODMembership membership = GetRendererLODMask(group, *c.renderer);
        EXPECT_EQ(membership.levelMask, c.mask) << c.renderer->GetName();
        EXPECT_EQ(membership.groupIndex, c.mask != 0 ? group.GetLODGroupIndex() : 0);
        EXPECT_EQ(c.renderer->GetLODMask(), c.mask);
        ASSERT_TRUE(c.renderer->IsInScene());
        const SceneNode& node = GetRendererScene().GetNode(c.renderer->GetSceneHandle());
        EXPECT_EQ(node.lodGroupIndex, c.mask != 0 ? group.GetLODGroupIndex() : 0) << "the node carries it";
        EXPECT_EQ(node.lodMask, c.mask);
    }

    // At distance 20 the view height is 23.09: level 2, shown by the middle and far renderers.
    int cameraA = 0;
    // 23.09 lies between the thresholds 10 and 40, so level 2 is chosen and its bit is 0x4.
    EXPECT_EQ(SelectedBits(group, &cameraA), 0x4);
    // Moved to distance 2 (view height 2.31): level 0.
    SetPosition(*group.GetGameObject().GetTransform(), Vector3f(0, 0, 2));
    int cameraB = 0;
    EXPECT_EQ(SelectedBits(group, &cameraB), 0x1) << "the record follows the transform";
    // Beyond the last level (distance 50, view height 57.7) the group is culled.
    SetPosition(*group.GetGameObject().GetTransform(), Vector3f(0, 0, 50));
    // 57.7 is above the cull threshold of 40, so no level bit is left.
    int cameraC = 0;
    EXPECT_EQ(SelectedBits(group, &cameraC), 0x0);

    group.SetEnabled(false);
    EXPECT_EQ(group.GetLODGroupIndex(), 0);
    EXPECT_EQ(middle.GetLODGroupIndex(), 0) << "a disabled group's renderers draw at every level";
    EXPECT_EQ(middle.GetLODMask(), 0u);
    // Only the reserved entry remains, so the group's own record is gone.
    EXPECT_EQ(GetLODGroupManager()->GetGroupCount(), 1u);
}

TEST_F(LODGroupTest, TheFadeModeGivesTheFadeEntries)
{
    TestRenderer& renderer = NewRenderer("R");
    LODGroup& group = NewGroup(Vector3f(0, 0, 0));
    group.SetLODs(Levels({Level(0.5f, {&renderer}, 0.25f), Level(0.1f, {&renderer}, 0.5f)}));
    group.SetEnabled(true);
    // The reference is kept through the setters below, so each check also shows that a setter
    // writes to the existing record at once, without enabling the group again.
    const LODGroupRecord& record = GetLODGroupManager()->GetGroup(group.GetLODGroupIndex());
    EXPECT_EQ(record.fades[0], 0u) << "fade mode 0 fades nothing";
    group.SetFadeMode(kLODFadeModeCrossFade);
    // Thresholds 2 and 10: bands 0.25 x 2 and 0.5 x 8.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(record.fades[0]), 0.5f);
    // An entry holds the bits of a float band or one of the marker values. A band is the level's
    // width times the span from the threshold before it: 0.25 x (2 - 0) = 0.5 and 0.5 x (10 - 2) =
    // 4.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(record.fades[1]), 4.0f);
    group.SetAnimateCrossFading(true);
    EXPECT_EQ(record.fades[1], kLODFadeAnimated);
    group.SetFadeMode(kLODFadeModeSpeedTree);
    EXPECT_EQ(record.fades[0], kLODFadePercentage);
    // Forcing level 1 sets bit 1, which is 0x2; -1 lifts the force.
    group.ForceLOD(1);
    EXPECT_EQ(record.forcedBits, 0x2u);
    group.ForceLOD(-1);
    EXPECT_EQ(record.forcedBits, 0u);
}

TEST_F(LODGroupTest, ADestroyedRendererLeavesTheListsAndTheLastEntryTakesItsPlace)
{
    TestRenderer& a = NewRenderer("A");
    TestRenderer& b = NewRenderer("B");
    TestRenderer& c = NewRenderer("C");
    LODGroup& group = NewGroup(Vector3f(0, 0, 0));
    group.SetLODs(Levels({Level(0.5f, {&a, &b, &c}), Level(0.1f, {&a})}));
    group.SetEnabled(true);
    ASSERT_EQ(a.GetLODGroup(), &group);
    DestroyGameObjectHierarchy(a.GetGameObject());
    const dynamic_array<LODLevel>& levels = group.GetLODs();
    // The last entry fills the gap, so {a, b, c} becomes {c, b} and the order within a level is
    // not kept. Level 1 loses its only renderer but stays as an empty level.
    ASSERT_EQ(levels[0].renderers.size(), 2u);
    EXPECT_EQ(levels[0].renderers[0].renderer.GetInstanceID(), c.GetInstanceID());
    EXPECT_EQ(levels[0].renderers[1].renderer.GetInstanceID(), b.GetInstanceID());
    EXPECT_TRUE(levels[1].renderers.empty());

    // Taking a living renderer out must clear its own link to the group too, or it would go on
    // using the group's index.
    RemoveRendererFromLODGroup(group, b);
    EXPECT_EQ(b.GetLODGroup(), nullptr);
    EXPECT_EQ(b.GetLODGroupIndex(), 0);
    EXPECT_EQ(GetRendererLODMask(group, b).levelMask, 0u);
    EXPECT_EQ(GetRendererLODMask(group, c).levelMask, 0x1u);
}

// Removing a group moves the last record into its place; the moved group and its renderers follow.
TEST_F(LODGroupTest, RemovingAGroupMovesTheLastOneIntoItsIndex)
{
    TestRenderer& first = NewRenderer("First");
    TestRenderer& second = NewRenderer("Second");
    LODGroup& a = NewGroup(Vector3f(0, 0, 0));
    a.SetLODs(Levels({Level(0.5f, {&first})}));
    a.SetEnabled(true);
    LODGroup& b = NewGroup(Vector3f(0, 0, 7));
    b.SetLODs(Levels({Level(0.5f, {&second})}));
    b.SetEnabled(true);
    ASSERT_EQ(a.GetLODGroupIndex(), 1);
    ASSERT_EQ(b.GetLODGroupIndex(), 2);
    DestroyGameObjectHierarchy(a.GetGameObject());
    // The reserved entry and b remain. The record of b moved from index 2 to 1, so b and its
    // renderer must both learn the new index; otherwise they would point past the end or at a
    // later group's record.
    EXPECT_EQ(GetLODGroupManager()->GetGroupCount(), 2u);
    EXPECT_EQ(b.GetLODGroupIndex(), 1);
    EXPECT_EQ(second.GetLODGroupIndex(), 1);
    EXPECT_EQ(GetLODGroupManager()->GetGroupOwner(1), &b);
    EXPECT_EQ(GetLODGroupManager()->GetGroup(1).worldReferencePoint, Vector3f(0, 0, 7));
    EXPECT_EQ(first.GetLODGroupIndex(), 0) << "the destroyed group's renderer draws without it";
}

// A group read from data takes its record when it wakes.
TEST_F(LODGroupTest, AGroupReadFromStoredDataHoldsItsRecordOnceAwake)
{
    TestRenderer& renderer = NewRenderer("R");
    LODGroup& source = NewGroup(Vector3f(0, 0, 0));
    source.SetLocalReferencePoint(Vector3f(1, 2, 3));
    source.SetSize(4.0f);
    source.SetFadeMode(kLODFadeModeCrossFade);
    source.SetAnimateCrossFading(true);
    // Level 0 is left empty on purpose: the renderer sits only in level 1, so its mask must come
    // out as 0x2 and not 0x1.
    source.SetLODs(Levels({Level(0.6f, {}), Level(0.3f, {&renderer}, 0.1f)}));
    source.SetEnabled(true);
    EXPECT_EQ(GetLODGroupManager()->GetGroupCount(), 2u);

    LODGroup& read = NewGroup(Vector3f(0, 0, 5));
    // Reading replaces the stored fields, the link to the game object included, but the group
    // takes its record only in AwakeFromLoad below.
    ASSERT_TRUE(ObjectsTest::ReadObject(read, ObjectsTest::WriteObject(source), false));
    EXPECT_EQ(read.GetLocalReferencePoint(), Vector3f(1, 2, 3));
    EXPECT_EQ(read.GetSize(), 4.0f);
    EXPECT_EQ(read.GetFadeMode(), kLODFadeModeCrossFade);
    EXPECT_TRUE(read.GetAnimateCrossFading());
    ASSERT_EQ(read.GetLODCount(), 2);
    EXPECT_FLOAT_EQ(read.GetLODs()[1].fadeTransitionWidth, 0.1f);
    EXPECT_EQ(read.GetLODs()[1].renderers[0].renderer.GetInstanceID(), renderer.GetInstanceID());
    read.AwakeFromLoad(kAwakeFromLoadAfterLoading);
    ASSERT_NE(read.GetLODGroupIndex(), 0);
    const LODGroupRecord& record = GetLODGroupManager()->GetGroup(read.GetLODGroupIndex());
    // The stored form names the source's game object, at the origin.
    EXPECT_EQ(&read.GetGameObject(), &source.GetGameObject());
    // The world point is the local one moved by the source's position at the origin. Had the group
    // kept its own object at z = 5, the result would be (1, 2, 8).
    EXPECT_EQ(record.worldReferencePoint, Vector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(record.thresholds[1], 4.0f / 0.3f);
    // Both groups now list this renderer, but a renderer follows one group at a time, and the one
    // that woke last has it.
    EXPECT_EQ(renderer.GetLODGroup(), &read) << "the renderer now follows the woken group";
    EXPECT_EQ(renderer.GetLODMask(), 0x2u);

    // Two more disabled groups serve as targets for the round trip, so neither source nor read is
    // overwritten.
    LODGroup& other = NewGroup(Vector3f(0, 0, 0));
    EXPECT_TRUE(ObjectsTest::ObjectTransferRoundTrips(source, other, NewGroup(Vector3f(0, 0, 0))));
}

TEST_F(LODGroupTest, StoredLevelsAreNormalised)
{
    LODGroup& group = NewGroup(Vector3f(0, 0, 0));
    dynamic_array<LODLevel> levels(kMemTempAlloc);
    // Ten levels are more than a group keeps, so the list is cut. Each height is held to 1 and to
    // the height before it: 1.5 becomes 1, and 0.7 after 0.6 becomes 0.6. The fade width 2 becomes
    // 1.
    for (float height : {1.5f, 0.6f, 0.7f, 0.2f, 0.1f, 0.05f, 0.02f, 0.01f, 0.005f, 0.001f})
        levels.push_back(Level(height, {}, 2.0f));
    group.SetLODs(levels);
    ASSERT_EQ(group.GetLODCount(), kMaxLODLevels);
    EXPECT_EQ(group.GetLODs()[0].screenRelativeHeight, 1.0f) << "heights within 0..1";
    EXPECT_FLOAT_EQ(group.GetLODs()[2].screenRelativeHeight, 0.6f) << "heights never grow";
    EXPECT_EQ(group.GetLODs()[3].fadeTransitionWidth, 1.0f);
}

TEST_F(LODGroupTest, TheManagerIsTheFirstLODProvider)
{
    dynamic_array<LODGroupManager*> providers(kMemTempAlloc);
    // Two null entries are put in first. The manager must replace the one at position 0; had it
    // been added behind them, that entry would still be null.
    providers.push_back(nullptr);
    providers.push_back(nullptr);
    CollectLODProviders(nullptr, providers, false);
    ASSERT_EQ(providers.size(), kLODProviderCount);
    EXPECT_EQ(providers[0], GetLODGroupManager());
    CollectLODProviders(nullptr, providers, true);
    EXPECT_EQ(providers[0], GetLODGroupManager());
}

// Groups that outlive the manager (the graphics level stops before the scene's objects go in
// tests) hold no record afterwards, and a later manager takes them when they are enabled again.
TEST_F(LODGroupTest, GroupsForgetTheirRecordWhenTheManagerGoes)
{
    TestRenderer& renderer = NewRenderer("R");
    LODGroup& group = NewGroup(Vector3f(0, 0, 0));
    group.SetLODs(Levels({Level(0.5f, {&renderer})}));
    group.SetEnabled(true);
    ASSERT_NE(renderer.GetLODGroupIndex(), 0);
    // The group is still enabled at this point, so the manager has to clear the index in the group
    // and its renderer while it goes.
    DestroyLODGroupManager();
    EXPECT_EQ(group.GetLODGroupIndex(), 0);
    EXPECT_EQ(renderer.GetLODGroupIndex(), 0);
    // The group still counts as enabled although it holds no record. It is disabled first, so that
    // enabling it again is a real change and makes it ask the new manager for one.
    group.SetEnabled(false);
    // TearDown destroys this second manager like the one made in SetUp.
    CreateLODGroupManager();
    group.SetEnabled(true);
    // The new manager starts with just its reserved entry, so the group gets index 1, and its
    // renderer gets its level mask back as well.
    EXPECT_EQ(group.GetLODGroupIndex(), 1);
    EXPECT_EQ(renderer.GetLODMask(), 0x1u);
}
} // namespace
