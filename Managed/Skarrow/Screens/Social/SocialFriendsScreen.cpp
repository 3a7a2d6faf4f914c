// Skarrow.SocialFriendsScreen (SocialFriendsScreen.decl).
#include <algorithm>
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
#include "Skarrow/DebugFlags.h"
#include "Skarrow/FriendsLeaderboardRow.h"
#include "Skarrow/FriendsTestData.h"
#include "Skarrow/GameCenterConnectRow.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScrollAreaLayout.h"
#include "Skarrow/SocialConnectPanel.h"
#include "Skarrow/SocialFriendsScreen.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "Skarrow/SocialFriendsScreen.usages.h"

using qorv::codegen::NullCheck;
using FriendsBoard = Skarrow_SocialFriendsScreen_t;

namespace SkarrowSocialFriends
{
// SocialFriendsScreen.RowHeight, RowNamePrefix and NoInstanceText.
constexpr int32_t kRowHeight = 33;
// Joined with the place number to name a row object, so the row at place 3 is called "FriendRow3".
constexpr char kRowNamePrefix[] = "FriendRow";
constexpr char kNoInstanceText[] = "SocialFriendsScreen: no friends leaderboard is open";

using FriendList = System_Collections_Generic_List_1_Skarrow_Friend_t;
using FriendListOps = qorv::corlib::ListOps<FriendList, Skarrow_Friend_t*>;

// Puts the class name in front of the text, so callers pass only the bare reason.
void LogError(FriendsBoard* self, const std::string& text)
{
    Skarrow_GameLog_Error(
        reinterpret_cast<QorvObject*>(qorv::codegen::NewString(("SocialFriendsScreen: " + text).c_str())),
        reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
}

// The beaten list, made by the constructor; a screen made without it gets an empty one.
FriendList* Beaten(FriendsBoard* self, QorvClass* listClass)
{
    // The list is made on demand, so the methods that read or change it go through here and never
    // meet a null field. Once made, the same list object stays in the field: the other methods
    // clear or edit it in place.
    if (self->beatenFriends == nullptr)
        self->beatenFriends = FriendListOps::New(listClass);
    return self->beatenFriends;
}

// Compares pointers, not names or scores, so two separate objects holding equal data count as
// different entries. Returns -1 when the entry is not in the list.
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
    // Both are checked on each call, because the set-up of the row before may have run script code
    // that destroyed the list or the prefab.
    if (!SkarrowUI::Alive(self->currentList) || !SkarrowUI::Alive(self->rowPrefab))
    {
        LogError(self, "no current list or no row prefab");
        return nullptr;
    }
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        SkarrowUI::GameObjectOf(self->currentList), self->rowPrefab, nullptr);
    // Making the child can run script code on the prefab, so the screen is checked along with the
    // new object. This exit logs nothing, unlike the two for a missing prefab, list or behaviour.
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(made))
        return nullptr;
    VexelEngine_Object_set_name_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(made),
        qorv::codegen::NewString((std::string(kRowNamePrefix) + std::to_string(place)).c_str()), nullptr);
    auto* row = reinterpret_cast<Skarrow_FriendsLeaderboardRow_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(made, SkarrowUI::TypeOf(rowClass), nullptr));
    // The object made above stays under the list in this case. It has its name but no content, and
    // goes away with the next ClearList.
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
    // The children are collected before the first one is detached. SetParent takes a child out of
    // the parent, which would shift the indexes GetChild works with and make a direct loop skip
    // objects.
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
        // Deactivating can run script code that destroys the child, so it is checked again before
        // its transform is used.
        if (!SkarrowUI::Alive(child))
            continue;
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
            VexelEngine_GameObject_get_transform_Wrapper(child, nullptr), nullptr, false, nullptr);
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(child),
                                                      nullptr);
    }
}
} // namespace SkarrowSocialFriends

// Leaves the screen with an empty beaten list and no delayed scroll pending.
extern "C" void Skarrow_SocialFriendsScreen_ctor(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_ctor);
    SkarrowSocialFriends::Beaten(NullCheck(self),
                                 QORV_CLASS("System.Collections.Generic.List<Skarrow.Friend>"));
    // Minus one means idle. A zero-filled field would read as a countdown that has run out, and
    // the first Update would scroll a list that has not been built.
    self->scrollFramesLeft = -1;
}

// Gives the screen that Awake registered last, or null with a logged error when none is alive.
// Callers have to handle null.
extern "C" FriendsBoard* Skarrow_SocialFriendsScreen_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_get_Instance);
    FriendsBoard* current =
        Skarrow_SocialFriendsScreen_Statics(QORV_CLASS("Skarrow.SocialFriendsScreen"))->instance;
    // The static can still point to a screen that has gone, so it is tested for being alive and
    // not only against null.
    if (SkarrowUI::Alive(current))
        return current;
    Skarrow_GameLog_Error(
        reinterpret_cast<QorvObject*>(qorv::codegen::NewString(SkarrowSocialFriends::kNoInstanceText)),
        nullptr, nullptr);
    return nullptr;
}

