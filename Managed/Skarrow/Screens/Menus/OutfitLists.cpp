// The outfit and board ability lists with their buttons and entries (OutfitLists.decl). Main
// thread only.
//
// The lists are two twins: one template of the shared steps (Fill's slots, SortEntries,
// MoveHighlight) serves both over their own button and entry types.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Screens/Common/ScreenLabelTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BoardAbilityButton.h"
#include "Skarrow/BoardAbilityEntry.h"
#include "Skarrow/BoardAbilityList.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/OutfitButton.h"
#include "Skarrow/OutfitEntry.h"
#include "Skarrow/OutfitList.h"
#include "Skarrow/OutfitListEntry.h"
#include "Skarrow/OutfitListNeighbours.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/OutfitLists.usages.h"

// The whole body sits in one named namespace: the unity build joins it with other bodies.
namespace SkarrowOutfitListBodies
{
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;
using OutfitEntries = System_Collections_Generic_List_1_Skarrow_OutfitListEntry_t;
using OutfitEntryOps = qorv::corlib::ListOps<OutfitEntries, Skarrow_OutfitListEntry_t*>;
using AbilityEntries = System_Collections_Generic_List_1_Skarrow_BoardAbilityEntry_t;
using AbilityEntryOps = qorv::corlib::ListOps<AbilityEntries, Skarrow_BoardAbilityEntry_t*>;
using OutfitButtons = System_Collections_Generic_List_1_Skarrow_OutfitButton_t;
using OutfitButtonOps = qorv::corlib::ListOps<OutfitButtons, Skarrow_OutfitButton_t*>;
using AbilityButtons = System_Collections_Generic_List_1_Skarrow_BoardAbilityButton_t;
using AbilityButtonOps = qorv::corlib::ListOps<AbilityButtons, Skarrow_BoardAbilityButton_t*>;
using ShopOutfits = System_Collections_Generic_List_1_Skarrow_OutfitEntry_t;
using ShopOutfitOps = qorv::corlib::ListOps<ShopOutfits, Skarrow_OutfitEntry_t*>;

// The most entry buttons one Fill shows, with the base button not counted: 5 entries give 3 slots,
// 2 entries give 2.
constexpr int32_t kMaxButtons = 3;
// Palette indices that both lists use for their base button, the one numbered 0.
constexpr int32_t kBaseColourA = 62;
constexpr int32_t kBaseColourB = 70;
// The palette's two outfit colours of the shop's outfits.
constexpr int32_t kOutfitColourA = 17;
constexpr int32_t kOutfitColourB = 18;

// Maps byte channels to the range 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2. The float divisor
// matters: an integer one would turn every value below 255 into 0.
ColorRGBAf ToColour(ColorRGBA32 c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Widgets are optional: one that is not alive is passed over, so the Setup methods can tint both
// of theirs without testing them.
void Tint(Skarrow_UIWidget_t* widget, ColorRGBA32 colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(widget, ToColour(colour), nullptr);
}

void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// Callers here test the result for null and fall back to a default, such as board 0 or "not
// unlocked".
Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// One static flag read by the RefreshButton methods of both lists; while it is set, neither shows
// a badge.
bool HideNewBadges(QorvClass* neighboursClass)
{
    return Skarrow_OutfitListNeighbours_Statics(neighboursClass)->hideNewBadges;
}

// The cast is unchecked, so B and klass must name the same button type. Null comes back for an
// object that is not alive, and callers must also expect it when the component is not there.
template <class B> B* ButtonOn(VexelEngine_GameObject_t* object, QorvClass* klass)
{
    if (!Alive(object))
        return nullptr;
    return reinterpret_cast<B*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(object, SkarrowUI::TypeOf(klass), nullptr));
}

// The stable selection sort of both lists: for each slot the smallest Order left in the copy, the
// earliest among equal keys (the first left when all keys are the largest int).
template <class Entry, class Ops, class List>
QorvArray* SortByOrder(int32_t count, List* list, QorvClass* entryClass)
{
    // A null list sorts like an empty one.
    const int32_t total = list != nullptr ? Ops::Count(list) : 0;
    // Marks the entries already placed, so the list itself keeps its order. That order matters
    // afterwards, because an entry's number is its index in the list plus one.
    std::vector<bool> taken(size_t(total), false);
    QorvArray* sorted = qorv::codegen::NewArray(entryClass, count < 0 ? 0 : count);
    for (int32_t slot = 0; slot < count; ++slot)
    {
        // Each slot scans the whole list again, so the cost grows with count times total, which
        // suits short lists. Orders 3, 1, 3, 2 give the list indices 1, 3, 0, 2: the two entries
        // with Order 3 keep their relative places.
        int32_t best = -1;
        int32_t bestOrder = INT32_MAX;
        for (int32_t i = 0; i < total; ++i)
        {
            if (taken[size_t(i)])
                continue;
            // The first entry left is the fallback. Without it, a null entry or one whose Order is
            // INT32_MAX could never win a slot, since neither passes the strict test below.
            if (best < 0)
                best = i;
            Entry* entry = Ops::Get(list, i);
            // The strict comparison keeps the sort stable: a later entry with an equal Order does
            // not displace the earlier one.
            if (entry != nullptr && entry->Order < bestOrder)
            {
                best = i;
                bestOrder = entry->Order;
            }
        }
        // Reached when count is larger than the list. The remaining slots keep the value the new
        // array gave them.
        if (best < 0)
            break;
        taken[size_t(best)] = true;
        qorv::codegen::ArrayElement<Entry*>(sorted, slot) = Ops::Get(list, best);
    }
    return sorted;
}

// Compares references, not contents, so two entries with equal fields are still distinct. The
// first match wins, and -1 means the list is null or does not hold the entry.
template <class Entry, class Ops, class List> int32_t IndexIn(List* list, Entry* entry)
{
    for (int32_t i = 0; list != nullptr && i < Ops::Count(list); ++i)
        if (Ops::Get(list, i) == entry)
            return i;
    return -1;
}

// The button for a slot: the kept one switched on, else a new one from the prefab placed at the
// prefab's position plus slot spacings, named by slot + 1 and the suffix, its clicks to the list.
template <class B, class BOps, class BList, class Self>
B* SlotButton(Self* self, BList* buttons, int32_t slot, QorvClass* buttonClass, const char* suffix,
              const QorvMethod* clicked, QorvClass* actionClass, const QorvMethod* actionCtor)
{
    // Buttons outlive a Fill and are reused by slot, so a new one is instantiated only when the
    // slot lies beyond those kept. Filling 2 entries and then 3 reuses the first two buttons and
    // makes one.
    if (slot < BOps::Count(buttons))
    {
        B* kept = BOps::Get(buttons, slot);
        if (Alive(kept))
            SetActive(SkarrowUI::GameObjectOf(kept), true);
        return kept;
    }
    auto* made =
        reinterpret_cast<VexelEngine_GameObject_t*>(VexelEngine_Object_Instantiate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(NullCheck(self->buttonPrefab)), nullptr));
    // Looked up before the copy is placed or added, so only a copy that carries the button
    // component gets into the list. The caller skips the slot when null comes back.
    B* button = ButtonOn<B>(made, buttonClass);
    if (!Alive(button))
        return nullptr;
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
    // Parented first, because the local position and scale set below are relative to the parent.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        transform, SkarrowUI::TransformOf(self), false, nullptr);
    // Read from the prefab, not from the previous button, so the places do not depend on what
    // happened to the neighbours. With the prefab at y 100 and a spacing of -80 in y, slots 0, 1
    // and 2 land at 100, 20 and -60.
    const Vector3f start = VexelEngine_Transform_get_localPosition(
        VexelEngine_GameObject_get_transform_Wrapper(self->buttonPrefab, nullptr), nullptr);
    VexelEngine_Transform_set_localPosition(transform, start + self->spacing * float(slot), nullptr);
    VexelEngine_Transform_set_localScale(transform, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
    // The name counts from 1: slot 0 with the suffix "_OutfitButton" becomes "1_OutfitButton".
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(made),
                                        SkarrowScreenText::Text(std::to_string(slot + 1) + suffix), nullptr);
    // A copy of an inactive prefab is switched on like a kept button.
    SetActive(made, true);
    BOps::Add(buttons, button);
    // The handler is bound once, when the button is made, and a kept button goes on using it. That
    // works because the button passes its current number at each click, so a later Setup can
    // renumber it without binding again.
    button->clickHandler = SkarrowScreenHandlers::NewIntAction(actionClass, actionCtor, self, clicked);
    return button;
}

