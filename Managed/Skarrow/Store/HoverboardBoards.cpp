// The store's side of the hoverboard's rides (HoverboardBoards.decl). Applying a part's kind and
// raising PartsApplied run script code that may destroy the board or the hoverboard: both are
// checked again after each such call.
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AnimationStateDriver.h"
#include "Skarrow/BoardManager.h"
#include "Skarrow/BoardModel.h"
#include "Skarrow/BoardPart.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/HoverboardBoards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Strings.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/HoverboardBoards.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// The rig's part renderer that a kind-1 part shows (CharacterRig.CharacterPart).
constexpr int32_t kCharacterPart = 1;
// A destroyed engine object can still have a non-null pointer, so a plain null test is not enough
// before using one. The pointer must be null or point to an engine object, since the cast from
// void checks nothing.
bool Alive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Wraps a class in the System.Type object that the component searches by type expect.
System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// Gives null for a destroyed board as well as for a behaviour of another class, so callers need a
// single null test. Liveness is tested before the cast.
Skarrow_BoardModel_t* AsModel(VexelEngine_CilBehaviour_t* board, QorvClass* klass)
{
    return Alive(board)
               ? qorv::codegen::IsInst<Skarrow_BoardModel_t>(reinterpret_cast<QorvObject*>(board), klass)
               : nullptr;
}

// An unchecked cast that also drops const; the caller must know that the pointer is a component.
VexelEngine_Component_t* AsComponent(const void* component)
{
    return reinterpret_cast<VexelEngine_Component_t*>(const_cast<void*>(component));
}

// The board under the hoverboard's board root at its origin; a board without a root stays where the
// prefab put it.
VexelEngine_CilBehaviour_t* Mounted(Skarrow_Hoverboard_t* hoverboard, Skarrow_BoardModel_t* model)
{
    // A failed load arrives here as a null or dead model and leaves as null, so the load functions
    // need no check of their own.
    if (!Alive(model))
        return nullptr;
    if (Alive(hoverboard) && Alive(hoverboard->boardRoot))
    {
        VexelEngine_Transform_t* transform =
            VexelEngine_Component_get_transform_Wrapper(AsComponent(model), nullptr);
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
            transform, VexelEngine_GameObject_get_transform_Wrapper(hoverboard->boardRoot, nullptr), false,
            nullptr);
        // Local position and rotation are relative to the parent, so zero and identity put the
        // board exactly on the root. The local scale is not reset.
        VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
        VexelEngine_Transform_set_localRotation(transform, Quaternionf::identity, nullptr);
    }
    return reinterpret_cast<VexelEngine_CilBehaviour_t*>(model);
}

// Folds a destroyed rig into null, so callers can use a plain pointer test.
Skarrow_CharacterRig_t* Rig()
{
    Skarrow_CharacterRig_t* rig = Skarrow_CharacterRig_get_Instance(nullptr);
    return Alive(rig) ? rig : nullptr;
}

// What applying a part does to the character model and the board beyond its flag: kind 1 shows the
// rig's character part when the part asks for it; kind 6 restarts the board's animation state
// driver.
void ApplyModelEffect(Skarrow_BoardModel_t* model, Skarrow_BoardPart_t* part, QorvClass* driverClass)
{
    if (part->kind == 1 && part->showsCharacterPart)
    {
        if (Skarrow_CharacterRig_t* rig = Rig())
            Skarrow_CharacterRig_ShowPart(rig, kCharacterPart, true, nullptr);
    }
    else if (part->kind == 6)
    {
        // The driver may sit on a child of the model or be absent; without a live one, kind 6 has
        // no effect here.
        auto* driver = reinterpret_cast<Skarrow_AnimationStateDriver_t*>(
            VexelEngine_Component_GetComponentInChildren_System_Type(AsComponent(model), TypeOf(driverClass),
                                                                     nullptr));
        if (Alive(driver))
            Skarrow_AnimationStateDriver_RestartA(driver, nullptr);
    }
}
} // namespace

// Call this before loading a board: Mounted parents to the boardRoot stored here. Without a live
// rig or mount the root is overwritten with null, and a board loaded after that stays unparented.
extern "C" void Skarrow_HoverboardBoards_TakeBoardRoot(Skarrow_HoverboardBoards_t* self,
                                                       Skarrow_Hoverboard_t* hoverboard,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardBoards_TakeBoardRoot);
    NullCheck(self);
    Skarrow_CharacterRig_t* rig = Rig();
    NullCheck(hoverboard)->boardRoot = rig != nullptr && Alive(rig->boardMount) ? rig->boardMount : nullptr;
}

