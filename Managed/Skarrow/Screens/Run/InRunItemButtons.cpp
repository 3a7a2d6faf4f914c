// Skarrow.InRunItemButtons and Skarrow.ItemButton (InRunItemButtons.decl). The use events, the
// offer, the session, the missions and the analytics may run script code: the behaviour is checked
// with the engine's null after each of them.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/InRunItemButtons.h"
#include "Skarrow/InputManager.h"
#include "Skarrow/ItemButton.h"
#include "Skarrow/ItemOffer.h"
#include "Skarrow/ItemOfferManager.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunHudScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SecondRide.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/InRunItemButtons.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowItemButtons
{
using Buttons = Skarrow_InRunItemButtons_t;
using Button = Skarrow_ItemButton_t;

// Types tell the two buttons apart when a tap arrives; the kinds further down are the profile's
// item numbers. The two sets are unrelated: a headstart is type 2 but kind 3, and a booster is
// type 1 but kind 15, so one must not be passed where the other is expected.
constexpr int32_t kBoosterType = 1;
constexpr int32_t kHeadstartType = 2;
// Kinds are used to read and lower the profile's stock, and to match the item named by the stock
// and offer events.
constexpr int32_t kBoosterKind = 15;
constexpr int32_t kHeadstartKind = 3;
// The limit applies to each item on its own, so one run allows up to three boosters and three
// headstarts.
constexpr int32_t kUsesPerRun = 3;
// Added to the current time to get a button's hide time, both when it is shown and again at each
// tap on a shown button.
constexpr float kShowSeconds = 5.0f;
constexpr float kSpringStrength = 10.0f;

// Engine objects can be dead while their pointer is still set, so they are tested with this.
// Handlers, which are plain managed objects, are compared with nullptr instead.
bool Alive(const void* target)
{
    return SkarrowUI::Alive(target);
}

QorvString* ButtonText(const char* ascii)
{
    return qorv::codegen::NewString(ascii);
}

// The classes the helpers need, taken by every entry point before it calls them (usage tokens
// exist only in the bodies of declared methods).
struct ItemClasses
{
    QorvClass* buttons = nullptr;
    QorvClass* seen = nullptr;
    QorvClass* collider = nullptr;
    QorvClass* spring = nullptr;
};
// Shared by all the helpers. The constructor fills it too, so the short event handlers that do not
// bind for themselves still find the classes set.
ItemClasses g_Classes;

void Bind(QorvClass* buttons, QorvClass* seen, QorvClass* collider, QorvClass* spring)
{
    g_Classes = {buttons, seen, collider, spring};
}

// Needs Bind to have run, because the class comes from g_Classes. The statics hold the cached
// instance and the two use events.
Skarrow_InRunItemButtons_StaticFields* ButtonStatics()
{
    return Skarrow_InRunItemButtons_Statics(g_Classes.buttons);
}

Skarrow_PlayerProfile_t* ButtonProfile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// The profile's saved flag of the button (the headstart's or the score booster's): the player has
// seen it.
bool WasSeen(bool headstart)
{
    return headstart ? Skarrow_PlayerProfile_get_HeadstartButtonShown(ButtonProfile(), nullptr)
                     : Skarrow_PlayerProfile_get_BoosterButtonShown(ButtonProfile(), nullptr);
}

// Called once a button has really been shown. From then on the button may appear with an empty
// stock while offers are on; before that, it needs at least one owned item.
void MarkSeen(bool headstart)
{
    if (headstart)
        Skarrow_PlayerProfile_set_HeadstartButtonShown(ButtonProfile(), true, nullptr);
    else
        Skarrow_PlayerProfile_set_BoosterButtonShown(ButtonProfile(), true, nullptr);
}

int32_t Owned(int32_t kind)
{
    return Skarrow_PlayerProfile_GetConsumableCount(ButtonProfile(), kind, nullptr);
}

// Decides three things for an empty stock: whether the button may still appear, whether a tap
// opens the offer or hides the button, and whether the label shows the hint or a zero.
bool OffersOn()
{
    return Skarrow_ItemOfferManager_get_IsEnabled(nullptr);
}

// With no living session the run counts as not paused, so taps and highlights go through.
bool RunPaused()
{
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    return Alive(session) && Skarrow_GameSession_get_IsPaused(session, nullptr);
}

float Now()
{
    return VexelEngine_Time_get_time_Wrapper(nullptr);
}

// The collider's enabled flag is the one record of whether a button is shown; there is no separate
// field to keep in step with it.
VexelEngine_Collider_t* ColliderOf(Button* button)
{
    if (!Alive(button))
        return nullptr;
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(button, g_Classes.collider);
    return Alive(collider) ? collider : nullptr;
}

// Changes only whether the button counts as shown, not where it stands. Callers move it
// separately, so a button that is still sliding out is already not shown.
void SetShown(Button* button, bool shown)
{
    if (VexelEngine_Collider_t* collider = ColliderOf(button))
        VexelEngine_Collider_set_enabled_Wrapper(collider, shown, nullptr);
}

// A missing button or a button without a collider counts as not shown.
bool IsShown(Button* button)
{
    VexelEngine_Collider_t* collider = ColliderOf(button);
    return collider != nullptr && VexelEngine_Collider_get_enabled_Wrapper(collider, nullptr);
}

// Does not stop a spring that is already moving the button. HideOne stops it first, and ShowOne
// starts a new one straight afterwards.
void PlaceAt(Button* button, const Vector3f& position)
{
    if (Alive(button))
        VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(button), position, nullptr);
}

// With unscaled set, the slide ignores the engine's time scale. ShowOne asks for that and HideOne
// does not.
void SpringTo(Button* button, const Vector3f& position, bool unscaled)
{
    if (!Alive(button))
        return;
    Skarrow_SpringPosition_t* spring =
        Skarrow_SpringPosition_Begin(SkarrowUI::GameObjectOf(button), position, kSpringStrength, nullptr);
    // The flag is written for both values, so a slide out does not inherit the setting of an
    // earlier slide in if Begin hands back the same spring.
    if (Alive(spring))
        spring->ignoreTimeScale = unscaled;
}

// An instant hide needs this before it places the button, since a spring still running would pull
// the button away from the position it was just given.
void StopSpring(Button* button)
{
    if (!Alive(button))
        return;
    auto* spring = SkarrowUI::ComponentOf<Skarrow_SpringPosition_t>(button, g_Classes.spring);
    if (Alive(spring))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(spring), false, nullptr);
}

