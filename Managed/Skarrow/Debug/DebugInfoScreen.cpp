// Skarrow.DebugInfoScreen, DebugInfoRowDefinition, DebugInfoRowItem, DebugRowView,
// DebugInfoDataSource and DebugInfoNotice (DebugInfoScreen.decl): the screen, its rows and cells,
// the copied report and its notice. The row catalogue and the values are in DebugInfoValues.cpp.
#include <string>
#include <type_traits>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Debug/DebugInfoRows.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/DebugInfoDataSource.h"
#include "Skarrow/DebugInfoNotice.h"
#include "Skarrow/DebugInfoRowDefinition.h"
#include "Skarrow/DebugInfoRowItem.h"
#include "Skarrow/DebugInfoScreen.h"
#include "Skarrow/DebugInfoTabButton.h"
#include "Skarrow/DebugInfoValue.h"
#include "Skarrow/DebugRowView.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/RealTimeClock.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/VideoAdsManager.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/DebugInfoScreen.usages.h"

namespace SkarrowDebugInfoBodies
{
using qorv::codegen::NullCheck;
using SkarrowTools::Alive;
using Screen = Skarrow_DebugInfoScreen_t;
using Item = Skarrow_DebugInfoRowItem_t;
using Definition = Skarrow_DebugInfoRowDefinition_t;
using ItemList = std::remove_pointer_t<decltype(Screen::rows)>;
using ItemListOps = qorv::corlib::ListOps<ItemList, Item*>;

constexpr int32_t kPairKind = 0;
constexpr int32_t kHeaderKind = 1;
constexpr int32_t kEndKind = 2;
constexpr int32_t kDoublePairKind = 3;
constexpr int32_t kDoubleDefinition = 3;
constexpr int32_t kTabCount = 4;
constexpr float kNoticeHold = 0.6f;
constexpr float kNoticeFade = 0.7f;
constexpr float kNoticeEnd = 0.05f;

void SetLabel(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

float RealtimeNow()
{
    return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
}

QorvString* ReadValue(Skarrow_DebugInfoValue_t* value)
{
    return value != nullptr ? Skarrow_DebugInfoValue_Read(value, nullptr) : nullptr;
}

// Each tab's definitions in order, walked over the tab's list as it is now.
template <class F> void ForEachDefinition(Screen* self, int32_t tab, F&& visit)
{
    SkarrowDebugInfo::DefinitionList* list = SkarrowDebugInfo::TabDefinitions(self, tab);
    for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
        if (Definition* definition = qorv::codegen::ArrayElement<Definition*>(list->_items, i))
            visit(definition);
}
} // namespace SkarrowDebugInfoBodies

using namespace SkarrowDebugInfoBodies;

// ---- DebugInfoRowDefinition and DebugInfoRowItem

extern "C" void Skarrow_DebugInfoRowDefinition_ctor(Definition* self, QorvString* label, Skarrow_DebugInfoValue_t* provider,
                                                    int32_t kind, QorvString* secondLabel,
                                                    Skarrow_DebugInfoValue_t* secondProvider, const QorvMethod*)
{
    NullCheck(self)->label = label;
    self->provider = provider;
    self->kind = kind;
    self->secondLabel = secondLabel;
    self->secondProvider = secondProvider;
}

extern "C" void Skarrow_DebugInfoRowItem_ctor(Item* self, int32_t kind, QorvString* label, QorvString* value,
                                              QorvString* secondLabel, QorvString* secondValue, const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->label = label;
    self->value = value;
    self->secondLabel = secondLabel;
    self->secondValue = secondValue;
}

// ---- DebugRowView

extern "C" void Skarrow_DebugRowView_SetPair(Skarrow_DebugRowView_t* self, QorvString* label, QorvString* value,
                                             const QorvMethod*)
{
    SetLabel(NullCheck(self)->labelLabel, label);
    if (Alive(self))
        SetLabel(self->valueLabel, value);
}

extern "C" void Skarrow_DebugRowView_SetHeader(Skarrow_DebugRowView_t* self, QorvString* text, const QorvMethod*)
{
    SetLabel(NullCheck(self)->headerLabel, text);
}

extern "C" void Skarrow_DebugRowView_SetDoublePair(Skarrow_DebugRowView_t* self, QorvString* label, QorvString* value,
                                                   QorvString* label2, QorvString* value2, const QorvMethod*)
{
    Skarrow_DebugRowView_SetPair(self, label, value, nullptr);
    if (!Alive(self))
        return;
    SetLabel(self->secondLabelLabel, label2);
    if (Alive(self))
        SetLabel(self->secondValueLabel, value2);
}

// ---- DebugInfoDataSource

extern "C" void Skarrow_DebugInfoDataSource_ctor(Skarrow_DebugInfoDataSource_t* self, ItemList* rows,
                                                 VexelEngine_GameObject_t* pairRowPrefab,
                                                 VexelEngine_GameObject_t* headerRowPrefab,
                                                 VexelEngine_GameObject_t* endRowPrefab,
                                                 VexelEngine_GameObject_t* doublePairRowPrefab, const QorvMethod*)
{
    NullCheck(self)->rows = rows;
    self->pairRowPrefab = pairRowPrefab;
    self->headerRowPrefab = headerRowPrefab;
    self->endRowPrefab = endRowPrefab;
    self->doublePairRowPrefab = doublePairRowPrefab;
}

extern "C" void Skarrow_DebugInfoDataSource_SetItems(Skarrow_DebugInfoDataSource_t* self, ItemList* rows,
                                                     const QorvMethod*)
{
    NullCheck(self)->rows = rows;
    Skarrow_TableViewDataSource_NotifyChanged(reinterpret_cast<Skarrow_TableViewDataSource_t*>(self), 0, nullptr);
}

extern "C" int32_t Skarrow_DebugInfoDataSource_GetCount(Skarrow_DebugInfoDataSource_t* self, const QorvMethod*)
{
    return NullCheck(self)->rows != nullptr ? self->rows->_size : 0;
}

extern "C" int32_t Skarrow_DebugInfoDataSource_GetCellKind(Skarrow_DebugInfoDataSource_t* self, int32_t row,
                                                           const QorvMethod*)
{
    Item* item = ItemListOps::Get(NullCheck(self)->rows, row);
    const int32_t kind = NullCheck(item)->kind;
    return kind == kHeaderKind || kind == kEndKind || kind == kDoublePairKind ? kind : kPairKind;
}

extern "C" Skarrow_ListCell_t* Skarrow_DebugInfoDataSource_GetCell(Skarrow_DebugInfoDataSource_t* self,
                                                                   Skarrow_ListCell_t* cell, int32_t row,
                                                                   bool measuring, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugInfoDataSource_GetCell);
    Item* item = ItemListOps::Get(NullCheck(self)->rows, row);
    NullCheck(item);
    if (cell == nullptr)
    {
        VexelEngine_GameObject_t* prefab = item->kind == kHeaderKind       ? self->headerRowPrefab
                                           : item->kind == kEndKind        ? self->endRowPrefab
                                           : item->kind == kDoublePairKind ? self->doublePairRowPrefab
                                                                           : self->pairRowPrefab;
        cell = qorv::codegen::New<Skarrow_ListCell_t>(QORV_CLASS("Skarrow.ListCell"));
        Skarrow_ListCell_ctor(cell, prefab, nullptr);
        if (Alive(cell->instance))
            cell->content = reinterpret_cast<QorvObject*>(SkarrowUI::ComponentOf<Skarrow_DebugRowView_t>(
                VexelEngine_GameObject_get_transform_Wrapper(cell->instance, nullptr),
                QORV_CLASS("Skarrow.DebugRowView")));
    }
    auto* view = qorv::codegen::IsInst<Skarrow_DebugRowView_t>(cell->content, QORV_CLASS("Skarrow.DebugRowView"));
    switch (item->kind)
    {
    case kPairKind:
        if (Alive(view))
            Skarrow_DebugRowView_SetPair(view, item->label, item->value, nullptr);
        break;
    case kHeaderKind:
        if (Alive(view))
            Skarrow_DebugRowView_SetHeader(view, item->headerText, nullptr);
        break;
    case kEndKind:
        break;
    case kDoublePairKind:
        if (Alive(view))
            Skarrow_DebugRowView_SetDoublePair(view, item->label, item->value, item->secondLabel, item->secondValue,
                                               nullptr);
        break;
    default:
        GAME_LOG_ERROR(qorv::codegen::NewString(
                           (std::string(SkarrowDebugInfo::kUnknownRowKindMessage) + std::to_string(item->kind)).c_str()),
                       nullptr);
        break;
    }
    (void)measuring;
    return cell;
}

