// Skarrow.FriendsHighscoreAdapter and Skarrow.FriendsHighscorePanel (FriendsHighscorePanel.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Social/FriendsScreenCommon.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendsHighscoreAdapter.h"
#include "Skarrow/FriendsHighscorePanel.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LeaderboardEntryCell.h"
#include "Skarrow/LeaderboardHeaderCell.h"
#include "Skarrow/LeaderboardRow.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialFriendTests.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/SocialLoginNotifier.h"
#include "Skarrow/SocialLoginState.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialSignInPrompt.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/FriendsHighscorePanel.usages.h"

using qorv::codegen::NullCheck;
using FHPanel = Skarrow_FriendsHighscorePanel_t;
using FHAdapter = Skarrow_FriendsHighscoreAdapter_t;
using FHRow = Skarrow_LeaderboardRow_t;

namespace SkarrowFriendsHighscore
{
// The panel's row kinds.
constexpr int32_t kFriend = 0;
// Adding a kind means visiting GetCellKind, PrefabOf and GetCell. GetCell's range test also relies
// on the friend kind being the lowest value and the footer the highest.
constexpr int32_t kHeader = 1;
constexpr int32_t kPlayer = 2;
constexpr int32_t kFooter = 3;
constexpr char kUnknownKindText[] = "FriendsHighscoreAdapter: a row of an unknown kind: ";

using SkarrowUI::Alive;
using RowList = System_Collections_Generic_List_1_Skarrow_LeaderboardRow_t;
using RowOps = qorv::corlib::ListOps<RowList, FHRow*>;

// Adds rows with the running index and rank: friend rows and ranked player rows take the rank and
// raise it.
struct RowBuilder
{
    // The list belongs to the caller; the builder only appends to it, so Rebuild clears it
    // beforehand.
    RowList* rows;
    QorvClass* rowClass;
    // The rank the next ranked row will get. It starts at 1 and moves apart from index, since
    // headers, footers and unranked players take an index but no rank.
    int32_t rank = 1;
    int32_t index = 0;

    FHRow* Add(int32_t kind, bool locked)
    {
        auto* row = qorv::codegen::New<FHRow>(rowClass);
        Skarrow_LeaderboardRow_ctor(row, nullptr);
        row->kind = kind;
        row->locked = locked;
        // The index is counted from 0, so the first row (index 0) is marked odd, the second is
        // not, and so on. Headers and the player's row count too, and so shift the pattern for
        // friends below them.
        row->oddRow = index % 2 == 0;
        ++index;
        RowOps::Add(rows, row);
        return row;
    }
    // An unranked player row still stores the current rank but does not use it up; the ranked flag
    // tells the cell whether the number counts.
    void AddPlayer(bool ranked, bool locked)
    {
        FHRow* row = Add(kPlayer, locked);
        row->ranked = ranked;
        row->rank = rank;
        if (ranked)
            ++rank;
    }
    void AddFriend(Skarrow_Friend_t* friendRecord, bool locked)
    {
        FHRow* row = Add(kFriend, locked);
        row->subject = friendRecord;
        row->rank = rank++;
    }
    void AddHeader(bool headerFlag, bool locked) { Add(kHeader, locked)->headerFlag = headerFlag; }
};

// A null array counts as 0. Rebuild relies on this: it returns on a count of 0 before it asks for
// the array's length.
int32_t CountPassing(QorvArray* friends)
{
    int32_t count = 0;
    for (int32_t i = 0; friends != nullptr && i < qorv::codegen::ArrayLength(friends); ++i)
        if (Skarrow_SocialFriendTests_PlaysTheGame(qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i), nullptr))
            ++count;
    return count;
}