void ResetGlow(Skarrow_UIWidget_t* glow)
{
    // Palette 60: a glow at rest.
    if (Alive(glow))
        Skarrow_UIWidget_set_color(glow, ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f), nullptr);
}

void SetWidgetColour(Skarrow_UIWidget_t* widget, const ColorRGBAf& colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(widget, colour, nullptr);
}

// A linear blend of all four channels. t is not clamped here, so callers must pass 0 to 1;
// PulseGlow returns that range and ItemButton's Update limits its own value.
ColorRGBAf Mix(const ColorRGBAf& from, const ColorRGBAf& to, float t)
{
    return ColorRGBAf(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                      from.a + (to.a - from.a) * t);
}

// Palette 60 and 61: a glow at rest and lit.
const ColorRGBAf kGlowRest(1.0f, 1.0f, 1.0f, 0.0f);
// Differs from the rest colour in alpha only, so a pulse fades plain white in and out: at 0.5 the
// glow is white with alpha 0.5.
const ColorRGBAf kGlowLit(1.0f, 1.0f, 1.0f, 1.0f);
// The buttons' background at rest (palette 48 and 49) and highlighted (50 yellow, 51 blue).
const ColorRGBAf kBackgroundRest(0.0f, 0.0f, 0.0f, 128.0f / 255.0f);
// Only scheme 1 gives yellow; every other value gives blue. Both have alpha 229/255, about 0.9,
// against about 0.5 at rest.
ColorRGBAf HighlightColour(int32_t scheme)
{
    return scheme == 1 ? ColorRGBAf(253.0f / 255.0f, 225.0f / 255.0f, 15.0f / 255.0f, 229.0f / 255.0f)
                       : ColorRGBAf(0.0f, 132.0f / 255.0f, 1.0f, 229.0f / 255.0f);
}

// Every path through Tap logs exactly once: "yes" after an item was used, "no" when the button was
// hidden, the stock was empty or the run's limit was reached.
void LogUse(int32_t buttonType, bool used)
{
    Skarrow_AnalyticsTracker_LogEvent(ButtonText(buttonType == kHeadstartType ? "InRunHeadstartButton"
                                                                              : "InRunBoosterButton"),
                                      ButtonText("used"), ButtonText(used ? "yes" : "no"), nullptr);
}

// Handlers receive the run's use count with the present use included, so the first use of a run
// passes 1 and the last allowed one passes 3.
void RaiseUsed(bool headstart, int32_t uses)
{
    auto* statics = ButtonStatics();
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(headstart ? statics->headstartUsed : statics->boosterUsed),
                                       uses);
}

// One button's side: its kind, type, positions, label, glow, use count, hide time and which of the
// profile's seen flags is its own.
struct Side
{
    // Everything except the two pointers below is a copy taken when SideOf ran. After a call that
    // may run script code, a Side has to be built again before it is trusted to match the
    // behaviour.
    Button* button;
    Skarrow_UILabel_t* label;
    Skarrow_UIWidget_t* glow;
    Vector3f hidden;
    Vector3f shown;
    int32_t kind;
    int32_t type;
    // This and hideAt point into the behaviour itself, so writes through them change its fields,
    // and they must not be followed once the behaviour may be gone.
    int32_t* used;
    float* hideAt;
    bool headstart;
};

// Lets the rest of the code treat both buttons alike. The values are matched to Side's fields by
// position, so a change in the order of the fields must be repeated in both lists. self must not
// be null.
Side SideOf(Buttons* self, bool headstart)
{
    if (headstart)
        return {self->headstartButton, self->headstartCountLabel, self->headstartGlow, self->headstartHiddenPosition,
                self->headstartShownPosition, kHeadstartKind, kHeadstartType, &self->headstartsUsed,
                &self->headstartHideAt, true};
    return {self->boosterButton, self->boosterCountLabel, self->boosterGlow, self->boosterHiddenPosition,
            self->boosterShownPosition, kBoosterKind, kBoosterType, &self->boostersUsed, &self->boosterHideAt,
            false};
}

// Start, ShowButtons and HideOne all go through here, so whichever comes first does the set-up and
// the others skip it.
void EnsureSetUp(Buttons* self)
{
    if (!self->initialized)
        Skarrow_InRunItemButtons_Initialize(self, nullptr);
}

// Slides one button in and starts its hide timer. It checks the stock but not the run's limit,
// which ShowButtons tests before calling.
void ShowOne(Buttons* self, bool headstart)
{
    Side side = SideOf(self, headstart);
    if (!Alive(side.button))
        return;
    Skarrow_ItemButton_RefreshColour(side.button, nullptr);
    if (!Alive(self))
        return;
    // Built again because refreshing the colour may have run script code that changed the
    // behaviour's fields.
    side = SideOf(self, headstart);
    // With one or more items owned the button appears. With none, it appears only if offers are on
    // and the player has seen it before; a player who never owned the item is not shown an empty
    // button.
    if (Owned(side.kind) < 1 && !(OffersOn() && WasSeen(side.headstart)))
        return;
    // The button is put at its hidden place first so that the slide covers the full way, even if
    // it was still on screen from an earlier showing. With the constructor's positions it moves
    // from x -100 to x 50.
    PlaceAt(side.button, side.hidden);
    SpringTo(side.button, side.shown, true);
    SetShown(side.button, true);
    MarkSeen(side.headstart);
    *side.hideAt = Now() + kShowSeconds;
}

// Takes one button off the screen, either by a slide or at once. Use counts are left alone, so
// hiding does not give back uses.
void HideOne(Buttons* self, bool headstart, bool instant)
{
    NullCheck(self);
    // The collider goes off before anything else, so the button stops counting as shown even while
    // it is still sliding out.
    SetShown(SideOf(self, headstart).button, false);
    // A hide can arrive before Start, for example from an event joined in OnEnable, and must still
    // find the button set up.
    EnsureSetUp(self);
    // Taken again because the set-up may just have run. The hide time is then set to 0, which
    // Update reads as no timer running.
    const Side side = SideOf(self, headstart);
    *side.hideAt = 0.0f;
    if (!instant)
    {
        // The glow is left as it is here; once neither button is shown, Update ends a running
        // pulse and that clears both glows.
        SpringTo(side.button, side.hidden, false);
        return;
    }
    // The spring must stop before the button is placed, or it would go on moving it.
    StopSpring(side.button);
    PlaceAt(side.button, side.hidden);
    ResetGlow(side.glow);
}