// ---- DebugInfoScreen

extern "C" void Skarrow_DebugInfoScreen_ctor(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugInfoScreen_ctor);
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    self->rows = ItemListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.DebugInfoRowItem>"));
    self->rowDefinitions = SkarrowDebugInfo::NewDefinitionMap(QORV_CLASS("Skarrow.DebugInfoScreen"));
    self->savedFirstRow = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), kTabCount);
    self->advertisingIdText = qorv::codegen::NewString(SkarrowDebugInfo::kAdvertisingIdPending);
}

extern "C" bool Skarrow_DebugInfoScreen_get_IsIPhone(const QorvMethod*)
{
    return VexelEngine_Application_get_platform_Wrapper(nullptr) == 8;
}

extern "C" bool Skarrow_DebugInfoScreen_get_IsAndroid(const QorvMethod*)
{
    return VexelEngine_Application_get_platform_Wrapper(nullptr) == 11;
}

extern "C" bool Skarrow_DebugInfoScreen_get_IsWindowsStore(const QorvMethod*)
{
    return VexelEngine_Application_get_platform_Wrapper(nullptr) == 20;
}

extern "C" void Skarrow_DebugInfoScreen_Setup(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugInfoScreen_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    auto* source = qorv::codegen::New<Skarrow_DebugInfoDataSource_t>(QORV_CLASS("Skarrow.DebugInfoDataSource"));
    Skarrow_DebugInfoDataSource_ctor(source, self->rows, self->pairRowPrefab, self->headerRowPrefab, self->endRowPrefab,
                                     self->doublePairRowPrefab, nullptr);
    self->dataSource = source;
    // The identifier's callback may come before the call returns, and is script code.
    auto* callback = qorv::codegen::New<VexelEngine_Application_AdvertisingIdentifierCallback_t>(
        QORV_CLASS("VexelEngine.Application/AdvertisingIdentifierCallback"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback), reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("Skarrow.DebugInfoScreen::OnAdvertisingIdentifier"));
    const bool supported = VexelEngine_Application_RequestAdvertisingIdentifierAsync_Wrapper(callback, nullptr);
    if (!Alive(self))
        return;
    if (!supported)
    {
        Skarrow_DebugInfoScreen_SetAdvertisingIdText(
            self, qorv::codegen::NewString(SkarrowDebugInfo::kAdvertisingIdUnsupported), nullptr);
        return;
    }
    Skarrow_DebugInfoScreen_BuildRowDefinitions(self, nullptr);
}

