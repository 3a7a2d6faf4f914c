// Skarrow.SocialFriendsScreen (SocialFriendsScreen.decl).
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendsLeaderboardRow.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialFriendsScreen.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UIPanel.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "Skarrow/SocialFriendsScreen.usages.h"

using qorv::codegen::NullCheck;
using FriendsBoard = Skarrow_SocialFriendsScreen_t;

namespace SkarrowSocialFriends
{
// SocialFriendsScreen.RowHeight, RowNamePrefix and NoInstanceText.
constexpr int32_t kRowHeight = 33;
constexpr char kRowNamePrefix[] = "FriendRow";
constexpr char kNoInstanceText[] = "SocialFriendsScreen: no friends leaderboard is open";

using FriendList = System_Collections_Generic_List_1_Skarrow_Friend_t;
using FriendListOps = qorv::corlib::ListOps<FriendList, Skarrow_Friend_t*>;

void LogError(FriendsBoard* self, const std::string& text)
{
    Skarrow_GameLog_Error(
        reinterpret_cast<QorvObject*>(qorv::codegen::NewString(("SocialFriendsScreen: " + text).c_str())),
        reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
}

// The beaten list, made by the constructor; a screen made without it gets an empty one.
FriendList* Beaten(FriendsBoard* self, QorvClass* listClass)
{
    if (self->beatenFriends == nullptr)
        self->beatenFriends = FriendListOps::New(listClass);
    return self->beatenFriends;
}

int32_t IndexOf(FriendList* list, Skarrow_Friend_t* entry)
{
    for (int32_t i = 0; i < FriendListOps::Count(list); ++i)
        if (FriendListOps::Get(list, i) == entry)
            return i;
    return -1;
}

// A new row under the current list, named after its place; null (with a logged error) when the
// list, the prefab or the row's behaviour is missing or the screen went while the row was made.
Skarrow_FriendsLeaderboardRow_t* AddRow(FriendsBoard* self, int32_t place, QorvClass* rowClass)
{
    if (!SkarrowUI::Alive(self->currentList) || !SkarrowUI::Alive(self->rowPrefab))
    {
        LogError(self, "no current list or no row prefab");
        return nullptr;
    }
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        SkarrowUI::GameObjectOf(self->currentList), self->rowPrefab, nullptr);
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(made))
        return nullptr;
    VexelEngine_Object_set_name_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(made),
        qorv::codegen::NewString((std::string(kRowNamePrefix) + std::to_string(place)).c_str()), nullptr);
    auto* row = reinterpret_cast<Skarrow_FriendsLeaderboardRow_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(made, SkarrowUI::TypeOf(rowClass), nullptr));
    if (!SkarrowUI::Alive(row))
    {
        LogError(self, "the row prefab has no FriendsLeaderboardRow");
        return nullptr;
    }
    return row;
}

// Every child of the list, deactivated, taken off the list at once (a rebuild in the same frame
// sees an empty list) and destroyed.
void ClearList(Skarrow_UIGrid_t* list)
{
    if (!SkarrowUI::Alive(list))
        return;
    VexelEngine_Transform_t* parent = SkarrowUI::TransformOf(list);
    std::vector<VexelEngine_GameObject_t*> children;
    const int32_t count = VexelEngine_Transform_get_childCount_Wrapper(parent, nullptr);
    for (int32_t i = 0; i < count; ++i)
        children.push_back(
            SkarrowUI::GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(parent, i, nullptr)));
    for (VexelEngine_GameObject_t* child : children)
    {
        if (!SkarrowUI::Alive(child))
            continue;
        VexelEngine_GameObject_SetActive_Wrapper(child, false, nullptr);
        if (!SkarrowUI::Alive(child))
            continue;
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
            VexelEngine_GameObject_get_transform_Wrapper(child, nullptr), nullptr, false, nullptr);
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(child),
                                                      nullptr);
    }
}
} // namespace SkarrowSocialFriends

extern "C" void Skarrow_SocialFriendsScreen_ctor(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_ctor);
    SkarrowSocialFriends::Beaten(NullCheck(self),
                                 QORV_CLASS("System.Collections.Generic.List<Skarrow.Friend>"));
}

extern "C" FriendsBoard* Skarrow_SocialFriendsScreen_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_get_Instance);
    FriendsBoard* current =
        Skarrow_SocialFriendsScreen_Statics(QORV_CLASS("Skarrow.SocialFriendsScreen"))->instance;
    if (SkarrowUI::Alive(current))
        return current;
    Skarrow_GameLog_Error(
        reinterpret_cast<QorvObject*>(qorv::codegen::NewString(SkarrowSocialFriends::kNoInstanceText)),
        nullptr, nullptr);
    return nullptr;
}