// Reads the stock from the profile at the moment of the call, unlike OnItemCountChanged, which
// uses the count the event brought.
void RefreshLabel(Buttons* self, bool headstart)
{
    const Side side = SideOf(self, headstart);
    Skarrow_InRunItemButtons_SetCountLabel(side.label, Owned(side.kind), nullptr);
}

// A tap on one button; the behaviour may be gone afterwards.
void Tap(Buttons* self, bool headstart)
{
    // The order of the checks matters: a hidden button first, then the empty stock, then the run's
    // limit, and only then the use itself.
    Side side = SideOf(self, headstart);
    // A button that is sliding out no longer counts as shown, so a late tap on it uses nothing.
    if (!IsShown(side.button))
    {
        LogUse(side.type, false);
        return;
    }
    *side.hideAt = Now() + kShowSeconds;
    ResetGlow(side.glow);
    // Asks Update to start another pulse 1.5 seconds after this tap, well before the renewed five
    // seconds are over. Each further tap moves that moment on.
    self->pulseAgainAt = Now() + 1.5f;
    // Stock is checked before the limit, so an empty stock leads to the offer even when all three
    // uses are spent.
    if (Owned(side.kind) < 1)
    {
        if (OffersOn())
        {
            // The button stays shown while the offer is open. OnOfferClosed hides it if nothing
            // was bought, or else gives it fresh time.
            Skarrow_ItemOfferManager_Show(Skarrow_ItemOfferManager_get_Instance(nullptr),
                                          headstart ? Skarrow_ItemOffer_get_First(nullptr)
                                                    : Skarrow_ItemOffer_get_Second(nullptr),
                                          nullptr);
            LogUse(side.type, false);
            return;
        }
        HideOne(self, headstart, false);
        LogUse(side.type, false);
        return;
    }
    // The third use already hides the button and ShowButtons skips it afterwards; this check holds
    // the limit for a tap that still gets through.
    if (*side.used >= kUsesPerRun)
    {
        HideOne(self, headstart, false);
        LogUse(side.type, false);
        return;
    }
    // Counted before the event is raised, so a handler that causes another tap meets the new count
    // and cannot pass the limit. The local copy keeps its value even if a handler resets the run.
    const int32_t uses = ++*side.used;
    const int32_t kind = side.kind;
    const int32_t type = side.type;
    // The event comes first (its handlers see the stock before this use); they may destroy the
    // buttons, so only the values above and objects looked up again are used after it.
    RaiseUsed(headstart, uses);
    // A headstart starts the session's headstart flight or stacks onto the running one; a score
    // booster switches the run statistics' booster on and counts one more (the multiplier's tier).
    if (headstart && Skarrow_GameSession_get_Exists(nullptr))
    {
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        // The session is tested again although it was said to exist, because its instance may
        // still be dead in the engine's sense.
        if (Alive(session))
            Skarrow_GameSession_UseHeadstart(session, nullptr);
    }
    else if (!headstart)
    {
        Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
        Skarrow_GameStats_set_BoostActive(stats, true, nullptr);
        Skarrow_GameStats_UseBoost(stats, nullptr);
    }
    // The stock falls only here, after the event and the item's effect.
    Skarrow_PlayerProfile_UseConsumable(ButtonProfile(), kind, nullptr);
    Skarrow_MissionManager_ReportProgress(Skarrow_MissionManager_get_Instance(nullptr),
                                          headstart ? 25 : 67, 1, -1, nullptr);
    // The missions, the profile and the event's handlers have all run by now, so the behaviour is
    // tested before its label and button are touched.
    if (Alive(self))
    {
        RefreshLabel(self, headstart);
        // Tests the local count and not the field, which a handler may have set back to 0. After
        // the third use the button slides out at once instead of waiting for its timer.
        if (uses >= kUsesPerRun)
            HideOne(self, headstart, false);
    }
    // Uses the copied type, since this line also runs when the behaviour is gone.
    LogUse(type, true);
}
// The showing's handler on the jetpack's end leaves it.
void LeaveRideEnd(Buttons* self)
{
    // The handler has to come off the same jetpack it was added to, which may no longer be the
    // current instance. If that jetpack is dead there is nothing left to remove it from.
    if (self->jetpackEndedHandler != nullptr && Alive(self->jetpackEndedSource))
        SkarrowEvents::Remove(self->jetpackEndedSource->onEnded, self->jetpackEndedHandler);
    // Cleared in every case, so calling this again, or without a showing before it, does nothing.
    self->jetpackEndedHandler = nullptr;
    self->jetpackEndedSource = nullptr;
}

// The enabled behaviour's events: the screen change, the session's revive, the jetpack's and the
// second ride's starts. Joining adds the handlers OnEnable made, leaving removes them from the
// objects they were added to.
void JoinEnabledEvents(Buttons* self, bool join)
{
    // OnEnable must have made the handlers before joining; those that are null are skipped.
    if (join)
    {
        if (self->screenChangedHandler != nullptr)
            Skarrow_ScreenController_add_ScreenChanged(self->screenChangedHandler, nullptr);
        if (self->revivedHandler != nullptr)
            Skarrow_GameSession_add_Revived(self->revivedHandler, nullptr);
        Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
        if (Alive(jetpack) && self->jetpackStartedHandler != nullptr)
        {
            // The object is remembered only when the handler is really added to it, so that
            // leaving later goes to this jetpack and not to whichever one is current then.
            self->jetpackStartedSource = jetpack;
            SkarrowEvents::Add(jetpack->onStarted, self->jetpackStartedHandler);
        }
        Skarrow_SecondRide_t* ride = Skarrow_SecondRide_get_Instance(nullptr);
        if (Alive(ride) && self->secondRideStartedHandler != nullptr)
        {
            // Kept for the same reason as the jetpack: the removal must reach the ride that holds
            // the handler.
            self->secondRideSource = ride;
            SkarrowEvents::Add(ride->onStarted, self->secondRideStartedHandler);
        }
        return;
    }
    if (self->screenChangedHandler != nullptr)
        Skarrow_ScreenController_remove_ScreenChanged(self->screenChangedHandler, nullptr);
    if (self->revivedHandler != nullptr)
        Skarrow_GameSession_remove_Revived(self->revivedHandler, nullptr);
    // The source may have been destroyed before this behaviour, so it is tested before its event
    // is touched.
    if (Alive(self->jetpackStartedSource) && self->jetpackStartedHandler != nullptr)
        SkarrowEvents::Remove(self->jetpackStartedSource->onStarted, self->jetpackStartedHandler);
    if (Alive(self->secondRideSource) && self->secondRideStartedHandler != nullptr)
        SkarrowEvents::Remove(self->secondRideSource->onStarted, self->secondRideStartedHandler);
    // OnEnable takes a null here as the sign that nothing is joined, so without this a second
    // enable would join nothing. It also makes a second call harmless, as when OnDestroy follows
    // OnDisable.
    self->screenChangedHandler = nullptr;
    self->revivedHandler = nullptr;
    self->jetpackStartedHandler = nullptr;
    self->jetpackStartedSource = nullptr;
    self->secondRideStartedHandler = nullptr;
    self->secondRideSource = nullptr;
}
} // namespace SkarrowItemButtons

