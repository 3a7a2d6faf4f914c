// Skarrow.DepositBox (DepositBox.decl): a dictionary of id to deposit, every operation under the
// dictionary's monitor.
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Monitor.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/Deposit.h"
#include "Skarrow/DepositBox.h"
#include "Skarrow/DepositBox.usages.h"
#include "Skarrow/GenericInstances.h"
#include "mscorlib/Object.h"

namespace
{
using DepositMap = System_Collections_Generic_Dictionary_2_Int32_Skarrow_Deposit_t;
using DepositMapOps = qorv::corlib::DictionaryOps<DepositMap, int32_t, Skarrow_Deposit_t>;
using ValueMap = System_Collections_Generic_Dictionary_2_Int32_Object_t;
using ValueMapOps = qorv::corlib::DictionaryOps<ValueMap, int32_t, QorvObject*>;

// Holds the monitor of the store for its lifetime; a raised exception releases it too.
class StoreLock
{
public:
    // The store is viewed as a plain QorvObject because its own monitor serves as the lock, so two
    // callers exclude each other only while they pass the same dictionary object.
    explicit StoreLock(DepositMap* store) : m_Store(reinterpret_cast<QorvObject*>(store))
    {
        qorv::vm::Monitor::Enter(m_Store);
    }
    ~StoreLock() { qorv::vm::Monitor::Exit(m_Store); }
    // A copy would run the destructor a second time and call Exit twice for one Enter.
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    QorvObject* m_Store;
};
} // namespace

extern "C" void Skarrow_DepositBox_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DepositBox_cctor);
    auto* statics = Skarrow_DepositBox_Statics(QORV_CLASS("Skarrow.DepositBox"));
    // Ids start at 1, which keeps 0 free for Deposit to answer that nothing was stored.
    statics->nextId = 1;
    statics->store = DepositMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,Skarrow.Deposit>"), 0, nullptr);
}

extern "C" int32_t Skarrow_DepositBox_NextId(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DepositBox_NextId);
    auto* statics = Skarrow_DepositBox_Statics(QORV_CLASS("Skarrow.DepositBox"));
    // Takes no lock itself. Deposit calls it while holding the store's monitor, so reading and
    // raising the counter cannot interleave with another Deposit.
    return statics->nextId++;
}

// Returns the id that Withdraw later needs. The first value stored gets 1 and the next 2, while a
// null value gets 0, uses up no id and leaves the store as it was.
extern "C" int32_t Skarrow_DepositBox_Deposit(QorvObject* value, QorvObject* context,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DepositBox_Deposit);
    if (value == nullptr)
        return 0;
    auto* statics = Skarrow_DepositBox_Statics(QORV_CLASS("Skarrow.DepositBox"));
    StoreLock lock(statics->store);
    const int32_t id = Skarrow_DepositBox_NextId(nullptr);
    Skarrow_Deposit_t deposit{};
    // The context may be null; such a deposit can still be withdrawn by its id, but WithdrawAll
    // passes over it.
    deposit.context = context;
    deposit.value = value;
    DepositMapOps::Set(statics->store, id, deposit);
    return id;
}

// Each id pays out once. The entry is copied into a local before Remove, so the value is still at
// hand for the return, and a second call with the same id finds nothing and answers null.
extern "C" QorvObject* Skarrow_DepositBox_Withdraw(int32_t id, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DepositBox_Withdraw);
    auto* statics = Skarrow_DepositBox_Statics(QORV_CLASS("Skarrow.DepositBox"));
    StoreLock lock(statics->store);
    Skarrow_Deposit_t deposit{};
    if (!DepositMapOps::TryGetValue(statics->store, id, &deposit))
        return nullptr;
    DepositMapOps::Remove(statics->store, id);
    return deposit.value;
}

// Collects the deposits whose context equals the given one and returns them under their old ids.
// With ids 1, 2 and 3 stored for contexts A, B and A, a call for A returns 1 and 3 and leaves 2 in
// the store. Without a match the result is an empty dictionary, not null.
extern "C" ValueMap* Skarrow_DepositBox_WithdrawAll(QorvObject* context, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DepositBox_WithdrawAll);
    auto* statics = Skarrow_DepositBox_Statics(QORV_CLASS("Skarrow.DepositBox"));
    ValueMap* taken = ValueMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Object>"), 0, nullptr);
    StoreLock lock(statics->store);
    // Equals may be script code; it runs under the lock, like the rest of the walk, and the ids are
    // removed after the walk so that the store does not change under it.
    DepositMapOps::ForEach(
        statics->store,
        [&](int32_t id, Skarrow_Deposit_t deposit)
        {
            // The stored context is the receiver of Equals, so the null test has to come first.
            if (deposit.context != nullptr &&
                qorv::codegen::CallVirtual<bool>(deposit.context, System_Object_Equals_Object_Slot, context))
                ValueMapOps::Set(taken, id, deposit.value);
        });
    // Walks the result instead of the store, so removing from the store disturbs no running walk.
    ValueMapOps::ForEach(taken, [&](int32_t id, QorvObject*) { DepositMapOps::Remove(statics->store, id); });
    return taken;
}

extern "C" void Skarrow_DepositBox_Clear(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DepositBox_Clear);
    auto* statics = Skarrow_DepositBox_Statics(QORV_CLASS("Skarrow.DepositBox"));
    // The store stays the same object: it is the lock other threads may be waiting on.
    StoreLock lock(statics->store);
    // The ids are gathered first and removed in a second pass, because removing inside ForEach
    // would change the store during its own walk.
    std::vector<int32_t> ids;
    DepositMapOps::ForEach(statics->store, [&](int32_t id, Skarrow_Deposit_t) { ids.push_back(id); });
    for (int32_t id : ids)
        DepositMapOps::Remove(statics->store, id);
}

extern "C" int32_t Skarrow_DepositBox_get_Count(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DepositBox_get_Count);
    auto* statics = Skarrow_DepositBox_Statics(QORV_CLASS("Skarrow.DepositBox"));
    StoreLock lock(statics->store);
    // The count is read before the lock's destructor runs, so it belongs to one consistent state
    // of the store.
    return DepositMapOps::Count(statics->store);
}
