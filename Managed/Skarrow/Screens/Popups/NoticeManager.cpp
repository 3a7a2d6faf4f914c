// Skarrow.NoticeEntry, NoticeTable and NoticeManager (NoticeManager.decl).
#include <cstdint>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/Clock.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/NoticeEntry.h"
#include "Skarrow/NoticeManager.h"
#include "Skarrow/NoticeTable.h"
#include "Skarrow/Strings.h"
#include "mscorlib/Action.h"
#include "Skarrow/NoticeManager.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowNoticeManager
{
using NoticeRecordList = System_Collections_Generic_List_1_Skarrow_NoticeEntry_t;
using NoticeRecordOps = qorv::corlib::ListOps<NoticeRecordList, Skarrow_NoticeEntry_t*>;

// Keeps notice records in one static list, looked up by key, and runs a single static manager that
// opens them and tells listeners. Both the list and the manager are created on demand and dropped
// together by the manager's Reset. OpenEntry finds a record through the table, clears its flag,
// notes the key and then raises the two events in turn. The query methods read the same shared
// list, so they see a record's state as of the latest Add or OpenEntry. Create has to run before
// get_Instance gives anything but null.
bool NoticeSameText(QorvString* a, QorvString* b)
{
    // Two null strings do not count as equal, so a null key matches no record. The comparison is
    // by exact characters: "Sale" and "sale" are different keys.
    return a != nullptr && b != nullptr && qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

// The index of the key's record, -1 when none.
int32_t NoticeIndexOf(NoticeRecordList* records, QorvString* key)
{
    // A linear scan that stops at the first match. Add replaces by key, so a key it has handled
    // sits in the list once.
    for (int32_t i = 0; i < NoticeRecordOps::Count(records); ++i)
    {
        Skarrow_NoticeEntry_t* record = NoticeRecordOps::Get(records, i);
        if (record != nullptr && NoticeSameText(record->key, key))
            return i;
    }
    return -1;
}
} // namespace SkarrowNoticeManager

using namespace SkarrowNoticeManager;

// --- NoticeEntry ---------------------------------------------------------------------------------

extern "C" void Skarrow_NoticeEntry_ctor(Skarrow_NoticeEntry_t*, const QorvMethod*) {}

// The key doubles as the record's id, and the stage starts at 1. The header, kind, flag and offer
// date are not touched here; whoever builds the record sets them separately.
extern "C" void Skarrow_NoticeEntry_ctor_String_Int32_Int32(Skarrow_NoticeEntry_t* self, QorvString* key, int32_t type,
                                                            int32_t count, const QorvMethod*)
{
    NullCheck(self)->key = key;
    self->id = key;
    self->type = type;
    self->count = count;
    self->stage = 1;
}

// --- NoticeTable ---------------------------------------------------------------------------------

extern "C" NoticeRecordList* Skarrow_NoticeTable_get_Records(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NoticeTable_get_Records);
    auto* statics = Skarrow_NoticeTable_Statics(QORV_CLASS("Skarrow.NoticeTable"));
    // The list is built on first use, which is why Reset can simply drop the reference: the next
    // reader gets a new, empty list instead of null.
    if (statics->records == nullptr)
        statics->records = NoticeRecordOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.NoticeEntry>"));
    return statics->records;
}

extern "C" void Skarrow_NoticeTable_Add(Skarrow_NoticeEntry_t* record, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NoticeTable_Add);
    // A record without a key could not be found again, so it is logged and dropped before the list
    // is touched. An empty but non-null key passes.
    if (record == nullptr || record->key == nullptr)
    {
        GAME_LOG_ERROR(QORV_STRING("NoticeTable: a notice record needs a key"), nullptr);
        return;
    }
    NoticeRecordList* records = Skarrow_NoticeTable_get_Records(nullptr);
    const int32_t index = NoticeIndexOf(records, record->key);
    // A known key has its record replaced in place. With keys A and B stored, adding another B
    // overwrites index 1 and the count stays 2; adding C appends it at index 2.
    if (index >= 0)
        qorv::codegen::ArrayElement<Skarrow_NoticeEntry_t*>(records->_items, index) = record;
    else
        NoticeRecordOps::Add(records, record);
}

extern "C" Skarrow_NoticeEntry_t* Skarrow_NoticeTable_Find(QorvString* key, const QorvMethod*)
{
    NoticeRecordList* records = Skarrow_NoticeTable_get_Records(nullptr);
    const int32_t index = NoticeIndexOf(records, key);
    return index >= 0 ? NoticeRecordOps::Get(records, index) : nullptr;
}

extern "C" QorvString* Skarrow_NoticeTable_GetTitle(QorvString* key, const QorvMethod*)
{
    Skarrow_NoticeEntry_t* record = Skarrow_NoticeTable_Find(key, nullptr);
    // An unknown key, a null header and an empty header all fall through to the shared text 1211,
    // so callers need no check of their own for a missing title.
    if (record != nullptr && record->header != nullptr && record->header->length > 0)
        return record->header;
    return Skarrow_Strings_Get(1211, nullptr);
}

extern "C" void Skarrow_NoticeTable_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NoticeTable_Reset);
    Skarrow_NoticeTable_Statics(QORV_CLASS("Skarrow.NoticeTable"))->records = nullptr;
}

// --- NoticeManager -------------------------------------------------------------------------------

