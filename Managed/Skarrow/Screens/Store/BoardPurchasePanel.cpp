// Skarrow.BoardPurchasePanel (BoardPurchasePanel.decl): the board shop's action button, its price
// and time-left labels and its offer badge.
#include <cstdint>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardPurchasePanel.h"
#include "Skarrow/BoardPurchaseView.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/BoardPurchasePanel.usages.h"

using qorv::codegen::NullCheck;
using Panel = Skarrow_BoardPurchasePanel_t;

namespace SkarrowBoardPurchase
{
using BoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using BoardMapOps = qorv::corlib::DictionaryOps<BoardMap, int32_t, Skarrow_BoardItem_t*>;
using UpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using UpgradeListOps = qorv::corlib::ListOps<UpgradeList, Skarrow_BoardUpgrade_t*>;

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int32_t kCoins = 2;
constexpr int32_t kKeys = 5;
constexpr int32_t kBoardEventKind = 1;
constexpr int32_t kStoreEventKind = 6;
// Texts: select, selected, claim, active upgrade, try the upgrade, store price missing, the badge.
constexpr int32_t kSelectText = 687;
constexpr int32_t kSelectedText = 688;
constexpr int32_t kClaimText = 689;
constexpr int32_t kActiveText = 1122;
constexpr int32_t kUpgradeText = 1127;
constexpr int32_t kFreeLine1 = 334;
constexpr int32_t kFreeLine2 = 335;
constexpr int32_t kLastDayLine1 = 336;
constexpr int32_t kLastDayLine2 = 337;
constexpr int32_t kDaysLine2 = 338;

ColorRGBAf Rgb(int r, int g, int b)
{
    return ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}
const ColorRGBAf kWhite = Rgb(255, 255, 255);
const ColorRGBAf kPink = Rgb(252, 151, 245);
const ColorRGBAf kOrange = Rgb(248, 151, 0);

Skarrow_BoardItem_t* BoardRecord(int32_t board, QorvClass* catalogueClass)
{
    Skarrow_BoardItem_t* item = nullptr;
    BoardMapOps::TryGetValue(Skarrow_ItemCatalogue_Statics(catalogueClass)->Boards, board, &item);
    return item;
}

Skarrow_BoardUpgrade_t* UpgradeEntry(int32_t board, int32_t index)
{
    UpgradeList* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    if (list == nullptr || index < 0 || index >= UpgradeListOps::Count(list))
        return nullptr;
    return UpgradeListOps::Get(list, index);
}

Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

Skarrow_ItemStateStore_t* States()
{
    return Skarrow_PlayerProfile_get_ItemStates(Profile(), nullptr);
}

void Show(VexelEngine_GameObject_t* object, bool shown)
{
    if (SkarrowUI::Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, shown, nullptr);
}

template <class W> void ShowWidget(W* widget, bool shown)
{
    if (SkarrowUI::Alive(widget))
        Show(VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(widget),
                                                          nullptr),
             shown);
}

template <class W> void Enable(W* widget, bool on)
{
    if (SkarrowUI::Alive(widget))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(widget), on,
                                                  nullptr);
}

template <class W> void Tint(W* widget, const ColorRGBAf& colour)
{
    if (SkarrowUI::Alive(widget))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(widget), colour, nullptr);
}

void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

void SetTextId(Skarrow_UILabel_t* label, int32_t id)
{
    SetText(label, Skarrow_Strings_Get(id, nullptr));
}

QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// The kind of the active timed event; -1 without one. Asking does not make a manager.
int32_t ActiveEventKind(QorvClass* managerClass, QorvClass* eventInterface)
{
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_Statics(managerClass)->instance;
    if (events == nullptr)
        return -1;
    QorvObject* active = Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr);
    if (active == nullptr)
        return -1;
    return qorv::codegen::CallInterface<int32_t>(active, eventInterface, Skarrow_ITimedEvent_get_Kind_Slot);
}

bool IsEventBoardOfKind(int32_t board, int32_t kind, QorvClass* managerClass, QorvClass* eventInterface)
{
    if (ActiveEventKind(managerClass, eventInterface) != kind)
        return false;
    const System_Nullable_1_Skarrow_BoardId_t eventBoard =
        Skarrow_BoardUpgradeSelection_GetEventBoard(nullptr);
    return eventBoard.hasValue && eventBoard.value == board;
}

