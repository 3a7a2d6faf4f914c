// Skarrow.PauseScreen and its effect (PauseScreen.decl). The reward models are placed by the tier
// event screen's placement routine (the anchor's point seen by the UI camera, taken back into the
// world at depth 3 by the 3D camera), each with its own offset, turn and scale.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Menus/MissionTexts.h"
#include "Managed/Skarrow/Screens/Common/ScreenLabelTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionNeighbours.h"
#include "Skarrow/MissionStatus.h"
#include "Skarrow/MissionsScreen.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PauseEffect.h"
#include "Skarrow/PauseScreen.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PreviewPlacementRoutine.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TierEventPlacement.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIToggle.h"
#include "Skarrow/WordHunt.h"
#include "Skarrow/WordHuntReward.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "mscorlib/String.h"
#include "Skarrow/PauseScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowPauseScreen
{
using Screen = Skarrow_PauseScreen_t;
using Status = Skarrow_MissionStatus_t;

// Text ids: the static labels (94 to 101), the word-progress and word-complete headings, the done
// fraction.
constexpr int32_t kFirstStaticText = 94;
// Static labels 0 to 7 take the ids 94 to 101, one after the other.
constexpr int32_t kStaticTextCount = 8;
// The same id as the first static text: label 0 is the heading, and ShowWordProgress puts this
// text back after ShowWordComplete has replaced it.
constexpr int32_t kWordProgressText = 94;
constexpr int32_t kWordCompleteText = 1037;
constexpr int32_t kDoneFormat = 700;
// Sizes both the shared placements and each screen's modelInstances, so one slot number fits the
// two arrays and modelPrefabs.
constexpr int32_t kModelSlots = 4;
// The screen of a run (a type-39 mission drawn under it shows the session's run time), the daily
// word's information popup and the lead-in of the next level.
constexpr char kInRunScreenName[] = "GameScreen";
constexpr char kDailyWordInfoPopup[] = "DailyWordInfoPopup";
constexpr char kNextLevelLeadIn[] = "Next level: ";
// From this level on the next-level label is empty and the max-level marker is on.
constexpr int32_t kTopLevel = 30;
// The goal the play time since the last pause goes to.
constexpr int32_t kPlayTimeGoal = 61;
// Longer streaks stay on this day; StreakDay lowers it further when there are fewer rewards.
constexpr int32_t kMaxStreakDay = 5;
// The layout height above which the layout value is lowered: 0.01 per 70 units.
constexpr int32_t kBaseLayoutHeight = 480;

// The four reward models' places: offset, Euler angles in degrees, uniform scale.
struct ModelPlace
{
    float offset[3];
    float angles[3];
    float scale;
};
// The row index is the model slot. From slot 0 to 3, x rises from -50 to 72 and z from 0 to 36,
// while the scale falls from 13.8 to 7.6, so the models stand in a receding row.
constexpr ModelPlace kModelPlaces[kModelSlots] = {{{-50, 30, 0}, {0, -180, -15}, 13.8f},
                                                  {{2, 32, 12}, {0, 180, 13}, 11.0f},
                                                  {{44, 20, 24}, {0, 180, 22}, 9.5f},
                                                  {{72, -5, 36}, {0, 180, 35}, 7.6f}};

using SkarrowScreenText::SetText;
using SkarrowScreenText::SetTextOf;
using SkarrowScreenText::Text;
using SkarrowScreenText::Utf8;

// Does nothing for a null or destroyed object, so callers can pass optional fields and array slots
// untested.
void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

void SetEnabled(VexelEngine_Behaviour_t* behaviour, bool enabled)
{
    if (Alive(behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, enabled, nullptr);
}

// Gives T{} for a null array or an index out of range: null for pointers, a value-initialised
// record for MissionStatus. It returns a copy, so code that has to write to a slot uses
// ArrayElement itself.
template <class T> T ElementAt(QorvArray* array, int32_t i)
{
    if (array == nullptr || i < 0 || i >= qorv::codegen::ArrayLength(array))
        return T{};
    return qorv::codegen::ArrayElement<T>(array, i);
}

// Counts a null array as empty, so loops over unassigned arrays run zero times.
int32_t Length(QorvArray* array)
{
    return array != nullptr ? qorv::codegen::ArrayLength(array) : 0;
}

bool ActiveSelf(VexelEngine_GameObject_t* object)
{
    return Alive(object) && VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr);
}

// Null when there is no live controller. InstanceExists is asked first, so get_Instance is reached
// only when there is one.
QorvString* TopScreen()
{
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return nullptr;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return Alive(controller) ? Skarrow_ScreenController_get_TopScreen(controller, nullptr) : nullptr;
}

// The word's choice of step 3 of Show: the completed view, or the streak with the models away.
void ShowDailyWord(Screen* self)
{
    // With the panel off there is no word to draw, and the models are left as they are.
    if (!ActiveSelf(self->dailyWordPanel))
        return;
    if (Skarrow_PlayerProfile_IsDailyWordComplete(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr))
    {
        // Undoes what ShowWordProgress switched on, so that the two views never show together.
        for (int32_t i = 0; i < Length(self->progressObjects); ++i)
            SetActive(ElementAt<VexelEngine_GameObject_t*>(self->progressObjects, i), false);
        Skarrow_PauseScreen_ShowWordComplete(self, nullptr);
    }
    else
    {
        // Must run before the progress view is drawn: it switches off completeObject and destroys
        // the models that an earlier completed view may have left.
        Skarrow_PauseScreen_HideRewardModels(self, nullptr);
        if (Alive(self))
            Skarrow_PauseScreen_ShowWordProgress(self, nullptr);
    }
}
} // namespace SkarrowPauseScreen

