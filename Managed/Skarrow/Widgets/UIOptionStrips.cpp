// Skarrow.OutfitItemButton, BoardUpgradeItem, UIOutfitStrip, UIBoardUpgradeStrip, UICountdownLabel
// and PopupSoundSwitch (UIOptionStrips.decl). Raising an item's or strip's event runs script
// handlers that may destroy the item, the strip or the highlight; each raise is the last step of
// its operation.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BoardUpgradeItem.h"
#include "Skarrow/CharacterSoundEvents.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OutfitItemButton.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupSoundSwitch.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIBoardUpgradeStrip.h"
#include "Skarrow/UICountdownLabel.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIOutfitStrip.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/UIOptionStrips.usages.h"

namespace SkarrowUIOptionStripsBodies
{
using SkarrowUI::Alive;
using IntAction = System_Action_1_Int32_t;

// Null and destroyed markers count as not shown, so callers need no check of their own.
template <class T> bool Shown(T* marker)
{
    return Alive(marker) && VexelEngine_GameObject_get_activeSelf_Wrapper(marker, nullptr);
}

// Deactivates the marker only when it is active now, so a second click on the same item makes no
// further SetActive call.
void Hide(VexelEngine_GameObject_t* marker)
{
    if (Shown(marker))
        VexelEngine_GameObject_SetActive_Wrapper(marker, false, nullptr);
}

// A null object raises here, but a missing component simply comes back as null. The strips' Start
// methods check for that before they subscribe.
template <class R> R* ComponentOn(VexelEngine_GameObject_t* go, QorvClass* klass)
{
    return reinterpret_cast<R*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        qorv::codegen::NullCheck(go), SkarrowUI::TypeOf(klass), nullptr));
}

// The position is relative to the object's parent, so the difference of two such positions is a
// usable step only for objects under the same parent.
Vector3f LocalPosition(VexelEngine_GameObject_t* go)
{
    return VexelEngine_Transform_get_localPosition(
        VexelEngine_GameObject_get_transform_Wrapper(qorv::codegen::NullCheck(go), nullptr), nullptr);
}

// Puts the highlight over the object.
template <class C> void MoveHighlight(C* highlight, VexelEngine_GameObject_t* over)
{
    // When either object is gone the highlight stays where it was. OnItemChosen relies on this
    // when no item matches the choice.
    if (!Alive(highlight) || !Alive(over))
        return;
    // World positions are used, so the highlight and the object may have different parents.
    VexelEngine_Transform_set_position(
        SkarrowUI::TransformOf(highlight),
        VexelEngine_Transform_get_position(VexelEngine_GameObject_get_transform_Wrapper(over, nullptr),
                                           nullptr),
        nullptr);
}

// The highlight widget's tint: the palette's dark blue.
template <class C> void TintHighlight(C* highlight, QorvClass* widgetClass, QorvClass* paletteClass)
{
    // Unlike MoveHighlight, which skips a missing highlight, this raises when the highlight or its
    // widget component is null.
    auto* widget =
        SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(qorv::codegen::NullCheck(highlight), widgetClass);
    // The palette stores bytes from 0 to 255 and the widget takes floats from 0 to 1, so a byte of
    // 51 becomes 0.2.
    const ColorRGBA32 dark = Skarrow_ColorPalette_Statics(paletteClass)->color96;
    Skarrow_UIWidget_set_color(qorv::codegen::NullCheck(widget),
                               ColorRGBAf(dark.r / 255.0f, dark.g / 255.0f, dark.b / 255.0f, dark.a / 255.0f),
                               nullptr);
}

// Converts byte channels to the 0 to 1 range. The divisor is a float on purpose: whole-number
// division would turn every byte below 255 into 0.
ColorRGBAf AsColor(ColorRGBA32 c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Activates or deactivates a live object; a missing or destroyed one is skipped.
void SetShown(VexelEngine_GameObject_t* go, bool shown)
{
    if (Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, shown, nullptr);
}

// Reads the handlers once into a local that is both tested and invoked, so a handler that clears
// the field during the call can't leave a null between the two. With no handlers nothing happens.
void Raise(IntAction*& field, int32_t value)
{
    if (IntAction* handlers = SkarrowEvents::Read(field))
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(handlers), value);
}
} // namespace SkarrowUIOptionStripsBodies

// --- items ---------------------------------------------------------------------------------------