// Both handlers are removed with the very delegates that were added, which is why the panel keeps
// them in fields. The host is tested before the instance is asked for. The fields are cleared even
// when no manager is there, so a second call finds nothing to remove.
void Unsubscribe(FHPanel* self)
{
    if (Skarrow_SocialManager_get_HostExists(nullptr))
        if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
        {
            if (self->friendsHandler != nullptr)
                Skarrow_SocialManager_remove_FriendsUpdated(social, self->friendsHandler, nullptr);
            if (self->loginHandler != nullptr)
                Skarrow_SocialManager_remove_FacebookLoginStateChanged(social, self->loginHandler, nullptr);
        }
    self->friendsHandler = nullptr;
    self->loginHandler = nullptr;
}
} // namespace SkarrowFriendsHighscore

// --- FriendsHighscoreAdapter -----------------------------------------------------------------------

extern "C" void Skarrow_FriendsHighscoreAdapter_ctor(FHAdapter* self, FHPanel* owner,
                                                     SkarrowFriendsHighscore::RowList* rows, const QorvMethod*)
{
    NullCheck(self)->owner = owner;
    // The list is shared with the panel, not copied here, so rows that Rebuild puts into that same
    // list are seen by the adapter without another call.
    self->rows = rows;
    if (owner != nullptr)
    {
        self->friendPrefab = owner->entryPrefab;
        self->headerPrefab = owner->headerPrefab;
        // The player's row uses the same prefab as a friend's; the two differ only in how GetCell
        // fills them.
        self->playerPrefab = owner->entryPrefab;
        self->footerPrefab = owner->footerPrefab;
    }
}

extern "C" void Skarrow_FriendsHighscoreAdapter_SetRows(FHAdapter* self, SkarrowFriendsHighscore::RowList* rows,
                                                        const QorvMethod*)
{
    NullCheck(self)->rows = rows;
    Skarrow_TableViewDataSource_NotifyChanged(reinterpret_cast<Skarrow_TableViewDataSource_t*>(self), 0, nullptr);
}

extern "C" int32_t Skarrow_FriendsHighscoreAdapter_GetCount(FHAdapter* self, const QorvMethod*)
{
    return NullCheck(self)->rows == nullptr ? 0 : SkarrowFriendsHighscore::RowOps::Count(self->rows);
}

// Answers 0, the friend kind, for an index out of range, a null row and a kind it does not know,
// so the table gets one of the four known values in each case.
extern "C" int32_t Skarrow_FriendsHighscoreAdapter_GetCellKind(FHAdapter* self, int32_t rowIndex, const QorvMethod*)
{
    using namespace SkarrowFriendsHighscore;
    if (rowIndex < 0 || rowIndex >= Skarrow_FriendsHighscoreAdapter_GetCount(self, nullptr))
        return 0;
    FHRow* row = RowOps::Get(self->rows, rowIndex);
    const int32_t kind = row != nullptr ? row->kind : kFriend;
    return kind == kHeader || kind == kPlayer || kind == kFooter ? kind : 0;
}

extern "C" VexelEngine_GameObject_t* Skarrow_FriendsHighscoreAdapter_PrefabOf(FHAdapter* self, int32_t kind,
                                                                             const QorvMethod*)
{
    using namespace SkarrowFriendsHighscore;
    NullCheck(self);
    switch (kind)
    {
    case kHeader:
        return self->headerPrefab;
    case kPlayer:
        return self->playerPrefab;
    case kFooter:
        return self->footerPrefab;
    // Unknown kinds fall back to the friend prefab, in step with GetCellKind, which reports them
    // as friends.
    default:
        return self->friendPrefab;
    }
}

