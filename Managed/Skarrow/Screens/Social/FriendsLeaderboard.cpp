// Skarrow.SocialLoginState, LeaderboardRow, FriendsLeaderboardSource and FriendsLeaderboardScreen
// (FriendsLeaderboard.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Social/FriendsScreenCommon.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/BeatenFriendsPanel.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendsBoardScreen.h"
#include "Skarrow/FriendsTestData.h"
#include "Skarrow/FriendsLeaderboardScreen.h"
#include "Skarrow/FriendsLeaderboardSource.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InviteLink.h"
#include "Skarrow/InviteCandidate.h"
#include "Skarrow/LeaderboardEntryCell.h"
#include "Skarrow/LeaderboardHeaderCell.h"
#include "Skarrow/LeaderboardRow.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialFriendTests.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/SocialLoginState.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/FriendsLeaderboard.usages.h"

using qorv::codegen::NullCheck;
using FLBoard = Skarrow_FriendsLeaderboardScreen_t;
using FLSource = Skarrow_FriendsLeaderboardSource_t;
using FLRow = Skarrow_LeaderboardRow_t;
using FLLoginState = Skarrow_SocialLoginState_t;

namespace SkarrowFriendsLeaderboard
{
// LeaderboardRow's kinds, SocialLoginState's states, the screen's notice texts and the iPhone's
// platform id.
constexpr int32_t kFriend = 0;
constexpr int32_t kHeader = 1;
constexpr int32_t kPlayer = 2;
constexpr int32_t kCandidate = 3;
// GetCell accepts a kind as known when it lies between kFriend and kFooter, so the five values
// must stay contiguous, and a new kind needs that range moved as well as a case in GetCellKind and
// PrefabOf.
constexpr int32_t kFooter = 4;
constexpr int32_t kIphoneNoticeText = 1182;
constexpr int32_t kNoticeText = 1183;
constexpr int32_t kIphonePlatform = 8;
constexpr char kUnknownKindText[] = "FriendsLeaderboardSource: a row of an unknown kind: ";

using SkarrowUI::Alive;
using SkarrowFriendsCommon::ReAnchor;
using SkarrowFriendsCommon::ShowObject;
using SkarrowFriendsCommon::Unsubscribe;
using RowList = System_Collections_Generic_List_1_Skarrow_LeaderboardRow_t;
using RowOps = qorv::corlib::ListOps<RowList, FLRow*>;
using CandidateList = System_Collections_Generic_List_1_Skarrow_InviteCandidate_t;
using CandidateOps = qorv::corlib::ListOps<CandidateList, Skarrow_InviteCandidate_t*>;

// Adds rows with the running index and rank: every row's oddRow is its index being even; friend,
// candidate and player rows take the rank, and all but an unranked player row raise it.
struct RowBuilder
{
    // The screen's own list, appended to in place. The builder never clears it, so Refresh empties
    // it before a builder starts.
    RowList* rows;
    QorvClass* rowClass;
    int32_t rank = 1;
    int32_t index = 0;

