// Skarrow.BoardListButton (BoardListButton.decl): one entry of the menu's board list.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardListButton.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TimedEventManager.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/BoardListButton.usages.h"

using qorv::codegen::NullCheck;
using ListButton = Skarrow_BoardListButton_t;

namespace SkarrowBoardListButton
{
using BoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using BoardMapOps = qorv::corlib::DictionaryOps<BoardMap, int32_t, Skarrow_BoardItem_t*>;
using UpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeListOps = qorv::corlib::ListOps<UpgradeList, Skarrow_BoardUpgrade_t*>;

// Price kinds of the item tables that can count as free. IsFreeBoard and HasFreeUnownedUpgrade
// accept a price of 0 only together with one of these two kinds.
constexpr int32_t kListCoins = 2;
constexpr int32_t kListKeys = 5;
// The one board that uses ownBadge. RefreshState keeps its limitedBadge off, and for every other
// board it keeps ownBadge off.
constexpr int32_t kOwnBadgeBoard = 14;
// The screen controller's cameras that carry the list: the UI camera and the world camera.
constexpr int32_t kListUICamera = 11;
constexpr int32_t kListWorldCamera = 6;

// The catalogue's record of the board. The pointer starts as null, so a board missing from the map
// gives null, and callers must check for that before reading a price or a flag.
Skarrow_BoardItem_t* ListRecord(int32_t board, QorvClass* catalogueClass)
{
    Skarrow_BoardItem_t* item = nullptr;
    BoardMapOps::TryGetValue(Skarrow_ItemCatalogue_Statics(catalogueClass)->Boards, board, &item);
    return item;
}

// The enabled flag of the badge component doubles as the button's memory of what is shown. A badge
// that is not alive counts as off.
bool BadgeOn(VexelEngine_Behaviour_t* badge)
{
    return SkarrowUI::Alive(badge) && VexelEngine_Behaviour_get_enabled_Wrapper(badge, nullptr);
}

// Switches the badge component, not its game object. A badge that is not alive is skipped, so a
// button may lack some of its badges.
void SetBadge(VexelEngine_Behaviour_t* badge, bool on)
{
    if (SkarrowUI::Alive(badge))
        VexelEngine_Behaviour_set_enabled_Wrapper(badge, on, nullptr);
}

Skarrow_PlayerProfile_t* ListProfile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

bool ListUnlocked(int32_t board)
{
    return Skarrow_PlayerProfile_IsBoardUnlocked(ListProfile(), board, nullptr);
}

// The active timed event of the kind (0: any); null without one. Asking does not make a manager.
QorvObject* ListActiveEvent(int32_t kind, QorvClass* managerClass)
{
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_Statics(managerClass)->instance;
    return events != nullptr
               ? Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, kind, nullptr)
               : nullptr;
}

// The checks run from left to right, so the array is touched only once the controller and the
// array exist. Only the upper bound is tested, so the index must not be negative. With 8 cameras,
// index 6 gives the world camera but index 11 gives null, and LateUpdate then leaves out the
// camera conversion.
VexelEngine_Camera_t* ListCameraAt(int32_t index)
{
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (!SkarrowUI::Alive(controller) || controller->cameras == nullptr ||
        index >= qorv::codegen::ArrayLength(controller->cameras))
        return nullptr;
    return qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(controller->cameras, index);
}
} // namespace SkarrowBoardListButton

using namespace SkarrowBoardListButton;

extern "C" void Skarrow_BoardListButton_ctor(ListButton* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardListButton_ctor);
    // The two ends of the first label's height. LateUpdate blends from highHeight at progress 0 to
    // lowHeight at progress 1.
    NullCheck(self)->lowHeight = 100.0f;
    self->highHeight = 110.0f;
    // Starting dirty makes the first LateUpdate after Setup place the labels, even if
    // SetLayoutProgress has not been called.
    self->layoutDirty = true;
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), self);
}

