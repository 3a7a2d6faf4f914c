// Culling groups: the state-byte updates (visibility bit 7, distance bands in bits 0..6), the cut
// of the groups into jobs, the per-camera pass with its two send steps, and the pass on workers.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Objects/DestroyObject.h"

namespace
{
// One entry per call of the event sender, so the number of entries counts sends and their order is
// the send order. A send that carries no events still adds an entry, with an empty vector.
struct CullGroupSentEvents
{
    CullingGroup* group;
    std::vector<CullingGroupEvent> events;
};
// The sender is a plain function with no context argument, so the log is reached through this
// function. It outlives each test, which is why SetUp and TearDown both clear it.
std::vector<CullGroupSentEvents>& CullGroupSent()
{
    static std::vector<CullGroupSentEvents> s_Sent;
    return s_Sent;
}
// When set, the next recorded send disposes and frees this group, then the pointer goes back to
// null. It works once per assignment.
CullingGroup* s_CullGroupDisposeOnSend = nullptr;

void CullGroupRecordEvents(CullingGroup& group, const CullingGroupEvent* events, int count)
{
    // The range is copied, so tests can read the events after the pass has returned, whatever
    // happens to the caller's array.
    CullGroupSent().push_back({&group, std::vector<CullingGroupEvent>(events, events + count)});
    if (s_CullGroupDisposeOnSend != nullptr)
    {
        CullingGroup* doomed = s_CullGroupDisposeOnSend;
        // Cleared before the group is disposed, so that no later send can dispose and free the
        // same pointer a second time.
        s_CullGroupDisposeOnSend = nullptr;
        doomed->Dispose();
        CullingGroup::Free(doomed);
    }
}

// The six planes of an axis-aligned box from -h to +h on each axis, normals inwards.
void CullGroupBoxPlanes(SceneCullingParameters& params, float h)
{
    // A point is inside a plane when dot(normal, p) + d >= 0. With h = 10, x = 11 gives -11 + 10 =
    // -1 for the second plane, so the plane with the negative normal bounds the positive side.
    const Plane planes[6] = {Plane(1, 0, 0, h),  Plane(-1, 0, 0, h), Plane(0, 1, 0, h),
                             Plane(0, -1, 0, h), Plane(0, 0, 1, h),  Plane(0, 0, -1, h)};
    params.SetCullingPlanes(planes, 6);
}

class CullingGroupTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        CullGroupSent().clear();
        s_CullGroupDisposeOnSend = nullptr;
        // The sender is static and shared by all groups, so the previous one is kept here and put
        // back in TearDown.
        m_SavedSender = CullingGroup::GetEventSender();
        CullingGroup::SetEventSender(&CullGroupRecordEvents);
        CullGroupBoxPlanes(m_Params, 10.0f);
        m_Camera = AddedCamera();
        m_OtherCamera = AddedCamera();
    }
    void TearDown() override
    {
        // The fixture owns the groups in this list. A test that has a group freed elsewhere must
        // take it out of the list first, or it would be disposed and freed twice here.
        for (CullingGroup* group : m_Groups)
        {
            group->Dispose();
            CullingGroup::Free(group);
        }
        CullingGroup::SetEventSender(m_SavedSender);
        CullGroupSent().clear();
        CameraTest::TearDown();
    }
    // Creates a group that TearDown will free; callers only borrow the pointer. Groups are stored
    // in creation order, so m_Groups[i] is the i-th group a test made.
    CullingGroup* NewGroup(Camera* target)
    {
        CullingGroup* group = CullingGroup::Create();
        group->SetTargetCamera(target);
        m_Groups.push_back(group);
        return group;
    }
    // Runs the group pass directly with the fixture's own planes instead of through the camera's
    // cull, so a test decides exactly what is in view. Returns the number of jobs the pass
    // scheduled.
    int Cull(Camera* camera)
    {
        CullResults results;
        return CullCullingGroups(m_Params, camera, results);
    }

    // Holds the box of half size 10 from SetUp until a test sets other planes.
    SceneCullingParameters m_Params;
    std::vector<CullingGroup*> m_Groups;
    CullingGroup::EventSender m_SavedSender = nullptr;
    Camera* m_Camera = nullptr;
    Camera* m_OtherCamera = nullptr;
};

