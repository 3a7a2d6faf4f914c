// Skarrow.RunHudScreen's boost gauges (RunHudScreen.decl) and their routines: HudNeedleSwing,
// HudGaugeFade, HudColourTween and HudSizeTween. Each routine looks its HUD and widget up again
// every step and ends once either is gone, or once a newer fade or a reset of its gauge came.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Run/HudSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/InRunItemButtons.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/HudColourTween.h"
#include "Skarrow/HudGaugeFade.h"
#include "Skarrow/HudNeedleSwing.h"
#include "Skarrow/HudSizeTween.h"
#include "Skarrow/RunHudScreen.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/RunHudGauges.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Hud = Skarrow_RunHudScreen_t;
using namespace SkarrowHud;

// Speeds are progress per second, and a routine ends once its t reaches 1: the needle needs about
// 1/1.2 = 0.83 s and a fade about 1/3 = 0.33 s.
constexpr float kNeedleSpeed = 1.2f;
constexpr float kFadeSpeed = 3.0f;
constexpr float kLampDelay = 0.2f;
// At this speed any frame of 10 ms or more takes t from 0 past 1, so the fill lamp changes from
// white to its lit colour in practically one step once the lamp delay is over.
constexpr float kFillTweenSpeed = 100.0f;
constexpr float kFlashTweenSpeed = 1.5f;
// The head start's bonus points by use number.
constexpr int32_t kHeadStartBonus[kGaugeLevels] = {1000, 400, 250};

// Both colour pairs are indexed through GaugeIndex, gauge A first. The dark colour serves the
// frame of a gauge in use and the number on a lit lamp; the lit colour serves the lamp's fill.
const ColorRGBAf kGaugeDark[2] = {ColorRGBAf(153.0f / 255.0f, 21.0f / 255.0f, 7.0f / 255.0f, 1.0f),
                                  ColorRGBAf(26.0f / 255.0f, 62.0f / 255.0f, 162.0f / 255.0f, 1.0f)};
const ColorRGBAf kGaugeLit[2] = {ColorRGBAf(254.0f / 255.0f, 235.0f / 255.0f, 0.0f, 1.0f),
                                 ColorRGBAf(96.0f / 255.0f, 214.0f / 255.0f, 1.0f, 1.0f)};
const ColorRGBAf kGaugeUnlit(0.0f, 0.0f, 0.0f, 102.0f / 255.0f);
const ColorRGBAf kGaugeWhite(1, 1, 1, 1);
// White with zero alpha, so a tween from kGaugeWhite to this changes only the opacity and not the
// hue.
const ColorRGBAf kGaugeClear(1, 1, 1, 0);

// One gauge's parts and state, read from the HUD's fields of gauge A or B.
struct Gauge
{
    VexelEngine_GameObject_t* root;
    VexelEngine_Transform_t* needle;
    QorvArray* fills;
    QorvArray* labels;
    QorvArray* flashes;
    Skarrow_UIWidget_t* frame;
    Skarrow_UIRect_t* panel;
    // The reference members are bound to the HUD's own fields, so writing g.level, g.angle,
    // g.state or an id changes the HUD itself. The pointers around them are copies taken when
    // GaugeOf ran.
    int32_t& level;
    float& angle;
    QorvArray* angles;
    int32_t& state;
    int32_t& fadeId;
    int32_t& resetId;
};

// Any value other than kGaugeA selects gauge B. Both lists fill the struct by position, so their
// order must follow the order of Gauge's members; two swapped entries of the same type would still
// compile.
Gauge GaugeOf(Hud* self, int32_t gauge)
{
    NullCheck(self);
    if (gauge == kGaugeA)
        return {self->gaugeARoot,         self->gaugeANeedle,     self->gaugeAFillLamps,
                self->gaugeANumberLabels, self->gaugeAFlashLamps, self->gaugeAFrame,
                self->gaugeAPanel,        self->gaugeALevel,      self->gaugeANeedleAngle,
                self->gaugeAAngleTable,   self->stateA,           self->gaugeAFadeId,
                self->gaugeAResetId};
    return {self->gaugeBRoot,        self->gaugeBNeedle,     self->gaugeBFillLamps, self->gaugeBNumberLabels,
            self->gaugeBFlashLamps,  self->gaugeBFrame,      self->gaugeBPanel,     self->gaugeBLevel,
            self->gaugeBNeedleAngle, self->gaugeBAngleTable, self->stateB,          self->gaugeBFadeId,
            self->gaugeBResetId};
}

