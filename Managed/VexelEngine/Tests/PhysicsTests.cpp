// The 3D and 2D physics API over the physics bindings, the fake 3D physics module and the 2D
// physics module: ray casts with their defaults, zero directions and unit directions, hits written
// field by field with the collider's wrapper, the layer collision matrix, the components' values,
// the character controller's moves, the plane, the collision and controller-hit records, and the
// 2D queries.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include <cstring>
#include <functional>
#include "Managed/VexelEngine/NativeForms.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/PhysicsScriptingClasses.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include <box2d/b2_fixture.h>
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Transform/Transform.h"
#include "TestSupport/FakePhysics.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/BoxCollider2D.h"
#include "VexelEngine/CapsuleCollider.h"
#include "VexelEngine/CharacterController.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Collider2D.h"
#include "VexelEngine/Collision.h"
#include "VexelEngine/Collision2D.h"
#include "VexelEngine/ContactPoint.h"
#include "VexelEngine/ContactPoint2D.h"
#include "VexelEngine/ControllerColliderHit.h"
#include "VexelEngine/Physics.h"
#include "VexelEngine/Physics2D.h"
#include "VexelEngine/Plane.h"
#include "VexelEngine/Ray.h"
#include "VexelEngine/RaycastHit.h"
#include "VexelEngine/RaycastHit2D.h"
#include "VexelEngine/Rigidbody.h"

namespace
{
using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
namespace fake = PhysicsFake;

// Stands for an unbounded ray. Infinity compares equal to itself, so the distances recorded by the
// fake module can be checked with a plain EXPECT_EQ.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Compares exactly, with no tolerance, so expected values have to be ones that float arithmetic
// reaches exactly, such as 5 - 0.5 = 4.5. A zero component may come out as -0 and still match,
// while a NaN never does.
bool Same(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// GoogleTest builds a new fixture for each test, so the fake module's query log starts empty and
// indexes such as queries[0] count from that test's own first cast. The helpers come in two kinds:
// 3D components are attached natively as fakes, while 2D colliders are real ones from the 2D
// module.
class PhysicsApi : public EngineScriptsTest
{
protected:
    // The fixture's constructor runs before SetUp, so the pointer is already set when any SetUp
    // code or test body runs.
    PhysicsApi() { m_ExtraClasses = &FakePhysics::RegisterClasses; }

    // Does what a script's "new GameObject(name)" does, in two steps: the bare managed object is
    // allocated, then its constructor is looked up by signature and called.
    QorvObject* NewGameObject(const char* name, uint32_t layer = 0)
    {
        QorvObject* gameObject = qorv::codegen::New(EngineClass("GameObject"));
        Call<void>(Member("VexelEngine.GameObject", ".ctor", {"System.String"}), gameObject,
                   qorv::codegen::NewString(name));
        // Has to follow the constructor call, because Native dereferences the pointer to the
        // native object that the wrapper holds.
        Native(gameObject).SetLayer(layer);
        return gameObject;
    }
    // Neither the cast nor the pointer is checked, so the argument has to be the wrapper of a live
    // GameObject.
    static GameObject& Native(QorvObject* gameObject)
    {
        return *static_cast<GameObject*>(ScriptingWrapper::GetCachedPointer(gameObject));
    }
    // A component made and attached natively, so that it has no managed wrapper yet.
    template <class T> static T& Attach(QorvObject* gameObject)
    {
        Object* object = Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        Native(gameObject).AddComponentInternal(static_cast<Vexel::Component&>(*object));
        return static_cast<T&>(*object);
    }
    // Gives the box a game object of its own and writes the centre straight into the fake, so no
    // wrapper is made on the way. The box reaches half a unit to each side by default: with centre
    // (0, 0, 5) its near face lies at z = 4.5, which is where the distances expected below come
    // from.
    fake::BoxCollider& Box(const Vector3f& center, uint32_t layer = 0)
    {
        fake::BoxCollider& box = Attach<fake::BoxCollider>(NewGameObject("Box", layer));
        box.center = center;
        return box;
    }
    // Gets the object's wrapper through Wrap and views it as the generated struct T. The cast is
    // unchecked, so T has to be the struct of the object's class or of one of its base classes.
    template <class T> static T* Wrapper(Object& object) { return reinterpret_cast<T*>(Wrap(&object)); }
    // A box collider of the 2D physics module, added the engine's way (its shapes are built).
    static BoxCollider2D& Box2D(QorvObject* gameObject)
    {
        return *static_cast<BoxCollider2D*>(
            AddComponentUnchecked(Native(gameObject), ClassID::BoxCollider2D));
    }
    // A hit with a non-null junk collider and zeros elsewhere. It lets a test tell a collider
    // field that was cleared or written from one that was left alone. The pointer leads nowhere
    // and must be overwritten before anything dereferences it.
    static VexelEngine_RaycastHit_t Garbage()
    {
        VexelEngine_RaycastHit_t hit{};
        hit.m_Collider = reinterpret_cast<VexelEngine_Component_t*>(uintptr_t(0x5a5a5a5a));
        return hit;
    }

    // Records the queries it receives in order, and hands out the collision flags queued in
    // moveFlags. As a member it is built after the base class but before this class's constructor
    // body.
    FakePhysics m_Physics; // in the slots before the engine starts
};

// A direction of length 1e-05 or less is a miss without a query: the hit's collider is cleared,
// RaycastAll answers an empty array.
TEST_F(PhysicsApi, AZeroDirectionMissesWithoutAQuery)
{
    // Gives the scene something to hit, so the misses below can't be put down to an empty world.
    Box(Vector3f(0, 0, 0));
    const Vector3f origin(0, 0, -5), zero(0, 0, 0);
    EXPECT_FALSE(VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3(origin, zero, nullptr));
    VexelEngine_RaycastHit_t hit = Garbage();
    EXPECT_FALSE(
        VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef(
            origin, zero, &hit, nullptr));
    // The junk pointer from Garbage is gone, so a miss does write the caller's hit; a script that
    // reads the collider after a miss sees null and no stale reference.
    EXPECT_EQ(hit.m_Collider, nullptr);
    // The length here is 0.000005, that is 5e-06: not zero, but under the 1e-05 limit. This shows
    // that the length is tested and not equality with the zero vector.
    QorvArray* all = VexelEngine_Physics_RaycastAll_VexelEngine_Vector3_VexelEngine_Vector3(
        origin, Vector3f(0, 0.000005f, 0), nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(ArrayLength(all), 0);
    // Even an empty result is typed as an array of RaycastHit, so script code can use it like a
    // filled one.
    EXPECT_EQ(all->object.klass->elementClass, EngineClass("RaycastHit"));
    // All three calls were decided before the module was reached; a cast that was sent and missed
    // would have left an entry here.
    EXPECT_TRUE(m_Physics.queries.empty());
}

// (0, 0, 10) is cast as (0, 0, 1); the distance is in world units along it; every field of the
// hit arrives.
TEST_F(PhysicsApi, TheDirectionIsMadeUnitLengthAndTheHitArrivesWhole)
{
    fake::BoxCollider& box = Box(Vector3f(0, 0, 5));
    VexelEngine_RaycastHit_t hit = Garbage();
    ASSERT_TRUE(VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef(
        Vector3f(0, 0, 0), Vector3f(0, 0, 10), &hit, nullptr));
    ASSERT_EQ(m_Physics.queries.size(), 1u);
    // Checks what the module was given, not just the outcome: the length of 10 has been divided
    // out before the call.
    EXPECT_TRUE(Same(m_Physics.queries[0].direction, Vector3f(0, 0, 1)));
    // The near face is at 5 - 0.5 = 4.5. Had the distance been counted in lengths of the given
    // direction, it would be 0.45.
    EXPECT_EQ(hit.m_Distance, 4.5f);
    EXPECT_TRUE(Same(hit.m_Point, Vector3f(0, 0, 4.5f)));
    EXPECT_TRUE(Same(hit.m_Normal, Vector3f(0, 0, -1)));
    EXPECT_EQ(hit.m_FaceID, 0);
    EXPECT_EQ(hit.m_UV.x, 0.0f);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(hit.m_Collider), box.GetCachedScriptingObject());
    // The wrapper has the collider's concrete class, although the property is declared with the
    // base class Collider, so a script can cast it down.
    EXPECT_EQ(VexelEngine_RaycastHit_get_collider(&hit, nullptr)->object.klass, EngineClass("BoxCollider"));
}

// The collider's wrapper is made by the first hit and answered again by the next ones, also in
// RaycastAll's elements, each of which is written at its own element's place.
TEST_F(PhysicsApi, AHitMakesTheCollidersWrapperOnce)
{
    fake::BoxCollider& near = Box(Vector3f(0, 0, 3));
    fake::BoxCollider& far = Box(Vector3f(0, 0, 8));
    // Attach makes no wrapper. This guards the test's premise: if one existed already, the checks
    // below couldn't show that the hit makes it.
    ASSERT_EQ(near.GetCachedScriptingObject(), nullptr);
    VexelEngine_RaycastHit_t first{}, second{};
    ASSERT_TRUE(VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef(
        Vector3f(0, 0, 0), Vector3f(0, 0, 1), &first, nullptr));
    // Read after the first cast on purpose, since that cast is what fills the native object's
    // cached wrapper.
    QorvObject* wrapper = near.GetCachedScriptingObject();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(first.m_Collider), wrapper);
    ASSERT_TRUE(VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef(
        Vector3f(0, 0, 0), Vector3f(0, 0, 1), &second, nullptr));
    EXPECT_EQ(second.m_Collider, first.m_Collider);

    // The direction has length 2 and is made unit length here too: the distances come back as 2.5
    // and 7.5, not halved.
    QorvArray* all = VexelEngine_Physics_RaycastAll_VexelEngine_Vector3_VexelEngine_Vector3(
        Vector3f(0, 0, 0), Vector3f(0, 0, 2), nullptr);
    ASSERT_EQ(ArrayLength(all), 2);
    const auto& a = ArrayElement<VexelEngine_RaycastHit_t>(all, 0);
    const auto& b = ArrayElement<VexelEngine_RaycastHit_t>(all, 1);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(a.m_Collider), wrapper);
    EXPECT_EQ(a.m_Distance, 2.5f);
    // The two casts before reported the nearer box, so the far box first gets its wrapper while
    // this array is filled.
    EXPECT_EQ(reinterpret_cast<QorvObject*>(b.m_Collider), far.GetCachedScriptingObject());
    // 8 - 0.5 = 7.5. The two elements hold different distances, so a fill that wrote both hits
    // into one place would be noticed.
    EXPECT_EQ(b.m_Distance, 7.5f);
    EXPECT_TRUE(Same(b.m_Point, Vector3f(0, 0, 7.5f)));
    EXPECT_TRUE(Same(b.m_Normal, Vector3f(0, 0, -1)));
}

