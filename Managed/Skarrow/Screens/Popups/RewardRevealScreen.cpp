// Skarrow.RewardRevealScreen (RewardRevealScreen.decl): set-up, showing and hiding, the reward
// list and its models, the per-kind choices, the grant and the step to the next reward, the store
// popups and the double-reward handlers.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Popups/RewardRevealSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/DoubleRewardOffer.h"
#include "Skarrow/FadingParticleEffect.h"
#include "Skarrow/SoundPlayer.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardCard.h"
#include "Skarrow/RewardGenerator.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Renderer.h"
#include "mscorlib/Action.h"
#include "Skarrow/RewardRevealScreen.usages.h"

using qorv::codegen::NullCheck;
using namespace SkarrowRewardReveal;

namespace
{
using HandlerMap = System_Collections_Generic_Dictionary_2_Int32_System_Action_1_Skarrow_RewardRecord_t;
using HandlerMapOps = qorv::corlib::DictionaryOps<HandlerMap, int32_t, System_Action_1_Skarrow_RewardRecord_t*>;

constexpr int32_t kTitleText = 332;
constexpr int32_t kTapToContinueText = 742;
constexpr int32_t kTapToOpenText = 743;
// The line under an outfit reward's name.
constexpr int32_t kOutfitRewardText = 334;
// Profile counters of the jackpots won.
constexpr int32_t kJackpotCounter = 33;
// The goal number under which Credit reports coin rewards. The progress reported is the number of
// coins, not one per reward.
constexpr int32_t kCoinGoal = 1;

Skarrow_UIScreen_t* Base(Screen* self)
{
    return reinterpret_cast<Skarrow_UIScreen_t*>(self);
}

// Gives null when there is no controller, so callers test the result and skip their step instead
// of raising an exception.
Skarrow_ScreenController_t* Controller()
{
    return Skarrow_ScreenController_get_InstanceExists(nullptr) ? Skarrow_ScreenController_get_Instance(nullptr)
                                                                : nullptr;
}

// A null text is shown as an empty string, which also clears whatever the label showed before.
void SetLabel(Skarrow_UILabel_t* label, QorvString* text, float alpha)
{
    if (!Alive(label))
        return;
    Skarrow_UILabel_set_text(label, text != nullptr ? text : qorv::codegen::NewString(""), nullptr);
    Skarrow_UIWidget_set_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(label), alpha, nullptr);
}

void SetWidgetAlpha(void* widget, float alpha)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_alpha(static_cast<Skarrow_UIWidget_t*>(widget), alpha, nullptr);
}

// The renderer is looked up on each call and nothing is cached, so a background that was swapped
// or destroyed in the meantime is handled as well.
void SetBackgroundRenderer(Screen* self, bool enabled, QorvClass* rendererClass)
{
    if (!Alive(self->background))
        return;
    auto* renderer = reinterpret_cast<VexelEngine_Renderer_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        self->background, SkarrowUI::TypeOf(rendererClass), nullptr));
    if (Alive(renderer))
        VexelEngine_Renderer_set_enabled_Wrapper(renderer, enabled, nullptr);
}

// Stopping goes by name, so the string has to match the one SetUpForReward starts the routine
// with, "Sparkles".
void StopRoutineByName(Screen* self, const char* name)
{
    if (Alive(self))
        VexelEngine_CilBehaviour_StopCoroutine_String_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                       qorv::codegen::NewString(name), nullptr);
}

Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// Without a mission manager the progress is dropped quietly; the credit that led here goes on.
void ReportMission(int32_t goal, int32_t amount)
{
    if (Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr))
        Skarrow_MissionManager_ReportProgress(missions, goal, amount, -1, nullptr);
}

// Credits the reward to the profile; false (logged) for a record naming nothing the profile can
// credit, which then stays pending.
bool Credit(Screen* self, Record* reward)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    if (profile == nullptr)
        return false;
    switch (reward->rewardType)
    {
    case 1:
    {
        // Decided before the coins change and kept in a local variable. Setting the coins can run
        // change events, so the profile is fetched again below before its jackpot counter is
        // raised.
        const bool isJackpot = Skarrow_RewardRevealScreen_IsJackpot(self, reward, nullptr);
        Skarrow_PlayerProfile_set_Coins(profile, Skarrow_PlayerProfile_get_Coins(profile, nullptr) + reward->amount,
                                        nullptr);
        ReportMission(kCoinGoal, reward->amount);
        if (isJackpot)
            if (Skarrow_PlayerProfile_t* again = Profile())
                if (Skarrow_CounterArray_t* counters = Skarrow_PlayerProfile_get_Counters(again, nullptr))
                    Skarrow_CounterArray_set_Item(
                        counters, kJackpotCounter, Skarrow_CounterArray_get_Item(counters, kJackpotCounter, nullptr) + 1,
                        nullptr);
        return true;
    }
    case 2:
        Skarrow_PlayerProfile_AddConsumables(profile, reward->itemType, reward->amount, nullptr);
        return true;
    case 3:
    {
        QorvArray* tokens = Skarrow_PlayerProfile_get_CollectedTokens(profile, nullptr);
        // The character id indexes the token array, so it must lie within it. The check comes
        // before anything is added; a refused record makes GrantReward stop before the removal and
        // the save.
        if (tokens == nullptr || reward->character < 0 || reward->character >= qorv::codegen::ArrayLength(tokens))
        {
            LogError("RewardRevealScreen.GrantReward: the token reward names no character; it stays pending");
            return false;
        }
        Skarrow_PlayerProfile_AddCollectedTokens(profile, reward->character, reward->amount, nullptr);
        return true;
    }
    case 4:
        // The unlock call itself reports whether the item exists. False leaves the record pending,
        // just as with an unknown token character.
        if (!Skarrow_PlayerProfile_UnlockItem(profile, reward->optionA, nullptr))
        {
            LogError("RewardRevealScreen.GrantReward: the unlock reward names no unlockable item; it stays pending");
            return false;
        }
        return true;
    case 6:
        Skarrow_PlayerProfile_set_Keys(profile, Skarrow_PlayerProfile_get_Keys(profile, nullptr) + reward->amount,
                                       nullptr);
        return true;
    // Types without a case have nothing to credit here but still count as done, which lets
    // GrantReward take their record off the pending list.
    default:
        return true;
    }
}
} // namespace