int32_t GaugeIndex(int32_t gauge)
{
    return gauge == kGaugeA ? 0 : 1;
}

// The element of a widget or label array; null outside it or when destroyed.
template <class T> T* PartAt(QorvArray* parts, int32_t index)
{
    // Callers may pass any index, and a missing array, a bad index and a destroyed part all come
    // back as null, so one test at the call site covers them.
    if (parts == nullptr || index < 0 || index >= qorv::codegen::ArrayLength(parts))
        return nullptr;
    T* part = qorv::codegen::ArrayElement<T*>(parts, index);
    return Alive(part) ? part : nullptr;
}

// Loops over a gauge's parts stop at kGaugeLevels even if the array is longer, and a null array
// counts as empty, so they need no check of their own.
int32_t PartCount(QorvArray* parts)
{
    return parts != nullptr ? std::min(qorv::codegen::ArrayLength(parts), kGaugeLevels) : 0;
}

// The untyped pointer lets labels and plain widgets share this helper; it is cast to
// Skarrow_UIWidget_t, so only widget types may be passed. Null or destroyed widgets are left
// alone.
void Colour(void* widget, const ColorRGBAf& colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(widget), colour, nullptr);
}

void Size(Skarrow_UIWidget_t* widget, int32_t width, int32_t height)
{
    if (!Alive(widget))
        return;
    Skarrow_UIWidget_set_width(widget, width, nullptr);
    Skarrow_UIWidget_set_height(widget, height, nullptr);
}

void SetAlpha(Skarrow_UIRect_t* panel, float alpha)
{
    if (Alive(panel))
        qorv::codegen::CallVirtual<void>(panel, Skarrow_UIRect_set_alpha_Slot, alpha);
}

bool HudActive(Hud* self)
{
    return Alive(self) &&
           VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(self), nullptr);
}

float GaugeFrameTime()
{
    return VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
}

// Fades and tweens run on the shared host, while the needle swing is started on the HUD's own
// behaviour in RestartNeedle. Hosted routines therefore have to check for themselves that the HUD
// is still alive.
void StartOnHost(QorvObject* routine)
{
    Skarrow_CoroutineHost_Start(routine, nullptr);
}
} // namespace

extern "C" int32_t Skarrow_RunHudScreen_GetState(Hud* self, int32_t gauge, const QorvMethod*)
{
    return GaugeOf(self, gauge).state;
}

extern "C" int32_t Skarrow_RunHudScreen_GetLevel(Hud* self, int32_t gauge, const QorvMethod*)
{
    return GaugeOf(self, gauge).level;
}

extern "C" float Skarrow_RunHudScreen_GetNeedleAngle(Hud* self, int32_t gauge, const QorvMethod*)
{
    return GaugeOf(self, gauge).angle;
}

// Levels outside 0…3 take the nearest end of the table.
extern "C" int32_t Skarrow_RunHudScreen_GetAngle(Hud* self, int32_t gauge, int32_t level, const QorvMethod*)
{
    QorvArray* angles = GaugeOf(self, gauge).angles;
    // A missing or empty table gives angle 0. This also keeps the clamp below valid, since with
    // count 0 its upper bound would be -1. In a table of four angles, level 5 reads entry 3 and
    // level -1 reads entry 0.
    const int32_t count = angles != nullptr ? qorv::codegen::ArrayLength(angles) : 0;
    if (count == 0)
        return 0;
    return qorv::codegen::ArrayElement<int32_t>(angles, std::clamp(level, 0, count - 1));
}

extern "C" float Skarrow_RunHudScreen_AlphaOfState(int32_t state, const QorvMethod*)
{
    // Any state other than in use or dimmed counts as fully transparent.
    return state == kGaugeInUse ? 1.0f : (state == kGaugeDimmed ? 0.35f : 0.0f);
}

extern "C" void Skarrow_RunHudScreen_SetNeedleAngle(Hud* self, int32_t gauge, float angle, const QorvMethod*)
{
    Gauge g = GaugeOf(self, gauge);
    // The angle is stored even when the needle object is gone, because the next swing takes its
    // starting point from this field and not from the transform.
    g.angle = angle;
    if (Alive(g.needle))
        VexelEngine_Transform_set_localEulerAngles(g.needle, Vector3f(0, 0, angle), nullptr);
}

