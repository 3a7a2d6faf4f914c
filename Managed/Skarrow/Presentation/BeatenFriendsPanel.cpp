// Skarrow.BeatenFriendsPanel and its routines (BeatenFriendsPanel.decl).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/BeatenFriendsDelayedHighscore.h"
#include "Skarrow/BeatenFriendsPanel.h"
#include "Skarrow/BeatenFriendsSequence.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/Friend.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialPictureHandler.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/WidgetAlphaFade.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/WaitForSeconds.h"
#include "Skarrow/BeatenFriendsPanel.usages.h"

using qorv::codegen::NullCheck;
using BeatenPanel = Skarrow_BeatenFriendsPanel_t;

namespace SkarrowBeatenFriends
{
// Compared with the engine's platform number in get_Mode; Game Center is considered on this
// platform alone.
constexpr int32_t kIphonePlatform = 8;

using SkarrowUI::Alive;

// An unassigned or destroyed object is passed over, as in the helpers below, so the routines need
// no test of their own for each widget.
void ShowObject(VexelEngine_GameObject_t* object, bool shown)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, shown, nullptr);
}

// Null text is written as the empty string, so the label is cleared and does not keep its former
// text.
void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text != nullptr ? text : qorv::codegen::NewString(""), nullptr);
}

void SetAlpha(Skarrow_UILabel_t* label, float alpha)
{
    if (Alive(label))
        Skarrow_UIWidget_set_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(label), alpha, nullptr);
}

std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* Decimal(int32_t value)
{
    return qorv::codegen::NewString(std::to_string(value).c_str());
}

// Without a profile the high score counts as 0, and the panel shows "0".
int32_t CurrentHighscore()
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    return profile != nullptr ? Skarrow_PlayerProfile_get_Highscore(profile, nullptr) : 0;
}

// Joins the host test, the instance and the liveness test, so callers need just one null check
// before they use the manager.
Skarrow_SocialManager_t* LiveSocialManager()
{
    if (!Skarrow_SocialManager_get_HostExists(nullptr))
        return nullptr;
    Skarrow_SocialManager_t* manager = Skarrow_SocialManager_get_Instance(nullptr);
    return Alive(manager) ? manager : nullptr;
}

// Keeps the order of the vector. An empty vector gives an array of length 0, not null, which is
// why callers take the length without a test.
QorvArray* NewFriendArray(const std::vector<Skarrow_Friend_t*>& friends, QorvClass* friendClass)
{
    QorvArray* made = qorv::codegen::NewArray(friendClass, static_cast<int32_t>(friends.size()));
    for (size_t i = 0; i < friends.size(); ++i)
        qorv::codegen::ArrayElement<Skarrow_Friend_t*>(made, static_cast<int32_t>(i)) = friends[i];
    return made;
}

// The high score caption and value with their texts.
void WriteHighscore(BeatenPanel* self)
{
    SetText(self->highscoreCaption, Skarrow_Strings_Get(758, nullptr));
    SetText(self->highscoreValue, Decimal(CurrentHighscore()));
}

QorvObject* StartRoutine(BeatenPanel* self, QorvObject* routine)
{
    return reinterpret_cast<QorvObject*>(VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), routine, nullptr));
}

// Fills in widget, duration and target only; the fade reads its starting alpha itself on its first
// step. The panel has to be alive because the fade runs as its coroutine.
void StartFade(BeatenPanel* self, Skarrow_UIWidget_t* widget, float duration, float alpha, QorvClass* fadeClass)
{
    if (!Alive(widget) || !Alive(self))
        return;
    auto* fade = qorv::codegen::New<Skarrow_WidgetAlphaFade_t>(fadeClass);
    fade->widget = widget;
    fade->duration = duration;
    fade->target = alpha;
    StartRoutine(self, reinterpret_cast<QorvObject*>(fade));
}

QorvObject* NewWait(float seconds, QorvClass* waitClass)
{
    auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(waitClass);
    wait->m_Seconds = seconds;
    return reinterpret_cast<QorvObject*>(wait);
}
} // namespace SkarrowBeatenFriends

using namespace SkarrowBeatenFriends;

