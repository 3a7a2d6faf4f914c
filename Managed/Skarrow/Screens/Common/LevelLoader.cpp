// Skarrow.LevelLoader and its two routines (LevelLoader.decl).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/LevelLoader.h"
#include "Skarrow/LevelLoaderStart.h"
#include "Skarrow/LevelLoaderWait.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PresentationAssetCache.h"
#include "Skarrow/SceneNames.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/AsyncOperation.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/SceneManager.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action_1.h"
#include "mscorlib/GC.h"
#include "mscorlib/IEnumerator.h"
#include "Skarrow/LevelLoader.usages.h"

using qorv::codegen::NullCheck;
using SkarrowTools::Alive;

namespace
{
// Initial value of HoldScreensUntil, in seconds since startup. It is more than 27 hours, so in
// practice the hold lasts until the waiting routine writes another value.
constexpr float kHoldUntilReleased = 99999.0f;
constexpr float kSignInGraceSeconds = 2.0f;
// Time budget given to the object pool during the warm-up, ten times the normal one. Long frames
// matter less while the loading screen is up.
constexpr int32_t kWarmUpBudgetMs = 50;
constexpr int32_t kNormalBudgetMs = 5;
constexpr float kLocalTitleY = 133.0f;
constexpr float kOnlineTitleY = 141.0f;
constexpr int32_t kLocalTitleText = 701;
constexpr int32_t kOnlineTitleText = 1397;
constexpr int32_t kAdditive = 1;
// ShowTip needs the switch to be on and both other keys to be present before it chooses the online
// tips.
constexpr char kTipSwitchKey[] = "LoadingTipsOnline";
constexpr char kTipListKey[] = "LoadingTips";
constexpr char kTipTitleKey[] = "LoadingTipTitle";
// Wrapped around an online heading as label markup: "Jump" becomes "[FFD200]Jump[-]".
constexpr char16_t kHeadingPrefix[] = u"[FFD200]";
constexpr char16_t kHeadingSuffix[] = u"[-]";
constexpr char16_t kBodyWrapper[] = u"\"";

constexpr const char* kTips[] = {
    "Swipe up to jump over low barriers.",
    "Swipe down to roll under high barriers.",
    "Swipe left or right to change lanes.",
    "Coins you collect stay yours after every run.",
    "A jetpack lifts you above the traffic for a while.",
    "The coin magnet pulls in every coin of nearby lanes.",
    "Super sneakers let you jump onto the trains.",
    "A hoverboard saves you from one crash.",
    "Double-tap to start a hoverboard ride.",
    "Upgrade your power-ups in the shop to make them last longer.",
    "Missions raise your score multiplier.",
    "Finish all three missions of a set to move to the next one.",
    "Daily challenges reward you with extra coins.",
    "Collect the letters of the daily word to win a prize.",
    "Mystery boxes may hold coins, keys or a jackpot.",
    "Keys let you continue a run after a crash.",
    "The longer you run, the faster the track gets.",
    "Trains in your lane are safe to land on from above.",
    "Ramps take you up onto the train roofs.",
    "Watch out for trains coming towards you.",
    "A score booster starts your next run with a head start.",
    "Every character has outfits to unlock.",
    "New boards come with their own special powers.",
    "Badges reward the feats you achieve over many runs.",
    "Invite friends to compare your scores.",
    "Top runs count towards the weekly leaderboard.",
    "Rolling in the air brings you down faster.",
    "Changing lanes at the last moment takes practice.",
    "Pick up power-ups on the roofs for bigger scores.",
    "Tokens unlock special characters.",
    "Events bring new missions and rewards for a limited time.",
    "Coins on the roofs come in long lines.",
    "A near miss is still a miss: stay alert.",
    "Your best score is shown at the end of every run.",
    "Settings let you switch the music and sounds.",
    "The guard only catches you after a second stumble.",
    "Have fun, and keep running!",
};
// Adding or removing a tip means changing this number too. The constructor works out its own count
// from the table.
static_assert(sizeof(kTips) / sizeof(kTips[0]) == 37);

// The length is passed along, so the text need not end in a zero. Pieces cut from the middle of a
// longer string can be used directly.
QorvString* Text(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

// Null reads as an empty text, so callers need just one check. The view doesn't own its characters
// and must not outlive the string.
std::u16string_view View(QorvString* text)
{
    return text != nullptr ? qorv::codegen::StringView(text) : std::u16string_view();
}

// HoldScreensUntil is written and compared on this clock, so other code that sets or reads it has
// to use the same one.
float Now()
{
    return VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
}

// Takes an untyped pointer so that any component fits. The cast is unchecked, so the argument must
// really be a component.
void SetLocalY(void* component, float y)
{
    if (!Alive(component))
        return;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(static_cast<VexelEngine_Component_t*>(component));
    Vector3f at = VexelEngine_Transform_get_localPosition(transform, nullptr);
    at.y = y;
    VexelEngine_Transform_set_localPosition(transform, at, nullptr);
}

void SetEnabled(void* behaviour, bool enabled)
{
    if (Alive(behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(static_cast<VexelEngine_Behaviour_t*>(behaviour), enabled, nullptr);
}

void SetLabel(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

// The pieces of the text between the separators, empty ones included.
std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator)
{
    // The result has at least one piece, even for an empty text, so callers may read the first
    // without checking. "a//b" gives "a", an empty piece and "b".
    std::vector<std::u16string_view> pieces;
    size_t from = 0;
    while (true)
    {
        const size_t at = text.find(separator, from);
        pieces.push_back(text.substr(from, at == std::u16string_view::npos ? std::u16string_view::npos : at - from));
        if (at == std::u16string_view::npos)
            return pieces;
        from = at + 1;
    }
}

QorvString* Ascii(const char* text)
{
    return qorv::vm::String::New(text);
}

// The diagnostic line of a step with the progress it reached.
void LogStep(Skarrow_LevelLoader_t* loader, const char* step)
{
    // Steps log right after calls that can destroy the loader, and its progress is read below, so
    // the check belongs here.
    if (!Alive(loader))
        return;
    // A longer line is cut at 127 characters and still ends in a zero.
    char line[128];
    std::snprintf(line, sizeof(line), "%s, progress %.2f", step, double(loader->Progress));
    Skarrow_LevelLoader_Log(loader, Ascii(line), nullptr);
}
} // namespace

extern "C" void Skarrow_LevelLoader_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LevelLoader_cctor);
    // Runs with the class's static set-up, so the first screen is on hold before any loader object
    // has started.
    Skarrow_LevelLoader_Statics(QORV_CLASS("Skarrow.LevelLoader"))->HoldScreensUntil = kHoldUntilReleased;
}

extern "C" void Skarrow_LevelLoader_ctor(Skarrow_LevelLoader_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LevelLoader_ctor);
    NullCheck(self);
    constexpr int32_t count = int32_t(sizeof(kTips) / sizeof(kTips[0]));
    QorvArray* tips = qorv::codegen::NewArray(QORV_CLASS("System.String"), count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<QorvString*>(tips, i) = Ascii(kTips[i]);
    self->Tips = tips;
    // The three shares add up to 1, so the bar is full when the warm-up reports 1. Preparation
    // covers 0 to 0.2, the scene load 0.2 to 0.6 and the warm-up 0.6 to 1. Changing one share
    // means adjusting the others.
    self->PreparationShare = 0.2f;
    self->LoadShare = 0.4f;
    self->WarmUpShare = 0.4f;
}

// Keeps the loading screen across scene changes. From then on it has to be destroyed explicitly,
// which the waiting routine does in its release step.
extern "C" void Skarrow_LevelLoader_Awake(Skarrow_LevelLoader_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LevelLoader_Awake);
    VexelEngine_Object_DontDestroyOnLoad_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(NullCheck(self))), nullptr);
}