// The highlight onto the base button (0) or the button of the sorted entry number - 1's place.
template <class Entry, class Ops, class B, class BOps, class Self>
void MoveHighlightOf(Self* self, int32_t number)
{
    // A list without a live highlight is allowed; the move then does nothing.
    if (!Alive(self->highlight))
        return;
    VexelEngine_Transform_t* target = nullptr;
    if (number == 0)
        target = Alive(self->baseButton)
                     ? VexelEngine_GameObject_get_transform_Wrapper(self->baseButton, nullptr)
                     : nullptr;
    else if (self->sortedEntries != nullptr && number - 1 >= 0 &&
             number - 1 < qorv::codegen::ArrayLength(self->sortedEntries))
    {
        Entry* entry = qorv::codegen::ArrayElement<Entry*>(self->sortedEntries, number - 1);
        const int32_t index = IndexIn<Entry, Ops>(self->entries, entry);
        if (index >= 0 && self->buttons != nullptr && index < BOps::Count(self->buttons))
            if (B* button = BOps::Get(self->buttons, index); Alive(button))
                target = SkarrowUI::TransformOf(button);
    }
    // With no target, as for a number out of range or a button that is missing or no longer alive,
    // the highlight stays where it was.
    if (target == nullptr)
        return;
    // Copies the position rather than the localPosition, so the highlight and its target need not
    // share a parent.
    VexelEngine_Transform_set_position(SkarrowUI::TransformOf(self->highlight),
                                       VexelEngine_Transform_get_position(target, nullptr), nullptr);
}

