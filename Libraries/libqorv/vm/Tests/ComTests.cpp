// COM over a started runtime: the runtime's wrapper of a managed object (its interfaces, reference
// count and collector handle, and creation on this platform), and managed wrappers of native COM
// objects (one per native object, replaced once collected, the runtime's own wrappers unwrapped),
// each against small fake native objects.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/gc/Tests/CollectionSupport.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/os/WindowsRuntime.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/ComInterop.h"
#include "Libraries/libqorv/vm/ManagedObject.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Tests/ExtendedProgram.h"

namespace qorv::vm::test
{

namespace
{

using gc::GCHandle;

// A second interface of the fake native objects.
struct FakeSecondInterface : QorvIUnknown
{
    // Both fakes answer this identifier with a table other than their identity, so tests can tell
    // which interface pointer came back.
    static constexpr QorvGuid kIid = {0x5EC0D000u, 0x1111, 0x2222, {3, 3, 4, 4, 5, 5, 6, 6}};
    // The result tells the fakes apart: FakeNative returns 1 and FakeHolder returns 2.
    virtual int32_t Ping() = 0;

protected:
    // Protected and not virtual, so nothing can delete a fake through this interface; a fake ends
    // as its concrete type.
    ~FakeSecondInterface() = default;
};

// Neither fake's QueryInterface matches this value, so asking for it takes the refusal path.
constexpr QorvGuid kUnknownGuid = {0xDEADBEEFu, 0x1234, 0x5678, {9, 9, 9, 9, 9, 9, 9, 9}};

// A native COM object with two interface pointers and one identity (its IInspectable table). It
// answers IInspectable only when asked to, reporting `className` as its runtime class name.
class FakeNative final : public QorvIInspectable, public FakeSecondInterface
{
public:
    // Starts at 1 for the test's own reference. A reading of 2 therefore means that one reference
    // is held elsewhere, and 1 means that all the others were given back.
    std::atomic<int> references{1};
    bool answersInspectable = false;
    bool answersMarshal = false; // with its second interface
    void* className = nullptr;
    // Any value but kComOk makes the IUnknown query fail with that code, which leaves a caller no
    // identity to work with.
    int32_t identityResult = kComOk;
    // Runs inside the next IInspectable query, before the answer is chosen, so a test can act in
    // the middle of a caller's work.
    std::function<void()> onInspectableQuery;

    // Both bases carry their own QorvIUnknown, so a direct conversion would be ambiguous; the cast
    // picks the table. Identity and Second give different addresses for one object.
    QorvIUnknown* Identity() { return static_cast<QorvIInspectable*>(this); }
    QorvIUnknown* Second() { return static_cast<FakeSecondInterface*>(this); }

    // Clears the output first, so a refusal leaves null behind, and adds exactly one reference on
    // success, which the caller must release.
    int32_t QueryInterface(const QorvGuid& iid, void** object) override
    {
        *object = nullptr;
        if (iid == kQorvIUnknownGuid)
        {
            // Fails before the count is touched, so a refused identity query leaves nothing to
            // release.
            if (identityResult != kComOk)
                return identityResult;
            *object = Identity();
        }
        else if (iid == FakeSecondInterface::kIid || (answersMarshal && iid == kQorvIMarshalGuid))
            *object = Second();
        else if (iid == QorvIInspectable::kIid)
        {
            // The exchange empties the member before the call, so a second query made while the
            // hook is still running does not start it again.
            if (onInspectableQuery)
                std::exchange(onInspectableQuery, nullptr)();
            if (!answersInspectable)
                return kComNoInterface;
            *object = static_cast<QorvIInspectable*>(this);
        }
        else
            return kComNoInterface;
        // Reached only with an answer stored; the refusals above have already returned.
        AddRef();
        return kComOk;
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++references); }
    // Never deletes at 0. The tests own the fakes on the stack or through unique_ptr and read the
    // count after the last release.
    uint32_t Release() override { return static_cast<uint32_t>(--references); }
    int32_t GetIids(uint32_t* count, QorvGuid** iids) override
    {
        *count = 0;
        *iids = nullptr;
        return kComOk;
    }
    // Succeeds even when className is null, which gives callers an IInspectable that has no class
    // name.
    int32_t GetRuntimeClassName(void** name) override
    {
        *name = className;
        return kComOk;
    }
    int32_t GetTrustLevel(int32_t* level) override
    {
        *level = 0;
        return kComOk;
    }
    int32_t Ping() override { return 1; }
};

// Reads the pointer stored directly after the object header, where a managed wrapper keeps its
// native object's identity. It is meaningful only for objects of the imported class, since another
// class has other data or nothing at that place. The bytes are copied, so no reference is added.
QorvIUnknown* IdentityField(QorvObject* wrapper)
{
    QorvIUnknown* identity;
    memcpy(&identity, reinterpret_cast<uint8_t*>(wrapper) + kObjectHeaderSize, sizeof(identity));
    return identity;
}

// The converter-generated wrapper factory of Game.Factoried.
FakeNative g_FactoryWrapper;
// The last object handed to the factory. It outlives a test, so a test sets it to null before
// checking it.
QorvObject* g_FactoryObject = nullptr;
// Hands out the same static fake for whatever object it gets, so a test can compare the result by
// address.
QorvIUnknown* FactoriedWrapperFactory(QorvObject* object)
{
    g_FactoryObject = object;
    return g_FactoryWrapper.Identity();
}

// A converter-generated style wrapper of a managed object: it answers the holder interface and the
// second fake interface, and counts its destruction.
std::atomic<int> g_HoldersMade{0};
// These counters run on across tests in one process, so tests compare against a value read at
// their start or reset the counter first.
std::atomic<int> g_HoldersDestroyed{0};
// Sums the counts that wrappers still had when destroyed; it stays 0 when each of them had been
// fully released.
std::atomic<int> g_HolderReferencesAtDestroy{0};

// Unlike FakeNative it starts with no references, and its lifetime is separate from its count:
// Release at 0 leaves it alive, and Destroy is what deletes it. A cache can thus keep an
// unreferenced wrapper and answer from it again later.
class FakeHolder final : public QorvIManagedObjectHolder, public FakeSecondInterface
{
public:
    // Keeps a plain pointer and makes no collector handle, so references to this wrapper do not
    // keep the managed object alive.
    explicit FakeHolder(QorvObject* object) : m_Object(object) {}

