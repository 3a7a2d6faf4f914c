// Skarrow.FriendsRow, FriendsSource and FriendsScreen (FriendsScreen.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Social/FriendsScreenCommon.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/ContactRecord.h"
#include "Skarrow/ContactsState.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendCell.h"
#include "Skarrow/FriendsExtraRow.h"
#include "Skarrow/FriendsRow.h"
#include "Skarrow/FriendsScreen.h"
#include "Skarrow/FriendsSource.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InviteLink.h"
#include "Skarrow/LeaderboardHeaderCell.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialFriendTests.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/FriendsScreen.usages.h"

using qorv::codegen::NullCheck;
using FSScreen = Skarrow_FriendsScreen_t;
using FSSource = Skarrow_FriendsSource_t;
using FSRow = Skarrow_FriendsRow_t;

namespace SkarrowFriendsScreen
{
// FriendsRow's kinds, the screen's texts and the iPhone's platform id.
constexpr int32_t kFriend = 0;
constexpr int32_t kContact = 1;
// Header, extra and footer must stay consecutive and in this order, because GetCellKind tests them
// as one range and subtracts 1.
constexpr int32_t kHeader = 2;
constexpr int32_t kExtra = 3;
constexpr int32_t kFooter = 4;
constexpr int32_t kTitleText = 1231;
// A literal shown as it stands, whereas the numeric text constants around it are ids for
// Skarrow_Strings_Get.
constexpr char kNotConnectedTitle[] = "Friends";
constexpr int32_t kIphoneNoticeText = 1182;
constexpr int32_t kNoticeText = 1183;
constexpr int32_t kIphonePlatform = 8;
constexpr char kUnknownKindText[] = "FriendsSource: a row of an unknown kind: ";

using SkarrowUI::Alive;
using SkarrowFriendsCommon::ReAnchor;
using SkarrowFriendsCommon::ShowObject;
using SkarrowFriendsCommon::Unsubscribe;
using RowList = System_Collections_Generic_List_1_Skarrow_FriendsRow_t;
using RowOps = qorv::corlib::ListOps<RowList, FSRow*>;
using Contacts = System_Collections_Generic_Dictionary_2_String_Skarrow_ContactRecord_t;
using ContactOps = qorv::corlib::DictionaryOps<Contacts, QorvString*, Skarrow_ContactRecord_t*>;

// Appends a row and returns it already in the list, so the caller fills in subject, contact or
// locked afterwards. Row order on the screen is therefore the order of the AddRow calls.
FSRow* AddRow(FSScreen* self, int32_t kind, QorvClass* rowClass)
{
    auto* row = qorv::codegen::New<FSRow>(rowClass);
    Skarrow_FriendsRow_ctor(row, nullptr);
    row->kind = kind;
    // The first row has index 0 and gets oddRow true, the second gets false. Headers and other
    // special rows advance the index as well, so the stripes alternate over the whole list and not
    // per section.
    row->oddRow = self->rowIndex % 2 == 0;
    ++self->rowIndex;
    RowOps::Add(self->rows, row);
    return row;
}

} // namespace SkarrowFriendsScreen

// --- FriendsRow ------------------------------------------------------------------------------------

extern "C" void Skarrow_FriendsRow_ctor(FSRow*, const QorvMethod*) {}

// --- FriendsSource ---------------------------------------------------------------------------------

extern "C" void Skarrow_FriendsSource_ctor(FSSource* self, FSScreen* owner, SkarrowFriendsScreen::RowList* rows,
                                           VexelEngine_GameObject_t* friendRowPrefab,
                                           VexelEngine_GameObject_t* headerPrefab,
                                           VexelEngine_GameObject_t* extraRowPrefab,
                                           VexelEngine_GameObject_t* footerPrefab, const QorvMethod*)
{
    NullCheck(self)->owner = owner;
    // The source shares the screen's list and does not copy it. That is why the screen can clear
    // and refill the list in place without calling SetRows.
    self->rows = rows;
    self->friendRowPrefab = friendRowPrefab;
    self->headerPrefab = headerPrefab;
    self->extraRowPrefab = extraRowPrefab;
    self->footerPrefab = footerPrefab;
}

// For swapping in a different list object; the notification follows the store so that a listener
// reading the source already finds the new rows.
extern "C" void Skarrow_FriendsSource_SetRows(FSSource* self, SkarrowFriendsScreen::RowList* rows, const QorvMethod*)
{
    NullCheck(self)->rows = rows;
    Skarrow_TableViewDataSource_NotifyChanged(reinterpret_cast<Skarrow_TableViewDataSource_t*>(self), 0, nullptr);
}