// --- Entries -------------------------------------------------------------------------------------

extern "C" void Skarrow_OutfitListEntry_ctor(Skarrow_OutfitListEntry_t*, const QorvMethod*) {}
extern "C" void Skarrow_BoardAbilityEntry_ctor(Skarrow_BoardAbilityEntry_t*, const QorvMethod*) {}

// Builds a fresh list on each call, or returns null when the character has no outfits. Fill
// accepts null as an empty list.
extern "C" OutfitEntries* Skarrow_OutfitListEntry_ForCharacter(int32_t character, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OutfitListEntry_ForCharacter);
    const int32_t count = Skarrow_CharacterShopFacts_GetOutfitCount(character, nullptr);
    if (count <= 0)
        return nullptr;
    OutfitEntries* list =
        OutfitEntryOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.OutfitListEntry>"));
    // Outfits are numbered from 1, and each number also becomes the entry's Order. The list is
    // therefore already sorted, and list index plus one equals the outfit number, which is the
    // number Fill hands to the profile queries.
    for (int32_t outfit = 1; outfit <= count; ++outfit)
    {
        Skarrow_OutfitEntry_t* shop = Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr);
        auto* entry = qorv::codegen::New<Skarrow_OutfitListEntry_t>(QORV_CLASS("Skarrow.OutfitListEntry"));
        // An outfit the shop does not return counts as not purchasable. Its button can then show
        // the lock unless the profile has the outfit unlocked.
        entry->Purchasable = shop != nullptr ? shop->priceFlag : 0;
        entry->ColorA = Skarrow_ColorPalette_Get(kOutfitColourA, nullptr);
        entry->ColorB = Skarrow_ColorPalette_Get(kOutfitColourB, nullptr);
        // With the flag off, RefreshButton does not take its badge branch for entries built here;
        // an entry needs NewFlag set to show a badge.
        entry->NewFlag = false;
        entry->Order = outfit;
        OutfitEntryOps::Add(list, entry);
    }
    return list;
}

// --- Buttons -------------------------------------------------------------------------------------

extern "C" void Skarrow_OutfitButton_Setup(Skarrow_OutfitButton_t* self, ColorRGBA32 colorA,
                                           ColorRGBA32 colorB, int32_t number, const QorvMethod*)
{
    Tint(NullCheck(self)->widgetA, colorA);
    Tint(self->widgetB, colorB);
    // The number is what a click reports and what MoveHighlight expects: 0 for the base button,
    // list index plus one for the others.
    self->number = number;
}

// Sets both markers on every call, so nothing remains from the entry that a reused button showed
// before.
extern "C" void Skarrow_OutfitButton_SetMarkers(Skarrow_OutfitButton_t* self, bool lockShown, bool badgeShown,
                                                const QorvMethod*)
{
    SetActive(NullCheck(self)->lockMarker, lockShown);
    SetActive(self->badge, badgeShown);
}

extern "C" void Skarrow_OutfitButton_SetCharacterLocked(Skarrow_OutfitButton_t* self, bool locked,
                                                        const QorvMethod*)
{
    // A marker of its own, separate from lockMarker: this one follows the character's unlock
    // state, the other the outfit's.
    SetActive(NullCheck(self)->characterLock, locked);
}

extern "C" int32_t Skarrow_OutfitButton_get_Number(Skarrow_OutfitButton_t* self, const QorvMethod*)
{
    return NullCheck(self)->number;
}

extern "C" void Skarrow_OutfitButton_SetClickHandler(Skarrow_OutfitButton_t* self,
                                                     System_Action_1_Int32_t* handler, const QorvMethod*)
{
    // Replaces the handler instead of combining it. On a button made by SlotButton this cuts the
    // click path to the list, so OnButtonClicked no longer runs for it.
    NullCheck(self)->clickHandler = handler;
}

extern "C" void Skarrow_OutfitButton_OnClick(Skarrow_OutfitButton_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->clickHandler, self->number);
}

// A null or zero-length icon name leaves the sprite as it is, while the colours and the number are
// still set.
extern "C" void Skarrow_BoardAbilityButton_Setup(Skarrow_BoardAbilityButton_t* self, QorvString* iconName,
                                                 ColorRGBA32 colorA, ColorRGBA32 colorB, int32_t number,
                                                 const QorvMethod*)
{
    NullCheck(self);
    if (iconName != nullptr && iconName->length > 0 && Alive(self->icon))
        Skarrow_UISprite_set_spriteName(self->icon, iconName, nullptr);
    Tint(self->widgetA, colorA);
    Tint(self->widgetB, colorB);
    self->number = number;
}

extern "C" void Skarrow_BoardAbilityButton_SetMarkers(Skarrow_BoardAbilityButton_t* self, bool lockShown,
                                                      bool badgeShown, const QorvMethod*)
{
    SetActive(NullCheck(self)->lockMarker, lockShown);
    SetActive(self->badge, badgeShown);
}

