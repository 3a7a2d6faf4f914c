// Skarrow.RaceEntry, FriendRaceNotifier and FriendRaceBanner (FriendRace.decl). Main thread only.
//
// The run's events, the banner's widgets and the mission report may run script code that drops
// the notifier or the banner: each looks itself up again before touching its fields.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendRaceBanner.h"
#include "Skarrow/FriendRaceNotifier.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RaceCompetition.h"
#include "Skarrow/RaceEntry.h"
#include "Skarrow/RaceOptions.h"
#include "Skarrow/RaceParticipant.h"
#include "Skarrow/SocialFriendsScreen.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/SocialUser.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/FriendRace.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;
using RaceNotifier = Skarrow_FriendRaceNotifier_t;
using RaceBanner = Skarrow_FriendRaceBanner_t;
using RaceEntry = Skarrow_RaceEntry_t;

namespace SkarrowFriendRace
{
// The classes' constants (their declaration).
constexpr int32_t kCompetitionCaption = 92;
// String id of the caption for the player's own highscore and for friend and editor entries;
// competition notices use the id above.
constexpr int32_t kHighscoreCaption = 93;
constexpr int32_t kPassedFriendGoal = 18;
constexpr char kPassedText[] = "Passed!";
// Seconds for one slide, in or out.
constexpr float kSlideTime = 0.5f;
// The banner's states run hidden, sliding in, shown, sliding out and back to hidden. A state of 0
// matches none of them and is treated by the notifier's Update like a hidden banner.
constexpr int32_t kStateShown = 1;
constexpr int32_t kStateHidden = 2;
constexpr int32_t kStateSlidingIn = 3;
constexpr int32_t kStateSlidingOut = 4;
constexpr int32_t kIPhonePlatform = 8;
// Where an entry came from. ShowEntryTarget chooses the caption, the picture, the badge and the
// mission report by it.
constexpr int32_t kSourceCompetition = 0;
constexpr int32_t kSourceFriend = 1;
constexpr int32_t kSourceEditor = 2;
// Size of the widget list and of baseAlphas, which share their order. Index 4, the picture, also
// supplies the badge's alpha.
constexpr int32_t kFadedWidgets = 5;

// An unchecked cast: the caller must pass a label, a texture or another kind of widget.
Skarrow_UIWidget_t* AsWidget(void* widget)
{
    return reinterpret_cast<Skarrow_UIWidget_t*>(widget);
}

// The five faded widgets of the banner in the order of their base alphas.
void FadedWidgets(RaceBanner* banner, Skarrow_UIWidget_t* (&out)[kFadedWidgets])
{
    // Init stores the alphas in this order and Restore and Update read them back by index, so a
    // change here has to suit all three.
    out[0] = banner->background;
    out[1] = banner->secondWidget;
    out[2] = AsWidget(banner->distanceLabel);
    out[3] = AsWidget(banner->captionLabel);
    out[4] = AsWidget(banner->picture);
}

// Falls back to fully opaque when the alphas have not been recorded or the index lies past their
// end.
float BaseAlpha(RaceBanner* banner, int32_t i)
{
    QorvArray* alphas = banner->baseAlphas;
    return alphas != nullptr && i < qorv::codegen::ArrayLength(alphas) ? qorv::codegen::ArrayElement<float>(alphas, i)
                                                                       : 1.0f;
}

// Missing widgets are skipped, so a banner lacking one of the five, or the badge, still fades.
void SetAlpha(Skarrow_UIWidget_t* widget, float alpha)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_alpha(widget, alpha, nullptr);
}

// Since t is held within 0 to 1, a long frame that overshoots the slide ends exactly on b. From x
// 80 to x 0, a t of 0.25 gives 60 and a t of 1.3 gives 0.
Vector3f LerpVector(const Vector3f& a, const Vector3f& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return Vector3f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

void SetLocalPosition(void* component, const Vector3f& position)
{
    if (Alive(reinterpret_cast<VexelEngine_Component_t*>(component)))
        VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(reinterpret_cast<VexelEngine_Component_t*>(component)),
                                                position, nullptr);
}

QorvString* Decimal(int32_t value)
{
    return qorv::codegen::NewString(std::to_string(value).c_str());
}

// Counts as 0 while there are no game stats, so callers need no test of their own.
int32_t CurrentScore()
{
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    return stats != nullptr ? Skarrow_GameStats_get_Score(stats, nullptr) : 0;
}