extern "C" void Skarrow_BeatenFriendsPanel_ctor(BeatenPanel* self, const QorvMethod*)
{
    // Mode 0 means not decided yet; get_Mode replaces it with 1, 2 or 3.
    NullCheck(self)->mode = 0;
}

// Builds a new array and leaves the given one as it was. Null entries are dropped, so callers may
// read each score directly, and a null input gives an empty array.
extern "C" QorvArray* Skarrow_BeatenFriendsPanel_SortByScore(QorvArray* friends, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BeatenFriendsPanel_SortByScore);
    std::vector<Skarrow_Friend_t*> sorted;
    for (int32_t i = 0; friends != nullptr && i < qorv::codegen::ArrayLength(friends); ++i)
        if (Skarrow_Friend_t* entry = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i))
            sorted.push_back(entry);
    // Highest score first, and the stable sort keeps friends with equal scores in their given
    // order: 50, 80, 50 becomes 80, first 50, second 50.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](Skarrow_Friend_t* a, Skarrow_Friend_t* b) { return a->score > b->score; });
    return NewFriendArray(sorted, QORV_CLASS("Skarrow.Friend"));
}

// Worked out on the first call and kept in the panel, so later changes of the friends or the high
// score do not alter the result. The mode, the top friend and sharing all build on this one list.
extern "C" QorvArray* Skarrow_BeatenFriendsPanel_GetPassedFriends(BeatenPanel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BeatenFriendsPanel_GetPassedFriends);
    if (NullCheck(self)->passedFriends != nullptr)
        return self->passedFriends;
    std::vector<Skarrow_Friend_t*> passed;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_SocialManager_t* social = LiveSocialManager();
    // When the profile or the social manager is missing the list stays empty, and that empty list
    // is kept as well.
    if (profile != nullptr && social != nullptr)
    {
        const int32_t previous = Skarrow_PlayerProfile_get_PreviousHighscore(profile, nullptr);
        const int32_t best = Skarrow_PlayerProfile_get_Highscore(profile, nullptr);
        QorvArray* source =
            Skarrow_BeatenFriendsPanel_SortByScore(Skarrow_SocialManager_get_Friends(social, nullptr), nullptr);
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(source); ++i)
        {
            Skarrow_Friend_t* entry = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(source, i);
            // The lower bound is included and the upper one is not. With a previous score of 100
            // and a new one of 250, friends at 100 and 249 were passed, and one at 250 was not.
            if (entry->score >= previous && entry->score < best)
                passed.push_back(entry);
        }
    }
    NullCheck(self)->passedFriends = NewFriendArray(passed, QORV_CLASS("Skarrow.Friend"));
    return self->passedFriends;
}

extern "C" Skarrow_Friend_t* Skarrow_BeatenFriendsPanel_GetTopFriend(BeatenPanel* self, const QorvMethod*)
{
    // A separate flag is needed because null is a valid answer: it means that nobody was passed,
    // and must not start the search again.
    if (NullCheck(self)->topFriendKnown)
        return self->topFriend;
    QorvArray* passed = Skarrow_BeatenFriendsPanel_GetPassedFriends(self, nullptr);
    Skarrow_Friend_t* top = nullptr;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(passed); ++i)
    {
        Skarrow_Friend_t* entry = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(passed, i);
        // A later friend has to score strictly more, so among equal scores the earlier one stays
        // on top.
        if (top == nullptr || entry->score > top->score)
            top = entry;
    }
    self->topFriend = top;
    self->topFriendKnown = true;
    return top;
}

// Decides once which panel fits: 1 for the plain one, 2 for Game Center, 3 for the social network.
// The result is stored, so signing in afterwards does not change it for this panel.
extern "C" int32_t Skarrow_BeatenFriendsPanel_get_Mode(BeatenPanel* self, const QorvMethod*)
{
    if (NullCheck(self)->mode != 0)
        return self->mode;
    int32_t mode = 1;
    Skarrow_SocialManager_t* social = LiveSocialManager();
    // In the editor the sign-in state is not asked; a debug switch chooses between the social and
    // the plain panel.
    if (VexelEngine_Application_get_isEditor_Wrapper(nullptr))
    {
        mode = Skarrow_DebugFlags_Statics(nullptr)->debugSwitch1 ? 3 : 1;
    }
    else if (social != nullptr)
    {
        const bool sessionOpen = Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr);
        const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
        // An open Facebook session comes before Game Center, so a player signed in to both gets
        // mode 3.
        if (sessionOpen)
            mode = 3;
        else if (platform == kIphonePlatform && Skarrow_SocialManager_get_IsGameCenterSignedIn(social, nullptr))
            mode = 2;
    }
    // The other two modes need a friend to show. With an open session but nobody passed, 3 falls
    // back to 1; SequenceClosing relies on this when it counts the friends.
    if (Skarrow_BeatenFriendsPanel_GetTopFriend(self, nullptr) == nullptr)
        mode = 1;
    self->mode = mode;
    return mode;
}