extern "C" void Skarrow_OutfitItemButton_add_Chosen(Skarrow_OutfitItemButton_t* self,
                                                    System_Action_1_Int32_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->chosen, value);
}

extern "C" void Skarrow_OutfitItemButton_remove_Chosen(Skarrow_OutfitItemButton_t* self,
                                                       System_Action_1_Int32_t* value, const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->chosen, value);
}

// Passes on the item's own value, which UIOutfitStrip compares with the values of its items to
// find the one that was clicked. The marker goes away on the first click and isn't shown again
// here.
extern "C" void Skarrow_OutfitItemButton_OnClick(Skarrow_OutfitItemButton_t* self, const QorvMethod*)
{
    SkarrowUIOptionStripsBodies::Hide(qorv::codegen::NullCheck(self)->marker);
    SkarrowUIOptionStripsBodies::Raise(self->chosen, self->value);
}

extern "C" void Skarrow_BoardUpgradeItem_add_Clicked(Skarrow_BoardUpgradeItem_t* self,
                                                     Skarrow_BoardUpgradeItem_ClickHandler_t* value,
                                                     const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->clicked, value);
}

extern "C" void Skarrow_BoardUpgradeItem_remove_Clicked(Skarrow_BoardUpgradeItem_t* self,
                                                        Skarrow_BoardUpgradeItem_ClickHandler_t* value,
                                                        const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->clicked, value);
}

// Gives the item its sprite, colours and position. colorA goes to the background and colorB to the
// icon. The position is the number that OnClick reports later and that the strip matches its items
// against.
extern "C" void Skarrow_BoardUpgradeItem_Setup(Skarrow_BoardUpgradeItem_t* self, QorvString* spriteName,
                                               ColorRGBA32 colorA, ColorRGBA32 colorB, int32_t position,
                                               const QorvMethod*)
{
    using SkarrowUIOptionStripsBodies::AsColor;
    Skarrow_UISprite_t* icon = qorv::codegen::NullCheck(self)->icon;
    // A null or empty name keeps the sprite the icon already has.
    if (spriteName != nullptr && !qorv::codegen::StringView(spriteName).empty())
        Skarrow_UISprite_set_spriteName(qorv::codegen::NullCheck(icon), spriteName, nullptr);
    // Setting the sprite may run the icon's script handlers: the item is looked at again.
    if (!SkarrowUI::Alive(self))
        return;
    // Handlers run by the sprite change may have replaced the icon, so the field is read afresh
    // instead of using the earlier pointer.
    icon = self->icon;
    Skarrow_UIWidget_MarkAsChanged(qorv::codegen::NullCheck(reinterpret_cast<Skarrow_UIWidget_t*>(icon)), nullptr);
    Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(icon), AsColor(colorB), nullptr);
    Skarrow_UIWidget_set_color(qorv::codegen::NullCheck(self->background), AsColor(colorA), nullptr);
    // The position is stored last, so an item destroyed while its sprite was being set keeps its
    // old one.
    self->position = position;
}

extern "C" void Skarrow_BoardUpgradeItem_SetMarks(Skarrow_BoardUpgradeItem_t* self, bool selected, bool badgeShown,
                                                  const QorvMethod*)
{
    using SkarrowUIOptionStripsBodies::SetShown;
    SetShown(qorv::codegen::NullCheck(self)->selectionObject, selected);
    // Switching the selection object can run scripts that destroy the item, so the badge field is
    // read only when the item is still alive.
    if (SkarrowUI::Alive(self))
        SetShown(self->badge, badgeShown);
}

extern "C" void Skarrow_BoardUpgradeItem_SetStateLook(Skarrow_BoardUpgradeItem_t* self, int32_t look,
                                                      const QorvMethod*)
{
    using SkarrowUIOptionStripsBodies::SetShown;
    // The objects stand for looks 2, 1 and 3; each is switched before the next is read, since a
    // switched object's scripts may change the item.
    constexpr int32_t kLookOf[] = {2, 1, 3};
    // Look 1 turns object 1 on and objects 0 and 2 off. A look outside 1 to 3 matches no entry and
    // turns all three off.
    for (int32_t i = 0; i < 3; ++i)
    {
        // The array is read again on each pass. An array with fewer than three objects ends the
        // loop early, and the objects before that point have already been switched.
        QorvArray* looks = qorv::codegen::NullCheck(self)->lookObjects;
        if (!SkarrowUI::Alive(self) || looks == nullptr || i >= qorv::codegen::ArrayLength(looks))
            return;
        SetShown(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(looks, i), look == kLookOf[i]);
    }
}