    QorvIUnknown* Identity() { return static_cast<QorvIManagedObjectHolder*>(this); }

    int32_t QueryInterface(const QorvGuid& iid, void** object) override
    {
        *object = nullptr;
        if (iid == kQorvIUnknownGuid || iid == QorvIManagedObjectHolder::kIid)
            *object = Identity();
        else if (iid == FakeSecondInterface::kIid)
            *object = static_cast<FakeSecondInterface*>(this);
        else
            return kComNoInterface;
        AddRef();
        return kComOk;
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++m_References); }
    // Reaching 0 has no effect beyond the number, because the owner of the wrapper ends it through
    // Destroy.
    uint32_t Release() override { return static_cast<uint32_t>(--m_References); }
    QorvObject* GetManagedObject() override { return m_Object; }
    // Records the count before the delete, since the members are gone afterwards. A count other
    // than 0 here shows up as an unbalanced reference in the collection test.
    void Destroy() override
    {
        g_HolderReferencesAtDestroy += m_References.load();
        ++g_HoldersDestroyed;
        delete this;
    }
    int32_t Ping() override { return 2; }

private:
    QorvObject* m_Object;
    std::atomic<int> m_References{0};
};

// Returns a wrapper whose count is 0, so the caller has to take its own reference, for instance
// through QueryInterface.
QorvIUnknown* HolderWrapperFactory(QorvObject* object)
{
    ++g_HoldersMade;
    return (new FakeHolder(object))->Identity();
}

class ComTest : public ExtendedProgramTest
{
protected:
    // Adds three classes to the program while it is being built: Factoried with the fixed factory,
    // and Held and HeldFinalizable sharing the holder factory. The type ids are stored for the
    // tests, which turn them into classes once the runtime has started.
    void SetUp() override
    {
        ExtendedProgramTest::SetUp();
        ASSERT_TRUE(StartExtended(
            [this](RuntimeProgram& program)
            {
                meta::TypeDesc d;
                d.name = "Factoried";
                d.namespaceName = "Game";
                d.parent = program.builder.TypeOf(program.object);
                d.wrapperFactoryIndex = program.builder.AddWrapperFactory(
                    {"ComTest_FactoriedWrapperFactory", &FactoriedWrapperFactory});
                m_Factoried = program.builder.AddType(program.game, d);
                const uint32_t holders = program.builder.AddWrapperFactory(
                    {"ComTest_HolderWrapperFactory", &HolderWrapperFactory});
                // Starts again from a default description so that nothing set for Factoried
                // carries over.
                d = meta::TypeDesc();
                d.name = "Held";
                d.namespaceName = "Game";
                d.parent = program.builder.TypeOf(program.object);
                d.wrapperFactoryIndex = holders;
                m_Held = program.builder.AddType(program.game, d);
                // Reuses the description of Held, so the two classes differ in name and finaliser
                // and share one wrapper factory.
                d.name = "HeldFinalizable";
                d.hasFinalizer = true;
                m_HeldFinalizable = program.builder.AddType(program.game, d);
            }));
    }
    void TearDown() override
    {
        // The hook is static and would stay installed for later tests, so it is cleared here even
        // when a test stopped early.
        ManagedObject::SetCountChangedHookForTests(nullptr);
        ExtendedProgramTest::TearDown();
    }

    // A generic wrapper of a new Game.Dog.
    std::unique_ptr<ManagedObject> NewWrapper()
    {
        // Keeps the wrapped object in the fixture, so tests can compare it with what the wrapper
        // and its handle report.
        m_Dog = Object::New(ClassOf(m_Program->dog));
        // Built directly instead of through ComCallableWrapper::Create, which raises for this
        // class. The wrapper starts with a count of 0 and belongs to the caller.
        return std::make_unique<ManagedObject>(m_Dog);
    }

    QorvObject* m_Dog = nullptr;
    meta::TypeDefId m_Factoried;
    meta::TypeDefId m_Held;
    meta::TypeDefId m_HeldFinalizable;
};