// Without distance, mask or trigger arguments every overload casts an unbounded ray on every
// layer but layer 2, following the global trigger setting.
TEST_F(PhysicsApi, TheDefaultsCastFarAndSkipLayerTwo)
{
    // The box is straight ahead but on layer 2, so the five casts below miss because of the
    // default mask and not for want of a target.
    Box(Vector3f(0, 0, 5), 2);
    const Vector3f origin(0, 0, 0), forward(0, 0, 1);
    const VexelEngine_Ray_t ray{origin, forward};
    VexelEngine_RaycastHit_t hit{};
    EXPECT_FALSE(
        VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3(origin, forward, nullptr));
    EXPECT_FALSE(
        VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_RaycastHitRef(
            origin, forward, &hit, nullptr));
    EXPECT_FALSE(VexelEngine_Physics_Raycast_VexelEngine_Ray(ray, nullptr));
    EXPECT_FALSE(VexelEngine_Physics_Raycast_VexelEngine_Ray_VexelEngine_RaycastHitRef(ray, &hit, nullptr));
    EXPECT_EQ(ArrayLength(VexelEngine_Physics_RaycastAll_VexelEngine_Ray(ray, nullptr)), 0);
    // One query for each of the five calls above, kept in call order; the indexes below rely on
    // that order, so a call added in between shifts them.
    ASSERT_EQ(m_Physics.queries.size(), 5u);
    for (const FakePhysicsQuery& query : m_Physics.queries)
    {
        EXPECT_EQ(query.distance, kInfinity);
        // -5 is ~(1 << 2): all bits set except bit 2, which stands for layer 2.
        EXPECT_EQ(query.layerMask, -5);
        EXPECT_EQ(query.queryTriggerInteraction, 0);
    }
    // The overload without a hit parameter asks the module for a yes or no, while the one with a
    // hit parameter asks for the nearest hit. They are different module calls, so both need their
    // defaults checked.
    EXPECT_EQ(m_Physics.queries[0].kind, FakePhysicsQuery::kRaycastTest);
    EXPECT_EQ(m_Physics.queries[1].kind, FakePhysicsQuery::kRaycast);
    EXPECT_EQ(m_Physics.queries[4].kind, FakePhysicsQuery::kRaycastAll);

    // The mask 1 << 2 names layer 2 itself, so the box the defaults skipped is now found. Its face
    // at 4.5 is within reach of 10, but beyond the reach of 4 in the next call.
    EXPECT_TRUE(VexelEngine_Physics_Raycast_VexelEngine_Ray_Single_Int32(ray, 10.0f, 1 << 2, nullptr));
    EXPECT_FALSE(VexelEngine_Physics_Raycast_VexelEngine_Ray_Single_Int32(ray, 4.0f, 1 << 2, nullptr))
        << "too near";
    // A mask of -1 has all bits set, layer 2 included. Interaction 1 leaves out triggers, and the
    // box isn't one, so it is still hit.
    EXPECT_TRUE(
        VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3_Single_Int32_VexelEngine_QueryTriggerInteraction(
            origin, forward, 10.0f, -1, 1, nullptr));
    EXPECT_EQ(m_Physics.queries.back().queryTriggerInteraction, 1);
}

