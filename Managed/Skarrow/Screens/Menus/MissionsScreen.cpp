// Skarrow.MissionsScreen and its check-mark routine (MissionsScreen.decl). The screen keeps the
// statuses of its last drawing and compares them with the manager's on every show, so that showing
// it again without a mission change costs a comparison of three records.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Screens/Menus/MissionTexts.h"
#include "Managed/Skarrow/Screens/Common/ScreenLabelTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionStatus.h"
#include "Skarrow/MissionTogglesRoutine.h"
#include "Skarrow/MissionTypeInfo.h"
#include "Skarrow/MissionsScreen.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIPanelRefresher.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIToggle.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "mscorlib/String.h"
#include "Skarrow/MissionsScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowMissionsScreen
{
using Screen = Skarrow_MissionsScreen_t;
using Status = Skarrow_MissionStatus_t;
using FlagMap = System_Collections_Generic_Dictionary_2_Int32_Boolean_t;
using FlagMapOps = qorv::corlib::DictionaryOps<FlagMap, int32_t, bool>;

// The screen of a run: a type-39 mission drawn under it shows the run's seconds.
constexpr char kInRunScreenName[] = "GameScreen";
// These two are joined to texts in code and do not come from the text table: level 7 gives text
// 134 followed by ": 7", and "Level 8" as the next level.
constexpr char kMissionLevelSeparator[] = ": ";
constexpr char kNextLevelPrefix[] = "Level ";
constexpr int32_t kTopLevel = 30;
constexpr int32_t kRefreshFrames = 3;
// The run statistics' per-run pickup kinds that mission type 80 asks the player to collect.
constexpr int32_t kRunItemKinds[] = {6, 7, 8, 10, 18};
// Text ids: the headings, the done fraction, the mission level caption and the level texts.
constexpr int32_t kHeadingTexts[] = {133, 139, 140};
constexpr int32_t kDoneFormat = 699;
constexpr int32_t kMissionLevelText = 134;
constexpr int32_t kTopLevelTitle = 135;
constexpr int32_t kTopLevelText = 136;
constexpr int32_t kLevelTitle = 137;
constexpr int32_t kLevelText = 138;

using SkarrowScreenText::SetText;
using SkarrowScreenText::SetTextOf;
using SkarrowScreenText::Text;
using SkarrowScreenText::Utf8;

// The text of the id, formatted with the boxed arguments; "" for id 0 and for an id the table
// lacks (which the table has logged).
QorvString* Formatted(int32_t textId, std::initializer_list<QorvObject*> arguments, QorvClass* objectClass)
{
    if (textId == 0)
        return Text("");
    QorvString* format = Skarrow_Strings_Get(textId, nullptr);
    if (format == nullptr)
        return Text("");
    QorvArray* array = qorv::codegen::NewArray(objectClass, int32_t(arguments.size()));
    int32_t i = 0;
    for (QorvObject* argument : arguments)
        qorv::codegen::ArrayElement<QorvObject*>(array, i++) = argument;
    return System_String_Format_String_ObjectArray(format, array, nullptr);
}

QorvObject* BoxInt(int32_t value, QorvClass* intClass)
{
    return qorv::codegen::Box(intClass, value);
}

// Tests that the controller exists before fetching it; the result is null when there is none or it
// is no longer alive.
QorvString* TopScreen()
{
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return nullptr;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return Alive(controller) ? Skarrow_ScreenController_get_TopScreen(controller, nullptr) : nullptr;
}

// Gives a zeroed status for a slot the array lacks, so a missing mission reads as progress 0 and
// not completed, and loops over three slots need no length test of their own. The index must not
// be negative; Refresh passes 0 to 2.
Status StatusAt(QorvArray* statuses, int32_t index)
{
    if (statuses == nullptr || index >= qorv::codegen::ArrayLength(statuses))
        return Status{};
    return qorv::codegen::ArrayElement<Status>(statuses, index);
}

// Entry i of a label array the prefab may leave short or unset; null when missing.
Skarrow_UILabel_t* LabelAt(QorvArray* labels, int32_t i)
{
    if (labels == nullptr || i >= qorv::codegen::ArrayLength(labels))
        return nullptr;
    return qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(labels, i);
}

// Number of slots that hold a mission, capped at the three the screen draws: null gives 0, two
// entries give 2, five give 3.
int32_t PresentCount(QorvArray* statuses)
{
    const int32_t length = statuses != nullptr ? qorv::codegen::ArrayLength(statuses) : 0;
    return length < 3 ? length : 3;
}
} // namespace SkarrowMissionsScreen