// Registers this screen as the current one and records the header position and top offset that the
// layout methods start from. A later screen that wakes up takes over the static from an earlier
// one.
extern "C" void Skarrow_SocialFriendsScreen_Awake(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_Awake);
    Skarrow_SocialFriendsScreen_Statics(QORV_CLASS("Skarrow.SocialFriendsScreen"))->instance =
        NullCheck(self);
    if (SkarrowUI::Alive(self->header))
        self->fitter = reinterpret_cast<Skarrow_ScrollAreaLayout_t*>(VexelEngine_GameObject_GetComponentInChildren_System_Type(
            self->header, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.ScrollAreaLayout")), nullptr));
    // The starting values are taken once only. LayoutCombinedList and LayoutTestList move the
    // header and change the top offset, so reading them again after a layout would make the
    // shifted values the new base and each round would drift further.
    if (self->initialised)
        return;
    if (SkarrowUI::Alive(self->header))
        self->headerBasePosition =
            VexelEngine_Transform_get_localPosition(VexelEngine_GameObject_get_transform_Wrapper(self->header, nullptr), nullptr);
    // The fitter was looked up under the header above. Without one, baseTopOffset keeps the value
    // it had, and the layout methods skip the offset too.
    if (SkarrowUI::Alive(self->fitter))
        self->baseTopOffset = self->fitter->contentTopOffset;
    self->initialised = true;
}

extern "C" void Skarrow_SocialFriendsScreen_OnDestroy(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_OnDestroy);
    auto* statics = Skarrow_SocialFriendsScreen_Statics(QORV_CLASS("Skarrow.SocialFriendsScreen"));
    // A newer screen may have registered itself before this one is destroyed. The comparison keeps
    // that registration in place.
    if (statics->instance == self)
        statics->instance = nullptr;
}

// Fills the current list with one row per friend plus the player's own row. It does not sort:
// friends must come in with the highest score first, since the own row goes before the first
// friend whose score the player equals or exceeds. currentList must be set beforehand by one of
// the Show methods. With friends 900, 500 and 300 and a highscore of 500, the rows are 900, own,
// 500, 300, and ownRowIndex is 1.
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
    // A null array counts as an empty one, so the list then holds just the own row.
    const int32_t length = friends != nullptr ? qorv::codegen::ArrayLength(friends) : 0;
    for (int32_t i = 0; i < length; ++i)
        if (Skarrow_Friend_t* entry = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i);
            entry != nullptr)
            listed.push_back(entry);
    // Counts friends without null entries and without the own row, so a finished list has
    // friendCount + 1 rows. ScrollDistance relies on this.
    self->friendCount = static_cast<int32_t>(listed.size());
    // place is the rank shown, starting at 1, while ownRowIndex starts at 0.
    int32_t place = 1;
    bool ownPlaced = false;
    for (size_t i = 0; i < listed.size(); ++i)
    {
        Skarrow_Friend_t* entry = listed[i];
        Skarrow_FriendsLeaderboardRow_t* row =
            AddRow(self, place, QORV_CLASS("Skarrow.FriendsLeaderboardRow"));
        // AddRow has already logged the reason where there is one to log. Rows made so far stay in
        // the list.
        if (row == nullptr)
            return;
        // An equal score puts the player above the friend. ownPlaced keeps this from happening
        // again for the lower friends that follow.
        if (!ownPlaced && highscore >= entry->score)
        {
            // The row just made for this friend is given to the player instead, and the friend
            // gets a new one a place further down. Parity of the place is passed on as a flag,
            // true for 1, 3, 5 and so on, so it alternates from row to row across both kinds.
            Skarrow_FriendsLeaderboardRow_SetupOwn(row, place, (place & 1) != 0, nullptr);
            if (!SkarrowUI::Alive(self))
                return;
            // The name is built from place + 1 because place itself is raised only after the new
            // row is known to exist.
            row = AddRow(self, place + 1, QORV_CLASS("Skarrow.FriendsLeaderboardRow"));
            if (row == nullptr)
                return;
            ++place;
            // i friends stand above the own row at this point, which makes i its zero-based
            // position in the list.
            self->ownRowIndex = static_cast<int32_t>(i);
            ownPlaced = true;
        }
        // The two ranges differ at their ends. With previous 300 and highscore 500, a friend on
        // 500 sets newBeat but is not added to the beaten list, a friend on 300 is added without
        // setting newBeat, and a friend on 400 does both.
        if (previous < entry->score && entry->score <= highscore)
            self->newBeat = true;
        // AddBeatenFriend ignores an entry it already holds, so building the rows again with the
        // same friend objects does not list them twice.
        if (previous <= entry->score && entry->score < highscore)
            Skarrow_SocialFriendsScreen_AddBeatenFriend(self, entry, nullptr);
        Skarrow_FriendsLeaderboardRow_Setup(row, entry, place, (place & 1) != 0, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
        ++place;
    }
    // Reached when every friend has a higher score or there are no friends. The own row then comes
    // last: with 4 friends it has place 5 and index 4.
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

// Works out how far the content has to move up to bring the own row into view, in the same unit as
// viewHeight. It depends on its arguments alone and changes nothing.
extern "C" float Skarrow_SocialFriendsScreen_ScrollDistance(int32_t ownIndex, int32_t count, float viewHeight,
                                                            const QorvMethod*)
{
    constexpr float row = static_cast<float>(SkarrowSocialFriends::kRowHeight);
    const float f = viewHeight / row;
    // Rows needed to fill the view, counting a partly visible one as whole. A height of 330 gives
    // 10, a height of 340 gives 11.
    const int32_t n = static_cast<int32_t>(std::ceil(f));
    // The first two positions are visible from the start, and a list with no more friends than n
    // is left at its top.
    if (ownIndex < 2 || count <= n)
        return 0.0f;
    // Enough rows follow to fill the view, so the row just above the own one comes to the top
    // edge. With 30 friends, a height of 330 and ownIndex 5, 26 >= 10 holds and the result is 4 *
    // 33 = 132.
    if (count - ownIndex + 1 >= n)
        return static_cast<float>(ownIndex - 1) * row;
    // Near the end the list stops with its last row at the bottom edge. The terms reduce to (count
    // + 1) * row - viewHeight, the full height of all rows including the own one less the view.
    // With 30 friends, a height of 330 and ownIndex 28 this gives 21 * 33 = 693, which is 31 * 33
    // - 330.
    return static_cast<float>(count - n + 1) * row - (f - static_cast<float>(n)) * row;
}

// Supplies the friend count from the last BuildRows, so it is meaningful only after the rows have
// been built.
extern "C" float Skarrow_SocialFriendsScreen_GetScrollOffset(FriendsBoard* self, int32_t ownIndex, float viewHeight,
                                                             const QorvMethod*)
{
    return Skarrow_SocialFriendsScreen_ScrollDistance(ownIndex, NullCheck(self)->friendCount, viewHeight,
                                                      nullptr);
}

// Moves the panel so that the own row is in view. It may be called repeatedly: appliedScroll
// remembers the distance already covered, so a second call with the same rows and view height
// moves nothing.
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
    // The w component of the clip region serves as the height of the visible area.
    const float view = Skarrow_UIPanel_get_baseClipRegion(panel, nullptr).w;
    const float distance =
        Skarrow_SocialFriendsScreen_GetScrollOffset(self, self->ownRowIndex, view, nullptr);
    // The delayed scroll after a refresh moves the panel again only by what changed.
    const float step = distance - self->appliedScroll;
    // Must change together with the panel's position. ResetListScroll sets it to zero when it puts
    // the content back, as otherwise the next step would be measured from a position the panel no
    // longer has.
    self->appliedScroll = distance;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(panel);
    Vector3f position = VexelEngine_Transform_get_localPosition(transform, nullptr);
    // The panel goes up and its clip offset goes down by the same amount, so the clipped window
    // stays where it is while the rows move through it. With 132 already applied and a new
    // distance of 165, both change by 33.
    position.y += step;
    VexelEngine_Transform_set_localPosition(transform, position, nullptr);
    Vector2f offset = Skarrow_UIPanel_get_clipOffset(panel, nullptr);
    offset.y -= step;
    Skarrow_UIPanel_set_clipOffset(panel, offset, nullptr);
}