TEST(CullingGroupStates, SphereVisibilityAgainstPlanes)
{
    SceneCullingParameters params;
    CullGroupBoxPlanes(params, 10.0f);
    struct Case
    {
        // The centre is in x, y, z and the radius in w.
        Vector4f sphere;
        uint8_t before;
        uint8_t after;
    };
    // A sphere is outside as soon as one plane gives dot + d < -r. At x = 10.5 the value is -0.5,
    // not below -1, so it is visible; at 11.5 it is -1.5, so it is not. The last case gives -30 +
    // 10 = -20 against -5.
    const Case cases[] = {
        {Vector4f(0, 0, 0, 1), 0x02, 0x82},     // inside: bit 7 set, the band kept
        {Vector4f(10.5f, 0, 0, 1), 0, 0x80},    // crosses the +x plane
        {Vector4f(11.0f, 0, 0, 1), 0, 0x80},    // touches it: dot + d == -r
        {Vector4f(11.5f, 0, 0, 1), 0x83, 0x03}, // outside: bit 7 cleared, the band kept
        {Vector4f(0, -30, 0, 5), 0x80, 0x00},
    };
    for (const Case& c : cases)
    {
        uint8_t state = c.before;
        UpdateCullingSphereVisibility(params.cullingPlanes, params.cullingPlaneCount, &c.sphere, &state, 1);
        EXPECT_EQ(state, c.after) << c.sphere.x << " " << c.sphere.y;
    }
}

TEST(CullingGroupStates, DistanceBandsCountTheThresholdsPassed)
{
    // Thresholds are compared with squared distances, so 25 and 100 stand for distances of about 5
    // and 10.
    const float thresholds[2] = {25.0f, 100.0f};
    // Unit spheres: the value is distance^2 - 1, compared strictly. Seven spheres: one step of four
    // and a short step of three.
    const Vector4f spheres[7] = {Vector4f(6, 0, 0, 1),   Vector4f(0, 11, 0, 1), Vector4f(0, 0, 2, 1),
                                 Vector4f(0, 0, -26, 5), Vector4f(0, 0, 0, 0),  Vector4f(3, 4, 0, 0),
                                 Vector4f(0, 0, 30, 1)};
    // The starting bytes hold stale bands and visible bits because the update overwrites the whole
    // byte. Bands therefore have to be computed before visibility, which only touches bit 7.
    uint8_t states[7] = {0x80, 0x80, 0x81, 0, 0x82, 0, 0};
    UpdateCullingSphereBands(Vector3f(0, 0, 0), thresholds, 2, spheres, states, 7);
    // Sphere 0 gives 36 - 1 = 35, which passes 25 only: band 1. Sphere 1 gives 121 - 1 = 120 and
    // passes both: band 2. Sphere 5 has radius 0 and gives exactly 25, which does not pass a
    // strict comparison: band 0.
    const uint8_t expected[7] = {1, 2, 0, 2, 0, 0, 2};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(states[i], expected[i]) << "sphere " << i << " (bit 7 is cleared too)";

    // The origin moves the distances: at (6, 0, 0) the first sphere is at distance 0.
    uint8_t moved = 0x80;
    UpdateCullingSphereBands(Vector3f(6, 0, 0), thresholds, 2, spheres, &moved, 1);
    EXPECT_EQ(moved, 0);
}

TEST(CullingGroupStates, GroupsAreCutIntoJobsInOrder)
{
    // counts[i] is the sphere count of group i and budget the most spheres one job may take. A
    // piece is {group, first sphere, sphere count}; a job is {first piece, piece count}, a run in
    // the piece list.
    struct Case
    {
        std::vector<int> counts;
        int budget;
        std::vector<CullingGroupPiece> pieces;
        std::vector<CullingGroupJobRange> jobs;
    };
    // Jobs are filled to the budget in group order, and a group is split where a job is full. With
    // 300, 300, 100 and 234, the second job takes the 66 left of group 0 and 168 of group 1, and
    // the last takes 132 + 100 = 232. Empty groups yield no piece, but later groups keep their
    // index: in 4, 0, 6 the third group is still 2.
    const Case cases[] = {
        {{}, 10, {}, {}},
        {{0, 0}, 10, {}, {}},
        {{5}, 10, {{0, 0, 5}}, {{0, 1}}},
        {{300, 300, 100},
         234,
         {{0, 0, 234}, {0, 234, 66}, {1, 0, 168}, {1, 168, 132}, {2, 0, 100}},
         {{0, 1}, {1, 2}, {3, 2}}},
        {{4, 0, 6}, 5, {{0, 0, 4}, {2, 0, 1}, {2, 1, 5}}, {{0, 2}, {2, 1}}},
        {{25}, 10, {{0, 0, 10}, {0, 10, 10}, {0, 20, 5}}, {{0, 1}, {1, 1}, {2, 1}}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<CullingGroupPiece> pieces;
        dynamic_array<CullingGroupJobRange> jobs;
        const int n =
            SplitCullingGroupsIntoJobs(c.counts.data(), int(c.counts.size()), c.budget, pieces, jobs);
        // The sizes are asserted, not just expected, because the loops below index both lists with
        // them.
        ASSERT_EQ(n, int(c.jobs.size()));
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            EXPECT_EQ(pieces[i].group, c.pieces[i].group) << i;
            EXPECT_EQ(pieces[i].firstSphere, c.pieces[i].firstSphere) << i;
            EXPECT_EQ(pieces[i].sphereCount, c.pieces[i].sphereCount) << i;
        }
        for (int j = 0; j < n; ++j)
        {
            EXPECT_EQ(jobs[j].firstPiece, c.jobs[j].firstPiece) << j;
            EXPECT_EQ(jobs[j].pieceCount, c.jobs[j].pieceCount) << j;
        }
    }
}