// Makes a cell when the table passes none, then fills it from the row. An index out of range hands
// the given cell back untouched, which may be null.
extern "C" Skarrow_ListCell_t* Skarrow_FriendsHighscoreAdapter_GetCell(FHAdapter* self, Skarrow_ListCell_t* cell,
                                                                      int32_t rowIndex, bool measuring,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsHighscoreAdapter_GetCell);
    using namespace SkarrowFriendsHighscore;
    NullCheck(self);
    if (rowIndex < 0 || rowIndex >= Skarrow_FriendsHighscoreAdapter_GetCount(self, nullptr))
        return cell;
    FHRow* row = RowOps::Get(self->rows, rowIndex);
    const int32_t kind = row != nullptr ? row->kind : kFriend;
    // An unknown kind is logged but not refused: from here on it takes the friend's path, with the
    // default prefab, the entry component and InitFriend.
    if (kind < kFriend || kind > kFooter)
        GAME_LOG_ERROR(qorv::codegen::NewString((std::string(kUnknownKindText) + std::to_string(kind)).c_str()), nullptr);
    if (cell == nullptr)
    {
        cell = qorv::codegen::New<Skarrow_ListCell_t>(QORV_CLASS("Skarrow.ListCell"));
        Skarrow_ListCell_ctor(cell, Skarrow_FriendsHighscoreAdapter_PrefabOf(self, kind, nullptr), nullptr);
        // A footer has no component to look up, so its content is left alone; the early return
        // below keeps it from being read as a header or an entry.
        if (Alive(cell->instance) && kind != kFooter)
        {
            QorvClass* cellClass = kind == kHeader ? QORV_CLASS("Skarrow.LeaderboardHeaderCell")
                                                   : QORV_CLASS("Skarrow.LeaderboardEntryCell");
            cell->content = reinterpret_cast<QorvObject*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                cell->instance, SkarrowUI::TypeOf(cellClass), nullptr));
            auto* entry = kind == kHeader ? nullptr
                                          : qorv::codegen::IsInst<Skarrow_LeaderboardEntryCell_t>(
                                                cell->content, QORV_CLASS("Skarrow.LeaderboardEntryCell"));
            if (Alive(entry) && Alive(entry->selectBehaviour) && row != nullptr)
                VexelEngine_Behaviour_set_enabled_Wrapper(
                    reinterpret_cast<VexelEngine_Behaviour_t*>(entry->selectBehaviour), !row->locked, nullptr);
        }
    }
    // A measuring call stops here, once the cell exists with its prefab, and binds no row data.
    // Null rows and footers stop too, as they have nothing to bind.
    if (measuring || row == nullptr || kind == kFooter)
        return cell;
    if (kind == kHeader)
    {
        auto* header = qorv::codegen::IsInst<Skarrow_LeaderboardHeaderCell_t>(cell->content,
                                                                             QORV_CLASS("Skarrow.LeaderboardHeaderCell"));
        // The header's button starts the panel's own log-in flow. If the panel is gone the header
        // gets a null action instead of one bound to a dead object.
        if (Alive(header))
            Skarrow_LeaderboardHeaderCell_Init(
                header,
                Alive(self->owner) ? SkarrowScreenHandlers::NewAction(
                                         QORV_CLASS("System.Action"), self->owner,
                                         QORV_METHOD("Skarrow.FriendsHighscorePanel::StartSocialLogin"))
                                   : nullptr,
                true, row->headerFlag, nullptr);
        return cell;
    }
    auto* entry =
        qorv::codegen::IsInst<Skarrow_LeaderboardEntryCell_t>(cell->content, QORV_CLASS("Skarrow.LeaderboardEntryCell"));
    // The cast gives null when the content is missing or of another type, for instance when the
    // prefab lacks the entry component; the cell is then returned unfilled.
    if (!Alive(entry))
        return cell;
    if (kind == kPlayer)
        Skarrow_LeaderboardEntryCell_InitOwn(entry, row->rank, row->ranked, nullptr);
    else
        Skarrow_LeaderboardEntryCell_InitFriend(entry, row->subject, row->rank, row->oddRow, nullptr);
    // The action is bound to the cell that has just been filled, so it is made anew on each
    // binding. The entry is tested again because the Init call came in between.
    if (Alive(entry))
        row->onSelect = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), entry,
                                                         QORV_METHOD("Skarrow.LeaderboardEntryCell::OnSelect"));
    return cell;
}

// --- FriendsHighscorePanel -------------------------------------------------------------------------

extern "C" void Skarrow_FriendsHighscorePanel_ctor(FHPanel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsHighscorePanel_ctor);
    // The list is made in the constructor because Start hands it to the adapter before the first
    // Rebuild.
    NullCheck(self)->rows =
        SkarrowFriendsHighscore::RowOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.LeaderboardRow>"));
    // -1 stands for no row scrolled to; 0 would be a real row.
    self->scrolledTo = -1;
}