extern "C" void Skarrow_DebugInfoScreen_Show(Screen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    Skarrow_DebugInfoScreen_SelectTab(self, self->currentTab, nullptr);
    if (!Alive(self))
        return;
    SetActive(self->copiedNotice, false);
    if (Alive(self))
        SetActive(self->copyButton, !Skarrow_DebugInfoScreen_get_IsWindowsStore(nullptr));
}

extern "C" void Skarrow_DebugInfoScreen_Hide(Screen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self) || self->savedFirstRow == nullptr)
        return;
    if (self->currentTab >= 0 && self->currentTab < kTabCount)
        qorv::codegen::ArrayElement<int32_t>(self->savedFirstRow, self->currentTab) =
            Skarrow_DebugInfoScreen_FirstVisibleRow(self, nullptr);
}

extern "C" void Skarrow_DebugInfoScreen_OnEnable(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugInfoScreen_OnEnable);
    Skarrow_VideoAdsManager_t* manager = Skarrow_VideoAdsManager_get_Instance(nullptr);
    if (manager == nullptr || !Alive(self))
        return;
    if (self->adsChangedHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.DebugInfoScreen::OnAdsChanged"));
        self->adsChangedHandler = handler;
    }
    Skarrow_VideoAdsManager_add_StateChanged(manager, self->adsChangedHandler, nullptr);
    Skarrow_VideoAdsManager_add_ProviderChanged(manager, self->adsChangedHandler, nullptr);
}

extern "C" void Skarrow_DebugInfoScreen_OnDisable(Screen* self, const QorvMethod*)
{
    Skarrow_VideoAdsManager_t* manager = Skarrow_VideoAdsManager_get_Instance(nullptr);
    if (manager == nullptr || NullCheck(self)->adsChangedHandler == nullptr)
        return;
    Skarrow_VideoAdsManager_remove_StateChanged(manager, self->adsChangedHandler, nullptr);
    Skarrow_VideoAdsManager_remove_ProviderChanged(manager, self->adsChangedHandler, nullptr);
}