    // Headers and the footer advance the index too, so they count towards the striping: a player
    // at index 0 is odd, the header at 1 is not, and the first candidate at 2 is odd again.
    FLRow* Add(int32_t kind)
    {
        auto* row = qorv::codegen::New<FLRow>(rowClass);
        Skarrow_LeaderboardRow_ctor(row, nullptr);
        row->kind = kind;
        row->oddRow = index % 2 == 0;
        ++index;
        RowOps::Add(rows, row);
        return row;
    }
    // A ranked player uses up a rank: after two friends it takes 3 and the next friend gets 4. An
    // unranked one leaves the counter alone, so the first candidate after it still gets rank 1.
    FLRow* AddPlayer(bool ranked, bool locked)
    {
        FLRow* row = Add(kPlayer);
        row->ranked = ranked;
        row->locked = locked;
        row->rank = rank;
        if (ranked)
            ++rank;
        return row;
    }
    // The record is stored without a null test; FillFriends skips null entries before it calls
    // this.
    FLRow* AddFriend(Skarrow_Friend_t* friendRecord, bool locked)
    {
        FLRow* row = Add(kFriend);
        row->subject = friendRecord;
        row->locked = locked;
        row->rank = rank++;
        return row;
    }
    FLRow* AddHeader(bool headerFlag)
    {
        FLRow* row = Add(kHeader);
        row->headerFlag = headerFlag;
        return row;
    }
    // A null list adds nothing. Ranks run on from the rows already added, so with two friends and
    // a ranked player above, the first candidate gets rank 4.
    void AddCandidates(CandidateList* candidates)
    {
        for (int32_t i = 0; candidates != nullptr && i < CandidateOps::Count(candidates); ++i)
        {
            FLRow* row = Add(kCandidate);
            row->candidate = CandidateOps::Get(candidates, i);
            row->rank = rank++;
        }
    }
};

// The text is looked up and set only when the notice is turned on; turning it off just hides the
// label's object.
void ShowNotice(FLBoard* self, bool on)
{
    if (!Alive(self->noticeLabel))
        return;
    ShowObject(SkarrowUI::GameObjectOf(self->noticeLabel), on);
    if (on)
        Skarrow_UILabel_set_text(
            self->noticeLabel,
            Skarrow_Strings_Get(VexelEngine_Application_get_platform_Wrapper(nullptr) == kIphonePlatform ? kIphoneNoticeText
                                                                                                       : kNoticeText,
                                nullptr),
            nullptr);
}

// A null array counts as 0, which reads as too few friends whenever minFriends is above 0.
int32_t CountPlaying(QorvArray* friends)
{
    int32_t count = 0;
    for (int32_t i = 0; friends != nullptr && i < qorv::codegen::ArrayLength(friends); ++i)
        if (Skarrow_SocialFriendTests_PlaysTheGame(qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i), nullptr))
            ++count;
    return count;
}
} // namespace SkarrowFriendsLeaderboard

// --- SocialLoginState ------------------------------------------------------------------------------

extern "C" void Skarrow_SocialLoginState_ctor(FLLoginState*, const QorvMethod*) {}

// Made on first use and then shared through the class statics. Callers that must not create it can
// ask get_HasInstance first.
extern "C" FLLoginState* Skarrow_SocialLoginState_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginState_get_Instance);
    auto* statics = Skarrow_SocialLoginState_Statics(QORV_CLASS("Skarrow.SocialLoginState"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<FLLoginState>(QORV_CLASS("Skarrow.SocialLoginState"));
        Skarrow_SocialLoginState_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

extern "C" bool Skarrow_SocialLoginState_get_HasInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginState_get_HasInstance);
    return Skarrow_SocialLoginState_Statics(QORV_CLASS("Skarrow.SocialLoginState"))->instance != nullptr;
}

// Only the static reference is dropped. The next get_Instance builds a new object, and handlers
// attached to the old object's changed field are not carried over.
extern "C" void Skarrow_SocialLoginState_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialLoginState_Discard);
    Skarrow_SocialLoginState_Statics(QORV_CLASS("Skarrow.SocialLoginState"))->instance = nullptr;
}

// A service counts as connected only when its bit is set both in the login flags and in the
// manager's status flags. With login flags 3 and status flags 1, only the first service passes and
// the state becomes 1.
extern "C" void Skarrow_SocialLoginState_UpdateState(FLLoginState* self, const QorvMethod*)
{
    NullCheck(self);
    const int32_t f = Skarrow_SocialStatus_GetLoginFlags(nullptr);
    int32_t g = 0;
    // Without a host the manager is not asked for, and the status flags stay 0. Both services then
    // count as disconnected, so the result can only be 0 or 4.
    if (Skarrow_SocialManager_get_HostExists(nullptr))
        if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
            g = Skarrow_SocialManager_get_StatusFlags(social, nullptr);
    const bool socialNetwork = (f & 1) != 0 && (g & 1) != 0;
    const bool gameCenter = (f & 2) != 0 && (g & 2) != 0;
    int32_t s = 0;
    // The restriction is tested first and so overrides any login; state 4 is reached even with
    // both services connected.
    if (Skarrow_AgeRestriction_get_IsRestricted(nullptr))
        s = 4;
    else if (socialNetwork && gameCenter)
        s = 3;
    else if (socialNetwork)
        s = 1;
    else if (gameCenter)
        s = 2;
    Skarrow_SocialLoginState_SetState(self, s, nullptr);
}