// With given set, the board is looked up by the table name of givenBoard; otherwise the manager
// loads the selected one, and hoverboard is then used only for mounting.
extern "C" VexelEngine_CilBehaviour_t* Skarrow_HoverboardBoards_LoadBoard(Skarrow_HoverboardBoards_t* self,
                                                                          Skarrow_Hoverboard_t* hoverboard,
                                                                          bool given,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardBoards_LoadBoard);
    NullCheck(self);
    Skarrow_BoardModel_t* model = nullptr;
    if (given)
    {
        const std::string name(boards::BoardName(NullCheck(hoverboard)->givenBoard));
        model = Skarrow_BoardManager_LoadBoard(qorv::codegen::NewString(name.c_str()), nullptr);
    }
    else
        model = Skarrow_BoardManager_LoadSelectedBoard(nullptr);
    return Mounted(hoverboard, model);
}

extern "C" VexelEngine_CilBehaviour_t*
Skarrow_HoverboardBoards_LoadRandomBoard(Skarrow_HoverboardBoards_t* self, Skarrow_Hoverboard_t* hoverboard,
                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardBoards_LoadRandomBoard);
    NullCheck(self);
    Skarrow_BoardModel_t* model = Skarrow_BoardManager_LoadRandomUnlockedBoard(nullptr);
    // Remembers the drawn board, so a later LoadBoard with given set asks for the same id instead
    // of drawing again.
    if (Alive(model) && Alive(hoverboard))
        hoverboard->givenBoard = model->boardId;
    return Mounted(hoverboard, model);
}

extern "C" void Skarrow_HoverboardBoards_ApplyBoard(Skarrow_HoverboardBoards_t* self,
                                                    Skarrow_Hoverboard_t* hoverboard,
                                                    VexelEngine_CilBehaviour_t* board,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardBoards_ApplyBoard);
    NullCheck(self);
    Skarrow_BoardModel_t* model = AsModel(board, QORV_CLASS("Skarrow.BoardModel"));
    QorvClass* driverClass = QORV_CLASS("Skarrow.AnimationStateDriver");
    // Leaving here also means that neither the equip message nor PartsApplied is sent.
    if (model == nullptr || !Alive(hoverboard))
        return;
    // Collected once, before a part is shown, and reused for each part. Script code run in between
    // can destroy entries, hence the liveness test on each renderer below.
    QorvArray* renderers = VexelEngine_Component_GetComponentsInChildren_System_Type(
        AsComponent(model), TypeOf(QORV_CLASS("VexelEngine.Renderer")), nullptr);
    QorvArray* parts = model->parts;
    const int32_t count = parts != nullptr ? qorv::codegen::ArrayLength(parts) : 0;
    auto part = [parts](int32_t index)
    { return qorv::codegen::ArrayElement<Skarrow_BoardPart_t*>(parts, index); };
    // The active upgrades are those of the profile's selected board, not of model->boardId. After
    // a random or given load the two can differ, and the selected board's slots still decide which
    // parts are applied.
    const int32_t selected = Skarrow_PlayerProfile_get_SelectedBoard(
        NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), nullptr);
    Skarrow_BoardUpgradeSelection_t* selection = Skarrow_BoardUpgradeSelection_get_Instance(nullptr);
    const bool slot0 = Skarrow_BoardUpgradeSelection_IsUpgradeActive(selection, selected, 0, nullptr);
    const bool slot1 = Skarrow_BoardUpgradeSelection_IsUpgradeActive(selection, selected, 1, nullptr);
    // Only an active slot with a part can drop the base. If slot 0 is active and its part keeps
    // the base, but slot 1 is active and its part does not, the result is true && false, so part 0
    // is skipped. With both slots inactive the base stays.
    bool keepBase = true;
    if (count > 1 && slot0 && part(1) != nullptr)
        keepBase = part(1)->keepsBase;
    if (count > 2 && slot1 && part(2) != nullptr)
        keepBase = keepBase && part(2)->keepsBase;
    std::vector<int32_t> kinds;
    // Part 0 is the base, part 1 belongs to slot 0 and part 2 to slot 1; further parts in the
    // array are ignored.
    for (int32_t i = 0; i < count && i < 3; ++i)
    {
        const bool applied = i == 0 ? keepBase : i == 1 ? slot0 : slot1;
        Skarrow_BoardPart_t* shown = part(i);
        if (!applied || shown == nullptr)
            continue;
        // Recorded in part order for the PartsApplied call at the end, since the parts array
        // should not be needed again after script code has run.
        kinds.push_back(shown->kind);
        // A part with an object of its own replaces the model's look: every live renderer in the
        // collected array is switched off, and nothing in this function turns them on again.
        if (Alive(shown->partObject))
        {
            Skarrow_BoardModel_ShowPartObject(model, i, false, nullptr);
            for (int32_t r = 0; renderers != nullptr && r < qorv::codegen::ArrayLength(renderers); ++r)
            {
                auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(renderers, r);
                if (Alive(renderer))
                    VexelEngine_Renderer_set_enabled_Wrapper(renderer, false, nullptr);
            }
        }
        // The first part is the board's base: keeping it shows the deck.
        if (i == 0)
            Skarrow_BoardModel_ShowBase(model, false, nullptr);
        Skarrow_BoardModel_ShowPart(model, i, false, true, nullptr);
        // The hoverboard takes the part's kind first, and the visible extras follow only if both
        // objects survived that call.
        Skarrow_Hoverboard_ApplyPartKind(hoverboard, shown->kind, nullptr);
        if (!Alive(model) || !Alive(hoverboard))
            return;
        ApplyModelEffect(model, shown, driverClass);
        if (!Alive(model) || !Alive(hoverboard))
            return;
    }
    // The model's effects of the board part (CharacterAnimationEffect, a higher area) start on this
    // message; a receiver may destroy the model or the hoverboard.
    VexelEngine_Component_BroadcastMessage_String_VexelEngine_SendMessageOptions(
        AsComponent(model), QORV_STRING("OnBoardEquipped"), 1, nullptr);
    if (!Alive(model) || !Alive(hoverboard))
        return;
    // Holds the kinds applied, not part indexes: with the base kept and only slot 0 active it has
    // two entries, the kinds of parts 0 and 1. If no part was applied, the event is still raised
    // with an empty array.
    QorvArray* applied = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), int32_t(kinds.size()));
    for (size_t i = 0; i < kinds.size(); ++i)
        qorv::codegen::ArrayElement<int32_t>(applied, int32_t(i)) = kinds[i];
    Skarrow_Hoverboard_RaisePartsApplied(hoverboard, board, applied, nullptr);
}

