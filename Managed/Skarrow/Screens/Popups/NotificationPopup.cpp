// Skarrow.NotificationPopup (NotificationPopup.decl): the notification prompt's popup.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/NotificationPopup.h"
#include "Skarrow/NotificationPrompt.h"
#include "Skarrow/NotificationPromptService.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/Object.h"
#include "Skarrow/NotificationPopup.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using NpPopup = Skarrow_NotificationPopup_t;

// Shows the prompt waiting in the current prompt service and carries the player's answer back to
// it. Show copies the pending prompt onto the popup and sets up labels and buttons from it; the
// click handlers note the chosen answer, send it and ask the screen controller to close popups.
// Hide treats a popup closed with no choice as answer 2, so chosenAnswer must be set before
// closing starts. Answers are 1 for accept, 2 for close and 3 for decline, and they are logged
// just for one popup context.
QorvString* NpText(const char* text)
{
    return qorv::codegen::NewString(text);
}

void NpActive(VexelEngine_GameObject_t* object, bool active)
{
    // Parts that are missing or already destroyed are skipped, so a layout without one of them
    // still shows the rest.
    if (SkarrowUI::Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// Whether the popup's context is the one whose showings and answers are tracked.
bool NpTracked(NpPopup* self)
{
    // The context is the screen parameter given to the popup. A null parameter, or any text other
    // than exactly "push_prompt", means no analytics event is logged.
    QorvString* context = Skarrow_UIScreen_get_Parameter(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
    return context != nullptr &&
           qorv::utils::StringUtils::Utf16ToUtf8(context->chars, context->length) == "push_prompt";
}

void NpCloseUntilSelf()
{
    // Existence is asked first, so the controller's instance getter is not called when there is no
    // controller.
    if (Skarrow_ScreenController_get_InstanceExists(nullptr))
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
            Skarrow_ScreenController_ClosePopupsUntil(controller, NpText("NotificationPopup"), nullptr);
}
} // namespace

extern "C" void Skarrow_NotificationPopup_ctor(NpPopup* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_NotificationPopup_Show(NpPopup* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // Zero means no answer yet. Hide relies on it to tell a plain dismissal from a button press.
    self->chosenAnswer = 0;
    Skarrow_NotificationPromptService_t* service = Skarrow_NotificationPromptService_get_Current(nullptr);
    // The popup keeps its own reference because SendAnswer clears the service's pending prompt and
    // still needs the prompt's settings for the event name.
    self->prompt = service == nullptr ? nullptr : service->pendingPrompt;
    Skarrow_NotificationPrompt_t* prompt = self->prompt;
    // With no prompt the labels and buttons stay as they were, and SendAnswer later returns
    // without reporting anything.
    if (prompt == nullptr)
        return;
    if (SkarrowUI::Alive(self->titleLabel))
        Skarrow_UILabel_set_text(self->titleLabel, prompt->title, nullptr);
    if (SkarrowUI::Alive(self->messageLabel))
        Skarrow_UILabel_set_text(self->messageLabel, prompt->message, nullptr);
    // A prompt without answer buttons hides both sets and logs no shown event; SendAnswer checks
    // the same flag before logging the answer.
    if (prompt->hideAnswers)
    {
        NpActive(self->answerSetA, false);
        NpActive(self->answerSetB, false);
    }
    else
    {
        // The two sets are opposites of one flag, so one is switched on and the other off, and the
        // event name's suffix follows the same flag.
        NpActive(self->answerSetA, prompt->useAnswerSetA);
        NpActive(self->answerSetB, !prompt->useAnswerSetA);
        if (NpTracked(self))
            Skarrow_AnalyticsTracker_LogEventName(
                NpText(prompt->useAnswerSetA ? "push_prompt_shown_a" : "push_prompt_shown_b"), nullptr);
    }
    NpActive(self->extraObjectA, prompt->showExtras);
    NpActive(self->extraObjectB, prompt->showExtras);
    NpActive(self->plainObject, !prompt->showExtras);
}

extern "C" void Skarrow_NotificationPopup_Hide(NpPopup* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // Reached with 0 when the popup goes away without a button. After a click the value is 1, 2 or
    // 3, so the answer is not sent twice.
    if (self->chosenAnswer == 0)
        Skarrow_NotificationPopup_SendAnswer(self, 2, nullptr);
    // Cleared after SendAnswer, which reads the prompt; clearing it earlier would make that call
    // return at once.
    self->chosenAnswer = 0;
    self->prompt = nullptr;
}

extern "C" void Skarrow_NotificationPopup_SendAnswer(NpPopup* self, int32_t answer, const QorvMethod*)
{
    Skarrow_NotificationPrompt_t* prompt = NullCheck(self)->prompt;
    if (prompt == nullptr)
        return;
    // Without a service the answer is not recorded, but the analytics step below still runs.
    if (Skarrow_NotificationPromptService_t* service = Skarrow_NotificationPromptService_get_Current(nullptr))
    {
        switch (answer)
        {
        case 1:
            Skarrow_NotificationPromptService_Answer(service, service->positiveAnswer, nullptr);
            break;
        case 2:
            Skarrow_NotificationPromptService_Answer(service, service->negativeAnswer, nullptr);
            break;
        case 3:
            // Decline passes the same negative text as close but goes through a different service
            // call, so the two stay distinguishable.
            Skarrow_NotificationPromptService_Decline(service, service->negativeAnswer, nullptr);
            break;
        default:
            break;
        }
        // Runs for any answer value, including one the switch ignores, so the same pending prompt
        // is not picked up by the next Show.
        Skarrow_NotificationPromptService_ClearPendingPrompt(service, nullptr);
    }
    // The range test also protects the table index below, which is answer minus 1.
    if (answer < 1 || answer > 3 || prompt->hideAnswers || !NpTracked(self))
        return;
    static const char* const kAnswerEvents[2][3] = {
        {"push_prompt_accept_b", "push_prompt_close_b", "push_prompt_decline_b"},
        {"push_prompt_accept_a", "push_prompt_close_a", "push_prompt_decline_a"},
    };
    // Row 0 holds the names of set B and row 1 those of set A. Answer 3 on a prompt using set A
    // reads row 1, column 2: "push_prompt_decline_a".
    Skarrow_AnalyticsTracker_LogEventName(NpText(kAnswerEvents[prompt->useAnswerSetA ? 1 : 0][answer - 1]), nullptr);
}

extern "C" void Skarrow_NotificationPopup_OnAcceptClicked(NpPopup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationPopup_OnAcceptClicked);
    NullCheck(self);
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    Skarrow_NotificationPromptService_t* service = Skarrow_NotificationPromptService_get_Current(nullptr);
    if (service != nullptr && service->acceptEnabled)
    {
        self->chosenAnswer = 1;
        Skarrow_NotificationPopup_SendAnswer(self, 1, nullptr);
        NpCloseUntilSelf();
        return;
    }
    // Accepting is switched off or there is no service: a kind 7 message is queued instead. The
    // prompt stays open with chosenAnswer at 0, so it can still be answered, and hiding it then
    // counts as close.
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
    {
        auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
        Skarrow_PopupRequest_ctor_Int32_Object(request, 7,
                                               reinterpret_cast<QorvObject*>(Skarrow_Strings_Get(2390, nullptr)), nullptr);
        Skarrow_ScreenController_EnqueuePopupRequest(controller, request, nullptr);
    }
}

extern "C" void Skarrow_NotificationPopup_OnCloseClicked(NpPopup* self, const QorvMethod*)
{
    // Set before closing, because Hide would otherwise see 0 and send answer 2 a second time.
    NullCheck(self)->chosenAnswer = 2;
    Skarrow_NotificationPopup_SendAnswer(self, 2, nullptr);
    NpCloseUntilSelf();
}

extern "C" void Skarrow_NotificationPopup_OnDeclineClicked(NpPopup* self, const QorvMethod*)
{
    NullCheck(self)->chosenAnswer = 3;
    Skarrow_NotificationPopup_SendAnswer(self, 3, nullptr);
    NpCloseUntilSelf();
}