extern "C" int32_t Skarrow_BoardListButton_get_Board(ListButton* self, const QorvMethod*)
{
    return NullCheck(self)->board;
}

extern "C" int32_t Skarrow_BoardListButton_get_Index(ListButton* self, const QorvMethod*)
{
    return NullCheck(self)->index;
}

// Binds the button to a board and an anchor. Until this has run, setUp is false, which holds back
// both the layout in LateUpdate and the event badge.
extern "C" void Skarrow_BoardListButton_Setup(ListButton* self, int32_t index, int32_t board,
                                              VexelEngine_Transform_t* anchor, const QorvMethod*)
{
    NullCheck(self)->index = index;
    self->board = board;
    self->anchor = anchor;
    self->uiCamera = ListCameraAt(kListUICamera);
    self->worldCamera = ListCameraAt(kListWorldCamera);
    self->setUp = true;
    // Skipping the event step turns the event badge off and leaves eventBoard as it was. The event
    // badge can therefore light up only from a later Refresh.
    Skarrow_BoardListButton_RefreshState(self, true, nullptr);
    Skarrow_BoardListButton_RefreshSelection(self, nullptr);
}

// Handler of the three events that OnEnable subscribes to. RefreshState has to come first, because
// it renews eventBoard and noEventBoard, which RefreshSelection reads. The second step is left out
// if the button is no longer alive by then.
extern "C" void Skarrow_BoardListButton_Refresh(ListButton* self, const QorvMethod*)
{
    Skarrow_BoardListButton_RefreshState(NullCheck(self), false, nullptr);
    if (SkarrowUI::Alive(self))
        Skarrow_BoardListButton_RefreshSelection(self, nullptr);
}

// Creates the delegate on the first enable and reuses it afterwards. Enabling only subscribes; it
// does not refresh the badges itself.
extern "C" void Skarrow_BoardListButton_OnEnable(ListButton* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardListButton_OnEnable);
    NullCheck(self);
    if (self->refreshHandler == nullptr)
        self->refreshHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.BoardListButton::Refresh"));
    Skarrow_TimedEventManager_add_EventStarted(self->refreshHandler, nullptr);
    Skarrow_TimedEventManager_add_EventEnded(self->refreshHandler, nullptr);
    Skarrow_ScreenController_add_ApplicationResumed(self->refreshHandler, nullptr);
}

// Undoes the three subscriptions of OnEnable with the same delegate. The events are static, so a
// handler left in them would go on calling a disabled button and keep it reachable. The delegate
// stays in refreshHandler for the next enable.
extern "C" void Skarrow_BoardListButton_OnDisable(ListButton* self, const QorvMethod*)
{
    Skarrow_TimedEventManager_remove_EventStarted(NullCheck(self)->refreshHandler, nullptr);
    Skarrow_TimedEventManager_remove_EventEnded(self->refreshHandler, nullptr);
    Skarrow_ScreenController_remove_ApplicationResumed(self->refreshHandler, nullptr);
}

// True for a price of 0 in coins or keys. Kind 2 at price 0 is free, kind 5 at price 10 is not,
// and price 0 in another kind is not either. Ownership is not looked at, so callers combine the
// result with their own check for a locked board.
extern "C" bool Skarrow_BoardListButton_IsFreeBoard(int32_t board, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardListButton_IsFreeBoard);
    Skarrow_BoardItem_t* record = ListRecord(board, QORV_CLASS("Skarrow.ItemCatalogue"));
    return record != nullptr && (record->priceKind == kListCoins || record->priceKind == kListKeys) &&
           record->price == 0;
}

