#pragma once
// The UI toolkit's engine fixture: the engine test with a 1024 x 768 screen, so that cameras have a
// view (the device screen state set to it, or a fake screen manager when the player has none), and
// the toolkit tests' small helpers: a new object under a parent, a script added the way scripts add
// one, the managed object of an engine object.
#include <gtest/gtest.h>
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "TestSupport/FakeScreenManager.h"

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
    template <class M> static M* Managed(Object* native)
    {
        return reinterpret_cast<M*>(Scripting::GetOrCreateManagedObject(native));
    }

private:
    bool m_OwnScreen = false;
};
