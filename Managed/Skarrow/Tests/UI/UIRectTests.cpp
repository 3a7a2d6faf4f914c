// The UI toolkit's rectangles, root and orthographic camera in the running engine
// (Managed/Skarrow/UI/UIRect.decl, UIRoot.decl), over the tests' ProbeRect, which counts the hooks
// the rectangle base calls.
#include <gtest/gtest.h>
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenManagerIPhone.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/UIOrthoCamera.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIRoot.h"
#include "SkarrowTests/ProbeRect.h"
#include "TestSupport/FakeScreenManager.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"

namespace
{
using Probe = SkarrowTests_ProbeRect_t;

// Builds small scenes of probes, cameras and roots, lets the engine run them through RunFrames,
// and then reads the outcome straight from the fields of the managed objects. Add gives the
// objects their script component, and the probes' counters show which hooks ran and how often.
// Setting anchors can itself run hooks, so the tests that count passes afterwards note a counter
// first and check the difference. What depends on enable, start or update is checked only after a
// frame has run, while explicit calls such as UpdateImmediately are checked at once.
class UIToolkitRects : public SkarrowUIScreenTest
{
protected:
    // A new object (under the parent when one is given) with a component of the script class.
    template <class T> T* Add(const char* name, GameObject* parent, QorvClass* script)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        // The parent is set before the script is added, so whatever the component does on being
        // added already happens at its final place in the hierarchy.
        if (parent != nullptr)
            SetParent(*made->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        EngineString error;
        Vexel::Component* component = AddComponentFromScripting(*made, script, &error);
        // The expectation is not fatal: after a failed add the test goes on to the conversion
        // below, with the error text in the report.
        EXPECT_TRUE(error.empty()) << error.c_str();
        // The cast is unchecked, so T has to be the struct generated for the script class that was
        // passed.
        return reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(component));
    }
    Probe* AddProbe(const char* name, GameObject* parent = nullptr)
    {
        return Add<Probe>(name, parent, TestClass("ProbeRect"));
    }
    // Both pointers name one object: counters are read through the probe and anchor fields through
    // the result. This holds only while the probe's layout begins with the rectangle's fields.
    static Skarrow_UIRect_t* AsRect(Probe* probe) { return reinterpret_cast<Skarrow_UIRect_t*>(probe); }
    // Takes void* so that probes, roots and cameras fit without a cast at the call. The compiler
    // therefore accepts any pointer, and the caller must pass a managed component, not a game
    // object.
    static VexelEngine_Transform_t* TransformOf(void* component)
    {
        return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
    }
    // Only a Transform and a Camera are asked for, so the first component that is not a Transform
    // is the camera. A further component in the list above could be returned in its place. Null
    // means that nothing but a Transform was found.
    static VexelEngine_Camera_t* AddCamera(const char* name)
    {
        GameObject* made = CreateGameObject(name, "Transform", "Camera", nullptr);
        for (size_t i = 0; i < made->GetComponentCount(); ++i)
            if (!made->GetComponentAtIndex(i).Is<Transform>())
                return reinterpret_cast<VexelEngine_Camera_t*>(
                    Scripting::GetOrCreateManagedObject(&made->GetComponentAtIndex(i)));
        return nullptr;
    }
    // The live probe of an instance id (destroyed objects give null).
    static bool Alive(void* managed) { return Native(static_cast<QorvObject*>(managed)) != nullptr; }
};