extern "C" void Skarrow_NoticeManager_ctor(Skarrow_NoticeManager_t*, const QorvMethod*) {}

// Does not create the manager: the result is null before Create and after Reset, and callers have
// to allow for that.
extern "C" Skarrow_NoticeManager_t* Skarrow_NoticeManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NoticeManager_get_Instance);
    return Skarrow_NoticeManager_Statics(QORV_CLASS("Skarrow.NoticeManager"))->instance;
}

extern "C" Skarrow_NoticeManager_t* Skarrow_NoticeManager_Create(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NoticeManager_Create);
    auto* statics = Skarrow_NoticeManager_Statics(QORV_CLASS("Skarrow.NoticeManager"));
    // Repeated calls return the same object. The static is set after the constructor has run, so
    // get_Instance does not hand out a manager still being built.
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_NoticeManager_t>(QORV_CLASS("Skarrow.NoticeManager"));
        Skarrow_NoticeManager_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

extern "C" void Skarrow_NoticeManager_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NoticeManager_Reset);
    // The event fields live on the manager object, so its subscribers go with it. Code that still
    // wants the events must subscribe again on the manager the next Create makes.
    Skarrow_NoticeManager_Statics(QORV_CLASS("Skarrow.NoticeManager"))->instance = nullptr;
    Skarrow_NoticeTable_Reset(nullptr);
}

extern "C" void Skarrow_NoticeManager_add_Changed(Skarrow_NoticeManager_t* self, System_Action_t* handler,
                                                  const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->changed, handler);
}

extern "C" void Skarrow_NoticeManager_remove_Changed(Skarrow_NoticeManager_t* self, System_Action_t* handler,
                                                     const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->changed, handler);
}

extern "C" void Skarrow_NoticeManager_add_Opened(Skarrow_NoticeManager_t* self, System_Action_1_String_t* handler,
                                                 const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->opened, handler);
}

extern "C" void Skarrow_NoticeManager_remove_Opened(Skarrow_NoticeManager_t* self, System_Action_1_String_t* handler,
                                                    const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->opened, handler);
}

extern "C" void Skarrow_NoticeManager_RaiseChanged(Skarrow_NoticeManager_t* self, const QorvMethod*)
{
    // The handler is read once into a local, and that same value is tested and invoked. With no
    // subscriber nothing is called.
    if (System_Action_t* changed = SkarrowEvents::Read(NullCheck(self)->changed))
        System_Action_Invoke(changed, nullptr);
}

extern "C" bool Skarrow_NoticeManager_OpenEntry(Skarrow_NoticeManager_t* self, QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NoticeManager_OpenEntry);
    NullCheck(self);
    Skarrow_NoticeEntry_t* record = Skarrow_NoticeTable_Find(key, nullptr);
    if (record == nullptr)
    {
        GAME_LOG_ERROR(QORV_STRING("NoticeManager: no notice to open for the key"), nullptr);
        return false;
    }
    // The record and the manager are updated before any listener runs, so a listener that asks
    // HasHighlightedPack no longer has this record counted.
    record->flagged = false;
    self->openedKey = key;
    ++self->openedCount;
    // The listeners may reset the manager: the change goes to the one there is afterwards.
    if (System_Action_1_String_t* opened = SkarrowEvents::Read(self->opened))
        qorv::codegen::CallVirtual<void>(opened, System_Action_1_String_Invoke_Slot, key);
    // If a listener reset the manager and none was created since, no change is raised, yet the
    // result is still true because the record was opened.
    if (Skarrow_NoticeManager_t* manager = Skarrow_NoticeManager_get_Instance(nullptr))
        Skarrow_NoticeManager_RaiseChanged(manager, nullptr);
    return true;
}

extern "C" bool Skarrow_NoticeManager_IsOfferDateReached(Skarrow_NoticeManager_t* self, QorvString* key,
                                                         const QorvMethod*)
{
    NullCheck(self);
    Skarrow_NoticeEntry_t* record = Skarrow_NoticeTable_Find(key, nullptr);
    // The test is strict: an offer date of 100 ticks is not reached at 100 but is at 101. An
    // unknown key counts as not reached.
    return record != nullptr && record->offerDate.ticks < Skarrow_Clock_get_Now(nullptr).ticks;
}

extern "C" bool Skarrow_NoticeManager_OffersEnabled(const QorvMethod*)
{
    Skarrow_NoticeManager_t* manager = Skarrow_NoticeManager_get_Instance(nullptr);
    return manager != nullptr && manager->offersEnabled;
}

extern "C" bool Skarrow_NoticeManager_HasHighlightedPack(const QorvMethod*)
{
    // Without a manager the answer is false even when the table holds matching records, since
    // records can be added before the manager exists.
    if (Skarrow_NoticeManager_get_Instance(nullptr) == nullptr)
        return false;
    NoticeRecordList* records = Skarrow_NoticeTable_get_Records(nullptr);
    for (int32_t i = 0; i < NoticeRecordOps::Count(records); ++i)
    {
        Skarrow_NoticeEntry_t* record = NoticeRecordOps::Get(records, i);
        // The kind tested here is a different field from the type the record's constructor stores;
        // a record built with type 1 does not match on that account.
        if (record != nullptr && record->kind == 1 && record->flagged)
            return true;
    }
    return false;
}