extern "C" void Skarrow_HoverboardBoards_RestoreBoardPieces(Skarrow_HoverboardBoards_t* self,
                                                            Skarrow_Hoverboard_t* hoverboard,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardBoards_RestoreBoardPieces);
    NullCheck(self);
    // partKind1 says whether a kind-1 part was applied to this hoverboard; without it the
    // character part was not shown on its behalf and is left alone.
    if (!Alive(hoverboard) || !hoverboard->partKind1)
        return;
    if (Skarrow_CharacterRig_t* rig = Rig())
        Skarrow_CharacterRig_ShowPart(rig, kCharacterPart, false, nullptr);
}

// Destroys the whole game object, because destroying just the component would leave the model in
// the scene. A null or already destroyed board is ignored.
extern "C" void Skarrow_HoverboardBoards_DestroyBoard(Skarrow_HoverboardBoards_t* self, Skarrow_Hoverboard_t*,
                                                      VexelEngine_CilBehaviour_t* board,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardBoards_DestroyBoard);
    NullCheck(self);
    if (Alive(board))
        VexelEngine_Object_Destroy_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(
                VexelEngine_Component_get_gameObject_Wrapper(AsComponent(board), nullptr)),
            nullptr);
}

extern "C" QorvString* Skarrow_HoverboardBoards_BoardName(Skarrow_HoverboardBoards_t* self, Skarrow_Hoverboard_t*,
                                                         VexelEngine_CilBehaviour_t* board, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardBoards_BoardName);
    NullCheck(self);
    Skarrow_BoardModel_t* model = AsModel(board, QORV_CLASS("Skarrow.BoardModel"));
    // A board id without a name in the board table gives null before the catalogue is asked about
    // it. The table name serves only as this test; the returned text comes from the catalogue's
    // text id.
    if (model == nullptr || boards::BoardName(model->boardId).empty())
        return nullptr;
    return Skarrow_Strings_Get(boards::ItemCatalogue::Get(model->boardId).nameTextId, nullptr);
}
