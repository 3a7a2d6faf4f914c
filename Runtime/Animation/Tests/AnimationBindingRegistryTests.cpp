// The animation binding registry: keys, built-in class tables, custom bindings, game object
// activity, destruction tracking; and the light's thirteen animated properties through it.
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/MotrixAnimation.h"
#include "Runtime/Animation/Runtime/AnimatorValueNames.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightAnimationBinding.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/AnimationBinding.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Utilities/CRC32.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace AnimBindingRegistryTest
{
// A binding that accepts one attribute name and counts the calls it gets.
class AcceptingBinding final : public IAnimationBinding
{
public:
    // Keeps the pointer rather than a copy, so the name must outlive the binding. The tests pass
    // string literals, which do.
    explicit AcceptingBinding(const char* accepted) : m_Accepted(accepted) {}
    // Returns the index that BindValue handed out, so reading a bound record gives 7 and shows
    // that the index travelled from the bind into the curve.
    float GetFloatValue(const BoundCurve& curve) const override { return float(curve.customIndex); }
    void SetFloatValue(const BoundCurve&, float value) const override { lastWrite = value; }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Counts every offer and fills in the code even when it refuses the name. The code is
    // 0xABCD0000 plus the name's length, so "m_Glow" gives 0xABCD0006, which a test can tell from
    // the CRC32 that a key holds without a custom binding.
    int32_t GenerateBinding(const char* attribute, bool, GenericBinding& out) const override
    {
        ++asked;
        out.attribute = 0xABCD0000u + uint32_t(std::strlen(attribute));
        return std::strcmp(attribute, m_Accepted) == 0 ? 1 : 0;
    }
    // Accepts whatever object it is given. The fixed index 7 comes back through GetFloatValue, and
    // the returned class is what the bind call reports to its caller.
    int32_t BindValue(Object&, const GenericBinding&, int32_t& outIndex) const override
    {
        outIndex = 7;
        return kAnimatedFloatValueClass;
    }
    void GetAnimatableProperties(Object&, AnimationBindingInfo&) const override {}
    void GetBindingInfo(const GenericBinding&, AnimationBindingInfo&) const override {}
    // The interface's methods are const, so the two recorders have to be mutable for those methods
    // to update them.
    mutable int asked = 0;
    mutable float lastWrite = 0.0f;

private:
    const char* m_Accepted;
};

// A test component with a float field; its class id has no class-table slot.
class UnslottedThing : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(UnslottedThing, Behaviour)
public:
    UnslottedThing(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // The test reads this value again after a failed bind to show that nothing wrote to it.
    float m_Value = 2.0f;

protected:
    ~UnslottedThing() override = default;
};

// Transfers the base's fields first, then m_Value under the very name the test asks for. The
// failed bind the test expects therefore cannot be blamed on a field that was never transferred.
template <class TransferFunction> void UnslottedThing::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(UnslottedThing)

constexpr int32_t kUnslottedThingClassID = ClassID::FirstTest + 139;

// Handed to StartTestEngine as a callback, so that the class is known before a test adds the
// component by its id.
void RegisterUnslottedThing()
{
    RegisterObjectClass<UnslottedThing>(kUnslottedThingClassID, {nullptr, nullptr, nullptr});
}

// Gives each test its own engine, the registry and a small hierarchy, Root with a child Body. Key
// paths are relative to Root: the empty path is Root itself, "Body" its child and "Body/Arm" a
// grandchild.
class AnimBindingRegistry : public testing::Test
{
protected:
    // The engine has to run before the registry is fetched or an object is created. A failed
    // ASSERT here makes the framework skip the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterUnslottedThing));
        registry = GetAnimationBindingRegistry();
        ASSERT_NE(registry, nullptr);
        root = CreateGameObject("Root", "Transform", nullptr);
        body = MakeChild("Body", *root->GetTransform());
    }
    void TearDown() override { StopTestEngine(); }

    // Creates the object without a parent and then attaches it, keeping its local transform
    // values.
    GameObject* MakeChild(const char* name, Transform& parent)
    {
        GameObject* child = CreateGameObject(name, "Transform", nullptr);
        SetParent(*child->GetTransform(), &parent, kSetParentKeepLocal);
        return child;
    }
    // Only builds the key. The bind calls take the transform separately, so a caller must pass the
    // transform that the path names.
    AnimatedPropertyKey Key(const char* path, int32_t classID, const char* attribute, bool reference = false)
    {
        AnimatedPropertyKey key;
        MakeAnimatedPropertyKey(path, classID, 0, attribute, reference, key);
        return key;
    }

    // These point into the running engine and are not owned by the fixture. A test that stops the
    // engine itself must not use them afterwards, even if it starts the engine again.
    AnimationBindingRegistry* registry = nullptr;
    GameObject* root = nullptr;
    GameObject* body = nullptr;
};