namespace PS = SkarrowPauseScreen;

extern "C" void Skarrow_PauseScreen_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PauseScreen_cctor);
    QorvClass* placementClass = QORV_CLASS("Skarrow.TierEventPlacement");
    QorvArray* placements = qorv::codegen::NewArray(placementClass, PS::kModelSlots);
    for (int32_t i = 0; i < PS::kModelSlots; ++i)
    {
        // Each slot gets its own object. Sharing one would give all four models the place written
        // last.
        auto* placement = qorv::codegen::New<Skarrow_TierEventPlacement_t>(placementClass);
        Skarrow_TierEventPlacement_ctor(placement, nullptr);
        const PS::ModelPlace& place = PS::kModelPlaces[i];
        placement->offset = Vector3f(place.offset[0], place.offset[1], place.offset[2]);
        placement->eulerAngles = Vector3f(place.angles[0], place.angles[1], place.angles[2]);
        placement->scale = Vector3f(place.scale, place.scale, place.scale);
        qorv::codegen::ArrayElement<Skarrow_TierEventPlacement_t*>(placements, i) = placement;
    }
    // Published only after all slots are filled, so a reader of the static field never meets an
    // empty slot. The array is shared by all pause screens, and a change to a placement reaches
    // each of them.
    Skarrow_PauseScreen_Statics(QORV_CLASS("Skarrow.PauseScreen"))->placements = placements;
}

extern "C" void Skarrow_PauseScreen_ctor(PS::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PauseScreen_ctor);
    NullCheck(self);
    QorvClass* objectClass = QORV_CLASS("VexelEngine.GameObject");
    QorvClass* behaviourClass = QORV_CLASS("VexelEngine.Behaviour");
    // Empty arrays stand in until real ones are assigned, so the drawing loops have nothing to do.
    self->streakDayGroups = qorv::codegen::NewArray(objectClass, 0);
    self->notCompletedMarkers = qorv::codegen::NewArray(behaviourClass, 0);
    self->completedMarkers = qorv::codegen::NewArray(behaviourClass, 0);
    // Four null slots; null means that ShowRewardModels still has to make the model.
    self->modelInstances = qorv::codegen::NewArray(objectClass, PS::kModelSlots);
    // One entry for each of the three missions of a set, compared by RefreshMissions on its next
    // call.
    self->lastMissions = qorv::codegen::NewArray(QORV_CLASS("Skarrow.MissionStatus"), 3);
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

// Returns the shared placement itself, or null for a slot outside 0 to 3.
extern "C" Skarrow_TierEventPlacement_t* Skarrow_PauseScreen_GetPlacement(int32_t slot, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PauseScreen_GetPlacement);
    QorvArray* placements = Skarrow_PauseScreen_Statics(QORV_CLASS("Skarrow.PauseScreen"))->placements;
    return PS::ElementAt<Skarrow_TierEventPlacement_t*>(placements, slot);
}