extern "C" void Skarrow_BoardAbilityButton_SetState(Skarrow_BoardAbilityButton_t* self, int32_t state,
                                                    const QorvMethod*)
{
    NullCheck(self)->state = state;
    // At most one state object is on. With four objects and state 2, only the object at index 2 is
    // active; a state outside the array switches them all off. Without an array the state is just
    // stored.
    for (int32_t i = 0; self->stateObjects != nullptr && i < qorv::codegen::ArrayLength(self->stateObjects);
         ++i)
        SetActive(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->stateObjects, i), i == state);
}

extern "C" int32_t Skarrow_BoardAbilityButton_get_Number(Skarrow_BoardAbilityButton_t* self,
                                                         const QorvMethod*)
{
    return NullCheck(self)->number;
}

// As on the outfit button, the new handler takes the place of the one that SlotButton bound.
extern "C" void Skarrow_BoardAbilityButton_SetClickHandler(Skarrow_BoardAbilityButton_t* self,
                                                           System_Action_1_Int32_t* handler,
                                                           const QorvMethod*)
{
    NullCheck(self)->clickHandler = handler;
}

extern "C" void Skarrow_BoardAbilityButton_OnClick(Skarrow_BoardAbilityButton_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(NullCheck(self)->clickHandler, self->number);
}

// --- Outfit list ---------------------------------------------------------------------------------

extern "C" void Skarrow_OutfitList_ctor(Skarrow_OutfitList_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OutfitList_ctor);
    // The button list must exist before the first Fill, which null-checks it and adds to it.
    NullCheck(self)->buttons =
        OutfitButtonOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.OutfitButton>"));
    // Start values that match no ordinary choice. If they were 0, a first Choose of character 0
    // and outfit 0 would look like a repeat and return without moving the highlight.
    self->chosenCharacter = -1;
    self->chosenOutfit = -1;
}

extern "C" void Skarrow_OutfitList_add_OutfitChosen(Skarrow_OutfitList_t* self,
                                                    System_Action_1_Int32_t* handler, const QorvMethod*)
{
    // The field is passed to the helper, which updates it in place; OnButtonClicked later reads
    // the same field through SkarrowEvents::Read.
    SkarrowEvents::Add(NullCheck(self)->onChosen, handler);
}

extern "C" void Skarrow_OutfitList_remove_OutfitChosen(Skarrow_OutfitList_t* self,
                                                       System_Action_1_Int32_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->onChosen, handler);
}

// Takes no list object, only its arguments. A count below the list's size yields that many entries
// with the lowest Order; Fill passes the full size.
extern "C" QorvArray* Skarrow_OutfitList_SortEntries(int32_t count, OutfitEntries* list,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OutfitList_SortEntries);
    return SortByOrder<Skarrow_OutfitListEntry_t, OutfitEntryOps>(count, list,
                                                                  QORV_CLASS("Skarrow.OutfitListEntry"));
}

extern "C" void Skarrow_OutfitList_Fill(Skarrow_OutfitList_t* self, OutfitEntries* entries,
                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OutfitList_Fill);
    // The list is kept by reference, because MoveHighlight later looks entries up in it.
    NullCheck(self)->entries = entries;
    const int32_t total = entries != nullptr ? OutfitEntryOps::Count(entries) : 0;
    // A null or empty list skips the sort and leaves the earlier sortedEntries in place. The slot
    // loop does not read them in that case, because count is 0.
    if (total > 0)
        self->sortedEntries = Skarrow_OutfitList_SortEntries(total, entries, nullptr);
    // All kept buttons go off first, and SlotButton switches on those it hands out. When a list of
    // 3 is followed by a list of 1, the second and third buttons therefore stay hidden.
    Skarrow_OutfitList_HideButtons(self, nullptr);
    // The cap comes after the sort of the whole list, so with 5 entries the three lowest Orders
    // are shown, not the first three in the list.
    const int32_t count = total < kMaxButtons ? total : kMaxButtons;
    // The base button is a precondition: the object must be set and carry the button component.
    // The slots are more lenient and are skipped when they have no button.
    Skarrow_OutfitButton_t* base =
        ButtonOn<Skarrow_OutfitButton_t>(NullCheck(self->baseButton), QORV_CLASS("Skarrow.OutfitButton"));
    Skarrow_OutfitButton_Setup(NullCheck(base), Skarrow_ColorPalette_Get(kBaseColourA, nullptr),
                               Skarrow_ColorPalette_Get(kBaseColourB, nullptr), 0, nullptr);
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    // Without a live manager, character 0 stands in for the current one.
    const int32_t character = Alive(manager) ? Skarrow_UIManager_get_CurrentCharacter(manager, nullptr) : 0;
    Skarrow_PlayerProfile_t* profile = Profile();
    for (int32_t slot = 0; slot < count; ++slot)
    {
        Skarrow_OutfitButton_t* button = SlotButton<Skarrow_OutfitButton_t, OutfitButtonOps>(
            self, NullCheck(self->buttons), slot, QORV_CLASS("Skarrow.OutfitButton"), "_OutfitButton",
            QORV_METHOD("Skarrow.OutfitList::OnButtonClicked"), QORV_CLASS("System.Action<System.Int32>"),
            QORV_METHOD("System.Action<System.Int32>::.ctor"));
        if (button == nullptr)
            continue;
        if (self->sortedEntries == nullptr || slot >= qorv::codegen::ArrayLength(self->sortedEntries))
            continue;
        Skarrow_OutfitListEntry_t* entry =
            qorv::codegen::ArrayElement<Skarrow_OutfitListEntry_t*>(self->sortedEntries, slot);
        // The number comes from the entry's place in the given list, not from its slot. With
        // Orders 2 and 1, slot 0 shows the second entry and gets number 2.
        const int32_t number = IndexIn<Skarrow_OutfitListEntry_t, OutfitEntryOps>(entries, entry) + 1;
        // Needs a profile that reports the character as not unlocked. With no profile the
        // character lock is off.
        Skarrow_OutfitButton_SetCharacterLocked(
            button,
            profile != nullptr && !Skarrow_PlayerProfile_IsCharacterUnlocked(profile, character, nullptr),
            nullptr);
        Skarrow_OutfitList_RefreshButton(self, button, entry, character, number, nullptr);
        Skarrow_OutfitButton_Setup(button, NullCheck(entry)->ColorA, entry->ColorB, number, nullptr);
    }
}