bool TutorialCompleted()
{
    return Skarrow_PlayerProfile_get_TutorialCompleted(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}

// Makes one entry from plain values, for friends, editor users and participants alike. The class
// is resolved by the caller.
RaceEntry* NewEntry(QorvClass* entryClass, int32_t score, VexelEngine_Texture_t* picture, int32_t marker, int32_t source)
{
    auto* made = qorv::codegen::New<RaceEntry>(entryClass);
    Skarrow_RaceEntry_ctor(made, nullptr);
    made->score = score;
    made->picture = picture;
    made->marker = marker;
    made->source = source;
    return made;
}

QorvArray* ToArray(QorvClass* entryClass, const std::vector<RaceEntry*>& entries)
{
    QorvArray* array = qorv::codegen::NewArray(entryClass, static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        qorv::codegen::ArrayElement<RaceEntry*>(array, static_cast<int32_t>(i)) = entries[i];
    return array;
}

// A null array gives an empty list and null elements are dropped, so lists rebuilt through here
// hold real entries alone.
std::vector<RaceEntry*> FromArray(QorvArray* array)
{
    std::vector<RaceEntry*> entries;
    for (int32_t i = 0; array != nullptr && i < qorv::codegen::ArrayLength(array); ++i)
        if (RaceEntry* entry = qorv::codegen::ArrayElement<RaceEntry*>(array, i); entry != nullptr)
            entries.push_back(entry);
    return entries;
}

// Fills the banner for a notice: picture, the distance label's text and colour, the caption's
// text and colour, the badge.
void Fill(RaceNotifier* self, VexelEngine_Texture_t* picture, const ColorRGBAf& distanceColour, int32_t shown,
          const ColorRGBAf& captionColour, int32_t caption, bool badge)
{
    RaceBanner* banner = NullCheck(self->banner);
    // A picture that is missing or destroyed gives way to the notifier's default, so callers may
    // pass null.
    Skarrow_UITexture_set_mainTexture(NullCheck(banner->picture), Alive(picture) ? picture : self->defaultPicture,
                                      nullptr);
    Skarrow_UIWidget_set_color(AsWidget(NullCheck(banner->distanceLabel)), distanceColour, nullptr);
    // Starts with the full target score. The notifier's Update then overwrites it with the
    // distance still to go.
    Skarrow_UILabel_set_text(banner->distanceLabel, Decimal(shown), nullptr);
    Skarrow_UIWidget_set_color(AsWidget(NullCheck(banner->captionLabel)), captionColour, nullptr);
    Skarrow_UILabel_set_text(banner->captionLabel, Skarrow_Strings_Get(caption, nullptr), nullptr);
    if (Alive(banner->badge))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(banner->badge), badge,
                                                  nullptr);
    // Update compares the running score with this value to decide that the target on the banner
    // has been passed.
    self->shownScore = shown;
}

// Null without a social manager; Fill then uses the default picture.
VexelEngine_Texture_t* OwnPicture()
{
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    return social != nullptr ? reinterpret_cast<VexelEngine_Texture_t*>(Skarrow_SocialManager_get_OwnPicture(social, nullptr))
                             : nullptr;
}

// The blocked test itself is made inside SlideIn, which also ignores a banner that is already in
// or on its way.
void SlideInUnlessBlocked(RaceNotifier* self)
{
    if (Alive(self) && Alive(self->banner))
        Skarrow_FriendRaceBanner_SlideIn(self->banner, nullptr);
}
} // namespace SkarrowFriendRace

// --- RaceEntry ---------------------------------------------------------------------------------------

extern "C" void Skarrow_RaceEntry_ctor(RaceEntry* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RaceEntry_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), NullCheck(self));
}

// --- FriendRaceNotifier ------------------------------------------------------------------------------

extern "C" void Skarrow_FriendRaceNotifier_ctor(RaceNotifier* self, const QorvMethod*)
{
    // An index of -1 stands for no entry above the score, the same value FindTargetIndex returns.
    NullCheck(self)->targetIndex = -1;
    // The score of the competition's target and of the highscore is yellow, 219 of 255 being about
    // 0.86 green; the score of other entries is white.
    self->scoreColor = ColorRGBAf(1.0f, 219.0f / 255.0f, 0.0f, 1.0f);
    self->entryScoreColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    self->competitionCaptionColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    self->ownCaptionColor = ColorRGBAf(1.0f, 219.0f / 255.0f, 0.0f, 1.0f);
}

// Subscribes and then calls the run handler directly, because a fresh subscription hears just the
// starts that come after it. Subscribing may run script code, hence the test between.
extern "C" void Skarrow_FriendRaceNotifier_Start(RaceNotifier* self, const QorvMethod*)
{
    Skarrow_FriendRaceNotifier_Subscribe(NullCheck(self), nullptr);
    if (Alive(self))
        Skarrow_FriendRaceNotifier_OnRunStarted(self, nullptr);
}

// The run handler doubles as the mark of being subscribed. Both handlers are made and dropped
// together, so a second call does nothing.
extern "C" void Skarrow_FriendRaceNotifier_Subscribe(RaceNotifier* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceNotifier_Subscribe);
    NullCheck(self);
    if (self->runStartedHandler != nullptr)
        return;
    self->runStartedHandler = SkarrowScreenHandlers::NewAction(
        QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.FriendRaceNotifier::OnRunStarted"));
    self->optionHandler = SkarrowScreenHandlers::NewFlagAction(
        QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
        QORV_METHOD("Skarrow.FriendRaceNotifier::OnOptionChanged"));
    // Both handlers are stored on the notifier before they are added, so OnDestroy can remove the
    // very same objects.
    Skarrow_GameSession_add_RunStarted(self->runStartedHandler, nullptr);
    Skarrow_RaceOptions_add_CompetitionOptionChanged(self->optionHandler, nullptr);
}

