// The small classes of the engine API: tracked references equal by native address, custom yield
// instructions in the coroutine scheduler, the parameter-default attribute's equality, the driven
// properties hook, the layer mask's conversions, the missing-object exception and the data-only
// attributes.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "EngineTests/Handle.h"
#include "EngineTests/WaitsWhile.h"
#include "EngineTests/YieldsOnce.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TimeClocks.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/LayerMask.h"
#include "VexelEngine/MissingObjectException.h"
#include "VexelEngine/ParameterDefaultAttribute.h"
#include "VexelEngine/RangeAttribute.h"
#include "VexelEngine/RectTransform.h"
#include "VexelEngine/SkeletonBone.h"
#include "VexelEngine/TextAreaAttribute.h"
#include "VexelEngine/TooltipAttribute.h"
#include "VexelEngine/TrackedReference.h"
#include "VexelEngine/VexelException.h"
#include "VexelEngine/WaitForSeconds.h"

namespace
{
using qorv::codegen::NewString;
using qorv::test::Utf8;

using SmallClasses = EngineScriptsTest;

// Both null, one null with a zero address, or equal addresses are equal.
TEST_F(SmallClasses, TrackedReferencesAreEqualByTheirAddress)
{
    // Handle is a test class used through its base. No constructor runs; the address is set
    // directly and is not followed by the operations tested here, so made-up values such as 0x1000
    // will do.
    auto handle = [&](intptr_t address)
    {
        auto* h = qorv::codegen::New<VexelEngine_TrackedReference_t>(TestClass("Handle"));
        h->m_Ptr = address;
        return h;
    };
    VexelEngine_TrackedReference_t* dead = handle(0);
    VexelEngine_TrackedReference_t* a = handle(0x1000);
    VexelEngine_TrackedReference_t* alsoA = handle(0x1000);
    VexelEngine_TrackedReference_t* b = handle(0x2000);
    struct Case
    {
        VexelEngine_TrackedReference_t *x, *y;
        bool equal;
    };
    // Each pairing with null appears in both orders, because either side may be the null one. The
    // last case compares two separate objects that both have address zero.
    const Case cases[] = {
        {nullptr, nullptr, true}, {dead, nullptr, true}, {nullptr, dead, true}, {a, nullptr, false},
        {nullptr, a, false},      {a, alsoA, true},      {a, b, false},         {dead, handle(0), true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(VexelEngine_TrackedReference_op_Equality(c.x, c.y, nullptr), c.equal);
        EXPECT_EQ(VexelEngine_TrackedReference_op_Inequality(c.x, c.y, nullptr), !c.equal);
    }
    // The conversion to bool asks whether the reference is alive: a null reference and a zero
    // address both give false.
    EXPECT_FALSE(VexelEngine_TrackedReference_op_Implicit(dead, nullptr));
    EXPECT_FALSE(VexelEngine_TrackedReference_op_Implicit(nullptr, nullptr));
    EXPECT_TRUE(VexelEngine_TrackedReference_op_Implicit(a, nullptr));
    EXPECT_EQ(VexelEngine_TrackedReference_GetHashCode(a, nullptr),
              VexelEngine_TrackedReference_GetHashCode(alsoA, nullptr));
    // The hash is the address itself, so references that compare equal also hash alike.
    EXPECT_EQ(VexelEngine_TrackedReference_GetHashCode(a, nullptr), 0x1000);
    EXPECT_TRUE(VexelEngine_TrackedReference_Equals(a, &alsoA->object, nullptr));
    // Any object that is no handle counts as null: a dead handle equals a string, a live one not.
    QorvObject* text = reinterpret_cast<QorvObject*>(NewString("handle"));
    EXPECT_TRUE(VexelEngine_TrackedReference_Equals(dead, text, nullptr));
    EXPECT_FALSE(VexelEngine_TrackedReference_Equals(a, text, nullptr));
}

// A clock whose frame count the test moves.
class FrameClocks : public ITimeClocks
{
public:
    double GetFixedStepTime() const override { return 0.0; }
    double GetFrameTime() const override { return 0.0; }
    double GetActiveTime() const override { return 0.0; }
    // The times stay at zero, so any progress the scheduler makes in the test comes from the frame
    // count.
    int32_t GetFrameCount() const override { return frame; }
    int32_t frame = 0;
};

// A custom yield instruction runs as a nested enumerator: one whose keepWaiting is false from the
// start ends in its first step, and the coroutine that yielded it goes on in the next step; one
// that waits is asked each frame and lets the coroutine go on in the frame it turns false.
TEST_F(SmallClasses, ACustomYieldInstructionThatNeverWaitsContinuesInTheNextStep)
{
    FrameClocks clocks;
    ScopedEngineService<ITimeClocks*> useClocks(&EngineServices::timeClocks, &clocks);
    GameObject* gameObject = CreateGameObject("Waiting", "Transform", nullptr);
    // Made natively and without a script asset. The managed Waiter instance attached below gives
    // the coroutines their owner.
    auto* behaviour = static_cast<CilBehaviour*>(
        Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(*behaviour);
    behaviour->SetCachedScriptingObject(qorv::vm::Object::New(TestClass("Waiter")));

    // Runs one coroutine to its end. framesToResume is the frame in which it must go on: with
    // (false, 1) it moves in frame 1, and with (true, 3) it stands still in frames 1 and 2 and
    // moves in frame 3.
    auto run = [&](bool waiting, int framesToResume)
    {
        auto* wait = qorv::codegen::New<EngineTests_WaitsWhile_t>(TestClass("WaitsWhile"));
        Call<void>(Member("EngineTests.WaitsWhile", ".ctor", {}), wait);
        // Set after the constructor has run, so that the constructor cannot overwrite it.
        wait->waiting = waiting;
        auto* steps = qorv::codegen::New<EngineTests_YieldsOnce_t>(TestClass("YieldsOnce"));
        steps->yielded = &wait->object;
        Coroutine* record = nullptr;
        // A fatal assertion returns from the lambda and not from the test, so after a failure here
        // the next run and the clean-up still take place.
        ASSERT_TRUE(
            StartCoroutineWithEnumerator(*behaviour, &steps->object, ScriptingMethodHandle(), &record));
        // Starting a coroutine runs its first step at once, before any update: the enumerator has
        // moved once and its instruction has been asked once.
        EXPECT_EQ(steps->moves, 1);
        EXPECT_EQ(wait->asked, 1) << "asked in the first step";
        // The frame count has not moved yet, so this update must leave the coroutine where it is
        // even if the instruction does not wait.
        m_Delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
        EXPECT_EQ(steps->moves, 1) << "not in the same frame";
        for (int frame = 1; frame <= framesToResume; ++frame)
        {
            // Lifted just before the update of the last frame, so the coroutine has to go on in
            // that same frame. In the run that does not wait this changes nothing.
            if (frame == framesToResume)
                wait->waiting = false;
            // The frame has to advance before the update; otherwise the update would count as the
            // same frame, as in the check above.
            ++clocks.frame;
            m_Delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
            EXPECT_EQ(steps->moves, frame == framesToResume ? 2 : 1) << frame;
        }
        // One more frame after the end. The second move already finished the enumerator, so there
        // must be no third, and the behaviour must have dropped the coroutine from its list.
        ++clocks.frame;
        m_Delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
        EXPECT_EQ(steps->moves, 2);
        EXPECT_EQ(behaviour->GetCoroutineList().Size(), 0u);
    };
    run(false, 1);
    run(true, 3);
    // The game object goes first and the delayed calls after it; the live count then shows whether
    // any coroutine record was left behind.
    DestroyObjectImmediate(gameObject);
    m_Delayed->Clear();
    EXPECT_EQ(Coroutine::GetLiveCount(), 0);
}

// The scheduler knows the markers by class and reads the delay as the first field after the header.
TEST_F(SmallClasses, TheSchedulerFindsTheYieldInstructionsOfTheEngineAssembly)
{
    // The scheduler compares an object's class with these pointers, so they must be the very
    // classes that scripts make instances of, not just classes of the same name.
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    EXPECT_EQ(core->waitForSeconds, EngineClass("WaitForSeconds"));
    EXPECT_EQ(core->waitForEndOfFrame, EngineClass("WaitForEndOfFrame"));
    EXPECT_EQ(core->waitForFixedUpdate, EngineClass("WaitForFixedUpdate"));
    EXPECT_EQ(core->animationCurve, EngineClass("AnimationCurve"));
    EXPECT_EQ(core->keyframe, EngineClass("Keyframe"));
    auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(EngineClass("WaitForSeconds"));
    VexelEngine_WaitForSeconds_ctor(wait, 1.5f, nullptr);
    float seconds = 0.0f;
    // Reads by offset instead of by the field's name, in the way the scheduler does. A field
    // placed ahead of the delay would make this fail while the constructor still looked right.
    std::memcpy(&seconds, reinterpret_cast<const char*>(wait) + sizeof(QorvObject), sizeof(seconds));
    EXPECT_EQ(seconds, 1.5f);
}

TEST_F(SmallClasses, ParameterDefaultsAreEqualByTheirText)
{
    // A null text is passed on as a null string, so a default of null and a default of "0" stay
    // two different cases.
    auto make = [&](const char* text)
    {
        auto* attribute = qorv::codegen::New<VexelEngine_ParameterDefaultAttribute_t>(
            EngineClass("ParameterDefaultAttribute"));
        VexelEngine_ParameterDefaultAttribute_ctor(attribute, text != nullptr ? NewString(text) : nullptr,
                                                   nullptr);
        return attribute;
    };
    auto* none = make(nullptr);
    auto* alsoNone = make(nullptr);
    auto* zero = make("0");
    // Given its own NewString call, so the comparison is meant to rest on the text and not on a
    // shared string.
    auto* alsoZero = make("0");
    EXPECT_TRUE(VexelEngine_ParameterDefaultAttribute_Equals(none, &alsoNone->object, nullptr));
    // Tried in both orders, since the null value can be on the side of the object asked or of its
    // argument.
    EXPECT_FALSE(VexelEngine_ParameterDefaultAttribute_Equals(none, &zero->object, nullptr));
    EXPECT_FALSE(VexelEngine_ParameterDefaultAttribute_Equals(zero, &none->object, nullptr));
    EXPECT_TRUE(VexelEngine_ParameterDefaultAttribute_Equals(zero, &alsoZero->object, nullptr));
    // The argument must itself be an attribute: a bare string with the same text is not equal to
    // it.
    EXPECT_FALSE(VexelEngine_ParameterDefaultAttribute_Equals(
        zero, reinterpret_cast<QorvObject*>(NewString("0")), nullptr));
    EXPECT_EQ(VexelEngine_ParameterDefaultAttribute_GetHashCode(zero, nullptr),
              VexelEngine_ParameterDefaultAttribute_GetHashCode(alsoZero, nullptr));
    EXPECT_EQ(Utf8(VexelEngine_ParameterDefaultAttribute_get_Value(zero, nullptr)), "0");
}

TEST_F(SmallClasses, ReapplyingDrivenPropertiesWithoutAHandlerDoesNothing)
{
    // RaisedBy gives an empty text when nothing was raised, so a null transform without a handler
    // goes through quietly.
    EXPECT_EQ(RaisedBy([] { VexelEngine_RectTransform_SendReapplyDrivenProperties(nullptr, nullptr); }), "");
    // Confirms that no handler was registered, the condition under which the call above was made.
    EXPECT_EQ(VexelEngine_RectTransform_Statics(EngineClass("RectTransform"))->reapplyDrivenProperties,
              nullptr);
}

TEST_F(SmallClasses, LayerMasksConvertToAndFromTheirInteger)
{
    // A negative number shows that the bits pass through unchanged in both directions, the sign
    // bit included.
    const VexelEngine_LayerMask_t mask = VexelEngine_LayerMask_op_Implicit_Int32(-5, nullptr);
    EXPECT_EQ(mask.m_Mask, -5);
    EXPECT_EQ(VexelEngine_LayerMask_op_Implicit_VexelEngine_LayerMask(mask, nullptr), -5);
}

// E_POINTER, with the fixed message or the one given.
TEST_F(SmallClasses, MissingObjectExceptionsCarryTheirResultCode)
{
    auto* plain =
        qorv::codegen::New<VexelEngine_MissingObjectException_t>(EngineClass("MissingObjectException"));
    VexelEngine_MissingObjectException_ctor(plain, nullptr);
    // The field is signed and this code has its top bit set, so it is stored as a negative number;
    // the cast lets it be compared in its usual hexadecimal form.
    EXPECT_EQ(uint32_t(plain->hresult), 0x80004003u);
    // The default message is only required to be there, so a change of its wording does not break
    // the test.
    EXPECT_FALSE(Utf8(plain->message).empty());
    auto* told =
        qorv::codegen::New<VexelEngine_MissingObjectException_t>(EngineClass("MissingObjectException"));
    VexelEngine_MissingObjectException_ctor_String(told, NewString("gone"), nullptr);
    EXPECT_EQ(uint32_t(told->hresult), 0x80004003u);
    EXPECT_EQ(Utf8(told->message), "gone");
    // The engine's exception carries the same code.
    auto* engine = qorv::codegen::New<VexelEngine_VexelException_t>(EngineClass("VexelException"));
    VexelEngine_VexelException_ctor_String(engine, NewString("Invalid key/value type."), nullptr);
    EXPECT_EQ(uint32_t(engine->hresult), 0x80004003u);
}

TEST_F(SmallClasses, DataOnlyAttributesKeepTheirValues)
{
    auto* range = qorv::codegen::New<VexelEngine_RangeAttribute_t>(EngineClass("RangeAttribute"));
    VexelEngine_RangeAttribute_ctor(range, -1.5f, 4.0f, nullptr);
    EXPECT_EQ(range->min, -1.5f);
    EXPECT_EQ(range->max, 4.0f);
    auto* area = qorv::codegen::New<VexelEngine_TextAreaAttribute_t>(EngineClass("TextAreaAttribute"));
    VexelEngine_TextAreaAttribute_ctor(area, nullptr);
    // The constructor without arguments asks for exactly three lines, as minimum and maximum
    // alike.
    EXPECT_EQ(area->minLines, 3);
    EXPECT_EQ(area->maxLines, 3);
    auto* tip = qorv::codegen::New<VexelEngine_TooltipAttribute_t>(EngineClass("TooltipAttribute"));
    VexelEngine_TooltipAttribute_ctor(tip, NewString("coins"), nullptr);
    EXPECT_EQ(Utf8(tip->tooltip), "coins");
    VexelEngine_SkeletonBone_t bone{};
    // The pair keeps nothing: after setting 9 the getter still answers 0.
    VexelEngine_SkeletonBone_set_legacyModifiedFlag(&bone, 9, nullptr);
    EXPECT_EQ(VexelEngine_SkeletonBone_get_legacyModifiedFlag(&bone, nullptr), 0);
    // These classes are checked only for being found by name in the engine assembly. The name is
    // added to the failure message because the loop would not otherwise show which one is missing.
    for (const char* name : {"SharedBetweenAnimatorsAttribute", "EngineApiMarkerAttribute", "HideInInspector",
                             "SelectionBaseAttribute", "ImageEffectOpaque", "ImageEffectTransformsToLDR",
                             "NoDocumentationAttribute", "StateMachineBehaviour", "YieldInstruction",
                             "WaitForEndOfFrame", "WaitForFixedUpdate"})
        EXPECT_NE(EngineClass(name), nullptr) << name;
}
} // namespace