TEST_F(UIToolkitRects, AnchorPointsRoundHalfUpAndPickTheNearestPair)
{
    Probe* probe = AddProbe("Probe");
    // One record serves for the rows of both tables, so a call has to overwrite the relative and
    // the absolute part, or values of an earlier row would show through.
    Skarrow_UIRect_AnchorPoint_t* point = AsRect(probe)->leftAnchor;
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->relative, 0.0f);
    EXPECT_EQ(AsRect(probe)->rightAnchor->relative, 1.0f);

    // Halves go up, not away from zero, as floor(x + 0.5) does: 2.5 gives 3, but -2.5 gives
    // floor(-2.0) = -2 and -0.5 gives 0. The relative part is stored as passed.
    const struct
    {
        float relative, absolute;
        int32_t stored;
    } sets[] = {{0.25f, 2.5f, 3}, {0.25f, -2.5f, -2}, {0.5f, 2.49f, 2}, {1.0f, -0.5f, 0}};
    for (const auto& c : sets)
    {
        Skarrow_UIRect_AnchorPoint_Set_Single_Single(point, c.relative, c.absolute, nullptr);
        EXPECT_EQ(point->relative, c.relative);
        EXPECT_EQ(point->absolute, c.stored) << c.absolute;
    }
    // The three offsets belong to the relative positions 0, 0.5 and 1, and the one with the
    // smallest magnitude is expected: {5, -1, 9} gives 0.5 and -1, with the sign kept. Neither of
    // the first two wins a tie between them, so {5, 5, 9} falls through to the third and gives 1
    // and 9.
    const struct
    {
        float a0, a1, a2, relative;
        int32_t absolute;
    } nearest[] = {{-10, 10, 4, 1.0f, 4}, {5, 5, 9, 1.0f, 9}, {1, 5, 9, 0.0f, 1}, {5, -1, 9, 0.5f, -1}};
    for (const auto& c : nearest)
    {
        Skarrow_UIRect_AnchorPoint_SetToNearest_Single_Single_Single(point, c.a0, c.a1, c.a2, nullptr);
        EXPECT_EQ(point->relative, c.relative) << c.a0 << "," << c.a1 << "," << c.a2;
        EXPECT_EQ(point->absolute, c.absolute);
    }
}

TEST_F(UIToolkitRects, AClonedRectangleKeepsItsAnchors)
{
    Probe* target = AddProbe("Target");
    Probe* source = AddProbe("Source");
    Skarrow_UIRect_SetAnchor_VexelEngine_Transform(AsRect(source), TransformOf(target), nullptr);
    // The values differ from the left side's default of 0 and from each other, so a clone with
    // fresh or swapped sides would fail the checks below.
    Skarrow_UIRect_AnchorPoint_Set_Single_Single(AsRect(source)->leftAnchor, 0.25f, 7.0f, nullptr);
    Skarrow_UIRect_AnchorPoint_Set_Single_Single(AsRect(source)->topAnchor, 0.5f, -3.0f, nullptr);
    AsRect(source)->updateAnchors = 1;

    auto* clone = reinterpret_cast<Probe*>(VexelEngine_Object_Instantiate_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(source), nullptr));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, source);
    Skarrow_UIRect_t* copy = AsRect(clone);
    EXPECT_EQ(copy->leftAnchor->target, TransformOf(target)) << "a target outside the clone stays";
    EXPECT_EQ(copy->leftAnchor->relative, 0.25f);
    EXPECT_EQ(copy->leftAnchor->absolute, 7);
    EXPECT_EQ(copy->topAnchor->relative, 0.5f);
    EXPECT_EQ(copy->topAnchor->absolute, -3);
    EXPECT_EQ(copy->updateAnchors, 1);
    // With a shared record, moving a side of the clone would move the source as well.
    EXPECT_NE(copy->leftAnchor, AsRect(source)->leftAnchor) << "a record of its own";
    // The rectangle belonging to the target is checked only after a frame, which gives the clone
    // the chance to look it up for itself.
    RunFrames(1);
    EXPECT_TRUE(Skarrow_UIRect_get_isAnchored(copy, nullptr));
    EXPECT_EQ(copy->leftAnchor->rect, AsRect(target)) << "the looked-up rectangle is found again";
}

