// The upgrade slots of the looked-at board, the UI contexts' boards and the two board events
// (BoardUpgradeSelection of Boards.decl), with the board shop's state and the featured-board offer
// they read. Main thread only, except the event accessors (compare-and-swap, EventFields.h).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BoardEvent.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/TimedEvent.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/BoardSelection.usages.h"

namespace SkarrowBoardSelection
{
using UpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeListOps = qorv::corlib::ListOps<UpgradeList, Skarrow_BoardUpgrade_t*>;

// The two contexts that the GetContext functions know; another value yields 0 from both.
constexpr int32_t kShopContext = 0;
constexpr int32_t kFeaturedContext = 1;
// The timed event kinds for which GetEventBoard looks for a board; an active event of another kind
// gives an empty result.
constexpr int32_t kBoardEventKind = 1;
constexpr int32_t kLockedBoardEventKind = 6;

// The board's first upgrade of the slot, or null.
Skarrow_BoardUpgrade_t* SlotEntry(int32_t board, int32_t slot)
{
    // A null list means the table has no upgrades for this board, which callers see the same way
    // as a slot without an entry.
    UpgradeList* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    if (list == nullptr)
        return nullptr;
    for (int32_t i = 0; i < UpgradeListOps::Count(list); ++i)
    {
        Skarrow_BoardUpgrade_t* upgrade = UpgradeListOps::Get(list, i);
        // Null entries are skipped and the first match wins: with entries for slots 1, 0, 1,
        // asking for slot 1 returns the entry at index 0.
        if (upgrade != nullptr && upgrade->slot == slot)
            return upgrade;
    }
    return nullptr;
}

// Turns a slot into an upgrade id through the table, then asks the profile's item states about
// that board and id. It reads the current state on each call and never looks at the cached slots
// array.
bool SlotActive(Skarrow_BoardUpgradeSelection_t* self, int32_t board, int32_t slot)
{
    // Checked up front so that a null selection fails here in every case, even when the slot has
    // no entry and self->states would not be read.
    qorv::codegen::NullCheck(self);
    Skarrow_BoardUpgrade_t* entry = SlotEntry(board, slot);
    return entry != nullptr && Skarrow_ItemStateStore_IsActive(self->states, board, entry->upgradeId, nullptr);
}
} // namespace SkarrowBoardSelection

// --- BoardUpgradeSelection ----------------------------------------------------------------------------

extern "C" Skarrow_BoardUpgradeSelection_t* Skarrow_BoardUpgradeSelection_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_get_Instance);
    auto* statics = Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"));
    if (statics->instance == nullptr)
    {
        auto* made =
            qorv::codegen::New<Skarrow_BoardUpgradeSelection_t>(QORV_CLASS("Skarrow.BoardUpgradeSelection"));
        // The static is still null while the constructor runs. Code reached from the constructor
        // must therefore work on the object it is given: calling get_Instance there would start
        // building another selection.
        Skarrow_BoardUpgradeSelection_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

// Drops the instance only. The event handlers and the featured readers live in the class statics
// and survive, while the next get_Instance builds a new selection that fetches the item states
// from the profile again.
extern "C" void Skarrow_BoardUpgradeSelection_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_Discard);
    Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->instance = nullptr;
}

// The order matters: Refresh reads states through SlotActive and writes into slots, so both must
// be set before it runs. The slots start out describing the profile's selected board, not the
// board the shop is looking at.
extern "C" void Skarrow_BoardUpgradeSelection_ctor(Skarrow_BoardUpgradeSelection_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    qorv::codegen::NullCheck(self)->states = Skarrow_PlayerProfile_get_ItemStates(profile, nullptr);
    self->slots = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), 2);
    Skarrow_BoardUpgradeSelection_Refresh(self, Skarrow_PlayerProfile_get_SelectedBoard(profile, nullptr), nullptr);
}

// Recomputes both cached slots as 1 or 0, replacing whatever SetSlot stored. For a board whose
// only entry is an active upgrade in slot 1, the array becomes 0, 1. The board itself is not
// remembered, so a reader of GetSlot must know which board was refreshed last.
extern "C" void Skarrow_BoardUpgradeSelection_Refresh(Skarrow_BoardUpgradeSelection_t* self, int32_t board,
                                                      const QorvMethod*)
{
    // A board without an upgrade list gets 0 in both slots and skips the per-slot search.
    const bool listed = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr) != nullptr;
    QorvArray* slots = qorv::codegen::NullCheck(self)->slots;
    for (int32_t slot = 0; slot < 2; ++slot)
        qorv::codegen::ArrayElement<int32_t>(slots, slot) =
            listed && SkarrowBoardSelection::SlotActive(self, board, slot) ? 1 : 0;
}

// Answers for the board passed in from the live item states, so it can differ from GetSlot when
// the states changed after the last Refresh or when another board was refreshed.
extern "C" bool Skarrow_BoardUpgradeSelection_IsSlotActive(Skarrow_BoardUpgradeSelection_t* self, int32_t board,
                                                           int32_t slot, const QorvMethod*)
{
    return SkarrowBoardSelection::SlotActive(self, board, slot);
}