extern "C" void Skarrow_RunHudScreen_OnHeadStartUsed(Hud* self, int32_t use, const QorvMethod*)
{
    // Marks the head start as active, which keeps HideIdleGauges from hiding a gauge in use until
    // HideGauges or a reset of gauge A clears the flag.
    NullCheck(self)->gaugeABoosted = true;
    // The level has to be set before the needle restarts: the swing, or the direct jump on an
    // inactive HUD, reads its target angle from it.
    self->gaugeALevel = use;
    Skarrow_RunHudScreen_TransitionGauge(self, self->stateA, kGaugeInUse, kGaugeA, nullptr);
    Skarrow_RunHudScreen_RestartNeedle(self, kGaugeA, nullptr);
    Skarrow_RunHudScreen_LightLamp(self, kGaugeA, use, true, nullptr);
    // Only uses 1 to 3 earn points: the first gives 1000, the third 250, and a fourth nothing.
    if (use >= 1 && use <= kGaugeLevels)
        Skarrow_GameStats_AddBonusPoints(Skarrow_GameStats_get_Instance(nullptr), kHeadStartBonus[use - 1],
                                         nullptr);
    // Gauge B joins in only if it is hidden. With a level left from earlier boosters it comes back
    // fully lit, otherwise it appears dimmed beside gauge A.
    if (!Alive(self) || self->stateB != kGaugeHidden)
        return;
    if (self->gaugeBLevel > 0)
        Skarrow_RunHudScreen_ReshowScoreBoosterGauge(self, nullptr);
    else
        Skarrow_RunHudScreen_TransitionGauge(self, kGaugeHidden, kGaugeDimmed, kGaugeB, nullptr);
}

extern "C" void Skarrow_RunHudScreen_OnScoreBoosterUsed(Hud* self, int32_t use, const QorvMethod*)
{
    Skarrow_InRunItemButtons_t* buttons = NullCheck(self)->itemButtons;
    const bool offered = Alive(buttons) && (Skarrow_InRunItemButtons_IsBoosterShown(buttons, nullptr) ||
                                            Skarrow_InRunItemButtons_IsHeadstartShown(buttons, nullptr));
    // The gauges stay up for 5 s while either item button is still shown, and for 3 s otherwise.
    // The call also replaces any hide that was already pending.
    Skarrow_RunHudScreen_ScheduleHide(self, offered ? 5.0f : 3.0f, nullptr);
    self->gaugeBLevel = use;
    Skarrow_RunHudScreen_TransitionGauge(self, self->stateB, kGaugeInUse, kGaugeB, nullptr);
    Skarrow_RunHudScreen_RestartNeedle(self, kGaugeB, nullptr);
    Skarrow_RunHudScreen_LightLamp(self, kGaugeB, use, true, nullptr);
    // The two gauges appear as a pair: a hidden gauge A is brought in dimmed, while one already
    // dimmed or in use is left as it is.
    if (Alive(self) && self->stateA == kGaugeHidden)
        Skarrow_RunHudScreen_TransitionGauge(self, kGaugeHidden, kGaugeDimmed, kGaugeA, nullptr);
}

extern "C" void Skarrow_RunHudScreen_OnPauseChanged(Hud* self, bool paused, const QorvMethod*)
{
    // Only resuming does any work, and only on an active HUD.
    if (paused || !HudActive(self))
        return;
    for (int32_t gauge : {kGaugeA, kGaugeB})
    {
        // A needle is swung again only on a gauge in use whose panel can be seen. The swing starts
        // from the stored angle, so a needle already at its target stays there.
        Gauge g = GaugeOf(self, gauge);
        if (g.state == kGaugeInUse && Alive(g.panel) &&
            qorv::codegen::CallVirtual<float>(g.panel, Skarrow_UIRect_get_alpha_Slot) > 0.0f)
            Skarrow_RunHudScreen_RestartNeedle(self, gauge, nullptr);
    }
}

extern "C" void Skarrow_RunHudScreen_TransitionGauge(Hud* self, int32_t from, int32_t to, int32_t gauge,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_TransitionGauge);
    // Showing and hiding are not symmetric: a gauge to be shown gets its parts and state at once
    // and then fades in, while one to be hidden keeps both until its fade ends and calls
    // ResetGauge.
    if (to != kGaugeHidden)
        Skarrow_RunHudScreen_SetGaugeInUse(self, gauge, to == kGaugeInUse, nullptr);
    if (!Alive(self))
        return;
    auto* fade = qorv::codegen::New<Skarrow_HudGaugeFade_t>(QORV_CLASS("Skarrow.HudGaugeFade"));
    // The old state comes in as a value because SetGaugeInUse has already overwritten the HUD's
    // field by now; the fade needs it to work out its starting alpha.
    Skarrow_HudGaugeFade_ctor(fade, self, gauge, from, to, nullptr);
    StartOnHost(reinterpret_cast<QorvObject*>(fade));
}