System_TimeSpan_t EventTimeLeft(QorvClass* managerClass)
{
    System_TimeSpan_t span{};
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_Statics(managerClass)->instance;
    if (events != nullptr)
        span._ticks =
            int64_t(Skarrow_TimedEventManager_GetSecondsRemaining(events, nullptr)) * kTicksPerSecond;
    return span;
}

// Scheme 1 green and enabled, 3 blue (selected or active), 7 grey and disabled.
void ButtonLook(Panel* self, bool enabled, bool selected)
{
    Skarrow_GameButton_t* button = self->button;
    if (!SkarrowUI::Alive(button))
        return;
    if (selected)
        Skarrow_GameButton_ShowSelected(button, nullptr);
    else if (enabled)
        Skarrow_GameButton_EnableButton(button, nullptr);
    else
        Skarrow_GameButton_DisableButton(button, nullptr);
}

void PriceLayoutReset(Panel* self)
{
    ShowWidget(self->priceLabel, true);
    ShowWidget(self->secondPriceLabel, false);
    ShowWidget(self->timerLabel, false);
}

void LookSelectable(Panel* self)
{
    Show(self->upgradeInfoObject, false);
    Show(self->progressObject, false);
    ButtonLook(self, true, false);
    if (self->shownUpgrade != 0)
        SetTextId(self->actionLabel, kUpgradeText);
    else if (self->isEventBoard)
        SetTextId(self->eventActionLabel, kClaimText);
    else
        SetTextId(self->actionLabel, kSelectText);
}

void LookSelected(Panel* self)
{
    Show(self->upgradeInfoObject, false);
    Show(self->progressObject, false);
    ButtonLook(self, true, true);
    SetTextId(self->isEventBoard ? self->eventActionLabel : self->actionLabel, kSelectedText);
}

void LookLocked(Panel* self)
{
    ButtonLook(self, false, false);
    SetText(self->actionLabel, Text(""));
    Show(self->upgradeInfoObject, false);
}

void LookPrice(Panel* self, int32_t kind, int32_t price)
{
    LookSelectable(self);
    Show(self->coinIcon, kind == kCoins);
    Show(self->keyIcon, kind == kKeys);
    QorvString* text = Text(std::to_string(price));
    SetText(self->priceLabel, text);
    SetText(self->secondPriceLabel, text);
    PriceLayoutReset(self);
}

void LookOwned(Panel* self, int32_t kind)
{
    PriceLayoutReset(self);
    if (Skarrow_PlayerProfile_get_SelectedBoard(Profile(), nullptr) == self->board)
        LookSelected(self);
    else if (Skarrow_PlayerProfile_IsBoardUnlocked(Profile(), self->board, nullptr) || kind == 0)
        LookSelectable(self);
    else
        LookLocked(self);
}

void LookTimed(Panel* self, bool claimed, QorvClass* managerClass)
{
    if (claimed)
    {
        Tint(self->timerLabel, kWhite);
        LookSelected(self);
    }
    else
    {
        Tint(self->timerLabel, Rgb(214, 237, 189));
        LookSelectable(self);
    }
    Show(self->keyIcon, false);
    Show(self->coinIcon, false);
    Skarrow_BoardPurchasePanel_ShowTimer(self, EventTimeLeft(managerClass), nullptr);
}

void Raise(Panel* self)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->clicked));
}

std::string Formatted(const char* pattern, long a, long b, long c)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}
} // namespace SkarrowBoardPurchase

using namespace SkarrowBoardPurchase;

namespace
{
Skarrow_BoardPurchaseView_t* AsView(Panel* panel)
{
    return reinterpret_cast<Skarrow_BoardPurchaseView_t*>(panel);
}
} // namespace

extern "C" void Skarrow_BoardPurchasePanel_ctor(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPurchasePanel_ctor);
    NullCheck(self)->lastShownSeconds = -1;
    Skarrow_BoardPurchaseView_ctor(reinterpret_cast<Skarrow_BoardPurchaseView_t*>(self), nullptr);
}

extern "C" void Skarrow_BoardPurchasePanel_add_Clicked(Panel* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->clicked, value);
}

extern "C" void Skarrow_BoardPurchasePanel_remove_Clicked(Panel* self, System_Action_t* value,
                                                          const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->clicked, value);
}

extern "C" void Skarrow_BoardPurchasePanel_Init(Panel* self, int32_t context, const QorvMethod*)
{
    if (NullCheck(self)->initialized)
        return;
    self->context = context;
    self->initialized = true;
    Skarrow_BoardPurchasePanel_Refresh(self, nullptr);
}

