// Skarrow.BoardSelectScreen, BoardCarouselItem and BoardScreenStep (BoardSelectScreen.decl).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BoardBadge.h"
#include "Skarrow/BoardButton.h"
#include "Skarrow/BoardCarouselItem.h"
#include "Skarrow/BoardDetailsPanel.h"
#include "Skarrow/BoardEvent.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardLabel.h"
#include "Skarrow/BoardPresenter.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardScreenStep.h"
#include "Skarrow/BoardSelectScreen.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradePanel.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/TransformUtil.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScrollCenterOnChild.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/WaitForEndOfFrame.h"
#include "Skarrow/BoardSelectScreen.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Screen = Skarrow_BoardSelectScreen_t;
using CarouselBoardList = System_Collections_Generic_List_1_Skarrow_BoardId_t;
using CarouselBoardOps = qorv::corlib::ListOps<CarouselBoardList, int32_t>;
using CarouselItemList = System_Collections_Generic_List_1_Skarrow_BoardCarouselItem_t;
using CarouselItemOps = qorv::corlib::ListOps<CarouselItemList, Skarrow_BoardCarouselItem_t*>;
using CarouselLabelList = System_Collections_Generic_List_1_Skarrow_BoardLabel_t;
using CarouselLabelOps = qorv::corlib::ListOps<CarouselLabelList, Skarrow_BoardLabel_t*>;
using CarouselButtonList = System_Collections_Generic_List_1_Skarrow_BoardButton_t;
using CarouselButtonOps = qorv::corlib::ListOps<CarouselButtonList, Skarrow_BoardButton_t*>;
using CarouselUpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using CarouselUpgradeOps = qorv::corlib::ListOps<CarouselUpgradeList, Skarrow_BoardUpgrade_t*>;
using CarouselBoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using CarouselBoardMapOps = qorv::corlib::DictionaryOps<CarouselBoardMap, int32_t, Skarrow_BoardItem_t*>;

constexpr int32_t kCarouselLayer = 29;
constexpr int32_t kLabelLayer = 26;
constexpr int32_t kCaptionText = 333;
constexpr int32_t kNewBadgeText = 1396;
constexpr int32_t kFeaturedBoard = 5;
constexpr int32_t kPreviewMode = 4;
// Update compares the distance to the centre with a strict less-than, so a reach of 5 keeps four
// items active on each side of the centred one. With the centre at 6, items 2 to 10 are active.
constexpr int32_t kVisibleReach = 5;
// ScalePass uses this for a half-open window that starts at centre minus 4 and stops before centre
// plus 4. With the centre at 6 and enough items, it visits 2 to 9.
constexpr int32_t kScaledReach = 4;
constexpr float kModelDepth = 50.0f;

// The UI manager's preview of the board selection; a scene without a UI manager shows none.
void CarouselShowCharacter()
{
    // Each of these four preview helpers fetches the manager anew and tests it before use, so
    // callers may call them at any time without a test of their own.
    if (Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr); Alive(manager))
        Skarrow_UIManager_ShowCharacterPreview(manager, kPreviewMode, nullptr);
}

void CarouselShowBoard(int32_t board, bool first, bool second, int32_t value)
{
    if (Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr); Alive(manager))
        Skarrow_UIManager_ShowBoardInPreview(manager, board, first, second, value, nullptr);
}

void CarouselClearPreview()
{
    if (Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr); Alive(manager))
        Skarrow_UIManager_ClearPreview(manager, nullptr);
}

bool CarouselPreviewReady()
{
    // Without a live manager the answer is false, and the manager is not asked.
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    return Alive(manager) && Skarrow_UIManager_HasPreview(manager, nullptr);
}
// The scale a model is built with, and the one ScalePass gives to models that lie one and a half
// cells or more from the scroll position.
constexpr float kModelScale = 7.0f;
// The scale of a model exactly at the scroll position; between the two, CarouselSmoothStep blends.
constexpr float kCentredScale = 10.0f;
const Vector3f kModelEuler(53.0f, 183.0f, 360.0f);
const Vector3f kDetailsPosition(62.0f, 14.0f, 0.0f);
// ShowEventBanner compares the third label's width with this, and shifts the label when its text
// is wider.
constexpr float kBannerWidth = 136.0f;
// The scroll positions of a scaling pass that has not run; a real one is never negative.
constexpr float kNoPosition = -1.0e9f;
constexpr int32_t kBoardEventKind = 1;
// Together with the kind above, this decides both whether the banner is shown and whether the
// event is asked for its three texts.
constexpr int32_t kLockedBoardEventKind = 6;
// The step kinds of BoardScreenStep.
constexpr int32_t kCentreStep = 0;
// This kind ignores the step's board argument, so the caller passes 0 for it.
constexpr int32_t kAfterRefreshStep = 1;
// The new badge's two palette colours.
constexpr int32_t kBadgeColourA = 50;
constexpr int32_t kBadgeColourB = 51;

Skarrow_BoardScreenState_t* CarouselState()
{
    return Skarrow_BoardScreenState_get_Instance(nullptr);
}

Skarrow_PlayerProfile_t* CarouselProfile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// The catalogue's record of the board (the class is ItemCatalogue's), or null.
Skarrow_BoardItem_t* CarouselRecord(QorvClass* catalogue, int32_t board)
{
    // Starts as null because the result of TryGetValue is not looked at: for a board the catalogue
    // does not hold, the null is what callers test for.
    Skarrow_BoardItem_t* item = nullptr;
    CarouselBoardMapOps::TryGetValue(Skarrow_ItemCatalogue_Statics(catalogue)->Boards, board, &item);
    return item;
}

QorvString* CarouselText(int32_t id)
{
    // A text that is not found is replaced by a new string object, so callers can pass the result
    // on without a null test.
    QorvString* text = Skarrow_Strings_Get(id, nullptr);
    return text != nullptr ? text : qorv::codegen::NewString("");
}

bool CarouselEmpty(QorvString* text)
{
    // Null counts as empty too, which lets ShowEventBanner test texts that no event has filled in.
    return text == nullptr || text->length == 0;
}

void CarouselSetText(Skarrow_UILabel_t* label, QorvString* text)
{
    // A label that is not there is skipped, so a screen laid out without one of its labels still
    // refreshes the others.
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text != nullptr ? text : qorv::codegen::NewString(""), nullptr);
}

void CarouselSetEnabled(QorvObject* behaviour, bool on)
{
    if (Alive(behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), on, nullptr);
}

void CarouselSetActive(VexelEngine_GameObject_t* go, bool on)
{
    if (Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, on, nullptr);
}

void CarouselSetActiveOf(QorvObject* component, bool on)
{
    if (Alive(component))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(component), on, nullptr);
}

VexelEngine_Transform_t* CarouselTransform(VexelEngine_GameObject_t* go)
{
    // Returns null for a missing object; callers that use the result without a test have checked
    // the object first.
    return Alive(go) ? VexelEngine_GameObject_get_transform_Wrapper(go, nullptr) : nullptr;
}

// A detached, destroyed object: what the grid and the centring see next is already without it.
void CarouselDiscard(VexelEngine_GameObject_t* go)
{
    // Entries whose object has already gone are passed over, so Refresh can hand over each model
    // without looking at it first.
    if (!Alive(go))
        return;
    VexelEngine_GameObject_SetActive_Wrapper(go, false, nullptr);
    // Detaching is what makes the child count of the old parent drop at once. Refresh empties the
    // button grid by discarding child 0 until the count is 0, and destruction alone takes effect
    // too late for that loop to end.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(CarouselTransform(go), nullptr, false, nullptr);
    VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(go), nullptr);
}

VexelEngine_GameObject_t* CarouselInstantiate(VexelEngine_GameObject_t* prefab)
{
    // A prefab that is not set gives null instead of a failing copy; BuildCarousel then carries on
    // with an empty place in its lists.
    if (!Alive(prefab))
        return nullptr;
    return reinterpret_cast<VexelEngine_GameObject_t*>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(prefab), nullptr));
}

std::string CarouselName(int32_t index, int32_t board)
{
    // Index 2 and board 7 give "Board2_7". The model, the label and the button of one place share
    // the name, which makes them easy to match in the scene.
    return "Board" + std::to_string(index) + "_" + std::to_string(board);
}

void CarouselRename(VexelEngine_GameObject_t* go, const std::string& name)
{
    if (Alive(go))
        VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(go),
                                            qorv::codegen::NewString(name.c_str()), nullptr);
}

