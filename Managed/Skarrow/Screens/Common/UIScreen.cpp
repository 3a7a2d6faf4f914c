// Skarrow.UIScreen, NavigationBar and CurrencyBar (UIScreen.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/NavigationBar.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "Skarrow/UIScreen.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowUIScreenBodies
{
QorvString* ObjectName(void* object)
{
    return VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(object), nullptr);
}

// A dead or unassigned object is skipped silently, which lets CurrencyBar_Init pass optional
// elements without testing them first.
void SetActive(VexelEngine_GameObject_t* go, bool active)
{
    if (SkarrowUI::Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, active, nullptr);
}

// Widens byte by byte, so it is right only for plain ASCII; a multi-byte UTF-8 character would
// come out as several wrong units.
std::u16string Utf16(const char* ascii)
{
    return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
}
} // namespace SkarrowUIScreenBodies

// --- UIScreen ------------------------------------------------------------------------------------

extern "C" void Skarrow_UIScreen_ctor(Skarrow_UIScreen_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScreen_ctor);
    NullCheck(self)->ScreenName = QORV_STRING("");
}

extern "C" void Skarrow_UIScreen_Setup(Skarrow_UIScreen_t* self, const QorvMethod*)
{
    // Goes through the virtual slot rather than calling Skarrow_UIScreen_ApplyLayout directly,
    // because the base body is empty: a direct call would skip a derived screen's layout.
    qorv::codegen::CallVirtual<void>(NullCheck(self), Skarrow_UIScreen_ApplyLayout_Slot);
}

extern "C" void Skarrow_UIScreen_Show(Skarrow_UIScreen_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScreen_Show);
    using namespace SkarrowUIScreenBodies;
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(NullCheck(self));
    SetActive(go, true);
    // Set before the alive test below, so the flag reads true even if activation has destroyed the
    // screen.
    self->isVisible = true;
    // Activation runs the screen's own OnEnable: the screen is checked again before each step.
    if (!SkarrowUI::Alive(self))
        return;
    // Matches the overlay name anywhere in the object's name, not just as the whole name. Such a
    // screen logs no event but still goes on to the navigation bar step.
    const std::u16string_view name = qorv::codegen::StringView(ObjectName(SkarrowUI::GameObjectOf(self)));
    if (name.find(Utf16(SkarrowScreenTexts::kOverlayScreenName)) == std::u16string_view::npos)
    {
        // The event is built from the GameObject's name, not from the ScreenName field, so
        // renaming the object changes what analytics receives.
        QorvString* event = System_String_Concat_String_String(
            qorv::codegen::NewString(SkarrowScreenTexts::kScreenEventPrefix),
            ObjectName(SkarrowUI::GameObjectOf(self)), nullptr);
        if (!qorv::codegen::StringView(event).empty())
            Skarrow_AnalyticsTracker_LogEventName(event, nullptr);
    }
    // The bar is built on the first Show only; later calls reuse it, since Hide leaves
    // isInitialised alone. Without this flag, each Show would add another bar under the screen.
    if (SkarrowUI::Alive(self) && !self->isInitialised)
    {
        Skarrow_UIScreen_InitNavBar(self, nullptr);
        // InitNavBar reports no result, so the flag is set even when it stopped early, for example
        // with no prefab. A prefab assigned after the first Show is therefore not picked up.
        if (SkarrowUI::Alive(self))
            self->isInitialised = true;
    }
}

extern "C" void Skarrow_UIScreen_Hide(Skarrow_UIScreen_t* self, const QorvMethod*)
{
    // Only deactivates: the navigation bar, the parameter and the initialised state survive for
    // the next Show.
    SkarrowUIScreenBodies::SetActive(SkarrowUI::GameObjectOf(NullCheck(self)), false);
    self->isVisible = false;
}