extern "C" int32_t Skarrow_BoardUpgradeItem_get_Position(Skarrow_BoardUpgradeItem_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->position;
}

extern "C" void Skarrow_BoardUpgradeItem_OnClick(Skarrow_BoardUpgradeItem_t* self, const QorvMethod*)
{
    // The badge is hidden before the event is raised, so handlers already see the item without it.
    SkarrowUIOptionStripsBodies::Hide(qorv::codegen::NullCheck(self)->badge);
    // Hiding the badge can run scripts that destroy the item. In that case the click is dropped
    // and no handler is called.
    if (!SkarrowUI::Alive(self))
        return;
    // The handlers are read after the badge is hidden, so a subscription changed by the badge's
    // scripts already counts for this click.
    if (auto* handlers = SkarrowEvents::Read(self->clicked))
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(handlers), self->position);
}

// --- UIOutfitStrip -------------------------------------------------------------------------------

extern "C" void Skarrow_UIOutfitStrip_ctor(Skarrow_UIOutfitStrip_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIOutfitStrip_ctor);
    qorv::codegen::NullCheck(self);
    // Start adds the template's button to this list and reads it back at index 0, so the list has
    // to exist, and be empty, before Start runs.
    self->items = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_OutfitItemButton_t,
                                        Skarrow_OutfitItemButton_t*>::
        New(QORV_CLASS("System.Collections.Generic.List<Skarrow.OutfitItemButton>"));
    self->entries = qorv::corlib::ListOps<System_Collections_Generic_List_1_Int32_t, int32_t>::New(
        QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
}

extern "C" void Skarrow_UIOutfitStrip_add_SelectionChanged(Skarrow_UIOutfitStrip_t* self,
                                                           System_Action_1_Int32_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->selectionChanged, value);
}

extern "C" void Skarrow_UIOutfitStrip_remove_SelectionChanged(Skarrow_UIOutfitStrip_t* self,
                                                              System_Action_1_Int32_t* value,
                                                              const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->selectionChanged, value);
}

// Only stores the character and the chosen value: the highlight doesn't move and no event is
// raised. OnItemChosen compares later clicks with this value and reports outfits as seen for this
// character.
extern "C" void Skarrow_UIOutfitStrip_SetSelection(Skarrow_UIOutfitStrip_t* self, int32_t character,
                                                   int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->character = character;
    self->selectedValue = value;
}

// Measures the item step, registers the template's button, tints the highlight and subscribes
// OnItemChosen to both the first item and the template. It must run once per strip, since each run
// adds another list entry and another pair of handlers.
extern "C" void Skarrow_UIOutfitStrip_Start(Skarrow_UIOutfitStrip_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIOutfitStrip_Start);
    using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_OutfitItemButton_t,
                                      Skarrow_OutfitItemButton_t*>;
    qorv::codegen::NullCheck(self);
    QorvClass* itemClass = QORV_CLASS("Skarrow.OutfitItemButton");
    // The step from the first item to the template: with the first at x 10 and the template at x
    // 110 it is 100 along x.
    self->itemOffset = SkarrowUIOptionStripsBodies::LocalPosition(self->templateItem) -
                       SkarrowUIOptionStripsBodies::LocalPosition(self->firstItem);
    // Only the template's button goes into the list. The first item stays outside it, which is why
    // OnItemChosen handles value 0 separately.
    Ops::Add(self->items, SkarrowUIOptionStripsBodies::ComponentOn<Skarrow_OutfitItemButton_t>(
                              self->templateItem, itemClass));
    SkarrowUIOptionStripsBodies::TintHighlight(self->highlight, QORV_CLASS("Skarrow.UIWidget"),
                                               QORV_CLASS("Skarrow.ColorPalette"));
    QorvClass* actionClass = QORV_CLASS("System.Action<System.Int32>");
    const QorvMethod* chosen = QORV_METHOD("Skarrow.UIOutfitStrip::OnItemChosen");
    // Both entries of this list are worked out before the loop body first runs, so the template
    // must already have been added above. Index 0 is the template because the constructor made the
    // list empty.
    for (Skarrow_OutfitItemButton_t* item :
         {SkarrowUIOptionStripsBodies::ComponentOn<Skarrow_OutfitItemButton_t>(self->firstItem, itemClass),
          Ops::Get(self->items, 0)})
    {
        auto* handler = qorv::codegen::New<System_Action_1_Int32_t>(actionClass);
        System_Action_1_ctor_Int32(handler, reinterpret_cast<QorvObject*>(self),
                                   reinterpret_cast<intptr_t>(chosen), nullptr);
        // An object without the button component raises here. The handler is bound to this strip,
        // so a click on the item ends up in OnItemChosen.
        Skarrow_OutfitItemButton_add_Chosen(qorv::codegen::NullCheck(item), handler, nullptr);
    }
    // The highlight starts on the first item, whatever value SetSelection stored before.
    SkarrowUIOptionStripsBodies::MoveHighlight(self->highlight, self->firstItem);
}