// The scroll position: the scroll panel's local x, 0 without a panel.
float CarouselScroll(Screen* self)
{
    if (!Alive(self->scrollPanel))
        return 0.0f;
    // The sign is kept here. Update and ScalePass take the absolute value, because the models are
    // laid out towards positive x while the panel may move the other way.
    return VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(self->scrollPanel), nullptr).x;
}

int32_t CarouselCentreIndex(Screen* self, float x)
{
    // Rounds to the nearest cell, halves away from zero: with a spacing of 200, x = 290 gives 1
    // and x = 300 gives 2. A spacing of 0, as without a button grid, gives 0 instead of a division
    // by zero. The result is not limited to the number of items, so callers must check their own
    // bounds.
    return self->spacing > 0.0f ? int32_t(std::lround(x / self->spacing)) : 0;
}

float CarouselSmoothStep(float from, float to, float t)
{
    // Clamping comes first because the cubic leaves the range 0 to 1 outside it; distant items
    // arrive here with t well above 1.
    t = std::clamp(t, 0.0f, 1.0f);
    // This is 3t² - 2t³, flat at both ends, so models ease in and out of the centred size. From 10
    // to 7, t = 0.25 gives a weight of 0.15625 and a scale of about 9.53, and t = 0.5 gives 8.5.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// The upgrade of the current board's list at the place, or null.
Skarrow_BoardUpgrade_t* CarouselUpgrade(int32_t board, int32_t place)
{
    CarouselUpgradeList* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    // The place counts from 0 while the selected slot counts from 1, so callers pass slot - 1. A
    // place below 0 or past the end gives null, as does a board without a list.
    if (list == nullptr || place < 0 || place >= CarouselUpgradeOps::Count(list))
        return nullptr;
    return CarouselUpgradeOps::Get(list, place);
}

bool CarouselEquipped(int32_t board, int32_t slot)
{
    Skarrow_ItemStateStore_t* states = Skarrow_PlayerProfile_get_ItemStates(CarouselProfile(), nullptr);
    // The slot here counts from 0, as in CarouselSetToggle, unlike the selected slot that the
    // screen state holds.
    const int32_t upgrade = Skarrow_BoardUpgradeTable_GetUpgradeId(board, slot, nullptr);
    // An upgrade id of 0 stands for no upgrade in this slot and is turned away before the store is
    // asked.
    return states != nullptr && upgrade != 0 && Skarrow_ItemStateStore_IsActive(states, board, upgrade, nullptr);
}

// The board manager's toggle of the slot (0 or 1) and the panel's.
void CarouselSetToggle(Screen* self, int32_t board, int32_t slot, bool on)
{
    // Turning a slot off stores id 0, the same value that CarouselEquipped reads as no upgrade.
    // The shared selection is written even when the screen has no upgrade panel to show it.
    Skarrow_BoardUpgradeSelection_SetSlot(Skarrow_BoardUpgradeSelection_get_Instance(nullptr), slot,
                                          on ? Skarrow_BoardUpgradeTable_GetUpgradeId(board, slot, nullptr) : 0,
                                          nullptr);
    if (Alive(self->upgradePanel))
        Skarrow_BoardUpgradePanel_SetToggle(self->upgradePanel, slot, on, nullptr);
}

System_Action_t* CarouselAction(QorvClass* actionClass, Screen* self, const QorvMethod* method)
{
    auto* action = qorv::codegen::New<System_Action_t>(actionClass);
    // The delegate is bound to the screen, so whatever it is added to can call back into the
    // screen until it is removed again. Show keeps the result in a field for Hide to remove.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(action), reinterpret_cast<QorvObject*>(self),
                                     method);
    return action;
}

// The index of the item whose button is the object, -1 for none.
int32_t CarouselButtonIndex(Screen* self, VexelEngine_GameObject_t* go)
{
    // Update passes on the centred object as it finds it, and that may be null; the answer is then
    // -1, which its range test rejects.
    if (self->buttons == nullptr || !Alive(go))
        return -1;
    for (int32_t i = 0; i < CarouselButtonOps::Count(self->buttons); ++i)
    {
        Skarrow_BoardButton_t* button = CarouselButtonOps::Get(self->buttons, i);
        // BuildCarousel stores a null for a button it could not make, so entries are tested one by
        // one. The index returned is valid for the items and labels as well, since the three lists
        // grow together.
        if (Alive(button) && SkarrowUI::GameObjectOf(button) == go)
            return i;
    }
    return -1;
}

void CarouselStartStep(QorvClass* stepClass, Screen* self, int32_t kind, int32_t board)
{
    auto* step = qorv::codegen::New<Skarrow_BoardScreenStep_t>(stepClass);
    Skarrow_BoardScreenStep_ctor(step, self, kind, board, nullptr);
    // The step does its work on its second MoveNext, so what the caller does right after this line
    // in the same call still comes before it.
    Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(step), nullptr);
}
} // namespace

// --- BoardScreenStep -----------------------------------------------------------------------------------

extern "C" void Skarrow_BoardScreenStep_ctor(Skarrow_BoardScreenStep_t* self, Screen* screen, int32_t kind,
                                             int32_t board, const QorvMethod*)
{
    NullCheck(self)->screen = screen;
    self->kind = kind;
    self->board = board;
    // State 0 means not yet started; MoveNext tests for exactly this value to decide whether to
    // wait or to work.
    self->state = 0;
}

extern "C" QorvObject* Skarrow_BoardScreenStep_get_Current(Skarrow_BoardScreenStep_t* self, const QorvMethod*)
{
    // Holds the wait object between the first and the second MoveNext, and null once the work has
    // begun.
    return NullCheck(self)->current;
}

extern "C" void Skarrow_BoardScreenStep_Reset(Skarrow_BoardScreenStep_t*, const QorvMethod*)
{
    // Steps are made afresh for each use by CarouselStartStep, so there is no rewinding; a call
    // raises an exception.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" bool Skarrow_BoardScreenStep_MoveNext(Skarrow_BoardScreenStep_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardScreenStep_MoveNext);
    NullCheck(self);
    // The first call hands out a wait object and returns true. The second call does the work and
    // returns false to end the step. The centring or refreshing is thereby put off until after the
    // frame in which the step was started.
    if (self->state == 0)
    {
        // The state moves on before the wait object is created, so that the next call goes to the
        // work below.
        self->state = 1;
        self->current = reinterpret_cast<QorvObject*>(
            qorv::codegen::New<VexelEngine_WaitForEndOfFrame_t>(QORV_CLASS("VexelEngine.WaitForEndOfFrame")));
        return true;
    }
    self->state = -1;
    self->current = nullptr;
    // The screen may have been destroyed during the wait; the step then ends without touching it.
    if (!Alive(self->screen))
        return false;
    if (self->kind == kCentreStep)
        Skarrow_BoardSelectScreen_CentreOn(self->screen, self->board, nullptr);
    else
        Skarrow_BoardSelectScreen_AfterRefresh(self->screen, nullptr);
    return false;
}

// --- BoardSelectScreen ---------------------------------------------------------------------------------

extern "C" void Skarrow_BoardSelectScreen_ctor(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_ctor);
    NullCheck(self);
    // The three lists run in parallel: place i of each belongs to the same board. BuildCarousel
    // appends to all three for each board it keeps, and Refresh clears them together. Adding to or
    // removing from one alone would pair buttons and labels with the wrong models.
    self->items = CarouselItemOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.BoardCarouselItem>"));
    self->labels = CarouselLabelOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.BoardLabel>"));
    self->buttons = CarouselButtonOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.BoardButton>"));
    // OnUpgradeSlotSelected skips the presenter when both the previous and the new upgrade are
    // owned. Starting with true lets a first click on an owned upgrade skip it too.
    self->upgradeWasOwned = true;
    // No scaling pass has run: the first one runs and rescales wherever the carousel starts.
    self->lastPosition = kNoPosition;
    // Positions are absolute values, so this one differs from each of them by far more than the 1
    // unit that ScalePass asks for before it rescales.
    self->lastScaledPosition = kNoPosition;
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" int32_t Skarrow_BoardSelectScreen_ActiveEventKind(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_ActiveEventKind);
    // Without a timed event manager no event runs; asking does not make one.
    Skarrow_TimedEventManager_t* events =
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance;
    if (events == nullptr)
        return 0;
    // Both a missing manager and a missing event are reported as 0, so callers compare kinds
    // without caring which of the two it was.
    QorvObject* active = Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr);
    if (active == nullptr)
        return 0;
    return qorv::codegen::CallInterface<int32_t>(active, QORV_CLASS("Skarrow.ITimedEvent"), Skarrow_ITimedEvent_get_Kind_Slot);
}