TEST_F(CullingGroupTest, AnEmptyRegistryOrGroupsWithoutSpheresScheduleNoJob)
{
    ASSERT_EQ(CullingGroup::GetCullingGroupCount(), 0u);
    EXPECT_EQ(Cull(m_Camera), 0);
    EXPECT_TRUE(CullGroupSent().empty());
    NewGroup(m_OtherCamera);
    // Covers an explicit null array of length zero, next to the group above that was never given
    // spheres.
    NewGroup(m_OtherCamera)->SetSpheres(nullptr, 0);
    EXPECT_EQ(Cull(m_Camera), 0);
    EXPECT_TRUE(CullGroupSent().empty()) << "the groups target another camera";
}

TEST_F(CullingGroupTest, BandsAndVisibilityAreReportedInTwoSteps)
{
    const float thresholds[2] = {25.0f, 100.0f};
    Vector4f spheres[3] = {Vector4f(6, 0, 0, 1), Vector4f(0, 0, 11, 1), Vector4f(0, 0, 0, 1)};
    CullingGroup* group = NewGroup(m_Camera);
    group->SetSpheres(spheres, 3);
    group->SetBandThresholds(thresholds, 2);
    group->SetVisibleBeyondLastBand(true);
    // The box is shrunk so that the sphere at z = 11 is clearly out: -11 + 9.5 = -1.5 is below -1.
    // With half size 10 it would touch the plane and count as visible.
    CullGroupBoxPlanes(m_Params, 9.5f);

    EXPECT_EQ(Cull(m_Camera), 1);
    EXPECT_EQ(group->GetStates()[0], 0x81) << "distance 6: band 1, inside the box";
    EXPECT_EQ(group->GetStates()[1], 0x02) << "distance 11: band 2, outside the box";
    EXPECT_EQ(group->GetStates()[2], 0x80);
    // A targeted group gets two sends per pass: first the changed spheres that are now visible,
    // then the other changes. Sphere 1 was never visible, but its band went from 0 to 2, so it is
    // in the second.
    ASSERT_EQ(CullGroupSent().size(), 2u);
    ASSERT_EQ(CullGroupSent()[0].events.size(), 2u) << "the visible changes first";
    EXPECT_EQ(CullGroupSent()[0].events[0].index, 0);
    EXPECT_EQ(CullGroupSent()[0].events[0].previousState, 0);
    EXPECT_EQ(CullGroupSent()[0].events[0].currentState, 0x81);
    EXPECT_EQ(CullGroupSent()[0].events[1].index, 2);
    ASSERT_EQ(CullGroupSent()[1].events.size(), 1u);
    EXPECT_EQ(CullGroupSent()[1].events[0].index, 1);
    EXPECT_EQ(CullGroupSent()[1].events[0].currentState, 0x02);

    // Unchanged: both steps still deliver, with no events. Then a visible band change.
    CullGroupSent().clear();
    Cull(m_Camera);
    ASSERT_EQ(CullGroupSent().size(), 2u);
    EXPECT_TRUE(CullGroupSent()[0].events.empty());
    EXPECT_TRUE(CullGroupSent()[1].events.empty());
    // Only the caller's array is changed, with no new SetSpheres call: the group reads this array
    // at each cull, so it must stay alive and in place while culls run. The value is now 49 - 1 =
    // 48, band 1.
    spheres[2] = Vector4f(0, 0, 7, 1);
    CullGroupSent().clear();
    Cull(m_Camera);
    ASSERT_EQ(CullGroupSent()[0].events.size(), 1u);
    EXPECT_EQ(CullGroupSent()[0].events[0].previousState, 0x80);
    EXPECT_EQ(CullGroupSent()[0].events[0].currentState, 0x81);
    EXPECT_TRUE(CullGroupSent()[1].events.empty());
}