// Query-trigger interaction 1 leaves triggers out; 2 hits them.
TEST_F(PhysicsApi, TriggersFollowTheQueryTriggerInteraction)
{
    // The trigger flag is set through the managed setter, which takes a wrapper, so the box is
    // wrapped here without waiting for a hit to do it.
    QorvObject* box = Wrap(&Box(Vector3f(0, 0, 5)));
    VexelEngine_Collider_set_isTrigger_Wrapper(reinterpret_cast<VexelEngine_Collider_t*>(box), true, nullptr);
    const VexelEngine_Ray_t ray{Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    // This cast and the next differ in the interaction argument alone: the same ray, reach and
    // full mask, so the change from miss to hit comes from that value.
    EXPECT_FALSE(VexelEngine_Physics_Raycast_VexelEngine_Ray_Single_Int32_VexelEngine_QueryTriggerInteraction(
        ray, kInfinity, -1, 1, nullptr));
    EXPECT_TRUE(VexelEngine_Physics_Raycast_VexelEngine_Ray_Single_Int32_VexelEngine_QueryTriggerInteraction(
        ray, kInfinity, -1, 2, nullptr));
}

// The matrix is symmetric: a pair set as (3, 9) reads the same as (9, 3) and can be cleared in
// either order. Layers run from 0 to 31; a call with a number outside that range logs an error,
// and the getter then answers false.
TEST_F(PhysicsApi, TheLayerCollisionMatrixRefusesLayersOutsideTheRange)
{
    EXPECT_FALSE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(3, 9, nullptr));
    VexelEngine_Physics_IgnoreLayerCollision_Wrapper(3, 9, true, nullptr);
    EXPECT_TRUE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(3, 9, nullptr));
    EXPECT_TRUE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(9, 3, nullptr));
    VexelEngine_Physics_IgnoreLayerCollision_Wrapper(9, 3, false, nullptr);
    EXPECT_FALSE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(3, 9, nullptr));
    // Opened after the valid calls, so the count below covers the two bad calls alone.
    LogCapture log;
    // 32 is the first number above the range and -1, in the next call, the first below it; the two
    // calls check both ends and log one error apiece.
    VexelEngine_Physics_IgnoreLayerCollision_Wrapper(3, 32, true, nullptr);
    EXPECT_FALSE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(-1, 0, nullptr));
    EXPECT_EQ(log.Count(kLogTypeError), 2u);
    EXPECT_TRUE(log.Contains("layer numbers must be between 0 and 31"));
}

// isGrounded is the "below" flag (4) of the last move.
TEST_F(PhysicsApi, TheCharacterControllerIsGroundedAfterAMoveThatReportsBelow)
{
    fake::CharacterController& native = Attach<fake::CharacterController>(NewGameObject("Runner"));
    auto* controller = Wrapper<VexelEngine_CharacterController_t>(native);
    // The fake answers one entry per move, in this order, so the three Move calls below return 4,
    // 1 and 5.
    m_Physics.moveFlags = {4, 1, 5};
    // Before the first move there are no flags to look at, and the answer is false.
    EXPECT_FALSE(VexelEngine_CharacterController_get_isGrounded_Wrapper(controller, nullptr));
    EXPECT_EQ(VexelEngine_CharacterController_Move(controller, Vector3f(0, -1, 2), nullptr), 4);
    EXPECT_TRUE(VexelEngine_CharacterController_get_isGrounded_Wrapper(controller, nullptr));
    // With this fake the velocity read back equals the motion just passed, with no division by a
    // time step.
    EXPECT_TRUE(Same(VexelEngine_CharacterController_get_velocity(controller, nullptr), Vector3f(0, -1, 2)));
    // Flag 1 comes without the 4, so this move takes the grounded state away: the state follows
    // the latest move and isn't kept from earlier ones.
    EXPECT_EQ(VexelEngine_CharacterController_Move(controller, Vector3f(1, 0, 0), nullptr), 1);
    EXPECT_FALSE(VexelEngine_CharacterController_get_isGrounded_Wrapper(controller, nullptr));
    // 5 is 4 | 1. isGrounded has to test the bit and not compare the whole value with 4, or a
    // controller touching something else as well would count as airborne. A zero motion still
    // counts as a move and replaces the flags.
    EXPECT_EQ(VexelEngine_CharacterController_Move(controller, Vector3f(0, 0, 0), nullptr), 5);
    EXPECT_TRUE(VexelEngine_CharacterController_get_isGrounded_Wrapper(controller, nullptr));

    VexelEngine_CharacterController_set_height_Wrapper(controller, 1.5f, nullptr);
    VexelEngine_CharacterController_set_center(controller, Vector3f(0, 0.75f, 0), nullptr);
    VexelEngine_CharacterController_set_detectCollisions_Wrapper(controller, false, nullptr);
    EXPECT_EQ(VexelEngine_CharacterController_get_height_Wrapper(controller, nullptr), 1.5f);
    EXPECT_TRUE(Same(VexelEngine_CharacterController_get_center(controller, nullptr), Vector3f(0, 0.75f, 0)));
    // Compared with the fake's own field, so the test doesn't depend on which default the fake
    // uses.
    EXPECT_EQ(VexelEngine_CharacterController_get_skinWidth_Wrapper(controller, nullptr), native.skinWidth);
    EXPECT_FALSE(native.detectCollisions);
}

