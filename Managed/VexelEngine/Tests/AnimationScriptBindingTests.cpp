// Animated properties of script components through the animation binding registry: float, bool and
// nested fields of the managed instance, references to engine objects, the script's own table and
// its rebuilding after a flush, the records of a destroyed script component, and the legacy
// Animation component's curves on script fields.
#include <gtest/gtest.h>
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace AnimScriptBindingTest
{
// "Root" with a child "Body" that carries an AnimatedFields script and an Enemy script.
class AnimScriptBinding : public EngineScriptsTest
{
protected:
    // Two scripts sit on the same object, so the class ID alone cannot tell which component a key
    // means. A failed assertion here keeps the test body from running, so the tests use these
    // members without checking them again.
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        registry = GetAnimationBindingRegistry();
        ASSERT_NE(registry, nullptr);
        root = CreateGameObject("Root", "Transform", nullptr);
        body = CreateGameObject("Body", "Transform", nullptr);
        SetParent(*body->GetTransform(), root->GetTransform(), kSetParentKeepLocal);
        fields = AddScript(*body, "AnimatedFields");
        enemy = AddScript(*body, "Enemy");
        ASSERT_NE(fields, nullptr);
        ASSERT_NE(enemy, nullptr);
    }

    // The component is added through the managed AddComponent, the way a script would do it, and
    // the result is the managed object. Native gets from there to the engine component.
    QorvObject* AddScript(GameObject& gameObject, const char* className)
    {
        return Call<QorvObject*>(Member("VexelEngine.GameObject", "AddComponent", {"System.Type"}),
                                 Wrap(&gameObject), TypeOf(TestClass(className)));
    }
    // The cast is unchecked, so the argument must be the managed side of a live script component.
    static CilBehaviour& Native(QorvObject* component)
    {
        return *static_cast<CilBehaviour*>(ScriptingWrapper::GetCachedPointer(component));
    }
    // The offset counts from the start of the object. T has to match the field's type, which
    // nothing here verifies. For a structure field the address is that of its first member, so
    // reading "offset" as a float gives offset.x.
    template <class T> static T& Field(QorvObject* object, const char* name)
    {
        const QorvField* field = qorv::vm::Class::GetFieldFromName(object->klass, name);
        EXPECT_NE(field, nullptr) << name;
        return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + field->offset);
    }
    // The key names the script by the instance ID of the script object, not by a component, so one
    // key fits every component that runs the same script. Without a script argument it means
    // AnimatedFields.
    AnimatedPropertyKey Key(const char* attribute, bool reference = false, QorvObject* script = nullptr)
    {
        AnimatedPropertyKey key;
        const int32_t scriptID = Native(script != nullptr ? script : fields).GetScript().GetInstanceID();
        MakeAnimatedPropertyKey("Body", ClassID::CilBehaviour, scriptID, attribute, reference, key);
        return key;
    }
    // Binding is tried directly on Body's transform. The result is the value class, or the class
    // ID for an object reference, and -1 when nothing binds.
    int32_t Bind(const AnimatedPropertyKey& key, BoundProperty& out)
    {
        return BindAnimatedProperty(*registry, key, *body->GetTransform(), out);
    }

    AnimationBindingRegistry* registry = nullptr;
    GameObject* root = nullptr;
    GameObject* body = nullptr;
    QorvObject* fields = nullptr;
    QorvObject* enemy = nullptr;
};

