/*
 * Checks script behaviours at the object-model level of the test engine, without a script runtime.
 * The fixture starts the engine before each test and stops it afterwards, so objects are produced,
 * bound to hand-built script caches and deleted inside that span. One test drives the creation
 * step with a recording subclass, whose overrides append to a shared call log that is compared
 * with the expected sequence. The others look at the type record, instance ids, the execution
 * order lookup and the links of the coroutine lists.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Cil/CreatedObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// Shared at namespace level because Object::Produce creates the recorder and offers no parameter
// for handing it a log.
std::vector<std::string> g_Calls;

// A script behaviour that records the virtual operations the creation step calls.
class RecordingBehaviour : public CilBehaviour
{
    SK_DECLARE_OBJECT_CLASS(RecordingBehaviour, CilBehaviour)
public:
    RecordingBehaviour(MemLabelId label, ObjectCreationMode mode) : CilBehaviour(label, mode) {}
    void Reset() override { g_Calls.push_back("Reset"); }
    void ResetDefaults() override { g_Calls.push_back("ResetDefaults"); }
    // The mode goes into the text, so a call with a different mode fails the comparison just as a
    // missing call does.
    void AwakeFromLoad(int32_t mode) override { g_Calls.push_back("AwakeFromLoad " + std::to_string(mode)); }
};
} // namespace

// Adds no fields of its own, so the serialized data is exactly that of the base class.
template <class TransferFunction> void RecordingBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(RecordingBehaviour)

namespace
{
class CilBehaviourTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The log outlives each test, so entries of an earlier one have to go first.
        g_Calls.clear();
        // The recorder's type is registered in the start callback. Without that its type record
        // would not be ready for Object::Produce.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel,
                                    [] { RegisterObjectClass<RecordingBehaviour>(ClassID::FirstTest); }));
    }
    void TearDown() override { StopTestEngine(); }

    // Instance id 0 leaves the choice of id to the engine, and the default mode registers the
    // object. The caller owns the result and ends it with Object::DeleteObjectInternal.
    static CilBehaviour* Produce(MemLabelId label = kMemBaseObject)
    {
        return static_cast<CilBehaviour*>(
            Object::Produce(Object::ClassIDToRTTI(ClassID::CilBehaviour), 0, label, kCreateObjectDefault));
    }
};

TEST_F(CilBehaviourTest, TheTypeRecordProducesScriptBehavioursThroughItsFactory)
{
    const RTTI* type = GetTypeManager().FindTypeByPersistentID(ClassID::CilBehaviour);
    ASSERT_EQ(type, CilBehaviour::GetTypeStatic());
    EXPECT_STREQ(type->className, "CilBehaviour");
    EXPECT_EQ(type->base, Behaviour::GetTypeStatic());
    EXPECT_EQ(type->factory, &ProduceCilBehaviour);
    // Runs of script behaviours are made by the factory too, not constructed in blocks of a run.
    EXPECT_EQ(type->construct, nullptr);
    EXPECT_FALSE(type->isAbstract);

    // The behaviour is produced under the test label, so the difference between two readings of
    // this label is the behaviour's own memory.
    const MemoryLabelStatistics before = GetMemoryManager().GetLabelStatistics(kMemTest);
    CilBehaviour* behaviour = Produce(kMemTest);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(behaviour) % 16, 0u);
    EXPECT_EQ(behaviour->GetMemoryLabel(), kMemTest);
    // Exactly one allocation: the object itself, with nothing allocated beside it under the same
    // label.
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before.allocations + 1);
    EXPECT_TRUE(behaviour->Is<Behaviour>());
    EXPECT_TRUE(behaviour->HasInstanceSpecificLayout());
    EXPECT_EQ(Object::IDToPointer(behaviour->GetInstanceID()), behaviour);

    // A new behaviour: no script cache, no managed instance, an empty coroutine list whose head
    // points to itself both ways.
    EXPECT_EQ(behaviour->GetScriptCache(), nullptr);
    EXPECT_EQ(behaviour->GetCachedScriptingObject(), nullptr);
    const BehaviourList& coroutines = behaviour->GetCoroutineList();
    EXPECT_TRUE(coroutines.IsEmpty());
    // The end of the list is its head node, so in an empty list both neighbours of the end are the
    // end itself.
    EXPECT_EQ(coroutines.End()->GetNext(), coroutines.End());
    EXPECT_EQ(coroutines.End()->GetPrev(), coroutines.End());

    Object::DeleteObjectInternal(behaviour);
    const MemoryLabelStatistics after = GetMemoryManager().GetLabelStatistics(kMemTest);
    // The counter tracks live allocations: it rose by one above and has to be back at its first
    // value here. The byte count would also show a block released with the wrong size.
    EXPECT_EQ(after.allocations, before.allocations);
    EXPECT_EQ(after.bytes, before.bytes);
}

TEST_F(CilBehaviourTest, TheLoaderPathTakesTheGivenInstanceID)
{
    // The object loader produces objects of a file with their persistent ids, unregistered.
    Object* object = Object::Produce(Object::ClassIDToRTTI(ClassID::CilBehaviour), 1000, kMemBaseObject,
                                     kCreateObjectWithoutRegistering);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetInstanceID(), 1000);
    EXPECT_EQ(object->GetType(), CilBehaviour::GetTypeStatic());
    // Without registration the object already carries id 1000, but a lookup by that id finds
    // nothing. It is registered next, so the delete gets an object that the id table knows.
    EXPECT_EQ(Object::IDToPointer(1000), nullptr);
    ASSERT_TRUE(Object::RegisterInstanceID(object));
    Object::DeleteObjectInternal(object);
}

TEST_F(CilBehaviourTest, TheScriptTypeIsTheKindInTheScriptCache)
{
    CilBehaviour* behaviour = Produce();
    ASSERT_NE(behaviour, nullptr);
    // Without a cache the kind is -1 and the order is 0, so callers can ask an unbound behaviour
    // without checking first.
    EXPECT_EQ(behaviour->GetScriptType(), -1) << "no script cache";
    EXPECT_EQ(behaviour->GetScriptExecutionOrder(), 0);

    struct Case
    {
        int32_t kind;
        const char* what;
    };
    const Case cases[] = {
        {kCilScriptTypeBehaviour, "a class derived from CilBehaviour"},
        {kCilScriptTypeScriptableObject, "a class derived from ScriptableObject"},
        {kCilScriptTypeUnusable, "a class that cannot be a script"},
        {-7, "any other negative kind passes through"},
    };
    for (const Case& c : cases)
    {
        // A new cache's first reference stands for the scripting manager's map; the behaviour holds
        // the second, and once it lets go the cache is freed.
        CilScriptCache* cache = BuildScriptCache(nullptr, nullptr, 25);
        // The cache is built without a class, so the kind is set by hand; the getter has to return
        // it unchanged, even for -7.
        cache->scriptType = c.kind;
        behaviour->SetScriptCache(cache);
        EXPECT_EQ(cache->GetRefCount(), 2) << c.what;
        EXPECT_EQ(behaviour->GetScriptType(), c.kind) << c.what;
        EXPECT_EQ(behaviour->GetScriptExecutionOrder(), 25) << c.what;
        // Gives back the behaviour's reference before the next case binds its own cache to the
        // same behaviour.
        behaviour->SetScriptCache(nullptr);
    }
    EXPECT_EQ(behaviour->GetScriptType(), -1) << "unbound again";
    Object::DeleteObjectInternal(behaviour);
}

TEST_F(CilBehaviourTest, TheAwakeQueueReadsTheExecutionOrderOfScriptBehaviours)
{
    // The slot is copied to a local, which stays callable for the checks below; the slot itself is
    // read again after the stop.
    auto order = GetEngineServices().scriptExecutionOrder;
    ASSERT_NE(order, nullptr) << "the module's object-model stage fills the slot";
    CilBehaviour* behaviour = Produce();
    CilScriptCache* cache = BuildScriptCache(nullptr, nullptr, -100);
    cache->scriptType = kCilScriptTypeBehaviour;
    // The cache with order -100 exists already but is not bound yet, so the answer is still the
    // default 0.
    EXPECT_EQ(order(*behaviour), 0);
    behaviour->SetScriptCache(cache);
    EXPECT_EQ(order(*behaviour), -100);
    Object* gameObject =
        Object::Produce(GameObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(order(*gameObject), 0) << "not a script behaviour";
    Object::DeleteObjectInternal(gameObject);
    Object::DeleteObjectInternal(behaviour);

    // Stopped inside the test to look at what is left. TearDown stops the engine a second time, so
    // a repeated stop has to be harmless.
    StopTestEngine();
    EXPECT_EQ(GetEngineServices().scriptExecutionOrder, nullptr) << "cleared when the module stops";
    EXPECT_EQ(GetTypeOrderTable(), nullptr) << "the loader's type order table goes with the module";
}

TEST_F(CilBehaviourTest, CreatedObjectsAreResetAndAwakenedOnlyForAwakeOne)
{
    struct Case
    {
        int32_t awake;
        std::vector<std::string> calls;
    };
    // Only the exact value 1 wakes the object: 2 and -1 are non-zero and still end after the two
    // reset calls. Waking comes last and passes mode 4.
    const Case cases[] = {
        {1, {"Reset", "ResetDefaults", "AwakeFromLoad 4"}},
        {0, {"Reset", "ResetDefaults"}},
        {2, {"Reset", "ResetDefaults"}},
        {-1, {"Reset", "ResetDefaults"}},
    };
    for (const Case& c : cases)
    {
        Object* object =
            Object::Produce(RecordingBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(object, nullptr);
        // Drops whatever producing the object may have recorded, so the log holds only the calls
        // of the creation step.
        g_Calls.clear();
        ResetAndAwakeCreatedObject(*object, c.awake);
        EXPECT_EQ(g_Calls, c.calls) << "awake " << c.awake;
        Object::DeleteObjectInternal(object);
    }
}

TEST_F(CilBehaviourTest, StartedCoroutinesJoinTheEndOfTheirBehavioursList)
{
    CilBehaviour* first = Produce();
    CilBehaviour* second = Produce();
    // Records without an enumerator: nothing runs them, and each keeps its creation reference.
    Coroutine& a = *SK_NEW(Coroutine, kMemNewDelete)(first, nullptr, ScriptingMethodHandle());
    Coroutine& b = *SK_NEW(Coroutine, kMemNewDelete)(first, nullptr, ScriptingMethodHandle());
    // The getter gives a const list, but inserting changes the links of the head, hence the cast.
    ListElement& firstHead = const_cast<ListElement&>(*first->GetCoroutineList().End());
    ListElement& secondHead = const_cast<ListElement&>(*second->GetCoroutineList().End());
    // Inserting before the head appends at the tail, since the list is circular. After both calls
    // the order is head, a, b and back to head.
    ListElement::InsertBefore(firstHead, a);
    ListElement::InsertBefore(firstHead, b);
    EXPECT_EQ(firstHead.GetNext(), &a);
    EXPECT_EQ(firstHead.GetPrev(), &b);
    EXPECT_EQ(first->GetCoroutineList().Size(), 2u);

    // A record moved to another behaviour's list leaves the first one closed over the gap.
    ListElement::InsertBefore(secondHead, a);
    EXPECT_EQ(first->GetCoroutineList().Size(), 1u);
    EXPECT_EQ(firstHead.GetNext(), &b);
    EXPECT_EQ(b.GetPrev(), &firstHead);
    // As the only element, a has the second head on both sides.
    EXPECT_EQ(secondHead.GetNext(), &a);
    EXPECT_EQ(a.GetNext(), &secondHead);

    // Destroying a behaviour stops the records still in its list: detached, without an owner.
    Object::DeleteObjectInternal(second);
    EXPECT_FALSE(a.IsInList());
    EXPECT_EQ(a.GetOwner(), nullptr);
    EXPECT_TRUE(b.IsInList());
    // Only b is left in the first list, because a moved away; this delete therefore detaches b
    // alone.
    Object::DeleteObjectInternal(first);
    EXPECT_FALSE(b.IsInList());
    EXPECT_EQ(b.GetOwner(), nullptr);
    // The creation references kept both records readable after their behaviours were gone. They
    // are given up here, so neither record may be used afterwards.
    EXPECT_FALSE(Coroutine::Release(&a));
    EXPECT_FALSE(Coroutine::Release(&b));
}
} // namespace