extern "C" void Skarrow_DebugInfoScreen_OnAdsChanged(Screen* self, const QorvMethod*)
{
    if (Alive(self) && self->currentTab == 1)
        Skarrow_DebugInfoScreen_SelectTab(self, 1, nullptr);
}

extern "C" int32_t Skarrow_DebugInfoScreen_FirstVisibleRow(Screen* self, const QorvMethod*)
{
    if (!Alive(NullCheck(self)->tableView))
        return 0;
    Skarrow_ListCell_t* first = Skarrow_TableView_GetFirstCell(self->tableView, nullptr);
    return first != nullptr ? first->index : 0;
}

extern "C" void Skarrow_DebugInfoScreen_SelectTab(Screen* self, int32_t tab, const QorvMethod*)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    if (NullCheck(self)->shownOnce && self->currentTab >= 0 && self->currentTab < kTabCount)
        qorv::codegen::ArrayElement<int32_t>(NullCheck(self->savedFirstRow), self->currentTab) =
            Skarrow_DebugInfoScreen_FirstVisibleRow(self, nullptr);
    Skarrow_DebugInfoScreen_BuildRows(self, tab, nullptr);
    if (!Alive(self))
        return;
    self->currentTab = tab;
    if (tab == 0)
        self->shownOnce = true;
    if (Alive(self->tableView))
        Skarrow_TableView_ScrollToIndex(self->tableView, qorv::codegen::ArrayElement<int32_t>(self->savedFirstRow, tab), 0,
                                        0.0f, nullptr);
}

extern "C" void Skarrow_DebugInfoScreen_BuildRows(Screen* self, int32_t tab, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugInfoScreen_BuildRows);
    ItemListOps::Clear(NullCheck(self)->rows);
    QorvClass* itemClass = QORV_CLASS("Skarrow.DebugInfoRowItem");
    ForEachDefinition(self, tab, [&](Definition* definition) {
        const bool twoValues = definition->kind == kDoubleDefinition;
        QorvString* value = ReadValue(definition->provider);
        QorvString* second = twoValues ? ReadValue(definition->secondProvider) : nullptr;
        Item* item = qorv::codegen::New<Item>(itemClass);
        Skarrow_DebugInfoRowItem_ctor(item, twoValues ? kDoublePairKind : kPairKind, definition->label, value,
                                      twoValues ? definition->secondLabel : nullptr, second, nullptr);
        ItemListOps::Add(self->rows, item);
    });
    Item* end = qorv::codegen::New<Item>(itemClass);
    Skarrow_DebugInfoRowItem_ctor(end, kEndKind, nullptr, nullptr, nullptr, nullptr, nullptr);
    ItemListOps::Add(self->rows, end);
    if (Alive(self->tableView) && self->dataSource != nullptr)
        Skarrow_TableView_SetDataSource(self->tableView,
                                        reinterpret_cast<Skarrow_TableViewDataSource_t*>(self->dataSource), nullptr);
}

extern "C" void Skarrow_DebugInfoScreen_BuildTextReport(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugInfoScreen_BuildTextReport);
    std::u16string text;
    const std::u16string separator = qorv::utils::StringUtils::Utf8ToUtf16(SkarrowDebugInfo::kReportSeparator);
    auto line = [&](QorvString* label, QorvString* value) {
        text += std::u16string(qorv::codegen::StringView(label));
        text += separator;
        text += std::u16string(qorv::codegen::StringView(value));
        text += u'\n';
    };
    for (int32_t tab = 0; tab < kTabCount; ++tab)
        ForEachDefinition(NullCheck(self), tab, [&](Definition* definition) {
            line(definition->label, ReadValue(definition->provider));
            if (definition->kind == kDoubleDefinition)
                line(definition->secondLabel, ReadValue(definition->secondProvider));
        });
    if (!Alive(self))
        return;
    QorvString* report = qorv::codegen::NewString(qorv::utils::StringUtils::Utf16ToUtf8(text).c_str());
    self->report = report;
    Skarrow_DeviceUtility_CopyToClipboard(report, nullptr);
    if (!Alive(self))
        return;
    if (self->noticeRoutine != nullptr)
        VexelEngine_CilBehaviour_StopCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), self->noticeRoutine, nullptr);
    self->noticeRoutine = Skarrow_DebugInfoScreen_NoticeRoutine(self, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(self->noticeRoutine), nullptr);
}