// Undoes Subscribe, and does nothing if that has not run.
extern "C" void Skarrow_FriendRaceNotifier_OnDestroy(RaceNotifier* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->runStartedHandler == nullptr)
        return;
    Skarrow_GameSession_remove_RunStarted(self->runStartedHandler, nullptr);
    Skarrow_RaceOptions_remove_CompetitionOptionChanged(self->optionHandler, nullptr);
    // Clearing the handlers makes a repeated call harmless and would let Subscribe attach again.
    self->runStartedHandler = nullptr;
    self->optionHandler = nullptr;
}

// Picks the target anew outside the normal flow; before the first run has started there is nothing
// to check.
extern "C" void Skarrow_FriendRaceNotifier_Recheck(RaceNotifier* self, const QorvMethod*)
{
    if (NullCheck(self)->active)
        Skarrow_FriendRaceNotifier_CheckTarget(self, nullptr);
}

// Starts the slide out rather than hiding at once. When that slide ends, the banner calls
// CheckTarget and the next target gets its turn.
extern "C" void Skarrow_FriendRaceNotifier_HideBanner(RaceNotifier* self, const QorvMethod*)
{
    if (Alive(NullCheck(self)->banner))
        Skarrow_FriendRaceBanner_SlideOut(self->banner, nullptr);
}

// Besides answering, this stores the current competition on the notifier, even when the answer is
// false. BuildCompetitionEntries reads that field, so BuildEntries calls this first.
// competitionTarget is not touched here; OnRunStarted sets it.
extern "C" bool Skarrow_FriendRaceNotifier_IsCompetitionAvailable(RaceNotifier* self, const QorvMethod*)
{
    Skarrow_RaceCompetition_t* competition = Skarrow_RaceCompetition_get_Current(nullptr);
    NullCheck(self)->competition = competition;
    return competition != nullptr && competition->hasBoard && !competition->boardEmpty && competition->boardState != 1;
}

// Expects the entries sorted from high to low and searches from the end, so it finds the lowest
// score strictly above the given one. With 900, 600 and 300, a score of 300 gives index 1, and a
// score of 900 gives -1.
extern "C" int32_t Skarrow_FriendRaceNotifier_FindTargetIndex(QorvArray* entries, int32_t score, const QorvMethod*)
{
    if (entries == nullptr)
        return -1;
    for (int32_t i = qorv::codegen::ArrayLength(entries) - 1; i >= 0; --i)
        if (RaceEntry* entry = qorv::codegen::ArrayElement<RaceEntry*>(entries, i); entry != nullptr && entry->score > score)
            return i;
    return -1;
}

// Returns a new array without null entries and leaves the given one alone. The sort is stable, so
// entries with equal scores keep the order in which they were put together.
extern "C" QorvArray* Skarrow_FriendRaceNotifier_SortByScoreDescending(QorvArray* entries, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceNotifier_SortByScoreDescending);
    std::vector<RaceEntry*> sorted = SkarrowFriendRace::FromArray(entries);
    std::stable_sort(sorted.begin(), sorted.end(), [](RaceEntry* a, RaceEntry* b) { return a->score > b->score; });
    return SkarrowFriendRace::ToArray(QORV_CLASS("Skarrow.RaceEntry"), sorted);
}

// Makes one entry for each friend, or for each test user in the editor. Outside the editor the
// login flags and the platform decide whether friends are read at all; when they are not, the
// result is an empty array and not null.
extern "C" QorvArray* Skarrow_FriendRaceNotifier_BuildFriendEntries(RaceNotifier* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceNotifier_BuildFriendEntries);
    using namespace SkarrowFriendRace;
    NullCheck(self);
    QorvClass* entryClass = QORV_CLASS("Skarrow.RaceEntry");
    std::vector<RaceEntry*> made;
    if (VexelEngine_Application_get_isEditor_Wrapper(nullptr))
    {
        // The editor's two test users stand in for the friends.
        QorvArray* users = Skarrow_SocialStatus_CreateUserArray(2, nullptr);
        for (int32_t i = 0; users != nullptr && i < qorv::codegen::ArrayLength(users); ++i)
            if (auto* user = qorv::codegen::ArrayElement<Skarrow_SocialUser_t*>(users, i); user != nullptr)
                made.push_back(NewEntry(entryClass, static_cast<int32_t>(user->score),
                                        reinterpret_cast<VexelEngine_Texture_t*>(user->picture), 0, kSourceEditor));
        return ToArray(entryClass, made);
    }
    const int32_t g = Skarrow_SocialStatus_GetLoginFlags(nullptr);
    const bool iPhone = VexelEngine_Application_get_platform_Wrapper(nullptr) == kIPhonePlatform;
    // Flags of 1 or 3 are enough on each platform, while 2 counts on the iPhone platform alone.
    if (g == 1 || g == 3 || (iPhone && g == 2))
    {
        QorvArray* friends = Skarrow_SocialFriendsScreen_SortedFriends(nullptr);
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(friends); ++i)
        {
            Skarrow_Friend_t* entry = qorv::codegen::ArrayElement<Skarrow_Friend_t*>(friends, i);
            // A friend without a social network user gets no picture here, and Fill later shows
            // the default.
            VexelEngine_Texture_t* picture =
                entry->socialNetworkUser != nullptr
                    ? reinterpret_cast<VexelEngine_Texture_t*>(entry->socialNetworkUser->picture)
                    : nullptr;
            made.push_back(NewEntry(entryClass, entry->score, picture, 0, kSourceFriend));
        }
    }
    return ToArray(entryClass, made);
}