// Leaf fields bind and report a value class, while a whole structure, a mismatched reference flag,
// an unknown name or a missing component gives -1. Reads and writes then go straight to the
// camera's fields.
TEST_F(AnimBindingRegistry, BuiltinFieldsBindByDottedPathAndStructuresDoNot)
{
    auto* camera = static_cast<Camera*>(AddComponentUnchecked(*body, ClassID::Camera));
    ASSERT_NE(camera, nullptr);
    // The four channels differ, so a write to one that spilled into a neighbour would show.
    camera->SetBackgroundColor({0.1f, 0.2f, 0.3f, 0.4f});
    Transform& transform = *body->GetTransform();
    struct Case
    {
        const char* attribute;
        bool reference;
        int32_t expected;
    } cases[] = {
        {"m_Depth", false, kAnimatedFloatValueClass},
        {"m_BackGroundColor.r", false, kAnimatedFloatValueClass},
        {"m_OcclusionCulling", false, kAnimatedBoolValueClass},
        {"m_BackGroundColor", false, -1}, // a structure
        {"m_Depth", true, -1},            // an object-reference curve on a float
        {"m_NoSuchField", false, -1},
    };
    for (const Case& c : cases)
    {
        BoundProperty bound;
        // Starts from a value that no bind would leave, so the check for kBoundValueNone below
        // proves that a failed bind resets the record instead of leaving it untouched.
        bound.valueType = 99;
        EXPECT_EQ(BindBuiltinProperty(*registry, Key("Body", ClassID::Camera, c.attribute, c.reference), transform,
                                      bound),
                  c.expected)
            << c.attribute;
        // After a failure the address, type and target are all cleared, so a caller that keeps the
        // record does not hold a half-filled one.
        if (c.expected == -1)
        {
            EXPECT_EQ(bound.valueAddress, nullptr) << c.attribute;
            EXPECT_EQ(bound.valueType, kBoundValueNone) << c.attribute;
            EXPECT_EQ(bound.target, nullptr) << c.attribute;
        }
        else
            EXPECT_EQ(bound.target, camera) << c.attribute;
    }

    BoundProperty red;
    ASSERT_EQ(BindBuiltinProperty(*registry, Key("Body", ClassID::Camera, "m_BackGroundColor.r"), transform, red),
              kAnimatedFloatValueClass);
    EXPECT_FLOAT_EQ(GetBoundFloatValue(red), 0.1f);
    // The result tells whether the stored value changed: 0.1 to 0.75 gives true, and writing 0.75
    // again gives false.
    EXPECT_TRUE(SetBoundFloat(red, 0.75f));
    EXPECT_FALSE(SetBoundFloat(red, 0.75f)) << "the same value changes nothing";
    EXPECT_FLOAT_EQ(camera->GetBackgroundColor().r, 0.75f);
    EXPECT_FLOAT_EQ(camera->GetBackgroundColor().g, 0.2f);

    // A bool field takes |value| > 0.001 as true.
    BoundProperty culling;
    ASSERT_EQ(BindBuiltinProperty(*registry, Key("Body", ClassID::Camera, "m_OcclusionCulling"), transform, culling),
              kAnimatedBoolValueClass);
    // 0.0005 lies under the threshold and stores false. The -0.002 below has magnitude 0.002 and
    // stores true. Reading back gives 0 or 1, not the number written.
    SetBoundFloat(culling, 0.0005f);
    EXPECT_FALSE(camera->GetOcclusionCulling());
    EXPECT_EQ(GetBoundFloatValue(culling), 0.0f);
    SetBoundFloat(culling, -0.002f);
    EXPECT_TRUE(camera->GetOcclusionCulling());
    EXPECT_EQ(GetBoundFloatValue(culling), 1.0f);

    // No component of the class on the object.
    BoundProperty none;
    EXPECT_EQ(BindBuiltinProperty(*registry, Key("", ClassID::Camera, "m_Depth"), *root->GetTransform(), none), -1);
}