extern "C" void Skarrow_BoardPurchasePanel_SyncShownUpgrade(Panel* self, const QorvMethod*)
{
    NullCheck(self)->shownUpgrade = Skarrow_BoardUpgradeSelection_GetContextUpgrade(self->context, nullptr);
}

extern "C" void Skarrow_BoardPurchasePanel_SetState(Panel* self, int32_t state, const QorvMethod*)
{
    NullCheck(self)->state = state;
    auto* objects = self->stateObjects;
    if (objects == nullptr)
        return;
    for (int32_t i = 0; i < int32_t(qorv::codegen::ArrayLength(objects)); ++i)
        Show(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(objects, i), i == state);
}

extern "C" void Skarrow_BoardPurchasePanel_Refresh(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPurchasePanel_Refresh);
    NullCheck(self);
    const int32_t b = Skarrow_BoardUpgradeSelection_GetContextBoard(self->context, nullptr);
    if (b != self->board)
        self->shownUpgrade = 0;
    self->board = b;
    QorvClass* manager = QORV_CLASS("Skarrow.TimedEventManager");
    QorvClass* eventInterface = QORV_CLASS("Skarrow.ITimedEvent");
    self->isEventBoard = IsEventBoardOfKind(b, kBoardEventKind, manager, eventInterface);
    self->isKind6EventBoard = IsEventBoardOfKind(b, kStoreEventKind, manager, eventInterface);
    const bool owned = Skarrow_PlayerProfile_IsBoardUnlocked(Profile(), b, nullptr);
    if (self->shownUpgrade != 0)
    {
        Skarrow_BoardUpgrade_t* entry = UpgradeEntry(b, self->shownUpgrade - 1);
        const int32_t u = Skarrow_BoardUpgradeTable_GetUpgradeId(b, self->shownUpgrade - 1, nullptr);
        if (!owned)
        {
            PriceLayoutReset(self);
            ButtonLook(self, false, false);
            Show(self->upgradeInfoObject, true);
            Show(self->progressObject, false);
            SetText(self->actionLabel, Text(""));
        }
        else if (Skarrow_ItemStateStore_IsOwned(States(), b, u, nullptr))
        {
            if (Skarrow_ItemStateStore_IsActive(States(), b, u, nullptr))
            {
                Skarrow_BoardPurchasePanel_SetState(self, 4, nullptr);
                PriceLayoutReset(self);
                Show(self->upgradeInfoObject, false);
                Show(self->progressObject, false);
                ButtonLook(self, true, false);
                SetTextId(self->activeLabel, kActiveText);
            }
            else
            {
                Skarrow_BoardPurchasePanel_SetState(self, 1, nullptr);
                PriceLayoutReset(self);
                LookSelectable(self);
            }
        }
        else
        {
            Skarrow_BoardPurchasePanel_SetState(self, 0, nullptr);
            LookPrice(self, entry != nullptr ? entry->priceKind : 0, entry != nullptr ? entry->price : 0);
        }
        return;
    }
    Skarrow_BoardItem_t* record = NullCheck(BoardRecord(b, QORV_CLASS("Skarrow.ItemCatalogue")));
    const int32_t k = record->priceKind;
    if (!owned && k != 0 && k != 3)
    {
        if (self->isEventBoard)
        {
            Skarrow_BoardPurchasePanel_SetState(self, 2, nullptr);
            LookTimed(self, false, manager);
        }
        else if (self->isKind6EventBoard || k == 6)
        {
            Skarrow_BoardPurchasePanel_SetState(self, 3, nullptr);
            LookTimed(self, false, manager);
        }
        else
        {
            Skarrow_BoardPurchasePanel_SetState(self, 0, nullptr);
            LookPrice(self, k, record->price);
        }
        return;
    }
    if (self->isEventBoard)
    {
        Skarrow_BoardPurchasePanel_SetState(self, 2, nullptr);
        LookTimed(self, b == Skarrow_PlayerProfile_get_SelectedBoard(Profile(), nullptr), manager);
    }
    else if (self->isKind6EventBoard)
    {
        Skarrow_BoardPurchasePanel_SetState(self, 3, nullptr);
        LookTimed(self, false, manager);
    }
    else
    {
        Skarrow_BoardPurchasePanel_SetState(self, 1, nullptr);
        LookOwned(self, k);
    }
}