// The adapter is made before Refresh, which skips the table's data source while the adapter is
// null. Without a social manager the panel subscribes to nothing but still builds its rows once.
extern "C" void Skarrow_FriendsHighscorePanel_Start(FHPanel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsHighscorePanel_Start);
    NullCheck(self);
    auto* made = qorv::codegen::New<FHAdapter>(QORV_CLASS("Skarrow.FriendsHighscoreAdapter"));
    Skarrow_FriendsHighscoreAdapter_ctor(made, self, self->rows, nullptr);
    self->adapter = made;
    // Drops handlers left from an earlier run, so that the fields below are not overwritten while
    // their old delegates are still subscribed.
    SkarrowFriendsHighscore::Unsubscribe(self);
    if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
    {
        self->friendsHandler = SkarrowScreenHandlers::NewFlagAction(
            QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
            QORV_METHOD("Skarrow.FriendsHighscorePanel::OnFriendsUpdated"));
        Skarrow_SocialManager_add_FriendsUpdated(social, self->friendsHandler, nullptr);
        self->loginHandler = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                                              QORV_METHOD("Skarrow.FriendsHighscorePanel::Refresh"));
        Skarrow_SocialManager_add_FacebookLoginStateChanged(social, self->loginHandler, nullptr);
    }
    Skarrow_FriendsHighscorePanel_Refresh(self, nullptr);
}

// Removes the friends handler only; the log-in handler stays subscribed until OnDestroy calls
// Unsubscribe.
extern "C" void Skarrow_FriendsHighscorePanel_OnDisable(FHPanel* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->friendsHandler != nullptr && Skarrow_SocialManager_get_HostExists(nullptr))
        if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
            Skarrow_SocialManager_remove_FriendsUpdated(social, self->friendsHandler, nullptr);
    self->friendsHandler = nullptr;
    // ClearPendingHandler takes no owner, so the flag decides: the panel clears the notifier only
    // while it has a log-in of its own waiting.
    if (self->socialLoginPending)
    {
        Skarrow_SocialLoginNotifier_ClearPendingHandler(nullptr);
        self->socialLoginPending = false;
    }
}

extern "C" void Skarrow_FriendsHighscorePanel_OnDestroy(FHPanel* self, const QorvMethod*)
{
    SkarrowFriendsHighscore::Unsubscribe(NullCheck(self));
}

// Exists because the friends event carries a flag that Refresh does not take. The flag is ignored
// and both values rebuild the list.
extern "C" void Skarrow_FriendsHighscorePanel_OnFriendsUpdated(FHPanel* self, bool, const QorvMethod*)
{
    if (SkarrowUI::Alive(self))
        Skarrow_FriendsHighscorePanel_Refresh(self, nullptr);
}

// Picks the row two above the player's, so some rows before it can be seen. A player at index 5
// gives 3, one at index 2 gives 0; at index 0 or 1, or with no player row, the answer is -1 for no
// scroll.
extern "C" int32_t Skarrow_FriendsHighscorePanel_ScrollRowFor(SkarrowFriendsHighscore::RowList* rows, const QorvMethod*)
{
    using namespace SkarrowFriendsHighscore;
    int32_t last = -1;
    for (int32_t i = 0; rows != nullptr && i < RowOps::Count(rows); ++i)
        if (FHRow* row = RowOps::Get(rows, i); row != nullptr && row->kind == kPlayer)
            last = i;
    return last >= 2 ? last - 2 : -1;
}

