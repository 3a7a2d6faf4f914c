// Skarrow.AttentionBadge and the stand-in AttentionNeighbours (AttentionBadge.decl); the badges' flags
// are the player profile's saved keys 179 to 189.
//
// Opening a screen or a popup runs script code that may destroy the badge: nothing of the badge is
// read after it.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/AttentionBadge.h"
#include "Skarrow/AttentionNeighbours.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/AttentionBadge.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Badge = Skarrow_AttentionBadge_t;
// Shows an attention badge while the player profile has unseen news for its kind, animates it, and
// opens the matching screen or popup on a click. Refresh asks ShouldShow and calls Show, which
// picks the first animation from a counter in PlayerPrefs. Update then runs the states: a pulse
// plays once, and after it the badge alternates between pause and blink. OnClick returns the state
// to idle and marks the news as seen in the profile, so a later ShouldShow no longer finds it.
enum State : int32_t
{
    // Update does nothing in this state, and Show starts an animation only from here.
    kIdle = 0,
    kPulse = 1,
    kBlink = 2,
    kPause = 3
};
constexpr float kCurveDuration = 0.6f;
// The sprites' scale at the top of the pulse, as a multiple of their base scale.
constexpr float kPeakFactor = 2.5f;

void Enable(Skarrow_UIWidget_t* widget, bool on)
{
    if (Alive(widget))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(widget), on, nullptr);
}

void SetAlpha(Skarrow_UIWidget_t* widget, float alpha)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_alpha(widget, alpha, nullptr);
}

void SetScale(Skarrow_UIWidget_t* widget, const Vector3f& scale)
{
    if (Alive(widget))
        VexelEngine_Transform_set_localScale(SkarrowUI::TransformOf(widget), scale, nullptr);
}

void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// Clamps t to 0..1 and eases between the two values with 3t² - 2t³. For example, from 0 to 2 at t
// = 0.25 the eased t is 0.15625 and the result 0.3125.
float SmoothStep(float from, float to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

void LogKindZero(Badge* self)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString("AttentionBadge: a badge without a kind")),
                          reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr);
}

// Without a live controller the request is dropped silently. InstanceExists is asked first, so
// get_Instance is not called when there is none.
void OpenPopup(const char* name)
{
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (Alive(controller))
        Skarrow_ScreenController_QueuePopup(controller, qorv::codegen::NewString(name), nullptr);
}

void ShowScreen(QorvString* name)
{
    if (name != nullptr)
        Skarrow_ScreenController_ShowScreen(name, nullptr);
}

// Returns null when the array is missing or too short, and ShowScreen ignores a null name. With
// two names, index 2 gives null and the click opens nothing. The index must not be negative, as
// only the upper bound is tested.
QorvString* ScreenName(Badge* self, int32_t index)
{
    QorvArray* names = self->screenNames;
    if (names == nullptr || index >= qorv::codegen::ArrayLength(names))
        return nullptr;
    return qorv::codegen::ArrayElement<QorvString*>(names, index);
}
} // namespace

extern "C" float Skarrow_AttentionNeighbours_CurveValue(float time, const QorvMethod*)
{
    if (time <= 0.0f || time >= kCurveDuration)
        return 0.0f;
    const float half = kCurveDuration * 0.5f;
    return time < half ? time / half : (kCurveDuration - time) / half;
}

extern "C" void Skarrow_AttentionBadge_ctor(Badge* self, const QorvMethod*)
{
    VexelEngine_CilBehaviour_ctor(reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)), nullptr);
}

extern "C" bool Skarrow_AttentionBadge_get_IsShown(Badge* self, const QorvMethod*)
{
    return NullCheck(self)->shown;
}

// Each kind has its own counter, shared by all badges of that kind: kind 2 uses
// "2_attention_shown". Changing the format would lose the stored counts and replay the pulses.
extern "C" QorvString* Skarrow_AttentionBadge_CounterKey(int32_t kind, const QorvMethod*)
{
    return qorv::codegen::NewString((std::to_string(kind) + "_attention_shown").c_str());
}