// Gives the same answer as IsSlotActive: the int is a slot number, 0 or 1 for the cached pair, and
// not an upgrade id. ApplyBoard in the hoverboard code uses this form.
extern "C" bool Skarrow_BoardUpgradeSelection_IsUpgradeActive(Skarrow_BoardUpgradeSelection_t* self, int32_t board,
                                                              int32_t slot, const QorvMethod*)
{
    return SkarrowBoardSelection::SlotActive(self, board, slot);
}

// Returns the cached value from the last Refresh or SetSlot. The array has two elements, so the
// valid slots are 0 and 1.
extern "C" int32_t Skarrow_BoardUpgradeSelection_GetSlot(Skarrow_BoardUpgradeSelection_t* self, int32_t slot,
                                                         const QorvMethod*)
{
    return qorv::codegen::ArrayElement<int32_t>(qorv::codegen::NullCheck(self)->slots, slot);
}

// Changes the cache alone: the item states are untouched, so IsSlotActive does not notice, and the
// next Refresh writes over the value.
extern "C" void Skarrow_BoardUpgradeSelection_SetSlot(Skarrow_BoardUpgradeSelection_t* self, int32_t slot,
                                                      int32_t value, const QorvMethod*)
{
    qorv::codegen::ArrayElement<int32_t>(qorv::codegen::NullCheck(self)->slots, slot) = value;
}

// The shop's board comes from the screen state and the featured one from a delegate that the offer
// installs, so the featured value is asked for anew on each call.
extern "C" int32_t Skarrow_BoardUpgradeSelection_GetContextBoard(int32_t context, const QorvMethod*)
{
    if (context == SkarrowBoardSelection::kShopContext)
        return Skarrow_BoardScreenState_get_currentBoard(Skarrow_BoardScreenState_get_Instance(nullptr), nullptr);
    if (context == SkarrowBoardSelection::kFeaturedContext)
        return SkarrowCallbacks::SafeInvoke<int32_t>(Skarrow_BoardUpgradeSelection_get_FeaturedBoardReader(nullptr));
    // An unknown context cannot be told apart from a context whose board id is 0; callers that
    // care must check the context first.
    return 0;
}

// What the number means depends on the context: for the shop it is the selected upgrade slot, for
// the featured offer it is whatever the level reader returns. Do not compare values across
// contexts.
extern "C" int32_t Skarrow_BoardUpgradeSelection_GetContextUpgrade(int32_t context, const QorvMethod*)
{
    if (context == SkarrowBoardSelection::kShopContext)
        return Skarrow_BoardScreenState_get_selectedUpgradeSlot(Skarrow_BoardScreenState_get_Instance(nullptr), nullptr);
    if (context == SkarrowBoardSelection::kFeaturedContext)
        return SkarrowCallbacks::SafeInvoke<int32_t>(Skarrow_BoardUpgradeSelection_get_FeaturedLevelReader(nullptr));
    return 0;
}

extern "C" void Skarrow_BoardUpgradeSelection_SelectContextBoard(int32_t context, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_SelectContextBoard);
    // The context's board is resolved before the UI manager is called, so changes its handlers
    // make to the screen state do not alter which board gets selected.
    Skarrow_UIManager_SetSelectedBoard(Skarrow_BoardUpgradeSelection_GetContextBoard(context, nullptr), nullptr);
    // Read after the selection: its handlers may have changed the list.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(
        Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->boardSelected));
}

extern "C" void Skarrow_BoardUpgradeSelection_PreviewContextBoard(int32_t context, QorvObject* argument,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_PreviewContextBoard);
    // Previewing moves the shop's current board and refreshes the cached slots, but does not call
    // the UI manager's selection as SelectContextBoard does. In the shop context the board is
    // already the current one, so the same id is written back and the slot refresh and the event
    // are what remain.
    Skarrow_BoardScreenState_SetCurrentBoard(Skarrow_BoardScreenState_get_Instance(nullptr),
                                             Skarrow_BoardUpgradeSelection_GetContextBoard(context, nullptr), nullptr);
    // Raised last, so handlers already find the new current board and its slots. The argument is
    // handed through to them untouched.
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(
            Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->boardPreviewed),
        argument);
}