// Values written through the managed setters are read from the fakes' fields or back through the
// getters. At the end the box is destroyed to show how a wrapper behaves once its native object is
// gone.
TEST_F(PhysicsApi, ComponentValuesReachTheModule)
{
    QorvObject* gameObject = NewGameObject("Crate");
    fake::Rigidbody& body = Attach<fake::Rigidbody>(gameObject);
    fake::BoxCollider& box = Attach<fake::BoxCollider>(gameObject);
    fake::CapsuleCollider& capsule = Attach<fake::CapsuleCollider>(gameObject);
    // The fake doesn't link components by itself, so the link is made by hand. The capsule on the
    // same game object gets none, and that's why its attached body is null further down.
    box.attachedRigidbody = &body;
    auto* rigidbody = Wrapper<VexelEngine_Rigidbody_t>(body);
    VexelEngine_Rigidbody_set_useGravity_Wrapper(rigidbody, false, nullptr);
    VexelEngine_Rigidbody_set_isKinematic_Wrapper(rigidbody, true, nullptr);
    VexelEngine_Rigidbody_set_position(rigidbody, Vector3f(1, 2, 3), nullptr);
    EXPECT_FALSE(body.useGravity);
    EXPECT_TRUE(body.isKinematic);
    EXPECT_TRUE(Same(body.position, Vector3f(1, 2, 3)));

    auto* boxWrapper = Wrapper<VexelEngine_BoxCollider_t>(box);
    // The same managed object seen as its base class. The generated structs are converted with a
    // reinterpret_cast, so the compiler doesn't check that the class fits.
    auto* asCollider = reinterpret_cast<VexelEngine_Collider_t*>(boxWrapper);
    VexelEngine_BoxCollider_set_center(boxWrapper, Vector3f(0, 1, 0), nullptr);
    VexelEngine_BoxCollider_set_size(boxWrapper, Vector3f(2, 4, 6), nullptr);
    EXPECT_TRUE(Same(VexelEngine_BoxCollider_get_center(boxWrapper, nullptr), Vector3f(0, 1, 0)));
    EXPECT_TRUE(Same(VexelEngine_BoxCollider_get_size(boxWrapper, nullptr), Vector3f(2, 4, 6)));
    // Bounds hold half sizes: the size (2, 4, 6) gives the extent (1, 2, 3). The centre stays at
    // (0, 1, 0) although the body's position was set to (1, 2, 3), so that position doesn't shift
    // the fake's bounds.
    const AABB bounds = VexelEngine_Collider_get_bounds(asCollider, nullptr);
    EXPECT_TRUE(Same(bounds.m_Center, Vector3f(0, 1, 0)));
    EXPECT_TRUE(Same(bounds.m_Extent, Vector3f(1, 2, 3)));
    EXPECT_EQ(reinterpret_cast<QorvObject*>(
                  VexelEngine_Collider_get_attachedRigidbody_Wrapper(asCollider, nullptr)),
              &rigidbody->object);
    EXPECT_TRUE(VexelEngine_Collider_get_enabled_Wrapper(asCollider, nullptr));
    VexelEngine_Collider_set_enabled_Wrapper(asCollider, false, nullptr);
    EXPECT_FALSE(box.enabled);
    EXPECT_FALSE(VexelEngine_Collider_get_isTrigger_Wrapper(asCollider, nullptr));

    auto* capsuleWrapper = Wrapper<VexelEngine_CapsuleCollider_t>(capsule);
    VexelEngine_CapsuleCollider_set_height_Wrapper(capsuleWrapper, 3.0f, nullptr);
    VexelEngine_CapsuleCollider_set_center(capsuleWrapper, Vector3f(0, 1.5f, 0), nullptr);
    EXPECT_EQ(VexelEngine_CapsuleCollider_get_height_Wrapper(capsuleWrapper, nullptr), 3.0f);
    EXPECT_TRUE(Same(VexelEngine_CapsuleCollider_get_center(capsuleWrapper, nullptr), Vector3f(0, 1.5f, 0)));
    // Also shows that the getter turns a null native body into a null reference instead of
    // wrapping or raising something.
    EXPECT_EQ(VexelEngine_Collider_get_attachedRigidbody_Wrapper(
                  reinterpret_cast<VexelEngine_Collider_t*>(capsuleWrapper), nullptr),
              nullptr);

    // Ends the native object while the managed one lives on. From here the reference box dangles
    // and must not be used; boxWrapper and asCollider still point to a valid managed object, and
    // calls on them raise an exception.
    DestroyObjectImmediate(&box);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_BoxCollider_get_center(boxWrapper, nullptr); }),
              "System.NullReferenceException: ");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Collider_get_enabled_Wrapper(asCollider, nullptr); }),
              "System.NullReferenceException: ");
}

// Without a physics module the queries miss and the getters answer zero.
TEST_F(PhysicsApi, WithoutAPhysicsModuleQueriesMiss)
{
    // Stands in the path of the ray below, so the miss comes from the empty module slot.
    Box(Vector3f(0, 0, 5));
    // Both service slots hold null while these two objects live, which is the rest of the test
    // body.
    ScopedEngineService<IPhysics*> noPhysics(&EngineServices::physics, nullptr);
    ScopedEngineService<IPhysics2D*> noPhysics2D(&EngineServices::physics2D, nullptr);
    const Vector3f origin(0, 0, 0), forward(0, 0, 1);
    EXPECT_FALSE(
        VexelEngine_Physics_Raycast_VexelEngine_Vector3_VexelEngine_Vector3(origin, forward, nullptr));
    // The array calls still answer an array of length 0 and not null, so a script that loops over
    // the result needs no extra test.
    EXPECT_EQ(ArrayLength(VexelEngine_Physics_RaycastAll_VexelEngine_Vector3_VexelEngine_Vector3(
                  origin, forward, nullptr)),
              0);
    EXPECT_EQ(ArrayLength(VexelEngine_Physics2D_OverlapPointAll(Vector2f(0, 0), -1, nullptr)), 0);
    EXPECT_FALSE(VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(1, 2, nullptr));
}

// Covers the three ways to build a plane and then casts rays at one of them. A plane is a unit
// normal n and a distance d, with dot(n, p) + d = 0 for the points p on it.
TEST_F(PhysicsApi, PlanesFromPointsNormalsAndTheirRayCasts)
{
    VexelEngine_Plane_t plane{};
    // The normal is the cross product (b - a) x (c - a), here (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
    // The order of the points picks the side it faces: with the last two swapped it would be (0,
    // -1, 0).
    VexelEngine_Plane_ctor_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Vector3(
        &plane, Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0), nullptr);
    EXPECT_TRUE(Same(VexelEngine_Plane_get_normal(&plane, nullptr), Vector3f(0, 1, 0)));
    EXPECT_EQ(VexelEngine_Plane_get_distance(&plane, nullptr), 0.0f);

    VexelEngine_Plane_t lifted{};
    // The normal (0, 5, 0) is made unit length first. The distance is then minus its dot product
    // with the point: -(0 * 3 + 1 * 2 + 0 * 1) = -2.
    VexelEngine_Plane_ctor_VexelEngine_Vector3_VexelEngine_Vector3(&lifted, Vector3f(0, 5, 0),
                                                                   Vector3f(3, 2, 1), nullptr);
    EXPECT_TRUE(Same(lifted.m_Normal, Vector3f(0, 1, 0)));
    EXPECT_EQ(lifted.m_Distance, -2.0f);
    VexelEngine_Plane_t given{};
    // Here the distance is taken as given: the normal shrinks from length 2 to 1, but 4 stays 4
    // and isn't divided along with it.
    VexelEngine_Plane_ctor_VexelEngine_Vector3_Single(&given, Vector3f(0, 0, 2), 4.0f, nullptr);
    EXPECT_TRUE(Same(given.m_Normal, Vector3f(0, 0, 1)));
    EXPECT_EQ(given.m_Distance, 4.0f);

    struct Case
    {
        const char* name;
        VexelEngine_Ray_t ray;
        bool result;
        float enter;
    };
    // The cases use the plane y = 0 facing up, where enter is -(origin.y) / direction.y. Away: -1
    // / 1 = -1, behind the origin, so no hit. Towards: -3 / -1 = 3, a hit. Parallel would divide
    // by zero and answers 0 instead.
    const Case cases[] = {
        {"parallel", {Vector3f(0, 1, 0), Vector3f(1, 0, 0)}, false, 0.0f},
        {"away", {Vector3f(0, 1, 0), Vector3f(0, 1, 0)}, false, -1.0f},
        {"towards", {Vector3f(0, 3, 0), Vector3f(0, -1, 0)}, true, 3.0f},
    };
    for (const Case& c : cases)
    {
        // No case expects 99, so the check below also proves that enter is written when the cast
        // answers false.
        float enter = 99.0f;
        EXPECT_EQ(VexelEngine_Plane_Raycast(&plane, c.ray, &enter, nullptr), c.result) << c.name;
        EXPECT_EQ(enter, c.enter) << c.name;
    }
}