extern "C" void Skarrow_DebugInfoScreen_OnAdvertisingIdentifier(Screen* self, QorvString* identifier,
                                                                bool trackingEnabled, QorvString*, const QorvMethod*)
{
    if (!Alive(self))
        return;
    Skarrow_DebugInfoScreen_SetAdvertisingIdText(
        self, trackingEnabled ? identifier : qorv::codegen::NewString(SkarrowDebugInfo::kAdvertisingIdTrackingOff),
        nullptr);
}

extern "C" void Skarrow_DebugInfoScreen_SetAdvertisingIdText(Screen* self, QorvString* text, const QorvMethod*)
{
    NullCheck(self)->advertisingIdText = text;
    Skarrow_DebugInfoScreen_BuildRowDefinitions(self, nullptr);
}

extern "C" QorvString* Skarrow_DebugInfoScreen_ReadAdvertisingId(Screen* self, const QorvMethod*)
{
    return NullCheck(self)->advertisingIdText;
}

extern "C" QorvObject* Skarrow_DebugInfoScreen_NoticeRoutine(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugInfoScreen_NoticeRoutine);
    auto* routine = qorv::codegen::New<Skarrow_DebugInfoNotice_t>(QORV_CLASS("Skarrow.DebugInfoNotice"));
    routine->owner = NullCheck(self);
    return reinterpret_cast<QorvObject*>(routine);
}

// ---- DebugInfoNotice

extern "C" QorvObject* Skarrow_DebugInfoNotice_get_Current(Skarrow_DebugInfoNotice_t*, const QorvMethod*)
{
    return nullptr;
}

// Phase 0 shows the notice and hides the button, then holds; 1 fades one step per frame; 2 waits
// the end; 3 is done. The waits count real time, so a paused game does not hold them.
extern "C" bool Skarrow_DebugInfoNotice_MoveNext(Skarrow_DebugInfoNotice_t* self, const QorvMethod*)
{
    Screen* owner = NullCheck(self)->owner;
    if (self->phase >= 3 || !Alive(owner))
        return false;
    const float now = RealtimeNow();
    if (self->phase == 0 && self->elapsed == 0.0f && self->progress == 0.0f)
    {
        SetActive(owner->copiedNotice, true);
        if (Alive(owner) && Alive(owner->copiedNoticeWidget))
            qorv::codegen::CallVirtual<void>(owner->copiedNoticeWidget, Skarrow_UIWidget_set_alpha_Slot, 1.0f);
        if (Alive(owner))
            SetActive(owner->copyButton, false);
        self->elapsed = now;
        self->progress = -1.0f;
        return true;
    }
    if (!Alive(owner))
        return false;
    if (self->phase == 0)
    {
        if (now - self->elapsed < kNoticeHold)
            return true;
        self->phase = 1;
        self->progress = 0.0f;
    }
    if (self->phase == 1)
    {
        self->progress += Skarrow_RealTimeClock_get_DeltaTime(nullptr) / kNoticeFade;
        if (self->progress > 1.0f)
            self->progress = 1.0f;
        if (Alive(owner->copiedNoticeWidget))
            qorv::codegen::CallVirtual<void>(owner->copiedNoticeWidget, Skarrow_UIWidget_set_alpha_Slot,
                                             1.0f - self->progress);
        if (self->progress < 1.0f)
            return true;
        self->phase = 2;
        self->elapsed = RealtimeNow();
        return true;
    }
    if (now - self->elapsed < kNoticeEnd)
        return true;
    self->phase = 3;
    if (!Alive(owner))
        return false;
    SetActive(owner->copiedNotice, false);
    if (Alive(owner))
        SetActive(owner->copyButton, true);
    return false;
}

extern "C" void Skarrow_DebugInfoNotice_Reset(Skarrow_DebugInfoNotice_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_DebugInfoNotice_Dispose(Skarrow_DebugInfoNotice_t* self, const QorvMethod*)
{
    NullCheck(self)->phase = 3;
}

// --- DebugInfoTabButton ----------------------------------------------------------------------------

extern "C" void Skarrow_DebugInfoTabButton_ctor(Skarrow_DebugInfoTabButton_t*, const QorvMethod*) {}

extern "C" void Skarrow_DebugInfoTabButton_OnClick(Skarrow_DebugInfoTabButton_t* self, const QorvMethod*)
{
    Skarrow_DebugInfoScreen_t* screen = qorv::codegen::NullCheck(self)->screen;
    if (Alive(screen))
        Skarrow_DebugInfoScreen_SelectTab(screen, self->tab, nullptr);
}