// The base setup comes first, and the labels are filled only if the screen is still alive after
// it.
extern "C" void Skarrow_PauseScreen_Setup(PS::Screen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (Alive(self))
        Skarrow_PauseScreen_LocaliseLabels(self, nullptr);
}

// Runs the steps in a fixed order: base screen, pause and play time, daily word, missions, effect.
// Each of them can run script code that destroys this screen, so its life is tested before the
// next step touches a field.
extern "C" void Skarrow_PauseScreen_Show(PS::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PauseScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    if (Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr); Alive(session))
    {
        Skarrow_GameSession_set_IsPaused(session, true, nullptr);
        // The play time since the last pause (or the run's start) counts for the missions.
        const float now = VexelEngine_Time_get_time_Wrapper(nullptr);
        // The old reference must be read before the next line overwrites it. With the last pause
        // at 40.0 and now at 52.9, the goal gets 12, as the fraction is cut off; the next pause
        // then counts from 52.9.
        const float last = Skarrow_MissionNeighbours_get_RunReferenceTime(nullptr);
        Skarrow_MissionNeighbours_set_RunReferenceTime(now, nullptr);
        Skarrow_MissionManager_ReportProgress(Skarrow_MissionManager_get_Instance(nullptr),
                                              PS::kPlayTimeGoal, int32_t(now - last), -1, nullptr);
        if (!Alive(self))
            return;
    }
    // The streak is checked before the word is drawn, because the progress view picks its day and
    // reward from the streak.
    Skarrow_PlayerProfile_CheckDailyWordStreak(nullptr);
    if (!Alive(self))
        return;
    PS::ShowDailyWord(self);
    if (!Alive(self))
        return;
    Skarrow_PlayerProfile_CheckDailyWordStreak(nullptr);
    if (!Alive(self))
        return;
    Skarrow_PauseScreen_RefreshMissions(self, nullptr);
    if (!Alive(self))
        return;
    // Once triggered, the effect makes CanClose answer false until ResetEffect is called.
    if (Alive(self->pauseEffect))
        Skarrow_PauseEffect_Trigger(self->pauseEffect, nullptr);
    // Set last, so the flag turns true only when all steps have run; a screen destroyed on the way
    // leaves it as it was.
    Skarrow_PauseScreen_Statics(QORV_CLASS("Skarrow.PauseScreen"))->isShowing = true;
}

extern "C" void Skarrow_PauseScreen_Hide(PS::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PauseScreen_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    for (int32_t i = 0; i < PS::Length(self->modelInstances); ++i)
    {
        // A reference to the slot and not a copy, so that the null below is written into the
        // array.
        auto*& model = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->modelInstances, i);
        if (Alive(model))
            VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(model), nullptr);
        // An empty slot tells ShowRewardModels to make a new model the next time.
        model = nullptr;
    }
    Skarrow_PauseScreen_Statics(QORV_CLASS("Skarrow.PauseScreen"))->isShowing = false;
}

// Zero up to 480, then falling in proportion and not in steps: 620 is 140 above, 140 / -70 is -2,
// and the result is -0.02. The cast to float comes before the division, so 515 gives -0.005 and
// not zero.
extern "C" float Skarrow_PauseScreen_LayoutCorrection(int32_t contentHeight, const QorvMethod*)
{
    if (contentHeight <= PS::kBaseLayoutHeight)
        return 0.0f;
    return float(contentHeight - PS::kBaseLayoutHeight) / -70.0f * 0.01f;
}

extern "C" void Skarrow_PauseScreen_ApplyLayout(PS::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PauseScreen_ApplyLayout);
    // The base layout runs first, and the correction is then added to the offset that stands after
    // it.
    Skarrow_UIScreen_ApplyLayout(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self) || !Alive(self->layoutComponent))
        return;
    // The content height is held by the UI root above this screen; without a live root no
    // correction is made.
    auto* root = SkarrowUI::InParents<Skarrow_UIRoot_t>(SkarrowUI::TransformOf(self), QORV_CLASS("Skarrow.UIRoot"));
    if (!Alive(root))
        return;
    self->layoutComponent->relativeOffset.y += Skarrow_PauseScreen_LayoutCorrection(root->contentHeight, nullptr);
}