// A collision message's data becomes a managed Collision: the module's values field by field, the
// other side's components as their wrappers, the contacts as values; no module, no collision.
TEST_F(PhysicsApi, ACollisionMessageBecomesAManagedCollision)
{
    // The body and the collider sit on different game objects, so a mix-up of the two references
    // can't pass unnoticed.
    fake::Rigidbody& body = Attach<fake::Rigidbody>(NewGameObject("Body"));
    fake::BoxCollider& shape = Attach<fake::BoxCollider>(NewGameObject("Shape"));
    PhysicsCollision sent;
    sent.impulse = Vector3f(0, 9, 0);
    sent.relativeVelocity = Vector3f(1, -2, 3);
    sent.rigidbody = &body;
    sent.collider = &shape;
    PhysicsContactPoint contact;
    contact.point = Vector3f(4, 5, 6);
    contact.normal = Vector3f(0, 1, 0);
    contact.thisColliderInstanceID = 11;
    contact.otherColliderInstanceID = 12;
    contact.separation = -0.5f;
    sent.contacts.push_back(contact);
    sent.contacts.push_back(contact);
    // The two contacts are otherwise the same. This one difference shows that the array's elements
    // are filled from their own contacts and in order.
    sent.contacts[1].separation = 0.25f;
    // Holds the address of sent and no copy, so sent has to outlive it. The test uses this below:
    // it changes sent and converts the same data again.
    const MessageData data(&sent, nullptr);

    auto* collision = reinterpret_cast<VexelEngine_Collision_t*>(NewScriptCollision(data));
    ASSERT_NE(collision, nullptr);
    EXPECT_TRUE(Same(collision->m_Impulse, Vector3f(0, 9, 0)));
    EXPECT_TRUE(Same(collision->m_RelativeVelocity, Vector3f(1, -2, 3)));
    EXPECT_EQ(&collision->m_Rigidbody->object, Wrap(&body));
    EXPECT_EQ(reinterpret_cast<QorvObject*>(collision->m_Collider), Wrap(&shape));
    ASSERT_NE(collision->m_Contacts, nullptr);
    ASSERT_EQ(ArrayLength(collision->m_Contacts), 2u);
    const auto& first = ArrayElement<VexelEngine_ContactPoint_t>(collision->m_Contacts, 0);
    EXPECT_TRUE(Same(first.m_Point, Vector3f(4, 5, 6)));
    EXPECT_TRUE(Same(first.m_Normal, Vector3f(0, 1, 0)));
    EXPECT_EQ(first.m_ThisColliderInstanceID, 11);
    EXPECT_EQ(first.m_OtherColliderInstanceID, 12);
    EXPECT_EQ(first.m_Separation, -0.5f);
    EXPECT_EQ(ArrayElement<VexelEngine_ContactPoint_t>(collision->m_Contacts, 1).m_Separation, 0.25f);

    // Seen by the next conversion through the pointer in data. A collision with a plain collider
    // has no body, and that gives a null field rather than a failed conversion.
    sent.rigidbody = nullptr;
    collision = reinterpret_cast<VexelEngine_Collision_t*>(NewScriptCollision(data));
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->m_Rigidbody, nullptr);
    // Null data gives no collision object at all, in contrast to the null body just above.
    EXPECT_EQ(NewScriptCollision(MessageData(static_cast<PhysicsCollision*>(nullptr), nullptr)), nullptr);
    // The data is still valid here, so the null result comes from the empty module slot alone.
    ScopedEngineService<IPhysics*> noPhysics(&EngineServices::physics, nullptr);
    EXPECT_EQ(NewScriptCollision(data), nullptr);
}

// A collision reports the rigid body's game object and transform, even when the collider is on a
// child; contacts are the same array each time.
TEST_F(PhysicsApi, ACollisionReportsItsRigidBodysGameObject)
{
    QorvObject* parent = NewGameObject("Body");
    QorvObject* child = NewGameObject("Shape");
    fake::Rigidbody& body = Attach<fake::Rigidbody>(parent);
    fake::BoxCollider& shape = Attach<fake::BoxCollider>(child);
    // Built by hand and not from a message, so the fields can be set to combinations of the test's
    // choosing. New only allocates; the constructor is a separate call.
    auto* collision = qorv::codegen::New<VexelEngine_Collision_t>(EngineClass("Collision"));
    VexelEngine_Collision_ctor(collision, nullptr);
    collision->m_Rigidbody = Wrapper<VexelEngine_Rigidbody_t>(body);
    collision->m_Collider = Wrapper<VexelEngine_Collider_t>(shape);
    collision->m_Impulse = Vector3f(0, 9, 0);
    collision->m_Contacts = qorv::codegen::NewArray(EngineClass("ContactPoint"), 2);
    // Only the last of the two elements gets a value, so reading it back below shows that the
    // enumerator reached the end.
    ArrayElement<VexelEngine_ContactPoint_t>(collision->m_Contacts, 1).m_Separation = -0.25f;

    EXPECT_EQ(reinterpret_cast<QorvObject*>(VexelEngine_Collision_get_gameObject(collision, nullptr)),
              parent);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(VexelEngine_Collision_get_transform(collision, nullptr)),
              Wrap(Native(parent).GetTransform()));
    // With both a body and a collider present, the body is the one answered.
    EXPECT_EQ(reinterpret_cast<QorvObject*>(VexelEngine_Collision_get_other(collision, nullptr)),
              &collision->m_Rigidbody->object);
    EXPECT_EQ(VexelEngine_Collision_get_contacts(collision, nullptr), collision->m_Contacts);
    // No copy is made for the caller, so code that writes into the returned array changes the
    // collision's own contacts.
    EXPECT_EQ(VexelEngine_Collision_get_contacts(collision, nullptr),
              VexelEngine_Collision_get_contacts(collision, nullptr));
    EXPECT_TRUE(Same(VexelEngine_Collision_get_impulse(collision, nullptr), Vector3f(0, 9, 0)));
    // Stays zero although the impulse isn't, so it must not be taken for a value derived from the
    // impulse.
    EXPECT_TRUE(Same(VexelEngine_Collision_get_frictionForceSum(collision, nullptr), Vector3f(0, 0, 0)));

    QorvObject* enumerator = VexelEngine_Collision_GetEnumerator(collision, nullptr);
    // The enumerator is known only as a plain object, so its methods are looked up by name on its
    // run-time class and invoked through Call.
    const QorvMethod* moveNext = MethodNamed(enumerator->klass, "MoveNext");
    const QorvMethod* current = MethodNamed(enumerator->klass, "get_Current");
    int32_t count = 0;
    float lastSeparation = 0.0f;
    while (Call<bool>(moveNext, enumerator))
    {
        ++count;
        QorvObject* boxed = Call<QorvObject*>(current, enumerator);
        // The contact arrives boxed: an object header followed by the struct. Adding 1 to the
        // object pointer steps over the header to the first byte of the contact.
        lastSeparation = reinterpret_cast<VexelEngine_ContactPoint_t*>(boxed + 1)->m_Separation;
    }
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lastSeparation, -0.25f);

    // Without a body the game object comes from the collider, so the answer moves from the parent
    // to the child.
    collision->m_Rigidbody = nullptr;
    EXPECT_EQ(reinterpret_cast<QorvObject*>(VexelEngine_Collision_get_gameObject(collision, nullptr)), child);
    collision->m_Collider = nullptr;
    // rfind with start position 0 can match at the very beginning or nowhere, which makes this a
    // "starts with" test: the exception's type is fixed, but the rest of its text is left open.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_Collision_get_transform(collision, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}