// Looks for the first upgrade that costs 0 coins or keys and is not owned yet. A board without an
// upgrade list gives false, and null entries are passed over. Whether the board itself is unlocked
// plays no part.
extern "C" bool Skarrow_BoardListButton_HasFreeUnownedUpgrade(int32_t board, const QorvMethod*)
{
    UpgradeList* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    if (list == nullptr)
        return false;
    Skarrow_ItemStateStore_t* states = Skarrow_PlayerProfile_get_ItemStates(ListProfile(), nullptr);
    for (int32_t i = 0; i < UpgradeListOps::Count(list); ++i)
    {
        Skarrow_BoardUpgrade_t* entry = UpgradeListOps::Get(list, i);
        if (entry != nullptr && (entry->priceKind == kListCoins || entry->priceKind == kListKeys) &&
            entry->price == 0 && !Skarrow_ItemStateStore_IsOwned(states, board, entry->upgradeId, nullptr))
            return true;
    }
    return false;
}

// The result is nullable: its value means something only while hasValue is set, so each reader
// here tests hasValue first.
extern "C" System_Nullable_1_Skarrow_BoardId_t Skarrow_BoardListButton_GetEventBoard(const QorvMethod*)
{
    return Skarrow_BoardUpgradeSelection_GetEventBoard(nullptr);
}

// Renews the cached event board and then decides on the event badge. RefreshState reads the result
// back from the badge, since nothing is returned.
extern "C" void Skarrow_BoardListButton_RefreshEventBadge(ListButton* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardListButton_RefreshEventBadge);
    // Both fields are written even when the badge ends up off, because RefreshSelection depends on
    // them.
    NullCheck(self)->eventBoard = Skarrow_BoardListButton_GetEventBoard(nullptr);
    self->noEventBoard = !self->eventBoard.hasValue;
    // The badge is for an event board whose reward is unclaimed and which is not already the board
    // of context 0. With event board 9, context board 3 and no claim, only the button of board 9
    // passes.
    bool on = self->setUp && !self->eventRewardClaimed &&
              Skarrow_BoardUpgradeSelection_GetContextBoard(0, nullptr) != self->board &&
              self->eventBoard.hasValue && self->eventBoard.value == self->board;
    if (on)
    {
        // An event board alone is not enough; the active event must also be of kind 1 or 6.
        // Without an active event the kind becomes -1, which matches neither, and the interface
        // call on null is avoided.
        QorvObject* active = ListActiveEvent(0, QORV_CLASS("Skarrow.TimedEventManager"));
        const int32_t kind =
            active != nullptr
                ? qorv::codegen::CallInterface<int32_t>(active, QORV_CLASS("Skarrow.ITimedEvent"),
                                                        Skarrow_ITimedEvent_get_Kind_Slot)
                : -1;
        on = kind == 1 || kind == 6;
    }
    SetBadge(self->eventBadge, on);
}

