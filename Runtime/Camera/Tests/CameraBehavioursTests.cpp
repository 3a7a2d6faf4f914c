// The cameras' answers to script behaviours (EngineServices::cameraBehaviours): a behaviour's image
// filter runs at the end of its game object's camera with the camera's image as source until it
// is removed, and the OnRenderObject list is called once per camera render.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Player/CameraBehaviourServices.h"

namespace
{
// One recorded run of RecordFilter. The tests only compare these pointers and never follow them,
// so a record stays usable after the render that made it.
struct FilterCall
{
    Object* behaviour;
    RenderTexture* source;
    RenderTexture* destination;
};

// A filter function is handed only the behaviour and two textures, with no place for a test's own
// data, so RecordFilter reports through this static list. It outlives each test, which is why
// SetUp clears it.
std::vector<FilterCall>& FilterCalls()
{
    static std::vector<FilterCall> s_Calls;
    return s_Calls;
}

void RecordFilter(Object* behaviour, RenderTexture* source, RenderTexture* destination)
{
    FilterCalls().push_back({behaviour, source, destination});
}

std::vector<Behaviour*>& RenderObjectCalls()
{
    static std::vector<Behaviour*> s_Calls;
    return s_Calls;
}

class CameraBehavioursTest : public CameraPooledTargetTest
{
protected:
    void SetUp() override
    {
        CameraPooledTargetTest::SetUp();
        // The empty step replaces the drawing of the scene, so what the tests see comes from the
        // filters and the render-object list alone. CameraTest::TearDown takes the step out again.
        GetRenderManager().SetRenderStep([](Camera&, CullResults&, uint32_t) {});
        FilterCalls().clear();
        RenderObjectCalls().clear();
    }
    static void Render(Camera& camera)
    {
        // Cull must come first, because Render works from the results it fills in.
        CullResults results;
        camera.Cull(results);
        camera.Render(results, 0);
    }
    // A behaviour standing in for a script: a camera taken off its own game object.
    Camera* FakeBehaviour()
    {
        // MakeCamera adds the transform at index 0 and the camera at index 1, so removing index 1
        // detaches the camera. What is left is a plain Behaviour that is not on any game object
        // and was never woken.
        Camera* behaviour = MakeCamera("Script");
        behaviour->GetGameObjectPtr()->RemoveComponentAtIndex(1);
        return behaviour;
    }
};
} // namespace

TEST_F(CameraBehavioursTest, AFilterRunsWithTheCameraImageUntilRemoved)
{
    ICameraBehaviours* services = GetEngineServices().cameraBehaviours;
    ASSERT_NE(services, nullptr);
    Camera* camera = AddedCamera();
    GameObject& gameObject = *camera->GetGameObjectPtr();
    Camera* behaviour = FakeBehaviour();

    // Added twice (enabled again) it keeps one entry.
    services->AddImageFilter(gameObject, *behaviour, &RecordFilter, false, false);
    services->AddImageFilter(gameObject, *behaviour, &RecordFilter, false, false);
    ASSERT_EQ(camera->GetImageFilters(false).size(), 1u);
    Render(*camera);
    ASSERT_EQ(FilterCalls().size(), 1u);
    EXPECT_EQ(FilterCalls()[0].behaviour, behaviour);
    EXPECT_NE(FilterCalls()[0].source, nullptr);
    // The only filter is also the last in the chain, so it writes straight to the camera's own
    // target.
    EXPECT_EQ(FilterCalls()[0].destination, camera->GetTargetTexture());

    services->RemoveImageFilter(gameObject, *behaviour);
    EXPECT_TRUE(camera->GetImageFilters(false).empty());
    Render(*camera);
    // The records are not cleared between the two renders, so a count that stays at 1 shows the
    // second render ran no filter.
    EXPECT_EQ(FilterCalls().size(), 1u);

    // After-opaque filters leave too.
    services->AddImageFilter(gameObject, *behaviour, &RecordFilter, false, true);
    ASSERT_EQ(camera->GetImageFilters(true).size(), 1u);
    // The removal takes no after-opaque flag, so the same call has to find the behaviour in either
    // list.
    services->RemoveImageFilter(gameObject, *behaviour);
    EXPECT_TRUE(camera->GetImageFilters(true).empty());
}

TEST_F(CameraBehavioursTest, AGameObjectWithoutACameraGetsNoFilter)
{
    Camera* camera = AddedCamera();
    Camera* behaviour = MakeCamera("Bare");
    GameObject& bare = *behaviour->GetGameObjectPtr();
    // Only the transform is left on this game object. Both calls below must cope with finding no
    // camera, and must not fall back to the other camera, which is rendered to prove it.
    bare.RemoveComponentAtIndex(1);
    GetEngineServices().cameraBehaviours->AddImageFilter(bare, *behaviour, &RecordFilter, false, false);
    GetEngineServices().cameraBehaviours->RemoveImageFilter(bare, *behaviour);
    Render(*camera);
    EXPECT_TRUE(FilterCalls().empty());
    EXPECT_TRUE(camera->GetImageFilters(false).empty());
}

TEST_F(CameraBehavioursTest, TheRenderObjectListIsCalledOncePerCameraRender)
{
    Camera* camera = AddedCamera();
    Camera* behaviour = FakeBehaviour();
    ListNode node(behaviour);
    // The lambda captures nothing and reports through the static list, which gets one entry for
    // each call.
    GetEngineServices().cameraBehaviours->AddRenderObject(node, [](Behaviour& owner)
                                                          { RenderObjectCalls().push_back(&owner); });
    Render(*camera);
    Render(*camera);
    EXPECT_EQ(RenderObjectCalls(), (std::vector<Behaviour*>{behaviour, behaviour}));

    // A node that leaves is called no more.
    node.Unlink();
    Render(*camera);
    EXPECT_EQ(RenderObjectCalls().size(), 2u);
}

TEST_F(CameraBehavioursTest, ANodeUnlinkingItselfDuringTheWalkLeavesTheOthersCalled)
{
    Camera* camera = AddedCamera();
    Camera* first = FakeBehaviour();
    Camera* second = FakeBehaviour();
    // Static so that the lambda below can reach the node without capturing anything.
    static ListNode* s_First = nullptr;
    ListNode firstNode(first);
    ListNode secondNode(second);
    s_First = &firstNode;
    auto call = [](Behaviour& owner)
    {
        RenderObjectCalls().push_back(&owner);
        // This runs for the second behaviour too, when the node is already out of the list, so
        // unlinking twice must do no harm. The first render calls first, which leaves, and then
        // second; the next render calls second alone, giving first, second, second.
        s_First->Unlink();
    };
    GetEngineServices().cameraBehaviours->AddRenderObject(firstNode, call);
    GetEngineServices().cameraBehaviours->AddRenderObject(secondNode, call);
    Render(*camera);
    Render(*camera);
    EXPECT_EQ(RenderObjectCalls(), (std::vector<Behaviour*>{first, second, second}));
    // The static outlives the local node it points to, so it is cleared before the node goes.
    s_First = nullptr;
}