extern "C" void Skarrow_OutfitList_RefreshButton(Skarrow_OutfitList_t* self, Skarrow_OutfitButton_t* button,
                                                 Skarrow_OutfitListEntry_t* entry, int32_t character,
                                                 int32_t number, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OutfitList_RefreshButton);
    NullCheck(self);
    NullCheck(entry);
    Skarrow_PlayerProfile_t* profile = Profile();
    // Without a profile an outfit is neither seen nor unlocked, so the entry's own flags decide
    // the markers.
    const bool seen =
        profile != nullptr && Skarrow_PlayerProfile_IsOutfitSeen(profile, character, number, nullptr);
    const bool unlocked =
        profile != nullptr && Skarrow_PlayerProfile_IsOutfitUnlocked(profile, character, number, nullptr);
    // The badge is tested first and so wins even for an unlocked outfit; it needs all four
    // conditions. An unseen entry with NewFlag set and Purchasable 1 shows the badge alone, while
    // the same entry once seen shows no marker. The last branch, the only one that can show the
    // lock, is left to outfits that are neither unlocked nor purchasable.
    if (!seen && !HideNewBadges(QORV_CLASS("Skarrow.OutfitListNeighbours")) && entry->NewFlag &&
        entry->Purchasable != 0)
        Skarrow_OutfitButton_SetMarkers(button, false, true, nullptr);
    else if (unlocked || entry->Purchasable != 0)
        Skarrow_OutfitButton_SetMarkers(button, false, false, nullptr);
    else
        Skarrow_OutfitButton_SetMarkers(
            button, Skarrow_OutfitButton_get_Number(button, nullptr) != self->chosenOutfit, false, nullptr);
}

extern "C" void Skarrow_OutfitList_HideButtons(Skarrow_OutfitList_t* self, const QorvMethod*)
{
    // The buttons are only switched off and stay in the list, ready for SlotButton to reuse.
    OutfitButtons* buttons = NullCheck(self)->buttons;
    for (int32_t i = 0; buttons != nullptr && i < OutfitButtonOps::Count(buttons); ++i)
        if (Skarrow_OutfitButton_t* button = OutfitButtonOps::Get(buttons, i); Alive(button))
            SetActive(SkarrowUI::GameObjectOf(button), false);
}

extern "C" void Skarrow_OutfitList_MoveHighlight(Skarrow_OutfitList_t* self, int32_t number,
                                                 const QorvMethod*)
{
    MoveHighlightOf<Skarrow_OutfitListEntry_t, OutfitEntryOps, Skarrow_OutfitButton_t, OutfitButtonOps>(
        NullCheck(self), number);
}

// Switches off the list's own object and keeps its buttons, entries and choice. Fill does not
// switch that object on again.
extern "C" void Skarrow_OutfitList_Hide(Skarrow_OutfitList_t* self, const QorvMethod*)
{
    SetActive(SkarrowUI::GameObjectOf(NullCheck(self)), false);
}

extern "C" void Skarrow_OutfitList_OnButtonClicked(Skarrow_OutfitList_t* self, int32_t number,
                                                   const QorvMethod*)
{
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    const int32_t character = Alive(manager) ? Skarrow_UIManager_get_CurrentCharacter(manager, nullptr) : 0;
    // The choice is stored and the highlight moved before the handlers run, so a handler sees the
    // new state. The handlers run even when Choose returns early, so a second click on the same
    // outfit is reported too.
    Skarrow_OutfitList_Choose(NullCheck(self), character, number, nullptr);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->onChosen), number);
}