// Strictly above: with a target of 1000, a participant at 1000 is left out and one at 1001 is
// kept. The target itself has its own notice in ShowCompetitionTarget.
extern "C" bool Skarrow_FriendRaceNotifier_IsAboveCompetitionTarget(RaceNotifier* self, RaceEntry* entry, const QorvMethod*)
{
    return entry != nullptr && entry->score > NullCheck(self)->competitionTarget;
}

// Works on the competition last stored by IsCompetitionAvailable and on competitionTarget, so both
// must be up to date before the call. A missing competition, board or participant list gives an
// empty array.
extern "C" QorvArray* Skarrow_FriendRaceNotifier_BuildCompetitionEntries(RaceNotifier* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceNotifier_BuildCompetitionEntries);
    using namespace SkarrowFriendRace;
    using Participants = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_RaceParticipant_t,
                                               Skarrow_RaceParticipant_t*>;
    NullCheck(self);
    QorvClass* entryClass = QORV_CLASS("Skarrow.RaceEntry");
    std::vector<RaceEntry*> made;
    Skarrow_RaceCompetition_t* competition = self->competition;
    if (competition != nullptr && competition->hasBoard && competition->participants != nullptr)
        for (int32_t i = 0; i < Participants::Count(competition->participants); ++i)
        {
            Skarrow_RaceParticipant_t* participant = Participants::Get(competition->participants, i);
            if (participant == nullptr)
                continue;
            // A participant's picture is taken only if there is a player behind it; the marker
            // later helps to decide on the badge.
            RaceEntry* entry = NewEntry(entryClass, participant->score,
                                    participant->hasPlayer ? participant->picture : nullptr, participant->marker,
                                    kSourceCompetition);
            if (Skarrow_FriendRaceNotifier_IsAboveCompetitionTarget(self, entry, nullptr))
                made.push_back(entry);
        }
    return ToArray(entryClass, made);
}

// Builds the run's list of rivals, sorted from high to low as FindTargetIndex needs it. Friends
// are always included; participants join them when the option is on and the competition is
// available.
extern "C" QorvArray* Skarrow_FriendRaceNotifier_BuildEntries(RaceNotifier* self, bool competitionOption,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceNotifier_BuildEntries);
    using namespace SkarrowFriendRace;
    QorvArray* friends = Skarrow_FriendRaceNotifier_BuildFriendEntries(NullCheck(self), nullptr);
    // With the option off the availability test is not reached, so the stored competition stays as
    // it was.
    if (!competitionOption || !Skarrow_FriendRaceNotifier_IsCompetitionAvailable(self, nullptr))
        return Skarrow_FriendRaceNotifier_SortByScoreDescending(friends, nullptr);
    // Friends come first and the stable sort keeps them first among equal scores. FindTargetIndex
    // searches from the end, so if a friend and a participant both have 500, the participant is
    // the one met first.
    std::vector<RaceEntry*> merged = FromArray(friends);
    for (RaceEntry* entry : FromArray(Skarrow_FriendRaceNotifier_BuildCompetitionEntries(self, nullptr)))
        merged.push_back(entry);
    return Skarrow_FriendRaceNotifier_SortByScoreDescending(ToArray(QORV_CLASS("Skarrow.RaceEntry"), merged), nullptr);
}

// Prepares a new run: takes the start values, resets the stats and the banner, builds the rivals
// and shows the first target. Start calls it directly, and the RunStarted event calls it
// afterwards.
extern "C" void Skarrow_FriendRaceNotifier_OnRunStarted(RaceNotifier* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceNotifier_OnRunStarted);
    using namespace SkarrowFriendRace;
    if (!Alive(self))
        return;
    // The highscore is copied at the start, so the run is measured against the same figure to its
    // end even if the profile's value rises meanwhile.
    self->startHighscore = Skarrow_PlayerProfile_get_Highscore(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    self->active = true;
    // Lets the competition's target and the highscore be announced and passed again in this run.
    self->highscoreShown = self->targetShown = self->highscorePassed = self->targetPassed = false;
    self->shownScore = 0;
    self->currentEntry = nullptr;
    // The stats are reset before the score is read for the first target below. The reset may run
    // script code, so the notifier is tested again after it.
    if (Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr))
        Skarrow_GameStats_ResetRun(stats, nullptr);
    if (!Alive(self))
        return;
    // Hides the banner and turns it off; until Enable is called, SlideOut has no effect on it.
    if (Alive(self->banner))
        Skarrow_FriendRaceBanner_Disable(self->banner, nullptr);
    self->competition = Skarrow_RaceCompetition_get_Current(nullptr);
    if (self->competition != nullptr)
        self->competitionTarget = self->competition->targetScore;
    // During the tutorial the method ends here: no rivals are built and the banner stays disabled.
    if (!TutorialCompleted())
        return;
    self->entries = Skarrow_FriendRaceNotifier_BuildEntries(self, Skarrow_RaceOptions_get_CompetitionOption(nullptr),
                                                            nullptr);
    self->targetIndex = Skarrow_FriendRaceNotifier_FindTargetIndex(self->entries, CurrentScore(), nullptr);
    // Must come before CheckTarget, which may block the banner: Enable clears that mark and would
    // undo it.
    if (Alive(self->banner))
        Skarrow_FriendRaceBanner_Enable(self->banner, nullptr);
    Skarrow_FriendRaceNotifier_CheckTarget(self, nullptr);
    SlideInUnlessBlocked(self);
}

