// The render step of a culled camera: the render manager runs the render loops' step, and the
// camera's command buffers run at their events in the loop's order, also when the lists are empty.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/RenderLoops/RenderLoop.h"
#include "Runtime/Transform/Transform.h"
#include "TestSupport/FakeScreenManager.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class EventRecordingDevice : public RecordingGfxDevice
{
public:
    void SendPluginDeviceEvent(int32_t eventCode) override
    {
        RecordingGfxDevice::SendPluginDeviceEvent(eventCode);
        events.push_back(eventCode);
    }
    std::vector<int32_t> events;
};

using BufferPtr = std::unique_ptr<RenderingCommandBuffer, void (*)(RenderingCommandBuffer*)>;

class RenderLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        InitBuiltinShaderParams();
        SetScreenManager(SK_NEW(FakeScreenManager, kMemManager)(64, 64));
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
    }
    void TearDown() override
    {
        if (m_GameObject != nullptr)
            DestroyObjectImmediate(m_GameObject);
        m_Buffers.clear();
        m_Service.reset();
        ReleaseScreenManager();
        StopTestEngine();
    }
    Camera& MakeCamera()
    {
        m_GameObject = static_cast<GameObject*>(
            Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        auto* transform = static_cast<Transform*>(
            Object::Produce(Transform::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        m_GameObject->AddComponentNoNotify(*transform);
        auto* camera = static_cast<Camera*>(
            Object::Produce(Camera::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        m_GameObject->AddComponentNoNotify(*camera);
        m_GameObject->Activate();
        camera->AwakeFromLoad(kAwakeFromLoadActivation);
        return *camera;
    }
    // A buffer that sends the event's number as a plug-in event, added at that event.
    void AddEventBuffer(Camera& camera, int32_t event)
    {
        m_Buffers.emplace_back(SK_NEW(RenderingCommandBuffer, kMemRenderer)("Event"),
                               [](RenderingCommandBuffer* buffer)
                               { ThreadSharedObject::Release(buffer, kMemRenderer); });
        m_Buffers.back()->IssuePluginEvent(nullptr, event);
        camera.AddCommandBuffer(event, m_Buffers.back().get());
    }

    EventRecordingDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    GameObject* m_GameObject = nullptr;
    std::vector<BufferPtr> m_Buffers;
};
} // namespace

TEST_F(RenderLoopTest, TheRenderManagerRunsTheRenderLoopsStep)
{
    EXPECT_EQ(GetEngineServices().cameraRenderStep, &DoRenderLoop);
    GetRenderManager().SetRenderStep(nullptr);
    EXPECT_EQ(GetRenderManager().GetRenderStep(), &DoRenderLoop);
}

// A camera that sees nothing still runs the buffers of the forward passes, the skybox and the
// after-opaque image stage, in the loop's order.
TEST_F(RenderLoopTest, TheCamerasEventsRunInTheLoopsOrderWithEmptyLists)
{
    Camera& camera = MakeCamera();
    for (int32_t event :
         {kCameraEventAfterForwardAlpha, kCameraEventBeforeForwardAlpha, kCameraEventAfterSkybox,
          kCameraEventBeforeSkybox, kCameraEventAfterImageEffectsOpaque, kCameraEventBeforeImageEffectsOpaque,
          kCameraEventAfterForwardOpaque, kCameraEventBeforeForwardOpaque})
        AddEventBuffer(camera, event);
    CullResults results;
    camera.Cull(results);
    camera.Render(results, 0);
    EXPECT_EQ(m_Device.events,
              (std::vector<int32_t>{kCameraEventBeforeForwardOpaque, kCameraEventAfterForwardOpaque,
                                    kCameraEventBeforeSkybox, kCameraEventAfterSkybox,
                                    kCameraEventBeforeImageEffectsOpaque, kCameraEventAfterImageEffectsOpaque,
                                    kCameraEventBeforeForwardAlpha, kCameraEventAfterForwardAlpha}));
}