extern "C" void Skarrow_OutfitList_Choose(Skarrow_OutfitList_t* self, int32_t character, int32_t number,
                                          const QorvMethod*)
{
    // Both values must match to count as a repeat. Outfit 2 of character 5 after outfit 2 of
    // character 4 goes through, and is marked as seen for the new character.
    if (NullCheck(self)->chosenCharacter == character && self->chosenOutfit == number)
        return;
    self->chosenCharacter = character;
    self->chosenOutfit = number;
    // Choosing an outfit is what marks it as seen here, which keeps the badge off at the next
    // RefreshButton. Without a profile the choice and the highlight still change.
    if (Skarrow_PlayerProfile_t* profile = Profile())
        Skarrow_PlayerProfile_MarkOutfitSeen(profile, character, number, nullptr);
    Skarrow_OutfitList_MoveHighlight(self, number, nullptr);
}

// --- Board ability list --------------------------------------------------------------------------

extern "C" void Skarrow_BoardAbilityList_ctor(Skarrow_BoardAbilityList_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardAbilityList_ctor);
    NullCheck(self)->buttons =
        AbilityButtonOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.BoardAbilityButton>"));
}

extern "C" int32_t Skarrow_BoardAbilityList_get_BoardKind(Skarrow_BoardAbilityList_t* self, const QorvMethod*)
{
    return NullCheck(self)->boardKind;
}

extern "C" void Skarrow_BoardAbilityList_set_BoardKind(Skarrow_BoardAbilityList_t* self, int32_t kind,
                                                       const QorvMethod*)
{
    // Only stores the kind. Buttons and states follow at the next Fill, ResetChoice or click.
    NullCheck(self)->boardKind = kind;
}

extern "C" QorvArray* Skarrow_BoardAbilityList_SortEntries(int32_t count, AbilityEntries* list,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardAbilityList_SortEntries);
    return SortByOrder<Skarrow_BoardAbilityEntry_t, AbilityEntryOps>(count, list,
                                                                     QORV_CLASS("Skarrow.BoardAbilityEntry"));
}

extern "C" void Skarrow_BoardAbilityList_Fill(Skarrow_BoardAbilityList_t* self, AbilityEntries* entries,
                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardAbilityList_Fill);
    // Unlike the outfit list, this one switches itself on, so a Fill after Hide makes it visible
    // again.
    SetActive(SkarrowUI::GameObjectOf(NullCheck(self)), true);
    self->entries = entries;
    const int32_t total = entries != nullptr ? AbilityEntryOps::Count(entries) : 0;
    if (total > 0)
        self->sortedEntries = Skarrow_BoardAbilityList_SortEntries(total, entries, nullptr);
    Skarrow_BoardAbilityList_HideButtons(self, nullptr);
    const int32_t count = total < kMaxButtons ? total : kMaxButtons;
    Skarrow_BoardAbilityButton_t* base = ButtonOn<Skarrow_BoardAbilityButton_t>(
        NullCheck(self->baseButton), QORV_CLASS("Skarrow.BoardAbilityButton"));
    Skarrow_BoardAbilityButton_Setup(NullCheck(base), SkarrowScreenText::Text(""),
                                     Skarrow_ColorPalette_Get(kBaseColourA, nullptr),
                                     Skarrow_ColorPalette_Get(kBaseColourB, nullptr), 0, nullptr);
    // Read once, before the loop, so all slots are judged against the same board.
    const int32_t board = Skarrow_OutfitListNeighbours_GetSelectedBoard(self->boardKind, nullptr);
    for (int32_t slot = 0; slot < count; ++slot)
    {
        Skarrow_BoardAbilityButton_t* button = SlotButton<Skarrow_BoardAbilityButton_t, AbilityButtonOps>(
            self, NullCheck(self->buttons), slot, QORV_CLASS("Skarrow.BoardAbilityButton"), "_AbilityButton",
            QORV_METHOD("Skarrow.BoardAbilityList::OnButtonClicked"),
            QORV_CLASS("System.Action<System.Int32>"), QORV_METHOD("System.Action<System.Int32>::.ctor"));
        if (button == nullptr)
            continue;
        if (self->sortedEntries == nullptr || slot >= qorv::codegen::ArrayLength(self->sortedEntries))
            continue;
        Skarrow_BoardAbilityEntry_t* entry =
            qorv::codegen::ArrayElement<Skarrow_BoardAbilityEntry_t*>(self->sortedEntries, slot);
        // The 1-based place in the given list, as in the outfit list, so 0 remains the base
        // button's number.
        const int32_t number = IndexIn<Skarrow_BoardAbilityEntry_t, AbilityEntryOps>(entries, entry) + 1;
        Skarrow_BoardAbilityList_RefreshButton(self, button, entry, board, number, nullptr);
        Skarrow_BoardAbilityButton_Setup(button, NullCheck(entry)->Icon, entry->ColorA, entry->ColorB, number,
                                         nullptr);
    }
    // Comes last because it walks the kept buttons, including those the loop has just made.
    Skarrow_BoardAbilityList_RefreshStates(self, nullptr);
}

