#pragma once
// The object-model world of the physics tests: a time manager and a delayed-call manager in their
// slots of the manager context, the game objects a test makes (their hierarchies destroyed at its
// end) and components added to them. A derived fixture starts the engine and installs its own
// managers around these: InstallWorldManagers before its own, and DestroyWorldObjects before and
// RemoveWorldManagers after taking its own out. Main thread only.
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

class ObjectWorldTest : public ::testing::Test
{
protected:
    void InstallWorldManagers()
    {
        time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        time->Reset();
        time->AwakeFromLoad(0);
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        delayedCalls =
            Object::Produce(DelayedCallManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, delayedCalls);
    }
    void DestroyWorldObjects()
    {
        for (int32_t id : objects)
        {
            if (GameObject* gameObject = LiveObjectOfID<GameObject>(id))
                DestroyGameObjectHierarchy(*gameObject);
        }
        objects.clear();
    }
    void RemoveWorldManagers()
    {
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, nullptr);
        DestroyObjectImmediate(delayedCalls);
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroyObjectImmediate(time);
    }

    GameObject& MakeObject(const char* name, const Vector3f& position, uint32_t layer = 0)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        gameObject->SetLayer(layer);
        SetPosition(*gameObject->GetTransform(), position);
        objects.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }
    template <class T> T& Add(GameObject& gameObject)
    {
        return *static_cast<T*>(AddComponentOf(gameObject, T::kPersistentTypeID));
    }
    Vexel::Component* AddComponentOf(GameObject& gameObject, int32_t persistentTypeID)
    {
        Vexel::Component* component = AddComponentUnchecked(gameObject, persistentTypeID);
        EXPECT_NE(component, nullptr);
        return component;
    }
    // Runs the delayed calls of the frame (deferred destruction among them).
    void RunDelayedCalls()
    {
        static_cast<DelayedCallManager*>(delayedCalls)->Update(DelayedCallManager::kRunDynamicFrameRate);
    }

    TimeManager* time = nullptr;
    Object* delayedCalls = nullptr;
    std::vector<int32_t> objects;
};