// The class is registered and transfers the field, yet its id has no place in the class table. The
// bind must then fail quietly, without a table, a write or an error.
TEST_F(AnimBindingRegistry, AClassIdWithoutATableSlotStaysUnbound)
{
    auto* thing = static_cast<UnslottedThing*>(AddComponentUnchecked(*body, kUnslottedThingClassID));
    ASSERT_NE(thing, nullptr);
    // Capturing starts after the component is added, so the count at the end covers the binding
    // and table lookups alone.
    LogCapture log;
    BoundProperty bound;
    EXPECT_EQ(BindBuiltinProperty(*registry, Key("Body", kUnslottedThingClassID, "m_Value"), *body->GetTransform(),
                                  bound),
              -1);
    EXPECT_EQ(bound.valueAddress, nullptr);
    EXPECT_EQ(registry->GetClassTable(kUnslottedThingClassID, *thing), nullptr);
    // The two ids just outside the table, its size and -1, must give null like an id without a
    // slot.
    EXPECT_EQ(registry->GetClassTable(AnimationBindingRegistry::kClassTableSize, *thing), nullptr);
    EXPECT_EQ(registry->GetClassTable(-1, *thing), nullptr);
    EXPECT_EQ(thing->m_Value, 2.0f);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
}

// For a known animator value name the key stores the value's index in place of the name's hash,
// and customBinding marks it as such. Other names and object reference curves keep the CRC32.
TEST_F(AnimBindingRegistry, AnimatorValueKeysTakeTheValueIndex)
{
    const AnimatedPropertyKey value = Key("", ClassID::Animator, "RootQ.w");
    EXPECT_EQ(value.attribute, uint32_t(motrix::FindAnimatorValueIndex(ComputeCRC32("RootQ.w"))));
    EXPECT_EQ(value.customBinding, kAnimatorValueBindingIndex);
    EXPECT_TRUE(IsAnimatorValueKey(value));

    const AnimatedPropertyKey reference = Key("", ClassID::Animator, "RootQ.w", true);
    EXPECT_EQ(reference.attribute, ComputeCRC32("RootQ.w"));
    EXPECT_FALSE(IsAnimatorValueKey(reference));
    // The flag matters while the key is built, as the reference key above shows, but not when a
    // finished key is tested. A key marked as an animator value stays one after the flag is set by
    // hand.
    AnimatedPropertyKey flagged = value;
    flagged.isObjectReferenceCurve = 1;
    EXPECT_TRUE(IsAnimatorValueKey(flagged)) << "whatever its object reference flag";

    const AnimatedPropertyKey parameter = Key("", ClassID::Animator, "Speed");
    EXPECT_EQ(parameter.attribute, ComputeCRC32("Speed"));
    EXPECT_FALSE(IsAnimatorValueKey(parameter));

    BoundProperty bound;
    // The bind reports the float class although the record has no target, so a null target alone
    // does not mean that the bind failed. The returned class has to be checked.
    EXPECT_EQ(BindAnimatedProperty(*registry, value, *root->GetTransform(), bound), kAnimatedFloatValueClass);
    EXPECT_EQ(bound.target, nullptr) << "animator values bind nothing";
}

