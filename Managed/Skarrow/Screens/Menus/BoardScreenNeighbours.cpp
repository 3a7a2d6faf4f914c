// The stand-ins of BoardScreenNeighbours.decl: the UI manager's previews and the board screen
// prefab's label, button, details panel, upgrade panel and badge.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BoardBadge.h"
#include "Skarrow/BoardButton.h"
#include "Skarrow/BoardDetailsPanel.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardLabel.h"
#include "Skarrow/BoardScreenPreview.h"
#include "Skarrow/BoardSelectScreen.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradePanel.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/BoardScreenNeighbours.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using NeighbourUpgradeList = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
using NeighbourUpgradeOps = qorv::corlib::ListOps<NeighbourUpgradeList, Skarrow_BoardUpgrade_t*>;
using NeighbourBoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using NeighbourBoardMapOps = qorv::corlib::DictionaryOps<NeighbourBoardMap, int32_t, Skarrow_BoardItem_t*>;

void NeighbourText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text != nullptr ? text : qorv::codegen::NewString(""), nullptr);
}

void NeighbourActive(QorvObject* component, bool on)
{
    if (Alive(component))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(component), on, nullptr);
}
} // namespace

// --- BoardScreenPreview --------------------------------------------------------------------------------

extern "C" void Skarrow_BoardScreenPreview_ShowCharacter(int32_t mode, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardScreenPreview_ShowCharacter);
    Skarrow_BoardScreenPreview_Statics(QORV_CLASS("Skarrow.BoardScreenPreview"))->characterMode = mode;
}

extern "C" void Skarrow_BoardScreenPreview_ShowBoard(int32_t board, bool first, bool second, int32_t value,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardScreenPreview_ShowBoard);
    auto* statics = Skarrow_BoardScreenPreview_Statics(QORV_CLASS("Skarrow.BoardScreenPreview"));
    statics->board = board;
    statics->firstFlag = first;
    statics->secondFlag = second;
    statics->previewValue = value;
    ++statics->boardShows;
}

extern "C" void Skarrow_BoardScreenPreview_CleanUp(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardScreenPreview_CleanUp);
    ++Skarrow_BoardScreenPreview_Statics(QORV_CLASS("Skarrow.BoardScreenPreview"))->cleanUps;
}

extern "C" void Skarrow_BoardScreenPreview_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardScreenPreview_Reset);
    auto* statics = Skarrow_BoardScreenPreview_Statics(QORV_CLASS("Skarrow.BoardScreenPreview"));
    statics->characterMode = 0;
    statics->board = 0;
    statics->firstFlag = false;
    statics->secondFlag = false;
    statics->previewValue = 0;
    statics->boardShows = 0;
    statics->cleanUps = 0;
    statics->previewReady = false;
}

// --- BoardLabel ----------------------------------------------------------------------------------------

extern "C" void Skarrow_BoardLabel_Init(Skarrow_BoardLabel_t* self, int32_t index, int32_t board,
                                        VexelEngine_Transform_t* model, Skarrow_BoardDetailsPanel_t* details,
                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardLabel_Init);
    NullCheck(self)->index = index;
    self->board = board;
    self->model = model;
    self->details = details;
    Skarrow_BoardItem_t* item = nullptr;
    NeighbourBoardMapOps::TryGetValue(Skarrow_ItemCatalogue_Statics(QORV_CLASS("Skarrow.ItemCatalogue"))->Boards,
                                      board, &item);
    NeighbourText(self->label, item != nullptr ? Skarrow_Strings_Get(item->nameTextId, nullptr) : nullptr);
    if (!Alive(self) || !Alive(model))
        return;
    VexelEngine_Transform_t* own = SkarrowUI::TransformOf(self);
    const float x = VexelEngine_Transform_get_localPosition(model, nullptr).x;
    VexelEngine_Transform_set_localPosition(own, Vector3f(x, self->offsetY, 0.0f), nullptr);
}

extern "C" void Skarrow_BoardLabel_Select(Skarrow_BoardLabel_t* self, const QorvMethod*)
{
    NullCheck(self)->selected = true;
}

extern "C" void Skarrow_BoardLabel_Deselect(Skarrow_BoardLabel_t* self, const QorvMethod*)
{
    NullCheck(self)->selected = false;
}

extern "C" int32_t Skarrow_BoardLabel_get_BoardId(Skarrow_BoardLabel_t* self, const QorvMethod*)
{
    return NullCheck(self)->board;
}

extern "C" float Skarrow_BoardLabel_get_DistanceFactor(Skarrow_BoardLabel_t* self, const QorvMethod*)
{
    return NullCheck(self)->distance;
}

extern "C" void Skarrow_BoardLabel_set_DistanceFactor(Skarrow_BoardLabel_t* self, float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardLabel_set_DistanceFactor);
    NullCheck(self)->distance = value;
    if (Alive(self->label))
        Skarrow_UIWidget_set_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(self->label),
                                   std::clamp(1.0f - 0.5f * value, 0.0f, 1.0f), nullptr);
}

// --- BoardButton ---------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_BoardButton_get_Index(Skarrow_BoardButton_t* self, const QorvMethod*)
{
    return NullCheck(self)->index;
}

extern "C" void Skarrow_BoardButton_set_Index(Skarrow_BoardButton_t* self, int32_t value, const QorvMethod*)
{
    NullCheck(self)->index = value;
}