extern "C" void Skarrow_BoardPurchasePanel_ShowTimer(Panel* self, System_TimeSpan_t t, const QorvMethod*)
{
    NullCheck(self);
    if (t._ticks < 0)
        t._ticks = 0;
    SetText(self->timerLabel, Skarrow_BoardPurchasePanel_FormatTimeLeft(
                                  self->isEventBoard || self->isKind6EventBoard, t, nullptr));
    ShowWidget(self->priceLabel, false);
    ShowWidget(self->timerLabel, true);
    if (self->isEventBoard && self->isKind6EventBoard)
        ShowWidget(self->secondPriceLabel, false);
}

extern "C" void Skarrow_BoardPurchasePanel_Update(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPurchasePanel_Update);
    NullCheck(self);
    Skarrow_UILabel_t* label = self->timerLabel;
    if (!SkarrowUI::Alive(label))
        return;
    VexelEngine_GameObject_t* object = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(label), nullptr);
    if (!VexelEngine_GameObject_get_activeInHierarchy_Wrapper(object, nullptr) ||
        !VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(label),
                                                   nullptr))
        return;
    const bool eventTimer = self->isEventBoard || self->isKind6EventBoard;
    System_TimeSpan_t t = eventTimer ? EventTimeLeft(QORV_CLASS("Skarrow.TimedEventManager"))
                                     : Skarrow_PlayerProfile_GetBoardTimeLeft(self->board, nullptr);
    if (t._ticks < 0)
        t._ticks = 0;
    const int64_t seconds = t._ticks / kTicksPerSecond;
    if (seconds == self->lastShownSeconds)
        return;
    SetText(label, Skarrow_BoardPurchasePanel_FormatTimeLeft(eventTimer, t, nullptr));
    self->lastShownSeconds = int32_t(seconds);
}

extern "C" QorvString* Skarrow_BoardPurchasePanel_FormatTimeLeft(bool eventTimer, System_TimeSpan_t t,
                                                                 const QorvMethod*)
{
    const int64_t total = t._ticks < 0 ? 0 : t._ticks / kTicksPerSecond;
    const long seconds = long(total % 60);
    const long minutes = long(total / 60 % 60);
    if (eventTimer)
        return Text(Formatted("%02ld:%02ld:%02ld", long(total / 3600), minutes, seconds));
    const long days = long(total / 86400);
    const long hours = long(total / 3600 % 24);
    if (days >= 1)
    {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%ld day%s %02ld:%02ld:%02ld", days, days == 1 ? "" : "s", hours,
                      minutes, seconds);
        return Text(buffer);
    }
    return Text(Formatted("%02ld:%02ld:%02ld", hours, minutes, seconds));
}

extern "C" bool Skarrow_BoardPurchasePanel_IsFree(int32_t board, int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPurchasePanel_IsFree);
    int32_t kind = 0;
    int32_t price = 0;
    if (index == -1)
    {
        Skarrow_BoardItem_t* record = BoardRecord(board, QORV_CLASS("Skarrow.ItemCatalogue"));
        if (record == nullptr)
            return false;
        kind = record->priceKind;
        price = record->price;
    }
    else
    {
        Skarrow_BoardUpgrade_t* entry = UpgradeEntry(board, index);
        if (entry == nullptr)
            return false;
        kind = entry->priceKind;
        price = entry->price;
    }
    return (kind == kCoins || kind == kKeys) && price == 0;
}

