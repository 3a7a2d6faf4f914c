// Animated particle settings: the name table, the kinds of property as a float sees them, the
// binding's answers to the animation system, and playOnAwake over a group of nested systems.
#include <gtest/gtest.h>
#include <cstdint>
#include <set>
#include <string>
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/Tests/ParticleEngineFixture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

// Checks how animated floats reach particle system settings by name, and how one setting spreads
// over nested systems. Most tests go through the Read and Write helpers, which turn a name into an
// attribute hash, put it in a bound curve together with the target system, and let the binding
// convert between float and the setting's own type. Other tests look at the table behind that
// lookup, or take an entry from it and call its class binding by index. The last test leaves the
// binding aside and works on a transform hierarchy. The systems come from the engine fixture, and
// the binding is a member of the test class.
class ParticlePropertyBindingTest : public ParticleEngineTest
{
protected:
    // Reads the named property of the system through the binding, as a bound curve does.
    float Read(ParticleSystem& system, const char* name) const
    {
        // The result of GenerateBinding is not checked here, so an unknown name still produces a
        // curve and its read can be tested too.
        GenericBinding generic;
        binding.GenerateBinding(name, false, generic);
        BoundCurve curve;
        curve.attribute = generic.attribute;
        curve.targetObject = &system;
        return binding.GetFloatValue(curve);
    }
    void Write(ParticleSystem& system, const char* name, float value) const
    {
        GenericBinding generic;
        binding.GenerateBinding(name, false, generic);
        BoundCurve curve;
        curve.attribute = generic.attribute;
        curve.targetObject = &system;
        binding.SetFloatValue(curve, value);
    }

    ParticleSystemPropertyBinding binding;
};

TEST_F(ParticlePropertyBindingTest, TheTableIsSortedBySignedHashWithDistinctNames)
{
    const auto& table = binding.GetTable();
    EXPECT_EQ(table.size(), 138u) << "every animatable setting of the twenty classes";
    std::set<uint32_t> hashes;
    bool topBitSeen = false;
    for (size_t i = 0; i < table.size(); ++i)
    {
        hashes.insert(table[i].nameHash);
        if (i > 0)
        {
            // The strict comparison rejects equal neighbours as well as wrong order. The casts
            // matter: as signed values 0xFFFFFFFF is -1 and sorts before 0, while an unsigned
            // comparison would put it last.
            EXPECT_LT(int32_t(table[i - 1].nameHash), int32_t(table[i].nameHash)) << i;
        }
        // Every hash with the top bit set comes before every one without.
        if ((table[i].nameHash & 0x80000000u) == 0)
        {
            topBitSeen = true;
        }
        else
        {
            EXPECT_FALSE(topBitSeen) << i;
        }
    }
    EXPECT_EQ(hashes.size(), table.size());
}

TEST_F(ParticlePropertyBindingTest, NamesBindWithTheirValueKinds)
{
    struct Case
    {
        const char* name;
        bool matches;
        int32_t kind;
    };
    // A name has to reach a single value: startSize alone is a whole curve and does not match,
    // while its scalar does. The kind does not follow from the field's type alone, since
    // collidesWithDynamic acts as a bool in the module yet binds as a float.
    const Case cases[] = {
        {"InitialModule.startSize.scalar", true, kParticleValueKindFloat},
        {"TrailModule.dieWithParticles", true, kParticleValueKindBool},
        {"looping", true, kParticleValueKindBool},
        {"CollisionModule.collidesWithDynamic", true, kParticleValueKindFloat},
        {"CollisionModule.interiorCollisions", true, kParticleValueKindBool},
        {"InitialModule.startSize", false, -1},
        {"NoSuchModule.value", false, -1},
    };
    ParticleSystem& system = MakeSystem();
    for (const Case& c : cases)
    {
        GenericBinding generic;
        EXPECT_EQ(binding.GenerateBinding(c.name, false, generic), c.matches ? 1 : 0) << c.name;
        EXPECT_NE(generic.attribute, 0u) << c.name << ": the hash is stored in every case";
        int32_t index = -1;
        EXPECT_EQ(binding.BindValue(system, generic, index), c.kind) << c.name;
    }
    GenericBinding reference;
    // The name itself still matches, so GenerateBinding returns 1; the refusal comes only from
    // BindValue, as kind -1.
    EXPECT_EQ(binding.GenerateBinding("looping", true, reference), 1);
    int32_t index = -1;
    EXPECT_EQ(binding.BindValue(system, reference, index), -1) << "object-reference curves never bind";
}

