// Skarrow.PopupShortcutButton and Skarrow.PopupSwitcher (PopupShortcuts.decl). The screen
// controller's calls may run popup scripts that destroy the button or the controller: every later
// step reads the controller again.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/PopupShortcutButton.h"
#include "Skarrow/PopupSwitcher.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/PopupShortcuts.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowPopupShortcuts
{
// Compares exactly, letter case included, and gives false for a null text. The null test has to
// come first, because the controller can report no current popup name and StringView would
// otherwise be built from null. With no name, OnClick therefore takes its menu branch.
bool SameText(QorvString* text, const char16_t* literal)
{
    return text != nullptr && qorv::codegen::StringView(text) == literal;
}

// The scene's controller; System.NullReferenceException without one.
Skarrow_ScreenController_t* Controller()
{
    return NullCheck(Skarrow_ScreenController_get_Instance(nullptr));
}
} // namespace SkarrowPopupShortcuts

extern "C" void Skarrow_PopupShortcutButton_ctor(Skarrow_PopupShortcutButton_t*, const QorvMethod*) {}

extern "C" void Skarrow_PopupShortcutButton_OnClick(Skarrow_PopupShortcutButton_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupShortcutButton_OnClick);
    Skarrow_ScreenController_t* controller = SkarrowPopupShortcuts::Controller();
    // The name is read before the push or queue, since either call can change which popup is
    // current. The kept flag also picks the event's source, so analytics records where the click
    // came from and not the popup that was just opened.
    const bool overPopup =
        SkarrowPopupShortcuts::SameText(Skarrow_ScreenController_get_CurrentPopupName(nullptr), u"TournamentPopup");
    if (overPopup)
        Skarrow_ScreenController_PushPopup(controller, QORV_STRING("TournamentInfoPopup"), nullptr);
    else
        Skarrow_ScreenController_QueuePopup(controller, QORV_STRING("TournamentInfoPopup"), nullptr);
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("tournament_info_opened"), QORV_STRING("source"),
                                      overPopup ? QORV_STRING("tournament_popup") : QORV_STRING("menu"), nullptr);
}

extern "C" void Skarrow_PopupSwitcher_ctor(Skarrow_PopupSwitcher_t*, const QorvMethod*) {}

// Logs first, so that the event carries the screen that was on top before anything changed. It
// then closes the current popup and queues the info popup ahead of TournamentPopup; swapping the
// two queue calls would swap their places in the queue.
extern "C" void Skarrow_PopupSwitcher_SwitchPopups(Skarrow_PopupSwitcher_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupSwitcher_SwitchPopups);
    QorvString* top = Skarrow_ScreenController_get_TopScreen(SkarrowPopupShortcuts::Controller(), nullptr);
    // An empty name is treated like a missing one: the event goes out without a screen parameter
    // instead of with a blank value.
    if (top == nullptr || qorv::codegen::StringView(top).empty())
        Skarrow_AnalyticsTracker_LogEventName(QORV_STRING("tournament_popups_opened"), nullptr);
    else
        Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("tournament_popups_opened"), QORV_STRING("screen"), top, nullptr);
    Skarrow_ScreenController_CloseCurrentPopup(SkarrowPopupShortcuts::Controller(), nullptr);
    Skarrow_ScreenController_QueuePopup(SkarrowPopupShortcuts::Controller(), QORV_STRING("TournamentInfoPopup"), nullptr);
    Skarrow_ScreenController_QueuePopup(SkarrowPopupShortcuts::Controller(), QORV_STRING("TournamentPopup"), nullptr);
}