TEST_F(UIToolkitRects, WithoutTargetsTheModeTurnsToOnEnableAndNothingIsAnchored)
{
    Probe* probe = AddProbe("Loose");
    RunFrames(3);
    ASSERT_TRUE(Alive(probe));
    EXPECT_EQ(AsRect(probe)->updateAnchors, 0);
    // Update ran in the three frames, but without a target it must not lead to an anchor pass.
    EXPECT_EQ(probe->anchorCalls, 0);
    EXPECT_EQ(probe->startCalls, 1);
    EXPECT_EQ(probe->updateCalls, 3);
    // A side without a camera: four copies of the world position, in one shared array.
    QorvArray* sides = Skarrow_UIRect_GetSides(AsRect(probe), nullptr, nullptr);
    // The same array comes back, so a caller who needs the corners beyond the next call has to
    // copy them.
    EXPECT_EQ(Skarrow_UIRect_GetSides(AsRect(probe), nullptr, nullptr), sides);
    EXPECT_EQ(qorv::codegen::ArrayLength(sides), 4);
}

// The two targets form a cycle. A rectangle can be reached by its own update and again through the
// other one, so the exact counts show that a second visit in a frame adds nothing and that the
// cycle ends.
TEST_F(UIToolkitRects, RectanglesAnchoredToEachOtherUpdateOncePerFrame)
{
    Probe* a = AddProbe("A");
    Probe* b = AddProbe("B");
    Skarrow_UIRect_SetAnchor_VexelEngine_Transform(AsRect(a), TransformOf(b), nullptr);
    Skarrow_UIRect_SetAnchor_VexelEngine_Transform(AsRect(b), TransformOf(a), nullptr);
    AsRect(a)->updateAnchors = 1;
    AsRect(b)->updateAnchors = 1;
    // No frame has run yet: SetAnchor has already looked up the target's rectangle.
    EXPECT_EQ(AsRect(a)->leftAnchor->rect, AsRect(b));
    // The first frame takes in the start and the passes caused by SetAnchor, so the counters noted
    // after it grow by update passes alone: 4 in 4 frames.
    RunFrames(1);
    const int32_t aUpdates = a->updateCalls, bUpdates = b->updateCalls;
    const int32_t aAnchors = a->anchorCalls, bAnchors = b->anchorCalls;
    RunFrames(4);
    EXPECT_EQ(a->updateCalls - aUpdates, 4);
    EXPECT_EQ(b->updateCalls - bUpdates, 4);
    EXPECT_EQ(a->anchorCalls - aAnchors, 4);
    EXPECT_EQ(b->anchorCalls - bAnchors, 4);
    EXPECT_EQ(a->anchorFrame, b->anchorFrame);

    // The other side of each pair: an explicit update in a frame that already ran does nothing,
    // UpdateImmediately runs it again.
    const int32_t before = a->anchorCalls;
    Skarrow_UIRect_Update(AsRect(a), nullptr);
    EXPECT_EQ(a->anchorCalls, before);
    Skarrow_UIRect_UpdateImmediately(AsRect(a), nullptr);
    EXPECT_EQ(a->anchorCalls, before + 1);

    // A null object clears every target and still runs the reset.
    Skarrow_UIRect_SetAnchor_VexelEngine_GameObject(AsRect(a), nullptr, nullptr);
    EXPECT_EQ(AsRect(a)->leftAnchor->target, nullptr);
    EXPECT_FALSE(Skarrow_UIRect_get_isAnchored(AsRect(a), nullptr));
}

TEST_F(UIToolkitRects, AnOnAnchorThatDestroysItsObjectEndsThePassSafely)
{
    Probe* target = AddProbe("Target");
    Probe* doomed = AddProbe("Doomed");
    // The id is taken while the object lives. After the destruction only this number may be used
    // to ask for it, not the old pointer.
    const int32_t doomedId = Native(reinterpret_cast<QorvObject*>(doomed))->GetInstanceID();
    // Set before the target, so that the first anchor pass finds the flag, whether it comes within
    // SetAnchor or in a frame.
    doomed->destroyOnAnchor = true;
    AsRect(doomed)->updateAnchors = 1;
    Skarrow_UIRect_SetAnchor_VexelEngine_Transform(AsRect(doomed), TransformOf(target), nullptr);
    RunFrames(2);
    EXPECT_EQ(Object::IDToPointer(doomedId), nullptr);
    EXPECT_TRUE(Alive(target));
}