// The state is recomputed on each read, so calling this can itself fire the changed action.
extern "C" int32_t Skarrow_SocialLoginState_GetState(FLLoginState* self, const QorvMethod*)
{
    Skarrow_SocialLoginState_UpdateState(NullCheck(self), nullptr);
    return self->state;
}

// Handlers hear about real changes only; setting the current value again returns early.
extern "C" void Skarrow_SocialLoginState_SetState(FLLoginState* self, int32_t s, const QorvMethod*)
{
    if (NullCheck(self)->state == s)
        return;
    // Stored before the action runs, so a handler that reads the state sees the new value, and
    // setting the same value from inside the handler ends at the test above.
    self->state = s;
    if (System_Action_1_Int32_t* changed = self->changed)
        System_Action_1_Invoke_Int32(changed, s, nullptr);
}

// --- LeaderboardRow --------------------------------------------------------------------------------

extern "C" void Skarrow_LeaderboardRow_ctor(FLRow*, const QorvMethod*) {}

// --- FriendsLeaderboardSource ----------------------------------------------------------------------

extern "C" void Skarrow_FriendsLeaderboardSource_ctor(FLSource* self, FLBoard* owner,
                                                      SkarrowFriendsLeaderboard::RowList* rows,
                                                      VexelEngine_GameObject_t* rowPrefab,
                                                      VexelEngine_GameObject_t* headerPrefab,
                                                      VexelEngine_GameObject_t* footerPrefab, const QorvMethod*)
{
    NullCheck(self)->owner = owner;
    self->rows = rows;
    // One row prefab serves friend, player and candidate rows; the separate fields let PrefabOf
    // pick by row kind.
    self->friendPrefab = rowPrefab;
    self->headerPrefab = headerPrefab;
    self->playerPrefab = rowPrefab;
    self->candidatePrefab = rowPrefab;
    self->footerPrefab = footerPrefab;
}

// The new list is in place before the notification goes out, so a listener that asks for the count
// or a cell gets the new rows.
extern "C" void Skarrow_FriendsLeaderboardSource_SetRows(FLSource* self, SkarrowFriendsLeaderboard::RowList* rows,
                                                         const QorvMethod*)
{
    NullCheck(self)->rows = rows;
    Skarrow_TableViewDataSource_NotifyChanged(reinterpret_cast<Skarrow_TableViewDataSource_t*>(self), 0, nullptr);
}

extern "C" int32_t Skarrow_FriendsLeaderboardSource_GetCount(FLSource* self, const QorvMethod*)
{
    return NullCheck(self)->rows == nullptr ? 0 : SkarrowFriendsLeaderboard::RowOps::Count(self->rows);
}

// Returns a cell kind, which is numbered differently from a row kind: a footer row (4) gives 3,
// while a candidate row (3) gives 0 and so shares its kind with friend rows. An index out of range
// and a null row also give 0.
extern "C" int32_t Skarrow_FriendsLeaderboardSource_GetCellKind(FLSource* self, int32_t rowIndex, const QorvMethod*)
{
    using namespace SkarrowFriendsLeaderboard;
    if (rowIndex < 0 || rowIndex >= Skarrow_FriendsLeaderboardSource_GetCount(self, nullptr))
        return 0;
    FLRow* row = RowOps::Get(self->rows, rowIndex);
    switch (row != nullptr ? row->kind : kFriend)
    {
    case kHeader:
        return 1;
    case kPlayer:
        return 2;
    case kFooter:
        return 3;
    default:
        return 0;
    }
}