// The order matters: rows first, then the scroll view's reset, then the data source, and the
// scroll to the player last, since an earlier reset would otherwise undo it. Objects are tested
// again between steps because the calls can run code that destroys them.
extern "C" void Skarrow_FriendsHighscorePanel_Refresh(FHPanel* self, const QorvMethod*)
{
    using namespace SkarrowFriendsHighscore;
    if (!Alive(self))
        return;
    Skarrow_FriendsHighscorePanel_Rebuild(self, nullptr);
    if (Alive(self->scrollView))
    {
        Skarrow_UIScrollView_ResetClippingPosition(self->scrollView, nullptr);
        if (Alive(self->scrollView))
            Skarrow_UIScrollView_SyncBars_Boolean(self->scrollView, true, nullptr);
    }
    if (!Alive(self))
        return;
    if (Alive(self->listView) && self->adapter != nullptr)
    {
        Skarrow_TableView_SetDataSource(self->listView, reinterpret_cast<Skarrow_TableViewDataSource_t*>(self->adapter),
                                        nullptr);
        if (!Alive(self))
            return;
    }
    // Cleared before the early returns below, so a refresh that does not scroll leaves no row
    // number from the previous one.
    self->scrolledTo = -1;
    const int32_t s = Skarrow_SocialLoginState_GetState(Skarrow_SocialLoginState_get_Instance(nullptr), nullptr);
    // Outside states 1 to 3 Rebuild puts the player first with at most one header after it, so
    // there is nothing to scroll to. In the editor the scroll is left out in every state.
    if (VexelEngine_Application_get_isEditor_Wrapper(nullptr) || s < 1 || s > 3)
        return;
    const int32_t row = Skarrow_FriendsHighscorePanel_ScrollRowFor(self->rows, nullptr);
    if (row < 0)
        return;
    self->scrolledTo = row;
    SkarrowFriendsCommon::CentreRow(self->listView, row);
}

// Refills the list by log-in state: 4 gives one unranked, locked player row; other states outside
// 1 to 3 add a flagged header below it; 1 to 3 give the ranked list with friends.
extern "C" void Skarrow_FriendsHighscorePanel_Rebuild(FHPanel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsHighscorePanel_Rebuild);
    using namespace SkarrowFriendsHighscore;
    NullCheck(self);
    if (self->rows == nullptr)
        self->rows = RowOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.LeaderboardRow>"));
    // The list is emptied in place, not replaced, because the adapter holds the same object.
    RowOps::Clear(self->rows);
    RowBuilder rows{self->rows, QORV_CLASS("Skarrow.LeaderboardRow")};
    const int32_t s = Skarrow_SocialLoginState_GetState(Skarrow_SocialLoginState_get_Instance(nullptr), nullptr);
    if (s == 4)
    {
        rows.AddPlayer(false, true);
        return;
    }
    if (s < 1 || s > 3)
    {
        rows.AddPlayer(false, true);
        rows.AddHeader(true, true);
        return;
    }
    QorvArray* friends = Skarrow_SocialFriendTests_SortedFriends(nullptr);
    const int32_t passing = CountPassing(friends);
    // Both flags can be set only in state 2, where they exclude each other: 3 passing friends mean
    // few, 4 mean many. In states 1 and 3 both stay false, so a list with friends is unlocked and
    // has no header.
    const bool many = s == 2 && passing > 3;
    const bool few = s == 2 && passing < 4;
    // With no passing friend the player stands alone at rank 1, locked, with a flagged header in
    // state 2 only. Returning here also keeps a null friends array away from the loop below, and
    // no footer is added.
    if (passing == 0)
    {
        rows.AddPlayer(true, true);
        if (s == 2)
            rows.AddHeader(true, few);
        return;
    }
    const int32_t best = Skarrow_PlayerProfile_get_Highscore(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    bool placed = false;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(friends); ++i)
    {
        Skarrow_Friend_t* each = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i);
        if (each == nullptr)
            continue;
        // The player goes before the first friend whose score is not higher, so a tie puts the
        // player ahead. This is the right place only if the friends come sorted from high to low.
        // With scores 900, 700, 300 and 100 and a best of 700, the ranks run: friend 1, player 2,
        // then friends 3, 4 and 5.
        if (!placed && best >= each->score)
        {
            rows.AddPlayer(true, few);
            // With many friends the header follows directly below the player's row, wherever that
            // lands; with few it waits until after the last friend.
            if (many)
                rows.AddHeader(false, few);
            placed = true;
        }
        rows.AddFriend(each, few);
    }
    // Reached when each friend scored higher than the player: the player's row then comes last,
    // with the header after it if there are many friends.
    if (!placed)
    {
        rows.AddPlayer(true, few);
        if (many)
            rows.AddHeader(false, few);
    }
    if (few)
        rows.AddHeader(false, few);
    rows.Add(kFooter, false);
}