// Handles a click on one of the strip's items. A new outfit is stored, marked as seen in the
// profile and highlighted; a repeated one skips all that. The event is raised in both cases, so
// listeners also hear of a click on the outfit already selected.
extern "C" void Skarrow_UIOutfitStrip_OnItemChosen(Skarrow_UIOutfitStrip_t* self, int32_t outfit,
                                                   const QorvMethod*)
{
    using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_OutfitItemButton_t,
                                      Skarrow_OutfitItemButton_t*>;
    qorv::codegen::NullCheck(self);
    if (self->selectedValue != outfit)
    {
        // The new value is stored before the profile is called, so code that runs from there
        // already sees the new selection.
        self->selectedValue = outfit;
        Skarrow_PlayerProfile_MarkOutfitSeen(Skarrow_PlayerProfile_get_Instance(nullptr), self->character, outfit,
                                             nullptr);
        // Value 0 stands for the first item, which isn't in the list. The search below runs only
        // while no object has been found, so for 0 it is skipped unless firstItem is null.
        VexelEngine_GameObject_t* over = outfit == 0 ? self->firstItem : nullptr;
        // The first live item with the value wins. With items of values 1 and 2, outfit 2 picks
        // the second; outfit 5 finds none, and the highlight stays put.
        for (int32_t i = 0; over == nullptr && self->items != nullptr && i < Ops::Count(self->items); ++i)
            if (Skarrow_OutfitItemButton_t* item = Ops::Get(self->items, i);
                SkarrowUI::Alive(item) && item->value == outfit)
                over = SkarrowUI::GameObjectOf(item);
        SkarrowUIOptionStripsBodies::MoveHighlight(self->highlight, over);
    }
    SkarrowUIOptionStripsBodies::Raise(self->selectionChanged, outfit);
}

// --- UIBoardUpgradeStrip -------------------------------------------------------------------------

extern "C" void Skarrow_UIBoardUpgradeStrip_ctor(Skarrow_UIBoardUpgradeStrip_t* self,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIBoardUpgradeStrip_ctor);
    qorv::codegen::NullCheck(self);
    // As in the outfit strip, Start fills this list and depends on its being empty at first, since
    // it takes index 0 to be the template's item.
    self->items = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardUpgradeItem_t,
                                        Skarrow_BoardUpgradeItem_t*>::
        New(QORV_CLASS("System.Collections.Generic.List<Skarrow.BoardUpgradeItem>"));
    self->entries = qorv::corlib::ListOps<System_Collections_Generic_List_1_Int32_t, int32_t>::New(
        QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
}

extern "C" void Skarrow_UIBoardUpgradeStrip_add_SelectionChanged(Skarrow_UIBoardUpgradeStrip_t* self,
                                                                 System_Action_1_Int32_t* value,
                                                                 const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->selectionChanged, value);
}

extern "C" void Skarrow_UIBoardUpgradeStrip_remove_SelectionChanged(Skarrow_UIBoardUpgradeStrip_t* self,
                                                                    System_Action_1_Int32_t* value,
                                                                    const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->selectionChanged, value);
}