// The routine object takes the place of a script coroutine. Its state starts at 0, which is the
// first step of MoveNext.
extern "C" void Skarrow_LevelLoader_Start(Skarrow_LevelLoader_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LevelLoader_Start);
    auto* routine = qorv::codegen::New<Skarrow_LevelLoaderStart_t>(QORV_CLASS("Skarrow.LevelLoaderStart"));
    routine->loader = NullCheck(self);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" void Skarrow_LevelLoader_Update(Skarrow_LevelLoader_t* self, const QorvMethod*)
{
    Skarrow_LevelLoader_UpdateProgressBar(self, nullptr);
}

// The routines write just the Progress field, and this method carries it to the bar once per
// frame. A loading screen without a bar therefore loads in the same way.
extern "C" void Skarrow_LevelLoader_UpdateProgressBar(Skarrow_LevelLoader_t* self, const QorvMethod*)
{
    Skarrow_UIProgressBar_t* bar = NullCheck(self)->ProgressBar;
    if (!Alive(bar))
        return;
    Skarrow_UIProgressBar_set_value(bar, self->Progress, nullptr);
    // Setting the value may run code that reacts to the change, so the bar is checked again before
    // it is used.
    if (Alive(bar))
        Skarrow_UIProgressBar_ForceUpdate(bar, nullptr);
}