// Serves both the header's button and the retry action of the failure popup, so it may run several
// times in one panel's life.
extern "C" void Skarrow_FriendsHighscorePanel_StartSocialLogin(FHPanel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsHighscorePanel_StartSocialLogin);
    if (!SkarrowUI::Alive(self))
        return;
    // The flag and the notifier's handler are set before the log-in starts, so an answer that
    // arrives during the start call already finds them in place.
    self->socialLoginPending = true;
    Skarrow_SocialLoginNotifier_SetPendingHandler(
        SkarrowScreenHandlers::NewFlagAction(QORV_CLASS("System.Action<System.Boolean>"),
                                             QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
                                             QORV_METHOD("Skarrow.FriendsHighscorePanel::OnPendingReport")),
        nullptr);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    const bool started =
        social != nullptr &&
        Skarrow_SocialManager_StartFacebookLogin(
            social,
            SkarrowScreenHandlers::NewFlagAction(QORV_CLASS("System.Action<System.Boolean>"),
                                                 QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
                                                 QORV_METHOD("Skarrow.FriendsHighscorePanel::OnSocialLoginResult")),
            nullptr);
    // As in the screens' flow, a refused log-in (age gate, a log-in already running) stays pending
    // until the notifier reports a logged-out player or the panel is disabled.
    Skarrow_SocialLoginFlow_OnSocialLoginStarted(started, nullptr);
}

// Success leads to the reward popup, or to a plain result popup once all rewards are granted.
// Failure is reported only while the log-in is still pending, so a failure that comes after
// OnDisable shows nothing.
extern "C" void Skarrow_FriendsHighscorePanel_OnSocialLoginResult(FHPanel* self, bool success, const QorvMethod*)
{
    if (!SkarrowUI::Alive(self))
        return;
    if (success)
    {
        if (Skarrow_SocialSignInPrompt_get_AllRewardsGranted(nullptr))
            Skarrow_SocialLoginFlow_QueueSocialResultPopup(true, nullptr, nullptr);
        else
            Skarrow_SocialLoginFlow_PushSocialRewardPopup(nullptr);
    }
    else if (self->socialLoginPending)
        Skarrow_FriendsHighscorePanel_OnLoginCancelled(self, nullptr);
    Skarrow_SocialLoginNotifier_ClearPendingHandler(nullptr);
    // Tested again, as the popup and notifier calls above may have destroyed the panel.
    if (SkarrowUI::Alive(self))
        self->socialLoginPending = false;
}

// Acts on a logged-out report only; a successful log-in is left to OnSocialLoginResult, so its
// popup is not queued from here as well.
extern "C" void Skarrow_FriendsHighscorePanel_OnPendingReport(FHPanel* self, bool loggedIn, const QorvMethod*)
{
    if (!loggedIn)
        Skarrow_FriendsHighscorePanel_OnLoginCancelled(self, nullptr);
}

// A failed result and a logged-out report can both lead here for one attempt. The pending flag
// lets the first through and turns the second away, so one attempt queues one failure popup.
extern "C" void Skarrow_FriendsHighscorePanel_OnLoginCancelled(FHPanel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsHighscorePanel_OnLoginCancelled);
    if (!SkarrowUI::Alive(self) || !self->socialLoginPending)
        return;
    // Cleared before the popup is queued, because the popup's retry action calls StartSocialLogin,
    // which sets the flag again for the new attempt.
    self->socialLoginPending = false;
    Skarrow_SocialLoginFlow_QueueSocialResultPopup(
        false,
        SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                         QORV_METHOD("Skarrow.FriendsHighscorePanel::StartSocialLogin")),
        nullptr);
}