namespace IB = SkarrowItemButtons;

extern "C" void Skarrow_InRunItemButtons_ctor(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_ctor);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), NullCheck(self));
    // Hidden and shown places differ only in x, -100 against 50, so the buttons slide sideways.
    // The booster sits at y 160 and the headstart at y 60.
    self->boosterHiddenPosition = Vector3f(-100.0f, 160.0f, 0.0f);
    self->headstartHiddenPosition = Vector3f(-100.0f, 60.0f, 0.0f);
    self->boosterShownPosition = Vector3f(50.0f, 160.0f, 0.0f);
    self->headstartShownPosition = Vector3f(50.0f, 60.0f, 0.0f);
}

extern "C" Skarrow_InRunItemButtons_t* Skarrow_InRunItemButtons_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_get_Instance);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    auto* statics = IB::ButtonStatics();
    // The scene is searched only when the cached instance is null or dead; while no such behaviour
    // exists, every call searches again.
    if (!IB::Alive(statics->instance))
        statics->instance = reinterpret_cast<Skarrow_InRunItemButtons_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                qorv::vm::Class::GetType(QORV_CLASS("Skarrow.InRunItemButtons")))),
            nullptr));
    // Returns a true null in place of a dead object, so a plain pointer test is enough for the
    // caller.
    return IB::Alive(statics->instance) ? statics->instance : nullptr;
}

// The same five seconds that ShowOne and Tap use, offered to callers outside the behaviour.
extern "C" float Skarrow_InRunItemButtons_get_ShowDuration(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_get_ShowDuration);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    return IB::kShowSeconds;
}

// The event is static, so a handler stays joined after the behaviour is gone until it is removed.
// Handlers run before the stock is lowered.
extern "C" void Skarrow_InRunItemButtons_add_HeadstartUsed(System_Action_1_Int32_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_add_HeadstartUsed);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    SkarrowEvents::Add(IB::ButtonStatics()->headstartUsed, handler);
}

extern "C" void Skarrow_InRunItemButtons_remove_HeadstartUsed(System_Action_1_Int32_t* handler,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_remove_HeadstartUsed);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    SkarrowEvents::Remove(IB::ButtonStatics()->headstartUsed, handler);
}

// Works as HeadstartUsed does, with the run's booster count as the argument.
extern "C" void Skarrow_InRunItemButtons_add_BoosterUsed(System_Action_1_Int32_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_add_BoosterUsed);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    SkarrowEvents::Add(IB::ButtonStatics()->boosterUsed, handler);
}

extern "C" void Skarrow_InRunItemButtons_remove_BoosterUsed(System_Action_1_Int32_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_remove_BoosterUsed);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    SkarrowEvents::Remove(IB::ButtonStatics()->boosterUsed, handler);
}

extern "C" void Skarrow_InRunItemButtons_Initialize(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_Initialize);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    // Set before the work and not after it, so that script code reached from here which shows or
    // hides a button does not start the set-up a second time.
    NullCheck(self)->initialized = true;
    for (bool headstart : {false, true})
    {
        const IB::Side side = IB::SideOf(self, headstart);
        // Gives the button its owner and type. Until then its type is -1, and a press or use only
        // logs an error.
        if (IB::Alive(side.button))
            Skarrow_ItemButton_Init(side.button, self, side.type, nullptr);
        // Both buttons start hidden, with the collider off and the button at its hidden place,
        // whatever state the scene left them in.
        IB::SetShown(side.button, false);
        IB::PlaceAt(side.button, side.hidden);
        IB::RefreshLabel(self, headstart);
    }
    using namespace SkarrowScreenHandlers;
    // A handler already present means the event is joined; a second one would handle each change
    // twice.
    if (self->itemCountHandler == nullptr)
    {
        if (Skarrow_PlayerProfile_t* profile = IB::ButtonProfile(); profile != nullptr)
        {
            auto* handler = qorv::codegen::New<System_Action_2_Skarrow_ItemKind_Int32_t>(
                QORV_CLASS("System.Action<Skarrow.ItemKind,System.Int32>"));
            System_Action_2_ctor_Skarrow_ItemKind_Int32(
                handler, reinterpret_cast<QorvObject*>(self),
                reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.InRunItemButtons::OnProfileItemCount")),
                QORV_METHOD("System.Action<Skarrow.ItemKind,System.Int32>::.ctor"));
            self->itemCountHandler = handler;
            // OnDestroy removes the handler from this profile, not from whichever instance is
            // current then.
            self->itemCountSource = profile;
            SkarrowEvents::Add(profile->ItemCountChanged, handler);
        }
    }
    // The pause event belongs to one session object, unlike the static run events joined in Start,
    // so it is joined only if a session exists at this moment.
    if (self->pauseHandler == nullptr && Skarrow_GameSession_get_Exists(nullptr))
    {
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        if (IB::Alive(session))
        {
            self->pauseHandler = NewFlagAction(QORV_CLASS("System.Action<System.Boolean>"),
                                               QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
                                               QORV_METHOD("Skarrow.InRunItemButtons::OnPauseChanged"));
            // Remembered so that OnDestroy can remove the handler from the same session.
            self->pauseSource = session;
            Skarrow_GameSession_add_PauseChanged(session, self->pauseHandler, nullptr);
        }
    }
}