TEST_F(ComTest, WrapperAnswersItsInterfacesAndRefusesOthers)
{
    std::unique_ptr<ManagedObject> wrapper = NewWrapper();
    QorvIUnknown* identity = wrapper->GetIdentity();
    const struct
    {
        const char* name;
        QorvGuid iid;
        int32_t result;
        void* answer;
    } cases[] = {
        {"IUnknown: the identity", kQorvIUnknownGuid, kComOk, identity},
        {"IManagedObject: the identity", QorvIManagedObject::kIid, kComOk, identity},
        {"IManagedObjectHolder", QorvIManagedObjectHolder::kIid, kComOk,
         static_cast<QorvIManagedObjectHolder*>(wrapper.get())},
        {"IInspectable", QorvIInspectable::kIid, kComOk, static_cast<QorvIInspectable*>(wrapper.get())},
        {"IMarshal without a marshaler", kQorvIMarshalGuid, kComNoInterface, nullptr},
        {"an unknown identifier", kUnknownGuid, kComNoInterface, nullptr},
    };
    // Counts the references that the successful queries leave behind; they are kept on purpose
    // until the end of the test.
    uint32_t expectedCount = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        void* out = &expectedCount; // anything but null: a refusal must clear it
        EXPECT_EQ(identity->QueryInterface(c.iid, &out), c.result);
        EXPECT_EQ(out, c.answer);
        // Four of the six cases succeed, so the total is 4 after the loop. In each round AddRef
        // must report one more than the total, and the Release after it undoes that probe.
        expectedCount += c.result == kComOk ? 1 : 0;
        EXPECT_EQ(identity->AddRef(), expectedCount + 1) << "a successful answer adds one reference";
        identity->Release();
    }
    // A null output pointer is reported as its own error, even for an identifier that would be
    // refused anyway.
    EXPECT_EQ(identity->QueryInterface(kUnknownGuid, nullptr), kComPointer);

    // Every interface table reaches the same count.
    auto* holder = static_cast<QorvIManagedObjectHolder*>(wrapper.get());
    // With 4 references left from the loop, AddRef through the holder table gives 5 and Release
    // through the IInspectable table brings it back to 4.
    EXPECT_EQ(holder->AddRef(), expectedCount + 1);
    EXPECT_EQ(holder->GetManagedObject(), m_Dog);
    EXPECT_EQ(static_cast<QorvIInspectable*>(wrapper.get())->Release(), expectedCount);
    // Gives back the references the loop kept. The strong handle must go with the last of them,
    // before the unique_ptr deletes the wrapper.
    for (uint32_t i = 0; i < expectedCount; ++i)
        identity->Release();
    EXPECT_EQ(wrapper->GetHandle(), 0u);
}

// Follows the handle through the count 0, 1, 2, 1, 0: it appears on the step from 0 to 1, stays
// the same in between and goes on the step back to 0.
TEST_F(ComTest, ReferencesHoldAStrongHandleOnlyWhileCounted)
{
    std::unique_ptr<ManagedObject> wrapper = NewWrapper();
    QorvIUnknown* identity = wrapper->GetIdentity();
    EXPECT_EQ(wrapper->GetHandle(), 0u);
    EXPECT_EQ(identity->AddRef(), 1u);
    // Kept in a local so that the same number can be looked up after the wrapper has let go of it.
    const uint32_t handle = wrapper->GetHandle();
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(GCHandle::GetHandleType(handle), gc::kHandleNormal);
    EXPECT_EQ(GCHandle::GetTarget(handle), m_Dog);
    EXPECT_EQ(identity->AddRef(), 2u);
    EXPECT_EQ(wrapper->GetHandle(), handle) << "only the first reference makes a handle";
    EXPECT_EQ(identity->Release(), 1u);
    EXPECT_EQ(wrapper->GetHandle(), handle);
    EXPECT_EQ(identity->Release(), 0u);
    EXPECT_EQ(wrapper->GetHandle(), 0u);
    EXPECT_EQ(GCHandle::GetTarget(handle), nullptr) << "the handle was freed";
    // Counting again makes a new handle.
    identity->AddRef();
    EXPECT_EQ(GCHandle::GetTarget(wrapper->GetHandle()), m_Dog);
    identity->Release();
}

// The count crosses 0 again between a thread's step of the count and its handle update: the
// handle must end up following the count, not the step.
ManagedObject* g_InterleavedWrapper = nullptr;
int g_InterleavedStep = 0; // 1: undo the first step from 0 to 1; 2: undo the first step to 0
// Called by the wrapper after its count has changed and before its handle is updated. It makes the
// opposite call from the same thread, which reproduces the interleaving without needing a real
// race.
void UndoCountStep(ManagedObject* wrapper, uint32_t newCount)
{
    // The hook is shared by all wrappers, so count changes of others must pass through untouched.
    if (wrapper != g_InterleavedWrapper)
        return;
    if (g_InterleavedStep == 1 && newCount == 1)
    {
        // Disarmed before the nested call, which reaches this hook again, so the undo happens
        // once.
        g_InterleavedStep = 0;
        wrapper->Release();
    }
    else if (g_InterleavedStep == 2 && newCount == 0)
    {
        g_InterleavedStep = 0;
        wrapper->AddRef();
    }
}