// The records hold components, so they have no native form: converting raises the runtime's
// marshal-directive exception naming the first reference field and leaves the buffer alone.
TEST_F(PhysicsApi, CollisionRecordsHaveNoNativeForm)
{
    unsigned char buffer[96];
    // A fill that is neither zero nor a typical value, so that any write by the converters shows
    // up in the byte check at the end.
    std::memset(buffer, 0xA5, sizeof buffer);
    VexelEngine_Collision_t collision{};
    VexelEngine_Collision2D_t collision2D{};
    VexelEngine_ControllerColliderHit_t hit{};
    const std::string prefix =
        "System.Runtime.InteropServices.MarshalDirectiveException: Cannot marshal field ";
    const std::string reference = ": Reference type field marshaling is not supported.";
    struct Case
    {
        // The three calls generated for one record. The lambdas in the table hold references to
        // the local records and buffer, so they are valid within this test only.
        std::function<void()> toNative, fromNative, release;
        std::string message;
    };
    const Case cases[] = {
        {[&] { CollisionToNative(collision, buffer); }, [&] { CollisionFromNative(buffer, collision); },
         [&] { CollisionFreeNative(buffer); }, "'m_Rigidbody' of type 'Collision'" + reference},
        {[&] { Collision2DToNative(collision2D, buffer); },
         [&] { Collision2DFromNative(buffer, collision2D); }, [&] { Collision2DFreeNative(buffer); },
         "'m_Rigidbody' of type 'Collision2D'" + reference},
        {[&] { ControllerColliderHitToNative(hit, buffer); },
         [&] { ControllerColliderHitFromNative(buffer, hit); },
         [&] { ControllerColliderHitFreeNative(buffer); },
         "'m_Controller' of type 'ControllerColliderHit'" + reference},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RaisedBy(c.toNative), prefix + c.message);
        EXPECT_EQ(RaisedBy(c.fromNative), prefix + c.message);
        // Releasing raises nothing, unlike the two conversions: no native form was made, so there
        // is nothing to give back.
        EXPECT_EQ(RaisedBy(c.release), "");
    }
    // ASSERT stops at the first changed byte, where EXPECT would report each one of a spoiled
    // buffer.
    for (unsigned char byte : buffer)
        ASSERT_EQ(byte, 0xA5);
}

// A controller hit on a static collider has no rigid body; its game object is the collider's.
TEST_F(PhysicsApi, AControllerHitReadsItsColliderAndPush)
{
    QorvObject* wall = NewGameObject("Wall");
    fake::BoxCollider& box = Attach<fake::BoxCollider>(wall);
    // Allocated without running a constructor; the fields the test needs are filled in below, and
    // the push flag is relied on to start as zero.
    auto* hit = qorv::codegen::New<VexelEngine_ControllerColliderHit_t>(EngineClass("ControllerColliderHit"));
    hit->m_Collider = Wrapper<VexelEngine_Collider_t>(box);
    hit->m_MoveLength = 0.5f;
    hit->m_MoveDirection = Vector3f(0, 0, 1);
    // The fake box has no attached body, so the property is null and raises nothing. The body is
    // looked up through the collider, since the hit has no body set here.
    EXPECT_EQ(VexelEngine_ControllerColliderHit_get_rigidbody(hit, nullptr), nullptr);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(VexelEngine_ControllerColliderHit_get_gameObject(hit, nullptr)),
              wall);
    EXPECT_EQ(VexelEngine_ControllerColliderHit_get_moveLength(hit, nullptr), 0.5f);
    EXPECT_FALSE(VexelEngine_ControllerColliderHit_get_push(hit, nullptr));
    VexelEngine_ControllerColliderHit_set_push(hit, true, nullptr);
    // The flag is stored as a number in the managed layout, so the raw field is compared with 1,
    // while the getter answers a bool.
    EXPECT_EQ(hit->m_Push, 1);
    EXPECT_TRUE(VexelEngine_ControllerColliderHit_get_push(hit, nullptr));
    hit->m_Collider = nullptr;
    // Without a collider there is no component to take the transform from. The test asks for some
    // exception and leaves its type open.
    EXPECT_NE(RaisedBy([&] { VexelEngine_ControllerColliderHit_get_transform(hit, nullptr); }), "");
}

// The rigid body is left unset, so the game object has to come from the collider. The enabled flag
// is stored as a number and read back as a bool.
TEST_F(PhysicsApi, A2DCollisionFallsBackToItsCollider)
{
    QorvObject* tile = NewGameObject("Tile");
    BoxCollider2D& box = Box2D(tile);
    auto* collision = qorv::codegen::New<VexelEngine_Collision2D_t>(EngineClass("Collision2D"));
    VexelEngine_Collision2D_ctor(collision, nullptr);
    collision->m_Collider = Wrapper<VexelEngine_Collider2D_t>(box);
    collision->m_Enabled = 1;
    EXPECT_EQ(reinterpret_cast<QorvObject*>(VexelEngine_Collision2D_get_gameObject(collision, nullptr)),
              tile);
    EXPECT_TRUE(VexelEngine_Collision2D_get_enabled(collision, nullptr));
}