// Rebuilds the rivals in the middle of a run for the new setting, taken from the event's argument.
// The start highscore and the competition's target stay those of the run's start.
extern "C" void Skarrow_FriendRaceNotifier_OnOptionChanged(RaceNotifier* self, bool on, const QorvMethod*)
{
    using namespace SkarrowFriendRace;
    if (!Alive(self))
        return;
    // Both notices may be shown again, as the banner is about to be reset and the choice of target
    // made anew.
    self->highscoreShown = self->targetShown = false;
    if (Alive(self->banner))
        Skarrow_FriendRaceBanner_ResetBanner(self->banner, nullptr);
    if (!Alive(self))
        return;
    self->entries = Skarrow_FriendRaceNotifier_BuildEntries(self, on, nullptr);
    Skarrow_FriendRaceNotifier_CheckTarget(self, nullptr);
    SlideInUnlessBlocked(self);
}

// Fills the banner with the competition's target and tells whether it did; sliding in is left to
// CheckTarget. It refuses when the option is off, no competition is available, the score has
// reached the target or the notice was already given.
extern "C" bool Skarrow_FriendRaceNotifier_ShowCompetitionTarget(RaceNotifier* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceNotifier_ShowCompetitionTarget);
    using namespace SkarrowFriendRace;
    NullCheck(self);
    // With the competition option off the run races the friends only.
    if (!Skarrow_RaceOptions_get_CompetitionOption(nullptr) ||
        !Skarrow_FriendRaceNotifier_IsCompetitionAvailable(self, nullptr) || CurrentScore() >= self->competitionTarget ||
        self->targetShown)
        return false;
    Fill(self, OwnPicture(), self->scoreColor, self->competitionTarget, self->competitionCaptionColor,
         kCompetitionCaption, false);
    // Keeps this notice from coming back until a new run or a change of the option clears the
    // flag.
    self->targetShown = true;
    return true;
}

// The same pattern for the highscore the run started with. A score equal to it already counts as
// reached, so with a highscore of 0 and a score of 0 nothing is announced.
extern "C" bool Skarrow_FriendRaceNotifier_ShowHighscoreTarget(RaceNotifier* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceNotifier_ShowHighscoreTarget);
    using namespace SkarrowFriendRace;
    NullCheck(self);
    if (CurrentScore() >= self->startHighscore || self->highscoreShown)
        return false;
    Fill(self, OwnPicture(), self->scoreColor, self->startHighscore, self->ownCaptionColor, kHighscoreCaption, false);
    self->highscoreShown = true;
    return true;
}

// Puts the entry at targetIndex on the banner. Unlike the other two notices it has no flag of its
// own; the entry's score and the index decide.
extern "C" bool Skarrow_FriendRaceNotifier_ShowEntryTarget(RaceNotifier* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceNotifier_ShowEntryTarget);
    using namespace SkarrowFriendRace;
    NullCheck(self);
    QorvArray* entries = self->entries;
    // The index may be -1, or left from an earlier list of another length, so both ends are
    // tested.
    if (entries == nullptr || self->targetIndex < 0 || self->targetIndex >= qorv::codegen::ArrayLength(entries))
        return false;
    RaceEntry* entry = qorv::codegen::ArrayElement<RaceEntry*>(entries, self->targetIndex);
    if (entry == nullptr || CurrentScore() >= entry->score)
        return false;
    // Update takes the remaining distance from this entry once neither the highscore nor the
    // competition's target is pending.
    self->currentEntry = entry;
    // Participants get the competition's caption, and the badge when their picture is alive and
    // the marker is 0.
    if (entry->source == kSourceCompetition)
        Fill(self, entry->picture, self->entryScoreColor, entry->score, self->competitionCaptionColor,
             kCompetitionCaption, Alive(entry->picture) && entry->marker == 0);
    else
    {
        // Editor users are shown with the default picture even if they have one of their own.
        Fill(self, entry->source == kSourceEditor ? nullptr : entry->picture, self->entryScoreColor, entry->score,
             self->ownCaptionColor, kHighscoreCaption, false);
        // The mission goal is reported as a friend's entry goes onto the banner, not when the
        // score passes it.
        if (entry->source == kSourceFriend)
            if (Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr))
                Skarrow_MissionManager_ReportProgress(missions, kPassedFriendGoal, 1, -1, nullptr);
    }
    return true;
}