extern "C" void Skarrow_RewardRevealScreen_ctor(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_ctor);
    Skarrow_UIScreen_ctor(Base(NullCheck(self)), nullptr);
    self->modelExitOffset = Vector3f(0.0f, -500.0f, 0.0f);
    self->jackpotDropOffset = Vector3f(0.0f, -100.0f, 0.0f);
    // Shown and hidden differ only in the sign of y, -46 against 46, so hiding a button moves it
    // 92 units along y.
    self->buttonShownPosition = Vector3f(-90.0f, -46.0f, 0.0f);
    self->buttonHiddenPosition = Vector3f(-90.0f, 46.0f, 0.0f);
    // Starts as an empty array, so a loop over the holders before the first PrepareRewards runs
    // zero times.
    self->holders = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), 0);
    self->hasMore = true;
    self->modelScale = Vector3f(1150.0f, 1150.0f, 1150.0f);
    self->modelRotation = Vector3f(0.0f, 250.0f, 20.0f);
    self->iconRotation = Vector3f(15.0f, -10.5f, 0.0f);
    self->iconScale = Vector3f(4.0f, 4.0f, 4.0f);
    self->jackpotIconRotation = Vector3f(0.0f, 180.0f, 0.0f);
    self->jackpotIconScale = Vector3f(900.0f, 900.0f, 900.0f);
    self->coinGrowScale = Vector3f(10.0f, 10.0f, 10.0f);
    self->jackpotGrowScale = Vector3f(1300.0f, 1300.0f, 1300.0f);
    self->iconGrowScale = Vector3f(20.0f, 20.0f, 20.0f);
    self->cardPosition = Vector3f(0.0f, -110.0f, -5.0f);
    self->cardPositionLow = Vector3f(0.0f, -160.0f, -5.0f);
    self->clearWhite = ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f);
    // The value Hide restores if Show finds no time scale object to read from.
    self->savedTimeScale = 1.0f;
    self->sparkleColour = ColorRGBAf(1.0f, 0.93f, 0.6f, 1.0f);
}

extern "C" void Skarrow_RewardRevealScreen_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_cctor);
    auto* statics = Skarrow_RewardRevealScreen_Statics(QORV_CLASS("Skarrow.RewardRevealScreen"));
    statics->FirstHolderPosition = Vector3f(0.0f, 15.0f, -50.0f);
    statics->HolderSpacing = Vector3f(0.0f, 0.0f, 9370.0f);
    statics->ModelInHolderPosition = Vector3f(0.0f, 0.0f, 180.0f);
}

namespace
{
// Binds the method to this screen as the delegate's target. D must be the C++ type that belongs to
// delegateClass, because the new object is created from the class but returned as D.
template <class D> D* ScreenDelegate(Screen* self, QorvClass* delegateClass, const QorvMethod* target)
{
    auto* made = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), reinterpret_cast<QorvObject*>(self),
                                     target);
    return made;
}
} // namespace

extern "C" void Skarrow_RewardRevealScreen_Setup(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_Setup);
    Skarrow_UIScreen_Setup(Base(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    if (Alive(self->titleLabel))
        Skarrow_UILabel_set_text(self->titleLabel, Skarrow_Strings_Get(kTitleText, nullptr), nullptr);
    HandlerMap* handlers = HandlerMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Action<Skarrow.RewardRecord>>"), 0,
        nullptr);
    QorvClass* actionClass = QORV_CLASS("System.Action<Skarrow.RewardRecord>");
    // Keyed by reward type, with the same numbers Credit uses. These four types have an amount
    // that can be given twice; an unlock, type 4, has none and therefore no entry.
    const struct
    {
        int32_t type;
        const QorvMethod* handler;
    } entries[] = {{1, QORV_METHOD("Skarrow.RewardRevealScreen::DoubleCoins")},
                   {6, QORV_METHOD("Skarrow.RewardRevealScreen::DoubleKeys")},
                   {3, QORV_METHOD("Skarrow.RewardRevealScreen::DoubleTokens")},
                   {2, QORV_METHOD("Skarrow.RewardRevealScreen::DoubleConsumables")}};
    for (const auto& entry : entries)
        HandlerMapOps::Set(handlers, entry.type,
                           ScreenDelegate<System_Action_1_Skarrow_RewardRecord_t>(self, actionClass, entry.handler));
    self->doubleHandlers = handlers;
}