extern "C" void Skarrow_BoardAbilityList_RefreshButton(Skarrow_BoardAbilityList_t* self,
                                                       Skarrow_BoardAbilityButton_t* button,
                                                       Skarrow_BoardAbilityEntry_t* entry, int32_t board,
                                                       int32_t number, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardAbilityList_RefreshButton);
    NullCheck(self);
    NullCheck(entry);
    // The lock needs every condition: Type 2 or 5, Value 0, a key not owned on this board, and an
    // ability that is not the current choice. With Type 2, Value 0 and the key not owned, button 3
    // shows the lock while ability 1 is chosen and loses it once chosenAbility is 3. An entry of
    // Type 4 shows none.
    const bool lockShown = (entry->Type == 2 || entry->Type == 5) && entry->Value == 0 &&
                           !Skarrow_OutfitListNeighbours_Owns(board, entry->Key, nullptr) &&
                           (self->chosenAbility == 0 || self->chosenAbility != number);
    // Computed apart from the lock, so both markers can be on together, which the outfit list does
    // not allow. A key of 0 counts as seen and so gets no badge.
    const bool badgeShown = !Skarrow_OutfitListNeighbours_IsSeen(board, entry->Key, nullptr) &&
                            !HideNewBadges(QORV_CLASS("Skarrow.OutfitListNeighbours")) && entry->NewFlag;
    Skarrow_BoardAbilityButton_SetMarkers(button, lockShown, badgeShown, nullptr);
}

// Works on chosenBoard, not on the board passed to RefreshButton, so chosenBoard must be set
// before the call. ResetChoice does this itself.
extern "C" void Skarrow_BoardAbilityList_RefreshStates(Skarrow_BoardAbilityList_t* self, const QorvMethod*)
{
    AbilityButtons* buttons = NullCheck(self)->buttons;
    Skarrow_PlayerProfile_t* profile = Profile();
    for (int32_t i = 0; buttons != nullptr && i < AbilityButtonOps::Count(buttons); ++i)
    {
        Skarrow_BoardAbilityButton_t* button = AbilityButtonOps::Get(buttons, i);
        if (!Alive(button))
            continue;
        // The button's index serves as the upgrade index on the board. An index that yields key 0
        // counts as not owned below.
        const int32_t key = Skarrow_OutfitListNeighbours_GetAbilityKey(self->chosenBoard, i, nullptr);
        int32_t state = 0;
        // An owned ability gets 2 when active and 1 when not. One that is not owned gets 0 if the
        // profile has the board unlocked and 3 otherwise. Without a profile nothing is owned, so
        // every live button ends up with 3.
        if (Skarrow_OutfitListNeighbours_Owns(self->chosenBoard, key, nullptr))
            state = Skarrow_OutfitListNeighbours_IsActiveAbility(self->chosenBoard, key, nullptr) ? 2 : 1;
        else
            state = profile != nullptr &&
                            Skarrow_PlayerProfile_IsBoardUnlocked(profile, self->chosenBoard, nullptr)
                        ? 0
                        : 3;
        // The value is an index into the button's stateObjects, so the order of that array must
        // match the numbers chosen above.
        Skarrow_BoardAbilityButton_SetState(button, state, nullptr);
    }
}

extern "C" void Skarrow_BoardAbilityList_HideButtons(Skarrow_BoardAbilityList_t* self, const QorvMethod*)
{
    // Hidden buttons keep their place in the list, since SlotButton finds them by index.
    AbilityButtons* buttons = NullCheck(self)->buttons;
    for (int32_t i = 0; buttons != nullptr && i < AbilityButtonOps::Count(buttons); ++i)
        if (Skarrow_BoardAbilityButton_t* button = AbilityButtonOps::Get(buttons, i); Alive(button))
            SetActive(SkarrowUI::GameObjectOf(button), false);
}

extern "C" void Skarrow_BoardAbilityList_MoveHighlight(Skarrow_BoardAbilityList_t* self, int32_t number,
                                                       const QorvMethod*)
{
    MoveHighlightOf<Skarrow_BoardAbilityEntry_t, AbilityEntryOps, Skarrow_BoardAbilityButton_t,
                    AbilityButtonOps>(NullCheck(self), number);
}

extern "C" void Skarrow_BoardAbilityList_Hide(Skarrow_BoardAbilityList_t* self, const QorvMethod*)
{
    SetActive(SkarrowUI::GameObjectOf(NullCheck(self)), false);
}

extern "C" void Skarrow_BoardAbilityList_OnButtonClicked(Skarrow_BoardAbilityList_t* self, int32_t number,
                                                         const QorvMethod*)
{
    // The board is stored first because the activation below and a later RefreshStates both read
    // chosenBoard.
    NullCheck(self)->chosenBoard = Skarrow_OutfitListNeighbours_GetSelectedBoard(self->boardKind, nullptr);
    self->chosenAbility = number;
    Skarrow_BoardAbilityList_MoveHighlight(self, number, nullptr);
    // Number 0, the base button, only moves the choice and the highlight; an ability that was
    // active stays active. Other numbers count from 1 while the upgrade index counts from 0, so
    // number 3 asks for index 2.
    if (number != 0)
        Skarrow_OutfitListNeighbours_SetActiveAbility(
            self->chosenBoard,
            Skarrow_OutfitListNeighbours_GetAbilityKey(self->chosenBoard, number - 1, nullptr), nullptr);
    // Runs last, so a handler finds the choice, the highlight and the active ability already
    // updated.
    SkarrowCallbacks::SafeInvoke<void>(self->onChosen, number);
}

