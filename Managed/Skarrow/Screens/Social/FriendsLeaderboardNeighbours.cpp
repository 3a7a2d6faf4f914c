// The stand-ins of FriendsLeaderboardNeighbours.decl: the invite candidates and friend tests of the
// social part, and the header's invite link.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BeatenFriendsPanel.h"
#include "Skarrow/Friend.h"
#include "Skarrow/GenericInstances.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/InviteCandidate.h"
#include "Skarrow/InviteLink.h"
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
} // namespace SkarrowFriendsNeighbours

// The single NullCheck on the first store covers both writes, so a null self stops here before a
// field is touched.
extern "C" void Skarrow_InviteCandidate_ctor(Skarrow_InviteCandidate_t* self, QorvString* name, int32_t number,
                                             const QorvMethod*)
{
    NullCheck(self)->name = name;
    self->number = number;
}

// The list is created on first use and kept in the class statics, so callers share one list and
// entries added through one pointer are seen through the next call, until Discard drops it.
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

// A null record and a score of 0 both count as not playing; a score of 1 is enough to count.
extern "C" bool Skarrow_SocialFriendTests_PlaysTheGame(Skarrow_Friend_t* friendRecord, const QorvMethod*)
{
    return friendRecord != nullptr && friendRecord->score > 0;
}

// Null gives false here too, so Skarrow_FriendsScreen_Refresh can pass array elements to both
// tests without filtering them first.
extern "C" bool Skarrow_SocialFriendTests_IsOnSocialNetwork(Skarrow_Friend_t* friendRecord, const QorvMethod*)
{
    return friendRecord != nullptr && friendRecord->socialNetworkUser != nullptr;
}

extern "C" QorvArray* Skarrow_SocialFriendTests_SortedFriends(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendTests_SortedFriends);
    QorvArray* friends = nullptr;
    // The manager's instance is asked for only once HostExists is true. Without a host or an
    // instance, friends stays null and that null is what the sorter receives.
    if (Skarrow_SocialManager_get_HostExists(nullptr))
        if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
            friends = Skarrow_SocialManager_get_Friends(social, nullptr);
    return Skarrow_BeatenFriendsPanel_SortByScore(friends, nullptr);
}

// Only the static reference is dropped. The next get_Candidates makes a new empty list, while a
// caller that kept the old pointer would go on filling a list that get_Candidates no longer
// returns.
extern "C" void Skarrow_SocialFriendTests_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendTests_Discard);
    Skarrow_SocialFriendTests_Statics(QORV_CLASS("Skarrow.SocialFriendTests"))->candidates = nullptr;
}

// Hands back the stored reference as it is, without an Alive test; it is null after Discard until
// a header with the button is registered again.
extern "C" VexelEngine_GameObject_t* Skarrow_InviteLink_get_Target(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InviteLink_get_Target);
    return Skarrow_InviteLink_Statics(QORV_CLASS("Skarrow.InviteLink"))->target;
}

// Skarrow_FriendsSource_GetCell calls this when it builds a header cell. The last header with a
// live button wins.
extern "C" void Skarrow_InviteLink_RegisterHeader(VexelEngine_Transform_t* header, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InviteLink_RegisterHeader);
    if (!SkarrowUI::Alive(header))
        return;
    // The button is found by its child name, so the header prefab has to keep a child called
    // InviteButton. If none is found, the previous target stays in place.
    VexelEngine_Transform_t* child = VexelEngine_Transform_Find_Wrapper(header, QORV_STRING("InviteButton"), nullptr);
    if (SkarrowUI::Alive(child))
        Skarrow_InviteLink_Statics(QORV_CLASS("Skarrow.InviteLink"))->target = SkarrowUI::GameObjectOf(child);
}

extern "C" void Skarrow_InviteLink_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InviteLink_Discard);
    Skarrow_InviteLink_Statics(QORV_CLASS("Skarrow.InviteLink"))->target = nullptr;
}