// A missing list counts as empty, which also makes the range checks in GetCellKind and GetCell
// reject each index.
extern "C" int32_t Skarrow_FriendsSource_GetCount(FSSource* self, const QorvMethod*)
{
    return NullCheck(self)->rows == nullptr ? 0 : SkarrowFriendsScreen::RowOps::Count(self->rows);
}

// Turns a row kind into the cell kind for the table: friend and contact both give 0 because they
// share friendRowPrefab, header gives 1, extra 2 and footer 3. A bad index, a null row or an
// unknown kind also gives 0.
extern "C" int32_t Skarrow_FriendsSource_GetCellKind(FSSource* self, int32_t rowIndex, const QorvMethod*)
{
    using namespace SkarrowFriendsScreen;
    if (rowIndex < 0 || rowIndex >= Skarrow_FriendsSource_GetCount(self, nullptr))
        return 0;
    FSRow* row = RowOps::Get(self->rows, rowIndex);
    const int32_t kind = row != nullptr ? row->kind : kFriend;
    return kind >= kHeader && kind <= kFooter ? kind - 1 : 0;
}

// Expects the row kind from 0 to 4, not the number GetCellKind returns. Passing 1 for a header, as
// GetCellKind reports it, would pick the friend prefab; a header must come in as 2.
extern "C" VexelEngine_GameObject_t* Skarrow_FriendsSource_PrefabOf(FSSource* self, int32_t kind, const QorvMethod*)
{
    using namespace SkarrowFriendsScreen;
    NullCheck(self);
    switch (kind)
    {
    case kHeader:
        return self->headerPrefab;
    case kExtra:
        return self->extraRowPrefab;
    case kFooter:
        return self->footerPrefab;
    default:
        return self->friendRowPrefab;
    }
}

// Serves one row: builds a cell when none is passed, then fills it according to the row's kind. A
// cell passed in is refilled, so it must be of the matching cell kind.
extern "C" Skarrow_ListCell_t* Skarrow_FriendsSource_GetCell(FSSource* self, Skarrow_ListCell_t* cell, int32_t rowIndex,
                                                            bool measuring, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsSource_GetCell);
    using namespace SkarrowFriendsScreen;
    NullCheck(self);
    // A bad index returns the cell untouched, which is null if the caller passed null.
    if (rowIndex < 0 || rowIndex >= Skarrow_FriendsSource_GetCount(self, nullptr))
        return cell;
    FSRow* row = RowOps::Get(self->rows, rowIndex);
    const int32_t kind = row != nullptr ? row->kind : kFriend;
    // An unknown kind is logged but not rejected. It continues as a friend row, since PrefabOf
    // falls back to the friend prefab and the last branch below shows the subject.
    if (kind < kFriend || kind > kFooter)
        GAME_LOG_ERROR(qorv::codegen::NewString((std::string(kUnknownKindText) + std::to_string(kind)).c_str()), nullptr);
    if (cell == nullptr)
    {
        cell = qorv::codegen::New<Skarrow_ListCell_t>(QORV_CLASS("Skarrow.ListCell"));
        Skarrow_ListCell_ctor(cell, Skarrow_FriendsSource_PrefabOf(self, kind, nullptr), nullptr);
        // Extra and footer rows show their prefab as it is and have no component to fill, so
        // content is not looked up for them.
        if (Alive(cell->instance) && kind != kExtra && kind != kFooter)
        {
            QorvClass* cellClass = kind == kHeader ? QORV_CLASS("Skarrow.LeaderboardHeaderCell") : QORV_CLASS("Skarrow.FriendCell");
            cell->content = reinterpret_cast<QorvObject*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                cell->instance, SkarrowUI::TypeOf(cellClass), nullptr));
            // Done only when a header cell is built, so scrolling a reused header back into view
            // does not change the invite target.
            if (kind == kHeader)
                Skarrow_InviteLink_RegisterHeader(VexelEngine_GameObject_get_transform_Wrapper(cell->instance, nullptr),
                                                  nullptr);
        }
    }
    // A measuring call needs just the built cell, so it stops before data is written. A null row
    // has nothing to show.
    if (measuring || row == nullptr || kind == kExtra || kind == kFooter)
        return cell;
    if (kind == kHeader)
    {
        // IsInst yields null when the content is of another class, so a cell of the wrong kind is
        // returned unfilled and not misread.
        auto* header = qorv::codegen::IsInst<Skarrow_LeaderboardHeaderCell_t>(cell->content,
                                                                             QORV_CLASS("Skarrow.LeaderboardHeaderCell"));
        // The header's action leads to ConnectSocial on the owning screen. If that screen is no
        // longer alive, the header is initialised with a null action.
        if (Alive(header))
            Skarrow_LeaderboardHeaderCell_Init(header,
                                               Alive(self->owner) ? SkarrowScreenHandlers::NewAction(
                                                                        QORV_CLASS("System.Action"), self->owner,
                                                                        QORV_METHOD("Skarrow.FriendsScreen::ConnectSocial"))
                                                                  : nullptr,
                                               true, false, nullptr);
        return cell;
    }
    auto* friendCell = qorv::codegen::IsInst<Skarrow_FriendCell_t>(cell->content, QORV_CLASS("Skarrow.FriendCell"));
    if (!Alive(friendCell))
        return cell;
    if (kind == kContact)
        Skarrow_FriendCell_ShowContact(friendCell, row->contact, row->oddRow, nullptr);
    else
    {
        Skarrow_FriendCell_ShowFriend(friendCell, row->subject, row->oddRow, nullptr);
        // A locked row still shows its friend but has its select behaviour switched off. Writing
        // the flag both ways lets a reused cell become selectable again.
        if (Alive(friendCell) && Alive(friendCell->selectBehaviour))
            VexelEngine_Behaviour_set_enabled_Wrapper(
                reinterpret_cast<VexelEngine_Behaviour_t*>(friendCell->selectBehaviour), !row->locked, nullptr);
    }
    // The action targets the cell now showing the row, so it is made again each time the row is
    // filled, possibly with a different cell.
    if (Alive(friendCell))
        row->onSelect = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), friendCell,
                                                         QORV_METHOD("Skarrow.FriendCell::OnSelect"));
    return cell;
}