// Building a key offers the attribute to the registered bindings in order of registration,
// skipping those whose class the key's class does not derive from, and stops at the first that
// accepts.
TEST_F(AnimBindingRegistry, TheFirstAcceptingRegistrationWins)
{
    MotrixAnimation& module = *GetMotrixAnimation();
    // The module keeps the addresses of these locals, as bound.customBinding shows below, so they
    // have to be unregistered before the test returns.
    AcceptingBinding refuses("m_Other"), first("m_Glow"), second("m_Glow");
    module.RegisterBinding(ClassID::Camera, 1, &refuses);
    // Registered for a base class of Camera and still offered the Camera key. It wins over the
    // binding registered for Camera itself because it came earlier: order counts, not the
    // closeness of the class.
    module.RegisterBinding(ClassID::Behaviour, 2, &first);
    module.RegisterBinding(ClassID::Camera, 3, &second);

    const AnimatedPropertyKey key = Key("Body", ClassID::Camera, "m_Glow");
    EXPECT_EQ(key.customBinding, 2);
    // "m_Glow" has six characters, hence the 6.
    EXPECT_EQ(key.attribute, 0xABCD0000u + 6u) << "the accepting binding's code";
    EXPECT_EQ(refuses.asked, 1);
    // The search ended at the acceptance before it, so this binding was never asked.
    EXPECT_EQ(second.asked, 0);

    // A class not derived from the registered ones is not offered to them.
    const AnimatedPropertyKey transformKey = Key("Body", ClassID::Transform, "m_Glow");
    EXPECT_EQ(transformKey.customBinding, 0);
    // Ids above the type system's largest get no custom binding.
    const AnimatedPropertyKey unknown = Key("Body", 30000, "m_Glow");
    EXPECT_EQ(unknown.customBinding, 0);

    // The camera is added after the key was built. A key needs just the class id, while binding
    // needs a component of that class on the object.
    auto* camera = static_cast<Camera*>(AddComponentUnchecked(*body, ClassID::Camera));
    BoundProperty bound;
    ASSERT_EQ(BindAnimatedProperty(*registry, key, *body->GetTransform(), bound), kAnimatedFloatValueClass);
    EXPECT_EQ(bound.customBinding, &first);
    EXPECT_EQ(bound.target, camera);
    // The 7 set in BindValue comes back through the curve's customIndex.
    EXPECT_EQ(GetBoundFloatValue(bound), 7.0f);
    SetBoundFloat(bound, 3.5f);
    EXPECT_EQ(first.lastWrite, 3.5f);

    // The local bindings go away with this test, so each registration is taken back under the
    // class and index it was made with. The next check shows that the same key then finds no
    // custom binding.
    module.UnregisterBinding(ClassID::Camera, 1);
    module.UnregisterBinding(ClassID::Behaviour, 2);
    module.UnregisterBinding(ClassID::Camera, 3);
    EXPECT_EQ(Key("Body", ClassID::Camera, "m_Glow").customBinding, 0);
}

// The active flag binds on a child but not on the object at the empty path, and it is the one game
// object attribute tried here that binds: "m_Layer" gives -1.
TEST_F(AnimBindingRegistry, ActiveStateBindsOnChildrenOnly)
{
    BoundProperty own;
    EXPECT_EQ(BindAnimatedProperty(*registry, Key("", ClassID::GameObject, "m_IsActive"), *root->GetTransform(), own),
              -1);
    BoundProperty child;
    ASSERT_EQ(BindAnimatedProperty(*registry, Key("Body", ClassID::GameObject, "m_IsActive"), *body->GetTransform(),
                                   child),
              kAnimatedBoolValueClass);
    // The record gets a value type of its own instead of the ordinary bool type. A write shows up
    // in the object's own active flag, which is read back as 0 or 1.
    EXPECT_EQ(child.valueType, kBoundValueGameObjectActive);
    EXPECT_EQ(GetBoundFloatValue(child), 1.0f);
    SetBoundFloat(child, 0.0f);
    EXPECT_FALSE(body->IsSelfActive());
    EXPECT_EQ(GetBoundFloatValue(child), 0.0f);
    SetBoundFloat(child, 1.0f);
    EXPECT_TRUE(body->IsSelfActive());
    BoundProperty other;
    EXPECT_EQ(BindAnimatedProperty(*registry, Key("Body", ClassID::GameObject, "m_Layer"), *body->GetTransform(), other),
              -1);
}

