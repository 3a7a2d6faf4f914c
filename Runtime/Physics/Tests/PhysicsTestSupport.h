#pragma once
// The physics module's test world: the object model started afresh with the physics classes and a
// message recorder, a time manager and a physics manager in their slots, the world playing. The
// recorder component logs every collision and trigger message it receives (in order, with the
// receiving game object's name and the argument) and may run an action inside a handler, as a
// script would.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "TestSupport/ObjectWorldTest.h"

class TimeManager;

namespace PhysicsTest
{
struct ReceivedMessage
{
    std::string message;
    std::string receiver;
    // The other collider's game object name (trigger messages), or the record's side (collisions).
    std::string argument;
    CollisionRecord* record = nullptr;
    uint8_t flipped = 0;
};
std::vector<ReceivedMessage>& Received();

class MessageRecorder : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(MessageRecorder, Vexel::Component)
public:
    MessageRecorder(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    uint32_t GetSupportedMessages() override { return supported; }
    static void InitializeClass();

    // The supported-messages bits this recorder gives its game object.
    uint32_t supported = 0;
    // Runs after the message was recorded (argument: the message name).
    std::function<void(const std::string&)> onMessage;
};

void RegisterPhysicsTestClasses();

class PhysicsWorldTest : public ObjectWorldTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    MessageRecorder& AddRecorder(GameObject& gameObject, uint32_t supported);
    // One fixed step of the physics manager.
    void Step(int count = 1);

    // The level the engine starts to; Services brings the job system's workers, which then run
    // the kit's steps.
    EngineLevel level = kEngineLevelObjectModel;
    PhysicsManager* manager = nullptr;
};

// Names of the messages received, in order ("receiver:message").
std::vector<std::string> MessageNames();
} // namespace PhysicsTest