extern "C" void Skarrow_BoardSelectScreen_Setup(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_Setup);
    // The base setup runs first. It and later calls can run code that destroys the screen, which
    // is why the screen is tested again after them before its fields are used.
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // The details panel has to exist before BuildCarousel, since each board label receives it in
    // its Init.
    VexelEngine_GameObject_t* details = CarouselInstantiate(self->detailsPanelPrefab);
    if (!Alive(self))
        return;
    if (Alive(details))
    {
        VexelEngine_Transform_t* trans = CarouselTransform(details);
        if (Alive(self->detailsPanelParent))
            VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
                trans, CarouselTransform(self->detailsPanelParent), false, nullptr);
        // The position is local and so is set after the parent. The parent is changed with false
        // as the last argument, which keeps the local values rather than the place in the world.
        VexelEngine_Transform_set_localPosition(trans, kDetailsPosition, nullptr);
        self->detailsPanel = SkarrowUI::ComponentOf<Skarrow_BoardDetailsPanel_t>(
            trans, QORV_CLASS("Skarrow.BoardDetailsPanel"));
        if (self->detailsPanel != nullptr)
            Skarrow_BoardDetailsPanel_Init(self->detailsPanel, nullptr);
    }
    if (Alive(self->buttonGrid))
    {
        // BuildCarousel and the scroll arithmetic both use this width, so model i lies at i times
        // the spacing, in step with the button cells. Without a grid it is not set here, and the
        // divisions by it are guarded against 0.
        self->spacing = self->buttonGrid->cellWidth;
        self->centringHelper = SkarrowUI::ComponentOf<Skarrow_ScrollCenterOnChild_t>(
            self->buttonGrid, QORV_CLASS("Skarrow.ScrollCenterOnChild"));
    }
    // Recorded now so that the next Refresh rebuilds for a change of event, not for the event that
    // was already running during setup.
    self->lastEventKind = Skarrow_BoardSelectScreen_ActiveEventKind(nullptr);
    if (Alive(self->upgradePanel))
    {
        // The selection is set before the listener is added, so this first choice does not come
        // back through the screen's own handler.
        Skarrow_BoardUpgradePanel_set_Selection(self->upgradePanel, 0, nullptr);
        auto* handler = qorv::codegen::New<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.BoardSelectScreen::OnUpgradeSlotSelected"));
        // The field keeps the delegate within reach of the screen. Unlike the handlers made in
        // Show, Hide does not detach this one.
        self->slotHandler = handler;
        Skarrow_BoardUpgradePanel_AddListener(self->upgradePanel, handler, nullptr);
    }
    Skarrow_BoardSelectScreen_BuildCarousel(self, nullptr);
    if (!Alive(self))
        return;
    if (Alive(self->detailsPanel))
        Skarrow_BoardDetailsPanel_SetMode(self->detailsPanel, 0, nullptr);
    // Update does nothing until this is set, so it cannot run over a carousel that is still being
    // built.
    self->initialised = true;
    Skarrow_UIScreen_AddCurrencyBar(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr, true, true, true, 0.0f, 0.0f,
                                    0.0f, nullptr);
}

extern "C" CarouselBoardList* Skarrow_BoardSelectScreen_ListBoards(Screen*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_ListBoards);
    auto* list = CarouselBoardOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.BoardId>"));
    Skarrow_PlayerProfile_t* profile = CarouselProfile();
    const System_Nullable_1_Skarrow_BoardId_t featured = Skarrow_BoardUpgradeSelection_GetEventBoard(nullptr);
    // The catalogue's order is the order of the carousel. Without one, the result is an empty
    // list, not null, and callers loop over it directly.
    CarouselBoardList* order = Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"))->BoardOrder;
    for (int32_t i = 0; order != nullptr && i < CarouselBoardOps::Count(order); ++i)
    {
        const int32_t board = CarouselBoardOps::Get(order, i);
        // One condition is enough, and the board is added once even if several hold. With the
        // order 3, 7, 9, where 3 is unlocked, 9 is the event board and 7 meets none, the list is
        // 3, 9.
        if (Skarrow_PlayerProfile_IsBoardUnlocked(profile, board, nullptr) ||
            Skarrow_PlayerProfile_IsBoardOffered(profile, board, nullptr) ||
            (featured.hasValue && featured.value == board))
            CarouselBoardOps::Add(list, board);
    }
    return list;
}

extern "C" int32_t Skarrow_BoardSelectScreen_StartBoard(Screen*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_StartBoard);
    // The choices go by rank: an explicit request for the featured board, then the event's board,
    // then the player's own selection. The request is not cleared here; Refresh does that once it
    // has finished with the start board.
    if (Skarrow_BoardScreenState_get_featuredBoardRequested(CarouselState(), nullptr))
        return kFeaturedBoard;
    const System_Nullable_1_Skarrow_BoardId_t featured = Skarrow_BoardUpgradeSelection_GetEventBoard(nullptr);
    if (featured.hasValue)
        return featured.value;
    Skarrow_TimedEventManager_t* events =
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance;
    // The revoking comes before the selection is read, so the board returned reflects whatever it
    // changed. It is reached when there is no event board.
    if (events != nullptr)
        Skarrow_TimedEventManager_RevokeExpiredEventBoard(events, nullptr);
    return Skarrow_PlayerProfile_get_SelectedBoard(CarouselProfile(), nullptr);
}

extern "C" VexelEngine_Transform_t* Skarrow_BoardSelectScreen_ButtonOf(Screen* self, int32_t board,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_ButtonOf);
    NullCheck(self);
    // The shorter of the two lists sets the limit, and a missing list means nothing to search.
    const int32_t count = self->labels != nullptr && self->buttons != nullptr
                              ? std::min(CarouselLabelOps::Count(self->labels), CarouselButtonOps::Count(self->buttons))
                              : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Skarrow_BoardLabel_t* label = CarouselLabelOps::Get(self->labels, i);
        Skarrow_BoardButton_t* button = CarouselButtonOps::Get(self->buttons, i);
        // The board id is known by the label and the button is what can be centred, so the search
        // goes through one list and answers from the other at the same place. A place with either
        // part missing is passed over.
        if (Alive(label) && Alive(button) && Skarrow_BoardLabel_get_BoardId(label, nullptr) == board)
            return SkarrowUI::TransformOf(button);
    }
    return nullptr;
}

extern "C" void Skarrow_BoardSelectScreen_CentreOn(Screen* self, int32_t board, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_CentreOn);
    VexelEngine_Transform_t* button = Skarrow_BoardSelectScreen_ButtonOf(NullCheck(self), board, nullptr);
    // A start board need not be in the carousel. Nothing scrolls in that case, but the board is
    // still made the current one below.
    if (button != nullptr && Alive(self->centringHelper))
    {
        // Centring can run other code, so the screen is tested again before the state is changed.
        Skarrow_ScrollCenterOnChild_CenterOn(self->centringHelper, button, true, nullptr);
        if (!Alive(self))
            return;
    }
    Skarrow_BoardScreenState_SetCurrentBoard(CarouselState(), board, nullptr);
}

extern "C" void Skarrow_BoardSelectScreen_ShowRoots(Screen* self, bool show, const QorvMethod*)
{
    // Models and labels have separate roots and are switched together, so that labels do not stay
    // behind without their models.
    CarouselSetActive(NullCheck(self)->carouselRoot, show);
    CarouselSetActive(self->labelRoot, show);
}