TEST_F(UIToolkitRects, ParentsJoinAndLeaveTheChildrenList)
{
    Probe* parent = AddProbe("Parent");
    GameObject* parentObject = GameObjectOf(reinterpret_cast<QorvObject*>(parent));
    Probe* child = AddProbe("Child", parentObject);
    RunFrames(1);
    EXPECT_EQ(Skarrow_UIRect_get_parent(AsRect(child), nullptr), AsRect(parent));
    EXPECT_EQ(AsRect(parent)->mChildren->count, 1);
    GameObjectOf(reinterpret_cast<QorvObject*>(child))->SetActive(false);
    // No frame lies between the two lines: the child has to leave the list during the deactivation
    // itself.
    EXPECT_EQ(AsRect(parent)->mChildren->count, 0);
    // A root above the chain answers for every rectangle in it.
    auto* root = Add<Skarrow_UIRoot_t>("Root", nullptr, GameClass("UIRoot"));
    SetParent(*parentObject->GetTransform(), GameObjectOf(reinterpret_cast<QorvObject*>(root))->GetTransform(),
              kSetParentKeepLocal);
    Skarrow_UIRect_ParentHasChanged(AsRect(parent), nullptr);
    // The rectangle has already lived through a frame without a root above it. Clearing the flag
    // makes get_root search again and not answer from that time.
    AsRect(parent)->mRootSet = false;
    EXPECT_EQ(Skarrow_UIRect_get_root(AsRect(parent), nullptr), root);
}

TEST_F(UIToolkitRects, TheRayDistanceOfAnOrthographicCameraIsTheMiddleOfItsClipPlanes)
{
    // The camera is made before the probe, so one exists when the anchors are reset and the
    // drawing camera is looked up.
    ASSERT_NE(AddCamera("UI Camera"), nullptr);
    Probe* probe = AddProbe("Seen");
    Skarrow_UIRect_ResetAnchors(AsRect(probe), nullptr);
    // The camera that draws the probe's layer (the scene's main camera comes first).
    VexelEngine_Camera_t* camera = Skarrow_UIRect_get_anchorCamera(AsRect(probe), nullptr);
    ASSERT_NE(camera, nullptr);
    // The lookup decides which camera comes back, so projection and clip planes are set on the
    // result and not assumed.
    VexelEngine_Camera_set_orthographic_Wrapper(camera, true, nullptr);
    VexelEngine_Camera_set_nearClipPlane_Wrapper(camera, 0.3f, nullptr);
    VexelEngine_Camera_set_farClipPlane_Wrapper(camera, 1000.0f, nullptr);
    // The middle is (0.3 + 1000) / 2 = 500.15.
    EXPECT_NEAR(Skarrow_UIRect_get_cameraRayDistance(AsRect(probe), nullptr), 500.15f, 1e-3);
    // A perspective camera looking at the rectangle's plane 10 units ahead meets it there; one
    // looking along the plane does not, and the middle of the clip planes answers.
    VexelEngine_Camera_set_orthographic_Wrapper(camera, false, nullptr);
    VexelEngine_Transform_t* view = TransformOf(camera);
    // The identity rotation looks along +z, so from z = -10 the probe's plane at z = 0 is 10 units
    // away.
    VexelEngine_Transform_set_rotation(view, Quaternionf(0, 0, 0, 1), nullptr);
    VexelEngine_Transform_set_position(view, Vector3f(0, 0, -10), nullptr);
    VexelEngine_Transform_set_position(TransformOf(probe), Vector3f(0, 0, 0), nullptr);
    EXPECT_NEAR(Skarrow_UIRect_get_cameraRayDistance(AsRect(probe), nullptr), 10.0f, 1e-3);
    // The square root of 0.5 is both the sine and the cosine of 45 degrees, which makes the
    // quaternion a turn of 90 degrees about y. The camera then looks along x, parallel to the
    // probe's plane.
    const float half = std::sqrt(0.5f);
    VexelEngine_Transform_set_rotation(view, Quaternionf(0, half, 0, half), nullptr);
    EXPECT_NEAR(Skarrow_UIRect_get_cameraRayDistance(AsRect(probe), nullptr), 500.15f, 1e-3);
}