// Chooses the next target and either slides the banner in or blocks it. It runs at the start of a
// run, after a change of the option, on Recheck and whenever a slide out has ended, which is how
// one target follows another.
extern "C" void Skarrow_FriendRaceNotifier_CheckTarget(RaceNotifier* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceNotifier_CheckTarget);
    using namespace SkarrowFriendRace;
    if (!Alive(self) || !self->active)
        return;
    // Cleared until a notice has been filled, so Update writes no distance while there is no
    // target.
    self->showing = false;
    const int32_t s = CurrentScore();
    const bool hasEntries = self->entries != nullptr && qorv::codegen::ArrayLength(self->entries) > 0;
    bool shown = false;
    // An index left from an earlier list also leads here, and the search below then resets it to
    // -1.
    if (hasEntries || self->targetIndex != -1)
    {
        self->targetIndex = Skarrow_FriendRaceNotifier_FindTargetIndex(self->entries, s, nullptr);
        if (self->targetIndex == -1)
        {
            // Nobody is above the score, so the player's own targets are left, the competition's
            // before the highscore.
            if (s < self->startHighscore)
                shown = Skarrow_FriendRaceNotifier_ShowCompetitionTarget(self, nullptr) ||
                        Skarrow_FriendRaceNotifier_ShowHighscoreTarget(self, nullptr);
        }
        else
        {
            // The index comes straight from the search, so it lies inside the list.
            RaceEntry* entry = qorv::codegen::ArrayElement<RaceEntry*>(self->entries, self->targetIndex);
            self->currentEntry = entry;
            // Say the entry has 5000, the competition's target is 3000 and the start highscore
            // 4000. At a score of 0 the target of 3000 is shown; at 3001 it is refused as reached
            // and the highscore of 4000 follows; at 4001 both refuse and the entry itself is
            // shown.
            const int32_t e = entry != nullptr ? entry->score : 0;
            // The competition's target first, then the start highscore, when they lie below the
            // entry: a competition that shows nothing leaves the turn to the highscore.
            if (self->competitionTarget < e)
                shown = Skarrow_FriendRaceNotifier_ShowCompetitionTarget(self, nullptr);
            if (!shown && self->startHighscore < e)
                shown = Skarrow_FriendRaceNotifier_ShowHighscoreTarget(self, nullptr);
            if (!shown)
                shown = Skarrow_FriendRaceNotifier_ShowEntryTarget(self, nullptr);
        }
    }
    else
    {
        // Without entries the competition's target, then the start highscore, each once a run.
        if (!self->targetShown)
            shown = Skarrow_FriendRaceNotifier_ShowCompetitionTarget(self, nullptr);
        if (!shown && !self->highscoreShown)
            shown = Skarrow_FriendRaceNotifier_ShowHighscoreTarget(self, nullptr);
    }
    // The mission report inside ShowEntryTarget may have dropped the notifier or the banner.
    if (!Alive(self) || !Alive(self->banner))
        return;
    if (shown)
    {
        // Allows Update to count down the distance for this notice.
        self->showing = true;
        Skarrow_FriendRaceBanner_SlideIn(self->banner, nullptr);
    }
    else
        Skarrow_FriendRaceBanner_Block(self->banner, nullptr);
}

// Widens the background to suit the distance label, but not below the width recorded by Init. A
// label 60 wide at x -20 needs 60 + 3 * 20 = 120; with a base width of 150 the background stays at
// 150.
extern "C" void Skarrow_FriendRaceNotifier_ResizeBanner(RaceNotifier* self, const QorvMethod*)
{
    using namespace SkarrowFriendRace;
    RaceBanner* banner = NullCheck(NullCheck(self)->banner);
    Skarrow_UIWidget_t* label = AsWidget(NullCheck(banner->distanceLabel));
    const float x = VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(label), nullptr).x;
    const int32_t width =
        static_cast<int32_t>(std::lround(static_cast<float>(Skarrow_UIWidget_get_width(label, nullptr)) + 3.0f * std::fabs(x)));
    Skarrow_UIWidget_set_width(NullCheck(banner->background), std::max(width, banner->baseWidth), nullptr);
}