// Passes the beaten friends to the social manager when the highscore has risen, at most once for
// as long as firstNoticeDone stays set in the game statistics.
extern "C" void Skarrow_SocialFriendsScreen_BragIfNewHighscore(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_BragIfNewHighscore);
    using namespace SkarrowSocialFriends;
    NullCheck(self);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t highscore = Skarrow_PlayerProfile_get_Highscore(profile, nullptr);
    const int32_t previous = Skarrow_PlayerProfile_get_PreviousHighscore(profile, nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    // The scores are read afresh because newBeat can still be set from an earlier build, after the
    // previous highscore has been reset. Missing statistics also end it here, since there would be
    // nowhere to record that the notice went out.
    if (highscore <= previous || stats == nullptr || stats->firstNoticeDone)
        return;
    FriendList* beaten = Beaten(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.Friend>"));
    // The manager gets an array of its own, so clearing or editing the beaten list during the call
    // does not change what it was given. An empty list gives an array of length zero.
    QorvArray* passed = qorv::codegen::NewArray(QORV_CLASS("Skarrow.Friend"), FriendListOps::Count(beaten));
    for (int32_t i = 0; i < FriendListOps::Count(beaten); ++i)
        qorv::codegen::ArrayElement<Skarrow_Friend_t*>(passed, i) = FriendListOps::Get(beaten, i);
    // The flag goes first: the social manager's answer may reach script code that refreshes again.
    stats->firstNoticeDone = true;
    Skarrow_SocialManager_NotifyPassedFriends(Skarrow_SocialManager_get_Instance(nullptr), previous, passed,
                                              nullptr);
}

// Drops the pending beaten friends and resets the profile's previous highscore with them. Both
// belong together: BuildRows derives the list from that score and would otherwise add the same
// friends again.
extern "C" void Skarrow_SocialFriendsScreen_AcknowledgeBeaten(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_AcknowledgeBeaten);
    NullCheck(self);
    Skarrow_PlayerProfile_ResetPreviousHighscore(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    SkarrowSocialFriends::FriendListOps::Clear(
        SkarrowSocialFriends::Beaten(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.Friend>")));
}

// Hands out the screen's own list, not a copy, so a caller sees later additions, removals and
// clearing.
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
    // Null and already listed entries are ignored, so each friend object appears once.
    if (entry != nullptr && IndexOf(beaten, entry) < 0)
        FriendListOps::Add(beaten, entry);
}

// Takes the entry out and keeps the order of the rest. An entry that is not listed changes
// nothing.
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
    // Moves each later entry one slot down. Removing B from A, B, C writes C into slot 1, and the
    // old slot 2 is emptied below.
    for (int32_t i = at; i + 1 < count; ++i)
        qorv::codegen::ArrayElement<Skarrow_Friend_t*>(beaten->_items, i) = FriendListOps::Get(beaten, i + 1);
    // The array is longer than the list from now on. Clearing the freed slot keeps it from holding
    // on to a friend the list no longer contains.
    qorv::codegen::ArrayElement<Skarrow_Friend_t*>(beaten->_items, count - 1) = nullptr;
    --beaten->_size;
    // The version count tells a running enumeration that the list has changed, as the list's own
    // methods do.
    ++beaten->_version;
}

// Empties all three lists, whichever is current, because successive refreshes may have built their
// rows in different ones.
extern "C" void Skarrow_SocialFriendsScreen_ClearLists(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_ClearLists);
    NullCheck(self);
    Skarrow_UIGrid_t* lists[] = {self->combinedList, self->gameCenterList, self->facebookList};
    for (Skarrow_UIGrid_t* list : lists)
        SkarrowSocialFriends::ClearList(list);
}