// The mode is 1, 2 or 3 here, so one of the three panels is switched on and the other two off. The
// friends group accompanies modes 2 and 3.
extern "C" void Skarrow_BeatenFriendsPanel_ShowModePanel(BeatenPanel* self, const QorvMethod*)
{
    const int32_t mode = Skarrow_BeatenFriendsPanel_get_Mode(self, nullptr);
    ShowObject(self->friendsGroup, true);
    ShowObject(self->plainPanel, mode == 1);
    ShowObject(self->gameCenterPanel, mode == 2);
    ShowObject(self->socialPanel, mode == 3);
    if (mode == 1)
        ShowObject(self->friendsGroup, false);
}

extern "C" void Skarrow_BeatenFriendsPanel_PlayIntro(BeatenPanel* self, const QorvMethod*)
{
    NullCheck(self);
    // These labels are made transparent instead of inactive, because the sequence brings them back
    // by raising their alpha.
    SetAlpha(self->highscoreCaption, 0.0f);
    SetAlpha(self->highscoreValue, 0.0f);
    SetAlpha(self->passedCaption, 0.0f);
    SetText(self->introLabelB, Skarrow_Strings_Get(762, nullptr));
    SetText(self->introLabelA, Skarrow_Strings_Get(761, nullptr));
    ShowObject(self->friendsGroup, false);
    ShowObject(self->plainPanel, false);
    ShowObject(self->gameCenterPanel, false);
    ShowObject(self->socialPanel, false);
    // Started after everything is hidden, since the sequence's first step already shows the high
    // score.
    if (Alive(self))
        StartRoutine(self, Skarrow_BeatenFriendsPanel_MainSequence(self, nullptr));
}

// Creates the routine without running any of it. The steps happen in MoveNext once the routine has
// been started as a coroutine.
extern "C" QorvObject* Skarrow_BeatenFriendsPanel_MainSequence(BeatenPanel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BeatenFriendsPanel_MainSequence);
    auto* routine = qorv::codegen::New<Skarrow_BeatenFriendsSequence_t>(QORV_CLASS("Skarrow.BeatenFriendsSequence"));
    routine->owner = NullCheck(self);
    return reinterpret_cast<QorvObject*>(routine);
}

// Returns the routine unstarted, so the caller has to start it; PlayIntro does so only for the
// main sequence.
extern "C" QorvObject* Skarrow_BeatenFriendsPanel_PlayDelayedHighscore(BeatenPanel* self, float seconds,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BeatenFriendsPanel_PlayDelayedHighscore);
    auto* routine = qorv::codegen::New<Skarrow_BeatenFriendsDelayedHighscore_t>(
        QORV_CLASS("Skarrow.BeatenFriendsDelayedHighscore"));
    routine->owner = NullCheck(self);
    routine->seconds = seconds;
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" void Skarrow_BeatenFriendsPanel_FadeChildren(BeatenPanel* self, VexelEngine_GameObject_t* target, float duration,
                                                        float alpha, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BeatenFriendsPanel_FadeChildren);
    if (!Alive(target))
        return;
    // The true includes inactive widgets. SequenceClosing depends on it, as it fades the friends
    // group before switching it on.
    QorvArray* widgets = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(VexelEngine_GameObject_get_transform_Wrapper(target, nullptr)),
        SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIWidget")), true, nullptr);
    QorvClass* fadeClass = QORV_CLASS("Skarrow.WidgetAlphaFade");
    // Each widget gets a fade of its own, and StartFade skips missing ones. All of them end at the
    // same alpha, whatever they had before.
    for (int32_t i = 0; widgets != nullptr && i < qorv::codegen::ArrayLength(widgets); ++i)
        StartFade(self, qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(widgets, i), duration, alpha, fadeClass);
}