// Runs while a banner is sliding in or shown. It either announces that the target was passed and
// sends the banner away, or writes the distance still to go.
extern "C" void Skarrow_FriendRaceNotifier_Update(RaceNotifier* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceNotifier_Update);
    using namespace SkarrowFriendRace;
    NullCheck(self);
    RaceBanner* banner = self->banner;
    if (!Alive(banner))
        return;
    const int32_t state = banner->state;
    // Hidden, leaving and blocked banners need no text, and neither does a notifier whose run has
    // not started or whose player is still in the tutorial.
    if (state == 0 || state == kStateHidden || state == kStateSlidingOut || !self->active || banner->blocked ||
        !TutorialCompleted())
        return;
    const int32_t s = CurrentScore();
    // A pass is announced once the banner has fully arrived; one that happens during the slide in
    // waits for that. With a shown score of 500, a score of 500 is no pass yet and 501 is.
    if (state == kStateShown && self->shownScore < s)
    {
        Skarrow_UILabel_set_text(NullCheck(banner->distanceLabel), qorv::codegen::NewString(kPassedText), nullptr);
        if (Alive(self))
            Skarrow_FriendRaceNotifier_HideBanner(self, nullptr);
        return;
    }
    // The banner may be visible without a notice chosen by CheckTarget, and there is then no
    // distance to show.
    if (!self->showing)
        return;
    bool hasText = false;
    int32_t distance = 0;
    // The highscore is looked at first, then the competition's target, then the current entry. A
    // notice that has been shown stays in charge until it is marked as passed.
    if (self->highscoreShown && !self->highscorePassed)
    {
        // The frame that marks the pass writes no text; the next frame moves on to the following
        // target.
        if (self->startHighscore < s)
            self->highscorePassed = true;
        else
        {
            distance = self->startHighscore - s;
            hasText = true;
        }
    }
    else if (self->targetShown && !self->targetPassed)
    {
        if (self->competitionTarget < s)
            self->targetPassed = true;
        else
        {
            distance = self->competitionTarget - s;
            hasText = true;
        }
    }
    else if (self->currentEntry != nullptr && self->currentEntry->score > s)
    {
        distance = self->currentEntry->score - s;
        hasText = true;
    }
    if (!hasText)
        return;
    const std::string text = std::to_string(distance);
    Skarrow_UILabel_set_text(NullCheck(banner->distanceLabel), qorv::codegen::NewString(text.c_str()), nullptr);
    // The background is measured again just when the number of characters changes, as from 1000 to
    // 999, and not for each new distance. The notifier is tested because setting the text may run
    // script code.
    if (!Alive(self) || static_cast<int32_t>(text.size()) == self->lastTextLength)
        return;
    self->lastTextLength = static_cast<int32_t>(text.size());
    Skarrow_FriendRaceNotifier_ResizeBanner(self, nullptr);
}

// --- FriendRaceBanner --------------------------------------------------------------------------------

extern "C" void Skarrow_FriendRaceBanner_ctor(RaceBanner* self, const QorvMethod*)
{
    // The banner enters along x, from 80 to 0 at the same height, and leaves downwards, from y -76
    // to y -215.
    NullCheck(self)->startPosition = Vector3f(80.0f, -76.0f, 0.0f);
    self->shownPosition = Vector3f(0.0f, -76.0f, 0.0f);
    self->exitPosition = Vector3f(0.0f, -215.0f, 0.0f);
}

// Records the look the banner was designed with: alphas, background width and the notifier on the
// same object. It has to run before the first fade or resize, or altered values would be taken as
// the base; Restore and Update therefore call it when it has not run yet.
extern "C" void Skarrow_FriendRaceBanner_Init(RaceBanner* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceBanner_Init);
    using namespace SkarrowFriendRace;
    NullCheck(self);
    Skarrow_UIWidget_t* widgets[kFadedWidgets];
    FadedWidgets(self, widgets);
    QorvArray* alphas = qorv::codegen::NewArray(QORV_CLASS("System.Single"), kFadedWidgets);
    for (int32_t i = 0; i < kFadedWidgets; ++i)
        qorv::codegen::ArrayElement<float>(alphas, i) =
            Alive(widgets[i]) ? Skarrow_UIWidget_get_alpha(widgets[i], nullptr) : 1.0f;
    self->baseAlphas = alphas;
    self->notifier = SkarrowUI::ComponentOf<RaceNotifier>(self, QORV_CLASS("Skarrow.FriendRaceNotifier"));
    // ResizeBanner uses this as its lower limit.
    self->baseWidth = Alive(self->background) ? Skarrow_UIWidget_get_width(self->background, nullptr) : 0;
    self->initialised = true;
}

// Returns the banner to its start position with its recorded alphas. State, time and the blocked
// mark are left to the callers, which set them according to what they need.
extern "C" void Skarrow_FriendRaceBanner_Restore(RaceBanner* self, const QorvMethod*)
{
    using namespace SkarrowFriendRace;
    NullCheck(self);
    if (!self->initialised)
        Skarrow_FriendRaceBanner_Init(self, nullptr);
    VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(self), self->startPosition, nullptr);
    Skarrow_UIWidget_t* widgets[kFadedWidgets];
    FadedWidgets(self, widgets);
    for (int32_t i = 0; i < kFadedWidgets; ++i)
        SetAlpha(widgets[i], BaseAlpha(self, i));
    // The badge has no alpha of its own on record and borrows that of the picture, at index 4.
    SetAlpha(self->badge, BaseAlpha(self, 4));
}