// --- lists, connect rows and pages -------------------------------------------------------------------

namespace SkarrowSocialFriends
{
constexpr char kFacebookRowName[] = "FacebookConnectRow";
constexpr char kGameCenterRowName[] = "GameCenterConnectRow";
// Broadcast by Reload to the current list and the objects below it before the rows are cleared.
constexpr char kReloadMessage[] = "OnFriendsReload";
constexpr int32_t kIPhonePlatform = 8;
// Refresh loads this into scrollFramesLeft. Update counts it down over two calls and scrolls on
// the third.
constexpr int32_t kScrollFrames = 2;

// A missing or destroyed object is skipped, so callers can pass optional fields unchecked.
void Show(VexelEngine_GameObject_t* go, bool shown)
{
    if (SkarrowUI::Alive(go))
        Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(go, shown, nullptr);
}

// Passes null through, so calls can be nested to climb several levels.
VexelEngine_Transform_t* ParentOf(VexelEngine_Transform_t* transform)
{
    return transform != nullptr ? VexelEngine_Transform_get_parent(transform, nullptr) : nullptr;
}

// The panel on the current list's parent; null without one.
Skarrow_UIPanel_t* ListPanel(FriendsBoard* self, QorvClass* panelClass)
{
    if (!SkarrowUI::Alive(self->currentList))
        return nullptr;
    VexelEngine_Transform_t* parent = ParentOf(SkarrowUI::TransformOf(self->currentList));
    return parent != nullptr ? SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(parent, panelClass) : nullptr;
}

// The scroll view found upward from the current list puts its content back at its start.
void ResetListScroll(FriendsBoard* self, QorvClass* viewClass)
{
    if (!SkarrowUI::Alive(self->currentList))
        return;
    auto* view = SkarrowUI::InParents<Skarrow_UIScrollView_t>(SkarrowUI::TransformOf(self->currentList), viewClass);
    // Leaves appliedScroll alone when there is no view to reset, because the panel has not moved
    // and the recorded distance still holds.
    if (!SkarrowUI::Alive(view))
        return;
    Skarrow_UIScrollView_ResetClippingPosition(view, nullptr);
    if (SkarrowUI::Alive(self))
        self->appliedScroll = 0.0f;
}

void Reposition(Skarrow_UIGrid_t* list)
{
    if (SkarrowUI::Alive(list))
        Skarrow_UIGrid_Reposition(list, nullptr);
}

void Fit(Skarrow_ScrollAreaLayout_t* fitter)
{
    if (SkarrowUI::Alive(fitter))
        Skarrow_ScrollAreaLayout_Layout(fitter, nullptr);
}

void SetLocalPosition(VexelEngine_GameObject_t* go, const Vector3f& position)
{
    if (SkarrowUI::Alive(go))
        VexelEngine_Transform_set_localPosition(VexelEngine_GameObject_get_transform_Wrapper(go, nullptr), position,
                                                nullptr);
}

// A missing object counts as having no children.
int32_t ChildCount(VexelEngine_GameObject_t* go)
{
    return SkarrowUI::Alive(go) ? VexelEngine_Transform_get_childCount_Wrapper(
                                      VexelEngine_GameObject_get_transform_Wrapper(go, nullptr), nullptr)
                                : 0;
}

void DestroyChildren(VexelEngine_GameObject_t* go)
{
    if (SkarrowUI::Alive(go))
        Skarrow_PLIXTools_DestroyChildren(VexelEngine_GameObject_get_transform_Wrapper(go, nullptr), nullptr);
}

// Asks whether the manager's host exists before fetching the instance. Callers treat null as not
// connected and no friends.
Skarrow_SocialManager_t* LiveSocial()
{
    if (!Skarrow_SocialManager_get_HostExists(nullptr))
        return nullptr;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    return SkarrowUI::Alive(social) ? social : nullptr;
}

// bit is a mask, not a position: 1 and 2 are the two values used here, and flags of 3 would have
// both set. Without a live manager the answer is false.
bool StatusBit(int32_t bit)
{
    Skarrow_SocialManager_t* social = LiveSocial();
    return social != nullptr && (Skarrow_SocialManager_get_StatusFlags(social, nullptr) & bit) != 0;
}
} // namespace SkarrowSocialFriends

extern "C" bool Skarrow_SocialFriendsScreen_IsFacebookStatusSet(const QorvMethod*)
{
    return SkarrowSocialFriends::StatusBit(1);
}