extern "C" void Skarrow_LevelLoader_ShowTip(Skarrow_LevelLoader_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LevelLoader_ShowTip);
    NullCheck(self);
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    // A missing switch counts as off because the default passed is false. The keys are tested in
    // order, and the first one that fails selects the local tips.
    const bool online = settings != nullptr &&
                        Skarrow_OnlineSettings_GetBool(settings, Ascii(kTipSwitchKey), false, nullptr) &&
                        Skarrow_OnlineSettings_HasKey(settings, Ascii(kTipListKey), nullptr) &&
                        Skarrow_OnlineSettings_HasKey(settings, Ascii(kTipTitleKey), nullptr);
    if (online)
        Skarrow_LevelLoader_ShowOnlineTip(self, nullptr);
    else
        Skarrow_LevelLoader_ShowLocalTip(self, nullptr);
}

// Shows a heading and a body drawn from one setting. Whenever the list or the chosen entry is
// unusable it hands over to ShowLocalTip, which sets the title, its height and the heading again,
// so nothing of the online layout remains.
extern "C" void Skarrow_LevelLoader_ShowOnlineTip(Skarrow_LevelLoader_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LevelLoader_ShowOnlineTip);
    SetEnabled(NullCheck(self)->HeadingLabel, true);
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    QorvString* title = nullptr;
    // Without a title in the settings the built-in text is used, so a missing title alone doesn't
    // lead back to the local tips.
    if (settings == nullptr || !Skarrow_OnlineSettings_TryGetValue(settings, Ascii(kTipTitleKey), &title, nullptr))
        title = Skarrow_Strings_Get(kOnlineTitleText, nullptr);
    if (!Alive(self))
        return;
    SetLabel(self->TitleLabel, title);
    SetLocalY(self->TitleLabel, kOnlineTitleY);
    QorvString* list = nullptr;
    if (settings == nullptr || !Skarrow_OnlineSettings_TryGetValue(settings, Ascii(kTipListKey), &list, nullptr) ||
        View(list).empty())
    {
        Skarrow_LevelLoader_ShowLocalTip(self, nullptr);
        return;
    }
    // Tips are separated by a slash, and heading and body by a semicolon. "Jump;Swipe
    // up/Roll;Swipe down" gives two tips, the first with heading "Jump" and body "Swipe up".
    // Neither sign can be part of a tip's text, and parts after the second are ignored.
    const std::vector<std::u16string_view> pieces = Split(View(list), u'/');
    const int32_t chosen = VexelEngine_Random_Range_Int32_Int32(0, int32_t(pieces.size()), nullptr);
    // Keeps the index inside the list whatever the draw returns: a negative value becomes 0, and 2
    // out of two pieces wraps to 0.
    const std::u16string_view piece = pieces[size_t(chosen < 0 ? 0 : chosen) % pieces.size()];
    const std::vector<std::u16string_view> parts = Split(piece, u';');
    const std::u16string_view heading = parts[0];
    const std::u16string_view body = parts.size() > 1 ? parts[1] : std::u16string_view();
    // A slash at the end of the list adds an empty piece that can be drawn like the others. It
    // ends up here and shows a local tip.
    if (piece.empty() || heading.empty() || body.empty())
    {
        Skarrow_LevelLoader_ShowLocalTip(self, nullptr);
        return;
    }
    SetLabel(self->HeadingLabel, Text(std::u16string(kHeadingPrefix) + std::u16string(heading) + kHeadingSuffix));
    if (Alive(self))
        SetLabel(self->BodyLabel, Text(std::u16string(kBodyWrapper) + std::u16string(body) + kBodyWrapper));
}