// Takes the row's kind, not the result of GetCellKind: 3 here means a candidate, not a footer.
// Unknown kinds get the friend prefab.
extern "C" VexelEngine_GameObject_t* Skarrow_FriendsLeaderboardSource_PrefabOf(FLSource* self, int32_t kind,
                                                                              const QorvMethod*)
{
    using namespace SkarrowFriendsLeaderboard;
    NullCheck(self);
    switch (kind)
    {
    case kHeader:
        return self->headerPrefab;
    case kPlayer:
        return self->playerPrefab;
    case kCandidate:
        return self->candidatePrefab;
    case kFooter:
        return self->footerPrefab;
    default:
        return self->friendPrefab;
    }
}

// Builds a cell when none is passed in, otherwise reuses the given one, then binds the row's data
// to it. The build step depends on the kind alone, so a measuring call can stop before any data is
// bound.
extern "C" Skarrow_ListCell_t* Skarrow_FriendsLeaderboardSource_GetCell(FLSource* self, Skarrow_ListCell_t* cell,
                                                                       int32_t rowIndex, bool measuring,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsLeaderboardSource_GetCell);
    using namespace SkarrowFriendsLeaderboard;
    NullCheck(self);
    // An index out of range hands back the caller's cell untouched, which may be null.
    if (rowIndex < 0 || rowIndex >= Skarrow_FriendsLeaderboardSource_GetCount(self, nullptr))
        return cell;
    FLRow* row = RowOps::Get(self->rows, rowIndex);
    const int32_t kind = row != nullptr ? row->kind : kFriend;
    const bool known = kind >= kFriend && kind <= kFooter;
    // An unknown kind is logged but not refused: it falls through the tests below and is built and
    // bound like a friend row.
    if (!known)
        GAME_LOG_ERROR(qorv::codegen::NewString((std::string(kUnknownKindText) + std::to_string(kind)).c_str()), nullptr);
    if (cell == nullptr)
    {
        cell = qorv::codegen::New<Skarrow_ListCell_t>(QORV_CLASS("Skarrow.ListCell"));
        Skarrow_ListCell_ctor(cell, Skarrow_FriendsLeaderboardSource_PrefabOf(self, kind, nullptr), nullptr);
        // Footer cells get no content component, since nothing is ever bound to them.
        if (Alive(cell->instance) && kind != kFooter)
        {
            QorvClass* cellClass = kind == kHeader ? QORV_CLASS("Skarrow.LeaderboardHeaderCell")
                                                   : QORV_CLASS("Skarrow.LeaderboardEntryCell");
            cell->content = reinterpret_cast<QorvObject*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                cell->instance, SkarrowUI::TypeOf(cellClass), nullptr));
            // Registration happens only when a header cell is built, so a reused one is not
            // registered a second time by this method.
            if (kind == kHeader)
                Skarrow_InviteLink_RegisterHeader(VexelEngine_GameObject_get_transform_Wrapper(cell->instance, nullptr),
                                                  nullptr);
        }
    }
    // A null row still gets a cell, built as a friend cell, but there is no data to bind to it.
    if (measuring || row == nullptr)
        return cell;
    if (kind == kHeader)
    {
        // The cast gives null when the reused cell holds another kind of content, and the header
        // is then left unbound.
        auto* header = qorv::codegen::IsInst<Skarrow_LeaderboardHeaderCell_t>(cell->content,
                                                                             QORV_CLASS("Skarrow.LeaderboardHeaderCell"));
        if (Alive(header))
            Skarrow_LeaderboardHeaderCell_Init(
                header,
                Alive(self->owner) ? SkarrowScreenHandlers::NewAction(
                                         QORV_CLASS("System.Action"), self->owner,
                                         QORV_METHOD("Skarrow.FriendsLeaderboardScreen::ConnectSocial"))
                                   : nullptr,
                true, row->headerFlag, nullptr);
        return cell;
    }
    if (kind == kFooter)
        return cell;
    auto* entry =
        qorv::codegen::IsInst<Skarrow_LeaderboardEntryCell_t>(cell->content, QORV_CLASS("Skarrow.LeaderboardEntryCell"));
    // Covers a prefab without the entry component as well as an entry destroyed since the cell was
    // built.
    if (!Alive(entry))
        return cell;
    if (kind == kPlayer)
        Skarrow_LeaderboardEntryCell_InitOwn(entry, row->rank, row->ranked, nullptr);
    else if (kind == kCandidate)
        Skarrow_LeaderboardEntryCell_InitCandidate(entry, row->candidate, row->rank, row->oddRow, nullptr);
    else
    {
        // Among the entry rows, only friend rows act on locked here: it switches off the entry's
        // select behaviour. A player row's locked value is not read in this method.
        Skarrow_LeaderboardEntryCell_InitFriend(entry, row->subject, row->rank, row->oddRow, nullptr);
        if (Alive(entry) && Alive(entry->selectBehaviour))
            VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(entry->selectBehaviour),
                                                      !row->locked, nullptr);
    }
    // The entry may have gone during its Init call, hence the new test. The action targets the
    // entry now showing the row, so binding the row to another cell replaces it.
    if (Alive(entry))
        row->onSelect = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), entry,
                                                         QORV_METHOD("Skarrow.LeaderboardEntryCell::OnSelect"));
    return cell;
}