extern "C" bool Skarrow_SocialFriendsScreen_IsGameCenterStatusSet(const QorvMethod*)
{
    return SkarrowSocialFriends::StatusBit(2);
}

// Returns a new array with the highest score first and null entries left out, the order BuildRows
// needs. The manager's own array is not rearranged. Scores 300, null, 900 come back as 900, 300,
// and with no manager or friends the result is an empty array, not null.
extern "C" QorvArray* Skarrow_SocialFriendsScreen_SortedFriends(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_SortedFriends);
    Skarrow_SocialManager_t* social = SkarrowSocialFriends::LiveSocial();
    QorvArray* source = social != nullptr ? Skarrow_SocialManager_get_Friends(social, nullptr) : nullptr;
    std::vector<Skarrow_Friend_t*> sorted;
    for (int32_t i = 0; source != nullptr && i < qorv::codegen::ArrayLength(source); ++i)
        if (Skarrow_Friend_t* entry = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(source, i); entry != nullptr)
            sorted.push_back(entry);
    // Equal scores keep the social manager's order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](Skarrow_Friend_t* a, Skarrow_Friend_t* b) { return a->score > b->score; });
    QorvArray* result = qorv::codegen::NewArray(QORV_CLASS("Skarrow.Friend"), static_cast<int32_t>(sorted.size()));
    for (size_t i = 0; i < sorted.size(); ++i)
        qorv::codegen::ArrayElement<Skarrow_Friend_t*>(result, static_cast<int32_t>(i)) = sorted[i];
    return result;
}

// Adds a connect row for one of the two services under that service's own parent. Nothing happens
// when the prefab or the parent is missing.
extern "C" void Skarrow_SocialFriendsScreen_AddConnectRow(FriendsBoard* self, bool gameCenter, bool connected,
                                                          bool connectFlag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_AddConnectRow);
    using namespace SkarrowSocialFriends;
    NullCheck(self);
    VexelEngine_GameObject_t* prefab = gameCenter ? self->gameCenterConnectRowPrefab : self->facebookConnectRowPrefab;
    VexelEngine_GameObject_t* parent = gameCenter ? self->secondConnectParent : self->firstConnectParent;
    // The other service's parent is only looked at, to see whether a row already stands there.
    VexelEngine_GameObject_t* other = gameCenter ? self->firstConnectParent : self->secondConnectParent;
    if (!SkarrowUI::Alive(prefab) || !SkarrowUI::Alive(parent))
        return;
    VexelEngine_GameObject_t* row =
        Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(parent, prefab, nullptr);
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(row))
        return;
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(row),
                                        qorv::codegen::NewString(gameCenter ? kGameCenterRowName : kFacebookRowName),
                                        nullptr);
    if (gameCenter)
    {
        auto* component = reinterpret_cast<Skarrow_GameCenterConnectRow_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            row, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.GameCenterConnectRow")), nullptr));
        // A prefab without the expected behaviour still gives a named and positioned row, just
        // without its set-up.
        if (SkarrowUI::Alive(component))
            Skarrow_GameCenterConnectRow_Setup(component, connected, connectFlag, false, false, nullptr);
    }
    else
    {
        auto* component = reinterpret_cast<Skarrow_SocialConnectPanel_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            row, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.SocialConnectPanel")), nullptr));
        if (SkarrowUI::Alive(component))
            Skarrow_SocialConnectPanel_Setup(component, connected, connectFlag, false, false, false, false, false,
                                             nullptr);
    }
    if (!SkarrowUI::Alive(self))
        return;
    // The second row to be added goes 40 units below the first. When ShowFacebookList runs first
    // its row lands at -18, and the Game Center row then finds a child under the other parent and
    // takes -58. The order of the Show calls therefore decides which is on top.
    SetLocalPosition(row, ChildCount(other) > 0 ? Vector3f(0.0f, -58.0f, 0.0f) : Vector3f(0.0f, -18.0f, 0.0f));
}

// Like the other two Show methods, this also selects currentList, the list that BuildRows fills
// and the layout works on. When several are called in a row, the last one decides where the rows
// go.
extern "C" void Skarrow_SocialFriendsScreen_ShowCombinedList(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_ShowCombinedList);
    NullCheck(self)->currentList = self->combinedList;
    SkarrowSocialFriends::Show(self->header, true);
    if (SkarrowUI::Alive(self))
        SkarrowSocialFriends::ResetListScroll(self, QORV_CLASS("Skarrow.UIScrollView"));
}

// Makes the Facebook list current and shows its tab. A connect row is added unless the session is
// open and the status bit is set as well.
extern "C" void Skarrow_SocialFriendsScreen_ShowFacebookList(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_ShowFacebookList);
    using namespace SkarrowSocialFriends;
    NullCheck(self)->currentList = self->facebookList;
    Show(self->facebookTabRoot, true);
    if (!SkarrowUI::Alive(self))
        return;
    Skarrow_SocialManager_t* social = LiveSocial();
    const bool open = social != nullptr && Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr);
    // The row can therefore appear with an open session too, when just the status bit is missing.
    // It is then set up with connected as true.
    if (!open || !Skarrow_SocialFriendsScreen_IsFacebookStatusSet(nullptr))
        Skarrow_SocialFriendsScreen_AddConnectRow(
            self, false, open,
            Skarrow_PlayerProfile_get_FacebookConnectFlag(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr), nullptr);
    if (SkarrowUI::Alive(self))
        ResetListScroll(self, QORV_CLASS("Skarrow.UIScrollView"));
}

