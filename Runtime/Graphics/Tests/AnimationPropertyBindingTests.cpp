/*
 * Checks the bindings through which animation curves reach object properties: their registration
 * with the animation module, writes to a line-parameters record with two holders, and the z-only
 * position binding of a rect transform. The tests follow the path of a curve: GenerateBinding
 * turns a property name into an attribute, BindValue accepts or refuses the target, and the float
 * calls read and write through a BoundCurve. The fixture starts the engine at the object-model
 * level for each test and stops it afterwards.
 */
#include <gtest/gtest.h>

#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/AnimationPropertyBindings.h"
#include "Runtime/Graphics/LineParameters.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GenericPropertyBinding.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Animation/MotrixAnimation.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Holds a line-parameters record as a renderer does.
struct LineHolder
{
    LineParameters* parameters = nullptr;
};
// The accessor below is a plain function without user data, so it finds the holder here. Must be
// set before the binding is used.
LineHolder* s_Holder = nullptr;
// Returns a reference to the pointer itself, so the binding can put another record in its place.
LineParameters*& HolderParameters(Object&)
{
    return s_Holder->parameters;
}

class AnimationBindingTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }

    // The binding the class registered with the animation module, or null.
    static IAnimationBinding* Find(int32_t classID, int32_t kind)
    {
        MotrixAnimation* animation = GetMotrixAnimation();
        return animation != nullptr ? animation->FindBinding(classID, kind) : nullptr;
    }
};
} // namespace

TEST_F(AnimationBindingTest, ClassesRegisterTheirBindingsWithTheAnimationModule)
{
    IAnimationBinding* rect = Find(ClassID::RectTransform, kRectTransformBindingKind);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect, UI::RectTransform::GetPropertyBinding());
    EXPECT_EQ(Find(ClassID::Renderer, 26), Renderer::GetPropertyBinding());
    EXPECT_EQ(Find(ClassID::Renderer, kRendererMaterialSlotBindingKind),
              &GetRendererMaterialSlotBinding());
    EXPECT_EQ(Find(ClassID::Renderer, kRendererMaterialPropertyBindingKind),
              &GetRendererMaterialPropertyBinding());
    // Stopped and started by hand to show that the classes register again on a new start. The
    // restart also leaves a running engine for TearDown.
    StopTestEngine();
    EXPECT_EQ(GetMotrixAnimation(), nullptr) << "the module's registry goes with its stop";
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    EXPECT_NE(Find(ClassID::RectTransform, kRectTransformBindingKind), nullptr);
}

TEST_F(AnimationBindingTest, AnimatingASharedWidthLeavesTheOtherHolderAlone)
{
    LineHolder holder;
    s_Holder = &holder;
    holder.parameters = SK_NEW(LineParameters, kMemTest)(kMemTest);
    LineParameters* other = holder.parameters;
    // The second reference plays another holder, so the record counts as shared when the first
    // value is written.
    other->AddRef();

    LineParametersPropertyBinding binding(96, &HolderParameters);
    GenericBinding generic;
    EXPECT_EQ(binding.GenerateBinding("anything", false, generic), 1);
    EXPECT_EQ(generic.attribute, ComputeCRC32("anything"));
    GameObject* target = CreateGameObject("Trail", "Transform", nullptr);
    int32_t index = 0;
    EXPECT_EQ(binding.BindValue(*target, generic, index), kAnimationFloatBindingType);
    // For this binding the index carries the attribute hash, not a position in a table.
    EXPECT_EQ(uint32_t(index), generic.attribute);
    GenericBinding pptr = generic;
    // The same attribute as an object-reference curve is refused with -1, because the width is a
    // float.
    pptr.isPPtrCurve = true;
    EXPECT_EQ(binding.BindValue(*target, pptr, index), -1);

    BoundCurve curve;
    curve.targetObject = target;
    // The record has two references, so the write goes to a private copy: the holder then points
    // to a record with 3, while the other keeps its 1 and drops to one reference.
    binding.SetFloatValue(curve, 3.0f);
    EXPECT_NE(holder.parameters, other);
    EXPECT_EQ(binding.GetFloatValue(curve), 3.0f);
    EXPECT_EQ(other->widthMultiplier, 1.0f);
    EXPECT_EQ(other->GetRefCount(), 1);
    LineParameters* unshared = holder.parameters;
    binding.SetFloatValue(curve, 4.0f);
    EXPECT_EQ(holder.parameters, unshared); // a private record is written in place
    // There are two records by now with one reference each, so each needs its own release.
    ThreadSharedObject::Release(holder.parameters, kMemTest);
    ThreadSharedObject::Release(other, kMemTest);
    s_Holder = nullptr;
}

TEST_F(AnimationBindingTest, TheRectTransformBindingDrivesOnlyTheLocalZ)
{
    IAnimationBinding& binding = *UI::RectTransform::GetPropertyBinding();
    GenericBinding generic;
    EXPECT_EQ(binding.GenerateBinding("m_LocalPosition.x", false, generic), 0);
    EXPECT_EQ(binding.GenerateBinding("m_LocalPosition.z", true, generic), 0);
    ASSERT_EQ(binding.GenerateBinding("m_LocalPosition.z", false, generic), 1);
    EXPECT_EQ(generic.attribute, ComputeCRC32("m_LocalPosition.z"));
    EXPECT_STREQ(RectTransformPropertyBinding::GetAttributeName(generic), "m_LocalPosition.z");

    GameObject* plain = CreateGameObject("Plain", "Transform", nullptr);
    GameObject* element = CreateGameObject("Element", "RectTransform", nullptr);
    UI::RectTransform& rect = *element->QueryComponent<UI::RectTransform>();
    int32_t index = -1;
    EXPECT_EQ(binding.BindValue(rect, generic, index), kAnimationFloatBindingType);
    // An attribute made from another name never comes out of GenerateBinding here; BindValue still
    // has to refuse it, and the name lookup answers with an empty string rather than null.
    GenericBinding wrong;
    wrong.attribute = ComputeCRC32("m_LocalPosition.y");
    EXPECT_EQ(binding.BindValue(rect, wrong, index), -1);
    EXPECT_STREQ(RectTransformPropertyBinding::GetAttributeName(wrong), "");

    BoundCurve curve;
    // A plain Transform is not a rect transform: reading gives 0 and writing 9 changes nothing.
    curve.targetObject = plain->GetTransform();
    EXPECT_EQ(binding.GetFloatValue(curve), 0.0f);
    binding.SetFloatValue(curve, 9.0f);
    EXPECT_EQ(plain->GetTransform()->GetLocalPosition().z, 0.0f);

    curve.targetObject = &rect;
    // Passes the current x and y back, so z is the only coordinate that changes.
    SetLocalPosition(rect, Vector3f(rect.GetLocalPosition().x, rect.GetLocalPosition().y, 2.0f));
    EXPECT_EQ(binding.GetFloatValue(curve), 2.0f);
    // The current value runs no update: the after-load step would clear this flag.
    rect.SetPositionFromAnchors();
    binding.SetFloatValue(curve, 2.0f);
    EXPECT_TRUE(rect.GetPositionFromAnchors());
    // A different value is really written, and the update that follows clears the flag set above.
    binding.SetFloatValue(curve, 5.0f);
    EXPECT_EQ(rect.GetLocalPosition().z, 5.0f);
    EXPECT_FALSE(rect.GetPositionFromAnchors());
}