// Hides the banner at the start of a run and marks it not live, which makes SlideOut ignore it.
extern "C" void Skarrow_FriendRaceBanner_Disable(RaceBanner* self, const QorvMethod*)
{
    NullCheck(self)->live = false;
    Skarrow_FriendRaceBanner_Restore(self, nullptr);
    self->state = SkarrowFriendRace::kStateHidden;
    self->elapsed = 0.0f;
}

// Makes the banner live again and lifts a block. The state is not changed, so a slide still has to
// be started by SlideIn.
extern "C" void Skarrow_FriendRaceBanner_Enable(RaceBanner* self, const QorvMethod*)
{
    NullCheck(self)->live = true;
    Skarrow_FriendRaceBanner_Restore(self, nullptr);
    self->blocked = false;
}

// Hides the banner and lifts a block but, unlike Disable, leaves the live mark as it is.
extern "C" void Skarrow_FriendRaceBanner_ResetBanner(RaceBanner* self, const QorvMethod*)
{
    NullCheck(self)->blocked = false;
    Skarrow_FriendRaceBanner_Restore(self, nullptr);
    self->state = SkarrowFriendRace::kStateHidden;
    self->elapsed = 0.0f;
}

// Hides the banner when there is no target left. SlideIn refuses from then on, until Enable or
// ResetBanner lifts the block.
extern "C" void Skarrow_FriendRaceBanner_Block(RaceBanner* self, const QorvMethod*)
{
    Skarrow_FriendRaceBanner_Restore(NullCheck(self), nullptr);
    // Set after Restore, together with the state and the time, so a slide under way is cut off.
    self->blocked = true;
    self->state = SkarrowFriendRace::kStateHidden;
    self->elapsed = 0.0f;
}

extern "C" void Skarrow_FriendRaceBanner_SlideIn(RaceBanner* self, const QorvMethod*)
{
    // A banner already in or coming in stays where it is.
    if (NullCheck(self)->blocked || self->state == SkarrowFriendRace::kStateShown ||
        self->state == SkarrowFriendRace::kStateSlidingIn)
        return;
    // This only sets the state and the clock; Update moves the banner from the next frames on.
    self->state = SkarrowFriendRace::kStateSlidingIn;
    self->elapsed = 0.0f;
}

// A banner that is not live has been hidden by Disable and must not start moving again.
extern "C" void Skarrow_FriendRaceBanner_SlideOut(RaceBanner* self, const QorvMethod*)
{
    if (!NullCheck(self)->live)
        return;
    self->state = SkarrowFriendRace::kStateSlidingOut;
    self->elapsed = 0.0f;
}

// Carries out the slides that SlideIn and SlideOut request. The way in just moves the banner; the
// way out moves and fades it, then hides it and asks the notifier for the next target.
extern "C" void Skarrow_FriendRaceBanner_Update(RaceBanner* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendRaceBanner_Update);
    using namespace SkarrowFriendRace;
    if (!NullCheck(self)->initialised)
        Skarrow_FriendRaceBanner_Init(self, nullptr);
    // Only a slide counts time: a banner shown for a while still slides out over the full time.
    if (self->state != kStateSlidingIn && self->state != kStateSlidingOut)
        return;
    self->elapsed += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    // Share of the slide that is done: 0.25 seconds give 0.5. It may exceed 1 on the last frame,
    // which LerpVector and the clamp below take care of.
    const float t = self->elapsed / kSlideTime;
    if (self->state == kStateSlidingIn)
    {
        VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(self), LerpVector(self->startPosition, self->shownPosition, t),
                                                nullptr);
        // The step above has already placed the banner exactly at its end. From this state on, the
        // notifier's Update can announce a pass.
        if (self->elapsed >= kSlideTime)
        {
            self->elapsed = 0.0f;
            self->state = kStateShown;
        }
        return;
    }
    Skarrow_UIWidget_t* widgets[kFadedWidgets];
    FadedWidgets(self, widgets);
    const float k = std::clamp(t, 0.0f, 1.0f);
    // The fade scales the recorded alpha, so a widget designed at 0.8 stands at 0.4 halfway and
    // all of them reach 0 together.
    for (int32_t i = 0; i < kFadedWidgets; ++i)
        SetAlpha(widgets[i], BaseAlpha(self, i) * (1.0f - k));
    SetAlpha(self->badge, BaseAlpha(self, 4) * (1.0f - k));
    if (self->elapsed >= kSlideTime)
    {
        self->elapsed = 0.0f;
        // Brings back position and alphas for the next slide in, which changes neither the alphas
        // nor their base.
        Skarrow_FriendRaceBanner_Restore(self, nullptr);
        // Must be set before CheckTarget, which may start a new slide in; setting it afterwards
        // would cancel that slide.
        self->state = kStateHidden;
        RaceNotifier* notifier = self->notifier;
        if (Alive(notifier) && notifier->active)
            Skarrow_FriendRaceNotifier_CheckTarget(notifier, nullptr);
        // Leaves before the final move below, which would otherwise carry the restored banner off
        // to its exit position.
        return;
    }
    // Reached while the slide is still under way: halfway the banner is at y -145.5, between -76
    // and -215.
    VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(self), LerpVector(self->shownPosition, self->exitPosition, t),
                                            nullptr);
}