// Works like the outfit strip's Start, except that the items raise their own ClickHandler delegate
// type instead of an Action. A second run would add the template again and subscribe both items
// twice.
extern "C" void Skarrow_UIBoardUpgradeStrip_Start(Skarrow_UIBoardUpgradeStrip_t* self,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIBoardUpgradeStrip_Start);
    using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardUpgradeItem_t,
                                      Skarrow_BoardUpgradeItem_t*>;
    qorv::codegen::NullCheck(self);
    QorvClass* itemClass = QORV_CLASS("Skarrow.BoardUpgradeItem");
    // The distance from the first item to the template in their parent's space, which holds as a
    // step only when both share one parent.
    self->itemOffset = SkarrowUIOptionStripsBodies::LocalPosition(self->templateItem) -
                       SkarrowUIOptionStripsBodies::LocalPosition(self->firstItem);
    Ops::Add(self->items, SkarrowUIOptionStripsBodies::ComponentOn<Skarrow_BoardUpgradeItem_t>(
                              self->templateItem, itemClass));
    SkarrowUIOptionStripsBodies::TintHighlight(self->highlight, QORV_CLASS("Skarrow.UIWidget"),
                                               QORV_CLASS("Skarrow.ColorPalette"));
    QorvClass* callbackClass = QORV_CLASS("Skarrow.BoardUpgradeItem/ClickHandler");
    const QorvMethod* chosen = QORV_METHOD("Skarrow.UIBoardUpgradeStrip::OnItemChosen");
    // The first item's component is looked up and the template's is read back from the list before
    // either gets a handler. Each item receives its own delegate, bound to this strip.
    for (Skarrow_BoardUpgradeItem_t* item :
         {SkarrowUIOptionStripsBodies::ComponentOn<Skarrow_BoardUpgradeItem_t>(self->firstItem, itemClass),
          Ops::Get(self->items, 0)})
    {
        auto* handler = qorv::codegen::New<Skarrow_BoardUpgradeItem_ClickHandler_t>(callbackClass);
        Skarrow_BoardUpgradeItem_ClickHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                                     reinterpret_cast<intptr_t>(chosen), nullptr);
        Skarrow_BoardUpgradeItem_add_Clicked(qorv::codegen::NullCheck(item), handler, nullptr);
    }
    SkarrowUIOptionStripsBodies::MoveHighlight(self->highlight, self->firstItem);
}

// Unlike the outfit strip, this has no test for an unchanged choice: every click stores the index,
// places the highlight again and raises the event.
extern "C" void Skarrow_UIBoardUpgradeStrip_OnItemChosen(Skarrow_UIBoardUpgradeStrip_t* self, int32_t index,
                                                         const QorvMethod*)
{
    using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardUpgradeItem_t,
                                      Skarrow_BoardUpgradeItem_t*>;
    qorv::codegen::NullCheck(self)->selectedIndex = index;
    // Index 0 is the first item, which isn't in the list. Any other index is matched against the
    // position that Setup gave the items, not against their place in the list.
    VexelEngine_GameObject_t* over = index == 0 ? self->firstItem : nullptr;
    for (int32_t i = 0; over == nullptr && self->items != nullptr && i < Ops::Count(self->items); ++i)
        if (Skarrow_BoardUpgradeItem_t* item = Ops::Get(self->items, i);
            SkarrowUI::Alive(item) && item->position == index)
            over = SkarrowUI::GameObjectOf(item);
    // With no match the object is null and the highlight stays, but selectedIndex has already
    // changed and the event is still raised.
    SkarrowUIOptionStripsBodies::MoveHighlight(self->highlight, over);
    SkarrowUIOptionStripsBodies::Raise(self->selectionChanged, index);
}

// --- UICountdownLabel ----------------------------------------------------------------------------

extern "C" void Skarrow_UICountdownLabel_ctor(Skarrow_UICountdownLabel_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->prefix = qorv::codegen::NewString("");
    // Update never computes a negative count, so -1 differs from any real value and the first
    // Update writes the label even when no time is left.
    self->lastShownSeconds = -1;
}