// Decides from the profile alone and changes nothing. The news flags are ranked A, B, C, D: a
// badge waiting on a lower one stays hidden while a higher one is new, so they do not all call for
// attention at once. Kinds 4 and 5 match no test and are never due.
extern "C" bool Skarrow_AttentionBadge_ShouldShow(Badge* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AttentionBadge_ShouldShow);
    NullCheck(self);
    Skarrow_PlayerProfile_t* f = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t kind = self->kind;
    if (kind == 1 && Skarrow_PlayerProfile_get_NewFlagA(f, nullptr) &&
        !Skarrow_PlayerProfile_get_SeenFlagA(f, nullptr))
        return true;
    if (kind == 2)
    {
        // This reason comes before the news flags and ignores their ranking. It holds until the
        // stage reaches 2, which OnClick sets, or until new badges are turned off.
        if (Skarrow_PlayerProfile_get_BadgeStage(f, nullptr) != 2 &&
            !Skarrow_PlayerProfile_get_NewBadgesOff(f, nullptr))
            return true;
        const bool restricted = Skarrow_AgeRestriction_get_IsRestricted(nullptr);
        // Once B is new, unseen and allowed, the answer is final: if A is new as well, the result
        // is false and C is not looked at.
        if (Skarrow_PlayerProfile_get_NewFlagB(f, nullptr) &&
            !Skarrow_PlayerProfile_get_SeenFlagB(f, nullptr) && !restricted)
            return !Skarrow_PlayerProfile_get_NewFlagA(f, nullptr);
        if (Skarrow_PlayerProfile_get_NewFlagC(f, nullptr) &&
            !Skarrow_PlayerProfile_get_SeenFlagC(f, nullptr) && !restricted)
            return Skarrow_PlayerProfile_get_NewFlagA(f, nullptr)
                       ? false
                       : !Skarrow_PlayerProfile_get_NewFlagB(f, nullptr);
    }
    if (kind == 3 && Skarrow_PlayerProfile_get_NewFlagD(f, nullptr) &&
        !Skarrow_PlayerProfile_get_SeenFlagD(f, nullptr))
        return Skarrow_PlayerProfile_get_NewFlagA(f, nullptr) ||
                       Skarrow_PlayerProfile_get_NewFlagB(f, nullptr)
                   ? false
                   : !Skarrow_PlayerProfile_get_NewFlagC(f, nullptr);
    if (kind == 0)
        LogKindZero(self);
    return false;
}

extern "C" void Skarrow_AttentionBadge_Show(Badge* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AttentionBadge_Show);
    NullCheck(self)->shown = true;
    Enable(self->badgeSprite, true);
    Enable(self->glowSprite, true);
    // Refresh may call Show again while the badge is animating. Leaving here keeps the running
    // animation and does not advance the counter.
    if (self->state != kIdle)
        return;
    QorvString* key = Skarrow_AttentionBadge_CounterKey(self->kind, nullptr);
    const int32_t counter = VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(key, 0, nullptr);
    // The counter limits how often the large pulse plays. Kind 2 pulses on its first two starts,
    // storing 1 and then 2, and blinks from the third; the other kinds pulse once and blink from
    // the second.
    if (counter == 0)
    {
        VexelEngine_PlayerPrefs_SetInt(key, 1, nullptr);
        self->state = kPulse;
    }
    else if (counter == 1 && self->kind == 2)
    {
        VexelEngine_PlayerPrefs_SetInt(key, 2, nullptr);
        self->state = kPulse;
    }
    else
        self->state = kBlink;
    self->timer = 0.0f;
}

// Only the sprites are switched off. The shown flag, the state and the timer keep their values.
extern "C" void Skarrow_AttentionBadge_Hide(Badge* self, const QorvMethod*)
{
    Enable(NullCheck(self)->badgeSprite, false);
    Enable(self->glowSprite, false);
}