namespace MS = SkarrowMissionsScreen;

extern "C" void Skarrow_MissionsScreen_ctor(MS::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionsScreen_ctor);
    // Refresh writes entries 0 to 2 of this array without testing it, so it must exist with room
    // for three before the first Refresh.
    NullCheck(self)->ShownStatuses = qorv::codegen::NewArray(QORV_CLASS("Skarrow.MissionStatus"), 3);
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

// The headings are written here, after the base setup; Refresh does not touch them.
extern "C" void Skarrow_MissionsScreen_Setup(MS::Screen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (Alive(self))
        Skarrow_MissionsScreen_SetHeadings(self, nullptr);
}

extern "C" void Skarrow_MissionsScreen_Show(MS::Screen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // A broken streak clears the daily-word missions before they are drawn.
    Skarrow_PlayerProfile_CheckDailyWordStreak(nullptr);
    if (Alive(self))
        Skarrow_MissionsScreen_Refresh(self, nullptr);
}

// The order is: fetch the statuses, leave if nothing differs from the last drawing, start the
// check-mark routine, write the mission texts, record what was drawn, then write the progress and
// level texts. The player's level is not part of the comparison; it is written only when the
// screen draws.
extern "C" void Skarrow_MissionsScreen_Refresh(MS::Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionsScreen_Refresh);
    NullCheck(self);
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    self->Statuses = Skarrow_MissionManager_GetMissionStatuses(missions, nullptr);
    const int32_t setIndex = Skarrow_MissionManager_get_CurrentSetIndex(missions, nullptr);
    const int32_t present = MS::PresentCount(self->Statuses);
    // The set index is compared as well as the statuses: going from one untouched set to another
    // leaves three entries with progress 0 and not completed, which alone would look unchanged.
    // The first call draws because HasDrawn is not yet set.
    if (self->HasDrawn && self->ShownSetIndex == setIndex)
    {
        bool same = true;
        for (int32_t i = 0; i < 3 && same; ++i)
        {
            const MS::Status now = MS::StatusAt(self->Statuses, i);
            const MS::Status shown = MS::StatusAt(self->ShownStatuses, i);
            same = now.Progress == shown.Progress && now.Completed == shown.Completed;
        }
        if (same)
            return;
    }
    // The panel draws every frame while the marks change, then holds its widgets static again.
    if (auto* panel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(self, QORV_CLASS("Skarrow.UIPanel")); Alive(panel))
    {
        panel->widgetsAreStatic = false;
        // The marks come one step late: with frames 1, the first MoveNext only waits and the
        // second sets them. The routine is started only when the screen has a panel; the texts
        // below are written either way.
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), Skarrow_MissionsScreen_ApplyToggles(self, 1, nullptr),
            nullptr);
        if (!Alive(self))
            return;
        auto* refresher =
            SkarrowUI::ComponentOf<Skarrow_UIPanelRefresher_t>(self, QORV_CLASS("Skarrow.UIPanelRefresher"));
        // Starting the routine may run script code, so the panel is tested again before it is
        // handed over.
        if (Alive(refresher) && Alive(panel))
        {
            refresher->frameCount = MS::kRefreshFrames;
            if (!Alive(refresher->mPanel))
                refresher->mPanel = panel;
            Skarrow_UIPanelRefresher_Refresh(refresher, nullptr);
            if (!Alive(self))
                return;
        }
    }
    // Set before the texts: a type-39 mission under the in-run screen clears it again.
    self->HasDrawn = true;
    // Counts real drawings; a show that ends at the comparison is not counted.
    ++self->Drawings;
    for (int32_t i = 0; i < 3; ++i)
    {
        Skarrow_UILabel_t* label = MS::LabelAt(self->MissionLabels, i);
        Skarrow_UILabel_t* number = MS::LabelAt(self->NumberLabels, i);
        // A slot without a mission keeps the text and alpha its label already has.
        if (i < present)
            Skarrow_MissionsScreen_SetMissionTexts(self, i, label, number, nullptr);
        if (!Alive(self))
            return;
        if (i < present && Alive(label))
            Skarrow_UIWidget_set_alpha(reinterpret_cast<Skarrow_UIWidget_t*>(label),
                                       MS::StatusAt(self->Statuses, i).Completed ? 0.5f : 1.0f, nullptr);
    }
    // Besides counting, this loop records the statuses just drawn, missing slots as zeroed ones,
    // for the next comparison.
    int32_t done = 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        const MS::Status now = MS::StatusAt(self->Statuses, i);
        qorv::codegen::ArrayElement<MS::Status>(self->ShownStatuses, i) = now;
        done += now.Completed ? 1 : 0;
    }
    self->ShownSetIndex = setIndex;
    // This is a share of three even when fewer missions are present: two done gives about 0.667.
    // The label's format receives this fraction, not a percentage.
    const float fraction = float(done) / 3.0f;
    if (Alive(self->DoneBar))
        Skarrow_UIProgressBar_set_value(self->DoneBar, fraction, nullptr);
    if (Alive(self->DoneLabel))
        MS::SetText(self->DoneLabel, MS::Formatted(MS::kDoneFormat, {qorv::codegen::Box(QORV_CLASS("System.Single"), fraction)},
                                                   QORV_CLASS("System.Object")));
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t missionLevel = Skarrow_PlayerProfile_get_MissionLevel(profile, nullptr);
    if (Alive(self->MissionLevelLabel))
        MS::SetText(self->MissionLevelLabel, MS::Text(MS::Utf8(Skarrow_Strings_Get(MS::kMissionLevelText, nullptr)) +
                                                       MS::kMissionLevelSeparator + std::to_string(missionLevel)));
    const int32_t level = Skarrow_PlayerProfile_get_PlayerLevel(profile, nullptr);
    // From level 30 on there is no next level to announce: level 29 shows "Level 30", while level
    // 30 shows an empty text, an empty caption and the top-level texts.
    const bool top = level >= MS::kTopLevel;
    MS::SetTextOf(self->LevelTitleLabel, top ? MS::kTopLevelTitle : MS::kLevelTitle);
    MS::SetTextOf(self->LevelTextLabel, top ? MS::kTopLevelText : MS::kLevelText);
    MS::SetText(self->NextLevelLabel,
                MS::Text(top ? std::string() : MS::kNextLevelPrefix + std::to_string(level + 1)));
    if (top)
        MS::SetText(self->NextLevelCaption, MS::Text(""));
    else
        MS::SetTextOf(self->NextLevelCaption, MS::kLevelTitle);
    if (Alive(self->TopLevelBehaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->TopLevelBehaviour, top, nullptr);
}