TEST_F(CullingGroupTest, BeyondTheLastBandIsInvisibleUnlessAllowed)
{
    const float thresholds[1] = {4.0f};
    Vector4f sphere(3, 0, 0, 1); // 9 - 1 > 4: beyond the last band, inside the box
    CullingGroup* group = NewGroup(m_Camera);
    group->SetSpheres(&sphere, 1);
    group->SetBandThresholds(thresholds, 1);
    // With one threshold, band 1 is past the last one. The sphere is inside the planes, so only
    // this flag decides bit 7, and flipping it is enough for the next cull to set the bit.
    group->SetVisibleBeyondLastBand(false);
    Cull(m_Camera);
    EXPECT_EQ(group->GetStates()[0], 0x01);
    group->SetVisibleBeyondLastBand(true);
    Cull(m_Camera);
    EXPECT_EQ(group->GetStates()[0], 0x81);
}

TEST_F(CullingGroupTest, AGroupOfAnotherCameraLosesVisibilityAndGetsNoEvents)
{
    const float thresholds[2] = {25.0f, 100.0f};
    Vector4f spheres[2] = {Vector4f(0, 0, 0, 1), Vector4f(0, 11, 0, 1)};
    CullingGroup* mine = NewGroup(m_Camera);
    mine->SetSpheres(spheres, 2);
    CullingGroup* other = NewGroup(m_OtherCamera);
    other->SetSpheres(spheres, 2);
    other->SetBandThresholds(thresholds, 2);
    // Sets the visible bit by hand, as if an earlier pass had left it, so that the cull has
    // something to clear.
    other->GetStates()[0] = 0x80;

    Cull(m_Camera);
    EXPECT_EQ(other->GetStates()[0], 0x00) << "visible bit cleared";
    EXPECT_EQ(other->GetStates()[1], 0x02) << "the bands still update";
    for (const CullGroupSentEvents& sent : CullGroupSent())
        EXPECT_EQ(sent.group, mine);
    // Both entries are the two steps of the group that targets the culled camera.
    EXPECT_EQ(CullGroupSent().size(), 2u);

    // Without bands the other camera's group only has its visible bits cleared.
    CullingGroup* plain = NewGroup(m_OtherCamera);
    plain->SetSpheres(spheres, 2);
    // No thresholds are set, so no band update rewrites the byte: the band bits 0x03 must survive
    // while bit 7 goes.
    plain->GetStates()[0] = 0x83;
    Cull(m_Camera);
    EXPECT_EQ(plain->GetStates()[0], 0x03);
}

TEST_F(CullingGroupTest, AHandlerMayDisposeAnotherGroup)
{
    Vector4f sphere(0, 0, 0, 1);
    CullingGroup* first = NewGroup(m_Camera);
    first->SetSpheres(&sphere, 1);
    CullingGroup* second = NewGroup(m_Camera);
    second->SetSpheres(&sphere, 1);
    m_Groups.pop_back(); // the handler frees it
    // The send to the first group frees the second while the pass still has it to deal with. The
    // pass must notice this and neither send to it nor touch it afterwards.
    s_CullGroupDisposeOnSend = second;
    Cull(m_Camera);
    EXPECT_EQ(CullingGroup::GetCullingGroupCount(), 1u);
    // Compares addresses only; the second group is already freed and must not be dereferenced.
    for (const CullGroupSentEvents& sent : CullGroupSent())
        EXPECT_EQ(sent.group, first);
}

std::vector<int32_t>& CullGroupReleasedHandles()
{
    static std::vector<int32_t> s_Released;
    return s_Released;
}

// The spheres' handle goes first, when it is replaced and at the end; then the target's handle.
TEST_F(CullingGroupTest, DisposeReleasesTheSphereHandleThenTheTargetHandle)
{
    CullGroupReleasedHandles().clear();
    CullingGroup* group = CullingGroup::Create();
    // The release function given with the target handle also releases the sphere handles, as 8 and
    // 9 arrive in the same log. The group is created without NewGroup because the test frees it
    // itself.
    group->SetTargetHandle(7, [](int32_t handle) { CullGroupReleasedHandles().push_back(handle); });
    group->SetSphereHandle(8);
    // Replacing the handle releases 8 at once, before Dispose is called.
    group->SetSphereHandle(9);
    EXPECT_EQ(CullGroupReleasedHandles(), (std::vector<int32_t>{8}));
    group->Dispose();
    CullingGroup::Free(group);
    EXPECT_EQ(CullGroupReleasedHandles(), (std::vector<int32_t>{8, 9, 7}));
}