// Reached in two ways: through the delegate when a requested picture arrives, and directly from
// SequenceOpening with a null user. The user is not looked at.
extern "C" void Skarrow_BeatenFriendsPanel_OnFriendPicture(BeatenPanel* self, Skarrow_SocialUser_t*,
                                                           VexelEngine_Texture2D_t* texture, const QorvMethod*)
{
    // The picture may arrive after the widget is gone, and a null texture leaves the present
    // picture in place.
    if (Alive(NullCheck(self)->friendPicture) && texture != nullptr)
        Skarrow_UITexture_set_mainTexture(self->friendPicture, reinterpret_cast<VexelEngine_Texture_t*>(texture),
                                          nullptr);
}

// Shares the same kept list that decided the mode; with nobody passed, the manager is not called.
extern "C" void Skarrow_BeatenFriendsPanel_ShareHighscore(BeatenPanel* self, const QorvMethod*)
{
    QorvArray* passed = Skarrow_BeatenFriendsPanel_GetPassedFriends(self, nullptr);
    if (qorv::codegen::ArrayLength(passed) == 0)
        return;
    if (Skarrow_SocialManager_t* social = LiveSocialManager())
        Skarrow_SocialManager_ShareHighscore(social, passed, nullptr);
}

extern "C" void Skarrow_BeatenFriendsPanel_StartLogin(BeatenPanel*, const QorvMethod*)
{
    if (Skarrow_SocialManager_t* social = LiveSocialManager())
        Skarrow_SocialManager_StartFacebookLogin(social, nullptr, nullptr);
}

// SequenceClosing hides the share object when this is false, that is, for an age-restricted
// player.
extern "C" bool Skarrow_BeatenFriendsPanel_get_IsSocialNetworkSupported(const QorvMethod*)
{
    return !Skarrow_SocialManager_get_IsAgeRestricted(nullptr);
}

// --- BeatenFriendsSequence -------------------------------------------------------------------------

namespace SkarrowBeatenFriends
{
// Shared by both routines below. Start has to stay 0, because a new routine begins there without
// its state being set.
enum SequenceState : int32_t
{
    kSequenceStart = 0,
    kSequenceWaited = 1,
    kSequenceEnded = 2,
};

// The top friend's name and picture request, and the high score shown at once.
void SequenceOpening(BeatenPanel* owner, QorvClass* handlerClass, const QorvMethod* pictureMethod)
{
    if (Skarrow_Friend_t* top = Skarrow_BeatenFriendsPanel_GetTopFriend(owner, nullptr))
    {
        SetText(owner->friendName, Skarrow_Friend_get_Name(top, nullptr));
        // Checked again after the calls above, because fields of the panel are read from here on.
        if (!Alive(owner))
            return;
        if (!VexelEngine_Application_get_isEditor_Wrapper(nullptr))
        {
            // A friend with a network user gets the picture by request, delivered later through
            // the delegate. For one without, a picture already held is shown at once.
            if (top->socialNetworkUser != nullptr)
            {
                if (Skarrow_SocialManager_t* social = LiveSocialManager())
                {
                    // The delegate is made once and kept on the panel, so another request uses the
                    // same one.
                    if (owner->pictureHandler == nullptr)
                    {
                        auto* handler = qorv::codegen::New<Skarrow_SocialPictureHandler_t>(handlerClass);
                        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                                         reinterpret_cast<QorvObject*>(owner), pictureMethod);
                        owner->pictureHandler = handler;
                    }
                    Skarrow_SocialManager_LoadFriendPicture(social, top, owner->pictureHandler, nullptr);
                }
            }
            else if (VexelEngine_Texture2D_t* photo = Skarrow_Friend_get_Picture(top, nullptr))
            {
                Skarrow_BeatenFriendsPanel_OnFriendPicture(owner, nullptr, photo, nullptr);
            }
        }
    }
    // Reached without a top friend too, so the high score appears in every mode.
    if (!Alive(owner))
        return;
    WriteHighscore(owner);
    SetAlpha(owner->highscoreCaption, 1.0f);
    SetAlpha(owner->highscoreValue, 1.0f);
}