extern "C" void Skarrow_RunHudScreen_SetGaugeInUse(Hud* self, int32_t gauge, bool inUse, const QorvMethod*)
{
    Gauge g = GaugeOf(self, gauge);
    // A dimmed gauge is switched on as well; it differs from one in use by its hidden needle, its
    // disabled number labels and its unlit frame.
    if (Alive(g.root))
        VexelEngine_GameObject_SetActive_Wrapper(g.root, true, nullptr);
    if (!Alive(self))
        return;
    if (Alive(g.needle))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(g.needle), inUse, nullptr);
    Colour(g.frame, inUse ? kGaugeDark[GaugeIndex(gauge)] : kGaugeUnlit);
    for (int32_t i = 0; i < PartCount(g.labels); ++i)
        if (auto* label = PartAt<Skarrow_UILabel_t>(g.labels, i))
            VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(label),
                                                      inUse, nullptr);
    GaugeOf(self, gauge).state = inUse ? kGaugeInUse : kGaugeDimmed;
}

extern "C" void Skarrow_RunHudScreen_ResetGauge(Hud* self, int32_t gauge, const QorvMethod*)
{
    Gauge g = GaugeOf(self, gauge);
    // Raising both counters ends the gauge's running fade and its lamp tweens at their next step.
    // Otherwise they would go on changing the alpha, colours and sizes that are put back below.
    g.fadeId += 1;
    g.resetId += 1;
    if (Alive(g.root))
        VexelEngine_GameObject_SetActive_Wrapper(g.root, false, nullptr);
    if (!Alive(self))
        return;
    SetAlpha(g.panel, 0.0f);
    // The needle returns to the table's angle for level 0, and the stored angle follows, so the
    // next swing begins there.
    Skarrow_RunHudScreen_SetNeedleAngle(
        self, gauge, float(Skarrow_RunHudScreen_GetAngle(self, gauge, 0, nullptr)), nullptr);
    for (int32_t i = 0; i < PartCount(g.fills); ++i)
        Colour(PartAt<Skarrow_UIWidget_t>(g.fills, i), kGaugeUnlit);
    for (int32_t i = 0; i < PartCount(g.labels); ++i)
        if (auto* label = PartAt<Skarrow_UILabel_t>(g.labels, i))
        {
            // This undoes what LightLamp did to the number: white with a shadow marks an unlit
            // lamp, dark without effect a lit one.
            Colour(label, kGaugeWhite);
            Skarrow_UILabel_set_effectStyle(label, Skarrow_UILabel_Effect_Shadow, nullptr);
        }
    for (int32_t i = 0; i < PartCount(g.flashes); ++i)
        if (auto* flash = PartAt<Skarrow_UIWidget_t>(g.flashes, i))
        {
            // 40 × 46 is also the starting size of the growth tween in LightLamp.
            Size(flash, 40, 46);
            Colour(flash, kGaugeClear);
        }
    g.state = kGaugeHidden;
    // Only gauge A loses its level here. Gauge B keeps its own through a hide, so
    // ReshowScoreBoosterGauge can rebuild the lamps later; the ClearScoreBoosterLevel methods set
    // it to 0.
    if (gauge == kGaugeA)
    {
        self->gaugeALevel = 0;
        self->gaugeABoosted = false;
    }
}

extern "C" void Skarrow_RunHudScreen_RestartNeedle(Hud* self, int32_t gauge, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_RestartNeedle);
    // The routine is started and stopped by name, so these texts must match the SwingNeedleA and
    // SwingNeedleB methods.
    QorvString* name = gauge == kGaugeA ? QORV_STRING("SwingNeedleA") : QORV_STRING("SwingNeedleB");
    auto* behaviour = reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self));
    // An inactive HUD runs no routines: its needle goes to the angle at once.
    if (!HudActive(self))
    {
        Skarrow_RunHudScreen_SetNeedleAngle(
            self, gauge,
            float(Skarrow_RunHudScreen_GetAngle(self, gauge, GaugeOf(self, gauge).level, nullptr)), nullptr);
        return;
    }
    // The running swing is stopped first, since two swings at once would both write the same
    // needle's angle on every step.
    VexelEngine_CilBehaviour_StopCoroutine_String_Wrapper(behaviour, name, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_String(behaviour, name, nullptr);
}

