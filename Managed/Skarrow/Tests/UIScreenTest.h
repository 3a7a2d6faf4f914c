#pragma once
// The UI toolkit's engine fixture: the engine test with a 1024 x 768 screen, so that cameras have a
// view (the device screen state set to it, or a fake screen manager when the player has none), and
// the toolkit tests' small helpers: a new object under a parent, a script added the way scripts add
// one, the managed object of an engine object, a layer that no camera draws.
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIPanel.h"
#include "TestSupport/FakeScreenManager.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"

class SkarrowUIScreenTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        if (GetScreenManagerPtr() == nullptr)
        {
            SetScreenManager(new (LabelNewTag{kMemManager, alignof(FakeScreenManager), __FILE__, __LINE__})
                                 FakeScreenManager(1024, 768));
            m_OwnScreen = true;
        }
        else
            SetScreenSize(1024, 768);
    }
    void TearDown() override
    {
        if (m_OwnScreen)
            SetScreenManager(nullptr);
        else
            ResetScreenState();
        SkarrowEngineTest::TearDown();
    }

    static GameObject* Make(const char* name, GameObject* parent = nullptr)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            SetParent(*made->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        return made;
    }
    template <class T> static T* AddScript(GameObject* go, QorvClass* klass)
    {
        EngineString error;
        auto* made = reinterpret_cast<T*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, klass, &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        return made;
    }
    // The toolkit's event camera: orthographic along +z, one world unit per pixel of the 1024 x 768
    // screen, enabled again after its event type is set so that the event cameras' list takes it.
    static Skarrow_UICamera_t* AddEventCamera(const char* name = "UI Camera")
    {
        GameObject* go = CreateGameObject(name, "Transform", "Camera", nullptr);
        SetLocalPosition(*go->GetTransform(), Vector3f(0.0f, 0.0f, -100.0f));
        auto* cam = AddScript<Skarrow_UICamera_t>(go, GameClass("UICamera"));
        cam->eventType = 1;
        VexelEngine_Camera_t* camera = Skarrow_UICamera_get_cachedCamera(cam, nullptr);
        VexelEngine_Camera_set_orthographic_Wrapper(camera, true, nullptr);
        VexelEngine_Camera_set_orthographicSize_Wrapper(camera, 384.0f, nullptr);
        VexelEngine_Camera_set_nearClipPlane_Wrapper(camera, 0.3f, nullptr);
        VexelEngine_Camera_set_farClipPlane_Wrapper(camera, 1000.0f, nullptr);
        auto* behaviour = reinterpret_cast<VexelEngine_Behaviour_t*>(cam);
        VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, false, nullptr);
        VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, true, nullptr);
        return cam;
    }
    template <class M> static M* Managed(Object* native)
    {
        return reinterpret_cast<M*>(Scripting::GetOrCreateManagedObject(native));
    }
    // A plain panel on the object, for widgets built without a UI root: widgets on it or under it
    // register with it where they stand, where a widget with no panel above it would have its
    // topmost object moved under a new UI root with its own camera and scale.
    static Skarrow_UIPanel_t* AddPlainPanel(GameObject* go)
    {
        return AddScript<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
    }
    // A new object with a plain panel (above).
    // The shared currency bar that screens add at their set-up (UIScreen.AddCurrencyBar): a bare
    // bar under an inactive holder, at its resource path.
    void AddCurrencyBarPrefab()
    {
        GameObject* holder = Make("Templates");
        holder->SetActive(false);
        GameObject* bar = Make("CurrencyBar", holder);
        AddScript<Skarrow_CurrencyBar_t>(bar, GameClass("CurrencyBar"));
        std::string path = SkarrowScreenTexts::kCurrencyBarPath;
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(path.c_str(), PPtr<Object>(bar));
    }

    static GameObject* MakeWithPanel(const char* name, GameObject* parent = nullptr)
    {
        GameObject* made = Make(name, parent);
        AddPlainPanel(made);
        return made;
    }

    // Takes the last layer out of every camera's culling mask and returns it: objects on it are
    // drawn by no camera.
    static int32_t LayerNoCameraDraws()
    {
        constexpr int32_t kLayer = 31;
        QorvArray* cameras = VexelEngine_Camera_get_allCameras_Wrapper(nullptr);
        for (int32_t i = 0; cameras != nullptr && i < qorv::codegen::ArrayLength(cameras); ++i)
        {
            auto* camera = qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(cameras, i);
            const uint32_t mask = uint32_t(VexelEngine_Camera_get_cullingMask_Wrapper(camera, nullptr));
            VexelEngine_Camera_set_cullingMask_Wrapper(camera, int32_t(mask & ~(1u << kLayer)), nullptr);
        }
        return Skarrow_PLIXTools_CameraForLayer(kLayer, nullptr) == nullptr ? kLayer : -1;
    }

private:
    bool m_OwnScreen = false;
};