extern "C" void Skarrow_RewardRevealScreen_Show(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_Show);
    Skarrow_UIScreen_Show(Base(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // The handler field doubles as the subscribed flag. A second Show without a Hide finds it set
    // and does not subscribe again, so one closed popup is not handled twice.
    if (Skarrow_ScreenController_t* controller = Controller(); controller != nullptr && self->popupClosedHandler == nullptr)
    {
        self->popupClosedHandler = ScreenDelegate<System_Action_1_String_t>(
            self, QORV_CLASS("System.Action<System.String>"), QORV_METHOD("Skarrow.RewardRevealScreen::OnPopupClosed"));
        Skarrow_ScreenController_add_PopupClosed(controller, self->popupClosedHandler, nullptr);
    }
    // The scale has to be saved before the normal one is set, or Hide would restore the normal
    // scale instead of the one the game had.
    if (Skarrow_TimeScaleUtil_t* scales = TimeScales())
        self->savedTimeScale = Skarrow_TimeScaleUtil_get_TimeScale(scales, nullptr);
    SetNormalTimeScale();
    SetBackgroundRenderer(self, false, QORV_CLASS("VexelEngine.Renderer"));
    Skarrow_RewardRevealScreen_PrepareRewards(self, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_Hide(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_Hide);
    Skarrow_UIScreen_Hide(Base(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    if (self->popupClosedHandler != nullptr)
    {
        // The very delegate object that Show added is passed for removal. The field is cleared
        // even without a controller, so the next Show subscribes afresh.
        if (Skarrow_ScreenController_t* controller = Controller())
            Skarrow_ScreenController_remove_PopupClosed(controller, self->popupClosedHandler, nullptr);
        self->popupClosedHandler = nullptr;
    }
    if (Skarrow_TimeScaleUtil_t* scales = TimeScales())
        Skarrow_TimeScaleUtil_set_TimeScale(scales, self->savedTimeScale, nullptr);
    StopRoutineByName(self, "Sparkles");
    Skarrow_RewardRevealScreen_PlayScreenSound(self, self->soundCalm, nullptr);
    if (!Alive(self))
        return;
    SetActive(self->statusPanel, false);
}

// One press of key code 27 goes through three checks that do not exclude each other: it opens a
// box that is waiting, speeds up a running reveal and answers a routine that waits for a tap.
// After StartBoxAnimation and Open the screen is tested again, as either may end it.
extern "C" void Skarrow_RewardRevealScreen_Update(Screen* self, const QorvMethod*)
{
    if (!VexelEngine_Input_GetKeyDownInt_Wrapper(27, nullptr))
        return;
    if (ColliderEnabled(NullCheck(self)->openCollider))
    {
        Skarrow_RewardRevealScreen_StartBoxAnimation(self, nullptr);
        if (!Alive(self))
            return;
        Skarrow_RewardRevealScreen_Open(self, nullptr);
        if (!Alive(self))
            return;
    }
    if (ColliderEnabled(self->continueCollider))
        Skarrow_RewardRevealScreen_SpeedUp(self, nullptr);
    // The tap is stored only while a routine waits for it, so an earlier press cannot skip a
    // prompt that appears later.
    if (self->waitingForTap)
        self->tapReceived = true;
}

extern "C" void Skarrow_RewardRevealScreen_ClosePopup(Screen* self, const QorvMethod*)
{
    // Closes by screen name through the controller. The visibility test that follows keeps Hide
    // from running a second time when the controller has already hidden the screen.
    if (Skarrow_ScreenController_t* controller = Controller(); controller != nullptr && NullCheck(self)->ScreenName != nullptr)
        Skarrow_ScreenController_ClosePopupsUntil(controller, self->ScreenName, nullptr);
    // A screen that no controller shows closes itself.
    if (Alive(self) && self->isVisible)
        Skarrow_RewardRevealScreen_Hide(self, nullptr);
}

namespace
{
// The particle effect of the first reward's kind into holder 0; its group, when it has one, starts
// or stops as the kind wants.
void AddParticles(Screen* self, Record* first, QorvClass* screenClass, QorvClass* groupClass)
{
    // The old group went with the old holders, or goes now.
    if (Alive(self->particles))
        DestroyObject(SkarrowUI::GameObjectOf(self->particles));
    // Cleared before the prefab checks, so each early return below leaves no reference to the
    // destroyed group.
    self->particles = nullptr;
    // Both prefabs must be set, even though one reveal uses just one of them; if either is
    // missing, the reveal goes on without particles.
    if (!Alive(self->particlesPrefab) || !Alive(self->goalParticlesPrefab))
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                                  "RewardRevealScreen: a particle prefab is not set; the reveal runs without particles")),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    VexelEngine_GameObject_t* holder = HolderAt(self, 0);
    if (holder == nullptr)
        return;
    // Kinds 10 and 11 share the goal effect; every other kind gets the standard one.
    const bool goal = first->kind == 10 || first->kind == 11;
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        holder, goal ? self->goalParticlesPrefab : self->particlesPrefab, nullptr);
    if (!Alive(self) || !Alive(made))
        return;
    auto* statics = Skarrow_RewardRevealScreen_Statics(screenClass);
    SetLocalPosition(made, statics->ModelInHolderPosition);
    auto* group = reinterpret_cast<Skarrow_FadingParticleEffect_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        made, SkarrowUI::TypeOf(groupClass), nullptr));
    if (!Alive(group))
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(qorv::codegen::NewString("RewardRevealScreen: the particle effect has no particle group")),
            reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    self->particles = group;
    // Called after the field is set, because PlayBoxParticles works on self->particles and not on
    // an argument.
    Skarrow_RewardRevealScreen_PlayBoxParticles(self, first->kind, nullptr);
}
} // namespace