extern "C" void Skarrow_InRunItemButtons_Start(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_Start);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    using namespace SkarrowScreenHandlers;
    // The buttons must be set up before the run's events can reach them.
    IB::EnsureSetUp(NullCheck(self));
    // Stands for all three events joined below: they are joined together, so one handler being
    // present means the others are too.
    if (self->runResetHandler != nullptr)
        return;
    self->runResetHandler =
        NewAction(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.InRunItemButtons::ResetRun"));
    Skarrow_GameSession_add_RunReset(self->runResetHandler, nullptr);
    // A crash hides both buttons at once but keeps the use counts; only the run reset clears
    // those.
    self->crashHandler =
        NewFlagAction(QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"),
                      self, QORV_METHOD("Skarrow.InRunItemButtons::OnRunCrashed"));
    Skarrow_GameSession_add_Crashed(self->crashHandler, nullptr);
    auto* closed = qorv::codegen::New<System_Action_2_Int32_Int32_t>(QORV_CLASS("System.Action<System.Int32,System.Int32>"));
    System_Action_2_ctor_Int32_Int32(closed, reinterpret_cast<QorvObject*>(self),
                                     reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.InRunItemButtons::OnOfferClosed")),
                                     QORV_METHOD("System.Action<System.Int32,System.Int32>::.ctor"));
    self->offerClosedHandler = closed;
    // The manager is stored so that OnDestroy takes the handler off the same object.
    self->offerSource = Skarrow_ItemOfferManager_get_Instance(nullptr);
    Skarrow_ItemOfferManager_add_OfferClosed(self->offerSource, closed, nullptr);
}

extern "C" void Skarrow_InRunItemButtons_OnDestroy(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_OnDestroy);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    NullCheck(self);
    // Each removal is guarded by its own handler, since Start may never have run and Initialize
    // may have found no profile or session.
    if (self->runResetHandler != nullptr)
        Skarrow_GameSession_remove_RunReset(self->runResetHandler, nullptr);
    if (self->crashHandler != nullptr)
        Skarrow_GameSession_remove_Crashed(self->crashHandler, nullptr);
    if (self->offerSource != nullptr && self->offerClosedHandler != nullptr)
        Skarrow_ItemOfferManager_remove_OfferClosed(self->offerSource, self->offerClosedHandler, nullptr);
    if (self->itemCountSource != nullptr && self->itemCountHandler != nullptr)
        SkarrowEvents::Remove(self->itemCountSource->ItemCountChanged, self->itemCountHandler);
    // The session is an engine object and may be destroyed first, so it gets the engine's test,
    // while the profile above is only compared with nullptr.
    if (IB::Alive(self->pauseSource) && self->pauseHandler != nullptr)
        Skarrow_GameSession_remove_PauseChanged(self->pauseSource, self->pauseHandler, nullptr);
    // This and the next call skip whatever OnDisable or OnJetpackEnded has already removed.
    IB::LeaveRideEnd(self);
    IB::JoinEnabledEvents(self, false);
    // Clearing the handlers and their sources drops the references to other objects and leaves
    // nothing for a second call to remove.
    self->runResetHandler = nullptr;
    self->crashHandler = nullptr;
    self->offerClosedHandler = nullptr;
    self->offerSource = nullptr;
    self->itemCountHandler = nullptr;
    self->itemCountSource = nullptr;
    self->pauseHandler = nullptr;
    self->pauseSource = nullptr;
}

// The method the profile's event is bound to; the work is done in OnItemCountChanged, which also
// binds the classes.
extern "C" void Skarrow_InRunItemButtons_OnProfileItemCount(Skarrow_InRunItemButtons_t* self, int32_t kind,
                                                            int32_t count, const QorvMethod*)
{
    Skarrow_InRunItemButtons_OnItemCountChanged(self, kind, count, nullptr);
}

// A pause only ends the glow. The buttons stay where they are, and the end of the pause does not
// start the pulse again.
extern "C" void Skarrow_InRunItemButtons_OnPauseChanged(Skarrow_InRunItemButtons_t* self, bool paused,
                                                        const QorvMethod*)
{
    if (paused)
        Skarrow_InRunItemButtons_StopPulse(self, nullptr);
}

// Both buttons vanish at once instead of sliding. The event's flag makes no difference here.
extern "C" void Skarrow_InRunItemButtons_OnRunCrashed(Skarrow_InRunItemButtons_t* self, bool, const QorvMethod*)
{
    IB::HideOne(self, false, true);
    IB::HideOne(self, true, true);
}

// The use counts are kept, so uses from before the crash still count towards the limit of three
// after the revive.
extern "C" void Skarrow_InRunItemButtons_OnRevived(Skarrow_InRunItemButtons_t* self, const QorvMethod*)
{
    IB::HideOne(self, false, true);
    IB::HideOne(self, true, true);
    // Drops a pulse that a tap before the crash had asked for; it would otherwise start once its
    // time came.
    self->pulseAgainAt = 0.0f;
}

// The flag tells a headstart's flight from another jetpack ride. During a headstart the buttons
// stay, so that further headstarts can be stacked onto it; any other ride slides them out.
extern "C" void Skarrow_InRunItemButtons_OnJetpackStarted(Skarrow_InRunItemButtons_t* self, bool headstart,
                                                          const QorvMethod*)
{
    if (!headstart)
        Skarrow_InRunItemButtons_HideBoth(self, nullptr);
}

extern "C" void Skarrow_InRunItemButtons_OnSecondRideStarted(Skarrow_InRunItemButtons_t* self, const QorvMethod*)
{
    Skarrow_InRunItemButtons_HideBoth(self, nullptr);
}

// Serves one showing only: it removes itself first, and the next ShowButtons joins again.
extern "C" void Skarrow_InRunItemButtons_OnJetpackEnded(Skarrow_InRunItemButtons_t* self, bool, const QorvMethod*)
{
    IB::LeaveRideEnd(NullCheck(self));
    Skarrow_InRunItemButtons_HideBoth(self, nullptr);
}