TEST_F(UIToolkitRects, TheOrthographicCameraKeepsOneUnitPerPixel)
{
    GameObject* made = CreateGameObject("Pixel Camera", "Transform", "Camera", nullptr);
    EngineString error;
    auto* ortho = reinterpret_cast<Skarrow_UIOrthoCamera_t*>(
        Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*made, GameClass("UIOrthoCamera"), &error)));
    ASSERT_TRUE(error.empty()) << error.c_str();
    RunFrames(1);
    const float height = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
    ASSERT_EQ(height, 768.0f);
    ASSERT_NE(ortho->mCam, nullptr);
    EXPECT_TRUE(VexelEngine_Camera_get_orthographic_Wrapper(ortho->mCam, nullptr));
    // The orthographic size is half the visible height: 768 / 2 = 384 shows 768 units on 768
    // pixels.
    EXPECT_FLOAT_EQ(VexelEngine_Camera_get_orthographicSize_Wrapper(ortho->mCam, nullptr), height / 2);
    VexelEngine_Transform_set_localScale(TransformOf(ortho), Vector3f(0.5f, 0.5f, 0.5f), nullptr);
    RunFrames(1);
    EXPECT_FLOAT_EQ(VexelEngine_Camera_get_orthographicSize_Wrapper(ortho->mCam, nullptr), height / 4);
    // The scale goes back to 1 so that the halving below comes from the viewport alone: 768 x 0.5
    // / 2 = 192. With the scale still at 0.5 it would be 96.
    VexelEngine_Transform_set_localScale(TransformOf(ortho), Vector3f(1, 1, 1), nullptr);
    VexelEngine_Camera_set_rect(ortho->mCam, Rectf(0, 0, 1, 0.5f), nullptr);
    RunFrames(1);
    EXPECT_FLOAT_EQ(VexelEngine_Camera_get_orthographicSize_Wrapper(ortho->mCam, nullptr), height / 4);
}