extern "C" void Skarrow_PauseScreen_LocaliseLabels(PS::Screen* self, const QorvMethod*)
{
    QorvArray* labels = NullCheck(self)->staticLabels;
    // Bounded by both the number of texts and the number of labels, so a screen with fewer labels
    // just shows the first texts. A missing label within the range comes back as null from
    // ElementAt.
    for (int32_t i = 0; i < PS::kStaticTextCount && i < PS::Length(labels); ++i)
        PS::SetTextOf(PS::ElementAt<Skarrow_UILabel_t*>(labels, i), PS::kFirstStaticText + i);
}

// Redraws the three missions, the progress bar and the level label, but returns early when nothing
// has changed since the last drawing. What was drawn is kept in lastMissions and lastMissionSet
// for that comparison.
extern "C" void Skarrow_PauseScreen_RefreshMissions(PS::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PauseScreen_RefreshMissions);
    NullCheck(self);
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    self->currentMissions = Skarrow_MissionManager_GetMissionStatuses(missions, nullptr);
    const int32_t set = Skarrow_MissionManager_get_CurrentSetIndex(missions, nullptr);
    // The set index is compared too, as a new set could have the same progress values as the old
    // one and still need other texts.
    if (self->missionsShown && set == self->lastMissionSet)
    {
        bool same = true;
        for (int32_t i = 0; i < 3 && same; ++i)
        {
            const PS::Status now = PS::ElementAt<PS::Status>(self->currentMissions, i);
            const PS::Status last = PS::ElementAt<PS::Status>(self->lastMissions, i);
            // Run-item missions never count as unchanged: their text shows a count from
            // CountOpenRunItems, which this comparison of progress and completion does not cover.
            same = now.Progress == last.Progress && now.Completed == last.Completed &&
                   now.MissionType != SkarrowMissionTexts::kRunItemsMissionType;
        }
        if (same)
            return;
    }
    for (int32_t i = 0; i < 3 && i < PS::Length(self->missionDoneToggles); ++i)
    {
        Skarrow_UIToggle_t* toggle = PS::ElementAt<Skarrow_UIToggle_t*>(self->missionDoneToggles, i);
        if (Alive(toggle))
            Skarrow_UIToggle_set_value(toggle, PS::ElementAt<PS::Status>(self->currentMissions, i).Completed, nullptr);
        // Setting a toggle may call its listeners, so the screen is tested before the next array
        // read.
        if (!Alive(self))
            return;
    }
    // Set before the loop below, since a run-time mission clears it again there. Moved behind the
    // loop, it would undo that and freeze the time shown.
    self->missionsShown = true;
    ++self->missionDrawings;
    int32_t completed = 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        const PS::Status m = PS::ElementAt<PS::Status>(self->currentMissions, i);
        Skarrow_UILabel_t* title = PS::ElementAt<Skarrow_UILabel_t*>(self->missionTitleLabels, i);
        Skarrow_UILabel_t* number = PS::ElementAt<Skarrow_UILabel_t*>(self->missionNumberLabels, i);
        if (m.Completed)
        {
            if (Alive(title))
                PS::SetText(title, Skarrow_MissionsScreen_MissionText(m, 0, nullptr));
            // A completed mission loses its number, and its title is built with 0 as the second
            // value.
            PS::SetText(number, PS::Text(""));
            ++completed;
        }
        else
        {
            // By default the second value is what is left to do: a target of 50 with a progress of
            // 32 gives 18. The two mission types below replace it with a value of their own.
            int32_t second = m.Target - m.Progress;
            if (m.MissionType == SkarrowMissionTexts::kRunTimeMissionType)
            {
                // Only while the run's screen is on top is there a time to show; elsewhere the
                // value stays 0 and missionsShown stays set, so an unchanged mission is not
                // redrawn.
                second = 0;
                if (PS::Utf8(PS::TopScreen()) == PS::kInRunScreenName)
                {
                    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
                    second = Alive(session) ? int32_t(Skarrow_GameSession_get_RunTime(session, nullptr)) : 0;
                    // The run time moves on: the next refresh draws again.
                    self->missionsShown = false;
                }
            }
            else if (m.MissionType == SkarrowMissionTexts::kRunItemsMissionType)
                second = Skarrow_MissionsScreen_CountOpenRunItems(nullptr);
            if (Alive(title))
                PS::SetText(title, Skarrow_MissionsScreen_MissionText(m, second, nullptr));
            // Missions are numbered from 1, so index 0 shows "1".
            PS::SetText(number, PS::Text(std::to_string(i + 1)));
        }
        // Kept for the comparison on the next call.
        if (PS::Length(self->lastMissions) > i)
            qorv::codegen::ArrayElement<PS::Status>(self->lastMissions, i) = m;
    }
    self->lastMissionSet = set;
    // Divided as float: two of three give about 0.667, where whole numbers would give 0. The bar
    // and the label use the same value.
    const float fraction = float(completed) / 3.0f;
    if (Alive(self->missionProgressBar))
        Skarrow_UIProgressBar_set_value(self->missionProgressBar, fraction, nullptr);
    // The format is fetched only for a live label, and a missing text leaves the label unchanged.
    if (QorvString* format = Alive(self->missionProgressLabel) ? Skarrow_Strings_Get(PS::kDoneFormat, nullptr) : nullptr)
    {
        QorvArray* arguments = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 1);
        // Format takes an array of objects, so the float is boxed as System.Single first.
        qorv::codegen::ArrayElement<QorvObject*>(arguments, 0) = qorv::codegen::Box(QORV_CLASS("System.Single"), fraction);
        PS::SetText(self->missionProgressLabel, System_String_Format_String_ObjectArray(format, arguments, nullptr));
    }
    const int32_t level = Skarrow_PlayerProfile_get_PlayerLevel(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // At level 29 the label reads "Next level: 30" and the marker is off; at 30 the label is empty
    // and the marker is on.
    const bool top = level >= PS::kTopLevel;
    PS::SetText(self->nextLevelLabel,
                PS::Text(top ? std::string() : PS::kNextLevelLeadIn + std::to_string(level + 1)));
    PS::SetEnabled(self->maxLevelMarker, top);
}