TEST_F(ComTest, HandleFollowsTheCountWhenAnotherThreadCrossesZeroInBetween)
{
    ManagedObject::SetCountChangedHookForTests(&UndoCountStep);
    std::unique_ptr<ManagedObject> wrapper = NewWrapper();
    g_InterleavedWrapper = wrapper.get();

    // Another Release takes the count back to 0 before the first AddRef makes the handle.
    g_InterleavedStep = 1;
    // AddRef takes the count from 0 to 1, the hook's Release takes it back to 0, and AddRef still
    // returns the 1 it reached itself. The true count is 0, so a handle made now would keep the
    // object alive with nobody left to free it.
    EXPECT_EQ(wrapper->AddRef(), 1u);
    EXPECT_EQ(wrapper->GetHandle(), 0u) << "no strong handle may outlive the last reference";

    // Another AddRef takes the count back to 1 before the last Release frees the handle.
    wrapper->AddRef();
    const uint32_t handle = wrapper->GetHandle();
    ASSERT_NE(handle, 0u);
    g_InterleavedStep = 2;
    // Release takes the count from 1 to 0 and returns 0, while the hook's AddRef has already
    // brought it back to 1. The next AddRef therefore returns 2, and the Release after it returns
    // 1.
    EXPECT_EQ(wrapper->Release(), 0u);
    EXPECT_EQ(wrapper->AddRef(), 2u);
    EXPECT_EQ(wrapper->Release(), 1u);
    EXPECT_NE(wrapper->GetHandle(), 0u) << "the remaining reference keeps the object";
    EXPECT_EQ(GCHandle::GetTarget(wrapper->GetHandle()), m_Dog);
    wrapper->Release();
    EXPECT_EQ(wrapper->GetHandle(), 0u);
    // The wrapper is deleted on return; clearing the pointer keeps a later wrapper at the same
    // address from matching it.
    g_InterleavedWrapper = nullptr;
}

TEST_F(ComTest, HiddenAndInspectableMethods)
{
    std::unique_ptr<ManagedObject> wrapper = NewWrapper();
    // The outputs start with values other than the expected ones (here the variable's own
    // address), so the checks prove that the call wrote them.
    void* buffer = &buffer;
    EXPECT_EQ(wrapper->GetSerializedBuffer(&buffer), kComNotImplemented);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(wrapper->GetSerializedBuffer(nullptr), kComPointer);

    void* guid = &guid;
    int32_t domain = 5;
    intptr_t identity = 0;
    EXPECT_EQ(wrapper->GetObjectIdentity(&guid, &domain, &identity), kComOk);
    EXPECT_EQ(guid, nullptr);
    EXPECT_EQ(domain, 0);
    // The object's address serves as its identity, while the other two outputs are cleared.
    EXPECT_EQ(identity, reinterpret_cast<intptr_t>(m_Dog));
    EXPECT_EQ(wrapper->GetObjectIdentity(&guid, &domain, nullptr), kComPointer);
    EXPECT_EQ(wrapper->GetObjectIdentity(nullptr, &domain, &identity), kComPointer);

    uint32_t count = 7;
    QorvGuid* iids = nullptr;
    EXPECT_EQ(wrapper->GetIids(&count, &iids), kComOk);
    EXPECT_EQ(count, 0u) << "hidden interfaces and IInspectable are not listed";
    os::Memory::Free(iids);

    int32_t trust = 9;
    EXPECT_EQ(wrapper->GetTrustLevel(&trust), kComOk);
    EXPECT_EQ(trust, 0);

    void* name = &name;
    // Fails with an error code instead of an exception, and still clears the output.
    EXPECT_EQ(wrapper->GetRuntimeClassName(&name), os::kErrorPlatformNotSupported);
    EXPECT_EQ(name, nullptr);
}

TEST_F(ComTest, MarshalerIsAskedForIMarshalAndReleasedWithTheWrapper)
{
    FakeNative marshaler;
    marshaler.answersMarshal = true;
    std::unique_ptr<ManagedObject> wrapper = NewWrapper();
    // The wrapper takes over the marshaler's starting reference instead of adding one: the count
    // goes from 1 to 2 with the query, to 1 with the Release below and to 0 in Destroy.
    wrapper->SetMarshaler(marshaler.Identity());
    void* out = nullptr;
    EXPECT_EQ(wrapper->QueryInterface(kQorvIMarshalGuid, &out), kComOk);
    EXPECT_EQ(out, marshaler.Second()) << "the marshaler answers IMarshal";
    EXPECT_EQ(marshaler.references.load(), 2);
    marshaler.Release();
    // The marshaler itself would answer this interface, so the refusal shows that the query never
    // reached it.
    EXPECT_EQ(wrapper->QueryInterface(FakeSecondInterface::kIid, &out), kComNoInterface)
        << "only IMarshal is forwarded";
    EXPECT_EQ(wrapper->GetHandle(), 0u) << "the forwarded answer counts on the marshaler, not the wrapper";
    // The owner's clean-up goes through the holder interface.
    static_cast<QorvIManagedObjectHolder*>(wrapper.release())->Destroy();
    EXPECT_EQ(marshaler.references.load(), 0);
}