TEST_F(AnimScriptBinding, FloatBoolAndNestedFieldsOfTheInstanceBind)
{
    // A script ID of 0 counts as no script and would leave every key below unbound.
    ASSERT_NE(Native(fields).GetScript().GetInstanceID(), 0);
    Field<float>(fields, "speed") = 1.5f;
    Field<float>(fields, "offset") = 0.25f; // the structure's first member, x
    struct Case
    {
        const char* attribute;
        int32_t expected;
    } cases[] = {
        {"speed", kAnimatedFloatValueClass},
        {"glowing", kAnimatedBoolValueClass},
        {"offset.x", kAnimatedFloatValueClass},
        {"offset.z", kAnimatedFloatValueClass},
        {"offset", -1},   // a structure is no value
        {"cached", -1},   // not serialized
        {"m_Enabled", -1}, // the native part of a script component is not the script's
        {"missing", -1},
    };
    for (const Case& c : cases)
    {
        // The record is new for each case, so a target left by an earlier row cannot hide what
        // this binding did.
        BoundProperty bound;
        EXPECT_EQ(Bind(Key(c.attribute), bound), c.expected) << c.attribute;
        // The target is the native component, although the value lives in the managed instance.
        // Destroying that component is what later clears the record.
        if (c.expected == -1)
            EXPECT_EQ(bound.target, nullptr) << c.attribute;
        else
            EXPECT_EQ(bound.target, &Native(fields)) << c.attribute;
    }

    BoundProperty speed;
    ASSERT_EQ(Bind(Key("speed"), speed), kAnimatedFloatValueClass);
    EXPECT_FLOAT_EQ(GetBoundFloatValue(speed), 1.5f);
    SetBoundFloat(speed, 4.0f);
    EXPECT_FLOAT_EQ(Field<float>(fields, "speed"), 4.0f) << "the write lands in the managed instance";

    BoundProperty offsetX;
    ASSERT_EQ(Bind(Key("offset.x"), offsetX), kAnimatedFloatValueClass);
    EXPECT_FLOAT_EQ(GetBoundFloatValue(offsetX), 0.25f);

    BoundProperty glowing;
    ASSERT_EQ(Bind(Key("glowing"), glowing), kAnimatedBoolValueClass);
    // A float becomes a bool by its magnitude, with a cutoff somewhere between 0.0005 and 0.002.
    // So 0.0005 is false although it is not zero, and -0.002 is true although it is negative.
    // Reading back gives a plain 1, not the float written.
    SetBoundFloat(glowing, 0.0005f);
    EXPECT_FALSE(Field<bool>(fields, "glowing"));
    SetBoundFloat(glowing, -0.002f);
    EXPECT_TRUE(Field<bool>(fields, "glowing"));
    EXPECT_FLOAT_EQ(GetBoundFloatValue(glowing), 1.0f);
}

TEST_F(AnimScriptBinding, ReferencesToEngineObjectsBindAsTheirClassAndScriptsDoNot)
{
    BoundProperty target;
    // A reference binds with the class ID of the field's type as its result, where plain values
    // give a value class.
    EXPECT_EQ(Bind(Key("target", true), target), ClassID::Transform);
    EXPECT_EQ(GetBoundObjectReference(target), 0) << "an empty reference";
    // The record holds the field's address, not its value, so a reference assigned after binding
    // is seen without binding again.
    Field<QorvObject*>(fields, "target") = Wrap(root->GetTransform());
    EXPECT_EQ(GetBoundObjectReference(target), root->GetTransform()->GetInstanceID());

    BoundProperty asFloat;
    // The key's reference flag must agree with the kind of field. A mismatch fails in both
    // directions and leaves the record empty.
    EXPECT_EQ(Bind(Key("target"), asFloat), -1) << "a float curve on a reference";
    EXPECT_EQ(asFloat.target, nullptr);
    BoundProperty speedAsReference;
    EXPECT_EQ(Bind(Key("speed", true), speedAsReference), -1) << "a reference curve on a float";
    EXPECT_EQ(speedAsReference.valueAddress, nullptr);
    BoundProperty script;
    EXPECT_EQ(Bind(Key("enemy", true), script), -1) << "a script component is no bindable reference";
}