// The passed friends and the follow-up panel.
void SequenceClosing(BeatenPanel* owner)
{
    // A mode other than 1 means that a top friend exists, so the count below is at least 1.
    if (Skarrow_BeatenFriendsPanel_get_Mode(owner, nullptr) != 1)
    {
        SetText(owner->passedCaption, Skarrow_Strings_Get(759, nullptr));
        SetAlpha(owner->passedCaption, 1.0f);
        // The order matters: the widgets are set to alpha 0 while the group is still hidden, then
        // it is switched on and faded in over half a second. Switched on first, it would show at
        // its old alpha.
        Skarrow_BeatenFriendsPanel_FadeChildren(owner, owner->friendsGroup, 0.0f, 0.0f, nullptr);
        ShowObject(owner->friendsGroup, true);
        Skarrow_BeatenFriendsPanel_FadeChildren(owner, owner->friendsGroup, 0.5f, 1.0f, nullptr);
        const int32_t count = qorv::codegen::ArrayLength(Skarrow_BeatenFriendsPanel_GetPassedFriends(owner, nullptr));
        if (Alive(owner->othersLabel))
        {
            VexelEngine_GameObject_t* others = SkarrowUI::GameObjectOf(owner->othersLabel);
            // The top friend is already shown by name, so the label counts the rest: four passed
            // friends give the text followed by 3. With a single one there is no rest, and the
            // label is hidden.
            if (count > 1)
            {
                ShowObject(others, true);
                const std::string text = Utf8(Skarrow_Strings_Get(760, nullptr)) +
                                         std::to_string(count - 1);
                SetText(owner->othersLabel, qorv::codegen::NewString(text.c_str()));
            }
            else
            {
                ShowObject(others, false);
            }
        }
        if (!Skarrow_BeatenFriendsPanel_get_IsSocialNetworkSupported(nullptr))
            ShowObject(owner->shareOnlyObject, false);
    }
    // Runs for mode 1 as well, where it is the step that brings up the plain panel.
    if (Alive(owner))
        Skarrow_BeatenFriendsPanel_ShowModePanel(owner, nullptr);
}
} // namespace SkarrowBeatenFriends

extern "C" QorvObject* Skarrow_BeatenFriendsSequence_get_Current(Skarrow_BeatenFriendsSequence_t* self,
                                                                 const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Works in two steps. The first call shows the opening and yields a wait of one second; the second
// shows the closing and ends the routine.
extern "C" bool Skarrow_BeatenFriendsSequence_MoveNext(Skarrow_BeatenFriendsSequence_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BeatenFriendsSequence_MoveNext);
    BeatenPanel* owner = NullCheck(self)->owner;
    // Cleared at each step, so the wait from the previous one is not handed out again.
    self->current = nullptr;
    // A destroyed panel ends the routine quietly, before any of its fields are read.
    if (self->state == kSequenceEnded || !Alive(owner))
        return false;
    if (self->state == kSequenceStart)
    {
        SequenceOpening(owner, QORV_CLASS("Skarrow.SocialPictureHandler"),
                        QORV_METHOD("Skarrow.BeatenFriendsPanel::OnFriendPicture"));
        // The opening may have ended early because the panel was gone; then there is nothing left
        // to wait for.
        if (!Alive(owner))
            return false;
        self->current = NewWait(1.0f, QORV_CLASS("VexelEngine.WaitForSeconds"));
        self->state = kSequenceWaited;
        return true;
    }
    // Set before the closing runs, so if that raises an exception, another call does not run it a
    // second time.
    self->state = kSequenceEnded;
    SequenceClosing(owner);
    return false;
}

