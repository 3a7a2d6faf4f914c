// The stand-ins of FriendsListNeighbours.decl: the contact record, the contacts state and table,
// the friend cell and the extra row's check.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/ContactRecord.h"
#include "Skarrow/ContactsState.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendCell.h"
#include "Skarrow/FriendsExtraRow.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/FriendsListNeighbours.usages.h"

using qorv::codegen::NullCheck;

// Skarrow_FriendsScreen_ContactRows reads invited and count together to decide whether the contact
// gets a row.
extern "C" void Skarrow_ContactRecord_ctor(Skarrow_ContactRecord_t* self, QorvString* name, bool invited, int32_t count,
                                           const QorvMethod*)
{
    NullCheck(self)->name = name;
    self->invited = invited;
    self->count = count;
}

extern "C" void Skarrow_ContactsState_ctor(Skarrow_ContactsState_t*, const QorvMethod*) {}

// Creates the state object on first use. The contacts table is a separate static, so making the
// instance does not make the table.
extern "C" Skarrow_ContactsState_t* Skarrow_ContactsState_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContactsState_get_Instance);
    auto* statics = Skarrow_ContactsState_Statics(QORV_CLASS("Skarrow.ContactsState"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_ContactsState_t>(QORV_CLASS("Skarrow.ContactsState"));
        Skarrow_ContactsState_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

extern "C" int32_t Skarrow_ContactsState_get_State(Skarrow_ContactsState_t* self, const QorvMethod*)
{
    // The mask keeps the two lowest flag bits, so the result lies between 0 and 3: flags of 7 give
    // 3 and flags of 4 give 0. It is worked out anew on each call; the field merely holds the last
    // answer.
    NullCheck(self)->state = Skarrow_SocialStatus_GetLoginFlags(nullptr) & 3;
    return self->state;
}

// This getter does not create the table. Before the first AddContact, or after Discard, it logs an
// error and returns null, so callers must test the result.
extern "C" System_Collections_Generic_Dictionary_2_String_Skarrow_ContactRecord_t*
Skarrow_ContactsState_get_Contacts(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContactsState_get_Contacts);
    auto* table = Skarrow_ContactsState_Statics(QORV_CLASS("Skarrow.ContactsState"))->contacts;
    if (table == nullptr)
        GAME_LOG_ERROR(QORV_STRING("ContactsState: the contacts table is not loaded"), nullptr);
    return table;
}

// The table is made before the key is looked at, so even a call with a null key leaves an empty
// table behind and get_Contacts no longer reports an error.
extern "C" void Skarrow_ContactsState_AddContact(QorvString* key, Skarrow_ContactRecord_t* record, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContactsState_AddContact);
    using Table = System_Collections_Generic_Dictionary_2_String_Skarrow_ContactRecord_t;
    using TableOps = qorv::corlib::DictionaryOps<Table, QorvString*, Skarrow_ContactRecord_t*>;
    auto* statics = Skarrow_ContactsState_Statics(QORV_CLASS("Skarrow.ContactsState"));
    if (statics->contacts == nullptr)
        statics->contacts = TableOps::New(
            QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.ContactRecord>"), 0, nullptr);
    // A null key is not valid in a dictionary, so such a record is skipped without a message.
    if (key != nullptr)
        TableOps::Set(statics->contacts, key, record);
}

// Clears both statics together. The next get_Instance builds a new object, but the contacts have
// to be added again with AddContact.
extern "C" void Skarrow_ContactsState_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ContactsState_Discard);
    auto* statics = Skarrow_ContactsState_Statics(QORV_CLASS("Skarrow.ContactsState"));
    statics->instance = nullptr;
    statics->contacts = nullptr;
}

extern "C" void Skarrow_FriendCell_ctor(Skarrow_FriendCell_t*, const QorvMethod*) {}

// Stores what the cell shows. A cell holds either a friend or a contact, so the other field is
// cleared, which matters when a reused cell held a contact before.
extern "C" void Skarrow_FriendCell_ShowFriend(Skarrow_FriendCell_t* self, Skarrow_Friend_t* friendRecord, bool odd,
                                              const QorvMethod*)
{
    NullCheck(self)->subject = friendRecord;
    self->contact = nullptr;
    self->odd = odd;
}

// The mirror of ShowFriend: the friend left from an earlier use is cleared, so subject and contact
// are not both set.
extern "C" void Skarrow_FriendCell_ShowContact(Skarrow_FriendCell_t* self, Skarrow_ContactRecord_t* contact, bool odd,
                                               const QorvMethod*)
{
    NullCheck(self)->contact = contact;
    self->subject = nullptr;
    self->odd = odd;
}

// Does nothing when called, yet it must exist because Skarrow_FriendsSource_GetCell binds it as
// the row's select action.
extern "C" void Skarrow_FriendCell_OnSelect(Skarrow_FriendCell_t*, const QorvMethod*) {}

extern "C" bool Skarrow_FriendsExtraRow_get_IsShown(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsExtraRow_get_IsShown);
    return Skarrow_FriendsExtraRow_Statics(QORV_CLASS("Skarrow.FriendsExtraRow"))->shown;
}

// Only stores the flag. The list is not rebuilt here, so the extra row appears or goes away at the
// next Skarrow_FriendsScreen_Refresh.
extern "C" void Skarrow_FriendsExtraRow_set_IsShown(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsExtraRow_set_IsShown);
    Skarrow_FriendsExtraRow_Statics(QORV_CLASS("Skarrow.FriendsExtraRow"))->shown = value;
}