extern "C" void Skarrow_LevelLoader_ShowLocalTip(Skarrow_LevelLoader_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LevelLoader_ShowLocalTip);
    // Local tips consist of a body alone, so the heading is switched off. ShowOnlineTip switches
    // it on again.
    SetEnabled(NullCheck(self)->HeadingLabel, false);
    QorvString* title = Skarrow_Strings_Get(kLocalTitleText, nullptr);
    if (!Alive(self))
        return;
    SetLabel(self->TitleLabel, title);
    SetLocalY(self->TitleLabel, kLocalTitleY);
    QorvArray* tips = self->Tips;
    // A null or empty tip array leaves the body text as it was, although the title has already
    // changed.
    const int32_t count = tips != nullptr ? qorv::codegen::ArrayLength(tips) : 0;
    if (count == 0 || !Alive(self))
        return;
    const int32_t chosen = VexelEngine_Random_Range_Int32_Int32(0, count, nullptr);
    SetLabel(self->BodyLabel, qorv::codegen::ArrayElement<QorvString*>(tips, chosen < 0 ? 0 : chosen % count));
}

// Creates the waiting routine without starting it. The loading routine passes the result to
// StartCoroutine.
extern "C" QorvObject* Skarrow_LevelLoader_WaitForLevel(Skarrow_LevelLoader_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LevelLoader_WaitForLevel);
    auto* routine = qorv::codegen::New<Skarrow_LevelLoaderWait_t>(QORV_CLASS("Skarrow.LevelLoaderWait"));
    routine->loader = NullCheck(self);
    return reinterpret_cast<QorvObject*>(routine);
}

// Maps a fraction from 0 to 1 onto the last share of the bar. With the default shares, 0.5 gives
// 0.2 + 0.4 + 0.4 * 0.5 = 0.8.
extern "C" float Skarrow_LevelLoader_SetWarmUpProgress(Skarrow_LevelLoader_t* self, float fraction, const QorvMethod*)
{
    NullCheck(self)->Progress = self->PreparationShare + self->LoadShare + self->WarmUpShare * fraction;
    return self->Progress;
}

// Target of the delegate given to the object pool. The pool can outlive the loader, so a report
// that arrives late is dropped.
extern "C" void Skarrow_LevelLoader_OnWarmUpProgress(Skarrow_LevelLoader_t* self, float fraction, const QorvMethod*)
{
    if (Alive(self))
        Skarrow_LevelLoader_SetWarmUpProgress(self, fraction, nullptr);
}

extern "C" void Skarrow_LevelLoader_ReleaseBackground(Skarrow_LevelLoader_t* self, const QorvMethod*)
{
    Skarrow_UITexture_t* background = NullCheck(self)->Background;
    if (!Alive(background))
        return;
    // The texture is reached through the background component, so it has to be fetched and
    // unloaded before that component is destroyed.
    VexelEngine_Texture_t* texture = Skarrow_UITexture_get_mainTexture(background, nullptr);
    if (Alive(texture))
        VexelEngine_Resources_UnloadAsset_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(texture), nullptr);
    // The pointer is read again from the loader because the unload call came in between. Just the
    // component is destroyed here, not its game object.
    if (Alive(self) && Alive(self->Background))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(self->Background), nullptr);
}