extern "C" void Skarrow_AttentionBadge_Refresh(Badge* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AttentionBadge_Refresh);
    NullCheck(self);
    // The base scale is read only once, before any animation. Reading it again in the middle of a
    // pulse would take an enlarged scale as the base, and the badge would grow with each refresh.
    if (!self->initialised)
    {
        self->initialised = true;
        if (Alive(self->badgeSprite))
            self->baseScale = VexelEngine_Transform_get_localScale(SkarrowUI::TransformOf(self->badgeSprite), nullptr);
        self->peakScale = Vector3f(self->baseScale.x * kPeakFactor, self->baseScale.y * kPeakFactor,
                                   self->baseScale.z * kPeakFactor);
        SetAlpha(self->badgeSprite, 1.0f);
        SetAlpha(self->glowSprite, 0.0f);
        self->pulseDuration = kCurveDuration;
    }
    // Both sprites start switched off, and Show turns them on again only if the badge is due.
    Enable(self->badgeSprite, false);
    Enable(self->glowSprite, false);
    const bool due = Skarrow_AttentionBadge_ShouldShow(self, nullptr);
    if (due)
        Skarrow_AttentionBadge_Show(self, nullptr);
    // This object is only ever switched off here, and a badge that is not due does not bring it
    // back. The one below follows the badge in both directions.
    if (due)
        SetActive(self->hiddenOnShow, false);
    SetActive(self->hiddenWhileShown, !due);
}

extern "C" void Skarrow_AttentionBadge_Update(Badge* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AttentionBadge_Update);
    NullCheck(self);
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    switch (self->state)
    {
    case kPulse:
        if (self->timer < self->pulseDuration)
        {
            // The curve is sampled before the timer advances, so the first frame draws the base
            // scale.
            const float v = Skarrow_AttentionNeighbours_CurveValue(self->timer, nullptr);
            const Vector3f& a = self->baseScale;
            const Vector3f& b = self->peakScale;
            // Blends from base to peak by v. With a base of 1 and a peak of 2.5, v = 0.5 gives
            // 1.75.
            const Vector3f scale(a.x + (b.x - a.x) * v, a.y + (b.y - a.y) * v, a.z + (b.z - a.z) * v);
            SetScale(self->badgeSprite, scale);
            SetScale(self->glowSprite, scale);
            SetAlpha(self->glowSprite, v);
            self->timer += delta;
            return;
        }
        // The last sampled frame rarely falls on the exact end of the curve, so the base scale and
        // a dark glow are set outright.
        SetScale(self->badgeSprite, self->baseScale);
        SetScale(self->glowSprite, self->baseScale);
        SetAlpha(self->glowSprite, 0.0f);
        self->state = kPause;
        self->timer = 0.0f;
        return;
    case kBlink:
        if (self->timer < 1.0f)
        {
            // The timer is passed as t without rescaling, so each half covers only half of its
            // easing. That is why the target is 2: the alpha climbs from 0 to 1 at 0.5 seconds,
            // and the second half starts at that same 1 and falls to 0. At 0.25 and 0.75 it is
            // 0.3125.
            SetAlpha(self->glowSprite,
                     self->timer < 0.5f ? SmoothStep(0.0f, 2.0f, self->timer) : SmoothStep(2.0f, 0.0f, self->timer));
            self->timer += delta;
            return;
        }
        SetAlpha(self->glowSprite, 0.0f);
        self->state = kPause;
        self->timer = 0.0f;
        return;
    case kPause:
        if (self->timer < 0.0f)
        {
            self->timer += delta;
            return;
        }
        self->state = kBlink;
        self->timer = 0.0f;
        return;
    default:
        return;
    }
}