// Goes back to the base button without calling onChosen and without touching the stored active
// ability, so RefreshStates can still show an ability as active afterwards.
extern "C" void Skarrow_BoardAbilityList_ResetChoice(Skarrow_BoardAbilityList_t* self, const QorvMethod*)
{
    // Must precede RefreshStates, which would otherwise judge the buttons by the board chosen
    // earlier.
    NullCheck(self)->chosenBoard = Skarrow_OutfitListNeighbours_GetSelectedBoard(self->boardKind, nullptr);
    self->chosenAbility = 0;
    Skarrow_BoardAbilityList_MoveHighlight(self, 0, nullptr);
    Skarrow_BoardAbilityList_RefreshStates(self, nullptr);
}

// --- Stand-ins -----------------------------------------------------------------------------------

Skarrow_ItemStateStore_t* ItemStates()
{
    // The item states are reached through the profile, so callers need only one null test for
    // both.
    Skarrow_PlayerProfile_t* profile = Profile();
    return profile != nullptr ? Skarrow_PlayerProfile_get_ItemStates(profile, nullptr) : nullptr;
}

// The kind argument is ignored: every list gets the profile's selected board, or 0 without a
// profile.
extern "C" int32_t Skarrow_OutfitListNeighbours_GetSelectedBoard(int32_t, const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    return profile != nullptr ? Skarrow_PlayerProfile_get_SelectedBoard(profile, nullptr) : 0;
}

extern "C" int32_t Skarrow_OutfitListNeighbours_GetAbilityKey(int32_t board, int32_t index, const QorvMethod*)
{
    // Zero-based index. A negative one gives 0, the key that the helpers below treat as no ability
    // at all.
    return index < 0 ? 0 : Skarrow_BoardUpgradeTable_GetUpgradeId(board, index, nullptr);
}

extern "C" bool Skarrow_OutfitListNeighbours_Owns(int32_t board, int32_t key, const QorvMethod*)
{
    Skarrow_ItemStateStore_t* states = ItemStates();
    // The tests run from left to right, so the store is asked only when it exists and the key is
    // not 0. Without a store nothing is owned.
    return key != 0 && states != nullptr && Skarrow_ItemStateStore_IsOwned(states, board, key, nullptr);
}

extern "C" bool Skarrow_OutfitListNeighbours_IsSeen(int32_t board, int32_t key, const QorvMethod*)
{
    Skarrow_ItemStateStore_t* states = ItemStates();
    // Key 0 counts as seen, the opposite of its answer in Owns and IsActiveAbility, so that no
    // badge appears for it. For a real key, a missing store means not seen.
    return key == 0 || (states != nullptr && Skarrow_ItemStateStore_IsSeen(states, board, key, nullptr));
}

extern "C" bool Skarrow_OutfitListNeighbours_IsActiveAbility(int32_t board, int32_t key, const QorvMethod*)
{
    Skarrow_ItemStateStore_t* states = ItemStates();
    // Tells only what the store has marked as active; RefreshStates asks it after ownership is
    // settled.
    return key != 0 && states != nullptr && Skarrow_ItemStateStore_IsActive(states, board, key, nullptr);
}

extern "C" void Skarrow_OutfitListNeighbours_SetActiveAbility(int32_t board, int32_t key,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OutfitListNeighbours_SetActiveAbility);
    Skarrow_ItemStateStore_t* states = ItemStates();
    // Leaves before anything changes, so a request for an ability that is not owned keeps the
    // active one in place.
    if (key == 0 || states == nullptr || !Skarrow_ItemStateStore_IsOwned(states, board, key, nullptr))
        return;
    using Upgrades = System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t;
    using UpgradeOps = qorv::corlib::ListOps<Upgrades, Skarrow_BoardUpgrade_t*>;
    Upgrades* list = Skarrow_BoardUpgradeTable_TryGetUpgrades(board, nullptr);
    // Keeps at most one of the board's listed upgrades active by switching the others off first.
    // With upgrades 4, 7 and 9, 4 active and key 9 requested, 4 goes off, 7 is left alone because
    // it is not active, and 9 goes on below.
    for (int32_t i = 0; list != nullptr && i < UpgradeOps::Count(list); ++i)
    {
        Skarrow_BoardUpgrade_t* upgrade = UpgradeOps::Get(list, i);
        if (upgrade != nullptr && upgrade->upgradeId != key &&
            Skarrow_ItemStateStore_IsActive(states, board, upgrade->upgradeId, nullptr))
            Skarrow_ItemStateStore_SetActive(states, board, upgrade->upgradeId, false, nullptr);
    }
    // Also runs when the board has no upgrade list, since only the loop depends on it.
    Skarrow_ItemStateStore_SetActive(states, board, key, true, nullptr);
}

} // namespace SkarrowOutfitListBodies
