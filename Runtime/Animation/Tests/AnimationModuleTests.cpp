// The animation module's registration: its interface in the module slot before any class start-up
// registers a binding, the binding registry, the scripting operations and event delivery installed
// while it runs, and every slot empty after it stops.
#include <gtest/gtest.h>
#include "Runtime/Animation/AnimationEvents.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/MotrixAnimation.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/AnimationBinding.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// A binding whose methods do nothing. The tests compare addresses returned by the registry and
// evaluate no curve, so the results here don't matter.
class NullBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    int32_t GenerateBinding(const char*, bool, GenericBinding&) const override { return 0; }
    int32_t BindValue(Object&, const GenericBinding&, int32_t&) const override { return -1; }
    void GetAnimatableProperties(Object&, AnimationBindingInfo&) const override {}
    void GetBindingInfo(const GenericBinding&, AnimationBindingInfo&) const override {}
};

constexpr int32_t kBindingKind = 5;
// Two objects of one class, told apart by address. They are static, so the pointers held by the
// registry stay valid until the engine has stopped.
NullBinding s_ClassBinding;
NullBinding s_Other;

// A class that registers its binding at class start-up, as the renderers do.
class AnimatedThing : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(AnimatedThing, Behaviour)
public:
    AnimatedThing(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    static void InitializeClass()
    {
        // Without a module in the slot the registration is silently skipped. The first test
        // detects that case by looking the binding up afterwards.
        if (IAnimation* animation = GetIAnimation())
            animation->RegisterBinding(ClassID::FirstTest + 1, kBindingKind, &s_ClassBinding);
    }

protected:
    ~AnimatedThing() override = default;
};

template <class TransferFunction> void AnimatedThing::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(AnimatedThing)

void RegisterAnimatedThing()
{
    // The id has to be the one InitializeClass registers its binding under, or the lookup by class
    // and kind would miss it. The first of the three functions is the class start-up; the other
    // two are not used.
    RegisterObjectClass<AnimatedThing>(ClassID::FirstTest + 1,
                                       {&AnimatedThing::InitializeClass, nullptr, nullptr});
}

class AnimationModule : public testing::Test
{
protected:
    // The registration function goes in with the start call, so that the class is known by the
    // time class start-up runs.
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterAnimatedThing)); }
    void TearDown() override
    {
        // A test that called Stop has already shut the engine down, and the flag keeps it from
        // being stopped a second time.
        if (m_Running)
            StopTestEngine();
    }
    // Stops the engine in the middle of a test, so that the slots can be inspected afterwards.
    void Stop()
    {
        StopTestEngine();
        m_Running = false;
    }
    bool m_Running = true;
};

TEST_F(AnimationModule, ItsInterfaceIsInTheSlotBeforeClassStartUpAndGoneAfterTheStop)
{
    MotrixAnimation* module = GetMotrixAnimation();
    ASSERT_NE(module, nullptr);
    // Both getters lead to one object: the slot holds the module itself, seen through its
    // interface.
    EXPECT_EQ(GetIAnimation(), module);
    EXPECT_EQ(module->FindBinding(ClassID::FirstTest + 1, kBindingKind), &s_ClassBinding)
        << "a class's start-up found the module";
    EXPECT_NE(GetEngineServices().animationScripting, nullptr);
    EXPECT_NE(GetAnimationEventScripting(), nullptr);
    Stop();
    // The slots are read again through their getters; the module pointer taken above is not used
    // after the stop.
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(GetMotrixAnimation(), nullptr);
    EXPECT_EQ(GetEngineServices().animationScripting, nullptr);
    EXPECT_EQ(GetAnimationEventScripting(), nullptr);
}

TEST_F(AnimationModule, BindingsAreKeptByTypeAndKindReplacedAndTakenBack)
{
    MotrixAnimation& module = *GetMotrixAnimation();
    // Start-up has already registered at least AnimatedThing's binding, so counts are measured
    // against this base instead of zero.
    const size_t base = module.GetBindingCount();
    // The key is the pair of class and kind. One class with kinds 1 and 2 therefore makes two
    // entries, and removing one leaves the other.
    module.RegisterBinding(ClassID::FirstTest + 2, 1, &s_Other);
    module.RegisterBinding(ClassID::FirstTest + 2, 2, &s_ClassBinding);
    EXPECT_EQ(module.FindBinding(ClassID::FirstTest + 2, 1), &s_Other);
    EXPECT_EQ(module.FindBinding(ClassID::FirstTest + 2, 2), &s_ClassBinding);
    EXPECT_EQ(module.FindBinding(ClassID::FirstTest + 3, 1), nullptr);
    // Registering an occupied pair again overwrites the pointer without adding an entry, so the
    // count stays at base + 2.
    module.RegisterBinding(ClassID::FirstTest + 2, 1, &s_ClassBinding);
    EXPECT_EQ(module.FindBinding(ClassID::FirstTest + 2, 1), &s_ClassBinding) << "replaced";
    EXPECT_EQ(module.GetBindingCount(), base + 2);
    module.UnregisterBinding(ClassID::FirstTest + 2, 1);
    EXPECT_EQ(module.FindBinding(ClassID::FirstTest + 2, 1), nullptr);
    EXPECT_EQ(module.FindBinding(ClassID::FirstTest + 2, 2), &s_ClassBinding) << "the other stays";

    LogCapture log;
    const size_t before = module.GetBindingCount();
    // The highest index the table accepts is one below the count. It is stored without an error.
    module.RegisterBinding(ClassID::FirstTest + 4, int32_t(AnimationBindingRegistry::kCustomBindingCount) - 1, &s_Other);
    EXPECT_EQ(log.Count(kLogTypeError), 0u);
    // One past the end, a negative index and 64 are each refused with one logged error and store
    // nothing. The count therefore grows just by the one binding accepted above.
    for (int32_t index : {int32_t(AnimationBindingRegistry::kCustomBindingCount), -1, 64})
        module.RegisterBinding(ClassID::FirstTest + 5, index, &s_Other);
    EXPECT_EQ(log.Count(kLogTypeError), 3u);
    EXPECT_TRUE(log.Contains("outside the binding table"));
    // A lookup with a refused index gives null, like a lookup of an absent pair.
    EXPECT_EQ(module.FindBinding(ClassID::FirstTest + 5, 64), nullptr);
    EXPECT_EQ(module.GetBindingCount(), before + 1);
}
} // namespace