extern "C" void Skarrow_SocialFriendsScreen_ShowGameCenterList(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_ShowGameCenterList);
    using namespace SkarrowSocialFriends;
    NullCheck(self)->currentList = self->gameCenterList;
    Show(self->gameCenterTabRoot, true);
    // On other platforms the tab is shown and the list selected, but there is no connect row and
    // no repositioning.
    if (!SkarrowUI::Alive(self) || VexelEngine_Application_get_platform_Wrapper(nullptr) != kIPhonePlatform)
        return;
    Skarrow_SocialManager_t* social = LiveSocial();
    const bool loggedIn = social != nullptr && Skarrow_SocialManager_get_IsGameCenterLoggedIn(social, nullptr);
    const bool forced = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->forceSocialLogin;
    // The debug flag brings up the row even for a player who is logged in and has the status bit.
    if (forced || !loggedIn || !Skarrow_SocialFriendsScreen_IsGameCenterStatusSet(nullptr))
        Skarrow_SocialFriendsScreen_AddConnectRow(self, true, loggedIn,
                                                  Skarrow_PlayerProfile_get_GameCenterConnectFlag(
                                                      Skarrow_PlayerProfile_get_Instance(nullptr), nullptr),
                                                  nullptr);
    if (SkarrowUI::Alive(self))
        Reposition(self->currentList);
}

// The combined list comes last so that it ends up as the current one. Refresh relies on this to
// have the test friends built there.
extern "C" void Skarrow_SocialFriendsScreen_ShowAllLists(FriendsBoard* self, const QorvMethod*)
{
    Skarrow_SocialFriendsScreen_ShowFacebookList(self, nullptr);
    if (SkarrowUI::Alive(self))
        Skarrow_SocialFriendsScreen_ShowGameCenterList(self, nullptr);
    if (SkarrowUI::Alive(self))
        Skarrow_SocialFriendsScreen_ShowCombinedList(self, nullptr);
}

// Lays out the combined list after BuildRows: positions the rows, puts the scroll back to its
// start and shifts the header and content area.
extern "C" void Skarrow_SocialFriendsScreen_LayoutCombinedList(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_LayoutCombinedList);
    using namespace SkarrowSocialFriends;
    NullCheck(self);
    if (SkarrowUI::Alive(self->currentList))
    {
        self->currentList->mReposition = false;
        Reposition(self->currentList);
    }
    if (!SkarrowUI::Alive(self))
        return;
    ResetListScroll(self, QORV_CLASS("Skarrow.UIScrollView"));
    // Offsets are worked out from the values Awake recorded, not from the present ones, so
    // repeated layouts do not add up. A base of 100 gives 60 each time here and 140 in
    // LayoutTestList.
    if (SkarrowUI::Alive(self->fitter))
        self->fitter->contentTopOffset = self->baseTopOffset - 40.0f;
    SetLocalPosition(self->header, self->headerBasePosition + Vector3f(0.0f, 37.0f, 0.0f));
    // Comes after the new offset and header position, since the layout has to work with both.
    Fit(self->fitter);
}

extern "C" void Skarrow_SocialFriendsScreen_LayoutTestList(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_LayoutTestList);
    using namespace SkarrowSocialFriends;
    // BuildRows may have set this from test friends. Clearing it here, before Refresh looks at it,
    // keeps them from triggering a notice to the social manager.
    NullCheck(self)->newBeat = false;
    if (SkarrowUI::Alive(self->fitter))
        self->fitter->contentTopOffset = self->baseTopOffset + 40.0f;
    SetLocalPosition(self->header, self->headerBasePosition - Vector3f(0.0f, 46.0f, 0.0f));
    Reposition(self->currentList);
    if (SkarrowUI::Alive(self))
        Fit(self->fitter);
}