extern "C" void Skarrow_UIScreen_OnCoveredByPopup(Skarrow_UIScreen_t*, const QorvMethod*) {}
extern "C" void Skarrow_UIScreen_OnClosedByController(Skarrow_UIScreen_t*, const QorvMethod*) {}
extern "C" void Skarrow_UIScreen_OnShownAgain(Skarrow_UIScreen_t*, const QorvMethod*) {}
extern "C" void Skarrow_UIScreen_ApplyLayout(Skarrow_UIScreen_t*, const QorvMethod*) {}

extern "C" bool Skarrow_UIScreen_get_IsVisible(Skarrow_UIScreen_t* self, const QorvMethod*)
{
    return NullCheck(self)->isVisible;
}

extern "C" QorvString* Skarrow_UIScreen_get_Parameter(Skarrow_UIScreen_t* self, const QorvMethod*)
{
    return NullCheck(self)->parameter;
}

extern "C" void Skarrow_UIScreen_set_Parameter(Skarrow_UIScreen_t* self, QorvString* value, const QorvMethod*)
{
    // Stores the reference as given, null included; get_Parameter hands the same object back.
    NullCheck(self)->parameter = value;
}

extern "C" void Skarrow_UIScreen_InitNavBar(Skarrow_UIScreen_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScreen_InitNavBar);
    // The prefab is optional: a screen without one simply has no bar, and nothing is logged.
    if (!SkarrowUI::Alive(NullCheck(self)->navBarPrefab))
        return;
    VexelEngine_GameObject_t* bar = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        SkarrowUI::GameObjectOf(self), self->navBarPrefab, nullptr);
    // Adding the child can run scripts on the new objects, so both ends are tested again before
    // self is written and bar is searched.
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(bar))
        return;
    // The field is assigned before the null test, so after a failed lookup navBar is null while
    // the created bar object stays in the hierarchy.
    self->navBar = reinterpret_cast<Skarrow_NavigationBar_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        bar, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.NavigationBar")), nullptr));
    Skarrow_NavigationBar_t* navBar = self->navBar;
    if (navBar == nullptr)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                                  "UIScreen.InitNavBar: the navigation bar prefab has no NavigationBar")),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    Skarrow_GameButton_t* button = nullptr;
    // Tabs count from 1: navBarTab 2 picks button2. Any other value, such as 0, is a valid way to
    // show the bar with no tab marked, so it returns without an error, unlike a missing button
    // below.
    switch (self->navBarTab)
    {
    case 1: button = navBar->button1; break;
    case 2: button = navBar->button2; break;
    case 3: button = navBar->button3; break;
    default: return;
    }
    // A bar without the tab's button is a broken prefab: the screen still shows, with no tab chosen.
    if (!SkarrowUI::Alive(button))
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                                  "UIScreen.InitNavBar: the navigation bar has no button for the screen's tab")),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    // Marks the tab of the screen being shown and locks its button; the other two buttons are left
    // as the prefab has them.
    Skarrow_GameButton_ShowSelected(button, nullptr);
    Skarrow_GameButton_set_IsLocked(button, true, nullptr);
}

extern "C" bool Skarrow_UIScreen_IsTallScreen(const QorvMethod*)
{
    const float height = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
    const float width = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
    // The same 1.5 limit as kTallRatio in UIRootHeightFitter, but a separate literal, so a change
    // there must be repeated here. The test is strict: 640x960 gives exactly 1.5 and is not tall,
    // while 1080x1920 gives 1.78 and is. The division is in float; with integers 1.78 would be cut
    // to 1.
    return height / width > 1.5f;
}