extern "C" void Skarrow_BoardSelectScreen_BuildCarousel(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_BuildCarousel);
    NullCheck(self);
    // Kept in a field because Update takes a null here as a sign that there is no carousel yet.
    self->visibleBoards = Skarrow_BoardSelectScreen_ListBoards(self, nullptr);
    Skarrow_BoardPresenter_t* presenter = Skarrow_BoardPresenter_get_Instance(nullptr);
    CarouselBoardList* boards = self->visibleBoards;
    // Counts the places that were filled, not the boards that were tried. If boards 3, 7 and 9 are
    // listed and 7 yields no model, 9 gets index 1 and there is no gap in the row.
    int32_t index = 0;
    for (int32_t n = 0; n < CarouselBoardOps::Count(boards); ++n)
    {
        const int32_t board = CarouselBoardOps::Get(boards, n);
        // Tested in each round, because making the models and labels can run other code. If the
        // presenter is gone, the loop ends and what has been built so far is still laid out below.
        if (!Alive(presenter))
            break;
        VexelEngine_GameObject_t* model = Skarrow_BoardPresenter_InstantiateModel(presenter, board, 0, nullptr);
        if (!Alive(self))
            return;
        // Skips the board before anything is added to a list, which keeps the three lists the same
        // length.
        if (!Alive(model))
            continue;
        const std::string name = CarouselName(index, board);
        CarouselRename(model, name);
        VexelEngine_Transform_t* modelTrans = CarouselTransform(model);
        auto* item = qorv::codegen::New<Skarrow_BoardCarouselItem_t>(QORV_CLASS("Skarrow.BoardCarouselItem"));
        item->model = model;
        // The pivot is the part that Update turns and whose rotation is saved across a rebuild.
        // The model's first child is used where there is one, which leaves the model's own
        // rotation as a fixed frame; a model without children turns as a whole.
        item->pivot = VexelEngine_Transform_get_childCount_Wrapper(modelTrans, nullptr) > 0
                          ? VexelEngine_Transform_GetChild_Wrapper(modelTrans, 0, nullptr)
                          : modelTrans;
        // Update multiplies this with the model's rotation to get the pose that a board returns to
        // when it leaves the centre.
        item->baseRotation = Skarrow_BoardPresenter_GetBaseRotation(presenter, board, nullptr);
        CarouselItemOps::Add(self->items, item);
        if (Alive(self->carouselRoot))
            VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
                modelTrans, CarouselTransform(self->carouselRoot), false, nullptr);
        // Place 3 with a spacing of 200 lies at x = 600, the same x that CarouselCentreIndex turns
        // back into 3. The position, scale and angles are local, so they are set after the model
        // has its parent.
        VexelEngine_Transform_set_localPosition(modelTrans, Vector3f(float(index) * self->spacing, 0.0f, kModelDepth),
                                                nullptr);
        VexelEngine_Transform_set_localScale(modelTrans, Vector3f(kModelScale, kModelScale, kModelScale), nullptr);
        VexelEngine_Transform_set_localEulerAngles(modelTrans, kModelEuler, nullptr);

        VexelEngine_GameObject_t* labelObject = CarouselInstantiate(self->labelPrefab);
        if (!Alive(self))
            return;
        Skarrow_BoardLabel_t* label = nullptr;
        if (Alive(labelObject))
        {
            VexelEngine_Transform_t* labelTrans = CarouselTransform(labelObject);
            if (Alive(self->labelRoot))
                VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
                    labelTrans, CarouselTransform(self->labelRoot), false, nullptr);
            CarouselRename(labelObject, name);
            label = SkarrowUI::ComponentOf<Skarrow_BoardLabel_t>(labelTrans, QORV_CLASS("Skarrow.BoardLabel"));
        }
        // A label that could not be made is still added, as null, to keep the places of the lists
        // aligned. Readers of this list have to test each entry.
        CarouselLabelOps::Add(self->labels, label);
        if (label != nullptr)
        {
            // The label gets the model's transform and the shared details panel, so both must
            // exist by now.
            Skarrow_BoardLabel_Init(label, index, board, modelTrans, self->detailsPanel, nullptr);
            if (!Alive(self))
                return;
        }

        VexelEngine_GameObject_t* buttonObject = CarouselInstantiate(self->buttonPrefab);
        if (!Alive(self))
            return;
        Skarrow_BoardButton_t* button = nullptr;
        if (Alive(buttonObject))
        {
            VexelEngine_Transform_t* buttonTrans = CarouselTransform(buttonObject);
            if (Alive(self->buttonGrid))
                VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
                    buttonTrans, SkarrowUI::TransformOf(self->buttonGrid), false, nullptr);
            button = SkarrowUI::ComponentOf<Skarrow_BoardButton_t>(buttonTrans, QORV_CLASS("Skarrow.BoardButton"));
            if (button != nullptr)
                Skarrow_BoardButton_set_Index(button, index, nullptr);
            CarouselRename(buttonObject, CarouselName(index, board));
        }
        // As with the labels, a null holds the place of a missing button.
        CarouselButtonOps::Add(self->buttons, button);
        ++index;
    }
    // Done once after the loop, when the models and labels all hang below their roots, so the
    // recursive call reaches each of them.
    if (Alive(self->carouselRoot))
        Skarrow_TransformUtil_SetLayerRecursively(
            CarouselTransform(self->carouselRoot), kCarouselLayer, nullptr);
    if (Alive(self->labelRoot))
        Skarrow_TransformUtil_SetLayerRecursively(
            CarouselTransform(self->labelRoot), kLabelLayer, nullptr);
    if (Alive(self->buttonGrid))
    {
        // The grid is told to lay out its cells after the buttons have been attached. This comes
        // before the centring below, which goes by the buttons.
        VexelEngine_Component_SendMessage_String(reinterpret_cast<VexelEngine_Component_t*>(self->buttonGrid),
                                                        QORV_STRING("Reposition"), nullptr);
        if (!Alive(self))
            return;
    }
    Skarrow_BoardScreenState_t* state = CarouselState();
    // With this flag set the rebuild stays where the player was: it centres the current board at
    // once, puts the saved rotations back and shows the result. It returns before the part that
    // chooses a start board and hides the carousel.
    if (self->keepPosition)
    {
        Skarrow_BoardSelectScreen_CentreOn(self, Skarrow_BoardScreenState_get_currentBoard(state, nullptr), nullptr);
        if (!Alive(self))
            return;
        QorvArray* saved = self->savedRotations;
        // Rotations go back by place, up to the shorter of the two lengths: with 6 saved and 5
        // items now, the last is dropped. Items beyond the saved ones keep the rotation they were
        // built with.
        for (int32_t i = 0; saved != nullptr && i < CarouselItemOps::Count(self->items) && i < ArrayLength(saved); ++i)
        {
            Skarrow_BoardCarouselItem_t* item = CarouselItemOps::Get(self->items, i);
            if (item != nullptr && Alive(item->pivot))
                VexelEngine_Transform_set_localRotation(item->pivot, ArrayElement<Quaternionf>(saved, i), nullptr);
        }
        Skarrow_BoardSelectScreen_ShowRoots(self, true, nullptr);
        // Forced, because the new models all have the scale they were built with while the scroll
        // position may equal the one noted by the last pass.
        Skarrow_BoardSelectScreen_ScalePass(self, true, nullptr);
        return;
    }
    // The carousel stays hidden until Update has run a scaling pass, after which Update shows the
    // roots and sets this again.
    self->carouselShown = false;
    const int32_t start = Skarrow_BoardSelectScreen_StartBoard(self, nullptr);
    // The centring is left to a step that runs after a wait, since the buttons have only just been
    // created and laid out.
    CarouselStartStep(QORV_CLASS("Skarrow.BoardScreenStep"), self, kCentreStep, start);
    CarouselShowCharacter();
    // Set now although the step will set the board again later: Show calls AfterRefresh right
    // after the rebuild, and that reads the current board for the preview and the details.
    Skarrow_BoardScreenState_set_currentBoard(state, start, nullptr);
    if (Alive(self))
        Skarrow_BoardSelectScreen_ShowRoots(self, false, nullptr);
}

