// The object model as the engine starts and stops it.
#include <gtest/gtest.h>
#include <stdexcept>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Has a valid class declaration and no data of its own; what matters in the tests is the class id
// it is registered with.
class Impostor : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(Impostor, NamedObject)
public:
    Impostor(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

// Allocates under the creation label and then fails, as a constructor that runs out of a resource.
class ThrowingAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(ThrowingAsset, NamedObject)
public:
    ThrowingAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Values(label)
    {
        // 100 values of 4 bytes are allocated under the creation label before the throw, so memory
        // left behind would show up in that label's statistics.
        m_Values.resize_initialized(100, 7);
        throw std::runtime_error("no resource");
    }
    dynamic_array<int32_t> m_Values;
};
} // namespace

template <class TransferFunction> void Impostor::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(Impostor)

template <class TransferFunction> void ThrowingAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(ThrowingAsset)

namespace
{
class ObjectModelStart : public testing::Test
{
protected:
    // Runs even when a fatal assertion ends a test early, so the next test does not meet a running
    // engine.
    void TearDown() override { StopTestEngine(); }
};

TEST_F(ObjectModelStart, AClassIdTakenByAnEngineClassStopsTheStartNamingBothClasses)
{
    LogCapture log;
    // GameObject already holds this id, so the clash makes the whole start fail instead of
    // replacing one class with the other.
    EXPECT_FALSE(StartTestEngine(kEngineLevelObjectModel, [] { RegisterObjectClass<Impostor>(ClassID::GameObject); }));
    EXPECT_TRUE(log.Contains(
        "ClassID 1 (Impostor) conflicts with that of another class (GameObject). Please resolve the conflict."));
    EXPECT_TRUE(log.Contains("StartEngine: module 'Objects' failed to start at level ObjectModel"));
    // The failed start is also followed by a stop, before the engine is started again.
    StopTestEngine();

    // The test range is free.
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, [] { RegisterObjectClass<Impostor>(ClassID::FirstTest); }));
    EXPECT_EQ(GetTypeManager().FindTypeByPersistentID(ClassID::FirstTest), Impostor::GetTypeStatic());
    EXPECT_EQ(GetTypeManager().FindTypeByPersistentID(ClassID::GameObject), GameObject::GetTypeStatic());
}

TEST_F(ObjectModelStart, AConstructorThatThrowsInsideTheFactoryLeavesNoAllocation)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel,
                                [] { RegisterObjectClass<ThrowingAsset>(ClassID::FirstTest + 1); }));
    // Taken after the start, so that only the call to Produce lies between the two snapshots.
    const MemoryLabelStatistics before = GetMemoryManager().GetLabelStatistics(kMemTest);
    // When a constructor body throws, C++ destroys the bases and members already built, which
    // frees m_Values, but does not run the class's own destructor. The memory block of the object
    // has to be given back as well for the counters to match.
    EXPECT_THROW(Object::Produce(ThrowingAsset::GetTypeStatic(), 0, kMemTest, kCreateObjectDefault),
                 std::runtime_error);
    const MemoryLabelStatistics after = GetMemoryManager().GetLabelStatistics(kMemTest);
    EXPECT_EQ(before.allocations, after.allocations);
    EXPECT_EQ(before.bytes, after.bytes);
    EXPECT_EQ(Object::IDToPointer(-12), nullptr) << "no instance id was handed out";
}

TEST_F(ObjectModelStart, StartStopStartBeginsAfresh)
{
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    Object* first = Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(first, nullptr);
    // Copied out because the object must not be read after the stop.
    const int32_t firstID = first->GetInstanceID();
    StopTestEngine();
    EXPECT_FALSE(Object::IsStaticInitialized());

    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    // This lookup has to come before the second object is made: that one gets the same id, and the
    // lookup would then find it.
    EXPECT_EQ(Object::IDToPointer(firstID), nullptr) << "objects do not survive a stop";
    Object* second = Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetInstanceID(), firstID) << "ids start again from the first one";
}
} // namespace