// Watching registers an event on every bound object, which clears the records that point to it
// once it is destroyed. Records of other objects stay, and after unwatching nothing is cleared any
// more.
TEST_F(AnimBindingRegistry, DestroyingABoundObjectZeroesExactlyItsRecords)
{
    GameObject* arm = MakeChild("Arm", *body->GetTransform());
    auto* bodyCamera = static_cast<Camera*>(AddComponentUnchecked(*body, ClassID::Camera));
    auto* armCamera = static_cast<Camera*>(AddComponentUnchecked(*arm, ClassID::Camera));
    ASSERT_NE(bodyCamera, nullptr);
    ASSERT_NE(armCamera, nullptr);

    // The set points at these local arrays and the events carry the set's address, so the watches
    // must be removed before the function returns.
    BoundProperty floats[3];
    BoundProperty active[1];
    // Records 0 and 2 belong to Body's camera and record 1 to Arm's. With the foreign record in
    // the middle, clearing has to look at each record instead of a leading run.
    ASSERT_EQ(BindBuiltinProperty(*registry, Key("Body", ClassID::Camera, "m_Depth"), *body->GetTransform(), floats[0]),
              kAnimatedFloatValueClass);
    ASSERT_EQ(BindBuiltinProperty(*registry, Key("Body/Arm", ClassID::Camera, "m_Depth"), *arm->GetTransform(),
                                  floats[1]),
              kAnimatedFloatValueClass);
    ASSERT_EQ(BindBuiltinProperty(*registry, Key("Body", ClassID::Camera, "m_BackGroundColor.g"),
                                  *body->GetTransform(), floats[2]),
              kAnimatedFloatValueClass);
    ASSERT_EQ(BindAnimatedProperty(*registry, Key("Body/Arm", ClassID::GameObject, "m_IsActive"), *arm->GetTransform(),
                                   active[0]),
              kAnimatedBoolValueClass);
    BoundPropertySet set;
    // Each array needs its matching count, since the set has no other way to tell how many records
    // to look through.
    set.arrays[1] = floats;
    set.counts[1] = 3;
    set.arrays[2] = active;
    set.counts[2] = 1;
    WatchBoundObjects(floats, 3, &set);
    WatchBoundObjects(active, 1, &set);
    // Watching the same records twice is allowed. A single unwatch below leaves no event on Arm's
    // camera.
    WatchBoundObjects(floats, 3, &set);
    // An event is identified by the function together with its user data, here the address of the
    // set.
    EXPECT_TRUE(bodyCamera->HasEvent(&ClearBindingsToDestroyedObject, &set));

    // Destroys the component alone. Its game object and Arm stay alive, so records 1 and 3, the
    // camera and the active flag of Arm, must keep their targets.
    DestroyObjectImmediate(bodyCamera);
    EXPECT_EQ(floats[0].target, nullptr);
    EXPECT_EQ(floats[0].valueAddress, nullptr);
    EXPECT_EQ(floats[2].target, nullptr);
    EXPECT_EQ(floats[1].target, armCamera) << "another object's record stays";
    EXPECT_EQ(active[0].target, arm);

    // Two of these three records have a null target by now, so unwatching has to cope with cleared
    // records.
    UnwatchBoundObjects(floats, 3, &set);
    UnwatchBoundObjects(active, 1, &set);
    EXPECT_FALSE(armCamera->HasEvent(&ClearBindingsToDestroyedObject, &set));
    DestroyObjectImmediate(arm);
    // Arm's camera went away together with Arm. The old address is compared here but never read
    // through.
    EXPECT_EQ(floats[1].target, armCamera) << "unwatched records are not touched";
}

TEST_F(AnimBindingRegistry, FlushingFreesTheScriptTables)
{
    // The test allocates the table and hands it over. It does not free it, because the registry
    // owns the table from then on and flushing removes it from the count.
    registry->AddScriptTable(SK_NEW(AnimationBindingRegistry::BindingTable, kMemAnimation)());
    EXPECT_EQ(registry->GetScriptTableCount(), 1u);
    registry->FlushScriptTables();
    EXPECT_EQ(registry->GetScriptTableCount(), 0u);
}