extern "C" void Skarrow_BoardButton_OnClick(Skarrow_BoardButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardButton_OnClick);
    NullCheck(self);
    auto* screen = qorv::codegen::IsInst<Skarrow_BoardSelectScreen_t>(
        reinterpret_cast<QorvObject*>(VexelEngine_Component_GetComponentInParent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.BoardSelectScreen")),
            nullptr)),
        QORV_CLASS("Skarrow.BoardSelectScreen"));
    if (!Alive(screen))
        return;
    const Vector2f position = Skarrow_UICamera_get_lastEventPosition(nullptr);
    Skarrow_BoardSelectScreen_OnBoardButton(screen, position.x, position.y, nullptr);
}

// --- BoardDetailsPanel ---------------------------------------------------------------------------------

extern "C" void Skarrow_BoardDetailsPanel_Init(Skarrow_BoardDetailsPanel_t* self, const QorvMethod*)
{
    NullCheck(self)->initialised = true;
}

extern "C" void Skarrow_BoardDetailsPanel_SetMode(Skarrow_BoardDetailsPanel_t* self, int32_t mode, const QorvMethod*)
{
    NullCheck(self)->mode = mode;
}

extern "C" void Skarrow_BoardDetailsPanel_Refresh(Skarrow_BoardDetailsPanel_t* self, const QorvMethod*)
{
    ++NullCheck(self)->refreshes;
}

extern "C" void Skarrow_BoardDetailsPanel_UpdateDetails(Skarrow_BoardDetailsPanel_t* self, int32_t board,
                                                        int32_t slot, const QorvMethod*)
{
    NullCheck(self)->board = board;
    self->slot = slot;
}

extern "C" void Skarrow_BoardDetailsPanel_OnOwnedUpgrade(Skarrow_BoardDetailsPanel_t* self, const QorvMethod*)
{
    ++NullCheck(self)->ownedActions;
}

// --- BoardUpgradePanel ---------------------------------------------------------------------------------

extern "C" int32_t Skarrow_BoardUpgradePanel_get_Selection(Skarrow_BoardUpgradePanel_t* self, const QorvMethod*)
{
    return NullCheck(self)->selection;
}

extern "C" void Skarrow_BoardUpgradePanel_set_Selection(Skarrow_BoardUpgradePanel_t* self, int32_t value,
                                                        const QorvMethod*)
{
    NullCheck(self)->selection = value;
}

extern "C" void Skarrow_BoardUpgradePanel_AddListener(Skarrow_BoardUpgradePanel_t* self,
                                                      System_Action_1_Int32_t* handler, const QorvMethod*)
{
    NullCheck(self)->listener = handler;
}

extern "C" void Skarrow_BoardUpgradePanel_Tap(Skarrow_BoardUpgradePanel_t* self, int32_t slot, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradePanel_Tap);
    NullCheck(self)->selection = slot;
    if (self->listener != nullptr)
        qorv::codegen::InvokeDelegate<void, int32_t>(reinterpret_cast<QorvDelegate*>(self->listener), slot);
}

extern "C" void Skarrow_BoardUpgradePanel_Refresh(Skarrow_BoardUpgradePanel_t* self, const QorvMethod*)
{
    ++NullCheck(self)->refreshes;
}

extern "C" void Skarrow_BoardUpgradePanel_Show(Skarrow_BoardUpgradePanel_t* self, NeighbourUpgradeList* upgrades,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradePanel_Show);
    NeighbourActive(reinterpret_cast<QorvObject*>(NullCheck(self)), true);
    const int32_t count = upgrades != nullptr ? NeighbourUpgradeOps::Count(upgrades) : 0;
    Skarrow_UILabel_t* labels[2] = {self->firstLabel, self->secondLabel};
    for (int32_t i = 0; i < 2; ++i)
    {
        Skarrow_BoardUpgrade_t* upgrade = i < count ? NeighbourUpgradeOps::Get(upgrades, i) : nullptr;
        NeighbourText(labels[i], upgrade != nullptr ? Skarrow_Strings_Get(upgrade->nameTextId, nullptr) : nullptr);
    }
}

extern "C" void Skarrow_BoardUpgradePanel_Hide(Skarrow_BoardUpgradePanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradePanel_Hide);
    NeighbourActive(reinterpret_cast<QorvObject*>(self), false);
}

extern "C" void Skarrow_BoardUpgradePanel_SetToggle(Skarrow_BoardUpgradePanel_t* self, int32_t slot, bool on,
                                                    const QorvMethod*)
{
    if (slot == 0)
        NullCheck(self)->firstOn = on;
    else if (slot == 1)
        NullCheck(self)->secondOn = on;
}

// --- BoardBadge ----------------------------------------------------------------------------------------

extern "C" void Skarrow_BoardBadge_Show_String_VexelEngine_Color32_VexelEngine_Color32(
    Skarrow_BoardBadge_t* self, QorvString* text, ColorRGBA32 first, ColorRGBA32, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardBadge_Show_String_VexelEngine_Color32_VexelEngine_Color32);
    NeighbourText(NullCheck(self)->label, text);
    if (Alive(self) && Alive(self->label))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->label), ColorRGBAf(first), nullptr);
    if (!Alive(self))
        return;
    self->shown = true;
    NeighbourActive(reinterpret_cast<QorvObject*>(self), true);
}

extern "C" void Skarrow_BoardBadge_Show(Skarrow_BoardBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardBadge_Show);
    NullCheck(self)->shown = true;
    NeighbourActive(reinterpret_cast<QorvObject*>(self), true);
}

extern "C" void Skarrow_BoardBadge_Hide(Skarrow_BoardBadge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardBadge_Hide);
    NullCheck(self)->shown = false;
    NeighbourActive(reinterpret_cast<QorvObject*>(self), false);
}