// A group whose target camera is destroyed has none: no cull sends it events.
TEST_F(CullingGroupTest, ADestroyedTargetCameraLeavesTheGroupWithoutOne)
{
    Vector4f sphere(0, 0, 0, 1);
    CullingGroup* group = NewGroup(m_OtherCamera);
    group->SetSpheres(&sphere, 1);
    DestroyObjectImmediate(m_OtherCamera->GetGameObjectPtr());
    // The pointer is dangling once the game object is destroyed, so it is reset.
    m_OtherCamera = nullptr;
    EXPECT_EQ(group->GetTargetCamera(), nullptr);
    Cull(m_Camera);
    EXPECT_TRUE(CullGroupSent().empty());
    // The sphere lies inside the box, yet stays invisible because the group does not target the
    // camera being culled.
    EXPECT_EQ(group->GetStates()[0], 0x00);
}

// The camera's cull runs the pass: a group targeting it is told of its sphere in view.
TEST_F(CullingGroupTest, TheCameraCullUpdatesItsGroups)
{
    Camera* camera = AddedCamera();
    Vector4f spheres[2] = {Vector4f(0, 0, 5, 1), Vector4f(0, 0, -5, 1)}; // in front, behind
    CullingGroup* group = NewGroup(camera);
    group->SetSpheres(spheres, 2);
    CullResults results;
    // Uses the camera's own planes, not the fixture's box, so the sphere behind the camera is out
    // of view.
    camera->Cull(results);
    EXPECT_EQ(group->GetStates()[0], 0x80);
    EXPECT_EQ(group->GetStates()[1], 0x00);
    ASSERT_EQ(CullGroupSent().size(), 2u);
    ASSERT_EQ(CullGroupSent()[0].events.size(), 1u);
    EXPECT_EQ(CullGroupSent()[0].events[0].index, 0);
}

// Workers update the groups' pieces at once; each job writes only its own sphere ranges, so the
// states equal those of one thread updating every sphere.
TEST_F(CullingGroupTest, JobsOnWorkersWriteOnlyTheirOwnRanges)
{
    // A job system that already runs is used as it is; only a queue created here is destroyed at
    // the end.
    const bool ownJobs = !JobSystemExists();
    if (ownJobs)
        CreateJobQueue("Culling Group Test", "Worker Thread", 4);
    const float thresholds[3] = {4.0f, 40.0f, 200.0f};
    std::vector<std::vector<Vector4f>> spheres(3);
    const int sizes[3] = {700, 3, 1900};
    for (int g = 0; g < 3; ++g)
    {
        for (int i = 0; i < sizes[g]; ++i)
            spheres[g].push_back(Vector4f(float(i % 29) - 14.0f, float(i % 7) - 3.0f, float(g), 0.5f));
        CullingGroup* group = NewGroup(m_Camera);
        // The pointer is taken after the last push_back, since growing the vector would move the
        // array that the group reads.
        group->SetSpheres(spheres[g].data(), sizes[g]);
        // The groups differ on purpose: group 1 is tiny and has no bands, and group 2 hides
        // spheres beyond the last band. The 2603 spheres in all are enough for several jobs when
        // there are several workers.
        group->SetBandThresholds(thresholds, g == 1 ? 0 : 3);
        group->SetVisibleBeyondLastBand(g != 2);
    }
    const int jobs = Cull(m_Camera);
    if (GetJobWorkerCount() > 1)
    {
        EXPECT_GT(jobs, 1);
    }
    for (int g = 0; g < 3; ++g)
    {
        // The expected bytes are rebuilt on this thread in the order the state needs: bands first,
        // as they clear bit 7, then visibility, then the rule for the last band.
        std::vector<uint8_t> expected(sizes[g], 0);
        const int bands = g == 1 ? 0 : 3;
        if (bands > 0)
            UpdateCullingSphereBands(Vector3f(0, 0, 0), thresholds, bands, spheres[g].data(), expected.data(),
                                     sizes[g]);
        UpdateCullingSphereVisibility(m_Params.cullingPlanes, m_Params.cullingPlaneCount, spheres[g].data(),
                                      expected.data(), sizes[g]);
        for (int i = 0; i < sizes[g]; ++i)
        {
            // Three thresholds give bands 0 to 3, so band 3 is beyond the last; masking with the
            // band bits drops the visible bit and keeps the band.
            if (g == 2 && (expected[i] & kCullingGroupBandMask) >= bands)
                expected[i] &= kCullingGroupBandMask;
            ASSERT_EQ(m_Groups[g]->GetStates()[i], expected[i]) << "group " << g << " sphere " << i;
        }
    }
    if (ownJobs)
        DestroyJobQueue();
}
} // namespace