// Redraws the word only when flag is false; a true flag leaves the view as it is.
extern "C" void Skarrow_PauseScreen_RefreshDailyWord(PS::Screen* self, bool flag, const QorvMethod*)
{
    if (!flag)
        PS::ShowDailyWord(NullCheck(self));
}

// Turns a streak into an index that fits both the day groups and the rewards. A streak of -1 gives
// 0 and one of 7 gives 5; if there are five rewards, the last index is 4 and the 7 ends at 4. With
// no rewards the upper limit of 5 alone applies.
extern "C" int32_t Skarrow_PauseScreen_StreakDay(int32_t streak, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PauseScreen_StreakDay);
    int32_t day = streak < 0 ? 0 : streak > PS::kMaxStreakDay ? PS::kMaxStreakDay : streak;
    QorvArray* rewards = Skarrow_WordHunt_Statics(QORV_CLASS("Skarrow.WordHunt"))->Rewards;
    const int32_t last = PS::Length(rewards) - 1;
    return day > last && last >= 0 ? last : day;
}

// Draws the view of an unfinished word: progress objects, heading, streak day, reward and
// completion markers. ShowDailyWord calls it after HideRewardModels, so that nothing of the
// completed view is left.
extern "C" void Skarrow_PauseScreen_ShowWordProgress(PS::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PauseScreen_ShowWordProgress);
    NullCheck(self);
    for (int32_t i = 0; i < PS::Length(self->progressObjects); ++i)
        PS::SetActive(PS::ElementAt<VexelEngine_GameObject_t*>(self->progressObjects, i), true);
    // Label 0 may still hold the heading of the completed view, so it is written each time.
    PS::SetTextOf(PS::ElementAt<Skarrow_UILabel_t*>(self->staticLabels, 0), PS::kWordProgressText);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    bool completedToday = false;
    const int32_t streak = Skarrow_PlayerProfile_GetDailyWordStreak(profile, &completedToday, nullptr);
    const int32_t day = Skarrow_PauseScreen_StreakDay(streak, nullptr);
    System_Type_t* behaviourType = SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Behaviour"));
    for (int32_t i = 0; i < PS::Length(self->streakDayGroups); ++i)
    {
        VexelEngine_GameObject_t* group = PS::ElementAt<VexelEngine_GameObject_t*>(self->streakDayGroups, i);
        if (!Alive(group))
            continue;
        QorvArray* behaviours = VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(group, behaviourType, true, nullptr);
        // Only the group whose index equals the day has its behaviours enabled. The group objects
        // stay active, and all other groups are switched off in the same pass, so an earlier day
        // needs no clearing.
        for (int32_t b = 0; b < PS::Length(behaviours); ++b)
            PS::SetEnabled(PS::ElementAt<VexelEngine_Behaviour_t*>(behaviours, b), i == day);
    }
    if (!Alive(self))
        return;
    const Skarrow_WordHuntReward_t reward = Skarrow_WordHunt_GetReward(day, nullptr);
    // Kind 0 shows the icon and the amount, kind 1 hides both, and any other kind leaves them as
    // they stand.
    if (reward.kind == 0 || reward.kind == 1)
    {
        const bool coins = reward.kind == 0;
        PS::SetEnabled(reinterpret_cast<VexelEngine_Behaviour_t*>(self->rewardAmountLabel), coins);
        PS::SetEnabled(self->rewardIcon, coins);
        if (coins)
            PS::SetText(self->rewardAmountLabel, PS::Text(std::to_string(reward.amount)));
    }
    const bool complete = Skarrow_PlayerProfile_IsDailyWordComplete(profile, nullptr);
    // The two marker sets are switched with opposite values, so just one of them is on.
    for (int32_t i = 0; i < PS::Length(self->notCompletedMarkers); ++i)
        PS::SetEnabled(PS::ElementAt<VexelEngine_Behaviour_t*>(self->notCompletedMarkers, i), !complete);
    for (int32_t i = 0; i < PS::Length(self->completedMarkers); ++i)
        PS::SetEnabled(PS::ElementAt<VexelEngine_Behaviour_t*>(self->completedMarkers, i), complete);
    PS::SetActive(self->streakCompleteObject, true);
}

