// VexelEngine.QualitySettings, Screen, CullingGroup and Gradient: the quality level clamped, the
// screen manager's values, a culling group disposed once, a finalised group handed to the main
// thread without touching the list from the finaliser thread, events sent in record order, and a
// gradient's native object through its life.
#include <gtest/gtest.h>
#include <functional>
#include <thread>
#include "EngineTests/RenderingRecorder.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/RenderingScripts.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/ScreenManager.h"
#include "TestSupport/FakeScreenManager.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/TempFolder.h"
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "VexelEngine/BoundingSphere.h"
#include "VexelEngine/CullingGroup.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector4f.h"
#include "VexelEngine/CullingGroupEvent.h"
#include "VexelEngine/Gradient.h"
#include "VexelEngine/QualitySettings.h"
#include "VexelEngine/Screen.h"

extern "C"
{
    // Declared by hand so that a test can call the finaliser's failure path directly, on a thread
    // of its own choosing. It takes the plain object header, hence the &group->object at the call.
    void VexelEngine_CullingGroup_FinalizerFailure(QorvObject* self);
}

namespace
{
using Group = VexelEngine_CullingGroup_t;

// Adds a temporary device folder and an empty call record to the script runtime of the base
// fixture. TearDown undoes whatever a test installed, so a test may leave its quality settings or
// screen manager in place.
class SettingsApi : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        SetDeviceRootFolder(m_Temp.Path().c_str());
        // The record is shared by the tests and outlives each of them. Several tests compare the
        // whole list, so calls left by an earlier one would make them fail.
        RenderingCalls().clear();
    }
    void TearDown() override
    {
        // Releases groups that a finaliser queued while the script runtime still stands; the base
        // class is torn down last for the same reason.
        CullingGroup::ProcessPendingReleases();
        if (m_Quality != nullptr)
        {
            // The context lets go of the settings before they are destroyed, so no lookup can
            // return a dead object.
            SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
            DestroyObjectImmediate(m_Quality);
        }
        ReleaseScreenManager();
        PlayerPrefs::Release();
        // The folder was passed as a pointer into the path of m_Temp, which is destroyed after
        // TearDown; it is withdrawn while that text still exists.
        SetDeviceRootFolder(nullptr);
        EngineScriptsTest::TearDown();
    }
    // A managed culling group made by its constructor: it owns a new native group.
    Group* NewGroup()
    {
        // The allocation runs no constructor, so the constructor is called by hand on the next
        // line. It is what fills m_Ptr.
        auto* group = qorv::codegen::New<Group>(EngineClass("CullingGroup"));
        VexelEngine_CullingGroup_ctor(group, nullptr);
        return group;
    }
    // Packs each sphere in one vector: x, y and z are the centre and w the radius. Vector4f(0, 11,
    // 0, 1) becomes a sphere of radius 1 around (0, 11, 0).
    QorvArray* NewSpheres(std::initializer_list<Vector4f> spheres)
    {
        QorvArray* array = Scripting::NewArray(EngineClass("BoundingSphere"), int32_t(spheres.size()));
        int32_t i = 0;
        for (const Vector4f& sphere : spheres)
        {
            // The elements are value types lying inline in the array, so each is constructed in
            // place. The size passed is the stride between elements and must be that of the
            // managed struct.
            auto* element = static_cast<VexelEngine_BoundingSphere_t*>(
                Scripting::GetArrayElementAddress(array, i++, sizeof(VexelEngine_BoundingSphere_t)));
            VexelEngine_BoundingSphere_ctor(element, Vector3f(sphere.x, sphere.y, sphere.z), sphere.w,
                                            nullptr);
        }
        return array;
    }
    QorvArray* NewFloats(std::initializer_list<float> values)
    {
        QorvArray* array = Scripting::NewArray(qorv_defaults.singleClass, int32_t(values.size()));
        int32_t i = 0;
        for (float value : values)
            *static_cast<float*>(Scripting::GetArrayElementAddress(array, i++, sizeof(float))) = value;
        return array;
    }
    // Valid between construction and Dispose. Dispose sets m_Ptr to 0, after which this would form
    // a reference from a null pointer.
    static CullingGroup& Native(Group* group) { return *reinterpret_cast<CullingGroup*>(group->m_Ptr); }
    // Builds a delegate bound to a fresh recorder. The tag becomes the first word of each line the
    // recorder writes, so a handler with tag 1 that is told of sphere 10 records "1 sphere 10".
    VexelEngine_CullingGroup_StateChanged_t* Handler(int32_t tag)
    {
        auto* recorder = qorv::codegen::New<EngineTests_RenderingRecorder_t>(TestClass("RenderingRecorder"));
        recorder->tag = tag;
        auto* handler = qorv::codegen::New<VexelEngine_CullingGroup_StateChanged_t>(StateChangedClass());
        // The delegate's constructor takes the target object and the method as an integer. The
        // parameter type is part of the method lookup, so a changed signature of OnStateChanged
        // must be changed here too.
        VexelEngine_CullingGroup_StateChanged_ctor(
            handler, &recorder->object,
            reinterpret_cast<intptr_t>(
                Member("EngineTests.RenderingRecorder", "OnStateChanged", {"VexelEngine.CullingGroupEvent"})),
            nullptr);
        return handler;
    }
    // A nested class is looked up by its outer class's name, a slash and its own name.
    static QorvClass* StateChangedClass()
    {
        return Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "CullingGroup/StateChanged");
    }

    TempFolder m_Temp;
    // Null unless a test makes the settings; TearDown then destroys them.
    QualitySettings* m_Quality = nullptr;
};