// --- FriendsLeaderboardScreen ----------------------------------------------------------------------

extern "C" void Skarrow_FriendsLeaderboardScreen_ctor(FLBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsLeaderboardScreen_ctor);
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // The number of friends needed in login state 2 before rows unlock and the list scrolls to the
    // player.
    self->minFriends = 4;
    // -1 means the list has not been scrolled to any row.
    self->scrolledTo = -1;
    // This list is later handed to the data source, and Refresh clears and refills it in place, so
    // both sides see the same rows.
    self->rows = SkarrowFriendsLeaderboard::RowOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.LeaderboardRow>"));
}

extern "C" void Skarrow_FriendsLeaderboardScreen_Setup(FLBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsLeaderboardScreen_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    // Test friends are parsed only when the screen carries some and none are available yet, and an
    // empty parse leaves the shared statics as they were.
    if (self->testFriends != nullptr && !Skarrow_FriendsTestData_get_IsAvailable(nullptr))
    {
        QorvArray* friends = Skarrow_FriendsBoardScreen_ParseTestFriends(self->testFriends, nullptr);
        if (qorv::codegen::ArrayLength(friends) > 0)
            Skarrow_FriendsTestData_Statics(QORV_CLASS("Skarrow.FriendsTestData"))->friends = friends;
    }
    // Runs before the source is made because Refresh creates the list if it is null; the source
    // then receives a list that exists and is already filled.
    Skarrow_FriendsLeaderboardScreen_Refresh(self, nullptr);
    auto* made = qorv::codegen::New<FLSource>(QORV_CLASS("Skarrow.FriendsLeaderboardSource"));
    Skarrow_FriendsLeaderboardSource_ctor(made, self, self->rows, self->rowPrefab, self->headerPrefab, self->footerPrefab,
                                          nullptr);
    self->source = made;
}

extern "C" void Skarrow_FriendsLeaderboardScreen_Show(FLBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsLeaderboardScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    // Old subscriptions go first, so showing the screen twice in a row does not leave it listening
    // twice.
    SkarrowFriendsLeaderboard::Unsubscribe(self);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    self->resumeHandler = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                                           QORV_METHOD("Skarrow.FriendsLeaderboardScreen::RefreshAll"));
    Skarrow_ScreenController_add_ApplicationResumed(self->resumeHandler, nullptr);
    // When this returns false the screen is not refreshed here; otherwise the handlers are in
    // place before the first refresh.
    if (!SkarrowFriendsCommon::ListenToFriends(self, social, QORV_CLASS("System.Action<System.Boolean>"),
                                               QORV_METHOD("System.Action<System.Boolean>::.ctor"),
                                               QORV_METHOD("Skarrow.FriendsLeaderboardScreen::OnFriendsUpdated"),
                                               QORV_METHOD("Skarrow.FriendsLeaderboardScreen::OnScoresRefreshed")))
        return;
    Skarrow_FriendsLeaderboardScreen_RefreshAll(self, nullptr);
}

