// Skarrow.FrontendScreenTrace, PauseScreenTrace, GameScreenTrace, RunResultsScreenTrace and MissionsScreenTrace
// (GameScreenTraces.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/FrontendScreen.h"
#include "Skarrow/FrontendScreenTrace.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionStatus.h"
#include "Skarrow/MissionsScreen.h"
#include "Skarrow/MissionsScreenTrace.h"
#include "Skarrow/PauseScreen.h"
#include "Skarrow/PauseScreenTrace.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunHudScreen.h"
#include "Skarrow/RunResultsScreen.h"
#include "Skarrow/RunResultsScreenTrace.h"
#include "Skarrow/GameScreenTrace.h"
#include "Skarrow/ScreenTrace.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Time.h"
#include "Skarrow/GameScreenTraces.usages.h"

namespace SkarrowGameScreenTraces
{
// Reads ScreenName through a UIScreen view of an untyped pointer, so callers must pass an object
// whose layout begins with UIScreen. A null screen is caught by NullCheck before the field is
// read, while a screen without a name gives the word "null", which keeps the log line complete.
std::string NameOf(void* screen)
{
    QorvString* name = reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(screen))->ScreenName;
    if (name == nullptr)
        return "null";
    // The view carries its own length in UTF-16 units, and that count is what the converter gets.
    const std::u16string_view view = qorv::codegen::StringView(name);
    return qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
}

// Puts one line into the engine's log under a common prefix: in frame 120 the text "Show Pause"
// becomes "Screens: frame 120 Show Pause". LabelTrace writes the same prefix, so the lines of both
// can be filtered and ordered together.
void Write(const std::string& text)
{
    const std::string line = "Screens: frame " + std::to_string(VexelEngine_Time_get_frameCount_Wrapper(nullptr)) + " " + text;
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line.c_str())), nullptr);
}

// The trace methods call this before they forward to the screen's own code, so the line stands
// ahead of whatever that code logs and is there even if that code throws.
void Call(void* screen, const char* call)
{
    Write(std::string(call) + " " + NameOf(screen));
}

// What a show drew: the current set, its missions done, the player level and the drawings made until then.
void Drawn(void* screen, int32_t drawings)
{
    // Drawn runs after a show, which may have destroyed the screen; its name must not be read
    // then, so nothing is written.
    if (!SkarrowUI::Alive(screen))
        return;
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    QorvArray* statuses = Skarrow_MissionManager_GetMissionStatuses(missions, nullptr);
    int32_t done = 0;
    // Looks at three statuses at most, and at fewer if the array is shorter. With completed, open,
    // completed the count is 2.
    for (int32_t i = 0; i < 3 && i < qorv::codegen::ArrayLength(statuses); ++i)
        done += qorv::codegen::ArrayElement<Skarrow_MissionStatus_t>(statuses, i).Completed ? 1 : 0;
    const int32_t level = Skarrow_PlayerProfile_get_PlayerLevel(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // Set 4 with two missions done at level 5 and one drawing reads "Missions Pause set 4 done 2
    // level 5 drawings 1" for a screen named Pause. The set index is written as the manager gives
    // it, with no offset added.
    Write("Missions " + NameOf(screen) + " set " +
          std::to_string(Skarrow_MissionManager_get_CurrentSetIndex(missions, nullptr)) + " done " +
          std::to_string(done) + " level " + std::to_string(level) + " drawings " + std::to_string(drawings));
}
} // namespace SkarrowGameScreenTraces

namespace GT = SkarrowGameScreenTraces;

// --- PauseScreenTrace --------------------------------------------------------------------------------