extern "C" void Skarrow_BoardPurchasePanel_OnClick(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPurchasePanel_OnClick);
    NullCheck(self);
    switch (self->state)
    {
    case 0:
        if (!self->busy)
        {
            self->busy = true;
            Skarrow_PurchaseHandler_t* handler = Skarrow_PurchaseHandler_get_Instance(nullptr);
            if (self->shownUpgrade != 0)
                Skarrow_PurchaseHandler_BuyBoardUpgrade(handler, self->board, self->shownUpgrade - 1, AsView(self),
                                                        nullptr);
            else
                Skarrow_PurchaseHandler_BuyBoard(handler, self->board, AsView(self), nullptr);
        }
        break;
    case 1:
        if (self->shownUpgrade != 0)
        {
            const int32_t u =
                Skarrow_BoardUpgradeTable_GetUpgradeId(self->board, self->shownUpgrade - 1, nullptr);
            Skarrow_ItemStateStore_SetActive(States(), self->board, u, true, nullptr);
            Skarrow_BoardPurchasePanel_Refresh(self, nullptr);
        }
        Skarrow_BoardUpgradeSelection_SelectContextBoard(self->context, nullptr);
        break;
    case 2:
        Skarrow_BoardPurchasePanel_Refresh(self, nullptr);
        Skarrow_BoardUpgradeSelection_SelectContextBoard(self->context, nullptr);
        break;
    case 3:
        if (!self->busy)
        {
            self->busy = true;
            Skarrow_PurchaseHandler_AskToBuyBoard(
                Skarrow_PurchaseHandler_get_Instance(nullptr),
                Skarrow_BoardUpgradeSelection_GetContextBoard(self->context, nullptr), AsView(self), nullptr);
        }
        break;
    case 4:
    {
        const int32_t u =
            Skarrow_BoardUpgradeTable_GetUpgradeId(self->board, self->shownUpgrade - 1, nullptr);
        Skarrow_ItemStateStore_SetActive(States(), self->board, u, false, nullptr);
        Skarrow_BoardPurchasePanel_Refresh(self, nullptr);
        Skarrow_BoardUpgradeSelection_PreviewContextBoard(self->context, nullptr, nullptr);
        break;
    }
    default:
        break;
    }
    // The handlers above may have destroyed the panel: it is only read while it lives.
    if (SkarrowUI::Alive(self))
        Raise(self);
}

extern "C" void Skarrow_BoardPurchasePanel_OnPurchaseCompleted(Panel* self, bool isUpgrade,
                                                               int32_t upgradeIndex, const QorvMethod*)
{
    NullCheck(self)->busy = false;
    Skarrow_BoardUpgradeSelection_SelectContextBoard(self->context, nullptr);
    if (isUpgrade && SkarrowUI::Alive(self))
    {
        const int32_t u = Skarrow_BoardUpgradeTable_GetUpgradeId(self->board, upgradeIndex, nullptr);
        if (Skarrow_ItemStateStore_IsOwned(States(), self->board, u, nullptr))
            Skarrow_ItemStateStore_SetActive(States(), self->board, u, true, nullptr);
    }
    if (SkarrowUI::Alive(self))
        Skarrow_BoardPurchasePanel_Refresh(self, nullptr);
    Skarrow_PlayerProfile_SaveIfChanged(Profile(), nullptr);
}

extern "C" void Skarrow_BoardPurchasePanel_OnPurchaseFailed(Panel* self, const QorvMethod*)
{
    NullCheck(self)->busy = false;
}

extern "C" void Skarrow_BoardPurchasePanel_OnEnable(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPurchasePanel_OnEnable);
    NullCheck(self);
    if (self->refreshHandler == nullptr)
        self->refreshHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.BoardPurchasePanel::Refresh"));
    Skarrow_TimedEventManager_add_EventStarted(self->refreshHandler, nullptr);
    Skarrow_TimedEventManager_add_EventEnded(self->refreshHandler, nullptr);
    Skarrow_ScreenController_add_ApplicationResumed(self->refreshHandler, nullptr);
}

extern "C" void Skarrow_BoardPurchasePanel_OnDisable(Panel* self, const QorvMethod*)
{
    Skarrow_TimedEventManager_remove_EventStarted(NullCheck(self)->refreshHandler, nullptr);
    Skarrow_TimedEventManager_remove_EventEnded(self->refreshHandler, nullptr);
    Skarrow_ScreenController_remove_ApplicationResumed(self->refreshHandler, nullptr);
}

// --- Offer badge -----------------------------------------------------------------------------------

extern "C" void Skarrow_BoardPurchasePanel_HideOffer(Panel* self, const QorvMethod*)
{
    NullCheck(self);
    SetText(self->offerLine1Label, Text(""));
    SetText(self->offerLine2Label, Text(""));
    Enable(self->offerLine1Label, false);
    Enable(self->offerLine2Label, false);
    Enable(self->offerBadge, false);
    Enable(self->eventBadge, false);
}

extern "C" void Skarrow_BoardPurchasePanel_SetOfferColours(Panel* self, int32_t mode, const QorvMethod*)
{
    NullCheck(self);
    if (mode != 0 && mode != 1)
        return;
    Tint(self->offerLine1Label, kWhite);
    Tint(self->offerLine2Label, kWhite);
    Tint(self->offerBadge, mode == 1 ? kPink : kOrange);
}