TEST_F(AnimScriptBinding, TheKeysScriptChoosesTheComponentAndAScriptWithoutTheFieldStaysUnbound)
{
    BoundProperty bound;
    // AnimatedFields on the same object does have a speed, so this fails only if the lookup stays
    // with the script named in the key and does not try its neighbour.
    EXPECT_EQ(Bind(Key("speed", false, enemy), bound), -1) << "Enemy has no speed";
    AnimatedPropertyKey unknown = Key("speed");
    // The class ID still says script component, but without a script the binding must not settle
    // for the first one it finds.
    unknown.script = 0;
    EXPECT_EQ(Bind(unknown, bound), -1) << "no script";
    EXPECT_EQ(bound.target, nullptr);

    // The same script on another game object binds there, through the same table.
    GameObject* other = CreateGameObject("Other", "Transform", nullptr);
    SetParent(*other->GetTransform(), root->GetTransform(), kSetParentKeepLocal);
    QorvObject* second = AddScript(*other, "AnimatedFields");
    ASSERT_EQ(Bind(Key("speed"), bound), kAnimatedFloatValueClass);
    // The count is taken after the first binding, when the table for AnimatedFields exists, so the
    // binding on the other object has to leave it unchanged.
    const size_t tables = registry->GetScriptTableCount();
    // The key still carries the path "Body". The transform passed in decides where the property
    // binds, so the target is the second component.
    EXPECT_EQ(BindAnimatedProperty(*registry, Key("speed"), *other->GetTransform(), bound),
              kAnimatedFloatValueClass);
    EXPECT_EQ(bound.target, &Native(second));
    EXPECT_EQ(registry->GetScriptTableCount(), tables) << "one table per script class";
}

TEST_F(AnimScriptBinding, AfterAFlushAScriptPropertyBuildsANewTable)
{
    // Flushing first makes the exact counts below independent of any tables already built.
    registry->FlushScriptTables();
    BoundProperty bound;
    ASSERT_EQ(Bind(Key("speed"), bound), kAnimatedFloatValueClass);
    ASSERT_EQ(registry->GetScriptTableCount(), 1u);
    // Tables are looked up by the component's class. The registry owns the table, so this pointer
    // must not be used after the next flush.
    const AnimationBindingRegistry::BindingTable* first = registry->FindScriptTable(Native(fields).GetClass());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->classID, ClassID::CilBehaviour);
    ASSERT_EQ(Bind(Key("glowing"), bound), kAnimatedBoolValueClass);
    EXPECT_EQ(registry->GetScriptTableCount(), 1u) << "the table is kept between bindings";

    registry->FlushScriptTables();
    EXPECT_EQ(registry->GetScriptTableCount(), 0u);
    EXPECT_EQ(registry->FindScriptTable(Native(fields).GetClass()), nullptr);
    ASSERT_EQ(Bind(Key("speed"), bound), kAnimatedFloatValueClass);
    EXPECT_EQ(registry->GetScriptTableCount(), 1u) << "a new table after the flush";
    // Only existence is checked, because a new table may be allocated at the old address and
    // comparing it with first would prove nothing.
    EXPECT_NE(registry->FindScriptTable(Native(fields).GetClass()), nullptr);
    EXPECT_EQ(bound.target, &Native(fields));
}

TEST_F(AnimScriptBinding, NewScriptingClassTablesFlushTheScriptTables)
{
    BoundProperty bound;
    ASSERT_EQ(Bind(Key("speed"), bound), kAnimatedFloatValueClass);
    ASSERT_EQ(registry->GetScriptTableCount(), 1u);
    // The count is read straight after the rebuild, before any new binding, so the rebuild itself
    // has to drop the tables and not leave that to the next lookup.
    Scripting::RebuildScriptingClassTables();
    EXPECT_EQ(registry->GetScriptTableCount(), 0u) << "tables keyed by classes of the old tables go";
    ASSERT_EQ(Bind(Key("speed"), bound), kAnimatedFloatValueClass);
    EXPECT_EQ(registry->GetScriptTableCount(), 1u);
}