TEST_F(SettingsApi, SetQualityLevelBeyondTheLastSelectsTheLast)
{
    m_Quality = static_cast<QualitySettings*>(
        Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // Fills in the default quality levels. The checks below rest on there being six of them,
    // numbered 0 to 5.
    m_Quality->Reset();
    SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
    VexelEngine_QualitySettings_SetQualityLevel_Wrapper(2, false, nullptr);
    EXPECT_EQ(VexelEngine_QualitySettings_GetQualityLevel_Wrapper(nullptr), 2);
    // Level 40 is past the end and is brought down to 5, the index of the last of the six names.
    // Starting from 2 shows that the call did change the level.
    VexelEngine_QualitySettings_SetQualityLevel_Wrapper(40, true, nullptr);
    EXPECT_EQ(VexelEngine_QualitySettings_GetQualityLevel_Wrapper(nullptr), 5);
    QorvArray* names = VexelEngine_QualitySettings_get_names_Wrapper(nullptr);
    ASSERT_EQ(names->maxLength, 6);
    EXPECT_EQ(qorv::test::Utf8(qorv::codegen::ArrayElement<QorvString*>(names, 5)), "Fantastic");
}

// Before the player settings exist the colour space is the engine's "uninitialised", not gamma.
TEST_F(SettingsApi, ActiveColorSpaceIsUninitializedWithoutPlayerSettings)
{
    // The rest of the test has meaning only while no player settings exist, so it stops here if
    // something created them.
    ASSERT_EQ(GetPlayerSettingsPtr(), nullptr);
    EXPECT_EQ(VexelEngine_QualitySettings_get_activeColorSpace_Wrapper(nullptr),
              int32_t(kUninitializedColorSpace));
    EXPECT_EQ(VexelEngine_QualitySettings_get_activeColorSpace_Wrapper(nullptr), GetActiveColorSpace());
}

TEST_F(SettingsApi, ScreenReadsTheScreenManager)
{
    EXPECT_EQ(VexelEngine_Screen_get_width_Wrapper(nullptr), 0) << "no screen manager";
    // Allocated with the manager memory label through the engine's own placement new. The fixture
    // hands it back through ReleaseScreenManager.
    SetScreenManager(new (LabelNewTag{kMemManager, alignof(FakeScreenManager), __FILE__, __LINE__})
                         FakeScreenManager(320, 200));
    EXPECT_EQ(VexelEngine_Screen_get_width_Wrapper(nullptr), 320);
    EXPECT_EQ(VexelEngine_Screen_get_height_Wrapper(nullptr), 200);
    EXPECT_EQ(VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr), -1);
}