// Picks one of four texts by completion and by whether the target is 1. String.Format ignores
// arguments a text does not use but throws on an index beyond them, so a completed text may use
// only {0}, while an open one may use {0} and {1}.
extern "C" QorvString* Skarrow_MissionsScreen_MissionText(Skarrow_MissionStatus_t status, int32_t secondValue,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionsScreen_MissionText);
    QorvClass* intClass = QORV_CLASS("System.Int32");
    QorvClass* objectClass = QORV_CLASS("System.Object");
    const bool one = status.Target == 1;
    if (status.Completed)
        return MS::Formatted(one ? status.Info.CompletedTextSingular : status.Info.CompletedText,
                             {MS::BoxInt(status.Target, intClass)}, objectClass);
    return MS::Formatted(one ? status.Info.AlternateText : status.Info.DescriptionText,
                         {MS::BoxInt(status.Target, intClass), MS::BoxInt(secondValue, intClass)}, objectClass);
}

extern "C" void Skarrow_MissionsScreen_SetMissionTexts(MS::Screen* self, int32_t index, Skarrow_UILabel_t* label,
                                                      Skarrow_UILabel_t* numberLabel, const QorvMethod*)
{
    const MS::Status status = MS::StatusAt(NullCheck(self)->Statuses, index);
    if (status.Completed)
    {
        if (Alive(label))
            MS::SetText(label, Skarrow_MissionsScreen_MissionText(status, 0, nullptr));
        MS::SetText(numberLabel, MS::Text(""));
        return;
    }
    // By default the open text's second value is what remains: target 10 with progress 4 gives 6.
    // The two special types below replace it.
    int32_t second = status.Target - status.Progress;
    if (status.MissionType == SkarrowMissionTexts::kRunTimeMissionType)
    {
        // Away from the in-run screen the text gets 0 seconds instead of the remaining amount. On
        // it, the cast drops the fraction, so a run time of 75.9 gives 75.
        second = 0;
        if (MS::Utf8(MS::TopScreen()) == MS::kInRunScreenName)
        {
            Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
            second = Alive(session) ? int32_t(Skarrow_GameSession_get_RunTime(session, nullptr)) : 0;
            // The run time moves on: the next show draws again.
            self->HasDrawn = false;
        }
    }
    else if (status.MissionType == SkarrowMissionTexts::kRunItemsMissionType)
        second = Skarrow_MissionsScreen_CountOpenRunItems(nullptr);
    if (Alive(label))
        MS::SetText(label, Skarrow_MissionsScreen_MissionText(status, second, nullptr));
    MS::SetText(numberLabel, MS::Text(std::to_string(index + 1)));
}