extern "C" void Skarrow_AttentionBadge_OnClick(Badge* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AttentionBadge_OnClick);
    NullCheck(self);
    Skarrow_PlayerProfile_t* f = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t kind = self->kind;
    // A badge that is not showing works as a plain button: its kind picks a fixed popup or one of
    // the screen names set on the badge, and no profile flag changes.
    if (!self->shown)
    {
        switch (kind)
        {
        case 1: OpenPopup("EventInfoPopup"); return;
        case 2: ShowScreen(ScreenName(self, 0)); return;
        case 3: OpenPopup("BoardInfoPopup"); return;
        case 4: ShowScreen(ScreenName(self, 1)); return;
        case 5: ShowScreen(ScreenName(self, 2)); return;
        default: return;
        }
    }
    // The badge is put away before anything opens, because it may not survive the calls below.
    // Going back to idle also lets a later Show start a new animation.
    self->shown = false;
    Enable(self->badgeSprite, false);
    Enable(self->glowSprite, false);
    SetAlpha(self->glowSprite, 0.0f);
    self->state = kIdle;
    // The flags are set before the screens open: their scripts may read them or destroy the badge.
    switch (kind)
    {
    case 2:
        // One click deals with one item. Other news that is still set stays in the profile and can
        // make the badge due again.
        if (Skarrow_PlayerProfile_get_NewFlagC(f, nullptr))
        {
            Skarrow_PlayerProfile_set_BadgeOpened(f, 1, nullptr);
            Skarrow_PlayerProfile_set_SeenFlagC(f, true, nullptr);
            Skarrow_PlayerProfile_set_NewFlagC(f, false, nullptr);
            ShowScreen(QORV_STRING("CharacterScreen"));
            OpenPopup("NewOutfitPopup");
        }
        else if (Skarrow_PlayerProfile_get_NewFlagB(f, nullptr) &&
                 !Skarrow_AgeRestriction_get_IsRestricted(nullptr))
        {
            Skarrow_PlayerProfile_set_SeenFlagB(f, true, nullptr);
            Skarrow_PlayerProfile_set_NewFlagB(f, false, nullptr);
            ShowScreen(QORV_STRING("CharacterScreen"));
            OpenPopup("NewCharacterPopup");
        }
        else if (Skarrow_PlayerProfile_get_BadgeStage(f, nullptr) != 2)
        {
            // Stage 2 ends the first kind 2 test in ShouldShow.
            Skarrow_PlayerProfile_set_BadgeStage(f, 2, nullptr);
            ShowScreen(QORV_STRING("ShopScreen"));
            OpenPopup("BadgeIntroPopup");
        }
        return;
    case 3:
        // Either of these two writes is enough to make ShouldShow turn the badge down.
        Skarrow_PlayerProfile_set_SeenFlagD(f, true, nullptr);
        Skarrow_PlayerProfile_set_NewFlagD(f, false, nullptr);
        OpenPopup("NewBoardPopup");
        return;
    case 1:
        Skarrow_PlayerProfile_set_SeenFlagA(f, true, nullptr);
        Skarrow_PlayerProfile_set_NewFlagA(f, false, nullptr);
        OpenPopup("NewEventPopup");
        return;
    case 0:
        LogKindZero(self);
        return;
    default:
        return;
    }
}

// Writes the profile flags for the badge's kind and lets Refresh work out the display from them,
// so the usual ranking still applies. Other kinds change only the shown flag before the refresh.
extern "C" void Skarrow_AttentionBadge_DebugSetNew(Badge* self, bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AttentionBadge_DebugSetNew);
    NullCheck(self)->shown = value;
    Skarrow_PlayerProfile_t* f = NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr));
    switch (self->kind)
    {
    case 1:
        Skarrow_PlayerProfile_set_NewFlagA(f, value, nullptr);
        Skarrow_PlayerProfile_set_SeenFlagA(f, !value, nullptr);
        break;
    case 3:
        Skarrow_PlayerProfile_set_NewFlagD(f, true, nullptr);
        Skarrow_PlayerProfile_set_SeenFlagD(f, !value, nullptr);
        break;
    case 2:
        // Kind 2 has two sources of news, and a random draw picks one: above 0.5 it is B,
        // otherwise C.
        if (VexelEngine_Random_get_value_Wrapper(nullptr) > 0.5f)
        {
            Skarrow_PlayerProfile_set_NewFlagB(f, true, nullptr);
            Skarrow_PlayerProfile_set_SeenFlagB(f, false, nullptr);
        }
        else
        {
            Skarrow_PlayerProfile_set_NewFlagC(f, value, nullptr);
            Skarrow_PlayerProfile_set_SeenFlagC(f, !value, nullptr);
        }
        break;
    default:
        break;
    }
    // The profile setters are calls out of this class, so the badge is checked again before it is
    // used.
    if (SkarrowUI::Alive(self))
        Skarrow_AttentionBadge_Refresh(self, nullptr);
}