TEST_F(ComTest, CreationUsesTheGeneratedWrapperElseRaisesOnThisPlatform)
{
    QorvObject* factoried = Object::New(ClassOf(m_Factoried));
    // Cleared so that an object recorded earlier cannot satisfy the check below.
    g_FactoryObject = nullptr;
    EXPECT_EQ(ComCallableWrapper::Create(factoried), g_FactoryWrapper.Identity());
    EXPECT_EQ(g_FactoryObject, factoried);

    QorvObject* dog = Object::New(ClassOf(m_Program->dog));
    // Game.Dog has no wrapper factory, so creation falls through to the platform's own path, which
    // raises here. Raised hands back the exception, or null if there was none.
    QorvException* raised = Raised([&] { ComCallableWrapper::Create(dog); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassName(raised), "PlatformNotSupportedException");
    EXPECT_EQ(Utf8(raised->message), "Operation is not supported on this platform.");
}

// --- Managed wrappers of native objects --------------------------------------------------------

TEST_F(ComTest, OneWrapperPerNativeObject)
{
    QorvClass* comlike = ClassOf(m_Program->comlike);
    FakeNative native;
    const size_t entries = ComInterop::GetWrapperCount();
    EXPECT_EQ(entries, 0u) << "runtime shutdown empties the cache (every test starts a new runtime)";
    // Enters through the second interface on purpose: the cache has to ask for the identity first,
    // or the two pointers of one object would get two wrappers.
    QorvObject* first = ComInterop::GetOrCreateWrapper(native.Second(), comlike);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->klass, comlike);
    EXPECT_EQ(IdentityField(first), native.Identity()) << "the wrapper holds the identity pointer";
    // The test's own reference plus the wrapper's make 2; pointers queried along the way must have
    // been released again.
    EXPECT_EQ(native.references.load(), 2) << "one reference, owned by the wrapper";
    EXPECT_EQ(ComInterop::GetWrapperCount(), entries + 1);

    // Either interface pointer of the same object finds the same wrapper and adds no reference.
    EXPECT_EQ(ComInterop::GetOrCreateWrapper(native.Second(), comlike), first);
    EXPECT_EQ(ComInterop::GetOrCreateWrapper(native.Identity(), comlike), first);
    EXPECT_EQ(native.references.load(), 2);
    EXPECT_EQ(ComInterop::GetWrapperCount(), entries + 1);

    FakeNative other;
    QorvObject* second = ComInterop::GetOrCreateWrapper(other.Identity(), comlike);
    EXPECT_NE(second, first);
    // A null native pointer gives a null object and no exception.
    EXPECT_EQ(ComInterop::GetOrCreateWrapper(nullptr, comlike), nullptr);

    // A live wrapper keeps its entry when finalisation code asks to remove it.
    ComInterop::RemoveWrapper(first);
    EXPECT_EQ(ComInterop::GetOrCreateWrapper(native.Identity(), comlike), first);
}

TEST_F(ComTest, RuntimeWrapperGivesBackItsManagedObject)
{
    std::unique_ptr<ManagedObject> wrapper = NewWrapper();
    const size_t entries = ComInterop::GetWrapperCount();
    // The pointer leads to a wrapper the runtime made, so the managed object behind it comes back
    // instead of a wrapper around a wrapper, and the cache gains no entry.
    EXPECT_EQ(ComInterop::GetOrCreateWrapper(wrapper->GetIdentity(), ClassOf(m_Program->comlike)), m_Dog);
    EXPECT_EQ(ComInterop::GetWrapperCount(), entries);
    // AddRef serves as a probe: a result of 1 means that the count was 0, so the unwrapping left
    // nothing behind.
    EXPECT_EQ(wrapper->AddRef(), 1u) << "the holder interface was released again";
    wrapper->Release();
}