extern "C" void Skarrow_FriendsLeaderboardScreen_Hide(FLBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsLeaderboardScreen_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    SkarrowFriendsLeaderboard::Unsubscribe(self);
}

// Disabling drops only the pending login. The event subscriptions are removed in Hide and
// OnDestroy.
extern "C" void Skarrow_FriendsLeaderboardScreen_OnDisable(FLBoard* self, const QorvMethod*)
{
    SkarrowFriendsCommon::DropPendingLogin(self);
}

extern "C" void Skarrow_FriendsLeaderboardScreen_OnDestroy(FLBoard* self, const QorvMethod*)
{
    // Covers a screen destroyed without having been hidden.
    SkarrowFriendsLeaderboard::Unsubscribe(NullCheck(self));
}

// The flag is ignored: the rows are rebuilt whether it is true or false.
extern "C" void Skarrow_FriendsLeaderboardScreen_OnFriendsUpdated(FLBoard* self, bool, const QorvMethod*)
{
    if (SkarrowUI::Alive(self))
        Skarrow_FriendsLeaderboardScreen_RefreshAll(self, nullptr);
}

// Show hands this method over as a handler, so it must exist, but refreshed scores alone do not
// rebuild the list.
extern "C" void Skarrow_FriendsLeaderboardScreen_OnScoresRefreshed(FLBoard*, bool, const QorvMethod*) {}

// Rebuilds the rows first, then the anchors, then gives the table its source, and scrolls last,
// since the scroll position is worked out from the new rows. It also runs as the resume handler
// and after a login.
extern "C" void Skarrow_FriendsLeaderboardScreen_RefreshAll(FLBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsLeaderboardScreen_RefreshAll);
    using namespace SkarrowFriendsLeaderboard;
    if (!Alive(self))
        return;
    Skarrow_FriendsLeaderboardScreen_Refresh(self, nullptr);
    ReAnchor(self->frame);
    if (Alive(self->panelGroup))
    {
        ReAnchor(self->panelGroup);
        VexelEngine_Transform_t* group = SkarrowUI::TransformOf(self->panelGroup);
        const int32_t children = VexelEngine_Transform_get_childCount_Wrapper(group, nullptr);
        // The limit of 4 counts re-anchored rects, not children: if the second of six children has
        // no UIRect, the first, third, fourth and fifth are handled.
        for (int32_t i = 0, done = 0; i < children && done < 4 && Alive(group); ++i)
            if (auto* rect = SkarrowUI::ComponentOf<Skarrow_UIRect_t>(VexelEngine_Transform_GetChild_Wrapper(group, i, nullptr),
                                                                    QORV_CLASS("Skarrow.UIRect"));
                Alive(rect))
            {
                ReAnchor(rect);
                ++done;
            }
    }
    if (!Alive(self))
        return;
    // The source is null until Setup has finished, and the table is then left alone.
    if (Alive(self->tableView) && self->source != nullptr)
    {
        Skarrow_TableView_SetDataSource(self->tableView, reinterpret_cast<Skarrow_TableViewDataSource_t*>(self->source),
                                        nullptr);
        // The screen is tested again after the call into the table, before more of its fields are
        // used.
        if (!Alive(self))
            return;
    }
    ReAnchor(self->topRect);
    const int32_t s = Skarrow_SocialLoginState_GetState(Skarrow_SocialLoginState_get_Instance(nullptr), nullptr);
    // Reset before the decision, so it stays at -1 when no scroll follows.
    self->scrolledTo = -1;
    // States 1 and 3 always try to scroll. State 2 does so only with enough playing friends, for
    // example 4 when minFriends is 4. States 0 and 4 stay where they are, even when test friends
    // are shown.
    if (s == 1 || s == 3 ||
        (s == 2 && CountPlaying(Skarrow_SocialFriendTests_SortedFriends(nullptr)) >= self->minFriends))
        Skarrow_FriendsLeaderboardScreen_ScrollToPlayer(self, nullptr);
}