extern "C" void Skarrow_BoardSelectScreen_Refresh(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_Refresh);
    NullCheck(self);
    Skarrow_BoardScreenState_t* state = CarouselState();
    bool rebuild = false;
    const int32_t kind = Skarrow_BoardSelectScreen_ActiveEventKind(nullptr);
    // The set of boards can stay the same while the event changes, so a change of kind forces a
    // rebuild by itself.
    if (kind != self->lastEventKind)
    {
        self->lastEventKind = kind;
        rebuild = true;
    }
    if (Skarrow_BoardScreenState_get_rebuildRequested(state, nullptr))
    {
        // Cleared before the rebuild, so that a request made while it is under way is kept for the
        // next Refresh.
        Skarrow_BoardScreenState_set_rebuildRequested(state, false, nullptr);
        rebuild = true;
    }
    if (self->keepPosition)
        rebuild = true;
    // The boards are listed afresh and compared with the labels on screen, by number and then
    // place by place. Labels 3, 7, 9 against a list of 3, 9, 7 lead to a rebuild, because the
    // order counts too.
    CarouselBoardList* candidates = Skarrow_BoardSelectScreen_ListBoards(self, nullptr);
    bool same = !rebuild && self->labels != nullptr &&
                CarouselBoardOps::Count(candidates) == CarouselLabelOps::Count(self->labels);
    for (int32_t i = 0; same && i < CarouselBoardOps::Count(candidates); ++i)
    {
        Skarrow_BoardLabel_t* label = CarouselLabelOps::Get(self->labels, i);
        // A label that is missing counts as a difference, so a damaged row is rebuilt rather than
        // kept.
        same = Alive(label) && Skarrow_BoardLabel_get_BoardId(label, nullptr) == CarouselBoardOps::Get(candidates, i);
    }
    if (same)
    {
        // With the same boards there is nothing to build, and the carousel stays put unless
        // someone asked for it to be centred anew. The request is taken once.
        if (Skarrow_BoardScreenState_get_recenterRequested(state, nullptr))
        {
            Skarrow_BoardScreenState_set_recenterRequested(state, false, nullptr);
            const int32_t start = Skarrow_BoardSelectScreen_StartBoard(self, nullptr);
            VexelEngine_Transform_t* button = Skarrow_BoardSelectScreen_ButtonOf(self, start, nullptr);
            if (button != nullptr && Alive(self->centringHelper))
            {
                // The last argument is false here, where CentreOn passes true.
                Skarrow_ScrollCenterOnChild_CenterOn(self->centringHelper, button, false, nullptr);
                if (!Alive(self))
                    return;
            }
            CarouselShowCharacter();
            Skarrow_BoardScreenState_SetCurrentBoard(state, start, nullptr);
        }
    }
    else
    {
        const int32_t count = CarouselItemOps::Count(self->items);
        // Taken before the models are discarded, as the pivots go with them. The rotations are
        // saved on each rebuild but are put back only when the position is kept.
        self->savedRotations = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Quaternion"), count);
        for (int32_t i = 0; i < count; ++i)
        {
            Skarrow_BoardCarouselItem_t* item = CarouselItemOps::Get(self->items, i);
            // A missing pivot is recorded as no rotation, so that place i of the array still
            // belongs to item i.
            ArrayElement<Quaternionf>(self->savedRotations, i) =
                item != nullptr && Alive(item->pivot) ? VexelEngine_Transform_get_localRotation(item->pivot, nullptr)
                                                      : Quaternionf::identity;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            Skarrow_BoardCarouselItem_t* item = CarouselItemOps::Get(self->items, i);
            if (item != nullptr)
                CarouselDiscard(item->model);
        }
        for (int32_t i = 0; i < CarouselLabelOps::Count(self->labels); ++i)
            if (Skarrow_BoardLabel_t* label = CarouselLabelOps::Get(self->labels, i); Alive(label))
                CarouselDiscard(SkarrowUI::GameObjectOf(label));
        for (int32_t i = 0; i < CarouselButtonOps::Count(self->buttons); ++i)
            if (Skarrow_BoardButton_t* button = CarouselButtonOps::Get(self->buttons, i); Alive(button))
                CarouselDiscard(SkarrowUI::GameObjectOf(button));
        // The lists are emptied after their objects have been discarded, since they are what leads
        // to those objects. The rebuild then fills them again from place 0.
        CarouselItemOps::Clear(self->items);
        CarouselLabelOps::Clear(self->labels);
        CarouselButtonOps::Clear(self->buttons);
        if (Alive(self->buttonGrid))
        {
            VexelEngine_Transform_t* grid = SkarrowUI::TransformOf(self->buttonGrid);
            // Removes whatever else hangs below the grid, which the button list does not know
            // about. Each round detaches child 0, so the next child moves up to that place until
            // none is left.
            while (Alive(grid) && VexelEngine_Transform_get_childCount_Wrapper(grid, nullptr) > 0)
                CarouselDiscard(SkarrowUI::GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(grid, 0, nullptr)));
        }
        if (Alive(self->labelRoot))
            VexelEngine_Transform_set_localPosition(CarouselTransform(self->labelRoot), Vector3f(0.0f, 0.0f, 0.0f),
                                                    nullptr);
        if (Alive(self->carouselRoot))
        {
            VexelEngine_Transform_t* root = CarouselTransform(self->carouselRoot);
            Vector3f p = VexelEngine_Transform_get_localPosition(root, nullptr);
            // Only x is reset, the direction of scrolling; the root keeps its y and z.
            p.x = 0.0f;
            VexelEngine_Transform_set_localPosition(root, p, nullptr);
        }
        if (Alive(self->scrollPanel))
        {
            VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(self->scrollPanel),
                                                    Vector3f(0.0f, 0.0f, 0.0f), nullptr);
            // The panel's position and its clip offset are reset together, so that the clipped
            // area matches the panel's new place.
            Skarrow_UIPanel_set_clipOffset(self->scrollPanel, Vector2f(0.0f, 0.0f), nullptr);
            Skarrow_SpringPanel_t* spring =
                SkarrowUI::ComponentOf<Skarrow_SpringPanel_t>(self->scrollPanel, QORV_CLASS("Skarrow.SpringPanel"));
            // Off at once: a destroyed component still runs its update until the frame ends.
            if (spring != nullptr)
            {
                CarouselSetEnabled(reinterpret_cast<QorvObject*>(spring), false);
                VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(spring), nullptr);
            }
        }
        // The centred object was one of the discarded buttons. Clearing it keeps Update from
        // looking for a button that has gone.
        if (Alive(self->centringHelper))
            Skarrow_ScrollCenterOnChild_ClearCenteredObject(self->centringHelper, nullptr);
        Skarrow_BoardSelectScreen_BuildCarousel(self, nullptr);
        if (!Alive(self))
            return;
    }
    // Cleared last, because StartBoard reads the request in both the recentring and the rebuild
    // above.
    Skarrow_BoardScreenState_set_featuredBoardRequested(state, false, nullptr);
}

extern "C" void Skarrow_BoardSelectScreen_ShowEventBanner(Screen* self, bool show, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_ShowEventBanner);
    NullCheck(self);
    CarouselSetActive(self->eventBanner, show);
    if (!show)
        return;
    // The texts start as null, so without a suitable event the test below finds them empty and
    // leaves the labels as they are.
    QorvString* texts[3] = {nullptr, nullptr, nullptr};
    Skarrow_TimedEventManager_t* events =
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance;
    QorvObject* active =
        events != nullptr ? Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr) : nullptr;
    if (active != nullptr)
    {
        const int32_t kind =
            qorv::codegen::CallInterface<int32_t>(active, QORV_CLASS("Skarrow.ITimedEvent"), Skarrow_ITimedEvent_get_Kind_Slot);
        // Other kinds of event are not asked for the three texts.
        if (kind == kBoardEventKind || kind == kLockedBoardEventKind)
            qorv::codegen::CallInterface<void>(active, QORV_CLASS("Skarrow.ITimedEvent"),
                                               Skarrow_ITimedEvent_GetThreeTexts_Slot, &texts[0], &texts[1], &texts[2]);
    }
    // All three texts or none: a single missing one leaves the old set in place, so the banner
    // does not mix texts of two events.
    if (!Alive(self) || CarouselEmpty(texts[0]) || CarouselEmpty(texts[1]) || CarouselEmpty(texts[2]))
        return;
    QorvArray* labels = self->eventBannerLabels;
    // The label array may be shorter or longer than three; the loop stays within both it and the
    // texts.
    const int32_t count = labels != nullptr ? std::min(ArrayLength(labels), 3) : 0;
    for (int32_t i = 0; i < count; ++i)
        CarouselSetText(ArrayElement<Skarrow_UILabel_t*>(labels, i), texts[i]);
    if (count < 3)
        return;
    Skarrow_UILabel_t* third = ArrayElement<Skarrow_UILabel_t*>(labels, 2);
    if (!Alive(third))
        return;
    // Read after the texts have been set, so it is the width for the new text.
    const float width = float(Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(third), nullptr));
    VexelEngine_Transform_t* trans = SkarrowUI::TransformOf(third);
    Vector3f p = VexelEngine_Transform_get_localPosition(trans, nullptr);
    // Moves the label right by half of what it is too wide: a width of 176 is 40 over and gives x
    // = 20. A width of 136 or less gives 0, which also undoes the shift of an earlier, longer
    // text.
    p.x = width > kBannerWidth ? std::fabs(width - kBannerWidth) * 0.5f : 0.0f;
    VexelEngine_Transform_set_localPosition(trans, p, nullptr);
}