TEST_F(ComTest, FailuresRaiseAndLeaveTheCacheAndReferencesAlone)
{
    QorvClass* comlike = ClassOf(m_Program->comlike);
    const size_t entries = ComInterop::GetWrapperCount();

    FakeNative noIdentity;
    // Without an identity there is no key to look up or store, so the call has to raise before it
    // reaches the cache.
    noIdentity.identityResult = kComNoInterface;
    QorvException* raised = Raised([&] { ComInterop::GetOrCreateWrapper(noIdentity.Identity(), comlike); });
    EXPECT_EQ(ClassName(raised), "InvalidCastException");

    FakeNative named;
    named.answersInspectable = true;
    int nameStorage = 0;
    // A name that is not null separates this case from the unnamed one below and leads to the
    // exception.
    named.className = &nameStorage;
    raised = Raised([&] { ComInterop::GetOrCreateWrapper(named.Identity(), comlike); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassName(raised), "PlatformNotSupportedException");
    EXPECT_EQ(Utf8(raised->message), "Operation is not supported on this platform.");
    // Back to the test's own reference, although the exception left the call midway.
    EXPECT_EQ(named.references.load(), 1) << "the identity and the IInspectable pointer are released";
    EXPECT_EQ(ComInterop::GetWrapperCount(), entries);

    // The cache's lock was released as the exception passed: another thread can wrap.
    FakeNative plain;
    QorvObject* wrapped = nullptr;
    // Had the lock stayed held, this thread would hang. Join also makes the result visible here
    // before it is checked.
    AttachedThread([&] { wrapped = ComInterop::GetOrCreateWrapper(plain.Identity(), comlike); }).Join();
    EXPECT_NE(wrapped, nullptr);

    // An IInspectable without a class name is wrapped as the default class.
    FakeNative unnamed;
    unnamed.answersInspectable = true;
    QorvObject* object = ComInterop::GetOrCreateWrapper(unnamed.Identity(), comlike);
    EXPECT_EQ(object->klass, comlike);
    EXPECT_EQ(unnamed.references.load(), 2);
}

TEST_F(ComTest, TwoThreadsWrappingOneObjectGetOneWrapper)
{
    QorvClass* comlike = ClassOf(m_Program->comlike);
    FakeNative native;
    QorvObject* fromOther = nullptr;
    std::unique_ptr<AttachedThread> other;
    std::promise<void> otherDone;
    // The first thread is between its lookup and its insert (choosing the class) when the second
    // one starts; the second finds nothing yet unless the lookup and the insert are one step.
    native.onInspectableQuery = [&]
    {
        // Started from inside the first thread's query. It uses the other interface pointer, so
        // both calls must arrive at the same identity.
        other = std::make_unique<AttachedThread>(
            [&]
            {
                fromOther = ComInterop::GetOrCreateWrapper(native.Second(), comlike);
                otherDone.set_value();
            });
        // A timeout is the expected outcome, so a passing run spends the full 200 milliseconds
        // here.
        EXPECT_EQ(otherDone.get_future().wait_for(std::chrono::milliseconds(200)),
                  std::future_status::timeout)
            << "the second thread must wait for the first one's insert";
    };
    QorvObject* fromFirst = ComInterop::GetOrCreateWrapper(native.Identity(), comlike);
    // Joined only after the first call has returned. Joining inside the hook would deadlock, as
    // the second thread waits for the first one's insert.
    other->Join();
    EXPECT_EQ(fromOther, fromFirst);
    // The test's reference and one wrapper's; a second wrapper would have made it 3.
    EXPECT_EQ(native.references.load(), 2);
}

TEST_F(ComTest, CollectedWrapperIsReplaced)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    QorvClass* comlike = ClassOf(m_Program->comlike);
    constexpr int kCount = 16;
    std::vector<std::unique_ptr<FakeNative>> natives;
    std::vector<uint32_t> watched;
    for (int i = 0; i < kCount; ++i)
        natives.push_back(std::make_unique<FakeNative>());
    const size_t entries = ComInterop::GetWrapperCount();
    // The wrappers are made on a thread that ends before the collection, so its stack cannot hold
    // pointers to them that a conservative scan would find.
    AttachedThread(
        [&]
        {
            for (auto& native : natives)
                watched.push_back(
                    GCHandle::NewWeakRef(ComInterop::GetOrCreateWrapper(native->Identity(), comlike), false));
        })
        .Join();
    ASSERT_EQ(ComInterop::GetWrapperCount(), entries + kCount);
    gc::GarbageCollector::Collect();
    gc::GarbageCollector::Collect();

    int collected = 0;
    for (int i = 0; i < kCount; ++i)
    {
        // A wrapper that survived still owns its entry, so there is nothing to replace.
        if (GCHandle::GetTarget(watched[i]) != nullptr)
            continue;
        ++collected;
        FakeNative& native = *natives[i];
        QorvObject* replacement = ComInterop::GetOrCreateWrapper(native.Identity(), comlike);
        ASSERT_NE(replacement, nullptr);
        EXPECT_EQ(IdentityField(replacement), native.Identity());
        EXPECT_EQ(ComInterop::GetOrCreateWrapper(native.Identity(), comlike), replacement)
            << "the new wrapper took the entry";
        // The collected wrapper's finaliser finds the entry taken by the newer wrapper.
        ComInterop::RemoveWrapper(replacement);
        EXPECT_EQ(ComInterop::GetOrCreateWrapper(native.Identity(), comlike), replacement);
    }
    // Nothing refers to the wrappers; a conservative scan may still see a stray word that looks
    // like one, so allow a few.
    EXPECT_GE(collected, kCount - 2);
    // Holds however many were collected: with 15 replaced and 1 still alive there are 16 entries
    // more than at the start.
    EXPECT_EQ(ComInterop::GetWrapperCount(), entries + kCount) << "entries are replaced, not added";
    for (uint32_t handle : watched)
        GCHandle::Free(handle);
}