// Picks the row two above the last player row, or -1 when that would be row 0 or less. A player at
// 5 gives 3 and one at 3 gives 1; a player at 2 gives 0 and so -1. With no player row, or a null
// list, the sum is -3 and the result is also -1.
extern "C" int32_t Skarrow_FriendsLeaderboardScreen_ScrollRowFor(SkarrowFriendsLeaderboard::RowList* rows,
                                                                 const QorvMethod*)
{
    using namespace SkarrowFriendsLeaderboard;
    int32_t last = -1;
    for (int32_t i = 0; rows != nullptr && i < RowOps::Count(rows); ++i)
        if (FLRow* row = RowOps::Get(rows, i); row != nullptr && row->kind == kPlayer)
            last = i;
    return last - 2 >= 1 ? last - 2 : -1;
}

extern "C" void Skarrow_FriendsLeaderboardScreen_ScrollToPlayer(FLBoard* self, const QorvMethod*)
{
    using namespace SkarrowFriendsLeaderboard;
    const int32_t row = Skarrow_FriendsLeaderboardScreen_ScrollRowFor(NullCheck(self)->rows, nullptr);
    if (row < 0)
        return;
    self->scrolledTo = row;
    SkarrowFriendsCommon::CentreRow(self->tableView, row);
}

// Rebuilds the row list from the login state and the friends, and sets the invite object and the
// notice to match. It does not touch the table; RefreshAll does that afterwards.
extern "C" void Skarrow_FriendsLeaderboardScreen_Refresh(FLBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsLeaderboardScreen_Refresh);
    using namespace SkarrowFriendsLeaderboard;
    NullCheck(self);
    if (self->rows == nullptr)
        self->rows = RowOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.LeaderboardRow>"));
    // Emptied rather than replaced, because the data source holds the same list object.
    RowOps::Clear(self->rows);
    const int32_t s = Skarrow_SocialLoginState_GetState(Skarrow_SocialLoginState_get_Instance(nullptr), nullptr);
    QorvArray* friends = Skarrow_SocialFriendTests_SortedFriends(nullptr);
    if (s == 1 || s == 3)
    {
        // The last flag is false, so friend rows are never locked here, however few friends there
        // are.
        Skarrow_FriendsLeaderboardScreen_FillFriends(self, true, friends, false, nullptr);
        return;
    }
    if (s == 2)
    {
        // Rows are locked while too few friends play: with minFriends at 4, three playing friends
        // lock them and four do not.
        Skarrow_FriendsLeaderboardScreen_FillFriends(self, false, friends, CountPlaying(friends) < self->minFriends,
                                                     nullptr);
        return;
    }
    // Test friends stand in only when nobody is logged in. They are sorted by score first because
    // FillFriends relies on that order, and they are laid out as in social mode.
    if (s == 0 && self->testFriends != nullptr && Skarrow_FriendsTestData_get_IsAvailable(nullptr))
    {
        Skarrow_FriendsLeaderboardScreen_FillFriends(
            self, true, Skarrow_BeatenFriendsPanel_SortByScore(Skarrow_FriendsTestData_Load(nullptr), nullptr), false,
            nullptr);
        return;
    }
    RowBuilder rows{self->rows, QORV_CLASS("Skarrow.LeaderboardRow")};
    if (s == 4)
    {
        // Under the age restriction the list is a single unlocked, unranked player row, with no
        // header, candidates or invite object.
        rows.AddPlayer(false, false);
        ShowObject(self->inviteObject, false);
    }
    else
    {
        // Logged out without test friends, the player row is locked and unranked, so the
        // candidates below the header are numbered from 1.
        rows.AddPlayer(false, true);
        rows.AddHeader(true);
        rows.AddCandidates(Skarrow_SocialFriendTests_get_Candidates(nullptr));
        ShowObject(self->inviteObject, true);
    }
    ShowNotice(self, false);
}