// --- FriendsScreen ---------------------------------------------------------------------------------

extern "C" void Skarrow_FriendsScreen_ctor(FSScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsScreen_ctor);
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // The list exists from construction on, so ContactRows and Refresh have something to append to
    // even before Setup.
    self->rows = SkarrowFriendsScreen::RowOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.FriendsRow>"));
}

// Prepares the screen and then creates the data source. RefreshAll tolerates a null source, so
// calling it before this is done fills the rows but leaves the table alone.
extern "C" void Skarrow_FriendsScreen_Setup(FSScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsScreen_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    Skarrow_UIScreen_AddCurrencyBar(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr, true, true, true, 0.0f, 0.0f,
                                    0.0f, nullptr);
    // The screen is tested again after the base calls, and setup stops here if it was destroyed on
    // the way.
    if (!SkarrowUI::Alive(self))
        return;
    // Refresh comes before the source is made because it guarantees a non-null list, and the
    // source keeps the pointer it is given.
    Skarrow_FriendsScreen_Refresh(self, nullptr);
    auto* made = qorv::codegen::New<FSSource>(QORV_CLASS("Skarrow.FriendsSource"));
    Skarrow_FriendsSource_ctor(made, self, self->rows, self->friendRowPrefab, self->headerPrefab, self->extraRowPrefab,
                               self->footerPrefab, nullptr);
    self->source = made;
}

extern "C" void Skarrow_FriendsScreen_Show(FSScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    // Must come before resumeHandler is overwritten below, since the old delegate would otherwise
    // be lost when it is needed for removal. This covers Show being called twice without Hide.
    SkarrowFriendsScreen::Unsubscribe(self);
    self->resumeHandler = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                                           QORV_METHOD("Skarrow.FriendsScreen::RefreshAll"));
    Skarrow_ScreenController_add_ApplicationResumed(self->resumeHandler, nullptr);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    // A false result ends Show without the refresh below; the resume handler is already attached
    // by then.
    if (!SkarrowFriendsCommon::ListenToFriends(self, social, QORV_CLASS("System.Action<System.Boolean>"),
                                               QORV_METHOD("System.Action<System.Boolean>::.ctor"),
                                               QORV_METHOD("Skarrow.FriendsScreen::OnFriendsUpdated"),
                                               QORV_METHOD("Skarrow.FriendsScreen::OnScoresRefreshed")))
        return;
    Skarrow_FriendsScreen_RefreshAll(self, nullptr);
}

extern "C" void Skarrow_FriendsScreen_Hide(FSScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsScreen_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    SkarrowFriendsScreen::Unsubscribe(self);
}

extern "C" void Skarrow_FriendsScreen_OnDisable(FSScreen* self, const QorvMethod*)
{
    SkarrowFriendsCommon::DropPendingLogin(self);
}

extern "C" void Skarrow_FriendsScreen_OnDestroy(FSScreen* self, const QorvMethod*)
{
    // Covers a screen destroyed while still shown. After a normal Hide this is a second call, so
    // unsubscribing has to tolerate being repeated.
    SkarrowFriendsScreen::Unsubscribe(NullCheck(self));
}