// Draws the view of a finished word: heading, selected character and reward models. The caller has
// already switched the progress objects off.
extern "C" void Skarrow_PauseScreen_ShowWordComplete(PS::Screen* self, const QorvMethod*)
{
    NullCheck(self);
    PS::SetActive(self->completeObject, true);
    PS::SetTextOf(PS::ElementAt<Skarrow_UILabel_t*>(self->staticLabels, 0), PS::kWordCompleteText);
    // The current selection: the profile's selected character.
    const int32_t character = Skarrow_PlayerProfile_get_SelectedCharacter(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // With no catalogue entry the icon and title keep what they had, and the models are still
    // shown.
    if (Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr))
    {
        if (Alive(self->selectionIcon) && entry->key != nullptr)
            Skarrow_UISprite_set_spriteName(self->selectionIcon, entry->key, nullptr);
        if (Alive(self->selectionTitleLabel))
        {
            QorvString* name = Skarrow_Strings_Get(entry->nameTextId, nullptr);
            // ToUpper is called only on a name that was found; a missing text passes null on to
            // SetText.
            PS::SetText(self->selectionTitleLabel, name != nullptr ? System_String_ToUpper(name, nullptr) : nullptr);
        }
    }
    Skarrow_PauseScreen_ShowRewardModels(self, nullptr);
    // Making the models may run script code, so the screen is tested before the presenter is
    // switched on.
    if (Alive(self))
        PS::SetEnabled(self->rewardPresenter, true);
}