// Merges the player into the friends by score. The array must run from highest score to lowest,
// since the player goes in at the first friend it equals or beats, and ranks are given in the
// order rows are added.
extern "C" void Skarrow_FriendsLeaderboardScreen_FillFriends(FLBoard* self, bool socialMode, QorvArray* friends, bool few,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsLeaderboardScreen_FillFriends);
    using namespace SkarrowFriendsLeaderboard;
    NullCheck(self);
    RowBuilder rows{self->rows, QORV_CLASS("Skarrow.LeaderboardRow")};
    const int32_t count = friends != nullptr ? qorv::codegen::ArrayLength(friends) : 0;
    // This counts the array's entries, while the few argument comes from the caller and controls
    // locking. In social mode both this and enough are false, so neither a header nor candidates
    // are added.
    const bool fewFriends = !socialMode && count < self->minFriends;
    const bool enough = !socialMode && !fewFriends;
    bool showNotice = false;
    CandidateList* candidates = Skarrow_SocialFriendTests_get_Candidates(nullptr);
    if (count == 0)
    {
        // With no friends at all the player takes rank 1 and is locked whatever few says. This
        // branch adds no footer.
        rows.AddPlayer(true, true);
        if (socialMode)
        {
            ShowObject(self->inviteObject, false);
            showNotice = true;
        }
        else
        {
            rows.AddHeader(false);
            rows.AddCandidates(candidates);
            ShowObject(self->inviteObject, true);
        }
    }
    else
    {
        const int32_t best = Skarrow_PlayerProfile_get_Highscore(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
        bool placed = false;
        bool anyOnNetwork = false;
        for (int32_t i = 0; i < count; ++i)
        {
            Skarrow_Friend_t* each = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i);
            // Null entries use no rank and no row, though they are still part of count.
            if (each == nullptr)
                continue;
            // A tie puts the player above the friend. With a best of 500 and friends at 700, 500
            // and 300, the ranks are friend 1, player 2, friends 3 and 4.
            if (!placed && best >= each->score)
            {
                rows.AddPlayer(true, few);
                // With enough friends the header sits directly below the player, wherever that
                // falls among the friends; with too few it goes after the last friend instead.
                if (enough)
                    rows.AddHeader(false);
                placed = true;
            }
            rows.AddFriend(each, few);
            anyOnNetwork = anyOnNetwork || Skarrow_SocialFriendTests_IsOnSocialNetwork(each, nullptr);
        }
        // Every friend scored higher than the player, or every entry was null, so the player
        // becomes the last ranked row.
        if (!placed)
        {
            rows.AddPlayer(true, few);
            if (enough)
                rows.AddHeader(false);
        }
        // Too few friends: the candidates follow them, with ranks that carry on from the last
        // friend or player.
        if (fewFriends)
        {
            rows.AddHeader(false);
            rows.AddCandidates(candidates);
        }
        ShowObject(self->inviteObject, fewFriends);
        // Added after the candidates so that it is always the last row.
        rows.Add(kFooter);
        // The notice appears in social mode when none of the listed friends is on the social
        // network; a single one that is hides it.
        showNotice = socialMode && !anyOnNetwork;
    }
    ShowNotice(self, showNotice);
}

// Passes OnLoginSucceeded along as the method to run on success, which leads back to RefreshAll.
extern "C" Skarrow_SocialLoginFlow_t* Skarrow_FriendsLeaderboardScreen_get_Flow(FLBoard* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsLeaderboardScreen_get_Flow);
    return SkarrowFriendsCommon::FlowOf(self, QORV_CLASS("Skarrow.SocialLoginFlow"), QORV_CLASS("System.Action"),
                                        QORV_METHOD("Skarrow.FriendsLeaderboardScreen::OnLoginSucceeded"));
}

// Reached from the header cell, whose action is made in GetCell. The getter is passed instead of a
// flow, which leaves it to the shared helper to ask for one.
extern "C" void Skarrow_FriendsLeaderboardScreen_ConnectSocial(FLBoard* self, const QorvMethod*)
{
    SkarrowFriendsCommon::ConnectSocial(self, &Skarrow_FriendsLeaderboardScreen_get_Flow);
}

extern "C" void Skarrow_FriendsLeaderboardScreen_OnLoginSucceeded(FLBoard* self, const QorvMethod*)
{
    SkarrowFriendsCommon::OnLoginSucceeded(self, &Skarrow_FriendsLeaderboardScreen_RefreshAll);
}