extern "C" void Skarrow_BoardSelectScreen_RefreshDetails(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_RefreshDetails);
    NullCheck(self);
    Skarrow_BoardScreenState_t* state = CarouselState();
    const int32_t board = Skarrow_BoardScreenState_get_currentBoard(state, nullptr);
    // A one-time request: it is cleared as it is taken, and the slot goes back to 0, the board
    // itself, before the slot is read below.
    if (Skarrow_BoardScreenState_get_resetUpgradeSelection(state, nullptr))
    {
        Skarrow_BoardScreenState_set_resetUpgradeSelection(state, false, nullptr);
        Skarrow_BoardScreenState_set_selectedUpgradeSlot(state, 0, nullptr);
        if (Alive(self->upgradePanel))
            Skarrow_BoardUpgradePanel_Refresh(self->upgradePanel, nullptr);
    }
    CarouselUpgradeList* upgrades = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    int32_t slot = Skarrow_BoardScreenState_get_selectedUpgradeSlot(state, nullptr);
    // Slots count from 1, so a board with two upgrades allows 1 and 2, and a slot of 3 left from
    // another board falls back to 0. The corrected slot is also stored, so that other readers of
    // the state see the same one.
    if (slot != 0 && (upgrades == nullptr || CarouselUpgradeOps::Count(upgrades) < slot))
    {
        slot = 0;
        Skarrow_BoardScreenState_set_selectedUpgradeSlot(state, 0, nullptr);
        if (Alive(self->upgradePanel))
            Skarrow_BoardUpgradePanel_Refresh(self->upgradePanel, nullptr);
    }
    Skarrow_BoardItem_t* record = CarouselRecord(QORV_CLASS("Skarrow.ItemCatalogue"), board);
    QorvString* name = record != nullptr ? CarouselText(record->nameTextId) : qorv::codegen::NewString("");
    QorvString* first = record != nullptr ? CarouselText(record->detailTextId) : qorv::codegen::NewString("");
    QorvString* second = record != nullptr ? CarouselText(record->noteTextId) : qorv::codegen::NewString("");
    CarouselSetText(self->nameLabel, name);
    CarouselSetText(self->descriptionLabel, first);
    CarouselSetText(self->secondDescriptionLabel, second);
    CarouselSetText(self->captionLabel, CarouselText(kCaptionText));
    // The description's widget and the caption both follow the first text, so a caption does not
    // stand above nothing.
    CarouselSetEnabled(reinterpret_cast<QorvObject*>(self->descriptionWidget), !CarouselEmpty(first));
    CarouselSetEnabled(reinterpret_cast<QorvObject*>(self->captionLabel), !CarouselEmpty(first));
    CarouselSetEnabled(reinterpret_cast<QorvObject*>(self->secondDescriptionLabel), !CarouselEmpty(second));
    // The board's name and the upgrade's name exclude each other: slot 0 shows the first, any
    // other slot the second.
    CarouselSetActive(self->upgradeNameRoot, slot != 0);
    CarouselSetActiveOf(reinterpret_cast<QorvObject*>(self->nameLabel), slot == 0);
    if (slot != 0)
    {
        Skarrow_BoardUpgrade_t* upgrade = CarouselUpgrade(board, slot - 1);
        CarouselSetText(self->upgradeNameLabel,
                        upgrade != nullptr ? CarouselText(upgrade->nameTextId) : qorv::codegen::NewString(""));
        // Comes after the board's own second text was set above and replaces it while an upgrade
        // is selected.
        CarouselSetText(self->secondDescriptionLabel, qorv::codegen::NewString(""));
    }
    if (Alive(self->detailsPanel))
        Skarrow_BoardDetailsPanel_UpdateDetails(self->detailsPanel, board, slot, nullptr);
    if (Alive(self->upgradePanel))
    {
        // A board without a list hides the panel; a list that exists but has no entries still goes
        // to Show.
        if (upgrades != nullptr)
            Skarrow_BoardUpgradePanel_Show(self->upgradePanel, upgrades, nullptr);
        else
            Skarrow_BoardUpgradePanel_Hide(self->upgradePanel, nullptr);
    }
    // The panels were called just before, so the screen is tested again before its badge is read.
    if (!Alive(self) || !Alive(self->newBadge))
        return;
    if (record != nullptr && record->markedNew)
        Skarrow_BoardBadge_Show_String_VexelEngine_Color32_VexelEngine_Color32(
            self->newBadge, CarouselText(kNewBadgeText), Skarrow_ColorPalette_Get(kBadgeColourA, nullptr),
            Skarrow_ColorPalette_Get(kBadgeColourB, nullptr), nullptr);
    else
        Skarrow_BoardBadge_Hide(self->newBadge, nullptr);
}

extern "C" void Skarrow_BoardSelectScreen_AfterRefresh(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_AfterRefresh);
    NullCheck(self);
    Skarrow_TimedEventManager_t* events =
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance;
    // Revoking comes before the event's kind and the current board are read, so the banner, the
    // preview and the details work from the state it leaves behind.
    if (events != nullptr)
        Skarrow_TimedEventManager_RevokeExpiredEventBoard(events, nullptr);
    const int32_t kind = Skarrow_BoardSelectScreen_ActiveEventKind(nullptr);
    Skarrow_BoardSelectScreen_ShowEventBanner(self, kind == kBoardEventKind || kind == kLockedBoardEventKind, nullptr);
    if (!Alive(self))
        return;
    // The character comes first and then the board, both before the details are filled in.
    CarouselShowCharacter();
    CarouselShowBoard(Skarrow_BoardScreenState_get_currentBoard(CarouselState(), nullptr), true, false, 0);
    if (Alive(self))
        Skarrow_BoardSelectScreen_RefreshDetails(self, nullptr);
}

extern "C" void Skarrow_BoardSelectScreen_ScalePass(Screen* self, bool forced, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_ScalePass);
    NullCheck(self);
    const float x = std::fabs(CarouselScroll(self));
    // While the carousel rests, the pass ends here on most frames. A forced pass goes on, for
    // models that have been replaced without any scrolling.
    if (x == self->lastPosition && !forced)
        return;
    // The models of the whole window take the new scale together, then the position is noted.
    const bool rescale = forced || std::fabs(x - self->lastScaledPosition) > 1.0f;
    const int32_t centre = CarouselCentreIndex(self, x);
    const int32_t count = CarouselItemOps::Count(self->items);
    const int32_t end = std::min(count, centre + kScaledReach);
    // The centre index can lie beyond the ends of the row, so the window is cut to 0 below and to
    // the item count above.
    for (int32_t i = std::max(0, centre - kScaledReach); i < end; ++i)
    {
        // The distance in units of one and a half cells: with a spacing of 200 and x = 100, items
        // 0 and 1 both get 100 / 300, about 0.33, and a scale of about 9.22. It is not limited
        // here; item 3 gets about 1.67, which the scale clamps but the label receives as it is.
        const float t = self->spacing > 0.0f ? std::fabs(x - float(i) * self->spacing) / (1.5f * self->spacing) : 0.0f;
        Skarrow_BoardCarouselItem_t* item = CarouselItemOps::Get(self->items, i);
        if (rescale && item != nullptr && Alive(item->model))
        {
            const float scale = CarouselSmoothStep(kCentredScale, kModelScale, t);
            VexelEngine_Transform_set_localScale(CarouselTransform(item->model), Vector3f(scale, scale, scale), nullptr);
        }
        if (i < CarouselLabelOps::Count(self->labels))
            if (Skarrow_BoardLabel_t* label = CarouselLabelOps::Get(self->labels, i); Alive(label))
            {
                Skarrow_BoardLabel_set_DistanceFactor(label, t, nullptr);
                if (!Alive(self))
                    return;
            }
    }
    // Moves only when the models were rescaled, so that many small movements add up until they
    // pass the threshold.
    if (rescale)
        self->lastScaledPosition = x;
    self->lastPosition = x;
}