// Shows the time left as hours, minutes and seconds, and sends one message upwards when it reaches
// 0. It runs on every update, but goes past the comparison with lastShownSeconds only when the
// whole second has changed, so the text is built at most once per shown value.
extern "C" void Skarrow_UICountdownLabel_Update(Skarrow_UICountdownLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICountdownLabel_Update);
    qorv::codegen::NullCheck(self);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    System_TimeSpan_t left = Skarrow_PlayerProfile_GetDailyWordTimeLeft(profile, nullptr);
    // When the first period has run out, the countdown goes on with the time left until the end
    // time.
    if (left._ticks <= 0)
        left = Skarrow_PlayerProfile_GetDailyWordEndTimeLeft(profile, nullptr);
    // A TimeSpan tick is 100 nanoseconds, so a second has ten million of them.
    constexpr int64_t kTicksPerSecond = 10000000;
    // Part seconds are cut off: 15000000 ticks show as 1. The label therefore reads 0 during the
    // last second, and time already past shows as 0 too.
    const int64_t whole = left._ticks > 0 ? left._ticks / kTicksPerSecond : 0;
    // The limit is applied before the cast, since a larger count wouldn't fit into 32 bits.
    const int32_t seconds = whole > INT32_MAX ? INT32_MAX : int32_t(whole);
    if (seconds == self->lastShownSeconds)
        return;
    self->lastShownSeconds = seconds;
    char digits[48];
    // Hours aren't wrapped at a day: 90061 seconds give 25:01:01. The largest count gives
    // 596523:14:07, which fits the buffer easily.
    std::snprintf(digits, sizeof digits, "%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    std::u16string text(qorv::codegen::StringView(self->prefix));
    text += qorv::corlib::Utf16(digits);
    if (SkarrowUI::Alive(self->label))
        Skarrow_UILabel_set_text(self->label, qorv::corlib::NewString(text), nullptr);
    // This is reached only when the count has just become 0 or the first Update finds it at 0.
    // Setting notifyOnEnd while 0 is already shown has no effect until the count leaves 0 and
    // returns.
    if (seconds == 0 && self->notifyOnEnd && SkarrowUI::Alive(self))
    {
        // The flag is cleared before sending, so the message goes out once and a receiver that
        // sets the flag again doesn't have its value overwritten.
        self->notifyOnEnd = false;
        VexelEngine_Component_SendMessageUpwards_String_VexelEngine_SendMessageOptions(
            reinterpret_cast<VexelEngine_Component_t*>(self), QORV_STRING("OnCountdownEnded"),
            VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    }
}

// --- PopupSoundSwitch ----------------------------------------------------------------------------

extern "C" void Skarrow_PopupSoundSwitch_Start(Skarrow_PopupSoundSwitch_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupSoundSwitch_Start);
    qorv::codegen::NullCheck(self);
    // A scene without a sound player leaves this null, which OnPopupShown accepts.
    self->soundPlayer =
        reinterpret_cast<Skarrow_CharacterSoundEvents_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
            SkarrowUI::TypeOf(QORV_CLASS("Skarrow.CharacterSoundEvents")), nullptr));
    // Without a screen controller there is no subscription. A handler already held means this
    // component is subscribed, and a second one would make each popup count twice.
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr) || self->mHandler != nullptr)
        return;
    auto* handler = qorv::codegen::New<System_Action_1_String_t>(QORV_CLASS("System.Action<System.String>"));
    System_Action_1_ctor_String(
        handler, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.PopupSoundSwitch::OnPopupShown")), nullptr);
    // The delegate is kept so that OnDestroy removes the same one that was added here.
    self->mHandler = handler;
    SkarrowEvents::Add(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->PopupShown,
                       handler);
}

// PopupShown is a static event and outlives this component. Left subscribed, the handler would
// keep being called for a destroyed object. A null mHandler means Start never subscribed, so there
// is nothing to remove.
extern "C" void Skarrow_PopupSoundSwitch_OnDestroy(Skarrow_PopupSoundSwitch_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupSoundSwitch_OnDestroy);
    if (qorv::codegen::NullCheck(self)->mHandler == nullptr)
        return;
    SkarrowEvents::Remove(
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->PopupShown, self->mHandler);
    self->mHandler = nullptr;
}

extern "C" void Skarrow_PopupSoundSwitch_OnPopupShown(Skarrow_PopupSoundSwitch_t* self, QorvString* popupName,
                                                      const QorvMethod*)
{
    // The sound player was looked up once in Start and may have been destroyed since, so it is
    // checked on each popup.
    if (!SkarrowUI::Alive(qorv::codegen::NullCheck(self)->soundPlayer))
        return;
    // The character preview popup turns the sounds on, and a popup with any other name turns them
    // off. Nothing is restored when a popup closes; the next one shown decides.
    Skarrow_CharacterSoundEvents_set_SoundsEnabled(
        self->soundPlayer,
        qorv::codegen::StringView(popupName) == std::u16string_view(u"CharacterPreviewPopup"), nullptr);
}