extern "C" void Skarrow_InRunItemButtons_Update(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_Update);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    // One reading of the time serves both hide timers and the pulse's start.
    const float now = IB::Now();
    for (bool headstart : {false, true})
    {
        // Hiding a button may run script code that destroys the behaviour, so it is tested before
        // each button and again after the loop.
        if (!IB::Alive(self))
            return;
        const float due = *IB::SideOf(self, headstart).hideAt;
        // A hide time of 0 means no timer. A button shown at 12.0 gets 17.0 and slides out in the
        // first frame at or after that; HideOne then sets the time back to 0, so this happens
        // once.
        if (due > 0.0f && now >= due)
            IB::HideOne(self, headstart, false);
    }
    if (!IB::Alive(self))
        return;
    if (self->pulseAgainAt > 0.0f && now >= self->pulseAgainAt)
    {
        // Cleared before the pulse starts, so one tap leads to one pulse.
        self->pulseAgainAt = 0.0f;
        // With all six uses spent there is nothing left to draw attention to.
        if (self->boostersUsed < IB::kUsesPerRun || self->headstartsUsed < IB::kUsesPerRun)
            Skarrow_InRunItemButtons_StartPulse(self, nullptr);
    }
    // The hide timers above must run without a pulse too, so this return comes after them.
    if (!self->pulseActive)
        return;
    // Once both buttons are hidden the glow has no purpose, and stopping also clears what it left
    // on the widgets.
    if (!IB::IsShown(self->boosterButton) && !IB::IsShown(self->headstartButton))
    {
        Skarrow_InRunItemButtons_StopPulse(self, nullptr);
        return;
    }
    self->pulseTime += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    float length = 0.0f;
    for (bool booster : {true, false})
    {
        // Uses the shown flags taken when the pulse started, so the order and timing hold even if
        // one button hides midway. Both calls give the same length, as it depends on those flags
        // alone.
        const float lit = Skarrow_InRunItemButtons_PulseGlow(self->pulseTime, booster, self->pulseHeadstart,
                                                             self->pulseBooster, &length, nullptr);
        IB::SetWidgetColour(booster ? self->boosterGlow : self->headstartGlow, IB::Mix(IB::kGlowRest, IB::kGlowLit, lit));
    }
    // The length includes a dark pause after the last flash, so both glows are already at rest
    // here.
    if (self->pulseTime >= length)
        Skarrow_InRunItemButtons_StopPulse(self, nullptr);
}

extern "C" void Skarrow_InRunItemButtons_OnEnable(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_OnEnable);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    // Lets a pulse start again after the behaviour was disabled, even without a new showing.
    NullCheck(self)->pulseRunning = false;
    using namespace SkarrowScreenHandlers;
    // A handler still present means the events are joined, so they are not joined twice.
    if (self->screenChangedHandler != nullptr)
        return;
    self->screenChangedHandler =
        NewTextAction(QORV_CLASS("System.Action<System.String>"), QORV_METHOD("System.Action<System.String>::.ctor"),
                      self, QORV_METHOD("Skarrow.InRunItemButtons::OnScreenChanged"));
    self->revivedHandler =
        NewAction(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.InRunItemButtons::OnRevived"));
    self->jetpackStartedHandler =
        NewFlagAction(QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"),
                      self, QORV_METHOD("Skarrow.InRunItemButtons::OnJetpackStarted"));
    self->secondRideStartedHandler =
        NewAction(QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.InRunItemButtons::OnSecondRideStarted"));
    // Comes last because joining skips every handler that is still null.
    IB::JoinEnabledEvents(self, true);
}

extern "C" void Skarrow_InRunItemButtons_OnDisable(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_OnDisable);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    IB::JoinEnabledEvents(NullCheck(self), false);
    // Update does not run while the behaviour is disabled, so a half-lit glow would stay on screen
    // without this. The hide times are kept and take effect after the next enable.
    Skarrow_InRunItemButtons_StopPulse(self, nullptr);
}

// Starts the glow for the buttons that are shown. Before the first use of a run it pulses once per
// showing; after a use it may pulse again, which the delayed pulse from Tap relies on.
extern "C" void Skarrow_InRunItemButtons_StartPulse(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_StartPulse);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    NullCheck(self);
    const bool booster = IB::IsShown(self->boosterButton);
    const bool headstart = IB::IsShown(self->headstartButton);
    // With no button shown, or the object inactive in the scene, no flag is touched, so a later
    // call can still start the pulse.
    if (!(booster || headstart) ||
        !VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(self), nullptr))
        return;
    // After a use the mark of an earlier pulse is cleared, so the test below lets this one begin
    // from the start.
    if (self->boostersUsed + self->headstartsUsed > 0)
    {
        Skarrow_InRunItemButtons_StopPulse(self, nullptr);
        self->pulseRunning = false;
    }
    if (self->pulseRunning)
        return;
    // This mark stays set when the pulse ends, which is what prevents a second pulse in the same
    // showing. pulseActive, in contrast, is true only while Update animates.
    self->pulseRunning = true;
    self->pulseActive = true;
    self->pulseTime = 0.0f;
    // Fixes the sequence for the whole pulse; PulseGlow works from these flags and not from the
    // present state of the buttons.
    self->pulseBooster = booster;
    self->pulseHeadstart = headstart;
}

// Leaves pulseRunning alone on purpose of the once-per-showing rule: callers that want a new pulse
// clear it themselves.
extern "C" void Skarrow_InRunItemButtons_StopPulse(Skarrow_InRunItemButtons_t* self, const QorvMethod*)
{
    NullCheck(self)->pulseActive = false;
    self->pulseTime = 0.0f;
    IB::ResetGlow(self->boosterGlow);
    IB::ResetGlow(self->headstartGlow);
}

// Gives one button's brightness, 0 to 1, at a moment of the shared sequence, and writes the
// sequence's length. Each shown button flashes twice, the booster first. With both shown, the
// booster flashes at 0 and 0.5 s, the headstart at 1.4 and 1.9 s, and the length is 3.7 s.
extern "C" float Skarrow_InRunItemButtons_PulseGlow(float seconds, bool booster, bool headstartShown,
                                                    bool boosterShown, float* length, const QorvMethod*)
{
    // One glow pulse: 0.2 s in, 0.2 s out.
    constexpr float kHalf = 1.0f / 5.0f;
    // Brightness rises and falls in straight lines: 0.5 at 0.1 s after the start, 1 at 0.2 s, 0.5
    // again at 0.3 s, and 0 before the start and from 0.4 s on.
    const auto pulse = [seconds](float start) {
        const float u = seconds - start;
        if (u < 0.0f || u >= 2.0f * kHalf)
            return 0.0f;
        return u < kHalf ? u / kHalf : 1.0f - (u - kHalf) / kHalf;
    };
    // The second flash starts 0.5 s after the first, 0.1 s after that one ended. They never
    // overlap, so the larger value is simply the one that is lit.
    const auto twice = [&](float start) { return std::max(pulse(start), pulse(start + 2.0f * kHalf + 0.1f)); };
    constexpr float kTwice = 4.0f * kHalf + 0.1f;
    float cursor = 0.0f;
    float lit = 0.0f;
    if (boosterShown)
    {
        if (booster)
            lit = twice(cursor);
        // The time moves on by 0.9 s whichever button is asked about; that is how the headstart
        // learns that it has to wait for the booster.
        cursor += kTwice;
    }
    // The gap of 0.5 s is added only between two buttons, so a headstart shown alone starts at 0.
    if (boosterShown && headstartShown)
        cursor += 0.5f;
    if (headstartShown)
    {
        if (!booster)
            lit = twice(cursor);
        // The 1.4 s added below is the dark pause at the end: a single button gives 0.9 + 1.4 =
        // 2.3 s.
        cursor += kTwice;
    }
    *length = cursor + 1.4f;
    return lit;
}