// The diagnostic log: compiled in only with ENABLE_LOADLEVEL_LOGS.
namespace
{
// Without the define nothing calls this function, and the attribute keeps the compiler from
// warning about it.
[[maybe_unused]] void LogLine(QorvString* message, bool warning)
{
    const std::u16string_view text = View(message);
    char prefix[48];
    std::snprintf(prefix, sizeof(prefix), "LevelLoader: frame %d ",
                  int(VexelEngine_Time_get_frameCount_Wrapper(nullptr)));
    // Each char is widened to one UTF-16 unit, which is correct because the prefix is plain ASCII.
    std::u16string line(prefix, prefix + std::char_traits<char>::length(prefix));
    line.append(text);
    auto* object = reinterpret_cast<QorvObject*>(Text(line));
    if (warning)
        VexelEngine_Debug_LogWarning_Object(object, nullptr);
    else
        VexelEngine_Debug_Log_Object(object, nullptr);
}
} // namespace

extern "C" void Skarrow_LevelLoader_Log(Skarrow_LevelLoader_t*, [[maybe_unused]] QorvString* message,
                                        const QorvMethod*)
{
#if defined(ENABLE_LOADLEVEL_LOGS)
    LogLine(message, false);
#endif
}

extern "C" void Skarrow_LevelLoader_LogWarning(Skarrow_LevelLoader_t*, [[maybe_unused]] QorvString* message,
                                               const QorvMethod*)
{
#if defined(ENABLE_LOADLEVEL_LOGS)
    LogLine(message, true);
#endif
}

// Errors go to the game log in every build, unlike the two methods above, which do nothing without
// the define.
extern "C" void Skarrow_LevelLoader_LogError(Skarrow_LevelLoader_t*, QorvString* message, VexelEngine_Object_t* context,
                                             const QorvMethod*)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(message), context, nullptr);
}

// --- The loading routine ------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_LevelLoaderStart_get_Current(Skarrow_LevelLoaderStart_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// State 0 shows the tip and starts the preparation, state 1 drives it and then starts the scene
// load, and state 2 is the end. Returning true asks to be called again. The loader is checked
// after each call that may run other code, and the routine ends quietly once it is gone.
extern "C" bool Skarrow_LevelLoaderStart_MoveNext(Skarrow_LevelLoaderStart_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LevelLoaderStart_MoveNext);
    Skarrow_LevelLoader_t* loader = NullCheck(self)->loader;
    self->current = nullptr;
    if (!Alive(loader))
        return false;
    if (self->state == 0)
    {
        Skarrow_LevelLoader_ShowTip(loader, nullptr);
        if (!Alive(loader))
            return false;
        // Refreshes the label's panel by hand, so the new tip is applied before the preparation
        // starts its work.
        if (Alive(loader->BodyLabel))
        {
            auto* panel = reinterpret_cast<Skarrow_UIPanel_t*>(reinterpret_cast<Skarrow_UIWidget_t*>(loader->BodyLabel)->panel);
            if (Alive(panel))
                Skarrow_UIPanel_Refresh(panel, nullptr);
        }
        // The preparation is stepped by this routine and not started as a coroutine of its own, so
        // the values it yields can be read as progress.
        self->preparation = Skarrow_PresentationAssetCache_Prepare(Skarrow_PresentationAssetCache_get_Instance(nullptr),
                                                                   nullptr);
        if (!Alive(loader))
            return false;
        loader->Progress = 0.0f;
        LogStep(loader, "tip shown, preparing");
        // There is no return here, so the first preparation step runs in the same call.
        self->state = 1;
    }
    if (self->state == 1)
    {
        QorvClass* enumerator = QORV_CLASS("System.Collections.IEnumerator");
        // A null preparation counts as finished, and loading goes straight on.
        if (self->preparation != nullptr &&
            qorv::codegen::CallInterface<bool>(self->preparation, enumerator, System_Collections_IEnumerator_MoveNext_Slot))
        {
            QorvObject* value =
                qorv::codegen::CallInterface<QorvObject*>(self->preparation, enumerator, System_Collections_IEnumerator_get_Current_Slot);
            if (!Alive(loader))
                return false;
            QorvClass* single = QORV_CLASS("System.Single");
            // Just a boxed float counts as progress: 0.5 puts the bar at 0.2 * 0.5 = 0.1. Any
            // other value leaves the bar where it is. Either way the outer routine yields null, so
            // the yielded object never reaches the engine.
            if (value != nullptr && value->klass == single)
                loader->Progress = loader->PreparationShare * qorv::codegen::Unbox<float>(value, single);
            return true;
        }
        if (!Alive(loader))
            return false;
        // Sets the full share whatever was reported last, so the scene load starts from the right
        // place on the bar.
        loader->Progress = loader->PreparationShare;
        LogStep(loader, "prepared, loading the game scene");
        if (!Alive(loader))
            return false;
        QorvString* scene = Skarrow_SceneNames_Statics(QORV_CLASS("Skarrow.SceneNames"))->GameScene;
        // Loaded additively, so the loading screen's own scene isn't replaced while the game scene
        // comes in.
        loader->LoadOperation = VexelEngine_SceneManagement_SceneManager_LoadSceneAsync(scene, kAdditive, nullptr);
        if (!Alive(loader))
            return false;
        // Has to come after LoadOperation is stored, because the waiting routine reads that field
        // and takes null to mean that loading is over.
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(loader), Skarrow_LevelLoader_WaitForLevel(loader, nullptr),
            nullptr);
        // Stored before the operation is yielded, so the next call ends the routine. From here on
        // the waiting routine does the rest.
        self->state = 2;
        if (!Alive(loader))
            return false;
        self->current = reinterpret_cast<QorvObject*>(loader->LoadOperation);
        return true;
    }
    return false;
}