extern "C" void Skarrow_BoardSelectScreen_Update(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_Update);
    NullCheck(self);
    if (!self->initialised || self->visibleBoards == nullptr)
        return;
    Skarrow_BoardScreenState_t* state = CarouselState();
    // The two flags are those noted at the end of the previous Update. A refresh put off by
    // RefreshOrDefer is made up for here once nothing covers the screen.
    if (Skarrow_BoardScreenState_get_refreshPending(state, nullptr) && !self->covered && !self->hasPopups)
    {
        // Cleared before the call, because RefreshOrDefer may set it again.
        Skarrow_BoardScreenState_set_refreshPending(state, false, nullptr);
        Skarrow_BoardSelectScreen_RefreshOrDefer(self, nullptr);
        if (!Alive(self))
            return;
    }
    // Read after the refresh above, which can rebuild the carousel and move the scroll panel back
    // to 0.
    const float x = std::fabs(CarouselScroll(self));
    const int32_t centre = CarouselCentreIndex(self, x);
    const int32_t count = CarouselItemOps::Count(self->items);
    for (int32_t i = 0; i < count; ++i)
    {
        // Distant models and labels are switched off rather than destroyed, so they return at once
        // when scrolling brings them near.
        const bool near = std::abs(i - centre) < kVisibleReach;
        Skarrow_BoardCarouselItem_t* item = CarouselItemOps::Get(self->items, i);
        if (item != nullptr)
            CarouselSetActive(item->model, near);
        if (i < CarouselLabelOps::Count(self->labels))
            CarouselSetActiveOf(reinterpret_cast<QorvObject*>(CarouselLabelOps::Get(self->labels, i)), near);
    }
    VexelEngine_GameObject_t* centred =
        Alive(self->centringHelper) ? Skarrow_ScrollCenterOnChild_get_CenteredObject(self->centringHelper, nullptr)
                                    : nullptr;
    // The helper knows a button object, not a board; the place of that button leads to the item
    // and the label.
    const int32_t picked = CarouselButtonIndex(self, centred);
    // The label list is checked as well as the items. Without a valid place, nothing turns and the
    // current board stays as it is.
    if (picked >= 0 && picked < count && picked < CarouselLabelOps::Count(self->labels))
    {
        const float dt = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
        Skarrow_BoardCarouselItem_t* pickedItem = CarouselItemOps::Get(self->items, picked);
        // Turns the centred model about its x axis by the time passed, so the speed does not
        // depend on the frame rate.
        if (pickedItem != nullptr && Alive(pickedItem->pivot))
            VexelEngine_Transform_Rotate_VexelEngine_Vector3_Single(pickedItem->pivot, Vector3f(1.0f, 0.0f, 0.0f),
                                                                           -dt, nullptr);
        Skarrow_BoardLabel_t* pickedLabel = CarouselLabelOps::Get(self->labels, picked);
        const int32_t board = Alive(pickedLabel) ? Skarrow_BoardLabel_get_BoardId(pickedLabel, nullptr) : 0;
        const int32_t current = Skarrow_BoardScreenState_get_currentBoard(state, nullptr);
        const bool keep = Skarrow_BoardScreenState_get_keepUpgradeSelection(state, nullptr);
        // The first centred board is only noted, with no change of the preview, the details or the
        // labels. From then on, a different board counts as a change made by scrolling.
        if (!self->currentSeen)
        {
            Skarrow_BoardScreenState_set_currentBoard(state, board, nullptr);
            self->currentSeen = true;
        }
        else if (board != current || keep)
        {
            // An upgrade slot belongs to one board, so a plain change of board goes back to slot
            // 0. The keep request exists to carry the slot across.
            if (!keep)
            {
                Skarrow_BoardScreenState_set_selectedUpgradeSlot(state, 0, nullptr);
                if (Alive(self->detailsPanel))
                    Skarrow_BoardDetailsPanel_Refresh(self->detailsPanel, nullptr);
            }
            if (board != current)
                Skarrow_BoardScreenState_SetCurrentBoard(state, board, nullptr);
            CarouselShowBoard(Skarrow_BoardScreenState_get_currentBoard(state, nullptr), true, !keep, 0);
            if (!Alive(self))
                return;
            Skarrow_BoardSelectScreen_RefreshDetails(self, nullptr);
            if (!Alive(self))
                return;
            // Dropped after the preview and the details have been brought up to date, so the
            // request covers exactly one such change.
            Skarrow_BoardScreenState_set_keepUpgradeSelection(state, false, nullptr);
            for (int32_t i = 0; i < CarouselLabelOps::Count(self->labels); ++i)
                if (Skarrow_BoardLabel_t* label = CarouselLabelOps::Get(self->labels, i); Alive(label))
                {
                    // Goes through all labels, so that no earlier one stays selected beside the
                    // picked one.
                    if (i == picked)
                        Skarrow_BoardLabel_Select(label, nullptr);
                    else
                        Skarrow_BoardLabel_Deselect(label, nullptr);
                }
        }
        for (int32_t i = 0; i < CarouselItemOps::Count(self->items); ++i)
        {
            Skarrow_BoardCarouselItem_t* item = CarouselItemOps::Get(self->items, i);
            if (i == picked || item == nullptr || !Alive(item->pivot) || !Alive(item->model))
                continue;
            // The resting pose in world space: the model's rotation followed by the board's own
            // base rotation. It is worked out anew each time because it depends on the model's
            // present rotation.
            const Quaternionf rest = VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Quaternion(
                VexelEngine_Transform_get_rotation(CarouselTransform(item->model), nullptr), item->baseRotation, nullptr);
            VexelEngine_Transform_set_rotation(
                item->pivot,
                VexelEngine_Quaternion_Slerp(VexelEngine_Transform_get_rotation(item->pivot, nullptr), rest, dt, nullptr),
                nullptr);
        }
    }
    Skarrow_BoardSelectScreen_ScalePass(self, false, nullptr);
    if (!Alive(self))
        return;
    // Comes after the scaling pass, so the roots of a new carousel become visible with their sizes
    // already set.
    if (!self->carouselShown)
    {
        Skarrow_BoardSelectScreen_ShowRoots(self, true, nullptr);
        self->carouselShown = true;
    }
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    // These two are kept in fields because RefreshOrDefer, which events can call between two
    // frames, and the next Update decide by them. Without a controller both are false and the
    // screen counts as free.
    self->hasPopups = Alive(controller) && Skarrow_ScreenController_get_HasPopups(controller, nullptr);
    self->covered = Alive(controller) && Skarrow_ScreenController_get_IsLoadingOverlayShown(controller, nullptr);
    const bool free = !self->hasPopups && !self->covered;
    // The roots are switched on a change, not on each frame; the field remembers what was done
    // last. The badge follows the roots, but comes back only for a board marked as new.
    if (free && !self->rootsShown)
    {
        Skarrow_BoardSelectScreen_ShowRoots(self, true, nullptr);
        Skarrow_BoardItem_t* record = CarouselRecord(QORV_CLASS("Skarrow.ItemCatalogue"), Skarrow_BoardScreenState_get_currentBoard(state, nullptr));
        if (record != nullptr && record->markedNew && Alive(self->newBadge))
            Skarrow_BoardBadge_Show(self->newBadge, nullptr);
        self->rootsShown = true;
    }
    else if (!free && self->rootsShown)
    {
        Skarrow_BoardSelectScreen_ShowRoots(self, false, nullptr);
        if (Alive(self->newBadge))
            Skarrow_BoardBadge_Hide(self->newBadge, nullptr);
        self->rootsShown = false;
    }
}