// --- Light --------------------------------------------------------------------------------------

class AnimLightBinding : public AnimBindingRegistry
{
protected:
    // The base runs first because the light is added to the Body that it creates.
    void SetUp() override
    {
        AnimBindingRegistry::SetUp();
        light = static_cast<Light*>(AddComponentUnchecked(*body, ClassID::Light));
        ASSERT_NE(light, nullptr);
    }
    // Binds the attribute through the registry and writes the value.
    BoundProperty Bind(const char* attribute, int32_t expected = kAnimatedFloatValueClass)
    {
        const AnimatedPropertyKey key = Key("Body", ClassID::Light, attribute);
        // Uses EXPECT because an ASSERT cannot be used in a function that returns a value. On a
        // mismatch the record is still returned and the test goes on.
        EXPECT_EQ(key.customBinding, kLightAnimationBindingIndex) << attribute;
        BoundProperty bound;
        EXPECT_EQ(BindAnimatedProperty(*registry, key, *body->GetTransform(), bound), expected) << attribute;
        return bound;
    }
    Light* light = nullptr;
};

// The same binding object is reachable through the module by class and index and through the
// registry by index. Its lifetime follows the engine's: stopping clears it and starting brings it
// back.
TEST_F(AnimLightBinding, TheLightClassRegistersItsBindingWithTheModule)
{
    ASSERT_NE(GetLightPropertyBinding(), nullptr);
    EXPECT_EQ(GetMotrixAnimation()->FindBinding(ClassID::Light, kLightAnimationBindingIndex),
              GetLightPropertyBinding());
    EXPECT_EQ(registry->GetBinding(kLightAnimationBindingIndex), GetLightPropertyBinding());
    StopTestEngine();
    EXPECT_EQ(GetLightPropertyBinding(), nullptr);
    // Leaves an engine running for TearDown to stop. The fixture's pointers date from the engine
    // before, so just the global getter is used from here on.
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    EXPECT_NE(GetLightPropertyBinding(), nullptr);
}

// Clamping and conversion done by the light's setters must also apply to animated writes, which
// storing straight into the fields would bypass.
TEST_F(AnimLightBinding, WritesGoThroughTheLightsSetters)
{
    // A negative range is stored as 0.
    SetBoundFloat(Bind("m_Range"), -3.0f);
    EXPECT_EQ(light->GetLightData().m_Range, 0.0f);
    SetBoundFloat(Bind("m_Range"), 5.0f);
    EXPECT_EQ(light->GetLightData().m_Range, 5.0f);

    SetBoundFloat(Bind("m_Intensity"), 12.0f);
    // 12 is above the upper limit, so the light holds 8.
    EXPECT_EQ(light->GetIntensity(), 8.0f);

    const BoundProperty halo = Bind("m_DrawHalo", kAnimatedBoolValueClass);
    // Any value clearly different from 0 switches the halo on, and it then reads back as 1, not as
    // 0.25.
    SetBoundFloat(halo, 0.25f);
    EXPECT_TRUE(light->GetDrawHalo());
    EXPECT_EQ(GetBoundFloatValue(halo), 1.0f);
    SetBoundFloat(halo, 0.0f);
    EXPECT_FALSE(light->GetDrawHalo());

    light->SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    const BoundProperty green = Bind("m_Color.g");
    // Writing one channel has to keep the other three, so each is compared with the colour set
    // above.
    SetBoundFloat(green, 0.9f);
    EXPECT_FLOAT_EQ(light->GetColor().r, 0.1f);
    EXPECT_FLOAT_EQ(light->GetColor().g, 0.9f);
    EXPECT_FLOAT_EQ(light->GetColor().b, 0.3f);
    EXPECT_FLOAT_EQ(light->GetColor().a, 0.4f);
    EXPECT_FLOAT_EQ(GetBoundFloatValue(green), 0.9f);

    struct Case
    {
        const char* attribute;
        float value;
    } stored[] = {{"m_Shadows.m_Strength", 0.5f}, {"m_Shadows.m_Bias", 0.125f},  {"m_Shadows.m_NormalBias", 0.25f},
                  {"m_Shadows.m_NearPlane", 0.3f}, {"m_SpotAngle", 45.0f},       {"m_CookieSize", 4.0f},
                  {"m_Color.a", 0.6f}};
    // These values pass through the setters unchanged, so each one must read back as written.
    for (const Case& c : stored)
    {
        const BoundProperty bound = Bind(c.attribute);
        SetBoundFloat(bound, c.value);
        EXPECT_FLOAT_EQ(GetBoundFloatValue(bound), c.value) << c.attribute;
    }
    EXPECT_FLOAT_EQ(light->GetLightData().m_Shadows.m_Bias, 0.125f);
}