extern "C" void Skarrow_MissionsScreen_SetHeadings(MS::Screen* self, const QorvMethod*)
{
    QorvArray* headings = NullCheck(self)->HeadingLabels;
    const int32_t count = headings != nullptr ? qorv::codegen::ArrayLength(headings) : 0;
    // The limit of three guards kHeadingTexts and the count guards the label array, so a screen
    // with two heading labels gets only texts 133 and 139.
    for (int32_t i = 0; i < 3 && i < count; ++i)
        MS::SetTextOf(MS::LabelAt(headings, i), MS::kHeadingTexts[i]);
}

// Counts the kinds in kRunItemKinds that the run's flag map does not hold as true. With no active
// run or no map, all five are still open, so the 5 returned there must follow the length of that
// list.
extern "C" int32_t Skarrow_MissionsScreen_CountOpenRunItems(const QorvMethod*)
{
    if (!Skarrow_MissionManager_get_IsRunActive(Skarrow_MissionManager_get_Instance(nullptr), nullptr))
        return 5;
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    if (stats == nullptr || stats->distinctKinds == nullptr)
        return 5;
    int32_t open = 0;
    for (int32_t kind : MS::kRunItemKinds)
    {
        bool counted = false;
        // A kind is open both when the map has no entry for it and when its entry is false: with
        // only 6 and 10 set to true, the result is 3.
        if (!MS::FlagMapOps::TryGetValue(stats->distinctKinds, kind, &counted) || !counted)
            ++open;
    }
    return open;
}

// Only builds the routine; no mark changes until its MoveNext is stepped. MoveNext counts the
// waits up from state 0, which is not set here but taken from the new object.
extern "C" QorvObject* Skarrow_MissionsScreen_ApplyToggles(MS::Screen* self, int32_t frames, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MissionsScreen_ApplyToggles);
    auto* routine = qorv::codegen::New<Skarrow_MissionTogglesRoutine_t>(QORV_CLASS("Skarrow.MissionTogglesRoutine"));
    routine->owner = NullCheck(self);
    routine->frames = frames;
    return reinterpret_cast<QorvObject*>(routine);
}

// --- MissionTogglesRoutine ------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_MissionTogglesRoutine_get_Current(Skarrow_MissionTogglesRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

// One step a frame: `frames` waits, then the marks; state counts the waits made.
extern "C" bool Skarrow_MissionTogglesRoutine_MoveNext(Skarrow_MissionTogglesRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    // A negative state means finished or disposed, and further steps do nothing.
    if (self->state < 0)
        return false;
    // With frames 0 the marks are set on the first step, with frames 2 on the third.
    if (self->state < self->frames)
    {
        ++self->state;
        return true;
    }
    // Marked as finished before the toggles are touched, so each way out below leaves the routine
    // over, and a step made from within a toggle's handler returns at once.
    self->state = -1;
    MS::Screen* owner = self->owner;
    // The screen may have been destroyed during the wait.
    if (!Alive(owner) || owner->DoneToggles == nullptr)
        return false;
    // The statuses are read now, not when the routine was made, so two routines started close
    // together both set the marks from the newest data.
    const int32_t present = MS::PresentCount(owner->Statuses);
    const int32_t toggles = qorv::codegen::ArrayLength(owner->DoneToggles);
    for (int32_t i = 0; i < present && i < toggles; ++i)
    {
        Skarrow_UIToggle_t* toggle = qorv::codegen::ArrayElement<Skarrow_UIToggle_t*>(owner->DoneToggles, i);
        if (Alive(toggle))
            Skarrow_UIToggle_set_value(toggle, MS::StatusAt(owner->Statuses, i).Completed, nullptr);
        // A toggle's change handlers are script code: the screen may be gone after them.
        if (!Alive(owner) || owner->DoneToggles == nullptr)
            return false;
    }
    return false;
}

// The routine runs through once; another pass needs a new object from ApplyToggles.
extern "C" void Skarrow_MissionTogglesRoutine_Reset(Skarrow_MissionTogglesRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// A routine disposed during its wait does not set the marks, since MoveNext returns false for a
// negative state.
extern "C" void Skarrow_MissionTogglesRoutine_Dispose(Skarrow_MissionTogglesRoutine_t* self, const QorvMethod*)
{
    NullCheck(self)->state = -1;
}