// A 2D collision message's data becomes a managed Collision2D describing the other party: B's side
// sees A's bodies with the stored normal and velocity, A's side sees B's with both turned round;
// each contact names the other party's collider first. Data that is no 2D collision gives none.
TEST_F(PhysicsApi, A2DCollisionMessageBecomesAManagedCollisionOfTheOtherParty)
{
    QorvObject* left = NewGameObject("Left");
    QorvObject* right = NewGameObject("Right");
    BoxCollider2D& boxA = Box2D(left);
    BoxCollider2D& boxB = Box2D(right);
    // Only the right side gets a rigid body. One receiver therefore sees a null body and the other
    // a real one, which covers both outcomes with a single report.
    Object* bodyB = AddComponentUnchecked(Native(right), ClassID::Rigidbody2D);
    ASSERT_NE(bodyB, nullptr);
    Collision2D report;
    report.colliderA = &boxA;
    report.colliderB = &boxB;
    // The report names the colliders by pointer and by instance ID, but the body by ID alone. The
    // ID of A's body isn't set, because the left object has none.
    report.colliderAID = boxA.GetInstanceID();
    report.colliderBID = boxB.GetInstanceID();
    report.rigidbodyBID = bodyB->GetInstanceID();
    report.pointCount = 2;
    report.normal = Vector2f(1, 0);
    report.points[0] = Vector2f(0.5f, 0.25f);
    report.points[1] = Vector2f(0.5f, -0.25f);
    report.relativeVelocity = Vector2f(-3, 1);
    report.enabled = true;
    // Unlike the 3D message above, this one carries its type, and the conversion depends on it:
    // the same report without the type gives null further down. As in 3D, data points to the
    // report, so report has to stay alive.
    const MessageData data(&report, &TypeContainer<Collision2D>::rtti);

    // What one receiver should see: rigidbody and collider belong to the other party, own is the
    // receiver's collider.
    struct Side
    {
        bool receiverIsA;
        Object* rigidbody;
        Object* collider;
        Object* own;
        Vector2f normal;
        Vector2f velocity;
    };
    // When A receives, the stored normal (1, 0) becomes (-1, 0) and the velocity (-3, 1) becomes
    // (3, -1). When B receives, both pass through as they are.
    const Side sides[] = {
        {false, nullptr, &boxA, &boxB, Vector2f(1, 0), Vector2f(-3, 1)},
        {true, bodyB, &boxB, &boxA, Vector2f(-1, 0), Vector2f(3, -1)},
    };
    for (const Side& side : sides)
    {
        SCOPED_TRACE(side.receiverIsA ? "A receives" : "B receives");
        // Changes the report behind data, so the one message object serves both rounds.
        report.receiverIsA = side.receiverIsA;
        auto* collision = reinterpret_cast<VexelEngine_Collision2D_t*>(NewScriptCollision2D(data));
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(reinterpret_cast<QorvObject*>(collision->m_Rigidbody),
                  side.rigidbody != nullptr ? Wrap(side.rigidbody) : nullptr);
        EXPECT_EQ(reinterpret_cast<QorvObject*>(collision->m_Collider), Wrap(side.collider));
        EXPECT_EQ(collision->m_RelativeVelocity.x, side.velocity.x);
        EXPECT_EQ(collision->m_RelativeVelocity.y, side.velocity.y);
        EXPECT_EQ(collision->m_Enabled, 1);
        ASSERT_NE(collision->m_Contacts, nullptr);
        ASSERT_EQ(ArrayLength(collision->m_Contacts), 2u);
        for (int32_t i = 0; i < 2; ++i)
        {
            const auto& contact = ArrayElement<VexelEngine_ContactPoint2D_t>(collision->m_Contacts, i);
            // The points are positions in the world and not relative to a party, so they are the
            // same for both receivers; only the normal and the velocity turn.
            EXPECT_EQ(contact.m_Point.x, report.points[i].x);
            EXPECT_EQ(contact.m_Point.y, report.points[i].y);
            EXPECT_EQ(contact.m_Normal.x, side.normal.x);
            EXPECT_EQ(contact.m_Normal.y, side.normal.y);
            // From the receiver's point of view: m_Collider is the other party's and
            // m_OtherCollider its own, so the two swap between the rounds.
            EXPECT_EQ(reinterpret_cast<QorvObject*>(contact.m_Collider), Wrap(side.collider));
            EXPECT_EQ(reinterpret_cast<QorvObject*>(contact.m_OtherCollider), Wrap(side.own));
        }
    }

    // Three separate reasons for a null result follow: a report without its type, the right type
    // with a null pointer, and a good report with no 2D module.
    EXPECT_EQ(NewScriptCollision2D(MessageData(&report, nullptr)), nullptr);
    EXPECT_EQ(NewScriptCollision2D(MessageData(static_cast<Collision2D*>(nullptr), &TypeContainer<Collision2D>::rtti)),
              nullptr);
    ScopedEngineService<IPhysics2D*> noPhysics2D(&EngineServices::physics2D, nullptr);
    EXPECT_EQ(NewScriptCollision2D(data), nullptr);
}

