// "OnControllerColliderHit" through the scripting bridge: the managed ControllerColliderHit made
// from a hit of the physics module, and its delivery to the controller's game object.
#include <gtest/gtest.h>
#include <vector>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/ControllerHitBindings.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/FakePhysics.h"
#include "VexelEngine/CharacterController.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/ControllerColliderHit.h"

namespace ControllerHitApiTest
{
// A component that keeps the managed record of every "OnControllerColliderHit" it receives and may
// destroy its game object from the handler, as a script may.
class HitListener : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(HitListener, Vexel::Component)
public:
    HitListener(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
    // Binds the static Receive to the message for this type, together with the message's own
    // parameter type, so delivery to a HitListener ends in one function that gets the receiver as
    // an argument.
    static void InitializeClass()
    {
        GetMessageHandler().RegisterMessageCallback(*GetTypeStatic(), kOnControllerColliderHit, &Receive,
                                                    kOnControllerColliderHit.parameterType);
    }
    static void Receive(Object* receiver, int32_t, MessageData& data)
    {
        auto* listener = static_cast<HitListener*>(receiver);
        // The record is stored before the optional destroy, so a delivery that ends the listener
        // still counts. Nothing of the listener is read once DestroyObjectImmediate has run.
        s_Received.push_back(data.GetData<QorvObject*>());
        if (listener->destroyGameObject)
            DestroyObjectImmediate(&listener->GetGameObject());
    }

    bool destroyGameObject = false;
    // Static because Receive is static, and because the count must stay readable after the
    // listener has gone with its game object. The tests share it, so the fixture empties it before
    // and after each one.
    static inline std::vector<QorvObject*> s_Received;

protected:
    ~HitListener() override = default;
};

template <class TransferFunction> void HitListener::Transfer(TransferFunction& transfer)
{
    // destroyGameObject is not transferred; it is a switch for the running test and no part of the
    // serialized data.
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(HitListener)

void RegisterControllerHitClasses()
{
    FakePhysics::RegisterClasses();
    // The class ID is an offset from the fake's controller ID, so it moves along if that one
    // changes.
    RegisterObjectClass<HitListener>(PhysicsFake::kCharacterControllerID + 20,
                                     {&HitListener::InitializeClass, nullptr, nullptr});
}

class ControllerHitApi : public EngineScriptsTest
{
protected:
    // gtest constructs the fixture before it calls SetUp, so the extra classes are named by the
    // time EngineScriptsTest::SetUp runs.
    ControllerHitApi() { m_ExtraClasses = &RegisterControllerHitClasses; }
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        HitListener::s_Received.clear();
    }
    void TearDown() override
    {
        // Emptied before the base teardown, so no pointer to a managed record is kept past it.
        HitListener::s_Received.clear();
        EngineScriptsTest::TearDown();
    }

    template <class T> static T& Attach(GameObject& gameObject)
    {
        // T must derive from Vexel::Component: the produced object is cast without a check, first
        // to be added to the game object and then to be returned as T.
        Object* object = Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        gameObject.AddComponentInternal(static_cast<Vexel::Component&>(*object));
        return static_cast<T&>(*object);
    }
    static GameObject& NewNativeGameObject(const char* name)
    {
        GameObject* gameObject = static_cast<GameObject*>(
            Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->Reset();
        gameObject->SetName(name);
        return *gameObject;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the fake spans
    // both.
    FakePhysics m_Physics;
};

TEST_F(ControllerHitApi, TheBridgeFillsTheSlotAndAHitBecomesAManagedRecord)
{
    EXPECT_EQ(GetEngineServices().sendControllerColliderHit, &SendControllerColliderHitToScripts);
    GameObject& runner = NewNativeGameObject("Runner");
    auto& controller = Attach<PhysicsFake::CharacterController>(runner);
    auto& wall = Attach<PhysicsFake::BoxCollider>(NewNativeGameObject("Wall"));
    PhysicsControllerHit hit;
    hit.controller = &controller;
    hit.collider = &wall;
    // The vectors differ from each other in the components checked below (point.y 2, normal.x -1,
    // moveDirection.x 1), so two swapped fields would show.
    hit.point = Vector3f(1.0f, 2.0f, 3.0f);
    hit.normal = Vector3f(-1.0f, 0.0f, 0.0f);
    hit.moveDirection = Vector3f(1.0f, 0.0f, 0.0f);
    hit.moveLength = 0.75f;
    auto* record =
        reinterpret_cast<VexelEngine_ControllerColliderHit_t*>(NewScriptControllerColliderHit(hit));
    ASSERT_NE(record, nullptr);
    // Compares identity: the record must hold the very wrapper that Wrap gives for the native
    // component.
    EXPECT_EQ(reinterpret_cast<QorvObject*>(record->m_Controller), Wrap(&controller));
    EXPECT_EQ(reinterpret_cast<QorvObject*>(record->m_Collider), Wrap(&wall));
    EXPECT_EQ(record->m_Point.y, 2.0f);
    EXPECT_EQ(record->m_Normal.x, -1.0f);
    EXPECT_EQ(record->m_MoveDirection.x, 1.0f);
    EXPECT_EQ(record->m_MoveLength, 0.75f);
    EXPECT_EQ(record->m_Push, 0);
}

TEST_F(ControllerHitApi, AHitIsSentToTheControllersGameObjectWhichMayBeDestroyedByIt)
{
    GameObject& runner = NewNativeGameObject("Runner");
    auto& controller = Attach<PhysicsFake::CharacterController>(runner);
    // The listener sits on the controller's game object and the wall on another, so a message that
    // arrives here was addressed through the controller.
    HitListener& listener = Attach<HitListener>(runner);
    auto& wall = Attach<PhysicsFake::BoxCollider>(NewNativeGameObject("Wall"));
    PhysicsControllerHit hit;
    hit.controller = &controller;
    hit.collider = &wall;
    hit.moveLength = 0.5f;
    SendControllerColliderHitToScripts(hit);
    ASSERT_EQ(HitListener::s_Received.size(), 1u);
    auto* record = reinterpret_cast<VexelEngine_ControllerColliderHit_t*>(HitListener::s_Received[0]);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_MoveLength, 0.5f);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(record->m_Collider), Wrap(&wall));

    // A receiver that destroys the game object ends the delivery; nothing of it is touched after.
    const int32_t runnerID = runner.GetInstanceID();
    // Set only now, so the first delivery left the runner whole. After the next send the
    // references runner, controller and listener must not be used.
    listener.destroyGameObject = true;
    SendControllerColliderHitToScripts(hit);
    EXPECT_EQ(HitListener::s_Received.size(), 2u);
    // Looked up by the ID taken beforehand, because the reference itself can no longer be
    // followed.
    EXPECT_EQ(LiveObjectOfID<GameObject>(runnerID), nullptr);

    // A controller without a game object sends nothing.
    auto* loose = static_cast<PhysicsFake::CharacterController*>(Object::Produce(
        PhysicsFake::CharacterController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    // Replaces the pointer to the controller that was destroyed with the runner, before the hit is
    // sent again.
    hit.controller = loose;
    SendControllerColliderHitToScripts(hit);
    EXPECT_EQ(HitListener::s_Received.size(), 2u);
    // No game object owns this controller, so it has to be destroyed by itself.
    DestroyObjectImmediate(loose);
}
} // namespace ControllerHitApiTest