// Picks the badges by rank: event, then free, then new. At most one of these three is chosen, and
// limitedBadge appears only when none of them is. The order of the steps matters, since each one
// tests the results of those before it.
extern "C" void Skarrow_BoardListButton_RefreshState(ListButton* self, bool skipEvent,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardListButton_RefreshState);
    NullCheck(self);
    if (skipEvent)
        SetBadge(self->eventBadge, false);
    else
        Skarrow_BoardListButton_RefreshEventBadge(self, nullptr);
    const int32_t board = self->board;
    const bool unlocked = ListUnlocked(board);
    // Taken from the component after the step above, so a button without a live event badge goes
    // on to the lower ranks.
    const bool eventOn = BadgeOn(self->eventBadge);
    bool freeOn = false;
    // A locked free board is enough by itself. In every other case the upgrades decide, so an
    // unlocked board still shows the badge while it has a free upgrade left to take.
    if (!eventOn)
        freeOn = Skarrow_BoardListButton_IsFreeBoard(board, nullptr) && !unlocked
                     ? true
                     : Skarrow_BoardListButton_HasFreeUnownedUpgrade(board, nullptr);
    SetBadge(self->freeBadge, freeOn);
    Skarrow_BoardItem_t* record = ListRecord(board, QORV_CLASS("Skarrow.ItemCatalogue"));
    bool newOn = false;
    // Only a locked board marked as new in the catalogue qualifies. It counts as new until it has
    // been seen, and after that for as long as it has marked upgrades that have not been seen.
    if (!freeOn && !eventOn && record != nullptr && record->markedNew && !unlocked)
    {
        Skarrow_ItemStateStore_t* states = Skarrow_PlayerProfile_get_ItemStates(ListProfile(), nullptr);
        newOn = !Skarrow_PlayerProfile_IsBoardSeen(ListProfile(), board, nullptr) ||
                (Skarrow_ItemStateStore_HasUpgrades(board, nullptr) &&
                 !Skarrow_ItemStateStore_AreMarkedUpgradesSeen(states, board, nullptr));
    }
    SetBadge(self->newBadge, newOn);
    if (board == kOwnBadgeBoard)
    {
        // On this board the badge gives way only to the new badge or to unlocking. It can stand
        // beside the event or free badge.
        SetBadge(self->ownBadge, !unlocked && !newOn);
        SetBadge(self->limitedBadge, false);
        return;
    }
    SetBadge(self->ownBadge, false);
    // The event board is excluded here by its id as well, because its event badge can be off, for
    // instance once the reward is claimed.
    const bool isEventBoard = self->eventBoard.hasValue && self->eventBoard.value == board;
    SetBadge(self->limitedBadge, record != nullptr && record->isLimited && !eventOn && !freeOn && !newOn &&
                                     !isEventBoard && !unlocked);
}

// Shows at most one of three marks: the event selection badge, the normal frame or the owned mark.
// It relies on eventBoard and noEventBoard as RefreshEventBadge last left them.
extern "C" void Skarrow_BoardListButton_RefreshSelection(ListButton* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardListButton_RefreshSelection);
    NullCheck(self);
    // Only kind 1 counts here, while the event badge also accepts kind 6.
    const bool kindOneEvent = ListActiveEvent(1, QORV_CLASS("Skarrow.TimedEventManager")) != nullptr;
    const int32_t selected = Skarrow_PlayerProfile_get_SelectedBoard(ListProfile(), nullptr);
    const bool isEventBoard = self->eventBoard.hasValue && self->eventBoard.value == self->board;
    // If board 9 is selected, is the event board and has its reward claimed during a kind 1 event,
    // it gets the event badge in place of the frame. Once that event is over, the next call shows
    // the frame.
    const bool eventSelected = self->eventRewardClaimed && isEventBoard && selected == self->board &&
                               !self->noEventBoard && kindOneEvent;
    SetBadge(self->eventSelectedBadge, eventSelected);
    const bool frame = selected == self->board && !eventSelected;
    SetBadge(self->selectedFrame, frame);
    bool owned = false;
    // A board that is not selected is marked as owned when it is unlocked, or when it is the event
    // board and its reward was claimed while the kind 1 event is still active.
    if (!frame && !eventSelected)
        owned = ListUnlocked(self->board) ||
                (!self->noEventBoard && isEventBoard && kindOneEvent && self->eventRewardClaimed);
    SetBadge(self->ownedMark, owned);
}

// Updates the selection marks and then withdraws outdated badges. The limited, own and free badges
// can only go off here; lighting one of them takes RefreshState.
extern "C" void Skarrow_BoardListButton_RefreshFreeBadges(ListButton* self, const QorvMethod*)
{
    Skarrow_BoardListButton_RefreshSelection(NullCheck(self), nullptr);
    const bool unlocked = ListUnlocked(self->board);
    if (BadgeOn(self->limitedBadge) && unlocked)
    {
        SetBadge(self->limitedBadge, false);
        SetBadge(self->ownBadge, false);
    }
    if (BadgeOn(self->freeBadge))
        SetBadge(self->freeBadge, (Skarrow_BoardListButton_IsFreeBoard(self->board, nullptr) && !unlocked) ||
                                      Skarrow_BoardListButton_HasFreeUnownedUpgrade(self->board, nullptr));
}