extern "C" void Skarrow_SocialFriendsScreen_Awake(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_Awake);
    Skarrow_SocialFriendsScreen_Statics(QORV_CLASS("Skarrow.SocialFriendsScreen"))->instance =
        NullCheck(self);
}

extern "C" void Skarrow_SocialFriendsScreen_OnDestroy(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_OnDestroy);
    auto* statics = Skarrow_SocialFriendsScreen_Statics(QORV_CLASS("Skarrow.SocialFriendsScreen"));
    if (statics->instance == self)
        statics->instance = nullptr;
}

extern "C" void Skarrow_SocialFriendsScreen_BuildRows(FriendsBoard* self, QorvArray* friends,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_BuildRows);
    using namespace SkarrowSocialFriends;
    NullCheck(self);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t highscore = Skarrow_PlayerProfile_get_Highscore(profile, nullptr);
    const int32_t previous = Skarrow_PlayerProfile_get_PreviousHighscore(profile, nullptr);
    // The friends are read into a native list first: a row's set-up may run script code.
    std::vector<Skarrow_Friend_t*> listed;
    const int32_t length = friends != nullptr ? qorv::codegen::ArrayLength(friends) : 0;
    for (int32_t i = 0; i < length; ++i)
        if (Skarrow_Friend_t* entry = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i);
            entry != nullptr)
            listed.push_back(entry);
    self->friendCount = static_cast<int32_t>(listed.size());
    int32_t place = 1;
    bool ownPlaced = false;
    for (size_t i = 0; i < listed.size(); ++i)
    {
        Skarrow_Friend_t* entry = listed[i];
        Skarrow_FriendsLeaderboardRow_t* row =
            AddRow(self, place, QORV_CLASS("Skarrow.FriendsLeaderboardRow"));
        if (row == nullptr)
            return;
        if (!ownPlaced && highscore >= entry->score)
        {
            Skarrow_FriendsLeaderboardRow_SetupOwn(row, place, (place & 1) != 0, nullptr);
            if (!SkarrowUI::Alive(self))
                return;
            row = AddRow(self, place + 1, QORV_CLASS("Skarrow.FriendsLeaderboardRow"));
            if (row == nullptr)
                return;
            ++place;
            self->ownRowIndex = static_cast<int32_t>(i);
            ownPlaced = true;
        }
        if (previous < entry->score && entry->score <= highscore)
            self->newBeat = true;
        if (previous <= entry->score && entry->score < highscore)
            Skarrow_SocialFriendsScreen_AddBeatenFriend(self, entry, nullptr);
        Skarrow_FriendsLeaderboardRow_Setup(row, entry, place, (place & 1) != 0, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
        ++place;
    }
    if (!ownPlaced)
    {
        Skarrow_FriendsLeaderboardRow_t* row =
            AddRow(self, place, QORV_CLASS("Skarrow.FriendsLeaderboardRow"));
        if (row == nullptr)
            return;
        Skarrow_FriendsLeaderboardRow_SetupOwn(row, place, (place & 1) != 0, nullptr);
        self->ownRowIndex = self->friendCount;
    }
}

extern "C" float Skarrow_SocialFriendsScreen_ScrollDistance(int32_t ownIndex, int32_t count, float viewHeight,
                                                            const QorvMethod*)
{
    constexpr float row = static_cast<float>(SkarrowSocialFriends::kRowHeight);
    const float f = viewHeight / row;
    const int32_t n = static_cast<int32_t>(std::ceil(f));
    if (ownIndex < 2 || count <= n)
        return 0.0f;
    if (count - ownIndex + 1 >= n)
        return static_cast<float>(ownIndex - 1) * row;
    return static_cast<float>(count - n + 1) * row - (f - static_cast<float>(n)) * row;
}

extern "C" float Skarrow_SocialFriendsScreen_GetScrollOffset(FriendsBoard* self, int32_t ownIndex, float viewHeight,
                                                             const QorvMethod*)
{
    return Skarrow_SocialFriendsScreen_ScrollDistance(ownIndex, NullCheck(self)->friendCount, viewHeight,
                                                      nullptr);
}