extern "C" System_Nullable_1_Skarrow_BoardId_t Skarrow_BoardUpgradeSelection_GetEventBoard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_GetEventBoard);
    System_Nullable_1_Skarrow_BoardId_t none{};
    // Without a timed event manager no event runs; asking does not make one.
    Skarrow_TimedEventManager_t* events =
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance;
    if (events == nullptr)
        return none;
    QorvObject* active = Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr);
    if (active == nullptr)
        return none;
    // The kind is read through the interface because the active event is only known as a plain
    // object here; its class is tested further down.
    const int32_t kind = qorv::codegen::CallInterface<int32_t>(active, QORV_CLASS("Skarrow.ITimedEvent"),
                                                               Skarrow_ITimedEvent_get_Kind_Slot);
    if (kind != SkarrowBoardSelection::kBoardEventKind && kind != SkarrowBoardSelection::kLockedBoardEventKind)
        return none;
    int32_t board = 0;
    bool found = false;
    // BoardEvent is tried first and has its own lookup; another TimedEvent is asked through its
    // virtual TryGetTarget, so a subclass can decide. An event that is neither leaves found false
    // and ends in the empty result.
    if (auto* boardEvent = qorv::codegen::IsInst<Skarrow_BoardEvent_t>(active, QORV_CLASS("Skarrow.BoardEvent")))
        found = Skarrow_BoardEvent_TryGetBoard(boardEvent, &board, nullptr);
    else if (auto* targeted = qorv::codegen::IsInst<Skarrow_TimedEvent_t>(active, QORV_CLASS("Skarrow.TimedEvent")))
        found = qorv::codegen::CallVirtual<bool>(targeted, Skarrow_TimedEvent_TryGetTarget_Slot, &board);
    if (!found)
        return none;
    // The flag is what separates a real board from no board: a found id of 0 gives value 0 with
    // hasValue true, while none has hasValue false.
    System_Nullable_1_Skarrow_BoardId_t result{};
    result.value = board;
    result.hasValue = true;
    return result;
}

// The handler list is static, so a subscription outlives Discard and keeps its target reachable
// until the matching remove is called.
extern "C" void Skarrow_BoardUpgradeSelection_add_BoardSelected(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_add_BoardSelected);
    SkarrowEvents::Add(Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->boardSelected,
                       handler);
}

extern "C" void Skarrow_BoardUpgradeSelection_remove_BoardSelected(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_remove_BoardSelected);
    SkarrowEvents::Remove(
        Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->boardSelected, handler);
}

// Handlers take one object: the argument that was given to PreviewContextBoard. It does not carry
// the board, which they can read from the screen state's currentBoard.
extern "C" void Skarrow_BoardUpgradeSelection_add_BoardPreviewed(System_Action_1_Object_t* handler,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_add_BoardPreviewed);
    SkarrowEvents::Add(
        Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->boardPreviewed, handler);
}

extern "C" void Skarrow_BoardUpgradeSelection_remove_BoardPreviewed(System_Action_1_Object_t* handler,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_remove_BoardPreviewed);
    SkarrowEvents::Remove(
        Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->boardPreviewed, handler);
}

// --- The featured board offer's readers ---------------------------------------------------------------------------------

extern "C" System_Func_1_Skarrow_BoardId_t* Skarrow_BoardUpgradeSelection_get_FeaturedBoardReader(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_get_FeaturedBoardReader);
    return Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->featuredBoardReader;
}

// Holds a single reader: setting it replaces the previous one instead of adding to it as the
// events do. The field is static, so Discard does not clear it.
extern "C" void Skarrow_BoardUpgradeSelection_set_FeaturedBoardReader(System_Func_1_Skarrow_BoardId_t* value,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_set_FeaturedBoardReader);
    Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->featuredBoardReader = value;
}

extern "C" System_Func_1_Int32_t* Skarrow_BoardUpgradeSelection_get_FeaturedLevelReader(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_get_FeaturedLevelReader);
    return Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->featuredLevelReader;
}

// Set this together with the board reader: GetContextBoard and GetContextUpgrade each call their
// own delegate, and nothing here keeps the two in step.
extern "C" void Skarrow_BoardUpgradeSelection_set_FeaturedLevelReader(System_Func_1_Int32_t* value,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_set_FeaturedLevelReader);
    Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->featuredLevelReader = value;
}

// Handlers receive the board id and the upgrade index, in the order RaiseBoardPurchased passes
// them.
extern "C" void Skarrow_BoardUpgradeSelection_add_BoardPurchased(System_Action_2_Skarrow_BoardId_Int32_t* handler,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_add_BoardPurchased);
    SkarrowEvents::Add(Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->boardPurchased,
                       handler);
}

extern "C" void Skarrow_BoardUpgradeSelection_remove_BoardPurchased(System_Action_2_Skarrow_BoardId_Int32_t* handler,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_remove_BoardPurchased);
    SkarrowEvents::Remove(
        Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->boardPurchased, handler);
}

// Only tells the handlers; it neither records the purchase nor refreshes the cached slots. The
// caller should have stored the purchase before raising, or handlers that ask IsSlotActive get the
// earlier state, and a handler that needs GetSlot has to call Refresh first.
extern "C" void Skarrow_BoardUpgradeSelection_RaiseBoardPurchased(int32_t board, int32_t upgradeIndex,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeSelection_RaiseBoardPurchased);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(
            Skarrow_BoardUpgradeSelection_Statics(QORV_CLASS("Skarrow.BoardUpgradeSelection"))->boardPurchased),
        board, upgradeIndex);
}