TEST_F(UIToolkitRects, TheRootScalesItsHierarchyAndBroadcastsOnlyWhatItCan)
{
    auto* root = Add<Skarrow_UIRoot_t>("Root", nullptr, GameClass("UIRoot"));
    GameObject* rootObject = GameObjectOf(reinterpret_cast<QorvObject*>(root));
    Probe* probe = AddProbe("Below", rootObject);
    RunFrames(1);
    const int32_t active = Skarrow_UIRoot_get_activeHeight(root, nullptr);
    // Fatal, because the expected scales below divide by this height.
    ASSERT_GT(active, 0);
    const Vector3f scale = VexelEngine_Transform_get_localScale(TransformOf(root), nullptr);
    // The active height spans two world units: at 640, for example, the scale is 2 / 640 =
    // 0.003125.
    EXPECT_FLOAT_EQ(scale.x, 2.0f / float(active));
    EXPECT_FLOAT_EQ(scale.z, 2.0f / float(active));
    EXPECT_FLOAT_EQ(Skarrow_UIRoot_GetPixelSizeAdjustment_VexelEngine_GameObject(
                        reinterpret_cast<VexelEngine_GameObject_t*>(
                            Scripting::GetOrCreateManagedObject(GameObjectOf(reinterpret_cast<QorvObject*>(probe)))),
                        nullptr),
                    Skarrow_UIRoot_get_pixelSizeAdjustment(root, nullptr));
    // Without an object there is no root to ask, and the neutral factor 1 comes back.
    EXPECT_EQ(Skarrow_UIRoot_GetPixelSizeAdjustment_VexelEngine_GameObject(nullptr, nullptr), 1.0f);

    // A message reaches the rectangles below every root.
    const int32_t updates = probe->updateCalls;
    // UpdateImmediately also runs in a frame that has already updated, so the counter must rise by
    // exactly one. A broadcast of Update could leave it unchanged.
    Skarrow_UIRoot_Broadcast_String(qorv::codegen::NewString("UpdateImmediately"), nullptr);
    EXPECT_EQ(probe->updateCalls, updates + 1);
    // Refused: no name, an empty name, a null argument.
    m_Log.Clear();
    Skarrow_UIRoot_Broadcast_String(nullptr, nullptr);
    Skarrow_UIRoot_Broadcast_String(qorv::codegen::NewString(""), nullptr);
    Skarrow_UIRoot_Broadcast_String_Object(qorv::codegen::NewString("UpdateImmediately"), nullptr, nullptr);
    // Still one above the count noted before the first broadcast: the refused calls reached no
    // rectangle.
    EXPECT_EQ(probe->updateCalls, updates + 1);
    EXPECT_TRUE(m_Log.Contains("UIRoot.Broadcast: a message needs a name; nothing was sent."));
    EXPECT_TRUE(m_Log.Contains("UIRoot.Broadcast: a null argument cannot be passed; nothing was sent."));

    // A disabled root leaves the list and hears nothing.
    GameObjectOf(reinterpret_cast<QorvObject*>(root))->SetActive(false);
    Skarrow_UIRoot_Broadcast_String(qorv::codegen::NewString("UpdateImmediately"), nullptr);
    EXPECT_EQ(probe->updateCalls, updates + 1);
}
TEST_F(UIToolkitRects, ShiftingARectMovesItAndItsAnchoredSidesByWholePixels)
{
    Probe* target = AddProbe("Target");
    Probe* moved = AddProbe("Moved");
    VexelEngine_Transform_t* t = TransformOf(moved);
    VexelEngine_Transform_set_localPosition(t, Vector3f(10, 10, 0), nullptr);
    // The shift is rounded with halves going up: 0.5 becomes 1 and moves x from 10 to 11, while
    // -0.5 becomes 0 and leaves y at 10.
    Skarrow_PLIXMath_ShiftRect(AsRect(moved), 0.5f, -0.5f, nullptr);
    Vector3f at = VexelEngine_Transform_get_localPosition(t, nullptr);
    EXPECT_EQ(at.x, 11.0f);
    EXPECT_EQ(at.y, 10.0f);
    EXPECT_EQ(moved->anchorCalls, 0) << "no anchored side, no anchor pass";

    Skarrow_UIRect_SetAnchor_VexelEngine_GameObject_Int32_Int32_Int32_Int32(
        AsRect(moved),
        reinterpret_cast<VexelEngine_GameObject_t*>(
            Scripting::GetOrCreateManagedObject(GameObjectOf(reinterpret_cast<QorvObject*>(target)))),
        1, 2, 3, 4, nullptr);
    // Noted after SetAnchor, which may have run passes of its own.
    const int32_t passes = moved->anchorCalls;
    Skarrow_PLIXMath_ShiftRect(AsRect(moved), 2.4f, 2.5f, nullptr);
    // The shift rounds to (2, 3). The offsets were passed as left 1, bottom 2, right 3 and top 4,
    // so left and right become 3 and 5, bottom and top 5 and 7.
    EXPECT_EQ(AsRect(moved)->leftAnchor->absolute, 3);
    EXPECT_EQ(AsRect(moved)->rightAnchor->absolute, 5);
    EXPECT_EQ(AsRect(moved)->bottomAnchor->absolute, 5);
    EXPECT_EQ(AsRect(moved)->topAnchor->absolute, 7);
    // Four sides changed, but one shift causes one pass.
    EXPECT_EQ(moved->anchorCalls, passes + 1);
}
} // namespace