// Records the board as seen and clears its badges. The free and event badges do not depend on the
// seen flag, so a later refresh can light them again.
extern "C" void Skarrow_BoardListButton_MarkSeen(ListButton* self, const QorvMethod*)
{
    NullCheck(self);
    // For a board already seen, the new badge is left alone, since RefreshState may have lit it
    // for marked upgrades.
    if (!Skarrow_PlayerProfile_IsBoardSeen(ListProfile(), self->board, nullptr))
    {
        SetBadge(self->newBadge, false);
        if (self->board == kOwnBadgeBoard)
            SetBadge(self->ownBadge, true);
        Skarrow_PlayerProfile_MarkBoardSeen(ListProfile(), self->board, nullptr);
    }
    SetBadge(self->limitedBadge, false);
    SetBadge(self->freeBadge, false);
    SetBadge(self->eventBadge, false);
}

// Only stores the value and asks for a layout, so several calls in one frame lead to a single
// layout with the last value. An unchanged value costs nothing.
extern "C" void Skarrow_BoardListButton_SetLayoutProgress(ListButton* self, float t, const QorvMethod*)
{
    if (NullCheck(self)->layoutProgress == t)
        return;
    self->layoutProgress = t;
    self->layoutDirty = true;
}

// Setting noEventBoard keeps the event marks off in later RefreshSelection calls too, until
// RefreshEventBadge works it out again.
extern "C" void Skarrow_BoardListButton_HideEventBadges(ListButton* self, const QorvMethod*)
{
    NullCheck(self)->noEventBoard = true;
    SetBadge(self->eventBadge, false);
    SetBadge(self->eventSelectedBadge, false);
}

// Places the two labels at the anchor, once per change of progress. It reacts to the dirty flag,
// not to movement of the anchor.
extern "C" void Skarrow_BoardListButton_LateUpdate(ListButton* self, const QorvMethod*)
{
    NullCheck(self);
    if (!self->setUp || !self->layoutDirty || !SkarrowUI::Alive(self->anchor))
        return;
    // Cleared only after the checks above, so a layout asked for too early stays pending until the
    // button is set up and its anchor is alive.
    self->layoutDirty = false;
    Vector3f point = VexelEngine_Transform_get_position(self->anchor, nullptr);
    // Without both cameras the anchor already lives in the list's space.
    if (SkarrowUI::Alive(self->uiCamera) && SkarrowUI::Alive(self->worldCamera))
        point = VexelEngine_Camera_ScreenToWorldPoint(
            self->worldCamera, VexelEngine_Camera_WorldToScreenPoint(self->uiCamera, point, nullptr),
            nullptr);
    // The labels are placed by local position, so the point is brought into the space of the
    // button's parent. Without a parent, world and local coordinates are the same.
    VexelEngine_Transform_t* own = SkarrowUI::TransformOf(self);
    if (VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(own, nullptr);
        SkarrowUI::Alive(parent))
        point = VexelEngine_Transform_InverseTransformPoint(parent, point, nullptr);
    // The button's own local depth is used for both labels; the depth of the converted point is
    // dropped.
    const float z = VexelEngine_Transform_get_localPosition(own, nullptr).z;
    // Takes only x from the anchor. With the constructor's heights, y is 110 at progress 0, 105 at
    // 0.5 and 100 at 1.
    if (SkarrowUI::Alive(self->firstLabel))
        VexelEngine_Transform_set_localPosition(
            self->firstLabel,
            Vector3f(point.x,
                     VexelEngine_Mathf_SmoothStep(self->highHeight, self->lowHeight, self->layoutProgress,
                                                  nullptr),
                     z),
            nullptr);
    // Unlike the first label, this one follows the anchor in y as well and ignores the progress.
    if (SkarrowUI::Alive(self->secondLabel))
        VexelEngine_Transform_set_localPosition(self->secondLabel, Vector3f(point.x, point.y, z), nullptr);
}