// The light's data record can be held by others too. A write while someone else holds a reference
// must go to a fresh copy, so that the other holder sees no change.
TEST_F(AnimLightBinding, ASharedRecordIsCopiedBeforeTheWrite)
{
    SharedLightData* shared = light->GetSharedLightData();
    // The extra reference stands for a second holder and is what forces the copy on the next
    // write.
    shared->AddRef();
    SetBoundFloat(Bind("m_Shadows.m_Strength"), 0.25f);
    EXPECT_NE(light->GetSharedLightData(), shared);
    EXPECT_EQ(shared->m_Shadows.m_Strength, 1.0f) << "the other holder keeps its values";
    EXPECT_EQ(light->GetLightData().m_Shadows.m_Strength, 0.25f);
    // Gives back the reference taken above. The record must not be used after this.
    ThreadSharedObject::Release(shared, shared->memoryLabel);
}

// For an area light the range is read from areaRange instead of the stored m_Range.
TEST_F(AnimLightBinding, AnAreaLightReadsItsDerivedRange)
{
    light->SetLightType(kLightArea);
    light->SetIntensity(2.0f);
    const BoundProperty range = Bind("m_Range");
    EXPECT_FLOAT_EQ(GetBoundFloatValue(range), light->GetLightData().areaRange);
    // Rules out that both fields happen to hold the same number, which would make the check above
    // prove nothing.
    EXPECT_NE(GetBoundFloatValue(range), light->GetLightData().m_Range);
}

TEST_F(AnimLightBinding, AttributesOutsideTheThirteenAreRefusedButHashed)
{
    const LightPropertyBinding& binding = *GetLightPropertyBinding();
    GenericBinding generic;
    // A refusal returns 0 but still writes the attribute's hash, so the result has to be checked,
    // not the output.
    EXPECT_EQ(binding.GenerateBinding("m_Color", false, generic), 0);
    EXPECT_EQ(generic.attribute, ComputeCRC32("m_Color"));
    EXPECT_EQ(binding.GenerateBinding("m_DrawHalo", false, generic), 1);
    int32_t index = -1;
    EXPECT_EQ(binding.BindValue(*light, generic, index), kAnimatedBoolValueClass);
    // The light's binding uses the attribute's CRC32 itself as the index, unlike a position in a
    // table.
    EXPECT_EQ(uint32_t(index), ComputeCRC32("m_DrawHalo"));
    generic.isPPtrCurve = true;
    // An object reference curve is refused even for an attribute that binds as a value.
    EXPECT_EQ(binding.BindValue(*light, generic, index), -1);

    // The key keeps no custom binding and the light's fields do not bind as built-in fields.
    const AnimatedPropertyKey key = Key("Body", ClassID::Light, "m_Color");
    EXPECT_EQ(key.customBinding, 0);
    BoundProperty bound;
    EXPECT_EQ(BindAnimatedProperty(*registry, key, *body->GetTransform(), bound), -1);

    // Builds a curve by hand that no bind would produce. An attribute the binding does not know
    // reads as 0, and a write to it is ignored, so the type stays the point light it started as.
    BoundCurve unknown;
    unknown.attribute = ComputeCRC32("m_Type");
    unknown.targetObject = light;
    EXPECT_EQ(binding.GetFloatValue(unknown), 0.0f);
    binding.SetFloatValue(unknown, 3.0f);
    EXPECT_EQ(light->GetLightType(), kLightPoint);
}
} // namespace AnimBindingRegistryTest