extern "C" void Skarrow_BeatenFriendsSequence_Reset(Skarrow_BeatenFriendsSequence_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Moves the state to ended, so a later MoveNext returns false without touching the panel.
extern "C" void Skarrow_BeatenFriendsSequence_Dispose(Skarrow_BeatenFriendsSequence_t* self, const QorvMethod*)
{
    NullCheck(self)->state = kSequenceEnded;
}

// --- BeatenFriendsDelayedHighscore -----------------------------------------------------------------

extern "C" QorvObject* Skarrow_BeatenFriendsDelayedHighscore_get_Current(Skarrow_BeatenFriendsDelayedHighscore_t* self,
                                                                         const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Waits for the given seconds on the first call. On the second it writes the high score and starts
// the fades, without waiting for them to finish.
extern "C" bool Skarrow_BeatenFriendsDelayedHighscore_MoveNext(Skarrow_BeatenFriendsDelayedHighscore_t* self,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BeatenFriendsDelayedHighscore_MoveNext);
    BeatenPanel* owner = NullCheck(self)->owner;
    self->current = nullptr;
    if (self->state == kSequenceEnded || !Alive(owner))
        return false;
    if (self->state == kSequenceStart)
    {
        self->current = NewWait(self->seconds, QORV_CLASS("VexelEngine.WaitForSeconds"));
        self->state = kSequenceWaited;
        return true;
    }
    self->state = kSequenceEnded;
    // The texts are written before the fades start, so the labels, transparent since PlayIntro,
    // come up with the right score.
    WriteHighscore(owner);
    QorvClass* fadeClass = QORV_CLASS("Skarrow.WidgetAlphaFade");
    StartFade(owner, reinterpret_cast<Skarrow_UIWidget_t*>(owner->highscoreCaption), 0.5f, 1.0f, fadeClass);
    // The first fade has been started by now, so the panel is checked again before another of its
    // fields is read.
    if (Alive(owner))
        StartFade(owner, reinterpret_cast<Skarrow_UIWidget_t*>(owner->highscoreValue), 0.5f, 1.0f, fadeClass);
    return false;
}

extern "C" void Skarrow_BeatenFriendsDelayedHighscore_Reset(Skarrow_BeatenFriendsDelayedHighscore_t*,
                                                            const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_BeatenFriendsDelayedHighscore_Dispose(Skarrow_BeatenFriendsDelayedHighscore_t* self,
                                                              const QorvMethod*)
{
    NullCheck(self)->state = kSequenceEnded;
}

// --- WidgetAlphaFade -------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_WidgetAlphaFade_get_Current(Skarrow_WidgetAlphaFade_t*, const QorvMethod*)
{
    // There is no wait object to give: each step covers the time of one frame, and the next step
    // follows with the next frame.
    return nullptr;
}

// Each call moves the alpha one frame further. It returns false once the target is reached, or as
// soon as the widget is destroyed.
extern "C" bool Skarrow_WidgetAlphaFade_MoveNext(Skarrow_WidgetAlphaFade_t* self, const QorvMethod*)
{
    if (NullCheck(self)->ended || !Alive(self->widget))
        return false;
    // The starting alpha is read on the first step and not when the fade is made, so the fade
    // continues from whatever the widget shows at that moment.
    if (!self->started)
    {
        self->started = true;
        self->start = Skarrow_UIWidget_get_alpha(self->widget, nullptr);
        self->t = 0.0f;
    }
    // A duration of 0 or less gives a full step, which avoids the division and sets the target at
    // once. With 0.5 seconds and frames of 0.1, each step is 0.2, so a fade from 0 to 1 stands at
    // 0.4 after two steps.
    const float step = self->duration > 0.0f ? VexelEngine_Time_get_deltaTime_Wrapper(nullptr) / self->duration : 1.0f;
    float t = self->t + step;
    // Keeps the last step from running past the target: 0.9 plus 0.2 becomes 1.
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    self->t = t;
    Skarrow_UIWidget_set_alpha(self->widget, self->start + (self->target - self->start) * t, nullptr);
    // The target alpha has been written just above, so the fade can end in this same step.
    if (t >= 1.0f)
    {
        self->ended = true;
        return false;
    }
    return true;
}

extern "C" void Skarrow_WidgetAlphaFade_Reset(Skarrow_WidgetAlphaFade_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Stops the fade where it is; the widget keeps the alpha of the last step.
extern "C" void Skarrow_WidgetAlphaFade_Dispose(Skarrow_WidgetAlphaFade_t* self, const QorvMethod*)
{
    NullCheck(self)->ended = true;
}
