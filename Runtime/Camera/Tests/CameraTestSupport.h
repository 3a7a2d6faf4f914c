#pragma once
// A fixture with the object model started, a fake screen of 1,000 x 500 pixels and helpers that
// make cameras on active game objects with transforms; a test GUI element kind.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include <memory>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "TestSupport/FakeScreenManager.h"
#include "TestSupport/RecordingGfxDevice.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace Shadrix
{
class RuntimeShader;
}

// Runs a hook when its game object receives "OnPreCull".
class PreCullListener : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(PreCullListener, Vexel::Component)
public:
    PreCullListener(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    static void InitializeClass();
    static std::function<void()>& Hook();
};
// A GUI element kind for the GUI layer's tests: a fixed screen rectangle, entered in the GUI
// element registry while enabled; its drawing runs its hook (null: nothing).
class TestGUIElement : public Behaviour, public IGUIElement
{
    SK_DECLARE_OBJECT_CLASS(TestGUIElement, Behaviour)
public:
    TestGUIElement(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    Rectf GetScreenRect(const Rectf&) override { return screenRect; }
    void RenderGUIElement(const Rectf& cameraPixelRect, GlobalShaderState&) override
    {
        if (RenderHook())
            RenderHook()(*this, cameraPixelRect);
    }
    void AddToManager() override { RegisterGUIElement(*this, *this); }
    void RemoveFromManager() override { UnregisterGUIElement(*this); }
    static std::function<void(TestGUIElement&, const Rectf&)>& RenderHook();
    Rectf screenRect;
};

// Runs a hook with its camera when its game object receives "OnPreRender" or "OnPostRender".
class RenderListener : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(RenderListener, Vexel::Component)
public:
    RenderListener(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    static void InitializeClass();
    static std::function<void(Camera&)>& PreRenderHook();
    static std::function<void(Camera&)>& PostRenderHook();
};
void RegisterCameraTestClasses();

class Shader;
// Gives the shader (named `name`) one sub-shader of passCount normal passes whose vertex and
// fragment programs are of kind 4 with the code "ok", then builds its runtime shader (answered;
// null when it cannot be built). Devices that make a program of any code run them. instances > 0:
// the vertex program reads that many object-to-world matrices per draw.
Shadrix::RuntimeShader* BuildProgramPassShader(Shader& shader, const char* name, int passCount,
                                               int32_t instances = 0);

class CameraTest : public testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture log;
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterCameraTestClasses));
        PreCullListener::Hook() = nullptr;
        RenderListener::PreRenderHook() = nullptr;
        RenderListener::PostRenderHook() = nullptr;
        m_Screen = SK_NEW(FakeScreenManager, kMemManager)(1000, 500);
        SetScreenManager(m_Screen);
    }
    void TearDown() override
    {
        PreCullListener::Hook() = nullptr;
        RenderListener::PreRenderHook() = nullptr;
        RenderListener::PostRenderHook() = nullptr;
        GetRenderManager().SetRenderStep(nullptr);
        ReleaseScreenManager();
        StopTestEngine();
    }

    // A camera on a new game object (with a transform), not yet woken.
    Camera* MakeCamera(const char* name = "Camera")
    {
        auto* gameObject = static_cast<GameObject*>(
            Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->SetName(name);
        auto* transform = static_cast<Transform*>(
            Object::Produce(Transform::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentNoNotify(*transform);
        auto* camera = static_cast<Camera*>(
            Object::Produce(Camera::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        gameObject->AddComponentNoNotify(*camera);
        return camera;
    }
    // A camera on an active game object, woken, so in the render manager.
    Camera* AddedCamera(const char* name = "Camera", float depth = 0.0f)
    {
        Camera* camera = MakeCamera(name);
        camera->SetDepth(depth);
        camera->GetGameObjectPtr()->Activate();
        camera->AwakeFromLoad(kAwakeFromLoadActivation);
        return camera;
    }

    FakeScreenManager* m_Screen = nullptr; // owned by the screen-manager slot
};

// A camera test with a recording device and the temporary texture pool, whose capabilities allow
// colour and depth render textures (the caps are restored afterwards).
class CameraPooledTargetTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        m_SavedCaps = std::make_unique<GraphicsCaps>(caps);
        caps.maxRenderTextureSize = 4096;
        caps.maxTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.supportsRenderTextures = true;
        caps.supportsRenderTextureFormat[kRTFormatRGBA8] = true;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
        m_Service = std::make_unique<ScopedEngineService<GfxDevice*>>(&EngineServices::gfxDevice, &m_Device);
        CreateTempBufferManager();
    }
    void TearDown() override
    {
        GetTempBufferManager()->ReleaseAll();
        DestroyTempBufferManager();
        m_Service.reset();
        GetGraphicsCaps() = *m_SavedCaps;
        CameraTest::TearDown();
    }

    RecordingGfxDevice m_Device;
    std::unique_ptr<ScopedEngineService<GfxDevice*>> m_Service;
    std::unique_ptr<GraphicsCaps> m_SavedCaps;
};