extern "C" void Skarrow_SocialFriendsScreen_ScrollToOwnRow(FriendsBoard* self, Skarrow_UIPanel_t* panel,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_ScrollToOwnRow);
    NullCheck(self);
    if (!SkarrowUI::Alive(panel))
    {
        SkarrowSocialFriends::LogError(self, "no panel to scroll");
        return;
    }
    const float view = Skarrow_UIPanel_get_baseClipRegion(panel, nullptr).w;
    const float distance =
        Skarrow_SocialFriendsScreen_GetScrollOffset(self, self->ownRowIndex, view, nullptr);
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(panel);
    Vector3f position = VexelEngine_Transform_get_localPosition(transform, nullptr);
    position.y += distance;
    VexelEngine_Transform_set_localPosition(transform, position, nullptr);
    Vector2f offset = Skarrow_UIPanel_get_clipOffset(panel, nullptr);
    offset.y -= distance;
    Skarrow_UIPanel_set_clipOffset(panel, offset, nullptr);
}

extern "C" void Skarrow_SocialFriendsScreen_BragIfNewHighscore(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_BragIfNewHighscore);
    using namespace SkarrowSocialFriends;
    NullCheck(self);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t highscore = Skarrow_PlayerProfile_get_Highscore(profile, nullptr);
    const int32_t previous = Skarrow_PlayerProfile_get_PreviousHighscore(profile, nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    if (highscore <= previous || stats == nullptr || stats->firstNoticeDone)
        return;
    FriendList* beaten = Beaten(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.Friend>"));
    QorvArray* passed = qorv::codegen::NewArray(QORV_CLASS("Skarrow.Friend"), FriendListOps::Count(beaten));
    for (int32_t i = 0; i < FriendListOps::Count(beaten); ++i)
        qorv::codegen::ArrayElement<Skarrow_Friend_t*>(passed, i) = FriendListOps::Get(beaten, i);
    // The flag goes first: the social manager's answer may reach script code that refreshes again.
    stats->firstNoticeDone = true;
    Skarrow_SocialManager_NotifyPassedFriends(Skarrow_SocialManager_get_Instance(nullptr), previous, passed,
                                              nullptr);
}

extern "C" void Skarrow_SocialFriendsScreen_AcknowledgeBeaten(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_AcknowledgeBeaten);
    NullCheck(self);
    Skarrow_PlayerProfile_ResetPreviousHighscore(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    SkarrowSocialFriends::FriendListOps::Clear(
        SkarrowSocialFriends::Beaten(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.Friend>")));
}

extern "C" SkarrowSocialFriends::FriendList*
Skarrow_SocialFriendsScreen_get_BeatenFriends(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_get_BeatenFriends);
    return SkarrowSocialFriends::Beaten(NullCheck(self),
                                        QORV_CLASS("System.Collections.Generic.List<Skarrow.Friend>"));
}

extern "C" void Skarrow_SocialFriendsScreen_AddBeatenFriend(FriendsBoard* self, Skarrow_Friend_t* entry,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_AddBeatenFriend);
    using namespace SkarrowSocialFriends;
    FriendList* beaten =
        Beaten(NullCheck(self), QORV_CLASS("System.Collections.Generic.List<Skarrow.Friend>"));
    if (entry != nullptr && IndexOf(beaten, entry) < 0)
        FriendListOps::Add(beaten, entry);
}

extern "C" void Skarrow_SocialFriendsScreen_RemoveBeatenFriend(FriendsBoard* self, Skarrow_Friend_t* entry,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_RemoveBeatenFriend);
    using namespace SkarrowSocialFriends;
    FriendList* beaten =
        Beaten(NullCheck(self), QORV_CLASS("System.Collections.Generic.List<Skarrow.Friend>"));
    const int32_t at = IndexOf(beaten, entry);
    if (at < 0)
        return;
    const int32_t count = FriendListOps::Count(beaten);
    for (int32_t i = at; i + 1 < count; ++i)
        qorv::codegen::ArrayElement<Skarrow_Friend_t*>(beaten->_items, i) = FriendListOps::Get(beaten, i + 1);
    qorv::codegen::ArrayElement<Skarrow_Friend_t*>(beaten->_items, count - 1) = nullptr;
    --beaten->_size;
    ++beaten->_version;
}

extern "C" void Skarrow_SocialFriendsScreen_ClearLists(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_ClearLists);
    NullCheck(self);
    Skarrow_UIGrid_t* lists[] = {self->combinedList, self->gameCenterList, self->facebookList};
    for (Skarrow_UIGrid_t* list : lists)
        SkarrowSocialFriends::ClearList(list);
}