TEST_F(ComTest, RemovingACollectedWrapperDropsItsEntry)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    QorvClass* comlike = ClassOf(m_Program->comlike);
    constexpr int kCount = 16;
    std::vector<std::unique_ptr<FakeNative>> natives;
    for (int i = 0; i < kCount; ++i)
        natives.push_back(std::make_unique<FakeNative>());
    const size_t entries = ComInterop::GetWrapperCount();
    // Wrappers are remembered through a weak handle and a copy of the identity they hold, as a
    // finaliser would see them (the object itself is gone once the handle is cleared).
    std::vector<uint32_t> watched;
    // As in the test above, a separate thread keeps stray pointers to the wrappers off this stack.
    AttachedThread(
        [&]
        {
            for (auto& native : natives)
                watched.push_back(
                    GCHandle::NewWeakRef(ComInterop::GetOrCreateWrapper(native->Identity(), comlike), false));
        })
        .Join();
    gc::GarbageCollector::Collect();
    gc::GarbageCollector::Collect();
    size_t removed = 0;
    for (int i = 0; i < kCount; ++i)
    {
        if (GCHandle::GetTarget(watched[i]) != nullptr)
            continue;
        // A stand-in object with the collected wrapper's identity field.
        QorvObject* standIn = Object::New(comlike);
        QorvIUnknown* identity = natives[i]->Identity();
        // The counterpart of IdentityField: it writes the identity directly after the header
        // without adding a reference to the native object.
        memcpy(reinterpret_cast<uint8_t*>(standIn) + kObjectHeaderSize, &identity, sizeof(identity));
        // The entry is found by the identity and dropped, because the wrapper it refers to has
        // been collected. For a live wrapper the same call leaves the entry in place.
        ComInterop::RemoveWrapper(standIn);
        ++removed;
    }
    EXPECT_GE(removed, size_t(kCount - 2));
    // Survivors keep their entries: with 15 of 16 removed, one more than at the start remains.
    EXPECT_EQ(ComInterop::GetWrapperCount(), entries + kCount - removed);
    for (uint32_t handle : watched)
        GCHandle::Free(handle);
}

} // namespace

} // namespace qorv::vm::test

