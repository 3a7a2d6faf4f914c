// The stand-ins of FriendsLeaderboardNeighbours.decl: the invite candidates and friend tests of the
// social part, and the item display table.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BeatenFriendsPanel.h"
#include "Skarrow/Friend.h"
#include "Skarrow/GenericInstances.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/InviteCandidate.h"
#include "Skarrow/InviteLink.h"
#include "Skarrow/ItemDisplayRecord.h"
#include "Skarrow/ItemDisplayTable.h"
#include "Skarrow/SocialFriendTests.h"
#include "Skarrow/SocialManager.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/FriendsLeaderboardNeighbours.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowFriendsNeighbours
{
using Candidates = System_Collections_Generic_List_1_Skarrow_InviteCandidate_t;
using CandidateOps = qorv::corlib::ListOps<Candidates, Skarrow_InviteCandidate_t*>;
using Records = System_Collections_Generic_Dictionary_2_String_Skarrow_ItemDisplayRecord_t;
using RecordOps = qorv::corlib::DictionaryOps<Records, QorvString*, Skarrow_ItemDisplayRecord_t*>;

// The id with its ASCII letters lower-cased: the table's key.
QorvString* KeyOf(QorvString* id)
{
    // The text is copied before it changes, so the caller's id keeps its case. Characters outside
    // A to Z stay as they are, which keeps the key independent of culture: "Hat_01" becomes
    // "hat_01".
    std::u16string text(qorv::codegen::StringView(id));
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return qorv::codegen::NewString(qorv::utils::StringUtils::Utf16ToUtf8(text).c_str());
}
} // namespace SkarrowFriendsNeighbours

extern "C" void Skarrow_InviteCandidate_ctor(Skarrow_InviteCandidate_t* self, QorvString* name, int32_t number,
                                             const QorvMethod*)
{
    NullCheck(self)->name = name;
    self->number = number;
}

// The list is made on the first call and the same object is handed out until Discard, so what one
// caller adds or removes is seen by the others.
extern "C" System_Collections_Generic_List_1_Skarrow_InviteCandidate_t*
Skarrow_SocialFriendTests_get_Candidates(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendTests_get_Candidates);
    auto* statics = Skarrow_SocialFriendTests_Statics(QORV_CLASS("Skarrow.SocialFriendTests"));
    if (statics->candidates == nullptr)
        statics->candidates = SkarrowFriendsNeighbours::CandidateOps::New(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.InviteCandidate>"));
    return statics->candidates;
}

// A friend counts as a player with a score above 0; a null record and a score of 0 both give
// false.
extern "C" bool Skarrow_SocialFriendTests_PlaysTheGame(Skarrow_Friend_t* friendRecord, const QorvMethod*)
{
    return friendRecord != nullptr && friendRecord->score > 0;
}

extern "C" bool Skarrow_SocialFriendTests_IsOnSocialNetwork(Skarrow_Friend_t* friendRecord, const QorvMethod*)
{
    return friendRecord != nullptr && friendRecord->socialNetworkUser != nullptr;
}

// The friends are read when both the host and its instance exist. Otherwise the array stays null
// and still goes through SortByScore, so the case without friends is decided there.
extern "C" QorvArray* Skarrow_SocialFriendTests_SortedFriends(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendTests_SortedFriends);
    QorvArray* friends = nullptr;
    if (Skarrow_SocialManager_get_HostExists(nullptr))
        if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
            friends = Skarrow_SocialManager_get_Friends(social, nullptr);
    return Skarrow_BeatenFriendsPanel_SortByScore(friends, nullptr);
}

// Drops the reference without emptying the list: a caller that still holds it keeps its entries,
// while the next get_Candidates starts an empty one.
extern "C" void Skarrow_SocialFriendTests_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendTests_Discard);
    Skarrow_SocialFriendTests_Statics(QORV_CLASS("Skarrow.SocialFriendTests"))->candidates = nullptr;
}