// Only creates the routine. The starting angle is read in its first step, not here.
extern "C" QorvObject* Skarrow_RunHudScreen_SwingNeedleA(Hud* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_SwingNeedleA);
    auto* swing = qorv::codegen::New<Skarrow_HudNeedleSwing_t>(QORV_CLASS("Skarrow.HudNeedleSwing"));
    Skarrow_HudNeedleSwing_ctor(swing, self, kGaugeA, nullptr);
    return reinterpret_cast<QorvObject*>(swing);
}

extern "C" QorvObject* Skarrow_RunHudScreen_SwingNeedleB(Hud* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_SwingNeedleB);
    auto* swing = qorv::codegen::New<Skarrow_HudNeedleSwing_t>(QORV_CLASS("Skarrow.HudNeedleSwing"));
    Skarrow_HudNeedleSwing_ctor(swing, self, kGaugeB, nullptr);
    return reinterpret_cast<QorvObject*>(swing);
}

extern "C" void Skarrow_RunHudScreen_ScheduleHide(Hud* self, float delay, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_ScheduleHide);
    auto* behaviour = reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self));
    // Pending calls are cancelled so that the delay starts afresh: a 3 s hide asked for at 0 s and
    // again at 2 s comes at 5 s, not at 3 s.
    VexelEngine_CilBehaviour_CancelInvoke_String_Wrapper(behaviour, QORV_STRING("ReleaseHide"), nullptr);
    VexelEngine_CilBehaviour_CancelInvoke_String_Wrapper(behaviour, QORV_STRING("HideGauges"), nullptr);
    self->hideHeld = true;
    // Both calls get the same delay, with the release queued first. HideGauges gives up while
    // hideHeld is set, so the gauges only go if ReleaseHide has run before it.
    VexelEngine_CilBehaviour_Invoke_Wrapper(behaviour, QORV_STRING("ReleaseHide"), delay, nullptr);
    VexelEngine_CilBehaviour_Invoke_Wrapper(behaviour, QORV_STRING("HideGauges"), delay, nullptr);
}

extern "C" void Skarrow_RunHudScreen_ReleaseHide(Hud* self, const QorvMethod*)
{
    NullCheck(self)->hideHeld = false;
}

extern "C" void Skarrow_RunHudScreen_HideGauges(Hud* self, const QorvMethod*)
{
    // The boost mark is dropped even if the hide is still held, so from here on HideIdleGauges may
    // also take a gauge that is in use.
    NullCheck(self)->gaugeABoosted = false;
    if (self->hideHeld)
        return;
    // The state is not tested, so a gauge already hidden gets a fade from alpha 0 to 0, which ends
    // in one more ResetGauge.
    Skarrow_RunHudScreen_TransitionGauge(self, self->stateA, kGaugeHidden, kGaugeA, nullptr);
    if (Alive(self))
        Skarrow_RunHudScreen_TransitionGauge(self, self->stateB, kGaugeHidden, kGaugeB, nullptr);
}

extern "C" void Skarrow_RunHudScreen_HideIdleGauges(Hud* self, const QorvMethod*)
{
    for (int32_t gauge : {kGaugeA, kGaugeB})
    {
        if (!HudActive(self))
            return;
        const int32_t state = GaugeOf(self, gauge).state;
        // A dimmed gauge always goes. One in use goes only while gaugeABoosted is false, and that
        // one flag is applied to both gauges.
        if (state == kGaugeDimmed || (state == kGaugeInUse && !self->gaugeABoosted))
            Skarrow_RunHudScreen_TransitionGauge(self, state, kGaugeHidden, gauge, nullptr);
    }
}

// Unlike HideGauges and HideIdleGauges, this heeds neither hideHeld nor gaugeABoosted: whatever is
// not hidden starts to fade.
extern "C" void Skarrow_RunHudScreen_FadeOutGauges(Hud* self, const QorvMethod*)
{
    for (int32_t gauge : {kGaugeA, kGaugeB})
    {
        if (!Alive(self))
            return;
        const int32_t state = GaugeOf(self, gauge).state;
        if (state != kGaugeHidden)
            Skarrow_RunHudScreen_TransitionGauge(self, state, kGaugeHidden, gauge, nullptr);
    }
}