TEST_F(AnimScriptBinding, DestroyingTheScriptComponentZeroesItsRecords)
{
    // The two records share one array but have different targets: the script component and the
    // game object that carries it. That shows whether clearing is done per record or for the whole
    // array.
    BoundProperty floats[2];
    ASSERT_EQ(Bind(Key("speed"), floats[0]), kAnimatedFloatValueClass);
    AnimatedPropertyKey active;
    MakeAnimatedPropertyKey("Body", ClassID::GameObject, 0, "m_IsActive", false, active);
    ASSERT_EQ(Bind(active, floats[1]), kAnimatedBoolValueClass);
    // The set describes the same local array that is being watched. Both must stay in place until
    // the watch is removed.
    BoundPropertySet set;
    set.arrays[1] = floats;
    set.counts[1] = 2;
    WatchBoundObjects(floats, 2, &set);

    // Both the target and the value address have to go, since a later write through the old
    // address would land in the instance of a destroyed component.
    DestroyObjectImmediate(&Native(fields));
    EXPECT_EQ(floats[0].target, nullptr);
    EXPECT_EQ(floats[0].valueAddress, nullptr);
    EXPECT_EQ(floats[1].target, body) << "the game object's record stays";
    // The game object outlives this function while floats and set do not, so its watch has to be
    // removed before they go out of scope.
    UnwatchBoundObjects(floats, 2, &set);
}
// The legacy Animation component drives the fields of the script its curves name.
TEST_F(AnimScriptBinding, LegacyAnimationCurvesDriveTheFieldsOfTheirScript)
{
    // The component sits on Root, so the curve path "Body" leads to its child.
    auto* animation = static_cast<Animation*>(AddComponentUnchecked(*root, ClassID::Animation));
    ASSERT_NE(animation, nullptr);
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName("pulse");
    clip->m_Legacy = true;
    struct Curve
    {
        const char* path;
        const char* attribute;
        float from, to;
        QorvObject* script;
    };
    // The last three curves have no field or no object to drive and must not disturb the others.
    // If the "Nowhere" curve reached the script, it would write 0.5 to speed at half time where 5
    // is expected.
    const Curve curves[] = {
        {"Body", "speed", 0.0f, 10.0f, fields},   {"Body", "glowing", 0.0f, 1.0f, fields},
        {"Body", "offset.x", 2.0f, 4.0f, fields}, {"Body", "missing", 0.0f, 1.0f, fields},
        {"Body", "cached", 0.0f, 1.0f, fields},   {"Nowhere", "speed", 0.0f, 1.0f, fields},
    };
    for (const Curve& c : curves)
    {
        FloatCurve curve;
        curve.path = c.path;
        curve.classID = ClassID::CilBehaviour;
        curve.attribute = c.attribute;
        curve.script = PPtr<Object>(Native(c.script).GetScript().GetInstanceID());
        KeyframeTpl<float> first(0.0f, c.from);
        // The keys are one second apart, so the difference in value is also the slope and the
        // curve is a straight line. For offset.x the slope is 2, which gives 3 at 0.5.
        first.inSlope = first.outSlope = c.to - c.from;
        KeyframeTpl<float> last(1.0f, c.to);
        last.inSlope = last.outSlope = c.to - c.from;
        curve.curve.AddKey(first);
        curve.curve.AddKey(last);
        clip->m_FloatCurves.push_back(curve);
    }
    clip->NotifyUsers();
    animation->AddClip(clip, "pulse");
    animation->Play("pulse");
    // The argument is an absolute time, not a step: the first call starts the clip at 0, 0.5 gives
    // a speed of 5, and 0.75 gives 7.5. Added up as steps, the times would already be past the
    // clip's last key.
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(0.5);
    EXPECT_FLOAT_EQ(Field<float>(fields, "speed"), 5.0f);
    // The curve stands at 0.5 here, well above the cutoff for true.
    EXPECT_TRUE(Field<bool>(fields, "glowing"));
    EXPECT_FLOAT_EQ(Field<float>(fields, "offset"), 3.0f) << "offset.x";
    EXPECT_EQ(Field<float>(fields, "cached"), 0.0f) << "not serialized, not animated";

    animation->UpdateAnimation(0.75);
    EXPECT_FLOAT_EQ(Field<float>(fields, "speed"), 7.5f);
    // The component goes before the clip it was playing.
    DestroyObjectImmediate(animation);
    DestroyObjectImmediate(clip);
}
} // namespace AnimScriptBindingTest