// The flag sent with the event is ignored: the rows are rebuilt whether it is true or false.
extern "C" void Skarrow_FriendsScreen_OnFriendsUpdated(FSScreen* self, bool, const QorvMethod*)
{
    if (SkarrowUI::Alive(self))
        Skarrow_FriendsScreen_RefreshAll(self, nullptr);
}

// Show registers this as the scores handler, so it has to exist, but a score refresh by itself
// does not rebuild the rows.
extern "C" void Skarrow_FriendsScreen_OnScoresRefreshed(FSScreen*, bool, const QorvMethod*) {}

// Rebuilds the rows and then brings the layout and the table up to date. Show, the resume event,
// the friends event and a successful login all lead here.
extern "C" void Skarrow_FriendsScreen_RefreshAll(FSScreen* self, const QorvMethod*)
{
    using namespace SkarrowFriendsScreen;
    if (!Alive(self))
        return;
    Skarrow_FriendsScreen_Refresh(self, nullptr);
    ReAnchor(self->frame);
    ReAnchor(self->topRect);
    if (Alive(self->tableView) && self->source != nullptr)
    {
        // The source object is the same one as before and its list was just refilled, so it is
        // handed over again after Refresh; in the reverse order the table would be given the old
        // rows.
        Skarrow_TableView_SetDataSource(self->tableView, reinterpret_cast<Skarrow_TableViewDataSource_t*>(self->source),
                                        nullptr);
        if (!Alive(self))
            return;
    }
    ReAnchor(reinterpret_cast<Skarrow_UIRect_t*>(self->noticePanel));
}

// Appends contacts at the current end of the list and adds no header, so the caller decides where
// the section stands.
extern "C" void Skarrow_FriendsScreen_ContactRows(FSScreen* self, bool onlyNotInvited, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsScreen_ContactRows);
    using namespace SkarrowFriendsScreen;
    NullCheck(self);
    Contacts* table = Skarrow_ContactsState_get_Contacts(nullptr);
    // get_Contacts has already logged the missing table, so the screen just goes without contact
    // rows.
    if (table == nullptr || !Alive(self))
        return;
    QorvClass* rowClass = QORV_CLASS("Skarrow.FriendsRow");
    ContactOps::ForEach(table,
                        [&](QorvString*, Skarrow_ContactRecord_t* contact)
                        {
                            if (contact == nullptr)
                                return;
                            // A contact not yet invited always gets a row. An invited one with
                            // count 2 gets a row only when onlyNotInvited is false, and an invited
                            // one with count 0 gets none in either mode.
                            if (!contact->invited || (!onlyNotInvited && contact->count >= 1))
                                AddRow(self, kContact, rowClass)->contact = contact;
                        });
}