extern "C" void Skarrow_BoardSelectScreen_OnUpgradeSlotSelected(Screen* self, int32_t slot, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_OnUpgradeSlotSelected);
    NullCheck(self);
    Skarrow_BoardScreenState_t* state = CarouselState();
    const int32_t board = Skarrow_BoardScreenState_get_currentBoard(state, nullptr);
    // Slot 0 means the board without an upgrade, so there is nothing to look up, and the upgrade
    // then also counts as not owned.
    Skarrow_BoardUpgrade_t* upgrade = slot >= 1 ? CarouselUpgrade(board, slot - 1) : nullptr;
    Skarrow_ItemStateStore_t* states = Skarrow_PlayerProfile_get_ItemStates(CarouselProfile(), nullptr);
    const bool owned =
        upgrade != nullptr && states != nullptr && Skarrow_ItemStateStore_IsOwned(states, board, upgrade->upgradeId, nullptr);
    // A repeated click on the same slot depends on what it holds. An owned upgrade is reported to
    // the details panel and the method goes on; one that is not owned ends it here; slot 0 goes on
    // and sets the toggles again.
    if (slot == Skarrow_BoardScreenState_get_selectedUpgradeSlot(state, nullptr))
    {
        if (owned)
        {
            if (Alive(self->detailsPanel))
                Skarrow_BoardDetailsPanel_OnOwnedUpgrade(self->detailsPanel, nullptr);
        }
        else if (slot != 0)
            return;
    }
    // The old value is read before it is overwritten below, since the end of the method needs
    // both.
    const bool wasOwned = self->upgradeWasOwned;
    // Stored before the panels are refreshed, because RefreshDetails takes the slot from the state
    // and not as an argument.
    Skarrow_BoardScreenState_set_selectedUpgradeSlot(state, slot, nullptr);
    if (Alive(self->detailsPanel))
        Skarrow_BoardDetailsPanel_Refresh(self->detailsPanel, nullptr);
    self->upgradeWasOwned = owned;
    if (slot == 0)
    {
        // Back on the board itself, both toggles return to what the player has equipped, which
        // undoes a trial of an upgrade that is not owned.
        for (int32_t i = 0; i < 2; ++i)
            CarouselSetToggle(self, board, i, CarouselEquipped(board, i));
    }
    else
    {
        const int32_t chosen = slot - 1;
        // An owned upgrade shows the real equipped state of both slots. One that is not owned is
        // tried on alone, its own toggle on and the other off.
        CarouselSetToggle(self, board, chosen, owned ? CarouselEquipped(board, chosen) : true);
        // The other place is 1 - chosen, so slot 2 gives chosen 1 and other 0. This holds for two
        // slots; more would need a loop.
        CarouselSetToggle(self, board, 1 - chosen, owned ? CarouselEquipped(board, 1 - chosen) : false);
    }
    // Called after the toggles, so the shared selection already holds the new upgrades.
    CarouselShowBoard(board, false, true, 0);
    if (!Alive(self))
        return;
    Skarrow_BoardSelectScreen_RefreshDetails(self, nullptr);
    // Going from one owned upgrade to another leaves the presenter alone. If either the old or the
    // new choice is not owned, the board is shown again.
    if (!Alive(self) || (wasOwned && owned))
        return;
    if (!CarouselPreviewReady())
        return;
    Skarrow_BoardPresenter_t* presenter = Skarrow_BoardPresenter_get_Instance(nullptr);
    // An id of 0 asks for the board without an upgrade, both for slot 0 and for a slot whose
    // upgrade was not found.
    if (presenter != nullptr)
        Skarrow_BoardPresenter_ShowBoard(presenter, board, slot == 0 || upgrade == nullptr ? 0 : upgrade->upgradeId,
                                         nullptr);
}

extern "C" void Skarrow_BoardSelectScreen_OnBoardButton(Screen* self, float x, float y, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_OnBoardButton);
    NullCheck(self);
    if (!Alive(self->centringHelper))
        return;
    const bool settled = Skarrow_ScrollCenterOnChild_CenterOnPosition(self->centringHelper, x, y, nullptr);
    // The board is selected only if the helper answers true; otherwise the click has had its
    // effect on the helper and nothing more happens.
    if (!settled || !Alive(self))
        return;
    // The board comes from the screen state and not from the click position, so it is the one
    // Update last took as centred.
    const int32_t board = Skarrow_BoardScreenState_get_currentBoard(CarouselState(), nullptr);
    // Boards that are listed because they are on offer or part of an event can be looked at, but
    // not chosen; such a click gives no sound either.
    if (!Skarrow_PlayerProfile_IsBoardUnlocked(CarouselProfile(), board, nullptr))
        return;
    Skarrow_UIManager_SetSelectedBoard(board, nullptr);
    if (Alive(self->selectSound))
        Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single_Single(self->selectSound, 1.0f, 1.0f, nullptr);
}

extern "C" void Skarrow_BoardSelectScreen_RefreshKeepingPosition(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_RefreshKeepingPosition);
    // The flag is set just around this Refresh. There it forces a rebuild, and in BuildCarousel it
    // selects the branch that restores the place and the rotations. Left on, it would make every
    // later Refresh do the same.
    NullCheck(self)->keepPosition = true;
    Skarrow_BoardSelectScreen_Refresh(self, nullptr);
    if (Alive(self))
        self->keepPosition = false;
}

extern "C" void Skarrow_BoardSelectScreen_ShowPreviewAndRefresh(Screen* self, QorvObject* previewValue,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_ShowPreviewAndRefresh);
    NullCheck(self);
    int32_t value = 0;
    // A null or a value of another type leaves 0, so the unboxing only ever sees an integer.
    if (auto* boxed = qorv::codegen::IsInst<QorvObject>(previewValue, QORV_CLASS("System.Int32")))
        value = qorv::codegen::Unbox<int32_t>(boxed, QORV_CLASS("System.Int32"));
    // The current board is previewed before the rebuild, which keeps that same board centred.
    CarouselShowBoard(Skarrow_BoardScreenState_get_currentBoard(CarouselState(), nullptr), true, true, value);
    if (Alive(self))
        Skarrow_BoardSelectScreen_RefreshKeepingPosition(self, nullptr);
}

extern "C" void Skarrow_BoardSelectScreen_RefreshOrDefer(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_RefreshOrDefer);
    NullCheck(self);
    if (self->covered || self->hasPopups)
    {
        // Only a flag is left behind, so several events during a popup lead to a single refresh
        // later, made by Update.
        Skarrow_BoardScreenState_set_refreshPending(CarouselState(), true, nullptr);
        return;
    }
    Skarrow_BoardSelectScreen_Refresh(self, nullptr);
    // The follow-up waits for a step, unlike in Show, which calls AfterRefresh directly. A rebuild
    // may have started a centring step just before this one.
    if (Alive(self))
        CarouselStartStep(QORV_CLASS("Skarrow.BoardScreenStep"), self, kAfterRefreshStep, 0);
}

// Subscribed in Show for the selection of a board, which this screen takes no action on.
extern "C" void Skarrow_BoardSelectScreen_IgnoreChange(Screen*, const QorvMethod*) {}

extern "C" void Skarrow_BoardSelectScreen_Show(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // The handlers are made together on the first Show and kept afterwards, so this one field
    // answers for all four, here and in Hide.
    if (self->keepingHandler == nullptr)
    {
        self->keepingHandler = CarouselAction(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.BoardSelectScreen::RefreshKeepingPosition"));
        self->deferHandler = CarouselAction(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.BoardSelectScreen::RefreshOrDefer"));
        self->idleHandler = CarouselAction(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.BoardSelectScreen::IgnoreChange"));
        auto* preview = qorv::codegen::New<System_Action_1_Object_t>(QORV_CLASS("System.Action<System.Object>"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(preview), reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.BoardSelectScreen::ShowPreviewAndRefresh"));
        self->previewHandler = preview;
    }
    // Each Show adds the handlers again and Hide takes them off, so the two must alternate; a
    // second Show in a row would make each event call the screen twice.
    Skarrow_ScreenController_add_ApplicationResumed(self->keepingHandler, nullptr);
    Skarrow_TimedEventManager_add_EventEnded(self->deferHandler, nullptr);
    Skarrow_TimedEventManager_add_EventStarted(self->deferHandler, nullptr);
    Skarrow_BoardUpgradeSelection_add_BoardSelected(self->idleHandler, nullptr);
    Skarrow_BoardUpgradeSelection_add_BoardPreviewed(self->previewHandler, nullptr);
    // Refreshes directly rather than through RefreshOrDefer, so a screen being shown gets its
    // content even under a loading overlay.
    Skarrow_BoardSelectScreen_Refresh(self, nullptr);
    if (Alive(self))
        Skarrow_BoardSelectScreen_AfterRefresh(self, nullptr);
}

extern "C" void Skarrow_BoardSelectScreen_Hide(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardSelectScreen_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // Not tied to the screen still being alive: the events are static and would go on calling a
    // screen whose handlers were left on them. The delegates stay in their fields for the next
    // Show.
    if (self->keepingHandler != nullptr)
    {
        Skarrow_ScreenController_remove_ApplicationResumed(self->keepingHandler, nullptr);
        Skarrow_TimedEventManager_remove_EventEnded(self->deferHandler, nullptr);
        Skarrow_TimedEventManager_remove_EventStarted(self->deferHandler, nullptr);
        Skarrow_BoardUpgradeSelection_remove_BoardSelected(self->idleHandler, nullptr);
        Skarrow_BoardUpgradeSelection_remove_BoardPreviewed(self->previewHandler, nullptr);
    }
    // The preview belongs to the UI manager and not to this screen, so it has to be cleared
    // separately.
    CarouselClearPreview();
    if (Alive(self) && Alive(self->newBadge))
        Skarrow_BoardBadge_Hide(self->newBadge, nullptr);
}