// Brings up to four models on screen, reusing those still alive, and starts a placement routine
// for each. A repeated call therefore makes no second copy in a slot.
extern "C" void Skarrow_PauseScreen_ShowRewardModels(PS::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PauseScreen_ShowRewardModels);
    NullCheck(self);
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    // May be null; the models are then made without a parent and keep their own layer.
    VexelEngine_GameObject_t* root = Alive(manager) ? manager->modelContainer : nullptr;
    for (int32_t i = 0; i < PS::kModelSlots && i < PS::Length(self->modelInstances); ++i)
    {
        VexelEngine_GameObject_t* model = PS::ElementAt<VexelEngine_GameObject_t*>(self->modelInstances, i);
        if (Alive(model))
            PS::SetActive(model, true);
        else
        {
            VexelEngine_GameObject_t* prefab = PS::ElementAt<VexelEngine_GameObject_t*>(self->modelPrefabs, i);
            // A slot without a prefab is passed over, and the later slots keep their own
            // placements.
            if (!Alive(prefab))
                continue;
            model = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(Alive(root) ? root : nullptr,
                                                                                            prefab, nullptr);
            // New objects may run scripts as they are made, which can destroy this screen; its
            // array must not be written after that.
            if (!Alive(self))
                return;
            // Stored at once, so Hide and HideRewardModels can find and destroy the model whatever
            // happens in the steps below.
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->modelInstances, i) = model;
        }
        if (!Alive(model))
            continue;
        // Takes over the container's layer, because cameras choose what to draw by layer. Only the
        // model's top object is changed here.
        if (Alive(root))
            VexelEngine_GameObject_set_layer_Wrapper(model, VexelEngine_GameObject_get_layer_Wrapper(root, nullptr), nullptr);
        // Each model gets its own routine with the placement of its slot. This also happens for a
        // reused model, which is therefore placed afresh each time the view is shown.
        auto* routine = qorv::codegen::New<Skarrow_PreviewPlacementRoutine_t>(QORV_CLASS("Skarrow.PreviewPlacementRoutine"));
        Skarrow_PreviewPlacementRoutine_ctor(routine, VexelEngine_GameObject_get_transform_Wrapper(model, nullptr),
                                             Alive(self->modelAnchor)
                                                 ? VexelEngine_GameObject_get_transform_Wrapper(self->modelAnchor, nullptr)
                                                 : nullptr,
                                             Skarrow_PauseScreen_GetPlacement(i, nullptr), false, nullptr);
        // The routine runs on the screen, which may be destroyed while it starts; hence the test
        // before the next slot.
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
        if (!Alive(self))
            return;
    }
}

// Takes the completed view away. The models are destroyed and not just switched off, so the next
// ShowRewardModels makes new ones from the prefabs.
extern "C" void Skarrow_PauseScreen_HideRewardModels(PS::Screen* self, const QorvMethod*)
{
    NullCheck(self);
    PS::SetActive(self->completeObject, false);
    for (int32_t i = 0; i < PS::Length(self->modelInstances); ++i)
    {
        auto*& model = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->modelInstances, i);
        if (Alive(model))
            VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(model), nullptr);
        // The array keeps its four slots; only their contents are cleared, live or not.
        model = nullptr;
    }
}

// Closing is held back only by a live effect that is triggered; a screen without an effect can
// close at any time.
extern "C" bool Skarrow_PauseScreen_CanClose(PS::Screen* self, const QorvMethod*)
{
    return !(Alive(NullCheck(self)->pauseEffect) && self->pauseEffect->triggered);
}

// Queues the popup with the controller and does nothing if there is none. The screen itself is not
// used.
extern "C" void Skarrow_PauseScreen_OpenDailyWordInfo(PS::Screen*, const QorvMethod*)
{
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); Alive(controller))
        Skarrow_ScreenController_QueuePopup(controller, PS::Text(PS::kDailyWordInfoPopup), nullptr);
}

// --- PauseEffect ----------------------------------------------------------------------------------

extern "C" void Skarrow_PauseEffect_Trigger(Skarrow_PauseEffect_t* self, const QorvMethod*)
{
    // A second trigger before ResetEffect does nothing, so the effect's object is switched on once
    // per cycle.
    if (NullCheck(self)->triggered)
        return;
    self->triggered = true;
    PS::SetActive(self->effectObject, true);
}

// Lets CanClose answer true again and makes the effect ready for the next Trigger.
extern "C" void Skarrow_PauseEffect_ResetEffect(Skarrow_PauseEffect_t* self, const QorvMethod*)
{
    NullCheck(self)->triggered = false;
    PS::SetActive(self->effectObject, false);
}