extern "C" void Skarrow_RunHudScreen_ReshowScoreBoosterGauge(Hud* self, const QorvMethod*)
{
    // Level 0 means that no booster use is recorded, so there is nothing to show again.
    if (NullCheck(self)->gaugeBLevel == 0)
        return;
    Skarrow_RunHudScreen_TransitionGauge(self, self->stateB, kGaugeInUse, kGaugeB, nullptr);
    // Lamps are lit from the first up to the stored level without a flash: level 2 lights lamps 1
    // and 2, and a level above 3 lights all three.
    for (int32_t use = 1; use <= std::min(self->gaugeBLevel, kGaugeLevels) && Alive(self); ++use)
        Skarrow_RunHudScreen_LightLamp(self, kGaugeB, use, false, nullptr);
    if (!Alive(self))
        return;
    // The needle is placed directly at its angle, with no swing, to match the lamps that are lit
    // at once.
    Skarrow_RunHudScreen_SetNeedleAngle(
        self, kGaugeB, float(Skarrow_RunHudScreen_GetAngle(self, kGaugeB, self->gaugeBLevel, nullptr)),
        nullptr);
    if (self->stateA == kGaugeHidden)
        Skarrow_RunHudScreen_TransitionGauge(self, kGaugeHidden, kGaugeDimmed, kGaugeA, nullptr);
    if (Alive(self))
        Skarrow_RunHudScreen_ScheduleHide(self, 5.0f, nullptr);
}

extern "C" void Skarrow_RunHudScreen_ReshowScoreBoosterGaugeCounted(Hud* self, const QorvMethod*)
{
    Skarrow_RunHudScreen_ReshowScoreBoosterGauge(self, nullptr);
    if (Alive(self))
        Skarrow_RunHudScreen_set_Counter(self, Skarrow_RunHudScreen_get_Counter(self, nullptr) + 1, nullptr);
}

extern "C" void Skarrow_RunHudScreen_ClearScoreBoosterLevel(Hud* self, const QorvMethod*)
{
    NullCheck(self)->gaugeBLevel = 0;
}

extern "C" void Skarrow_RunHudScreen_ClearScoreBoosterLevelAndCounter(Hud* self, const QorvMethod*)
{
    NullCheck(self)->gaugeBLevel = 0;
    Skarrow_RunHudScreen_set_Counter(self, 0, nullptr);
}

extern "C" void Skarrow_RunHudScreen_LightLamp(Hud* self, int32_t gauge, int32_t use, bool flash,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunHudScreen_LightLamp);
    Gauge g = GaugeOf(self, gauge);
    // Uses count from 1 and the part arrays from 0, so use 3 lights index 2. Uses outside 1 to 3
    // change nothing, although the caller has already stored them as the level.
    const int32_t index = use - 1;
    if (index < 0 || index >= kGaugeLevels)
        return;
    const ColorRGBAf& lit = kGaugeLit[GaugeIndex(gauge)];
    auto* fill = PartAt<Skarrow_UIWidget_t>(g.fills, index);
    auto* flashLamp = PartAt<Skarrow_UIWidget_t>(g.flashes, index);
    if (auto* label = PartAt<Skarrow_UILabel_t>(g.labels, index))
    {
        Colour(label, kGaugeDark[GaugeIndex(gauge)]);
        Skarrow_UILabel_set_effectStyle(label, Skarrow_UILabel_Effect_None, nullptr);
    }
    // Without a flash the fill gets its final colour straight away and no routine is started.
    if (!flash)
    {
        Colour(fill, lit);
        return;
    }
    // Both parts turn white now and stay so through the colour tweens' 0.2 s wait, which makes the
    // flash visible before the colours move.
    Colour(flashLamp, kGaugeWhite);
    Colour(fill, kGaugeWhite);
    if (fill != nullptr)
    {
        auto* tween = qorv::codegen::New<Skarrow_HudColourTween_t>(QORV_CLASS("Skarrow.HudColourTween"));
        Skarrow_HudColourTween_ctor(tween, self, gauge, fill, kGaugeWhite, lit, kFillTweenSpeed, nullptr);
        StartOnHost(reinterpret_cast<QorvObject*>(tween));
    }
    // The two routines on the flash lamp overlap but are not in step. Growth starts at once and
    // takes about 0.67 s; the fade waits 0.2 s first and so ends at about 0.87 s.
    if (flashLamp != nullptr && Alive(self))
    {
        auto* fade = qorv::codegen::New<Skarrow_HudColourTween_t>(QORV_CLASS("Skarrow.HudColourTween"));
        Skarrow_HudColourTween_ctor(fade, self, gauge, flashLamp, kGaugeWhite, kGaugeClear, kFlashTweenSpeed,
                                    nullptr);
        StartOnHost(reinterpret_cast<QorvObject*>(fade));
        auto* grow = qorv::codegen::New<Skarrow_HudSizeTween_t>(QORV_CLASS("Skarrow.HudSizeTween"));
        Skarrow_HudSizeTween_ctor(grow, self, gauge, flashLamp, 40, 46, 61, 70, kFlashTweenSpeed, nullptr);
        StartOnHost(reinterpret_cast<QorvObject*>(grow));
    }
}