extern "C" void Skarrow_PauseScreenTrace_Setup(Skarrow_PauseScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Setup");
    // The body is called by name, without virtual dispatch. The other forwarding methods do the
    // same, so each one fixes which class's code runs.
    Skarrow_PauseScreen_Setup(reinterpret_cast<Skarrow_PauseScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_PauseScreenTrace_Show(Skarrow_PauseScreenTrace_t* self, const QorvMethod*)
{
    // This line is written before the show and the one from Drawn after it, so the two enclose
    // whatever the show itself logs.
    GT::Call(self, "Show");
    auto* screen = reinterpret_cast<Skarrow_PauseScreen_t*>(self);
    Skarrow_PauseScreen_Show(screen, nullptr);
    // Drawn checks the screen too, but its argument reads missionDrawings before Drawn is entered.
    // This check has to come first so that the field is not read from a destroyed screen.
    if (SkarrowUI::Alive(screen))
        GT::Drawn(screen, screen->missionDrawings);
}

extern "C" void Skarrow_PauseScreenTrace_Hide(Skarrow_PauseScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Hide");
    Skarrow_PauseScreen_Hide(reinterpret_cast<Skarrow_PauseScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_PauseScreenTrace_OnCoveredByPopup(Skarrow_PauseScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Covered");
    // Goes to the UIScreen body, unlike Setup, Show, Hide and ApplyLayout, which go to
    // PauseScreen. An OnCoveredByPopup added to PauseScreen would be bypassed until this call
    // names it.
    Skarrow_UIScreen_OnCoveredByPopup(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_PauseScreenTrace_OnShownAgain(Skarrow_PauseScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Again");
    Skarrow_UIScreen_OnShownAgain(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_PauseScreenTrace_ApplyLayout(Skarrow_PauseScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Layout");
    // PauseScreen has its own layout code, so this must not be shortened to the UIScreen body that
    // the other traces here use.
    Skarrow_PauseScreen_ApplyLayout(reinterpret_cast<Skarrow_PauseScreen_t*>(self), nullptr);
}

// --- GameScreenTrace ---------------------------------------------------------------------------------

namespace SkarrowGameScreenTraces
{
// The scene's HUD, when it is alive and is not the screen itself.
Skarrow_UIScreen_t* SceneHud(void* screen)
{
    auto* hud = reinterpret_cast<Skarrow_UIScreen_t*>(Skarrow_RunHudScreen_get_Instance(nullptr));
    // The identity test matters because callers invoke Show or Hide on the result: if the HUD were
    // the screen being traced, that call would enter the same screen a second time. Callers treat
    // null as nothing to do.
    return SkarrowUI::Alive(hud) && static_cast<void*>(hud) != screen ? hud : nullptr;
}
} // namespace SkarrowGameScreenTraces

// --- FrontendScreenTrace -----------------------------------------------------------------------------

extern "C" void Skarrow_FrontendScreenTrace_Setup(Skarrow_FrontendScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Setup");
    // FrontendScreen is named only in Show; Setup, Hide and ApplyLayout of this trace forward to
    // the UIScreen bodies.
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_FrontendScreenTrace_Show(Skarrow_FrontendScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Show");
    // The menu is shown first and the HUD hidden after it. The HUD is hidden through its virtual
    // slot, so its own override runs if it has one.
    Skarrow_FrontendScreen_Show(reinterpret_cast<Skarrow_FrontendScreen_t*>(self), nullptr);
    // The menu's show ran script code: the HUD is looked up after it.
    if (Skarrow_UIScreen_t* hud = GT::SceneHud(self))
        qorv::codegen::CallVirtual<void>(hud, Skarrow_UIScreen_Hide_Slot);
}

extern "C" void Skarrow_FrontendScreenTrace_Hide(Skarrow_FrontendScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Hide");
    // The HUD is left alone here: hiding the menu does not bring it back. GameScreenTrace's show
    // does that.
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_FrontendScreenTrace_ApplyLayout(Skarrow_FrontendScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Layout");
    Skarrow_UIScreen_ApplyLayout(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_GameScreenTrace_Show(Skarrow_GameScreenTrace_t* self, const QorvMethod*)
{
    // Logging is left to ScreenTrace, so this method writes no line through Call. What it adds is
    // keeping the HUD in step with the game screen: shown after it here, hidden after it in Hide.
    Skarrow_ScreenTrace_Show(reinterpret_cast<Skarrow_ScreenTrace_t*>(self), nullptr);
    // The trace's show ran script code: the HUD is looked up after it.
    if (Skarrow_UIScreen_t* hud = GT::SceneHud(self))
        qorv::codegen::CallVirtual<void>(hud, Skarrow_UIScreen_Show_Slot);
}

extern "C" void Skarrow_GameScreenTrace_Hide(Skarrow_GameScreenTrace_t* self, const QorvMethod*)
{
    Skarrow_ScreenTrace_Hide(reinterpret_cast<Skarrow_ScreenTrace_t*>(self), nullptr);
    // Looked up again rather than kept from Show, since the HUD may have been destroyed or
    // replaced in between. Without a living HUD, only the screen's own hide takes place.
    if (Skarrow_UIScreen_t* hud = GT::SceneHud(self))
        qorv::codegen::CallVirtual<void>(hud, Skarrow_UIScreen_Hide_Slot);
}

// --- RunResultsScreenTrace ---------------------------------------------------------------------------

extern "C" void Skarrow_RunResultsScreenTrace_ctor(Skarrow_RunResultsScreenTrace_t* self, const QorvMethod*)
{
    // Only the base constructor runs; wasCounting is not assigned here, and LateUpdate is the one
    // that keeps it up to date.
    Skarrow_RunResultsScreen_ctor(reinterpret_cast<Skarrow_RunResultsScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_RunResultsScreenTrace_Setup(Skarrow_RunResultsScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Setup");
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_RunResultsScreenTrace_Show(Skarrow_RunResultsScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Show");
    // No summary line follows as it does for the pause and missions screens; the figures of this
    // screen are written by LateUpdate when counting starts and ends.
    Skarrow_RunResultsScreen_Show(reinterpret_cast<Skarrow_RunResultsScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_RunResultsScreenTrace_Hide(Skarrow_RunResultsScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Hide");
    Skarrow_RunResultsScreen_Hide(reinterpret_cast<Skarrow_RunResultsScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_RunResultsScreenTrace_OnCoveredByPopup(Skarrow_RunResultsScreenTrace_t* self,
                                                              const QorvMethod*)
{
    GT::Call(self, "Covered");
    // Popup cover and return both use the UIScreen bodies, while Show and Hide use those of
    // RunResultsScreen.
    Skarrow_UIScreen_OnCoveredByPopup(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_RunResultsScreenTrace_OnShownAgain(Skarrow_RunResultsScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Again");
    Skarrow_UIScreen_OnShownAgain(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_RunResultsScreenTrace_ApplyLayout(Skarrow_RunResultsScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Layout");
    Skarrow_UIScreen_ApplyLayout(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

// Logs changes of the counting flag, not its state: false to true writes a Count line, true to
// false a Counted line, and frames without a change write nothing. A count that starts and ends
// between two calls leaves no trace, because the flag looks unchanged.
extern "C" void Skarrow_RunResultsScreenTrace_LateUpdate(Skarrow_RunResultsScreenTrace_t* self, const QorvMethod*)
{
    auto* screen = reinterpret_cast<Skarrow_RunResultsScreen_t*>(qorv::codegen::NullCheck(self));
    if (screen->counting == self->wasCounting)
        return;
    // Stored before anything is written, so one change gives one attempt at a line even if
    // building it throws.
    self->wasCounting = screen->counting;
    // The name is converted after the early return, which spares the string work in frames without
    // a change.
    const std::string name = GT::NameOf(self);
    // With 50 coins on a balance of 100, the start reads "coins 50 balance 100 to 150" if
    // newBalance is 150. The end repeats newBalance beside the final score, so the two lines can
    // be compared.
    if (screen->counting)
        GT::Write("Count " + name + " coins " + std::to_string(screen->runCoins) + " balance " +
                  std::to_string(screen->oldBalance) + " to " + std::to_string(screen->newBalance));
    else
        GT::Write("Counted " + name + " score " + std::to_string(screen->finalScore) + " balance " +
                  std::to_string(screen->newBalance));
}

// --- MissionsScreenTrace -----------------------------------------------------------------------------

extern "C" void Skarrow_MissionsScreenTrace_Setup(Skarrow_MissionsScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Setup");
    Skarrow_MissionsScreen_Setup(reinterpret_cast<Skarrow_MissionsScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_MissionsScreenTrace_Show(Skarrow_MissionsScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Show");
    auto* screen = reinterpret_cast<Skarrow_MissionsScreen_t*>(self);
    Skarrow_MissionsScreen_Show(screen, nullptr);
    // Same order as in the pause trace: the screen must be known to be alive before Drawings is
    // read for the argument.
    if (SkarrowUI::Alive(screen))
        GT::Drawn(screen, screen->Drawings);
}

extern "C" void Skarrow_MissionsScreenTrace_Hide(Skarrow_MissionsScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Hide");
    // MissionsScreen's own code is called for Setup and Show only; hiding, popup changes and
    // layout go to UIScreen.
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_MissionsScreenTrace_OnCoveredByPopup(Skarrow_MissionsScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Covered");
    Skarrow_UIScreen_OnCoveredByPopup(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_MissionsScreenTrace_OnShownAgain(Skarrow_MissionsScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Again");
    Skarrow_UIScreen_OnShownAgain(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_MissionsScreenTrace_ApplyLayout(Skarrow_MissionsScreenTrace_t* self, const QorvMethod*)
{
    GT::Call(self, "Layout");
    // The line is written on each call, even if the layout ends up the same, so repeated layouts
    // can be counted in the log.
    Skarrow_UIScreen_ApplyLayout(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}