extern "C" void Skarrow_ItemDisplayRecord_ctor(Skarrow_ItemDisplayRecord_t* self, QorvString* name,
                                               QorvString* spriteName, const QorvMethod*)
{
    NullCheck(self)->Name = name;
    self->SpriteName = spriteName;
}

extern "C" void Skarrow_ItemDisplayTable_ctor(Skarrow_ItemDisplayTable_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemDisplayTable_ctor);
    NullCheck(self)->records = SkarrowFriendsNeighbours::RecordOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.ItemDisplayRecord>"), 0, nullptr);
}

extern "C" Skarrow_ItemDisplayTable_t* Skarrow_ItemDisplayTable_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemDisplayTable_get_Instance);
    auto* statics = Skarrow_ItemDisplayTable_Statics(QORV_CLASS("Skarrow.ItemDisplayTable"));
    if (statics->instance == nullptr)
    {
        // The constructor has to be called by hand because it makes the map. The table is
        // published in the static field after that, so get_Instance does not hand out one that is
        // half built.
        auto* made = qorv::codegen::New<Skarrow_ItemDisplayTable_t>(QORV_CLASS("Skarrow.ItemDisplayTable"));
        Skarrow_ItemDisplayTable_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

// Looks the record up under the lower-cased id, so "HAT" finds what Add stored for "hat". Null
// comes back alike for a null id, a missing map, an unknown id and an entry stored with a null
// record.
extern "C" Skarrow_ItemDisplayRecord_t* Skarrow_ItemDisplayTable_Find(Skarrow_ItemDisplayTable_t* self, QorvString* itemId,
                                                                      const QorvMethod*)
{
    if (NullCheck(self)->records == nullptr || itemId == nullptr)
        return nullptr;
    Skarrow_ItemDisplayRecord_t* record = nullptr;
    SkarrowFriendsNeighbours::RecordOps::TryGetValue(self->records, SkarrowFriendsNeighbours::KeyOf(itemId), &record);
    return record;
}

// The id passes through KeyOf just as in Find; a key made in another way would leave mixed-case
// ids unfindable. With a null id or a missing map the call does nothing.
extern "C" void Skarrow_ItemDisplayTable_Add(Skarrow_ItemDisplayTable_t* self, QorvString* itemId,
                                             Skarrow_ItemDisplayRecord_t* record, const QorvMethod*)
{
    if (NullCheck(self)->records == nullptr || itemId == nullptr)
        return;
    SkarrowFriendsNeighbours::RecordOps::Set(self->records, SkarrowFriendsNeighbours::KeyOf(itemId), record);
}

// The next get_Instance builds a new table without records, so they have to be added again;
// pointers to the old table do not follow.
extern "C" void Skarrow_ItemDisplayTable_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemDisplayTable_Discard);
    Skarrow_ItemDisplayTable_Statics(QORV_CLASS("Skarrow.ItemDisplayTable"))->instance = nullptr;
}

// The stored object is returned without an alive test, and it is null before a header is
// registered and after Discard, so the caller has to check it.
extern "C" VexelEngine_GameObject_t* Skarrow_InviteLink_get_Target(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InviteLink_get_Target);
    return Skarrow_InviteLink_Statics(QORV_CLASS("Skarrow.InviteLink"))->target;
}

// Looks for the invite button under the header and keeps its game object as the link's target. A
// dead header, or one without a live button, leaves the former target in place.
extern "C" void Skarrow_InviteLink_RegisterHeader(VexelEngine_Transform_t* header, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InviteLink_RegisterHeader);
    if (!SkarrowUI::Alive(header))
        return;
    VexelEngine_Transform_t* child = VexelEngine_Transform_Find_Wrapper(header, QORV_STRING("InviteButton"), nullptr);
    if (SkarrowUI::Alive(child))
        Skarrow_InviteLink_Statics(QORV_CLASS("Skarrow.InviteLink"))->target = SkarrowUI::GameObjectOf(child);
}

extern "C" void Skarrow_InviteLink_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InviteLink_Discard);
    Skarrow_InviteLink_Statics(QORV_CLASS("Skarrow.InviteLink"))->target = nullptr;
}