TEST_F(ParticlePropertyBindingTest, KindsOfPropertyReadAndWriteAsFloats)
{
    ParticleSystem& system = MakeSystem();
    EmissionModule& emission = system.GetEmissionModule();
    // The fields are set directly, so that the reads below test the mapping from name to field
    // without relying on a write: cntmax0 is the maximum and cnt0 the minimum of burst 0.
    emission.burstMinCount[0] = 3;
    emission.burstMaxCount[0] = 12;
    EXPECT_EQ(Read(system, "EmissionModule.cntmax0"), 12.0f);
    EXPECT_EQ(Read(system, "EmissionModule.cnt0"), 3.0f);
    Write(system, "EmissionModule.cntmax0", 7.9f);
    EXPECT_EQ(emission.burstMaxCount[0], 7) << "ints truncate";

    CollisionModule& collision = system.GetCollisionModule();
    collision.collidesWithDynamic = true;
    EXPECT_EQ(Read(system, "CollisionModule.collidesWithDynamic"), 1.0f);
    Write(system, "CollisionModule.collidesWithDynamic", 0.0f);
    EXPECT_FALSE(collision.collidesWithDynamic);
    EXPECT_EQ(Read(system, "CollisionModule.collidesWithDynamic"), 0.0f);
    // A conversion through int would truncate -0.25 to 0 and clear the flag, so the value has to
    // be compared with zero as a float.
    Write(system, "CollisionModule.collidesWithDynamic", -0.25f);
    EXPECT_TRUE(collision.collidesWithDynamic) << "any non-zero value sets it";

    Write(system, "looping", 0.0f);
    EXPECT_FALSE(system.GetSettings().looping);
    Write(system, "looping", 0.5f);
    EXPECT_TRUE(system.GetSettings().looping);
    EXPECT_EQ(Read(system, "looping"), 1.0f);

    // Evaluate works on forms built from the curve's fields, so a write that changed only the
    // scalar field could leave it returning the old size.
    Write(system, "InitialModule.startSize.scalar", 2.5f);
    EXPECT_EQ(system.GetInitialModule().startSize.scalar, 2.5f);
    EXPECT_FLOAT_EQ(system.GetInitialModule().startSize.Evaluate(0.5f, 0.0f), 2.5f) << "the curve's forms follow";

    EXPECT_EQ(Read(system, "NoSuchModule.value"), 0.0f);
    // Nothing is asserted after this write; the test only needs it to return normally for a name
    // that matches no property.
    Write(system, "NoSuchModule.value", 4.0f);
}

TEST_F(ParticlePropertyBindingTest, ColourChannelsTruncateAndClampToAByte)
{
    struct Case
    {
        float written;
        uint8_t stored;
    };
    // 127.9 gives 127 and 0.5 gives 0, so nothing is rounded. The clamp has to come before the
    // narrowing to a byte, where 300 would otherwise wrap to 44 and -5 to 251.
    const Case cases[] = {{127.9f, 127}, {300.0f, 255}, {-5.0f, 0}, {255.0f, 255}, {0.5f, 0}};
    ParticleSystem& system = MakeSystem();
    for (const Case& c : cases)
    {
        Write(system, "InitialModule.startColor.maxColor.a", c.written);
        EXPECT_EQ(system.GetInitialModule().startColor.maxColor.a, c.stored) << c.written;
        EXPECT_EQ(Read(system, "InitialModule.startColor.maxColor.a"), float(c.stored)) << c.written;
    }
    Write(system, "InitialModule.startColor.minColor.g", 300.0f);
    EXPECT_EQ(system.GetInitialModule().startColor.minColor.g, 255);
    EXPECT_EQ(system.GetInitialModule().startColor.minColor.r, 255) << "the other channels stay";
}

TEST_F(ParticlePropertyBindingTest, AnIndexPastAClassReadsZeroAndWritesNothing)
{
    ParticleSystem& system = MakeSystem();
    const PropertyBindingEntry* entry = binding.FindProperty("RotationModule.curve.scalar");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->index, 2);
    // Index 2 is the last one this class accepts. Its value is kept so that the write to index 3
    // can be shown not to spill onto it.
    const float before = entry->binding->GetValue(system, 2);
    EXPECT_EQ(entry->binding->GetValue(system, 3), 0.0f);
    entry->binding->SetValue(system, 3, 5.0f);
    EXPECT_EQ(entry->binding->GetValue(system, 2), before);
}

TEST_F(ParticlePropertyBindingTest, PlayOnAwakeReachesTheWholeGroupFromItsRoot)
{
    // root - middle - inner, root - sibling, middle - plain (no system) - hidden.
    ParticleSystem& root = MakeSystem("Root");
    ParticleSystem& middle = MakeSystem("Middle");
    ParticleSystem& inner = MakeSystem("Inner");
    ParticleSystem& sibling = MakeSystem("Sibling");
    ParticleSystem& hidden = MakeSystem("Hidden");
    GameObject& plain = MakeObject("Plain");
    ParticleSystem& alone = MakeSystem("Alone");
    auto transformOf = [](ParticleSystem& s) -> Transform& { return *s.GetGameObject().QueryComponent<Transform>(); };
    SetParent(transformOf(middle), &transformOf(root), kSetParentKeepLocal);
    SetParent(transformOf(inner), &transformOf(middle), kSetParentKeepLocal);
    SetParent(transformOf(sibling), &transformOf(root), kSetParentKeepLocal);
    SetParent(*plain.QueryComponent<Transform>(), &transformOf(middle), kSetParentKeepLocal);
    SetParent(transformOf(hidden), plain.QueryComponent<Transform>(), kSetParentKeepLocal);

    EXPECT_EQ(&FindRootParticleSystem(inner), &root);
    EXPECT_EQ(&FindRootParticleSystem(alone), &alone);
    // All start as true, so a false afterwards marks exactly the systems the call reached.
    for (ParticleSystem* s : {&root, &middle, &inner, &sibling, &hidden, &alone})
        s->GetSettings().playOnAwake = true;
    // The call starts at a leaf, yet sibling changes too: the root is found by going up from
    // inner, and the value is then applied downwards from there. The descent passes only through
    // children that have a system, so it ends at plain.
    SetParticleSystemPlayOnAwake(inner, false);
    for (ParticleSystem* s : {&root, &middle, &inner, &sibling})
        EXPECT_FALSE(s->GetSettings().playOnAwake) << s->GetGameObject().GetName();
    EXPECT_TRUE(hidden.GetSettings().playOnAwake) << "a child without a system hides what lies below it";
    EXPECT_TRUE(alone.GetSettings().playOnAwake);
}
