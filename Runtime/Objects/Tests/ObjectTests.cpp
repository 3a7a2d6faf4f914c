/*
 * Tests the object model end to end: how objects get their ids, how they are found by id and type,
 * what callbacks and script wrappers see, and how whole runs of objects are made and undone. The
 * fixture restarts the model around each test, so the exact ids expected here, counting down from
 * -12 in steps of 2, hold only while a test creates its objects in the order written. State is
 * checked through the id lookup, the live object count and the per-label memory statistics. The
 * helpers between the tests are plain functions and statics that stand in for engine callbacks and
 * record their calls for the test to compare.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ScriptingObjectBinding.h"
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "TestSupport/FakePersistentManager.h"
#include "TestSupport/LimitedAllocator.h"
#include "Runtime/Utilities/LogMessageOnce.h"
#include "TestSupport/LogCapture.h"
#include "Runtime/Engine/EngineServices.h"

using namespace ObjectsTest;

namespace
{
// Keeps the order of the input, so comparing the result with a literal list checks the sorting as
// well as the contents.
std::vector<int32_t> IDs(const dynamic_array<Object*>& objects)
{
    std::vector<int32_t> ids;
    for (const Object* object : objects)
        ids.push_back(object->GetInstanceID());
    return ids;
}
} // namespace

using ObjectIDs = ObjectModelTest;

TEST_F(ObjectIDs, ObjectsMadeInMemoryGetMinus12Minus14Minus16InCreationOrder)
{
    TestAsset* first = Create<TestAsset>();
    TestOtherAsset* second = Create<TestOtherAsset>();
    TestAsset* third = Create<TestAsset>();
    EXPECT_EQ(first->GetInstanceID(), -12);
    EXPECT_EQ(second->GetInstanceID(), -14);
    EXPECT_EQ(third->GetInstanceID(), -16);

    // Ids of destroyed objects are not handed out again.
    Object::DeleteObjectInternal(second);
    // The counter moves on regardless of what was destroyed: -12, -14 and -16 are spent, so the
    // next id is -18 although -14 is free again.
    EXPECT_EQ(Create<TestAsset>()->GetInstanceID(), -18);
}

TEST_F(ObjectIDs, FindsObjectsByIdAndForgetsDestroyedOnes)
{
    TestAsset* asset = Create<TestAsset>();
    TestOtherAsset* other = Create<TestOtherAsset>();
    const int32_t id = asset->GetInstanceID();
    EXPECT_EQ(Object::IDToPointer(id), asset);
    EXPECT_EQ(Object::InstanceIDToPointer(id), asset);
    // The second argument selects the lookup that does not load from a file. For an object in
    // memory all three lookups must agree.
    EXPECT_EQ(Object::InstanceIDToPointer(id, true), asset);
    EXPECT_TRUE(Object::IsInstanceIDAvailable(id));
    EXPECT_EQ(Object::GetLiveObjectCount(), 2u);

    Object::DeleteObjectInternal(asset);
    EXPECT_EQ(AssetCleanups(), 1);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(Object::InstanceIDToPointer(id), nullptr);
    EXPECT_EQ(Object::InstanceIDToPointer(id, true), nullptr);
    EXPECT_FALSE(Object::IsInstanceIDAvailable(id));
    EXPECT_EQ(Object::IDToPointer(other->GetInstanceID()), other);
    EXPECT_EQ(Object::GetLiveObjectCount(), 1u);
    // Id 0 means no object and resolves to null, and deleting a null pointer is accepted without
    // effect.
    EXPECT_EQ(Object::IDToPointer(0), nullptr);
    Object::DeleteObjectInternal(nullptr);
}

// With the ids handed out in creation order, a is -12, special -14, other -16, b -18 and component
// -20. Each query must return the objects of the asked type and of the types derived from it, so
// TestSpecialAsset turns up under TestAsset too, while TestOtherAsset does not.
TEST_F(ObjectIDs, FindsObjectsByTypeThroughTheirCachedTypeIndex)
{
    TestAsset* a = Create<TestAsset>();
    TestSpecialAsset* special = Create<TestSpecialAsset>();
    TestOtherAsset* other = Create<TestOtherAsset>();
    TestAsset* b = Create<TestAsset>();
    TestComponentA* component = Create<TestComponentA>();

    dynamic_array<Object*> found(kMemTest);
    Object::FindObjectsOfType(*Object::GetTypeStatic(), found, true);
    // Sorted ascending by id: the newest (most negative) first.
    EXPECT_EQ(IDs(found),
              (std::vector<int32_t>{component->GetInstanceID(), b->GetInstanceID(), other->GetInstanceID(),
                                    special->GetInstanceID(), a->GetInstanceID()}));

    found.clear();
    Object::FindObjectsOfType(*TestAsset::GetTypeStatic(), found, true);
    EXPECT_EQ(IDs(found),
              (std::vector<int32_t>{b->GetInstanceID(), special->GetInstanceID(), a->GetInstanceID()}));

    found.clear();
    // No sorting is asked for here, which is fine for a comparison because just one object
    // matches.
    Object::FindObjectsOfType(*TestSpecialAsset::GetTypeStatic(), found);
    EXPECT_EQ(IDs(found), std::vector<int32_t>{special->GetInstanceID()});

    dynamic_array<int32_t> ids(kMemTest);
    // NamedObject is abstract and has no objects of its own, yet a query for it reaches the four
    // assets through their base class. The component derives from another branch and stays out.
    Object::FindAllObjectIDsOfType(*NamedObject::GetTypeStatic(), ids, true);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()),
              (std::vector<int32_t>{b->GetInstanceID(), other->GetInstanceID(), special->GetInstanceID(),
                                    a->GetInstanceID()}));
}

TEST_F(ObjectIDs, ProduceEntersTheObjectAsItsModeSays)
{
    // A given id, mode 1: left out of the map until the caller registers it.
    Object* unregistered =
        Object::Produce(TestAsset::GetTypeStatic(), 40, kMemBaseObject, kCreateObjectWithoutRegistering);
    ASSERT_NE(unregistered, nullptr);
    EXPECT_EQ(unregistered->GetInstanceID(), 40);
    EXPECT_TRUE(unregistered->Is<TestAsset>());
    // The object exists and knows its id, but a lookup can't see it until RegisterInstanceID has
    // entered it.
    EXPECT_EQ(Object::IDToPointer(40), nullptr);
    EXPECT_TRUE(Object::RegisterInstanceID(unregistered));
    EXPECT_EQ(Object::IDToPointer(40), unregistered);

    // Mode 2 under a lock the caller holds, for both kinds of id.
    {
        ObjectCreationLock lock;
        Object* given = Object::Produce(TestAsset::GetTypeStatic(), 42, kMemBaseObject, kCreateObjectNoLock);
        Object* fresh = Object::Produce(TestAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectNoLock);
        ASSERT_NE(given, nullptr);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(Object::IDToPointer(42), given);
        // Ids given by the caller don't draw from the counter, so after 40 and 42 the first fresh
        // id is still -12.
        EXPECT_EQ(fresh->GetInstanceID(), -12);
        EXPECT_EQ(Object::IDToPointer(-12), fresh);
    }

    // No object for a null type, a type without factory, or an abstract type.
    EXPECT_EQ(Object::Produce(nullptr, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::Produce(Object::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::Produce(NamedObject::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault),
              nullptr);
    // The three are 40, 42 and -12. The refused calls above must leave nothing behind in the map.
    EXPECT_EQ(Object::GetLiveObjectCount(), 3u);
}

// An id has one owner at a time. The second Produce must return null, keep the first object
// reachable under 7 and leave the live count at 1, even though the types differ.
TEST_F(ObjectIDs, ProduceRefusesAnIdThatAnotherObjectHolds)
{
    Object* first = Object::Produce(TestAsset::GetTypeStatic(), 7, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(first, nullptr);
    LogCapture log;
    EXPECT_EQ(Object::Produce(TestOtherAsset::GetTypeStatic(), 7, kMemBaseObject, kCreateObjectDefault),
              nullptr);
    EXPECT_TRUE(log.Contains(
        "Instance id 7 already belongs to another object; the new TestOtherAsset is discarded."));
    EXPECT_EQ(Object::IDToPointer(7), first);
    EXPECT_EQ(Object::GetLiveObjectCount(), 1u);
}

TEST_F(ObjectIDs, TheIdCounterRefusesToWrapIntoPositiveIds)
{
    // The counter holds the last id handed out and each new id is 2 lower, so INT32_MIN + 2 leaves
    // room for exactly one more: INT32_MIN. A further step would overflow into positive ids, which
    // are the range used for given ids in these tests.
    Object::SetInstanceIDCounterForTesting(INT32_MIN + 2);
    TestAsset* last = Create<TestAsset>();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetInstanceID(), INT32_MIN);

    LogCapture log;
    EXPECT_EQ(Create<TestAsset>(), nullptr);
    // Taking an id directly reports exhaustion as 0, the value that means no id. Together with the
    // failed Create above, that makes two refusals but a single logged error.
    EXPECT_EQ(Object::TakeNextInstanceID(), 0);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_EQ(Object::GetLiveObjectCount(), 1u);
}

// A restarted object model hands out the same ids again: what was logged once for an object of
// the previous run is logged again for the new object with its id.
TEST_F(ObjectIDs, TextsLoggedOnceAreLoggedAgainAfterTheObjectModelRestarts)
{
    const int32_t id = Create<TestAsset>()->GetInstanceID();
    {
        LogCapture log;
        LogMessageOnce("this asset is refused", kLogModeError, id);
        LogMessageOnce("this asset is refused", kLogModeError, id);
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
    }
    // Stopping and starting by hand inside the test keeps the fixture balanced: its TearDown then
    // stops the model started here. The new run hands out the same id, which is what would wrongly
    // silence the message if the record of logged texts outlived the restart.
    StopObjectModel();
    StartObjectModel();
    ASSERT_EQ(Create<TestAsset>()->GetInstanceID(), id);
    LogCapture log;
    LogMessageOnce("this asset is refused", kLogModeError, id);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}

TEST_F(ObjectIDs, TheFlagsWordHoldsLabelHideFlagsPersistenceAndTypeIndex)
{
    // Straight from the factory, before an id: the type index is unset and derives from nothing.
    Object* bare = TestAsset::GetTypeStatic()->factory(kMemTest, kCreateObjectDefault);
    // The factory only constructs. Id and type index are filled in later, so until then type
    // checks fail, even against Object, and the class name is empty.
    EXPECT_EQ(bare->GetInstanceID(), 0);
    EXPECT_EQ(bare->GetMemoryLabel(), kMemTest);
    EXPECT_EQ(bare->GetRuntimeTypeIndex(), Object::kUnsetTypeIndex);
    EXPECT_FALSE(bare->Is<Object>());
    EXPECT_STREQ(bare->GetClassName(), "");
    // The object was never given an id or entered in the map, so it is destroyed and its memory
    // freed directly.
    Object::DestroyAndFree(bare);

    TestSpecialAsset* asset = Create<TestSpecialAsset>(kMemTest);
    EXPECT_EQ(asset->GetMemoryLabel(), kMemTest);
    EXPECT_EQ(asset->GetRuntimeTypeIndex(), TestSpecialAsset::GetTypeStatic()->typeIndex);
    EXPECT_STREQ(asset->GetClassName(), "TestSpecialAsset");
    // Hide flags are seven bits wide: 0xFF is cut to 0x7F. The extra bit must be dropped, not
    // carried into a neighbouring field, because label, persistence and type index share the same
    // word.
    asset->SetHideFlags(0xFF);
    EXPECT_EQ(asset->GetHideFlags(), 0x7Fu);
    asset->SetIsPersistent(true);
    EXPECT_TRUE(asset->IsPersistent());
    // Writing a smaller value must clear the old flag bits and leave the rest of the word alone,
    // which the checks after it confirm field by field.
    asset->SetHideFlags(0x05);
    EXPECT_EQ(asset->GetHideFlags(), 0x05u);
    EXPECT_EQ(asset->GetMemoryLabel(), kMemTest);
    EXPECT_TRUE(asset->IsPersistent());
    EXPECT_EQ(asset->GetRuntimeTypeIndex(), TestSpecialAsset::GetTypeStatic()->typeIndex);
}

TEST_F(ObjectIDs, TheInstanceIdFollowsTheTablePointer)
{
    TestAsset* asset = Create<TestAsset>();
    const int32_t offset = Object::GetOffsetOfInstanceIDInNativeObject();
    EXPECT_EQ(offset, int32_t(sizeof(void*)));
    int32_t stored;
    // The offset counts from the start of the Object part, hence the cast to Object* before the
    // address is taken. memcpy reads the bytes without breaking the aliasing rules.
    std::memcpy(&stored, reinterpret_cast<const char*>(static_cast<Object*>(asset)) + offset, sizeof(stored));
    EXPECT_EQ(stored, asset->GetInstanceID());
}

TEST_F(ObjectIDs, IdsAreFoundFromAnotherThreadWhileALoaderInserts)
{
    std::vector<Object*> mine;
    for (int i = 0; i < 64; ++i)
        mine.push_back(Create<TestAsset>());
    // After an erase the next insertion shrinks the map; the loader's insertions then grow it
    // again several times, moving every bucket under the readers.
    Object::DeleteObjectInternal(Create<TestOtherAsset>());
    // Atomic because the loader writes it while this thread polls it. It also bounds the reading:
    // lookups go on for as long as insertions may be moving the map.
    std::atomic<bool> done{false};
    std::thread loader(
        [&]
        {
            for (int i = 0; i < 4000; ++i)
            {
                // The lock is taken afresh for each object, since kCreateObjectNoLock leaves
                // locking to the caller. The reader below takes none, so each insertion, and each
                // growth of the map, can fall in the middle of a lookup.
                ObjectCreationLock lock;
                Object::Produce(TestOtherAsset::GetTypeStatic(), 1000 + i, kMemBaseObject,
                                kCreateObjectNoLock);
            }
            done = true;
        });
    size_t misses = 0;
    // Misses are only counted in the loop and checked once after the join, so a failure doesn't
    // print a line for each lookup. The 64 objects are never destroyed meanwhile, so a single
    // wrong or null answer is an error.
    while (!done)
        for (Object* object : mine)
            misses += Object::IDToPointer(object->GetInstanceID()) != object;
    loader.join();
    EXPECT_EQ(misses, 0u);
    EXPECT_EQ(Object::GetLiveObjectCount(), 64u + 4000u);
}

TEST_F(ObjectIDs, AvailabilityAsksThePersistentManagerForIdsNotInMemory)
{
    FakePersistentManager files;
    // Two file entries with different outcomes: TestAsset can be produced, while NamedObject is
    // abstract, so its id is known to the file but never available. Id 999 has no entry at all.
    const int32_t loadable = files.AddObject("assets", 5, TestAsset::GetTypeStatic());
    const int32_t abstract = files.AddObject("assets", 6, NamedObject::GetTypeStatic());
    EXPECT_TRUE(Object::IsInstanceIDAvailable(loadable));
    EXPECT_FALSE(Object::IsInstanceIDAvailable(abstract));
    EXPECT_FALSE(Object::IsInstanceIDAvailable(999));

    // The thread-safe lookup never starts a load; the other one does.
    EXPECT_EQ(Object::InstanceIDToPointer(loadable, true), nullptr);
    Object* loaded = Object::InstanceIDToPointer(loadable);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_EQ(static_cast<TestAsset*>(loaded)->m_LastAwakeMode, kAwakeFromLoadAfterLoading);
    EXPECT_EQ(Object::InstanceIDToPointer(loadable, true), loaded);

    // Only ids of objects now in memory are set to 0. The abstract entry can't be loaded and -12
    // was never handed out in this test, so both keep their values.
    int32_t ids[] = {loadable, abstract, -12, 0};
    Object::ClearLoadedInstanceIDs(ids, 4);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], abstract);
    EXPECT_EQ(ids[2], -12);

    // A persistent object is forgotten by its file when destroyed, so it is not loaded again.
    Object::DeleteObjectInternal(loaded);
    ASSERT_EQ(files.GetUnpersisted().size(), 1u);
    EXPECT_EQ(files.GetUnpersisted()[0], std::make_pair(loadable, kUnpersistDestroyFromFile));
    // The lookup that may load finds nothing now, and the load count stays at 1, which shows that
    // the file was not asked to produce the object a second time.
    EXPECT_EQ(Object::InstanceIDToPointer(loadable), nullptr);
    EXPECT_EQ(files.GetObjectsLoaded(), 1);
}

TEST_F(ObjectIDs, UnloadObjectForgetsTheFileEntryAndDeletesTheObject)
{
    FakePersistentManager files;
    const int32_t id = files.AddObject("assets", 9, TestAsset::GetTypeStatic());
    ASSERT_NE(Object::InstanceIDToPointer(id), nullptr);
    Object::UnloadObject(id);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    ASSERT_EQ(files.GetUnpersisted().size(), 1u);
    // Unloading keeps the file's record, in contrast to destroying a persistent object, which
    // reports kUnpersistDestroyFromFile. The object itself is still cleaned up and removed from
    // the map.
    EXPECT_EQ(files.GetUnpersisted()[0], std::make_pair(id, kUnpersistKeepFileRecord));
    EXPECT_EQ(AssetCleanups(), 1);
}

// --- Events -------------------------------------------------------------------------------------

namespace
{
// Passed as the user pointer of each callback. It must outlive the object it is registered on, or
// that object must be destroyed first, because destruction calls the callbacks too.
struct EventLog
{
    std::vector<std::pair<int, int32_t>> calls; // (which, kind)
    int32_t idDuringDestroy = 0;
    Object* target = nullptr;
};

void First(void* user, Object* sender, int32_t kind)
{
    auto* log = static_cast<EventLog*>(user);
    log->calls.emplace_back(1, kind);
    // Read from the sender during the call, so a destruction test can tell whether the object
    // still had its id at that moment.
    log->idDuringDestroy = sender->GetInstanceID();
}
void Second(void* user, Object*, int32_t kind)
{
    static_cast<EventLog*>(user)->calls.emplace_back(2, kind);
}
void Third(void* user, Object*, int32_t kind)
{
    static_cast<EventLog*>(user)->calls.emplace_back(3, kind);
}
// Removes Second and itself while the walk is on its way.
void RemoveOthers(void* user, Object* sender, int32_t kind)
{
    auto* log = static_cast<EventLog*>(user);
    log->calls.emplace_back(0, kind);
    // Callbacks are matched by function and user pointer together, so the same user pointer is
    // needed to remove them. Second is still ahead in the walk at this point, and the callback's
    // own node is the one being visited.
    sender->RemoveEvent(&Second, user);
    sender->RemoveEvent(&RemoveOthers, user);
}
} // namespace

using ObjectEvents = ObjectModelTest;

TEST_F(ObjectEvents, ACallbackRemovedDuringTheWalkIsNotCalled)
{
    TestAsset* asset = Create<TestAsset>();
    EventLog log;
    // Nodes are pushed at the head: the walk order is RemoveOthers, Second, First, Third... reversed.
    asset->AddEvent(&Third, &log);
    asset->AddEvent(&Second, &log);
    asset->AddEvent(&RemoveOthers, &log);
    asset->AddEvent(&First, &log);
    EXPECT_TRUE(asset->HasEvent(&Second, &log));

    // The walk goes First, RemoveOthers, Second, Third. RemoveOthers takes out Second before its
    // turn and then itself, so 1, 0 and 3 are recorded, and the walk must still reach Third past
    // the removed nodes.
    asset->InvokeEvent(5);
    EXPECT_EQ(log.calls, (std::vector<std::pair<int, int32_t>>{{1, 5}, {0, 5}, {3, 5}}));
    EXPECT_FALSE(asset->HasEvent(&Second, &log));
    EXPECT_FALSE(asset->HasEvent(&RemoveOthers, &log));

    log.calls.clear();
    asset->InvokeEvent(6);
    EXPECT_EQ(log.calls, (std::vector<std::pair<int, int32_t>>{{1, 6}, {3, 6}}));
    Object::DeleteObjectInternal(asset); // its callbacks write into `log`
}

TEST_F(ObjectEvents, DestructionSendsKindTwoWhileTheIdIsStillSet)
{
    TestAsset* asset = Create<TestAsset>();
    const int32_t id = asset->GetInstanceID();
    EventLog log;
    asset->AddEvent(&First, &log);
    asset->AddEvent(&Second, &log);
    asset->AddEvent(&Second, &log); // the same pair twice is two nodes
    // Third was never added, so this must change nothing.
    asset->RemoveEvent(&Third, &log);
    Object::DeleteObjectInternal(asset);
    // The newest node runs first, so both Second entries come before First.
    EXPECT_EQ(log.calls, (std::vector<std::pair<int, int32_t>>{
                             {2, kObjectEventDestroy}, {2, kObjectEventDestroy}, {1, kObjectEventDestroy}}));
    EXPECT_EQ(log.idDuringDestroy, id);
}

// --- Managed wrapper ----------------------------------------------------------------------------

namespace
{
struct BindingCalls
{
    int newHandles = 0;
    std::vector<int32_t> freed;
    std::vector<QorvObject*> cleared;
};
// The binding functions receive no user pointer, so their record has to be a static. A test resets
// it before use so that handle numbers start at 100.
BindingCalls s_Binding;
int32_t NewHandle(QorvObject*)
{
    return 100 + s_Binding.newHandles++;
}
void FreeHandle(int32_t handle)
{
    s_Binding.freed.push_back(handle);
}
void ClearNative(QorvObject* wrapper)
{
    s_Binding.cleared.push_back(wrapper);
}
} // namespace

TEST_F(ObjectEvents, AWrapperIsUnboundOnceAndOnDestruction)
{
    s_Binding = {};
    const ScriptingObjectBinding binding{&NewHandle, &FreeHandle, &ClearNative};
    GetEngineServices().scriptingObjectBinding = &binding;
    // Made-up addresses that serve as identities. The recording functions only store and compare
    // them and never read through them.
    QorvObject* wrapperA = reinterpret_cast<QorvObject*>(uintptr_t(0x1000));
    QorvObject* wrapperB = reinterpret_cast<QorvObject*>(uintptr_t(0x2000));

    TestAsset* asset = Create<TestAsset>();
    asset->SetCachedScriptingObject(wrapperA);
    EXPECT_EQ(asset->GetGCHandle(), 100);
    // The first null frees handle 100 and clears wrapperA. The second finds nothing bound and must
    // not free the handle again.
    asset->SetCachedScriptingObject(nullptr);
    asset->SetCachedScriptingObject(nullptr);
    EXPECT_EQ(s_Binding.freed, std::vector<int32_t>{100});
    EXPECT_EQ(s_Binding.cleared, std::vector<QorvObject*>{wrapperA});
    EXPECT_EQ(asset->GetGCHandle(), 0);

    // Rebinding releases the old handle; destruction releases the last one.
    asset->SetCachedScriptingObject(wrapperA);
    // Binding wrapperA again gave handle 101. Replacing it by wrapperB frees 101, clears wrapperA
    // and creates 102, which the deletion then frees while clearing wrapperB.
    asset->SetCachedScriptingObject(wrapperB);
    Object::DeleteObjectInternal(asset);
    EXPECT_EQ(s_Binding.freed, (std::vector<int32_t>{100, 101, 102}));
    EXPECT_EQ(s_Binding.cleared, (std::vector<QorvObject*>{wrapperA, wrapperA, wrapperB}));
    // The binding is a local variable, so the services must drop the pointer before the test
    // returns and TearDown destroys whatever is left.
    GetEngineServices().scriptingObjectBinding = nullptr;
}

// --- Runs of objects -------------------------------------------------------------------------------

namespace
{
// TestAsset's construction for a while: the `throwAt`-th object's constructor throws. In the
// construct function (which, as a registration that replaces it does, clears the run construct
// function), or in the run construct function (`inRun`), which makes the objects before it.
class ThrowingConstruct
{
public:
    ThrowingConstruct(int throwAt, bool inRun)
        : m_Saved(TestAsset::GetTypeStatic()->construct), m_SavedRun(TestAsset::GetTypeStatic()->constructRun)
    {
        // The count and the threshold start anew for each instance. As they and the saved
        // functions are static, only one instance may exist at a time.
        s_Calls = 0;
        s_ThrowAt = throwAt;
        s_Construct = m_Saved;
        s_ConstructRun = m_SavedRun;
        if (inRun)
        {
            TestAsset::GetTypeStatic()->constructRun = &ConstructRun;
        }
        else
        {
            TestAsset::GetTypeStatic()->construct = &Construct;
            TestAsset::GetTypeStatic()->constructRun = nullptr;
        }
    }
    ~ThrowingConstruct()
    {
        TestAsset::GetTypeStatic()->construct = m_Saved;
        TestAsset::GetTypeStatic()->constructRun = m_SavedRun;
    }

private:
    static Object* Construct(void* memory, MemLabelId label, ObjectCreationMode mode)
    {
        // The call is counted before the comparison, so throwAt 7 lets six objects through and
        // throws on the seventh, before its memory is touched. A throwAt of 0 would never match.
        if (++s_Calls == s_ThrowAt)
            throw std::runtime_error("constructor failed");
        return s_Construct(memory, label, mode);
    }
    static void ConstructRun(void* const* blocks, size_t count, MemLabelId label, ObjectCreationMode mode,
                             Object** objects, size_t& constructed)
    {
        // The number of objects still to be made before the failing one. With throwAt 200 and sets
        // of, say, 100 blocks, the first set gives 199, which covers the whole set, and s_Calls
        // becomes 100. The second gives 99, so 99 objects are made before the throw.
        const size_t before = size_t(s_ThrowAt - 1 - s_Calls);
        if (before >= count)
        {
            s_Calls += int(count);
            s_ConstructRun(blocks, count, label, mode, objects, constructed);
            return;
        }
        // The caller's counter is handed on by reference, so whatever the real function reports
        // there is still in place when the exception leaves. With throwAt 1 this is a call for
        // zero objects.
        s_ConstructRun(blocks, before, label, mode, objects, constructed);
        s_Calls += int(before);
        throw std::runtime_error("constructor failed");
    }
    ObjectConstructFunction m_Saved;
    ObjectConstructRunFunction m_SavedRun;
    // The type holds plain function pointers, which can't carry an instance, so what the
    // replacements need is static.
    static inline int s_Calls = 0;
    static inline int s_ThrowAt = 0;
    static inline ObjectConstructFunction s_Construct = nullptr;
    static inline ObjectConstructRunFunction s_ConstructRun = nullptr;
};

// EvenIDs(100, 3) gives 100, 102, 104, and EvenIDs(-12, 3, -2) gives -12, -14, -16, the sequence
// the counter produces.
std::vector<int32_t> EvenIDs(int32_t first, size_t count, int32_t step = 2)
{
    std::vector<int32_t> ids;
    for (size_t i = 0; i < count; ++i)
        ids.push_back(first + step * int32_t(i));
    return ids;
}
} // namespace

TEST_F(ObjectIDs, ARunsObjectsAreEnteredAsTheModeSaysAndDestroyedOneByOne)
{
    struct Case
    {
        const char* what;
        ObjectCreationMode mode;
        // The given ranges don't overlap: the first case runs from 100 to 4098, the others start
        // at 20000, 30000 and 40000. Only one case draws from the counter, which is why its ids
        // can be expected to start at -12.
        int32_t firstID; // 0: ids taken from the counter
        size_t count;
        bool withoutConstruct;
    };
    // A 64 KiB page holds at most 1,365 blocks of an object's size (48 bytes or more): 2,000
    // objects cross pages.
    const Case cases[] = {
        {"unregistered, given ids", kCreateObjectWithoutRegistering, 100, 2000, false},
        {"registered, ids from the counter", kCreateObjectDefault, 0, 300, false},
        {"registered under the caller's lock", kCreateObjectNoLock, 20000, 50, false},
        {"one object", kCreateObjectDefault, 30000, 1, false},
        {"a class made only by its factory", kCreateObjectWithoutRegistering, 40000, 20, true},
    };
    MemoryManager& memory = GetMemoryManager();
    RTTI& type = *TestAsset::GetTypeStatic();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ObjectConstructFunction construct = type.construct;
        // With no construct function the run has to fall back on the type's factory and still
        // deliver all 20 objects.
        if (c.withoutConstruct)
            type.construct = nullptr;
        const MemoryLabelStatistics before = memory.GetLabelStatistics(kMemTest);
        const size_t liveBefore = Object::GetLiveObjectCount();
        const std::vector<int32_t> ids =
            c.firstID != 0 ? EvenIDs(c.firstID, c.count) : std::vector<int32_t>(c.count, 0);
        std::vector<Object*> objects(c.count);
        {
            // A scoped lock held only when the mode demands it. The unique_ptr releases it at the
            // closing brace, before the lookups and deletions that follow.
            std::unique_ptr<ObjectCreationLock> lock;
            if (c.mode == kCreateObjectNoLock)
                lock = std::make_unique<ObjectCreationLock>();
            ASSERT_EQ(Object::ProduceRun(&type, ids.data(), c.count, kMemTest, c.mode, objects.data()),
                      c.count);
        }
        type.construct = construct;
        std::vector<int32_t> made;
        for (size_t i = 0; i < c.count; ++i)
        {
            Object* object = objects[i];
            ASSERT_NE(object, nullptr);
            EXPECT_TRUE(object->Is<TestAsset>());
            EXPECT_FALSE(object->Is<TestSpecialAsset>());
            EXPECT_EQ(object->GetMemoryLabel(), kMemTest);
            EXPECT_EQ(static_cast<TestAsset*>(object)->m_Value, 0);
            if (c.firstID != 0)
            {
                EXPECT_EQ(object->GetInstanceID(), ids[i]);
            }
            EXPECT_EQ(Object::IDToPointer(object->GetInstanceID()),
                      c.mode == kCreateObjectWithoutRegistering ? nullptr : object);
            // Each object gets its own number, so blocks that overlap, or a deletion that damages
            // a neighbour, show up when the values are compared further down.
            static_cast<TestAsset*>(object)->m_Value = int32_t(i);
            made.push_back(object->GetInstanceID());
        }
        if (c.firstID == 0)
        {
            EXPECT_EQ(made, EvenIDs(-12, c.count, -2)) << "the counter's ids, in order";
        }
        // The live count covers registered objects only, so an unregistered run leaves it
        // unchanged.
        EXPECT_EQ(Object::GetLiveObjectCount(),
                  liveBefore + (c.mode == kCreateObjectWithoutRegistering ? 0 : c.count));
        MemoryLabelStatistics after = memory.GetLabelStatistics(kMemTest);
        // Although the blocks are taken together, each object counts as one allocation of its own
        // size. That is what lets the objects be freed one at a time in a different order.
        EXPECT_EQ(after.allocations, before.allocations + int64_t(c.count));
        EXPECT_EQ(after.bytes, before.bytes + int64_t(c.count * sizeof(TestAsset)));

        // Every third object first, the rest backwards: the others keep their values meanwhile.
        const int cleanups = AssetCleanups();
        for (size_t i = 0; i < c.count; i += 3)
        {
            Object::DeleteObjectInternal(objects[i]);
            objects[i] = nullptr;
        }
        for (size_t i = 0; i < c.count; ++i)
        {
            if (objects[i] != nullptr)
            {
                EXPECT_EQ(static_cast<TestAsset*>(objects[i])->m_Value, int32_t(i));
            }
        }
        // Testing before the decrement ends the loop at index 0 without wrapping the unsigned
        // counter. Entries set to null above were already destroyed and are skipped.
        for (size_t i = c.count; i-- > 0;)
            if (objects[i] != nullptr)
                Object::DeleteObjectInternal(objects[i]);
        EXPECT_EQ(AssetCleanups(), cleanups + int(c.count));
        EXPECT_EQ(Object::GetLiveObjectCount(), liveBefore);
        after = memory.GetLabelStatistics(kMemTest);
        EXPECT_EQ(after.allocations, before.allocations);
        EXPECT_EQ(after.bytes, before.bytes);
    }
}

TEST_F(ObjectIDs, ARunRefusesIdsThatOtherObjectsHoldAndKeepsTheRest)
{
    Object* holder =
        Object::Produce(TestOtherAsset::GetTypeStatic(), 12, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(holder, nullptr);
    const MemoryLabelStatistics before = GetMemoryManager().GetLabelStatistics(kMemTest);
    const int32_t ids[] = {10, 12, 14};
    Object* objects[3] = {};
    LogCapture log;
    // Id 12 is taken, so 10 and 14 are made and the middle slot is null. One refused id doesn't
    // stop the run, and the result counts the objects made, not the slots filled up to the
    // refusal.
    EXPECT_EQ(Object::ProduceRun(TestAsset::GetTypeStatic(), ids, 3, kMemTest, kCreateObjectDefault, objects),
              2u);
    EXPECT_TRUE(
        log.Contains("Instance id 12 already belongs to another object; the new TestAsset is discarded."));
    EXPECT_EQ(objects[1], nullptr);
    EXPECT_EQ(Object::IDToPointer(10), objects[0]);
    EXPECT_EQ(Object::IDToPointer(12), holder);
    EXPECT_EQ(Object::IDToPointer(14), objects[2]);
    // The refused object's memory went back at once.
    EXPECT_EQ(GetMemoryManager().GetLabelStatistics(kMemTest).allocations, before.allocations + 2);

    // No object of a null or an abstract type.
    Object* none[2] = {holder, holder};
    EXPECT_EQ(Object::ProduceRun(nullptr, ids, 2, kMemTest, kCreateObjectDefault, none), 0u);
    EXPECT_EQ(none[0], nullptr);
    none[0] = none[1] = holder;
    EXPECT_EQ(Object::ProduceRun(NamedObject::GetTypeStatic(), ids, 2, kMemTest, kCreateObjectDefault, none),
              0u);
    EXPECT_EQ(none[1], nullptr);
    // The holder and the objects with ids 10 and 14.
    EXPECT_EQ(Object::GetLiveObjectCount(), 3u);
}

// A run made for a caller that registers its objects later, where some entries ask for no id: the
// objects given ids keep them unregistered, the others take the counter's ids and are entered.
TEST_F(ObjectIDs, AnUnregisteredRunWithSomeIdsMissingEntersOnlyThoseWithoutAnId)
{
    // An id of 0 asks for one from the counter. Slots 0 and 2 are therefore entered at once
    // despite the mode, while 102 and 106 stay invisible to lookups.
    const int32_t ids[] = {0, 102, 0, 106};
    Object* objects[4] = {};
    const size_t liveBefore = Object::GetLiveObjectCount();
    EXPECT_EQ(Object::ProduceRun(TestAsset::GetTypeStatic(), ids, 4, kMemTest,
                                 kCreateObjectWithoutRegistering, objects),
              4u);
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(objects[i], nullptr);
        EXPECT_TRUE(objects[i]->Is<TestAsset>());
        if (ids[i] != 0)
        {
            EXPECT_EQ(objects[i]->GetInstanceID(), ids[i]);
            EXPECT_EQ(Object::IDToPointer(ids[i]), nullptr);
        }
        else
        {
            EXPECT_NE(objects[i]->GetInstanceID(), 0);
            EXPECT_EQ(Object::IDToPointer(objects[i]->GetInstanceID()), objects[i]);
        }
    }
    // Two, not four: the objects with given ids exist but aren't registered. Deleting all four
    // must bring the count back exactly, so removing an unregistered object must not lower it.
    EXPECT_EQ(Object::GetLiveObjectCount(), liveBefore + 2);
    for (Object* object : objects)
        Object::DeleteObjectInternal(object);
    EXPECT_EQ(Object::GetLiveObjectCount(), liveBefore);
}

TEST_F(ObjectIDs, ARunThatFailsKeepsNothing)
{
    struct Case
    {
        const char* what;
        size_t count;
        int throwAt;      // the construction that throws, 0 for none
        bool inRun;       // it throws in the run construct function
        int memoryBlocks; // blocks the label's allocator has, -1 for the test label's
    };
    // Runs longer than the blocks taken at once fail after earlier blocks were made into objects.
    const Case cases[] = {
        {"a throwing constructor", 10, 7, false, -1},
        {"a throwing constructor in a later set of blocks", 300, 200, false, -1},
        {"a throwing constructor in the run construct function", 10, 7, true, -1},
        {"the same in a later set of blocks", 300, 200, true, -1},
        {"the run's first constructor throwing", 10, 1, true, -1},
        {"exhausted memory", 10, 0, false, 6},
        {"memory exhausted in a later set of blocks", 300, 0, false, 130},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const size_t liveBefore = Object::GetLiveObjectCount();
        // Each case reuses the ids from 500 upwards, which works only because a failed run leaves
        // none of them taken.
        const std::vector<int32_t> ids = EvenIDs(500, c.count);
        std::vector<Object*> objects(c.count);
        std::unique_ptr<LimitedAllocator> allocator;
        MemLabelId label = kMemTest;
        if (c.memoryBlocks >= 0)
        {
            // The allocator has a fixed number of blocks the size of a TestAsset. With 6 blocks
            // for 10 objects the seventh request fails, and with 130 for 300 the failure comes
            // after earlier objects were already built.
            allocator = std::make_unique<LimitedAllocator>("TEST_RUN_OUT", c.memoryBlocks, sizeof(TestAsset));
            label = GetMemoryManager().AddCustomLabelAllocator(allocator.get());
            ASSERT_GE(label, kMemFirstCustomLabel);
        }
        const MemoryLabelStatistics before = GetMemoryManager().GetLabelStatistics(label);
        LogCapture log;
        if (c.throwAt != 0)
        {
            // Lives only for this block, so TestAsset's own construct functions are back in place
            // before the results are checked.
            ThrowingConstruct throwing(c.throwAt, c.inRun);
            EXPECT_THROW(Object::ProduceRun(TestAsset::GetTypeStatic(), ids.data(), c.count, label,
                                            kCreateObjectDefault, objects.data()),
                         std::runtime_error);
        }
        else
        {
            EXPECT_THROW(Object::ProduceRun(TestAsset::GetTypeStatic(), ids.data(), c.count, label,
                                            kCreateObjectDefault, objects.data()),
                         std::bad_alloc);
            EXPECT_TRUE(log.Contains("Could not allocate memory"));
        }
        const MemoryLabelStatistics after = GetMemoryManager().GetLabelStatistics(label);
        // Blocks of finished objects and blocks that never became objects must both have been
        // returned, or the counts would stay higher.
        EXPECT_EQ(after.allocations, before.allocations);
        EXPECT_EQ(after.bytes, before.bytes);
        if (allocator != nullptr)
        {
            EXPECT_TRUE(allocator->live.empty());
            // The label goes before the allocator, which the unique_ptr destroys at the end of the
            // iteration, so the memory manager never holds a pointer to a dead allocator.
            GetMemoryManager().RemoveCustomLabelAllocator(label);
        }
        EXPECT_EQ(Object::GetLiveObjectCount(), liveBefore);
        // None of the ids may resolve, including those of objects that were built before the
        // failure.
        for (int32_t id : ids)
            EXPECT_EQ(Object::IDToPointer(id), nullptr);
    }
}