// --- The routines --------------------------------------------------------------------------------

extern "C" void Skarrow_HudNeedleSwing_ctor(Skarrow_HudNeedleSwing_t* self, Hud* hud, int32_t gauge,
                                            const QorvMethod*)
{
    // The constructors of these routines leave state and t untouched; MoveNext expects a new
    // object to start with both at 0.
    NullCheck(self)->hud = hud;
    self->gauge = gauge;
}

// The routines hand no wait object to whoever runs them; any delay is counted inside MoveNext.
extern "C" QorvObject* Skarrow_HudNeedleSwing_get_Current(Skarrow_HudNeedleSwing_t*, const QorvMethod*)
{
    return nullptr;
}

// The first step takes the start angle; each later one moves t by the frame time × 1.2 and eases
// out along a quarter sine.
extern "C" bool Skarrow_HudNeedleSwing_MoveNext(Skarrow_HudNeedleSwing_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->state < 0 || !Alive(self->hud))
        return false;
    if (self->state == 0)
    {
        // Starting from the stored angle lets a swing that replaces an unfinished one carry on
        // from where the needle stands.
        self->from = GaugeOf(self->hud, self->gauge).angle;
        self->t = 0.0f;
        self->state = 1;
        return true;
    }
    self->t += GaugeFrameTime() * kNeedleSpeed;
    // The target is looked up on every step, so a level that changes during the swing redirects
    // the needle without a restart.
    const float target = float(Skarrow_RunHudScreen_GetAngle(self->hud, self->gauge,
                                                             GaugeOf(self->hud, self->gauge).level, nullptr));
    // With t = 0.5 this gives sin(45°) ≈ 0.71, so a swing from 0 to 90 degrees is already at about
    // 64 halfway through its time.
    const float eased = std::sin(self->t * std::numbers::pi_v<float> * 0.5f);
    // From t = 1 on the factor is fixed at 1, because the sine falls again beyond that point and a
    // long last frame would stop the needle short of its target.
    Skarrow_RunHudScreen_SetNeedleAngle(self->hud, self->gauge,
                                        HudLerp(self->from, target, self->t >= 1.0f ? 1.0f : eased), nullptr);
    if (self->t < 1.0f)
        return true;
    // A negative state marks the routine as finished; further calls return false at the top.
    self->state = -1;
    return false;
}

extern "C" void Skarrow_HudNeedleSwing_Reset(Skarrow_HudNeedleSwing_t*, const QorvMethod*)
{
    // A routine cannot be rewound; replaying the movement takes a new object.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_HudGaugeFade_ctor(Skarrow_HudGaugeFade_t* self, Hud* hud, int32_t gauge, int32_t from,
                                          int32_t to, const QorvMethod*)
{
    NullCheck(self)->hud = hud;
    self->gauge = gauge;
    self->from = from;
    self->to = to;
    Gauge g = GaugeOf(hud, gauge);
    self->panel = g.panel;
    // Raises the HUD's own counter and keeps the result as this fade's ticket. An older fade of
    // the same gauge then no longer matches and ends at its next step, so a hide overtaken by a
    // new show does not go on to reset the gauge.
    self->id = ++g.fadeId;
}

extern "C" QorvObject* Skarrow_HudGaugeFade_get_Current(Skarrow_HudGaugeFade_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" bool Skarrow_HudGaugeFade_MoveNext(Skarrow_HudGaugeFade_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->state < 0 || !Alive(self->hud) || GaugeOf(self->hud, self->gauge).fadeId != self->id)
        return false;
    // The end points follow from the two states and not from the panel's present alpha: dimmed to
    // in use runs from 0.35 to 1, which is 0.675 at t = 0.5.
    const float a0 = Skarrow_RunHudScreen_AlphaOfState(self->from, nullptr);
    const float a1 = Skarrow_RunHudScreen_AlphaOfState(self->to, nullptr);
    // The first step adds no time, so the panel is set to its starting alpha before the fade
    // moves.
    if (self->state == 0)
        self->state = 1;
    else
        self->t += GaugeFrameTime() * kFadeSpeed;
    SetAlpha(self->panel, HudLerp(a0, a1, self->t));
    if (self->t < 1.0f)
        return true;
    self->state = -1;
    // The parts are reset only when the panel has become transparent, so the lamps and needle do
    // not jump back in view. The reset raises fadeId, which does not matter to this fade as it has
    // already finished.
    if (self->to == kGaugeHidden && Alive(self->hud))
        Skarrow_RunHudScreen_ResetGauge(self->hud, self->gauge, nullptr);
    return false;
}