namespace qorv::vm::test
{
namespace
{
// --- The collector glue's cache of wrappers of managed objects ------------------------------------

TEST_F(ComTest, AnObjectKeepsOneWrapperWhichAnswersItsInterfaces)
{
    // A null object gives a null answer, and no wrapper is made for it.
    EXPECT_EQ(gc::GarbageCollector::GetOrCreateCCW(nullptr, FakeSecondInterface::kIid), nullptr);
    const size_t entries = gc::GarbageCollector::GetCCWCount();
    // Read before the first request, as the counter also includes wrappers made by other tests.
    const int made = g_HoldersMade;
    QorvObject* held = Object::New(ClassOf(m_Held));
    QorvIUnknown* second = gc::GarbageCollector::GetOrCreateCCW(held, FakeSecondInterface::kIid);
    ASSERT_NE(second, nullptr);
    // The answer is already the table of the requested interface, so the cast is valid, and 2
    // shows that it belongs to a FakeHolder.
    EXPECT_EQ(static_cast<FakeSecondInterface*>(second)->Ping(), 2);
    EXPECT_EQ(g_HoldersMade, made + 1);
    EXPECT_EQ(gc::GarbageCollector::GetCCWCount(), entries + 1);
    QorvIUnknown* holder = gc::GarbageCollector::GetOrCreateCCW(held, QorvIManagedObjectHolder::kIid);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(static_cast<QorvIManagedObjectHolder*>(holder)->GetManagedObject(), held);
    EXPECT_EQ(g_HoldersMade, made + 1) << "the second request finds the first wrapper";
    EXPECT_EQ(gc::GarbageCollector::GetCCWCount(), entries + 1);

    // An interface the wrapper does not have raises its result code's exception; the entry stays.
    QorvException* refused = Raised([&] { gc::GarbageCollector::GetOrCreateCCW(held, kUnknownGuid); });
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(ClassName(refused), "InvalidCastException");
    EXPECT_EQ(gc::GarbageCollector::GetCCWCount(), entries + 1);

    // A wrapper that cannot be made raises and leaves no entry.
    QorvObject* dog = Object::New(ClassOf(m_Program->dog));
    QorvException* unsupported =
        Raised([&] { gc::GarbageCollector::GetOrCreateCCW(dog, FakeSecondInterface::kIid); });
    ASSERT_NE(unsupported, nullptr);
    EXPECT_EQ(ClassName(unsupported), "PlatformNotSupportedException");
    EXPECT_EQ(gc::GarbageCollector::GetCCWCount(), entries + 1);
    // Returns one reference for each answer. The wrapper stays in the cache with a count of 0.
    second->Release();
    holder->Release();
}

TEST_F(ComTest, AnImportedComObjectAnswersThroughTheNativeObjectItWraps)
{
    FakeNative native;
    QorvObject* wrapper = ComInterop::GetOrCreateWrapper(native.Identity(), ClassOf(m_Program->comlike));
    ASSERT_NE(wrapper, nullptr);
    const size_t entries = gc::GarbageCollector::GetCCWCount();
    const int references = native.references;
    // The managed object already stands for a native one, so the request goes to that object and
    // its own interface pointer comes back.
    EXPECT_EQ(gc::GarbageCollector::GetOrCreateCCW(wrapper, FakeSecondInterface::kIid), native.Second());
    // The count was 2, for the test and the wrapper, and becomes 3 with the answer, which the
    // Release at the end gives back.
    EXPECT_EQ(native.references, references + 1);
    EXPECT_EQ(gc::GarbageCollector::GetCCWCount(), entries) << "no wrapper of a wrapper";
    QorvException* refused = Raised([&] { gc::GarbageCollector::GetOrCreateCCW(wrapper, kUnknownGuid); });
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(ClassName(refused), "InvalidCastException");
    native.Release();
}

// When an object with a wrapper is collected, its entry and its wrapper go, and its own
// finaliser runs when it has one and did not suppress it.
TEST_F(ComTest, ACollectedObjectsWrapperIsDestroyedAndItsOwnFinaliserStillRuns)
{
    SKARROW_SKIP_COLLECTIONS_UNDER_THREAD_SANITIZER();
    constexpr int kCount = 16;
    const size_t entries = gc::GarbageCollector::GetCCWCount();
    const int destroyed = g_HoldersDestroyed;
    const int finalized = RuntimeProgramFinalizeCount();
    // Reset instead of compared, so that the check below can expect exactly 0.
    g_HolderReferencesAtDestroy = 0;
    std::vector<uint32_t> watched;
    // Objects and answers live only on this thread's stack, which is gone before the collection
    // starts.
    AttachedThread(
        [&]
        {
            for (int i = 0; i < kCount; ++i)
            {
                // Half finalisable, of which half suppress their own finaliser.
                QorvObject* object = Object::New(ClassOf(i % 2 == 0 ? m_Held : m_HeldFinalizable));
                QorvIUnknown* second =
                    gc::GarbageCollector::GetOrCreateCCW(object, FakeSecondInterface::kIid);
                // Gives the reference back at once, so the wrapper's count is 0 when its object
                // dies.
                second->Release();
                // Of the 16 objects, the 8 even ones have no finaliser, numbers 3, 7, 11 and 15
                // suppress theirs, and 1, 5, 9 and 13 keep it.
                if (i % 4 == 3)
                    gc::GarbageCollector::SuppressFinalize(object);
                watched.push_back(GCHandle::NewWeakRef(object, false));
            }
        })
        .Join();
    EXPECT_EQ(gc::GarbageCollector::GetCCWCount(), entries + kCount);
    gc::GarbageCollector::Collect();
    gc::GarbageCollector::Collect();
    // The counters are read only after the pending finalisers have finished, since the clean-up
    // may still be under way when Collect returns.
    gc::GarbageCollector::WaitForPendingFinalizers();

    int collected = 0, collectedOwnFinalizers = 0;
    for (int i = 0; i < kCount; ++i)
    {
        if (GCHandle::GetTarget(watched[i]) != nullptr)
            continue;
        ++collected;
        // Counts only collected objects that should have run their own finaliser, 4 if all 16 were
        // collected, so a survivor does not upset the comparison below.
        collectedOwnFinalizers += i % 4 == 1 ? 1 : 0;
    }
    // A conservative scan may still see a stray word that looks like an object; allow a few.
    EXPECT_GE(collected, kCount - 2);
    // Compared with the number actually collected, not with 16: a surviving object must still have
    // its wrapper.
    EXPECT_EQ(g_HoldersDestroyed - destroyed, collected);
    EXPECT_EQ(gc::GarbageCollector::GetCCWCount(), entries + kCount - size_t(collected));
    EXPECT_EQ(g_HolderReferencesAtDestroy, 0) << "the clean-up gives back the reference it took";
    EXPECT_EQ(RuntimeProgramFinalizeCount() - finalized, collectedOwnFinalizers)
        << "only the finalisable objects that kept their finaliser ran it";
    for (uint32_t handle : watched)
        GCHandle::Free(handle);
}

// Two threads asking for the wrapper of one object at once get one wrapper.
TEST_F(ComTest, TwoThreadsAskingForAnObjectsWrapperGetOne)
{
    // Repeated with a new object each time, since one round may miss the moment when both threads
    // are inside the request.
    for (int round = 0; round < 20; ++round)
    {
        QorvObject* held = Object::New(ClassOf(m_Held));
        const int made = g_HoldersMade;
        std::atomic<bool> go{false};
        QorvIUnknown* answers[2] = {};
        {
            AttachedThread first(
                [&]
                {
                    // The first thread spins until the second is running and about to ask, which
                    // brings the two requests close together.
                    while (!go)
                        std::this_thread::yield();
                    answers[0] = gc::GarbageCollector::GetOrCreateCCW(held, FakeSecondInterface::kIid);
                });
            AttachedThread second(
                [&]
                {
                    go = true;
                    answers[1] = gc::GarbageCollector::GetOrCreateCCW(held, FakeSecondInterface::kIid);
                });
        }
        EXPECT_EQ(answers[0], answers[1]);
        // Equal answers alone would not show a second wrapper that was made and then dropped; the
        // counter does.
        EXPECT_EQ(g_HoldersMade, made + 1);
        // Both requests added a reference to the same wrapper, so both have to be given back.
        answers[0]->Release();
        answers[1]->Release();
    }
}
} // namespace
} // namespace qorv::vm::test
