// The UI toolkit's viewport camera (Managed/Skarrow/UI/UIViewport.decl): a second camera draws into
// the rectangle two markers span on the screen of an orthographic source camera of one world unit
// per pixel centred on the world origin.
#include <gtest/gtest.h>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/UIViewport.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Screen.h"
#include "Runtime/Objects/AddComponent.h"

namespace UIViewportTests
{
class UIViewportCamera : public SkarrowUIScreenTest
{
protected:
    static VexelEngine_Camera_t* NewCamera(const char* name, GameObject** host = nullptr)
    {
        GameObject* go = CreateGameObject(name, "Transform", "Camera", nullptr);
        if (host != nullptr)
            *host = go;
        SetLocalPosition(*go->GetTransform(), Vector3f(0.0f, 0.0f, -100.0f));
        auto* camera = SkarrowUI::ComponentOf<VexelEngine_Camera_t>(
            Managed<VexelEngine_Transform_t>(go->GetTransform()),
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Camera"));
        VexelEngine_Camera_set_orthographic_Wrapper(camera, true, nullptr);
        VexelEngine_Camera_set_orthographicSize_Wrapper(camera, Height() * 0.5f, nullptr);
        return camera;
    }
    static float Width() { return float(VexelEngine_Screen_get_width_Wrapper(nullptr)); }
    static float Height() { return float(VexelEngine_Screen_get_height_Wrapper(nullptr)); }
    // A marker at the screen point given as fractions of the screen.
    static GameObject* Marker(const char* name, float fx, float fy)
    {
        GameObject* go = Make(name);
        SetLocalPosition(*go->GetTransform(), Vector3f(fx * Width() - Width() * 0.5f, fy * Height() - Height() * 0.5f, 0.0f));
        return go;
    }
    static bool Enabled(VexelEngine_Camera_t* camera)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(camera), nullptr);
    }
    static void ExpectRect(VexelEngine_Camera_t* camera, const Rectf& want)
    {
        const Rectf got = VexelEngine_Camera_get_rect(camera, nullptr);
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.width, want.width, 1e-4f);
        EXPECT_NEAR(got.height, want.height, 1e-4f);
    }
};

// Markers at (0.1, 0.8) and (0.3, 0.2) of the screen, as (100, 400) and (300, 100) on 1000 x 500.
TEST_F(UIViewportCamera, TheCameraDrawsIntoTheMarkersRectangleAndScalesItsSize)
{
    VexelEngine_Camera_t* source = NewCamera("Source");
    GameObject* host = nullptr;
    VexelEngine_Camera_t* view = NewCamera("View", &host);
    auto* viewport = AddScript<Skarrow_UIViewport_t>(host, GameClass("UIViewport"));
    viewport->sourceCamera = source;
    GameObject* topLeft = Marker("TopLeft", 0.1f, 0.8f);
    viewport->topLeft = Managed<VexelEngine_Transform_t>(topLeft->GetTransform());
    viewport->bottomRight = Managed<VexelEngine_Transform_t>(Marker("BottomRight", 0.3f, 0.2f)->GetTransform());
    RunFrames(1);
    ExpectRect(view, Rectf(0.1f, 0.2f, 0.2f, 0.6f));
    EXPECT_NEAR(VexelEngine_Camera_get_orthographicSize_Wrapper(view, nullptr), 0.6f, 1e-4f);
    EXPECT_TRUE(Enabled(view));

    // An inactive top-left marker switches the camera off; active again, it comes back on.
    VexelEngine_GameObject_SetActive_Wrapper(Managed<VexelEngine_GameObject_t>(topLeft), false, nullptr);
    RunFrames(1);
    EXPECT_FALSE(Enabled(view));
    VexelEngine_GameObject_SetActive_Wrapper(Managed<VexelEngine_GameObject_t>(topLeft), true, nullptr);
    RunFrames(1);
    EXPECT_TRUE(Enabled(view));

    // Without a marker the camera stays exactly as it is.
    VexelEngine_Camera_set_rect(view, Rectf(0.5f, 0.5f, 0.25f, 0.25f), nullptr);
    VexelEngine_Camera_set_orthographicSize_Wrapper(view, 3.0f, nullptr);
    viewport->bottomRight = nullptr;
    RunFrames(1);
    ExpectRect(view, Rectf(0.5f, 0.5f, 0.25f, 0.25f));
    EXPECT_EQ(VexelEngine_Camera_get_orthographicSize_Wrapper(view, nullptr), 3.0f);
}

} // namespace UIViewportTests