// Begins a new showing: each button with uses left is offered to ShowOne, the end of the jetpack
// ride is joined, and the glow starts.
extern "C" void Skarrow_InRunItemButtons_ShowButtons(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_ShowButtons);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    IB::EnsureSetUp(NullCheck(self));
    Skarrow_InRunItemButtons_StopPulse(self, nullptr);
    // Together with the stop above, this lets the new showing have its own pulse.
    self->pulseRunning = false;
    if (self->boostersUsed < IB::kUsesPerRun)
        IB::ShowOne(self, false);
    // Showing the booster may have run script code, so the behaviour is tested before the
    // headstart's turn.
    if (IB::Alive(self) && self->headstartsUsed < IB::kUsesPerRun)
        IB::ShowOne(self, true);
    if (!IB::Alive(self))
        return;
    // Removes the handler of an earlier showing first, so repeated calls leave only one joined.
    IB::LeaveRideEnd(self);
    if (Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr); IB::Alive(jetpack))
    {
        self->jetpackEndedHandler = SkarrowScreenHandlers::NewFlagAction(
            QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
            QORV_METHOD("Skarrow.InRunItemButtons::OnJetpackEnded"));
        self->jetpackEndedSource = jetpack;
        SkarrowEvents::Add(jetpack->onEnded, self->jetpackEndedHandler);
    }
    // Must come after ShowOne has enabled the colliders, because StartPulse looks at them to
    // decide which glows take part.
    Skarrow_InRunItemButtons_StartPulse(self, nullptr);
}

extern "C" void Skarrow_InRunItemButtons_HideBooster(Skarrow_InRunItemButtons_t* self, bool instant, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_HideBooster);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    IB::HideOne(self, false, instant);
}

extern "C" void Skarrow_InRunItemButtons_HideHeadstart(Skarrow_InRunItemButtons_t* self, bool instant,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_HideHeadstart);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    IB::HideOne(self, true, instant);
}

extern "C" void Skarrow_InRunItemButtons_HideBoth(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_HideBoth);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    // Both slide out here; a crash and a revive use the instant form instead.
    IB::HideOne(self, false, false);
    IB::HideOne(self, true, false);
}

// The one place that sets the use counts back to 0, so the limit of three holds until the session
// reports a run reset.
extern "C" void Skarrow_InRunItemButtons_ResetRun(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_ResetRun);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    Skarrow_InRunItemButtons_HideBoth(self, nullptr);
    self->headstartsUsed = 0;
    self->boostersUsed = 0;
}

extern "C" void Skarrow_InRunItemButtons_RestartHideTimers(Skarrow_InRunItemButtons_t* self, float seconds,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_RestartHideTimers);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    for (bool headstart : {false, true})
    {
        const IB::Side side = IB::SideOf(NullCheck(self), headstart);
        // Only shown buttons get a new time. A hidden one keeps 0, so Update does not start hiding
        // it again.
        if (IB::IsShown(side.button))
            *side.hideAt = IB::Now() + seconds;
    }
}

extern "C" void Skarrow_InRunItemButtons_OnItemButton(Skarrow_InRunItemButtons_t* self, int32_t buttonType,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_OnItemButton);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    NullCheck(self);
    // Taps during a pause are dropped before Tap, so they are not logged either.
    if (IB::RunPaused())
        return;
    // Any other type is ignored, including the -1 of a button that was not set up.
    if (buttonType == IB::kHeadstartType || buttonType == IB::kBoosterType)
        IB::Tap(self, buttonType == IB::kHeadstartType);
}

extern "C" void Skarrow_InRunItemButtons_OnItemCountChanged(Skarrow_InRunItemButtons_t* self, int32_t kind,
                                                            int32_t count, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_OnItemCountChanged);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    // The event reports every item kind in the profile; only the two with a button matter here.
    if (kind != IB::kHeadstartKind && kind != IB::kBoosterKind)
        return;
    const bool headstart = kind == IB::kHeadstartKind;
    // Shows the count the event brought, without reading the profile again.
    Skarrow_InRunItemButtons_SetCountLabel(IB::SideOf(NullCheck(self), headstart).label, count, nullptr);
    // An emptied stock hides the button only while offers are off. With offers on it stays, now
    // with the hint, and the next tap opens the offer.
    if (count == 0 && !IB::OffersOn())
        IB::HideOne(self, headstart, false);
}

extern "C" void Skarrow_InRunItemButtons_OnOfferClosed(Skarrow_InRunItemButtons_t* self, int32_t kind,
                                                       int32_t purchases, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_OnOfferClosed);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    NullCheck(self);
    // Closing without a purchase removes that item's button at once. After a purchase it stays and
    // gets the renewed time below.
    if (purchases < 1 && (kind == IB::kHeadstartKind || kind == IB::kBoosterKind))
        IB::HideOne(self, kind == IB::kHeadstartKind, true);
    if (!IB::Alive(self))
        return;
    // Both labels are refreshed, whichever item the offer was for.
    IB::RefreshLabel(self, false);
    IB::RefreshLabel(self, true);
    Skarrow_RunHudScreen_t* hud = Skarrow_RunHudScreen_get_Instance(nullptr);
    // The run's screen restarts the time when it exists; otherwise the buttons' own timers are
    // set. Either way five seconds are passed.
    if (IB::Alive(hud))
        Skarrow_RunHudScreen_RestartButtonTimer(hud, IB::kShowSeconds, nullptr);
    else
        Skarrow_InRunItemButtons_RestartHideTimers(self, IB::kShowSeconds, nullptr);
}

extern "C" void Skarrow_InRunItemButtons_OnScreenChanged(Skarrow_InRunItemButtons_t* self, QorvString* screenName,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_OnScreenChanged);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    // Only the pause screen matters. A null name is ignored, and the comparison is exact,
    // including upper and lower case.
    if (screenName != nullptr && qorv::codegen::StringView(screenName) == std::u16string_view(u"PauseScreen"))
        Skarrow_InRunItemButtons_HideBoth(NullCheck(self), nullptr);
}

