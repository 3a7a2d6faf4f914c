/*
 * Round-trips the physics manager, the three collider classes and the rigid body through their
 * stored form and checks that values set on a source object come out of the objects read. Each
 * case produces three loose objects of one class, fills the first, hands all three to
 * ObjectTransferRoundTrips and then asks the getters of the others. A failed round trip ends the
 * test at once, since the comparisons after it would mean nothing.
 */
#include <gtest/gtest.h>
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"
#include "TestSupport/ObjectTransferTest.h"

using namespace PhysicsTest;
using ObjectsTest::ObjectTransferRoundTrips;

namespace
{
using PhysicsStoredFormTest = PhysicsWorldTest;

// Creates an object of T's class without adding it to a game object, so destroying it is left to
// the test. The cast holds because the type asked for is T's own.
template <class T> T* Produce()
{
    return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

TEST_F(PhysicsStoredFormTest, ManagerRoundTripsInBothByteOrders)
{
    PhysicsManager* source = Produce<PhysicsManager>();
    source->Reset();
    source->SetGravity(Vector3f(0, -3, 1));
    source->SetDefaultContactOffset(0.05f);
    PhysicsManager* copy = Produce<PhysicsManager>();
    PhysicsManager* swapped = Produce<PhysicsManager>();
    // A manager that is not in the slot reads its matrix and settings as stored.
    ASSERT_TRUE(ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (PhysicsManager* read : {copy, swapped})
    {
        EXPECT_EQ(read->GetGravity(), Vector3f(0, -3, 1));
        EXPECT_FLOAT_EQ(read->GetDefaultContactOffset(), 0.05f);
        EXPECT_EQ(read->GetLayerCollisionMatrix().size(), 32u);
    }
    // These three belong to the test. The fixture's own manager is another object, which stays in
    // the context slot and goes in TearDown.
    for (PhysicsManager* manager : {source, copy, swapped})
        DestroyObjectImmediate(manager);
}

TEST_F(PhysicsStoredFormTest, CollidersRoundTripInBothByteOrders)
{
    BoxCollider* box = Produce<BoxCollider>();
    box->Reset();
    // Size and centre use six different numbers, so a component read into the wrong place gives a
    // mismatch.
    box->SetSize(Vector3f(1, 2, 3));
    box->SetCenter(Vector3f(4, 5, 6));
    box->SetIsTrigger(true);
    BoxCollider* boxCopy = Produce<BoxCollider>();
    BoxCollider* boxSwapped = Produce<BoxCollider>();
    ASSERT_TRUE(ObjectTransferRoundTrips(*box, *boxCopy, *boxSwapped));
    for (BoxCollider* read : {boxCopy, boxSwapped})
    {
        EXPECT_EQ(read->GetSize(), Vector3f(1, 2, 3));
        EXPECT_EQ(read->GetCenter(), Vector3f(4, 5, 6));
        EXPECT_TRUE(read->GetIsTrigger());
    }
    CapsuleCollider* capsule = Produce<CapsuleCollider>();
    capsule->Reset();
    capsule->SetHeight(3.0f);
    capsule->SetDirection(2);
    CapsuleCollider* capsuleCopy = Produce<CapsuleCollider>();
    CapsuleCollider* capsuleSwapped = Produce<CapsuleCollider>();
    ASSERT_TRUE(ObjectTransferRoundTrips(*capsule, *capsuleCopy, *capsuleSwapped));
    for (CapsuleCollider* read : {capsuleCopy, capsuleSwapped})
    {
        EXPECT_FLOAT_EQ(read->GetHeight(), 3.0f);
        EXPECT_EQ(read->GetDirection(), 2);
    }
    SphereCollider* sphere = Produce<SphereCollider>();
    sphere->Reset();
    sphere->SetRadius(2.5f);
    SphereCollider* sphereCopy = Produce<SphereCollider>();
    SphereCollider* sphereSwapped = Produce<SphereCollider>();
    ASSERT_TRUE(ObjectTransferRoundTrips(*sphere, *sphereCopy, *sphereSwapped));
    EXPECT_FLOAT_EQ(sphereCopy->GetRadius(), 2.5f);
    Rigidbody* body = Produce<Rigidbody>();
    body->SetMass(3.0f);
    body->SetIsKinematic(true);
    Rigidbody* bodyCopy = Produce<Rigidbody>();
    Rigidbody* bodySwapped = Produce<Rigidbody>();
    ASSERT_TRUE(ObjectTransferRoundTrips(*body, *bodyCopy, *bodySwapped));
    EXPECT_FLOAT_EQ(bodySwapped->GetMass(), 3.0f);
    EXPECT_TRUE(bodySwapped->GetIsKinematic());
    // The element type is spelled out because the pointers are of four different classes, from
    // which a plain braced list could not deduce one.
    for (Object* object :
         std::initializer_list<Object*>{box, boxCopy, boxSwapped, capsule, capsuleCopy, capsuleSwapped,
                                        sphere, sphereCopy, sphereSwapped, body, bodyCopy, bodySwapped})
        DestroyObjectImmediate(object);
}
} // namespace