extern "C" VexelEngine_GameObject_t* Skarrow_UIScreen_AddCurrencyBar(Skarrow_UIScreen_t* self,
                                                                     VexelEngine_Component_t* target,
                                                                     bool interactive, bool showCoins,
                                                                     bool showKeys, float offsetX, float offsetY,
                                                                     float offsetZ, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIScreen_AddCurrencyBar);
    // Loaded by path on every call, and every call adds a new bar: nothing here remembers or
    // replaces an earlier one, so the caller has to keep the returned object.
    auto* prefab = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Resources_Load_String(qorv::codegen::NewString(SkarrowScreenTexts::kCurrencyBarPath), nullptr),
        QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        SkarrowUI::GameObjectOf(NullCheck(self)), prefab, nullptr);
    // The search covers children too, so the CurrencyBar component may sit below the prefab's
    // root. Unlike the navigation bar, this one is mandatory: a missing object or component ends
    // in NullCheck, not in a log entry.
    auto* bar = reinterpret_cast<Skarrow_CurrencyBar_t*>(VexelEngine_GameObject_GetComponentInChildren_System_Type(
        NullCheck(made), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.CurrencyBar")), nullptr));
    Skarrow_CurrencyBar_Init(NullCheck(bar), target, interactive, showCoins, showKeys, offsetX, offsetY, offsetZ,
                             nullptr);
    // This is the root of the new bar, which need not be the object that carries the CurrencyBar
    // component.
    return made;
}

// --- CurrencyBar ---------------------------------------------------------------------------------

extern "C" void Skarrow_CurrencyBar_Init(Skarrow_CurrencyBar_t* self, VexelEngine_Component_t* target,
                                         bool interactive, bool showCoins, bool showKeys, float offsetX,
                                         float offsetY, float offsetZ, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CurrencyBar_Init);
    using namespace SkarrowUIScreenBodies;
    NullCheck(self);
    // The behaviour, its collider and the button object all follow the one interactive flag, so a
    // display-only bar neither reacts to input nor shows its button. Each of them may be absent.
    if (SkarrowUI::Alive(self->buttonBehaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->buttonBehaviour, interactive, nullptr);
    if (SkarrowUI::Alive(self->buttonCollider))
        VexelEngine_Collider_set_enabled_Wrapper(self->buttonCollider, interactive, nullptr);
    SetActive(self->buttonObject, interactive);
    SetActive(self->coinElement, showCoins);
    SetActive(self->keyElement, showKeys);
    VexelEngine_Transform_t* own = SkarrowUI::TransformOf(self);
    // Works on a copy in local coordinates, so defaultPosition stays unchanged and a second Init
    // does not add the offsets twice.
    Vector3f place = self->defaultPosition;
    if (SkarrowUI::Alive(target))
    {
        // Moving the bar onto the target in world space and reading back its local position
        // converts the point into the space of the bar's parent. With an unscaled, unrotated
        // parent at x = 100 and a target at x = 130, place.x becomes 30; an offsetX of 5 then
        // makes it 35.
        Vector3f world = VexelEngine_Transform_get_position(SkarrowUI::TransformOf(target), nullptr);
        VexelEngine_Transform_set_position(own, world, nullptr);
        place = VexelEngine_Transform_get_localPosition(own, nullptr);
    }
    // Offsets are applied in local units in both cases, on top of the target's place or the
    // default one.
    place.x += offsetX;
    place.y += offsetY;
    place.z += offsetZ;
    VexelEngine_Transform_set_localPosition(own, place, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Without a profile the bar is already placed and configured; only the labels keep their
    // present text.
    if (profile == nullptr)
        return;
    // The balances are read once, here, and Init registers nothing to refresh them: a later change
    // needs another write to the labels. They are filled even when showCoins or showKeys hides the
    // element.
    if (SkarrowUI::Alive(self->coinLabel))
        Skarrow_UILabel_set_text(self->coinLabel,
                                 qorv::codegen::NewString(std::to_string(Skarrow_PlayerProfile_get_Coins(profile, nullptr)).c_str()), nullptr);
    if (SkarrowUI::Alive(self->keyLabel))
        Skarrow_UILabel_set_text(self->keyLabel,
                                 qorv::codegen::NewString(std::to_string(Skarrow_PlayerProfile_get_Keys(profile, nullptr)).c_str()), nullptr);
}