TEST_F(SettingsApi, DisposeTwiceFreesOnce)
{
    // The counts are compared with this one, so groups that already exist do not disturb the test.
    const size_t before = CullingGroup::GetCullingGroupCount();
    Group* group = NewGroup();
    Group* other = NewGroup();
    EXPECT_EQ(CullingGroup::GetCullingGroupCount(), before + 2);
    VexelEngine_CullingGroup_Dispose_Wrapper(group, nullptr);
    EXPECT_EQ(group->m_Ptr, 0);
    EXPECT_EQ(CullingGroup::GetCullingGroupCount(), before + 1);
    // The new groups stood at index before and before + 1. Freeing the first moves the last one
    // into its place instead of shifting the list, so a group's index does not stay the same for
    // its whole life.
    EXPECT_EQ(CullingGroup::GetCullingGroup(before), reinterpret_cast<CullingGroup*>(other->m_Ptr))
        << "the last group takes the freed place";
    // m_Ptr is 0 by now, so the second call has nothing to free. The count must stay at before +
    // 1, which shows that the other group was not taken off in its stead.
    VexelEngine_CullingGroup_Dispose_Wrapper(group, nullptr);
    EXPECT_EQ(CullingGroup::GetCullingGroupCount(), before + 1);
    VexelEngine_CullingGroup_Dispose_Wrapper(other, nullptr);
    EXPECT_EQ(CullingGroup::GetCullingGroupCount(), before);
}

// The finaliser thread only queues the group: at the moment it is queued the list still holds it,
// and the main thread removes it later.
TEST_F(SettingsApi, AFinalisedGroupIsReleasedByTheMainThread)
{
    const size_t before = CullingGroup::GetCullingGroupCount();
    Group* group = NewGroup();
    // Static so that the hook's lambda can reach it without a capture; only a lambda without
    // captures converts to a plain function pointer. It is set again on the next line because a
    // static keeps its value when the test is repeated.
    static size_t s_CountWhenQueued;
    s_CountWhenQueued = 0;
    CullingGroup::SetReleaseQueuedHook([] { s_CountWhenQueued = CullingGroup::GetCullingGroupCount(); });
    LogCapture log;
    // A real second thread takes the finaliser's part. It is joined before the results are read,
    // so the reads below need no lock.
    std::thread finalizer([&] { VexelEngine_CullingGroup_FinalizerFailure(&group->object); });
    finalizer.join();
    // Taken out before the other checks, so that a later release does not call into this test.
    CullingGroup::SetReleaseQueuedHook(nullptr);
    // One more than at the start: the queueing thread had not removed the group from the list. The
    // managed object has already let go of its pointer, so a later Dispose would find nothing to
    // free.
    EXPECT_EQ(s_CountWhenQueued, before + 1);
    EXPECT_EQ(group->m_Ptr, 0);
    EXPECT_EQ(CullingGroup::GetPendingReleaseCount(), 1u);
    EXPECT_TRUE(
        log.Contains("Culling group was not disposed. You have to call Dispose explicitly from the main "
                     "thread. This will likely result in a crash."));
    // The main thread's half: it empties the queue and takes the group off the list.
    CullingGroup::ProcessPendingReleases();
    EXPECT_EQ(CullingGroup::GetCullingGroupCount(), before);
    EXPECT_EQ(CullingGroup::GetPendingReleaseCount(), 0u);
}