extern "C" void Skarrow_HudGaugeFade_Reset(Skarrow_HudGaugeFade_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_HudColourTween_ctor(Skarrow_HudColourTween_t* self, Hud* hud, int32_t gauge,
                                            Skarrow_UIWidget_t* widget, ColorRGBAf from, ColorRGBAf to,
                                            float speed, const QorvMethod*)
{
    NullCheck(self)->hud = hud;
    self->gauge = gauge;
    // The tween remembers the reset counter and not the fade counter, so it runs on through new
    // fades of its gauge and is ended only by a reset.
    self->resetId = GaugeOf(hud, gauge).resetId;
    self->widget = widget;
    self->from = from;
    self->to = to;
    self->speed = speed;
}

extern "C" QorvObject* Skarrow_HudColourTween_get_Current(Skarrow_HudColourTween_t*, const QorvMethod*)
{
    return nullptr;
}

// Waits 0.2 s of scaled time, then moves t by the frame time × speed.
extern "C" bool Skarrow_HudColourTween_MoveNext(Skarrow_HudColourTween_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->state < 0 || !Alive(self->hud) || !Alive(self->widget) ||
        GaugeOf(self->hud, self->gauge).resetId != self->resetId)
        return false;
    const float dt = GaugeFrameTime();
    if (self->state == 0)
    {
        self->state = 1;
        return true;
    }
    if (self->state == 1)
    {
        // The step that completes the wait falls through and spends its whole frame time on the
        // tween as well. At speed 100 a frame of 1/60 s makes t about 1.67, so a fill lamp
        // finishes in that same step.
        self->wait += dt;
        if (self->wait < kLampDelay)
            return true;
        self->state = 2;
    }
    self->t += dt * self->speed;
    Colour(self->widget, HudLerp(self->from, self->to, self->t));
    if (self->t < 1.0f)
        return true;
    self->state = -1;
    return false;
}

extern "C" void Skarrow_HudColourTween_Reset(Skarrow_HudColourTween_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_HudSizeTween_ctor(Skarrow_HudSizeTween_t* self, Hud* hud, int32_t gauge,
                                          Skarrow_UIWidget_t* widget, int32_t w0, int32_t h0, int32_t w1,
                                          int32_t h1, float speed, const QorvMethod*)
{
    NullCheck(self)->hud = hud;
    self->gauge = gauge;
    // As in the colour tween, a reset of the gauge ends the growth, which keeps it from
    // overwriting the size that ResetGauge has restored.
    self->resetId = GaugeOf(hud, gauge).resetId;
    self->widget = widget;
    self->w0 = w0;
    self->h0 = h0;
    self->w1 = w1;
    self->h1 = h1;
    self->speed = speed;
}

extern "C" QorvObject* Skarrow_HudSizeTween_get_Current(Skarrow_HudSizeTween_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" bool Skarrow_HudSizeTween_MoveNext(Skarrow_HudSizeTween_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->state < 0 || !Alive(self->hud) || !Alive(self->widget) ||
        GaugeOf(self->hud, self->gauge).resetId != self->resetId)
        return false;
    // There is no delay here: the first step sets the starting size and each later one moves t.
    if (self->state == 0)
        self->state = 1;
    else
        self->t += GaugeFrameTime() * self->speed;
    // Sizes are whole numbers and are rounded up. From 40 × 46 to 61 × 70, t = 0.5 gives 50.5 × 58
    // and so sets 51 × 58.
    Size(self->widget, int32_t(std::ceil(HudLerp(float(self->w0), float(self->w1), self->t))),
         int32_t(std::ceil(HudLerp(float(self->h0), float(self->h1), self->t))));
    if (self->t < 1.0f)
        return true;
    self->state = -1;
    return false;
}

extern "C" void Skarrow_HudSizeTween_Reset(Skarrow_HudSizeTween_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