// Rebuilds the row list, the title and the notice from the login state. It does not touch the
// table, so a visible screen has to go through RefreshAll.
extern "C" void Skarrow_FriendsScreen_Refresh(FSScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsScreen_Refresh);
    using namespace SkarrowFriendsScreen;
    NullCheck(self);
    if (self->rows == nullptr)
        self->rows = RowOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.FriendsRow>"));
    // The list is emptied in place because the data source holds the same object; a new list here
    // would leave the source on the old rows.
    RowOps::Clear(self->rows);
    // Reset together with the list, so the stripes start the same way after each rebuild.
    self->rowIndex = 0;
    QorvClass* rowClass = QORV_CLASS("Skarrow.FriendsRow");
    const int32_t s = Skarrow_ContactsState_get_State(Skarrow_ContactsState_get_Instance(nullptr), nullptr);
    bool showNotice = false;
    // get_State returns 0 to 3, so in practice this branch is state 0: a header, then the contacts
    // including those already invited, with no friends and no footer.
    if (s < 1 || s > 3)
    {
        AddRow(self, kHeader, rowClass);
        Skarrow_FriendsScreen_ContactRows(self, false, nullptr);
        ShowObject(self->contactsObject, true);
        if (Alive(self->titleLabel))
            Skarrow_UILabel_set_text(self->titleLabel, qorv::codegen::NewString(kNotConnectedTitle), nullptr);
    }
    else
    {
        QorvArray* friends = Skarrow_SocialFriendTests_SortedFriends(nullptr);
        int32_t playing = 0;
        bool anyOnNetwork = false;
        // The loop runs to the end because the number of playing friends is needed, not just
        // whether there are some. Null entries add nothing to either result.
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(friends); ++i)
        {
            Skarrow_Friend_t* each = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i);
            playing += Skarrow_SocialFriendTests_PlaysTheGame(each, nullptr) ? 1 : 0;
            anyOnNetwork = anyOnNetwork || Skarrow_SocialFriendTests_IsOnSocialNetwork(each, nullptr);
        }
        // Three or more playing friends are needed in state 2; with exactly two, many is false and
        // the friends are locked.
        const bool many = s == 2 && playing > 2;
        // States 1 and 3 are the two with the lowest bit set; state 2 is handled by many and
        // locked.
        const bool connected = s == 1 || s == 3;
        // The order differs by state. States 1 and 3 give uninvited contacts, friends, extra row,
        // footer. State 2 with three playing friends gives header, friends, footer. State 2 with
        // two gives locked friends, header, contacts, footer.
        if (connected)
            Skarrow_FriendsScreen_ContactRows(self, true, nullptr);
        else if (many)
            AddRow(self, kHeader, rowClass);
        const bool locked = !many && s == 2;
        // Each non-null friend gets a row, playing or not, in the order SortedFriends returned
        // them.
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(friends); ++i)
            if (Skarrow_Friend_t* each = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i))
            {
                FSRow* row = AddRow(self, kFriend, rowClass);
                row->subject = each;
                row->locked = locked;
            }
        // The same condition as locked: here the header and the contacts come after the friends.
        if (s == 2 && !many)
        {
            AddRow(self, kHeader, rowClass);
            Skarrow_FriendsScreen_ContactRows(self, false, nullptr);
        }
        // Outside state 0, the contacts object is shown only while the friends are locked.
        ShowObject(self->contactsObject, locked);
        if (connected && Skarrow_FriendsExtraRow_get_IsShown(nullptr))
            AddRow(self, kExtra, rowClass);
        // Counted before the footer is added, so the footer does not weigh in the notice test.
        const int32_t beforeFooter = RowOps::Count(self->rows);
        AddRow(self, kFooter, rowClass);
        // The notice needs state 1 or 3, no friend on the network and exactly one row above the
        // footer, be it a contact, a friend or the extra row. With two rows, or none, it stays
        // hidden.
        showNotice = beforeFooter == 1 && !anyOnNetwork && connected;
        if (Alive(self->titleLabel))
            Skarrow_UILabel_set_text(self->titleLabel, Skarrow_Strings_Get(kTitleText, nullptr), nullptr);
    }
    // Runs for both branches, so a notice left from an earlier state is hidden once showNotice is
    // false.
    if (Alive(self->noticePanel))
    {
        ShowObject(SkarrowUI::GameObjectOf(self->noticePanel), showNotice);
        Skarrow_UIWidget_set_alpha(self->noticePanel, showNotice ? 1.0f : 0.0f, nullptr);
        // The text is chosen only while the notice is visible, and a panel without a live label
        // simply keeps what it has.
        if (showNotice)
            if (auto* label = reinterpret_cast<Skarrow_UILabel_t*>(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
                    reinterpret_cast<VexelEngine_Component_t*>(self->noticePanel),
                    SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UILabel")), true, nullptr));
                Alive(label))
                Skarrow_UILabel_set_text(
                    label,
                    Skarrow_Strings_Get(VexelEngine_Application_get_platform_Wrapper(nullptr) == kIphonePlatform
                                            ? kIphoneNoticeText
                                            : kNoticeText,
                                        nullptr),
                    nullptr);
    }
}

// Supplies the login flow with OnLoginSucceeded as its success method. ConnectSocial receives this
// getter as a function pointer, so its signature has to fit that parameter.
extern "C" Skarrow_SocialLoginFlow_t* Skarrow_FriendsScreen_get_Flow(FSScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsScreen_get_Flow);
    return SkarrowFriendsCommon::FlowOf(self, QORV_CLASS("Skarrow.SocialLoginFlow"), QORV_CLASS("System.Action"),
                                        QORV_METHOD("Skarrow.FriendsScreen::OnLoginSucceeded"));
}

// The header cell's action ends up here, bound by method name in Skarrow_FriendsSource_GetCell;
// renaming it means changing that binding too.
extern "C" void Skarrow_FriendsScreen_ConnectSocial(FSScreen* self, const QorvMethod*)
{
    SkarrowFriendsCommon::ConnectSocial(self, &Skarrow_FriendsScreen_get_Flow);
}

// RefreshAll is passed along as the refresh step, so the rows can be rebuilt for the new login
// state.
extern "C" void Skarrow_FriendsScreen_OnLoginSucceeded(FSScreen* self, const QorvMethod*)
{
    SkarrowFriendsCommon::OnLoginSucceeded(self, &Skarrow_FriendsScreen_RefreshAll);
}