extern "C" void Skarrow_LevelLoaderStart_Reset(Skarrow_LevelLoaderStart_t*, const QorvMethod*)
{
    // A routine runs once. Another run needs a new routine object.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_LevelLoaderStart_Dispose(Skarrow_LevelLoaderStart_t* self, const QorvMethod*)
{
    // State 2 matches no step in MoveNext, so a call after disposal returns false.
    NullCheck(self)->state = 2;
}

// --- The waiting routine ------------------------------------------------------------------------

namespace
{
// The routine moves through these values in rising order and skips kSignInGrace when there is no
// social host. kLoading must stay 0, the state of a new routine object.
enum WaitState : int32_t
{
    kLoading = 0,
    kSignInGrace = 1,
    kWarmUpStart = 2,
    kWarmingUp = 3,
    kRelease = 4,
    kEnded = 5,
};
} // namespace

extern "C" QorvObject* Skarrow_LevelLoaderWait_get_Current(Skarrow_LevelLoaderWait_t*, const QorvMethod*)
{
    // Every wait of this routine is for a single frame, so there is never an object to hand to the
    // engine.
    return nullptr;
}

// Each block checks its own state and either returns or falls through to the next, so one call can
// pass several steps. The loader is tested again after calls that may destroy it.
extern "C" bool Skarrow_LevelLoaderWait_MoveNext(Skarrow_LevelLoaderWait_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LevelLoaderWait_MoveNext);
    Skarrow_LevelLoader_t* loader = NullCheck(self)->loader;
    QorvClass* loaderClass = QORV_CLASS("Skarrow.LevelLoader");
    if (!Alive(loader))
        return false;
    if (self->state == kLoading)
    {
        VexelEngine_AsyncOperation_t* operation = loader->LoadOperation;
        if (operation != nullptr && !VexelEngine_AsyncOperation_get_isDone_Wrapper(operation, nullptr))
        {
            // The factor stretches a reported 0.9 to 0.999. With the default shares that gives 0.2
            // + 0.999 * 0.4 = 0.5996, just under the 0.6 where the warm-up begins.
            loader->Progress = loader->PreparationShare +
                               VexelEngine_AsyncOperation_get_progress_Wrapper(operation, nullptr) * 1.11f * loader->LoadShare;
            return true;
        }
        LogStep(loader, "game scene loaded");
        if (!Alive(loader))
            return false;
        // Asks whether a host exists before anything fetches the social manager. Without one there
        // is no sign-in to wait for.
        if (!Skarrow_SocialManager_get_HostExists(nullptr))
        {
            self->state = kWarmUpStart;
            return true;
        }
        // Replaces the long initial hold with a deadline: a scene that finishes loading at second
        // 12 waits until second 14 at the latest. The sign-in state is then checked in the same
        // call.
        Skarrow_LevelLoader_Statics(loaderClass)->HoldScreensUntil = Now() + kSignInGraceSeconds;
        self->state = kSignInGrace;
    }
    if (self->state == kSignInGrace)
    {
        Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
        // The wait goes on just while the sign-in state is 1 and the deadline hasn't passed. Any
        // other state, or a missing manager, ends it early.
        if (social != nullptr && Skarrow_SocialManager_get_GameCenterSignInState(social, nullptr) == 1 &&
            Now() < Skarrow_LevelLoader_Statics(loaderClass)->HoldScreensUntil)
            return true;
        self->state = kWarmUpStart;
        return true;
    }
    if (self->state == kWarmUpStart)
    {
        // Raised before the preload is started, so the pool has the larger budget from its first
        // frame. The next step puts the normal value back.
        Skarrow_ObjectPool_Statics(QORV_CLASS("Skarrow.ObjectPool"))->FrameBudgetMs = kWarmUpBudgetMs;
        // The warm-up's share starts from its beginning, also when the pool has nothing to make.
        Skarrow_LevelLoader_SetWarmUpProgress(loader, 0.0f, nullptr);
        LogStep(loader, "warming up the object pool");
        if (!Alive(loader))
            return false;
        auto* callback = qorv::codegen::New<System_Action_1_Single_t>(QORV_CLASS("System.Action<System.Single>"));
        // Binds the callback to this loader, so each report of the pool arrives in
        // OnWarmUpProgress and moves the bar.
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback), reinterpret_cast<QorvObject*>(loader),
                                         QORV_METHOD("Skarrow.LevelLoader::OnWarmUpProgress"));
        Skarrow_ObjectPool_PreloadWithProgress(callback, nullptr);
        // Falls through to the next block, so a pool that has nothing left to make costs no extra
        // frame here.
        self->state = kWarmingUp;
        if (!Alive(loader))
            return false;
    }
    if (self->state == kWarmingUp)
    {
        // Asks the pool itself and doesn't count on the callback, which may never be called.
        if (Skarrow_ObjectPool_get_IsPreloading(nullptr))
            return true;
        Skarrow_ObjectPool_Statics(QORV_CLASS("Skarrow.ObjectPool"))->FrameBudgetMs = kNormalBudgetMs;
        // The bar is full when the warm-up is over, also when the pool's preload ran before the
        // loader asked for it (it reports to the first caller only).
        Skarrow_LevelLoader_SetWarmUpProgress(loader, 1.0f, nullptr);
        // Zero lies in the past on the startup clock, so a comparison with the current time no
        // longer holds a screen back.
        Skarrow_LevelLoader_Statics(loaderClass)->HoldScreensUntil = 0.0f;
        LogStep(loader, "warmed up, the first screen may show");
        VexelEngine_Resources_UnloadUnusedAssets_Wrapper(nullptr);
        if (!Alive(loader))
            return false;
        // The release is left to the next step, a frame later, so the hold is already lifted when
        // the loading screen goes.
        self->state = kRelease;
        return true;
    }
    if (self->state == kRelease)
    {
        LogStep(loader, "loading screen released");
        if (!Alive(loader))
            return false;
        // The loader's object goes at the end of this frame and its routines with it, so the one
        // collection runs now, after the background is released.
        VexelEngine_Object_Destroy_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(loader)), nullptr);
        // The loader was only marked for destruction above, so its background can still be reached
        // in this frame.
        if (Alive(loader))
            Skarrow_LevelLoader_ReleaseBackground(loader, nullptr);
        // Collects up to the oldest generation. The pause falls at the end of loading and not in
        // the middle of play.
        System_GC_InternalCollect(System_GC_get_MaxGeneration(nullptr), nullptr);
        // Should the routine be resumed once more in spite of the destruction, this state makes
        // MoveNext return false.
        self->state = kEnded;
        return true;
    }
    return false;
}

extern "C" void Skarrow_LevelLoaderWait_Reset(Skarrow_LevelLoaderWait_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_LevelLoaderWait_Dispose(Skarrow_LevelLoaderWait_t* self, const QorvMethod*)
{
    // Ends the routine at whatever step it has reached: no block in MoveNext matches this state.
    NullCheck(self)->state = kEnded;
}