// Through the 2D physics module. A miss leaves the hit all zero; an unbounded default cast reaches
// as far as 100000 units on every layer but layer 2; OverlapPointAll of nothing is an empty array.
TEST_F(PhysicsApi, The2DQueriesMissWithZeroedHitsAndEmptyArrays)
{
    QorvObject* tile = NewGameObject("Tile");
    BoxCollider2D& box = Box2D(tile);
    // The game object stays at the origin and the offset moves the box, which then covers x from
    // 4.5 to 5.5 and y from -0.5 to 0.5. A ray up the y axis passes it by.
    box.SetOffset(Vector2f(5, 0));
    // Has to come before the two boxes below are added, since they lie on this same ray.
    const VexelEngine_RaycastHit2D_t miss =
        VexelEngine_Physics2D_Raycast_VexelEngine_Vector2_VexelEngine_Vector2(Vector2f(0, 0), Vector2f(0, 1),
                                                                              nullptr);
    EXPECT_EQ(miss.m_Collider, nullptr);
    EXPECT_EQ(miss.m_Distance, 0.0f);
    EXPECT_EQ(miss.m_Fraction, 0.0f);

    BoxCollider2D& far = Box2D(NewGameObject("Far"));
    far.SetOffset(Vector2f(0, 5000));
    // Much nearer than the far box, but on layer 2. If the default mask let it through, the
    // distance below would be 99.5.
    BoxCollider2D& ignored = Box2D(NewGameObject("Ignored", 2));
    ignored.SetOffset(Vector2f(0, 100));
    const VexelEngine_RaycastHit2D_t unbounded =
        VexelEngine_Physics2D_Raycast_VexelEngine_Vector2_VexelEngine_Vector2(Vector2f(0, 0), Vector2f(0, 1),
                                                                              nullptr);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(unbounded.m_Collider), far.GetCachedScriptingObject());
    // 5000 - 0.5 = 4999.5. The tolerance is wider than for the short cast below because floats are
    // coarser at this size.
    EXPECT_NEAR(unbounded.m_Distance, 4999.5f, 0.01f);

    // The direction (2, 0) is made unit length, so the distance is 5 - 0.5 = 4.5 world units. The
    // fraction is the share of the cast's length: 4.5 / 10 = 0.45.
    const VexelEngine_RaycastHit2D_t hit =
        VexelEngine_Physics2D_Raycast_VexelEngine_Vector2_VexelEngine_Vector2_Single(
            Vector2f(0, 0), Vector2f(2, 0), 10.0f, nullptr);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(hit.m_Collider), box.GetCachedScriptingObject());
    EXPECT_NEAR(hit.m_Distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit.m_Fraction, 0.45f, 1e-6f);

    QorvArray* none = VexelEngine_Physics2D_OverlapPointAll(Vector2f(-3, 0), -1, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ArrayLength(none), 0);
    EXPECT_EQ(none->object.klass->elementClass, EngineClass("Collider2D"));
    // The single form answers null where the array form answers an empty array.
    EXPECT_EQ(VexelEngine_Physics2D_OverlapPoint(Vector2f(-3, 0), -1, nullptr), nullptr);
    // Inside the box: x is its centre and 0.25 is less than the half height of 0.5.
    QorvArray* one = VexelEngine_Physics2D_OverlapPointAll(Vector2f(5, 0.25f), -1, nullptr);
    ASSERT_EQ(ArrayLength(one), 1);
    EXPECT_EQ(ArrayElement<QorvObject*>(one, 0), box.GetCachedScriptingObject());

    // A 3D ray against 2D shapes: it starts at z = -10, runs along z and meets the plane z = 0 at
    // (5, 0), the middle of the box, after 10 units. A reach of 5, in the last call, ends before
    // the plane.
    const VexelEngine_Ray_t down{Vector3f(5, 0, -10), Vector3f(0, 0, 1)};
    QorvArray* through = VexelEngine_Physics2D_GetRayIntersectionAll_VexelEngine_Ray(down, nullptr);
    ASSERT_EQ(ArrayLength(through), 1);
    EXPECT_EQ(ArrayElement<VexelEngine_RaycastHit2D_t>(through, 0).m_Distance, 10.0f);
    EXPECT_EQ(
        ArrayLength(VexelEngine_Physics2D_GetRayIntersectionAll_VexelEngine_Ray_Single(down, 5.0f, nullptr)),
        0);
}

// Each 2D setter rebuilds the shapes only when the value changes; a box keeps at least 0.0001.
TEST_F(PhysicsApi, The2DSettersRebuildOnlyOnChange)
{
    BoxCollider2D& box = Box2D(NewGameObject("Tile"));
    auto* wrapper = Wrapper<VexelEngine_BoxCollider2D_t>(box);
    auto* collider = reinterpret_cast<VexelEngine_Collider2D_t*>(wrapper);
    // The zero width is raised to 0.0001 while the height stays 3: the minimum applies to each
    // side by itself.
    VexelEngine_BoxCollider2D_set_size(wrapper, Vector2f(0, 3), nullptr);
    EXPECT_EQ(box.GetSize().x, 0.0001f);
    EXPECT_EQ(box.GetSize().y, 3.0f);
    EXPECT_TRUE(box.GetShapes().empty()) << "too thin for a shape";
    // Back to a size that yields a shape. The two lambdas below read element 0 of the shape list
    // and must not be called while it is empty.
    VexelEngine_BoxCollider2D_set_size(wrapper, Vector2f(1, 3), nullptr);
    ASSERT_EQ(box.GetShapes().size(), 1u);
    // A rebuilt shape has the default friction again; an untouched one keeps the mark.
    auto mark = [&] { box.GetShapes()[0]->SetFriction(0.9f); };
    // The exact comparison works because the same float was stored by mark. Comparing shape
    // pointers would be unreliable, as a new shape may be placed at the address of the freed one.
    auto rebuilt = [&] { return box.GetShapes()[0]->GetFriction() != 0.9f; };
    mark();
    VexelEngine_BoxCollider2D_set_size(wrapper, Vector2f(1, 3), nullptr);
    EXPECT_FALSE(rebuilt()) << "the same size again";
    VexelEngine_Collider2D_set_offset(collider, Vector2f(1, 1), nullptr);
    EXPECT_TRUE(rebuilt());
    // The rebuild put a new shape in place without the mark, so it has to be set again before the
    // next "unchanged" check means anything.
    mark();
    VexelEngine_Collider2D_set_offset(collider, Vector2f(1, 1), nullptr);
    EXPECT_FALSE(rebuilt());
    // The trigger flag isn't part of the shape's geometry, yet changing it rebuilds the shape just
    // as a new size or offset does.
    VexelEngine_Collider2D_set_isTrigger_Wrapper(collider, true, nullptr);
    EXPECT_TRUE(box.GetIsTrigger());
    EXPECT_TRUE(rebuilt());
    mark();
    VexelEngine_Collider2D_set_isTrigger_Wrapper(collider, true, nullptr);
    EXPECT_FALSE(rebuilt());
}
// The module tables find every class and method of the engine assembly, and are made anew when
// the tables are rebuilt.
TEST_F(PhysicsApi, TheModuleTablesFindTheirClassesAndMethods)
{
    // Started before the rebuild, so that messages logged while the tables are being filled are
    // caught.
    LogCapture log;
    Scripting::RebuildScriptingClassTables();
    // Fetched after the rebuild, which makes the tables anew; a reference taken before it
    // shouldn't be relied on.
    const PhysicsScriptingClasses& physics = GetPhysicsScriptingClasses();
    EXPECT_EQ(physics.collision, EngineClass("Collision"));
    EXPECT_EQ(physics.contactPoint, EngineClass("ContactPoint"));
    EXPECT_EQ(physics.controllerColliderHit, EngineClass("ControllerColliderHit"));
    EXPECT_EQ(physics.raycastHit, EngineClass("RaycastHit"));
    // A class is compared with the one found by name, but a method is only checked for having been
    // found.
    ASSERT_NE(physics.physicsRaycast.method, nullptr);
    ASSERT_NE(physics.physicsRaycastAll.method, nullptr);
    const Physics2DScriptingClasses& physics2D = GetPhysics2DScriptingClasses();
    EXPECT_EQ(physics2D.collision2D, EngineClass("Collision2D"));
    EXPECT_EQ(physics2D.contactPoint2D, EngineClass("ContactPoint2D"));
    EXPECT_EQ(physics2D.raycastHit2D, EngineClass("RaycastHit2D"));
    EXPECT_NE(physics2D.physics2DRaycast.method, nullptr);
    EXPECT_NE(physics2D.physics2DGetRayIntersectionAll.method, nullptr);
    // Also covers table entries that have no check of their own above, as far as a failed lookup
    // is logged with these words.
    EXPECT_FALSE(log.Contains("Unable to find"));
}
} // namespace