// Already false while the button slides out, since the collider is turned off when the hide
// begins.
extern "C" bool Skarrow_InRunItemButtons_IsBoosterShown(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_IsBoosterShown);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    return IB::IsShown(NullCheck(self)->boosterButton);
}

extern "C" bool Skarrow_InRunItemButtons_IsHeadstartShown(Skarrow_InRunItemButtons_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_IsHeadstartShown);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    return IB::IsShown(NullCheck(self)->headstartButton);
}

// Count 4 shows "4" in mode 3. Count 0 shows the hint in mode 2 while offers are on, and "0" in
// mode 3 while they are off. Offers are asked about only when the count is below 1.
extern "C" void Skarrow_InRunItemButtons_SetCountLabel(Skarrow_UILabel_t* label, int32_t count, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InRunItemButtons_SetCountLabel);
    IB::Bind(QORV_CLASS("Skarrow.InRunItemButtons"), QORV_CLASS("Skarrow.PlayerProfile"),
             QORV_CLASS("VexelEngine.Collider"), QORV_CLASS("Skarrow.SpringPosition"));
    if (!IB::Alive(label))
        return;
    // Display mode 2 shows the offer hint, 3 the count.
    const bool hint = count < 1 && IB::OffersOn();
    Skarrow_UILabel_set_DisplayMode(label, hint ? 2 : 3, nullptr);
    QorvString* text = hint ? Skarrow_Strings_Get(1452, nullptr) : IB::ButtonText(std::to_string(count).c_str());
    Skarrow_UILabel_set_text(label, text, nullptr);
}

extern "C" void Skarrow_ItemButton_ctor(Skarrow_ItemButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemButton_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), NullCheck(self));
    // Marks a button that its owner has not set up; OnPress and Use refuse to work until Init
    // replaces it.
    self->buttonType = -1;
}

extern "C" void Skarrow_ItemButton_Init(Skarrow_ItemButton_t* self, Skarrow_InRunItemButtons_t* owner, int32_t type,
                                        const QorvMethod*)
{
    NullCheck(self)->owner = owner;
    self->buttonType = type;
    // Starts the count of press events at an even number, so the next event is taken as a press
    // and the one after it as the release.
    self->pressEvents = 0;
}

extern "C" void Skarrow_ItemButton_Start(Skarrow_ItemButton_t* self, const QorvMethod*)
{
    Skarrow_ItemButton_RefreshColour(self, nullptr);
}

// ShowOne calls this so that a button comes back without the darker press shade or a highlight
// from its last showing.
extern "C" void Skarrow_ItemButton_RefreshColour(Skarrow_ItemButton_t* self, const QorvMethod*)
{
    // Palette 48 and 49 are the same rest colour for both schemes.
    IB::SetWidgetColour(NullCheck(self)->background, ColorRGBAf(0.0f, 0.0f, 0.0f, 128.0f / 255.0f));
}

extern "C" void Skarrow_ItemButton_OnPress(Skarrow_ItemButton_t* self, bool pressed, const QorvMethod*)
{
    // Without an owner and a type a tap could not be passed on, so the event is logged and not
    // counted.
    if (NullCheck(self)->buttonType == -1)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(IB::ButtonText(
                                  "ItemButton: no button type; the owner has not set it up")),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    // Only the alpha changes: about 0.86 while held and about 0.5 after release.
    IB::SetWidgetColour(self->background, ColorRGBAf(0.0f, 0.0f, 0.0f, (pressed ? 220.0f : 128.0f) / 255.0f));
    // Events are counted from 0, press and release in turn. Events 0 and 2 do nothing more, while
    // 1 and 3 pass the tap on, so a button acts on release.
    const int32_t event = self->pressEvents++;
    if (event % 2 == 1 && IB::Alive(self->owner))
        Skarrow_InRunItemButtons_OnItemButton(self->owner, self->buttonType, nullptr);
}

// Uses the item directly, without a press and release, and so leaves the count of press events
// unchanged.
extern "C" void Skarrow_ItemButton_Use(Skarrow_ItemButton_t* self, const QorvMethod*)
{
    if (NullCheck(self)->buttonType == -1)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(IB::ButtonText(
                                  "ItemButton: no button type; the owner has not set it up")),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    if (Skarrow_Singleton_1_get_HasInstance_Skarrow_InputManager(nullptr))
    {
        // The input manager is told before the use to leave out its next tap. If there is no
        // manager, the use still goes ahead.
        Skarrow_InputManager_t* input = Skarrow_Singleton_1_get_Instance_Skarrow_InputManager(nullptr);
        if (IB::Alive(input))
            Skarrow_InputManager_set_SuppressNextTap(input, true, nullptr);
    }
    // The button is tested as well as the owner, because the call to the input manager may have
    // run script code.
    if (IB::Alive(self) && IB::Alive(self->owner))
        Skarrow_InRunItemButtons_OnItemButton(self->owner, self->buttonType, nullptr);
}

// The colour stays until a refresh, a press or a fade sets another one.
extern "C" void Skarrow_ItemButton_Highlight(Skarrow_ItemButton_t* self, const QorvMethod*)
{
    if (IB::RunPaused())
        return;
    IB::SetWidgetColour(NullCheck(self)->background, IB::HighlightColour(self->colourScheme));
}

extern "C" void Skarrow_ItemButton_FadeHighlight(Skarrow_ItemButton_t* self, const QorvMethod*)
{
    if (IB::RunPaused())
        return;
    NullCheck(self)->highlightFading = true;
    // Starting from 0 means that a call during a fade begins it again at the full highlight
    // colour.
    self->highlightFade = 0.0f;
    IB::SetWidgetColour(self->background, IB::HighlightColour(self->colourScheme));
}

extern "C" void Skarrow_ItemButton_Update(Skarrow_ItemButton_t* self, const QorvMethod*)
{
    if (!NullCheck(self)->highlightFading)
        return;
    // Doubling the frame time makes the fade last half a second: after 0.25 s the value is 0.5 and
    // the colour is halfway between highlight and rest.
    self->highlightFade += VexelEngine_Time_get_deltaTime_Wrapper(nullptr) * 2.0f;
    // Held at 1 so that a long last frame ends exactly on the rest colour and does not go past it.
    const float t = self->highlightFade < 1.0f ? self->highlightFade : 1.0f;
    IB::SetWidgetColour(self->background, IB::Mix(IB::HighlightColour(self->colourScheme), IB::kBackgroundRest, t));
    // The rest colour has just been set, so the fade can end and later frames return at once.
    if (t >= 1.0f)
        self->highlightFading = false;
}