extern "C" void Skarrow_BoardPurchasePanel_SetOfferLayout(Panel* self, float y, int32_t size,
                                                          const QorvMethod*)
{
    NullCheck(self);
    if (SkarrowUI::Alive(self->offerLine2Label))
    {
        VexelEngine_Transform_t* transform = VexelEngine_Component_get_transform_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(self->offerLine2Label), nullptr);
        Vector3f position = VexelEngine_Transform_get_localPosition(transform, nullptr);
        position.y = y;
        VexelEngine_Transform_set_localPosition(transform, position, nullptr);
    }
    if (SkarrowUI::Alive(self->offerLine1Label))
        Skarrow_UILabel_set_fontSize(self->offerLine1Label, size, nullptr);
}

extern "C" void Skarrow_BoardPurchasePanel_ShowFreeOffer(Panel* self, const QorvMethod*)
{
    NullCheck(self);
    SetTextId(self->offerLine1Label, kFreeLine1);
    SetTextId(self->offerLine2Label, kFreeLine2);
    Enable(self->offerLine1Label, true);
    Enable(self->offerLine2Label, true);
    Enable(self->offerBadge, true);
    Enable(self->eventBadge, false);
    Skarrow_BoardPurchasePanel_SetOfferColours(self, 0, nullptr);
}

extern "C" void Skarrow_BoardPurchasePanel_RefreshOffer(Panel* self, int32_t b, int32_t p,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPurchasePanel_RefreshOffer);
    NullCheck(self);
    Skarrow_BoardItem_t* record = NullCheck(BoardRecord(b, QORV_CLASS("Skarrow.ItemCatalogue")));
    const bool owned = Skarrow_PlayerProfile_IsBoardUnlocked(Profile(), b, nullptr);
    const System_Nullable_1_Skarrow_BoardId_t eventBoard =
        Skarrow_BoardUpgradeSelection_GetEventBoard(nullptr);
    const bool e = eventBoard.hasValue && eventBoard.value == b;
    if (p != 0)
    {
        const int32_t u = Skarrow_BoardUpgradeTable_GetUpgradeId(b, p - 1, nullptr);
        if (Skarrow_BoardPurchasePanel_IsFree(b, p - 1, nullptr) && owned &&
            !Skarrow_ItemStateStore_IsOwned(States(), b, u, nullptr))
        {
            Skarrow_BoardPurchasePanel_ShowFreeOffer(self, nullptr);
            Skarrow_BoardPurchasePanel_SetOfferLayout(self, -7.0f, 15, nullptr);
        }
        else
            Skarrow_BoardPurchasePanel_HideOffer(self, nullptr);
        return;
    }
    if (owned)
    {
        Skarrow_BoardPurchasePanel_HideOffer(self, nullptr);
        return;
    }
    // A claimed event board is lent to the player and so owned: here it is still to be claimed.
    if (e)
    {
        Enable(self->offerBadge, true);
        Enable(self->eventBadge, true);
        Enable(self->offerLine1Label, false);
        Enable(self->offerLine2Label, false);
        Tint(self->offerBadge, kOrange);
        return;
    }
    if (Skarrow_BoardPurchasePanel_IsFree(b, -1, nullptr))
    {
        Skarrow_BoardPurchasePanel_ShowFreeOffer(self, nullptr);
        Skarrow_BoardPurchasePanel_SetOfferLayout(self, -7.0f, 15, nullptr);
        return;
    }
    // A limited board shows its time left unless it is the event board; any other board has no
    // current special offer here.
    if (e || !record->isLimited)
    {
        Skarrow_BoardPurchasePanel_HideOffer(self, nullptr);
        return;
    }
    Enable(self->offerLine1Label, true);
    Enable(self->offerLine2Label, true);
    Enable(self->offerBadge, true);
    Enable(self->eventBadge, false);
    const System_TimeSpan_t t = Skarrow_PlayerProfile_GetBoardTimeLeft(b, nullptr);
    const int64_t days = t._ticks < 0 ? 0 : t._ticks / (kTicksPerSecond * 86400);
    if (days < 1)
    {
        SetTextId(self->offerLine1Label, kLastDayLine1);
        SetTextId(self->offerLine2Label, kLastDayLine2);
    }
    else
    {
        SetText(self->offerLine1Label, Text(std::to_string(days) + " day" + (days == 1 ? "" : "s")));
        SetTextId(self->offerLine2Label, kDaysLine2);
    }
    Skarrow_BoardPurchasePanel_SetOfferColours(self, 1, nullptr);
    Skarrow_BoardPurchasePanel_SetOfferLayout(self, -5.0f, 10, nullptr);
}