TEST_F(SettingsApi, TheFinaliserOfADisposedGroupReportsNothing)
{
    Group* group = NewGroup();
    VexelEngine_CullingGroup_Dispose_Wrapper(group, nullptr);
    // Capturing begins after Dispose, so the check covers the finaliser's messages and no others.
    LogCapture log;
    VexelEngine_CullingGroup_Finalize(group, nullptr);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(SettingsApi, SendEventsCallsTheHandlerInRecordOrder)
{
    Group* group = NewGroup();
    VexelEngine_CullingGroup_set_onStateChanged(group, Handler(1), nullptr);
    // Native records handed over by address, as the engine does it. The indices start at 10 so
    // that the handler is seen to get the record's own index and not its position in the array.
    VexelEngine_CullingGroupEvent_t events[3] = {};
    for (int i = 0; i < 3; ++i)
        events[i].m_Index = 10 + i;
    VexelEngine_CullingGroup_SendEvents(group, reinterpret_cast<intptr_t>(events), 0, nullptr);
    EXPECT_TRUE(RenderingCalls().empty()) << "count 0 sends nothing";
    VexelEngine_CullingGroup_SendEvents(group, reinterpret_cast<intptr_t>(events), 3, nullptr);
    EXPECT_EQ(RenderingCalls(), (std::vector<std::string>{"1 sphere 10", "1 sphere 11", "1 sphere 12"}));
    VexelEngine_CullingGroup_Dispose_Wrapper(group, nullptr);
}

// A camera's cull hands the changes of a group targeting it to the group's managed handler; the
// group reads its spheres from the script's array and its bands from the script's distances.
TEST_F(SettingsApi, CullingHandsTheChangedSpheresToTheHandler)
{
    Group* group = NewGroup();
    VexelEngine_CullingGroup_set_onStateChanged(group, Handler(2), nullptr);
    // A new group targets no camera, which matches the null camera passed to the cull below.
    EXPECT_EQ(VexelEngine_CullingGroup_get_targetCamera_Wrapper(group, nullptr), nullptr);
    // Four spheres are made but the count is then set to 3. The fourth, at (0, 1, 0), lies inside
    // the plane and would be reported if the cull went by the array's length.
    QorvArray* spheres = NewSpheres(
        {Vector4f(0, 0, 0, 1), Vector4f(50, 0, 0, 1), Vector4f(0, 11, 0, 1), Vector4f(0, 1, 0, 1)});
    VexelEngine_CullingGroup_SetBoundingSpheres_Wrapper(group, spheres, nullptr);
    // Has to follow the call that sets the array: setting it puts the whole array in use, and the
    // count is checked against its length.
    VexelEngine_CullingGroup_SetBoundingSphereCount_Wrapper(group, 3, nullptr);
    // Limits 5 and 10 (25 and 100 squared): 11 units away with radius 1 is 120, band 2.
    VexelEngine_CullingGroup_SetBoundingDistances_Wrapper(group, NewFloats({5.0f, 10.0f}), nullptr);
    Vector3f origin(0, 0, 0);
    VexelEngine_CullingGroup_INTERNAL_CALL_SetDistanceReferencePoint_Wrapper(group, &origin, nullptr);
    SceneCullingParameters params;
    // Spheres 0 and 2 have x = 0 and pass. Sphere 1 at x = 50 with radius 1 reaches no nearer than
    // 49 and is culled.
    const Plane planes[1] = {Plane(-1, 0, 0, 10)}; // x <= 10
    params.SetCullingPlanes(planes, 1);
    {
        // The results are needed for the cull alone; the handler has already been called when the
        // block ends.
        CullResults results;
        CullCullingGroups(params, nullptr, results);
    }
    // The events do not come in index order: the visible spheres 0 and 2 come first and the culled
    // sphere 1 last. Sphere 1 is reported although it is hidden, as it lies in band 2.
    EXPECT_EQ(RenderingCalls(), (std::vector<std::string>{"2 sphere 0", "2 sphere 2", "2 sphere 1"}));
    EXPECT_TRUE(VexelEngine_CullingGroup_IsVisible_Wrapper(group, 0, nullptr));
    EXPECT_FALSE(VexelEngine_CullingGroup_IsVisible_Wrapper(group, 1, nullptr));
    EXPECT_EQ(VexelEngine_CullingGroup_GetDistance_Wrapper(group, 0, nullptr), 0);
    // The band is worked out for a culled sphere as well. At 50 units it is past the last limit of
    // 10, so two limits give three bands, 0 to 2.
    EXPECT_EQ(VexelEngine_CullingGroup_GetDistance_Wrapper(group, 1, nullptr), 2);
    EXPECT_EQ(VexelEngine_CullingGroup_GetDistance_Wrapper(group, 2, nullptr), 2);
    VexelEngine_CullingGroup_Dispose_Wrapper(group, nullptr);
}

// The constructor puts the group on the engine's list with a handle that does not keep the
// object alive; the sphere array is held by a second handle, both released by Dispose.
TEST_F(SettingsApi, TheConstructorRegistersTheGroupAndDisposeReleasesItsHandles)
{
    const size_t before = CullingGroup::GetCullingGroupCount();
    Group* group = NewGroup();
    ASSERT_NE(group->m_Ptr, 0);
    EXPECT_EQ(CullingGroup::GetCullingGroupCount(), before + 1);
    const int32_t target = Native(group).GetTargetHandle();
    ASSERT_NE(target, 0);
    EXPECT_EQ(Scripting::GetGCHandleTarget(target), &group->object);
    // A strong handle would keep the group reachable for as long as it is listed, and its
    // finaliser could not run for a group the script has dropped.
    EXPECT_EQ(qorv::gc::GCHandle::GetHandleType(uint32_t(target)), int32_t(qorv::gc::kHandleWeak));
    QorvArray* spheres = NewSpheres({Vector4f(1, 2, 3, 4)});
    VexelEngine_CullingGroup_SetBoundingSpheres_Wrapper(group, spheres, nullptr);
    EXPECT_EQ(Native(group).GetSphereCount(), 1);
    // The native group looks into the managed array's memory and keeps no copy of the spheres, so
    // the array has to stay alive while it is set. The handle checked on the next line sees to
    // that.
    EXPECT_EQ(Native(group).GetSpheres()[0].z, 3.0f) << "read from the array in place";
    EXPECT_EQ(Scripting::GetGCHandleTarget(Native(group).GetSphereHandle()), &spheres->object);
    // A null array is a valid argument: it empties the group and gives the array's handle back,
    // leaving 0 in its place.
    VexelEngine_CullingGroup_SetBoundingSpheres_Wrapper(group, nullptr, nullptr);
    EXPECT_EQ(Native(group).GetSphereCount(), 0);
    EXPECT_EQ(Native(group).GetSphereHandle(), 0);
    VexelEngine_CullingGroup_Dispose_Wrapper(group, nullptr);
    EXPECT_EQ(CullingGroup::GetCullingGroupCount(), before);
}

TEST_F(SettingsApi, CountsAndIndicesOutsideTheSpheresRaise)
{
    Group* group = NewGroup();
    // With one sphere the valid counts are 0 and 1 and the one valid index is 0. The cases below
    // step just outside these on either side.
    VexelEngine_CullingGroup_SetBoundingSpheres_Wrapper(group, NewSpheres({Vector4f(0, 0, 0, 1)}), nullptr);
    struct Case
    {
        const char* what;
        // Holds the call so that it can be run later inside RaisedBy, which returns the
        // exception's type and message as one text.
        std::function<void()> call;
        const char* raised;
    };
    const Case cases[] = {
        {"count above the array",
         [&] { VexelEngine_CullingGroup_SetBoundingSphereCount_Wrapper(group, 2, nullptr); },
         "System.ArgumentOutOfRangeException: Count 2 lies outside the 1 bounding spheres of the group."},
        {"negative count",
         [&] { VexelEngine_CullingGroup_SetBoundingSphereCount_Wrapper(group, -1, nullptr); },
         "System.ArgumentOutOfRangeException: Count -1 lies outside the 1 bounding spheres of the group."},
        {"visibility index", [&] { VexelEngine_CullingGroup_IsVisible_Wrapper(group, 1, nullptr); },
         "System.ArgumentOutOfRangeException: Index 1 lies outside the 1 bounding spheres in use."},
        {"distance index", [&] { VexelEngine_CullingGroup_GetDistance_Wrapper(group, -1, nullptr); },
         "System.ArgumentOutOfRangeException: Index -1 lies outside the 1 bounding spheres in use."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedBy(c.call), c.raised) << c.what;
    // Zero is inside the range: it puts no sphere in use and raises nothing.
    VexelEngine_CullingGroup_SetBoundingSphereCount_Wrapper(group, 0, nullptr);
    EXPECT_EQ(Native(group).GetSphereCount(), 0);
    VexelEngine_CullingGroup_Dispose_Wrapper(group, nullptr);
    // The count was 0 before Dispose, so index 0 was out of range as well. The disposed group is
    // reported first, ahead of any check of the index.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_CullingGroup_IsVisible_Wrapper(group, 0, nullptr); }),
              "System.NullReferenceException: The culling group has been disposed.");
}

TEST_F(SettingsApi, AGradientOwnsItsNativeGradientUntilFinalised)
{
    auto* gradient = qorv::codegen::New<VexelEngine_Gradient_t>(EngineClass("Gradient"));
    VexelEngine_Gradient_ctor(gradient, nullptr);
    ASSERT_NE(gradient->m_Ptr, 0);
    // Refers to memory owned by the managed gradient, so it must not be read after the finaliser
    // call below.
    const Gradient& native = *reinterpret_cast<const Gradient*>(gradient->m_Ptr);
    // A new gradient is not empty: it starts with two colour keys, whose channels are stored as
    // bytes, full red being 255.
    EXPECT_EQ(native.GetNumColorKeys(), 2);
    EXPECT_EQ(native.GetKey(0).r, 255);
    VexelEngine_Gradient_Finalize(gradient, nullptr);

    // Its constructor is not run, so it has no native gradient. The finaliser has to accept such
    // an object and log nothing.
    auto* never = qorv::codegen::New<VexelEngine_Gradient_t>(EngineClass("Gradient"));
    LogCapture log;
    VexelEngine_Gradient_Finalize(never, nullptr);
    EXPECT_TRUE(log.Messages().empty());
}
} // namespace