// Chooses which lists and connect rows to show from the login flags and status bits, builds the
// rows in the list chosen last, and then lays it out and scrolls. Several branches end after
// showing connect rows and build no friend rows. It does not clear anything first, so rows would
// pile up without a ClearAll before it, as Reload does.
extern "C" void Skarrow_SocialFriendsScreen_Refresh(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_Refresh);
    using namespace SkarrowSocialFriends;
    NullCheck(self);
    QorvArray* friends = Skarrow_SocialFriendsScreen_SortedFriends(nullptr);
    const int32_t g = Skarrow_SocialStatus_GetLoginFlags(nullptr);
    const bool facebookSet = Skarrow_SocialFriendsScreen_IsFacebookStatusSet(nullptr);
    const bool gameCenterSet = Skarrow_SocialFriendsScreen_IsGameCenterStatusSet(nullptr);
    // Reset on each refresh, because the choice of layout further down depends on it and an
    // earlier refresh may have used test friends.
    self->testMode = false;
    // Every Show step may run script code: the screen is looked at again after each.
    bool useTestData = false;
    // Ends with the Facebook list current. Without the Game Center status bit its page is shown
    // too and no rows are built, otherwise the rows go into the Facebook list.
    if (g == 2)
    {
        Skarrow_SocialFriendsScreen_ShowFacebookList(self, nullptr);
        if (!gameCenterSet)
        {
            if (SkarrowUI::Alive(self))
                Skarrow_SocialFriendsScreen_ShowGameCenterList(self, nullptr);
            return;
        }
    }
    else if (g == 3)
    {
        // With neither bit set, both pages are shown and no rows follow. With exactly one set, the
        // page of the service whose bit is missing is shown and gets the rows, and with both set
        // the combined list does.
        if (!facebookSet && !gameCenterSet)
        {
            Skarrow_SocialFriendsScreen_ShowFacebookList(self, nullptr);
            if (SkarrowUI::Alive(self))
                Skarrow_SocialFriendsScreen_ShowGameCenterList(self, nullptr);
            return;
        }
        if (facebookSet && !gameCenterSet)
            Skarrow_SocialFriendsScreen_ShowGameCenterList(self, nullptr);
        else if (!facebookSet && gameCenterSet)
            Skarrow_SocialFriendsScreen_ShowFacebookList(self, nullptr);
        else
            Skarrow_SocialFriendsScreen_ShowCombinedList(self, nullptr);
    }
    else
    {
        if (Skarrow_GameCenterConnectRow_get_GameCenterState(nullptr) != 0)
        {
            Skarrow_SocialFriendsScreen_ShowFacebookList(self, nullptr);
            if (SkarrowUI::Alive(self))
                Skarrow_SocialFriendsScreen_ShowGameCenterList(self, nullptr);
            return;
        }
        Skarrow_SocialManager_t* social = LiveSocial();
        const int32_t loginState = social != nullptr ? Skarrow_SocialManager_get_FacebookLoginState(social, nullptr) : 0;
        // Test friends are used when g and the login state are both 0, or when there are no
        // friends to list. SortedFriends does not return null, so the length can be read directly.
        if ((g == 0 && loginState == 0) || qorv::codegen::ArrayLength(friends) == 0)
            useTestData = true;
        else
        {
            Skarrow_SocialFriendsScreen_ShowGameCenterList(self, nullptr);
            if (!SkarrowUI::Alive(self))
                return;
            const bool forced = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->forceSocialLogin;
            // For g of 0, and for 1 without the Facebook bit and without the debug flag, both
            // pages are shown and no rows are built. In the remaining cases the rows go into the
            // Game Center list selected above.
            if (g == 0 || (g == 1 && !facebookSet && !forced))
            {
                Skarrow_SocialFriendsScreen_ShowFacebookList(self, nullptr);
                return;
            }
        }
    }
    if (!SkarrowUI::Alive(self))
        return;
    if (useTestData)
    {
        // None of the Show methods has run on this path, so leaving here makes no page visible.
        if (!Skarrow_FriendsTestData_get_IsAvailable(nullptr))
        {
            LogError(self, "no friends and no test friends to list");
            return;
        }
        friends = Skarrow_FriendsTestData_Load(nullptr);
        Skarrow_SocialFriendsScreen_ShowAllLists(self, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
        // Set only once the lists are up, and read below to select the test layout over the
        // combined one, since both use the same list.
        self->testMode = true;
    }
    Skarrow_SocialFriendsScreen_BuildRows(self, friends, nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    // BuildRows comes before any layout because the lists can only be arranged, and the scroll
    // distance worked out, when the rows exist.
    if (!self->testMode && self->currentList == self->combinedList)
        Skarrow_SocialFriendsScreen_LayoutCombinedList(self, nullptr);
    else if (self->testMode)
        Skarrow_SocialFriendsScreen_LayoutTestList(self, nullptr);
    else
    {
        // A single service's list: its tab goes to the header's recorded position. If the current
        // list matches neither, tabRoot stays null and SetLocalPosition ignores it.
        VexelEngine_GameObject_t* tabRoot = nullptr;
        if (self->currentList == self->gameCenterList)
            tabRoot = self->gameCenterTabRoot;
        else if (self->currentList == self->facebookList)
            tabRoot = self->facebookTabRoot;
        else
            LogError(self, "the current list is neither the Game Center nor the social network list");
        SetLocalPosition(tabRoot, self->headerBasePosition);
        Skarrow_UIPanel_t* panel = ListPanel(self, QORV_CLASS("Skarrow.UIPanel"));
        // Has to come before ScrollToOwnRow below. It returns the content to its start and sets
        // appliedScroll to zero, so the step there covers the full distance.
        ResetListScroll(self, QORV_CLASS("Skarrow.UIScrollView"));
        if (SkarrowUI::Alive(panel))
        {
            auto* view = SkarrowUI::ComponentOf<Skarrow_UIScrollView_t>(panel, QORV_CLASS("Skarrow.UIScrollView"));
            if (SkarrowUI::Alive(view))
                Skarrow_UIScrollView_ConstrainToPanel_Boolean(view, true, nullptr);
        }
        if (!SkarrowUI::Alive(self))
            return;
        Reposition(self->currentList);
        if (SkarrowUI::Alive(self) && SkarrowUI::Alive(panel))
            Skarrow_SocialFriendsScreen_ScrollToOwnRow(self, panel, nullptr);
    }
    if (!SkarrowUI::Alive(self))
        return;
    // Runs after the layout, which clears newBeat for test friends.
    if (self->newBeat)
        Skarrow_SocialFriendsScreen_BragIfNewHighscore(self, nullptr);
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(self->currentList))
        return;
    // The layout sought here sits two levels above the list, while ListPanel finds the panel one
    // level above.
    VexelEngine_Transform_t* grandparent = ParentOf(ParentOf(SkarrowUI::TransformOf(self->currentList)));
    if (grandparent != nullptr)
        Fit(SkarrowUI::ComponentOf<Skarrow_ScrollAreaLayout_t>(grandparent, QORV_CLASS("Skarrow.ScrollAreaLayout")));
    // Starts the delayed scroll in Update. Branches that returned earlier built no complete list
    // and do not get here.
    if (SkarrowUI::Alive(self))
        self->scrollFramesLeft = kScrollFrames;
}

