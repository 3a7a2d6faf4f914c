// Skarrow.FriendsService, PlayerDirectoryEntry and LocalPlayerDirectory (FriendsService.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/FriendsService.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/LocalPlayerDirectory.h"
#include "Skarrow/PlayerDirectoryEntry.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/FriendsService.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// The live social manager, never made here: its start talks to the social services.
Skarrow_SocialManager_t* LiveSocialManager()
{
    // Asking get_HostExists first means get_Instance is not reached without a host, so callers
    // must be ready for null.
    return Skarrow_SocialManager_get_HostExists(nullptr) ? Skarrow_SocialManager_get_Instance(nullptr) : nullptr;
}

// Null and zero-length text both count as no text.
bool DirectoryHasText(QorvString* text)
{
    return text != nullptr && text->length > 0;
}

QorvString* DirectoryText(QorvString* text)
{
    return text != nullptr ? text : qorv::codegen::NewString("");
}
} // namespace

extern "C" void Skarrow_FriendsService_ctor(Skarrow_FriendsService_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Gives the one cached service and makes it on first use. Without a live social manager nothing is
// made, and the caller gets whatever was cached before: null if no service was made yet or Discard
// has run since.
extern "C" Skarrow_FriendsService_t* Skarrow_FriendsService_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsService_get_Instance);
    auto* statics = Skarrow_FriendsService_Statics(QORV_CLASS("Skarrow.FriendsService"));
    if (LiveSocialManager() == nullptr)
    {
        GAME_LOG_ERROR(QORV_STRING("FriendsService: there is no social manager to list the friends"), nullptr);
        return statics->instance;
    }
    if (statics->instance == nullptr)
    {
        auto* service = qorv::codegen::New<Skarrow_FriendsService_t>(QORV_CLASS("Skarrow.FriendsService"));
        Skarrow_FriendsService_ctor(service, nullptr);
        statics->instance = service;
    }
    return statics->instance;
}

// Drops the cached reference only. The next get_Instance makes a new service, provided a social
// manager is live by then.
extern "C" void Skarrow_FriendsService_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsService_Discard);
    Skarrow_FriendsService_Statics(QORV_CLASS("Skarrow.FriendsService"))->instance = nullptr;
}

// Reads the social manager's list on each call and keeps no count of its own. No manager and no
// list both give 0.
extern "C" int32_t Skarrow_FriendsService_get_FriendCount(Skarrow_FriendsService_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_SocialManager_t* social = LiveSocialManager();
    if (social == nullptr)
        return 0;
    QorvArray* friends = Skarrow_SocialManager_get_Friends(social, nullptr);
    return friends == nullptr ? 0 : int32_t(friends->maxLength);
}

extern "C" QorvString* Skarrow_FriendsService_get_Caption(Skarrow_FriendsService_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsService_get_Caption);
    NullCheck(self);
    // Empty text here keeps a missing manager apart from an empty friend list, which reads "0
    // friends".
    if (LiveSocialManager() == nullptr)
        return QORV_STRING("");
    const int32_t count = Skarrow_FriendsService_get_FriendCount(self, nullptr);
    // Only a count of 1 takes the singular: 0 gives "0 friends", 1 gives "1 friend" and 2 gives "2
    // friends".
    const std::string caption = std::to_string(count) + (count == 1 ? " friend" : " friends");
    return qorv::codegen::NewString(caption.c_str());
}

// Null arguments are stored as empty strings, so readers of a new entry need no null checks on its
// three texts.
extern "C" void Skarrow_PlayerDirectoryEntry_ctor(Skarrow_PlayerDirectoryEntry_t* self, QorvString* name,
                                                  QorvString* id, QorvString* alias, const QorvMethod*)
{
    NullCheck(self);
    self->name = DirectoryText(name);
    self->id = DirectoryText(id);
    self->alias = DirectoryText(alias);
}

// Describes the local player, trying the Facebook user first and the Game Center player second.
// When neither has a name, or no manager is live, the caller still gets an entry, with three empty
// texts.
extern "C" Skarrow_PlayerDirectoryEntry_t* Skarrow_LocalPlayerDirectory_GetLocalEntry(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LocalPlayerDirectory_GetLocalEntry);
    QorvString* name = nullptr;
    QorvString* id = nullptr;
    QorvString* alias = nullptr;
    if (Skarrow_SocialManager_t* social = LiveSocialManager())
    {
        Skarrow_SocialUser_t* user = Skarrow_SocialManager_get_FacebookUser(social, nullptr);
        Skarrow_GameCenterPlayerInfo_t* player = Skarrow_SocialManager_get_GameCenterPlayer(social, nullptr);
        // The name alone decides which account is used, and all three texts then come from that
        // account. A Facebook user with an id but an empty name is passed over entirely, so an
        // entry does not mix two accounts.
        if (user != nullptr && DirectoryHasText(user->userName))
        {
            name = user->userName;
            id = user->userId;
            alias = user->nameForFriends;
        }
        else if (player != nullptr && DirectoryHasText(player->displayName))
        {
            name = player->displayName;
            id = player->playerId;
            alias = player->alias;
        }
    }
    auto* entry = qorv::codegen::New<Skarrow_PlayerDirectoryEntry_t>(QORV_CLASS("Skarrow.PlayerDirectoryEntry"));
    Skarrow_PlayerDirectoryEntry_ctor(entry, name, id, alias, nullptr);
    return entry;
}