extern "C" void Skarrow_RewardRevealScreen_PlayBoxParticles(Screen* self, int32_t kind, const QorvMethod*)
{
    Skarrow_FadingParticleEffect_t* group = NullCheck(self)->particles;
    if (!Alive(group))
        return;
    // Kinds that are not listed stop the group instead of leaving it alone. The same group serves
    // the whole round, so it may still be playing for an earlier reward.
    const bool play = kind == 2 || kind == 4 || kind == 5 || kind == 6 || kind == 10 || kind == 13;
    if (!play)
    {
        Skarrow_FadingParticleEffect_Stop(group, nullptr);
        return;
    }
    // Simulate comes before Play and moves the effect ahead by 3.0. The group is tested once more
    // before Play in case it did not survive.
    Skarrow_FadingParticleEffect_Simulate(group, 3.0f, 1, nullptr);
    if (Alive(group))
        Skarrow_FadingParticleEffect_Play(group, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_ReportShown(Record* reward, const QorvMethod*)
{
    if (reward == nullptr)
        return;
    // Just kinds 1, 2 and 12 have an event name; the others leave name null and log nothing.
    const char* name = reward->kind == 1 ? "Reward_SmallBox"
                       : reward->kind == 2 ? "Reward_LargeBox"
                       : reward->kind == 12 ? "Reward_Special"
                                            : nullptr;
    if (name != nullptr)
        Skarrow_AnalyticsTracker_LogEventName(qorv::codegen::NewString(name), nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_PlayScreenSound(Screen* self, Skarrow_SoundDefinition_t* sound,
                                                            const QorvMethod*)
{
    // Either part may be missing: a null sound or a screen without a sound player makes the call
    // do nothing.
    if (sound != nullptr && Alive(NullCheck(self)->soundPlayer))
        Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(self->soundPlayer, sound, false, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_StopSparkles(Screen* self, const QorvMethod*)
{
    // The flag is lowered and the routine stopped before the sprites go, so that no new sparkles
    // are made while the old ones are being removed.
    NullCheck(self)->sparklesRunning = false;
    StopRoutineByName(self, "Sparkles");
    Skarrow_RewardRevealScreen_PlayScreenSound(self, self->soundCalm, nullptr);
    if (!Alive(self))
        return;
    // The array is taken off the screen before the loop, so a repeated call finds null and does
    // not destroy the same sprites again.
    QorvArray* sprites = self->sparkles;
    self->sparkles = nullptr;
    for (int32_t i = 0; sprites != nullptr && i < qorv::codegen::ArrayLength(sprites); ++i)
    {
        auto* sprite = qorv::codegen::ArrayElement<Skarrow_UISprite_t*>(sprites, i);
        if (!Alive(sprite))
            continue;
        VexelEngine_GameObject_t* object = SkarrowUI::GameObjectOf(sprite);
        // Deactivated first so that the sprite disappears at once, whenever the destruction itself
        // takes effect.
        SetActive(object, false);
        DestroyObject(object);
    }
}

// Starts a round from Show, and again from ShowNextOrClose when records are still pending. It
// therefore rebuilds everything it uses: reward list, holders, models, particles and the current
// index.
extern "C" void Skarrow_RewardRevealScreen_PrepareRewards(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_PrepareRewards);
    NullCheck(self)->rewards = Skarrow_PendingRewards_GetAll(nullptr);
    self->rewardCount = self->rewards != nullptr ? qorv::codegen::ArrayLength(self->rewards) : 0;
    for (int32_t i = 0; i < self->rewardCount; ++i)
        Skarrow_RewardRevealScreen_ReportShown(qorv::codegen::ArrayElement<Record*>(self->rewards, i), nullptr);
    if (!Alive(self))
        return;
    // An empty list has no first reward to read, so the screen logs, closes itself and returns
    // before the code that relies on element 0. The collider is disabled so that the box cannot be
    // opened meanwhile.
    if (self->rewardCount == 0)
    {
        self->hasMore = false;
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING("RewardRevealScreen: no pending rewards to show")),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        Skarrow_RewardRevealScreen_ClosePopup(self, nullptr);
        if (Alive(self))
            EnableCollider(self->openCollider, false);
        return;
    }
    Record* first = qorv::codegen::ArrayElement<Record*>(self->rewards, 0);
    // False for a single reward, true for two or more; the count of 0 has been dealt with above.
    // ShowNextOrClose reads the flag to choose between the next reward and the end of the round.
    self->hasMore = self->rewardCount != 1;
    Skarrow_RewardRevealScreen_ArrangeButtons(self, first->kind, nullptr);
    SetActive(self->statusPanel, true);
    SetWidgetAlpha(self->statusLabel, 0.0f);
    SetWidgetAlpha(self->flashWidget, 0.0f);
    SetActive(self->hint, false);
    // The models of the last round are children of these holders and go with them, so they need no
    // loop of their own.
    for (int32_t i = 0; self->holders != nullptr && i < qorv::codegen::ArrayLength(self->holders); ++i)
        DestroyObject(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->holders, i));
    QorvClass* objectClass = QORV_CLASS("VexelEngine.GameObject");
    self->holders = qorv::codegen::NewArray(objectClass, self->rewardCount);
    self->models = qorv::codegen::NewArray(objectClass, self->rewardCount);
    auto* statics = Skarrow_RewardRevealScreen_Statics(QORV_CLASS("Skarrow.RewardRevealScreen"));
    // Without a separate model root the holders hang under the screen's own object.
    VexelEngine_GameObject_t* root =
        Alive(self->modelRoot) ? self->modelRoot : SkarrowUI::GameObjectOf(self);
    for (int32_t k = 0; k < self->rewardCount; ++k)
    {
        VexelEngine_GameObject_t* holder = Skarrow_PLIXTools_AddEmptyChild_VexelEngine_GameObject(root, nullptr);
        // Holder 0 stands at (0, 15, -50). Each later holder gets the spacing added once, whatever
        // its index, so they all wait at the same distant point (0, 15, 9320).
        Vector3f position = statics->FirstHolderPosition;
        if (k > 0)
            position = position + statics->HolderSpacing;
        SetLocalPosition(holder, position);
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->holders, k) = holder;
    }
    // The holders must exist by now, since CreateModels puts each model into the holder of the
    // same index. The particles and the tap prompt below rely in turn on the holders and models.
    Skarrow_RewardRevealScreen_CreateModels(self, nullptr);
    self->currentIndex = 0;
    AddParticles(self, first, QORV_CLASS("Skarrow.RewardRevealScreen"), QORV_CLASS("Skarrow.FadingParticleEffect"));
    if (!Alive(self))
        return;
    Skarrow_RewardRevealScreen_SetUpForReward(self, first, nullptr);
    if (!Alive(self))
        return;
    // A reward whose kind has no model, such as 7 or 9, has nothing to tap on and is opened at
    // once. With a model, the prompt appears and the model starts to bob.
    if (!Skarrow_RewardRevealScreen_HasModel(self, 0, nullptr))
        Skarrow_RewardRevealScreen_Open(self, nullptr);
    else
        Skarrow_RewardRevealScreen_ShowTapPrompt(self, TransformOfObject(ModelAt(self, 0)), first, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_CreateModels(Screen* self, const QorvMethod*)
{
    const int32_t count = NullCheck(self)->rewards != nullptr ? qorv::codegen::ArrayLength(self->rewards) : 0;
    // Bounded by both arrays, so a models array shorter than the rewards array is not overrun.
    for (int32_t i = 0; i < count && self->models != nullptr && i < qorv::codegen::ArrayLength(self->models); ++i)
    {
        Record* reward = qorv::codegen::ArrayElement<Record*>(self->rewards, i);
        VexelEngine_GameObject_t* prefab = nullptr;
        switch (reward != nullptr ? reward->kind : 0)
        {
        case 1:
        case 4:
            prefab = self->boxPrefabSmall;
            break;
        case 2:
        case 5:
        case 13:
            prefab = self->boxPrefabLarge;
            break;
        case 6:
            // Kind 6 comes in three looks, chosen by the current variant and not by the reward. An
            // unexpected variant is logged and shown as the first look, so the reward still gets a
            // box.
            switch (Skarrow_UIManager_GetBoxVariant(nullptr))
            {
            case 1:
                prefab = self->variantBoxPrefab1;
                break;
            case 2:
                prefab = self->variantBoxPrefab2;
                break;
            case 3:
                prefab = self->variantBoxPrefab3;
                break;
            default:
                LogError("RewardRevealScreen: the current box variant is none of 1, 2, 3; the first is used");
                prefab = self->variantBoxPrefab1;
                break;
            }
            break;
        case 10:
            prefab = self->goalModelPrefab;
            break;
        case 12:
            prefab = self->specialModelPrefab;
            break;
        default:
            break;
        }
        // Cleared before the prefab test, so a kind without a prefab leaves null behind and
        // HasModel reports false for it.
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->models, i) = nullptr;
        VexelEngine_GameObject_t* holder = HolderAt(self, i);
        if (!Alive(prefab) || holder == nullptr)
            continue;
        VexelEngine_GameObject_t* model =
            Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(holder, prefab, nullptr);
        if (!Alive(self) || !Alive(model))
            return;
        VexelEngine_Transform_t* transform = TransformOfObject(model);
        VexelEngine_Transform_set_localScale(transform, self->modelScale, nullptr);
        VexelEngine_Transform_set_localRotation(
            transform,
            VexelEngine_Quaternion_Euler_Single_Single_Single(self->modelRotation.x, self->modelRotation.y,
                                                              self->modelRotation.z, nullptr),
            nullptr);
        // The clone takes over the layer of the model root. Without a root it keeps the layer of
        // its prefab.
        if (Alive(self->modelRoot))
            Skarrow_PLIXTools_SetLayer(model, VexelEngine_GameObject_get_layer_Wrapper(self->modelRoot, nullptr), nullptr);
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->models, i) = model;
    }
}

// The collider is switched together with the position, so a button can be tapped just while it
// stands in its shown place. HideButton is the exact counterpart.
extern "C" void Skarrow_RewardRevealScreen_ShowButton(Screen* self, VexelEngine_Transform_t* button, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_ShowButton);
    if (!Alive(button))
        return;
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(button, QORV_CLASS("VexelEngine.Collider"));
    EnableCollider(collider, true);
    VexelEngine_Transform_set_localPosition(button, NullCheck(self)->buttonShownPosition, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_HideButton(Screen* self, VexelEngine_Transform_t* button, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_HideButton);
    if (!Alive(button))
        return;
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(button, QORV_CLASS("VexelEngine.Collider"));
    EnableCollider(collider, false);
    VexelEngine_Transform_set_localPosition(button, NullCheck(self)->buttonHiddenPosition, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_HideButtons(Screen* self, const QorvMethod*)
{
    for (VexelEngine_GameObject_t* button : {NullCheck(self)->buttonA, self->buttonB, self->buttonC})
        Skarrow_RewardRevealScreen_HideButton(self, TransformOfObject(button), nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_ArrangeButtons(Screen* self, int32_t kind, const QorvMethod*)
{
    // Kind 6 leaves the buttons exactly as they are, neither shown nor hidden.
    if (kind == 6)
        return;
    // At most one button is shown: A for kind 1, B for kinds 2 and 13, C for kind 12. Any other
    // kind gives -1, which matches no index, so all three are hidden.
    const int32_t shown = kind == 1 ? 0 : (kind == 2 || kind == 13) ? 1 : kind == 12 ? 2 : -1;
    VexelEngine_GameObject_t* buttons[] = {NullCheck(self)->buttonA, self->buttonB, self->buttonC};
    for (int32_t i = 0; i < 3; ++i)
        if (i == shown)
            Skarrow_RewardRevealScreen_ShowButton(self, TransformOfObject(buttons[i]), nullptr);
        else
            Skarrow_RewardRevealScreen_HideButton(self, TransformOfObject(buttons[i]), nullptr);
}

namespace
{
// A kind-9 panel that is a reward card says what the reward gives, at full alpha over the popup:
// the card of the reveal stays hidden for an outfit reward, so the panel is what the player sees
// until the tap that continues.
void ShowOutfitPanel(Screen* self, Record* reward, QorvClass* cardClass)
{
    // IsInst gives null when the panel is not a reward card. Such a panel keeps its own content,
    // and the method returns.
    auto* card = Alive(self->kind9Panel) ? qorv::codegen::IsInst<Skarrow_RewardCard_t>(
                                               self->kind9Panel, cardClass)
                                         : nullptr;
    if (card == nullptr)
        return;
    Skarrow_RewardCard_SetDepth(card, Alive(self->screenPanel) ? Skarrow_UIPanel_get_depth(self->screenPanel, nullptr) : 0,
                                nullptr);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(reward->character, nullptr);
    // An unknown character passes a null name, which ShowCharacter turns into an empty one.
    Skarrow_RewardCard_ShowCharacter(card, entry != nullptr ? Skarrow_Strings_Get(entry->nameTextId, nullptr) : nullptr,
                                     nullptr);
    if (!Alive(card))
        return;
    // Has to follow ShowCharacter, which clears the sub label and sets the alpha to 0; done
    // earlier, both the line and the full alpha would be lost.
    if (Alive(card->subLabel))
        Skarrow_UILabel_set_text(card->subLabel, Skarrow_Strings_Get(kOutfitRewardText, nullptr), nullptr);
    Skarrow_RewardCard_set_Alpha(card, 1.0f, nullptr);
}
} // namespace

extern "C" void Skarrow_RewardRevealScreen_SetUpForReward(Screen* self, Record* reward, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_SetUpForReward);
    SetActive(NullCheck(self)->hint, false);
    // Kinds outside 1 to 13 change nothing beyond the hint, so the screen keeps the set-up of the
    // reward before.
    if (reward == nullptr || reward->kind < 1 || reward->kind > 13)
        return;
    const int32_t kind = reward->kind;
    const bool bar = kind == 1 || kind == 2 || kind == 10 || kind == 12 || kind == 13;
    const bool extra = kind >= 3 && kind <= 6;
    // Kinds 3, 7, 8 and 9 are not opened by a tap, so their box collider is off.
    const bool openTap = !(kind == 3 || kind == 7 || kind == 8 || kind == 9);
    const bool sparkles = kind >= 3 && kind <= 6;
    SetActive(self->topBar, bar);
    if (sparkles)
    {
        // Stopped before it is started again, so two sparkle routines do not run side by side when
        // two such kinds follow each other.
        StopRoutineByName(self, "Sparkles");
        if (Alive(self))
            VexelEngine_CilBehaviour_StartCoroutine_String(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                           QORV_STRING("Sparkles"), nullptr);
    }
    else
        Skarrow_RewardRevealScreen_StopSparkles(self, nullptr);
    if (!Alive(self))
        return;
    SetActive(self->extraObject, extra);
    EnableCollider(self->openCollider, openTap);
    if (kind == 10 || kind == 11)
        Skarrow_RewardRevealScreen_PlayScreenSound(self, self->soundGoal, nullptr);
    else if (kind == 13)
        Skarrow_RewardRevealScreen_PlayScreenSound(self, self->soundCode, nullptr);
    if (kind == 13 && Alive(self))
        Skarrow_RewardRevealScreen_ShowCodePanel(self, reward, nullptr);
    if (kind == 9 && Alive(self) && Alive(self->kind9PanelPrefab))
    {
        VexelEngine_GameObject_t* layer = Alive(self->overlayLayer) ? self->overlayLayer : SkarrowUI::GameObjectOf(self);
        // The class is read from the prefab's own component, so the lookup on the clone finds the
        // same concrete type whichever panel type was assigned to the prefab field.
        QorvClass* panelClass = reinterpret_cast<QorvObject*>(self->kind9PanelPrefab)->klass;
        VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
            layer, SkarrowUI::GameObjectOf(self->kind9PanelPrefab), nullptr);
        if (!Alive(self) || !Alive(made))
            return;
        self->kind9Panel = reinterpret_cast<VexelEngine_Component_t*>(
            VexelEngine_GameObject_GetComponent_System_Type_Wrapper(made, SkarrowUI::TypeOf(panelClass), nullptr));
        Skarrow_PLIXTools_SetLayer(made, VexelEngine_GameObject_get_layer_Wrapper(layer, nullptr), nullptr);
        ShowOutfitPanel(self, reward, QORV_CLASS("Skarrow.RewardCard"));
    }
}

// True only when ModelAt finds an object at the index; PrepareRewards uses it to choose between
// opening at once and prompting for a tap.
extern "C" bool Skarrow_RewardRevealScreen_HasModel(Screen* self, int32_t index, const QorvMethod*)
{
    return ModelAt(NullCheck(self), index) != nullptr;
}

extern "C" void Skarrow_RewardRevealScreen_ShowTapPrompt(Screen* self, VexelEngine_Transform_t* model, Record* reward,
                                                         const QorvMethod*)
{
    NullCheck(self);
    // Kind 11 has no box to open: its text asks the player to continue, and a routine waits for
    // the tap. Other kinds ask the player to open, and their model bobs if it is still alive.
    const bool level = reward != nullptr && reward->kind == 11;
    SetLabel(self->statusLabel, Skarrow_Strings_Get(level ? kTapToContinueText : kTapToOpenText, nullptr), 1.0f);
    if (level)
        StartRoutine(self, Skarrow_RewardRevealScreen_WaitForTap(self, nullptr));
    else if (Alive(model))
        StartRoutine(self, Skarrow_RewardRevealScreen_BobModel(self, reward, model, nullptr));
}

namespace
{
// Gives null for a missing array or an index outside it, so an icon list that is too short yields
// no icon instead of an exception.
VexelEngine_GameObject_t* Element(QorvArray* array, int32_t index)
{
    if (array == nullptr || index < 0 || index >= qorv::codegen::ArrayLength(array))
        return nullptr;
    return qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(array, index);
}
} // namespace

extern "C" VexelEngine_GameObject_t* Skarrow_RewardRevealScreen_GetRewardIcon(Screen* self, Record* reward,
                                                                           const QorvMethod*)
{
    NullCheck(self);
    NullCheck(reward);
    if (reward->kind == 11)
    {
        const int32_t count = self->iconLevels != nullptr ? qorv::codegen::ArrayLength(self->iconLevels) : 0;
        if (count == 0)
            return self->iconDefault;
        const int32_t at = reward->value1 - 1;
        // value1 counts from 1 and is clamped to the icons there are. With 4 icons, value1 = 2
        // gives index 1, value1 = 9 gives index 3 and value1 = 0 gives index 0.
        return Element(self->iconLevels, at >= count ? count - 1 : (at < 0 ? 0 : at));
    }
    if (reward->kind == 10)
        return reward->optionB >= 1 && reward->optionB <= 3 ? Element(self->iconGoal, reward->optionB - 1)
                                                            : self->iconDefault;
    // Reached only by kinds other than 10 and 11, which pick their icon by kind above. From here
    // on the reward type decides, with the default icon as the fallback for unknown values.
    switch (reward->rewardType)
    {
    case 1:
        return Skarrow_RewardRevealScreen_IsJackpot(self, reward, nullptr) ? self->iconCoinsJackpot : self->iconDefault;
    case 2:
        return reward->itemType == 1    ? self->iconItem1
               : reward->itemType == 3  ? self->iconItem3
               : reward->itemType == 15 ? self->iconItem15
                                        : self->iconDefault;
    case 3:
        if (reward->character >= 1 && reward->character <= 4)
        {
            // Asking for the icon of character 4 also reports mission goal 54, so each further
            // call for such a reward would report it again.
            if (reward->character == 4)
                ReportMission(54, 1);
            return Element(self->iconCharacterTokens, reward->character - 1);
        }
        return self->iconDefault;
    case 4:
        if (reward->optionA >= 0 && reward->optionA <= 7)
            return Element(self->iconUnlocks, reward->optionA);
        LogError(std::to_string(reward->optionA) + " is no unlock with an icon");
        return self->iconDefault;
    case 6:
        return self->iconKeys;
    case 7:
        return self->iconType7;
    default:
        return self->iconDefault;
    }
}

// Besides answering, a true result sets self->jackpot, and a false one leaves the flag alone.
// GrantReward clears it once the reward has been granted.
extern "C" bool Skarrow_RewardRevealScreen_IsJackpot(Screen* self, Record* reward, const QorvMethod*)
{
    NullCheck(self);
    if (reward == nullptr || reward->rewardType != 1)
        return false;
    // The kind selects the threshold: 1 for kinds 2, 5 and 13, 0 for kinds 1 and 4. Other kinds
    // keep -1 and are no jackpot however large the amount is.
    int32_t category = -1;
    if (reward->kind == 2 || reward->kind == 5 || reward->kind == 13)
        category = 1;
    else if (reward->kind == 1 || reward->kind == 4)
        category = 0;
    if (category < 0 || reward->amount < Skarrow_RewardGenerator_JackpotAmount(category, nullptr))
        return false;
    self->jackpot = true;
    return true;
}

// The comparison is strict: with a threshold of 1000, an amount of 1000 is no big win and 1001 is.
extern "C" bool Skarrow_RewardRevealScreen_IsBigWin(int32_t amount, const QorvMethod*)
{
    return Skarrow_RewardGenerator_JackpotAmount(1, nullptr) < amount;
}

extern "C" void Skarrow_RewardRevealScreen_GrantReward(Screen* self, Record* reward, bool remove, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_GrantReward);
    NullCheck(self);
    NullCheck(reward);
    if (reward->rewardType == 10)
    {
        // The screen controller credits a character unlock, takes it off the list and saves.
        Skarrow_ScreenController_GrantReward(reward, nullptr);
        if (Alive(self))
            self->jackpot = false;
        return;
    }
    // A refused reward returns before the removal and the save. Its record stays on the pending
    // list, and the jackpot flag keeps its value.
    if (!Credit(self, reward))
        return;
    // The profile's change events may have run script code: the profile is looked up again, and
    // removal and save follow the credit within this one call.
    if (remove)
        Skarrow_PendingRewards_Remove(reward, nullptr);
    if (Skarrow_PlayerProfile_t* profile = Profile())
        Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
    if (Alive(self))
        self->jackpot = false;
}

namespace
{
// Whether the pending list holds a record that is not one of the rewards this round showed.
bool HasUnshownPending(Screen* self)
{
    QorvArray* all = Skarrow_PendingRewards_GetAll(nullptr);
    for (int32_t i = 0; all != nullptr && i < qorv::codegen::ArrayLength(all); ++i)
    {
        Record* record = qorv::codegen::ArrayElement<Record*>(all, i);
        bool shown = false;
        // Records are compared by identity, not by content, so two rewards with equal values still
        // count as two.
        for (int32_t k = 0; self->rewards != nullptr && k < qorv::codegen::ArrayLength(self->rewards) && !shown; ++k)
            shown = qorv::codegen::ArrayElement<Record*>(self->rewards, k) == record;
        if (!shown)
            return true;
    }
    return false;
}
} // namespace

extern "C" void Skarrow_RewardRevealScreen_ShowNextOrClose(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_ShowNextOrClose);
    // Clears what belongs to the reward just finished. With pendingDouble null the double handlers
    // return at once, so a late call cannot double the previous reward.
    NullCheck(self)->pendingDouble = nullptr;
    self->pendingDoubleCard = nullptr;
    self->opening = false;
    self->boxAnimationStarted = false;
    if (Alive(self->particles))
        Skarrow_FadingParticleEffect_Stop(self->particles, nullptr);
    if (self->hasMore)
    {
        StartRoutine(self, Skarrow_RewardRevealScreen_NextReward(self, nullptr));
        return;
    }
    for (int32_t i = 0; self->holders != nullptr && i < qorv::codegen::ArrayLength(self->holders); ++i)
        DestroyObject(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->holders, i));
    Skarrow_RewardRevealScreen_StopSparkles(self, nullptr);
    if (!Alive(self))
        return;
    EnableCollider(self->continueCollider, true);
    EnableCollider(self->openCollider, false);
    SetActive(self->statusPanel, false);
    // A round without listAll shows only the most recently added record; the records pending
    // beside it are shown in a further round instead of staying behind, ungranted, when the popup
    // closes. Records this round already showed (a refused grant) do not bring it back.
    auto* pending = Skarrow_PendingRewards_Statics(QORV_CLASS("Skarrow.PendingRewards"));
    // Set before HasUnshownPending so that the list it reads is complete. It stays set for the
    // further round, whose PrepareRewards then loads all records into self->rewards; a refused
    // record counts as shown from there on, which ends the cycle.
    pending->listAll = true;
    if (HasUnshownPending(self))
    {
        Skarrow_RewardRevealScreen_PrepareRewards(self, nullptr);
        return;
    }
    // Reset only when the popup really closes, so the next reveal starts with the default listing
    // again.
    pending->listAll = false;
    Skarrow_RewardRevealScreen_ClosePopup(self, nullptr);
}

// --- Store popups and the double offer -------------------------------------------------------------

extern "C" void Skarrow_RewardRevealScreen_OpenStorePopup(Screen* self, int32_t which, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_OpenStorePopup);
    NullCheck(self);
    // which indexes the value and name tables below, each with three entries, so anything else is
    // logged and dropped before the tables are used.
    if (which < 0 || which > 2)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                                  ("RewardRevealScreen.OpenStorePopup: no store popup " + std::to_string(which)).c_str())),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    SetActive(self->codePanel, false);
    const char* values[] = {"coins", "boxes", "special"};
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("Reward_StoreButton"), QORV_STRING("button"),
                                      qorv::codegen::NewString(values[which]), nullptr);
    if (which > 0)
        Skarrow_AnalyticsTracker_LogEventName(which == 1 ? QORV_STRING("Reward_BoxStoreOpened")
                                                         : QORV_STRING("Reward_SpecialStoreOpened"),
                                              nullptr);
    if (!Alive(self))
        return;
    QorvString* names[] = {QORV_STRING("CoinStorePopup"), QORV_STRING("BoxStorePopup"), QORV_STRING("SpecialStorePopup")};
    if (Skarrow_ScreenController_t* controller = Controller())
        Skarrow_ScreenController_PushPopup(controller, names[which], nullptr);
    if (!Alive(self))
        return;
    // Takes the reveal out of sight and out of reach while the store is open: models, particles,
    // both colliders and the status label. RestoreAfterPopup turns the same parts on again, so a
    // part added here needs its counterpart there.
    for (int32_t i = 0; i < self->rewardCount; ++i)
        SetActive(ModelAt(self, i), false);
    if (Alive(self->particles))
    {
        Skarrow_FadingParticleEffect_Stop(self->particles, nullptr);
        if (Alive(self->particles))
            SetActive(SkarrowUI::GameObjectOf(self->particles), false);
    }
    EnableCollider(self->openCollider, false);
    EnableCollider(self->continueCollider, false);
    if (Alive(self->statusLabel))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->statusLabel), false,
                                                  nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_OnButtonA(Screen* self, const QorvMethod*)
{
    Skarrow_RewardRevealScreen_OpenStorePopup(self, 0, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_OnButtonB(Screen* self, const QorvMethod*)
{
    Skarrow_RewardRevealScreen_OpenStorePopup(self, 1, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_OnButtonC(Screen* self, const QorvMethod*)
{
    Skarrow_RewardRevealScreen_OpenStorePopup(self, 2, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_OnPopupClosed(Screen* self, QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_OnPopupClosed);
    const std::u16string_view closed = qorv::codegen::StringView(name);
    // These must be the names OpenStorePopup pushes. A store missing from this list would leave
    // the reveal hidden after it closes; other popups are ignored.
    for (QorvString* store : {QORV_STRING("CoinStorePopup"), QORV_STRING("SpecialStorePopup"), QORV_STRING("BoxStorePopup")})
        if (name != nullptr && closed == qorv::codegen::StringView(store))
        {
            Skarrow_RewardRevealScreen_RestoreAfterPopup(self, nullptr);
            return;
        }
}

extern "C" void Skarrow_RewardRevealScreen_RestoreAfterPopup(Screen* self, const QorvMethod*)
{
    NullCheck(self);
    for (int32_t i = 0; i < self->rewardCount; ++i)
        SetActive(ModelAt(self, i), true);
    if (Alive(self->particles))
    {
        SetActive(SkarrowUI::GameObjectOf(self->particles), true);
        // OpenStorePopup stopped the group, so making it active again is not enough.
        // PlayBoxParticles decides by the current reward's kind whether it plays.
        if (Record* current = CurrentReward(self))
            Skarrow_RewardRevealScreen_PlayBoxParticles(self, current->kind, nullptr);
    }
    EnableCollider(self->openCollider, true);
    EnableCollider(self->continueCollider, true);
    if (Alive(self->statusLabel))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->statusLabel), true,
                                                  nullptr);
    SetActive(self->codePanel, true);
}

extern "C" void Skarrow_RewardRevealScreen_DoubleCoins(Screen* self, Record*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_DoubleCoins);
    // The handlers work from pendingDouble and its card, not from the record passed in. If either
    // is gone, because ShowNextOrClose has moved on, nothing is doubled.
    if (NullCheck(self)->pendingDouble == nullptr || !Alive(self->pendingDoubleCard))
        return;
    auto* routine = qorv::codegen::New<Skarrow_RewardRevealRoutine_t>(QORV_CLASS("Skarrow.RewardRevealRoutine"));
    // The current index goes into the routine at its creation, so the routine knows which reward
    // it was started for.
    Skarrow_RewardRevealRoutine_ctor(routine, self, kDoubleCoins, self->currentIndex, nullptr);
    StartRoutine(self, routine);
}

// Also serves tokens and consumables, whose handlers end here. The routine is the general one,
// kDoubleOther; only coins have their own.
extern "C" void Skarrow_RewardRevealScreen_DoubleKeys(Screen* self, Record*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_DoubleKeys);
    if (NullCheck(self)->pendingDouble == nullptr || !Alive(self->pendingDoubleCard))
        return;
    auto* routine = qorv::codegen::New<Skarrow_RewardRevealRoutine_t>(QORV_CLASS("Skarrow.RewardRevealRoutine"));
    Skarrow_RewardRevealRoutine_ctor(routine, self, kDoubleOther, self->currentIndex, nullptr);
    StartRoutine(self, routine);
}

extern "C" void Skarrow_RewardRevealScreen_DoubleTokens(Screen* self, Record* reward, const QorvMethod*)
{
    // Repeats the test that DoubleKeys makes, so mission goal 20 gets no progress when the
    // doubling itself would be skipped. The amount reported is that of the single reward.
    if (NullCheck(self)->pendingDouble != nullptr && Alive(self->pendingDoubleCard))
        ReportMission(20, self->pendingDouble->amount);
    Skarrow_RewardRevealScreen_DoubleKeys(self, reward, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_DoubleConsumables(Screen* self, Record* reward, const QorvMethod*)
{
    Skarrow_RewardRevealScreen_DoubleKeys(self, reward, nullptr);
}

extern "C" void Skarrow_RewardRevealScreen_ShowCodePanel(Screen* self, Record* reward, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardRevealScreen_ShowCodePanel);
    // Only kind 13 has a code to show. The panel is a clone of the card prefab, placed in the
    // overlay layer or, without one, under the screen itself.
    if (reward == nullptr || reward->kind != 13 || !Alive(NullCheck(self)->cardPrefab))
        return;
    VexelEngine_GameObject_t* layer = Alive(self->overlayLayer) ? self->overlayLayer : SkarrowUI::GameObjectOf(self);
    self->codePanel = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(layer, self->cardPrefab, nullptr);
    if (!Alive(self) || !Alive(self->codePanel))
        return;
    SetLocalPosition(self->codePanel, self->cardPosition);
    auto* card = reinterpret_cast<Skarrow_RewardCard_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        self->codePanel, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.RewardCard")), nullptr));
    // value4 becomes the number in the code line and textB the code, which the card shows with its
    // characters separated.
    if (Alive(card))
        Skarrow_RewardCard_ShowCode(card, reward->value4, reward->textB, nullptr);
}