// Repeats the scroll to the own row a few frames after a refresh. For the combined and test lists
// this is the first scroll to that row, since their layouts do not call ScrollToOwnRow.
extern "C" void Skarrow_SocialFriendsScreen_Update(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_Update);
    if (NullCheck(self)->scrollFramesLeft < 0)
        return;
    // Tests the old value and then lowers it. Starting from 2, two calls return here with 1 and 0
    // left, and the third goes on.
    if (self->scrollFramesLeft-- > 0)
        return;
    // Back to idle before any other call, so the scroll runs once per refresh even if there is no
    // panel.
    self->scrollFramesLeft = -1;
    Skarrow_UIPanel_t* panel = SkarrowSocialFriends::ListPanel(self, QORV_CLASS("Skarrow.UIPanel"));
    if (!SkarrowUI::Alive(panel))
        return;
    // The panel is brought up to date before its clip region is read for the distance. That call
    // may destroy the screen or the panel, hence the check after it.
    Skarrow_UIPanel_Refresh(panel, nullptr);
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(panel))
        Skarrow_SocialFriendsScreen_ScrollToOwnRow(self, panel, nullptr);
}

// Rebuilds the screen from scratch. The rows are told first, then the beaten friends and the
// previous highscore are reset, and the old content is cleared before Refresh builds anew.
extern "C" void Skarrow_SocialFriendsScreen_Reload(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_Reload);
    using namespace SkarrowSocialFriends;
    NullCheck(self);
    // Has to happen before ClearAll, which takes the rows off the list and out of reach of the
    // broadcast. A list where nothing handles the message is not an error.
    if (SkarrowUI::Alive(self->currentList))
        VexelEngine_GameObject_BroadcastMessage_String_VexelEngine_SendMessageOptions(
            SkarrowUI::GameObjectOf(self->currentList), qorv::codegen::NewString(kReloadMessage),
            VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    // The list and the score are reset before Refresh, because BuildRows reads the previous
    // highscore and adds to the beaten list.
    FriendListOps::Clear(Beaten(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.Friend>")));
    Skarrow_PlayerProfile_ResetPreviousHighscore(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    Skarrow_SocialFriendsScreen_ClearAll(self, nullptr);
    if (SkarrowUI::Alive(self))
        Skarrow_SocialFriendsScreen_Refresh(self, nullptr);
}

// Empties the lists, hides the pages and removes the connect rows. currentList keeps pointing to
// the list last selected, so a Show method has to run before rows are built again.
extern "C" void Skarrow_SocialFriendsScreen_ClearAll(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_ClearAll);
    using namespace SkarrowSocialFriends;
    Skarrow_SocialFriendsScreen_ClearLists(NullCheck(self), nullptr);
    // Hiding may run script code: each object is read through the screen again.
    if (SkarrowUI::Alive(self))
        Show(self->header, false);
    if (SkarrowUI::Alive(self))
        Show(self->gameCenterTabRoot, false);
    if (SkarrowUI::Alive(self))
        Show(self->facebookTabRoot, false);
    if (SkarrowUI::Alive(self))
        Show(self->connectPage, false);
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->secondaryPage))
        Show(SkarrowUI::GameObjectOf(self->secondaryPage), false);
    // The connect rows have to go as well: AddConnectRow always adds a new one, and counts the
    // children under the other parent to choose its position.
    if (SkarrowUI::Alive(self))
        DestroyChildren(self->firstConnectParent);
    if (SkarrowUI::Alive(self))
        DestroyChildren(self->secondConnectParent);
}

extern "C" void Skarrow_SocialFriendsScreen_ShowSecondaryPage(FriendsBoard* self, const QorvMethod*)
{
    // ClearAll hides this page along with the others, so showing it has to come afterwards.
    Skarrow_SocialFriendsScreen_ClearAll(NullCheck(self), nullptr);
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->secondaryPage))
        SkarrowSocialFriends::Show(SkarrowUI::GameObjectOf(self->secondaryPage), true);
}

// Replaces whatever is shown with the connect page and hides the badge of each service whose
// connect flag is set in the profile. A badge whose flag is not set is left as it is.
extern "C" void Skarrow_SocialFriendsScreen_ShowConnectPage(FriendsBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialFriendsScreen_ShowConnectPage);
    using namespace SkarrowSocialFriends;
    Skarrow_SocialFriendsScreen_ClearAll(NullCheck(self), nullptr);
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(self->connectPage))
        return;
    Show(self->connectPage, true);
    // The screen is checked before each badge because showing the page or hiding the first badge
    // can run script code that destroys it.
    if (SkarrowUI::Alive(self) &&
        Skarrow_PlayerProfile_get_FacebookConnectFlag(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr))
        Show(self->facebookBadge, false);
    if (SkarrowUI::Alive(self) &&
        Skarrow_PlayerProfile_get_GameCenterConnectFlag(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr))
        Show(self->gameCenterBadge, false);
}
