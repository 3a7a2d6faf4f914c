// Skarrow.NotificationPrompt and the stand-in NotificationPromptService
// (NotificationPromptNeighbours.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Skarrow/NotificationPrompt.h"
#include "Skarrow/NotificationPromptService.h"
#include "Skarrow/NotificationPromptNeighbours.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using NpPromptService = Skarrow_NotificationPromptService_t;

// Holds the prompt object and a simple prompt service that keeps its answers as one growing text.
// A caller installs the service with set_Current; answers and declines are then appended as tagged
// entries, while the pending prompt is handed over and cleared separately.
std::string PromptUtf8(QorvString* text)
{
    // A null text is written as the word "null", so an answer without text is recorded as
    // "answer:null;".
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

void PromptRecord(NpPromptService* self, const std::string& entry)
{
    // A missing log starts from an empty string, because PromptUtf8 would otherwise put "null" in
    // front. "answer:yes;" followed by a decline with "no" becomes "answer:yes;decline:no;".
    self->answers = qorv::codegen::NewString((PromptUtf8(self->answers == nullptr ? qorv::codegen::NewString("")
                                                                                   : self->answers) +
                                              entry)
                                                 .c_str());
}
} // namespace

extern "C" void Skarrow_NotificationPrompt_ctor(Skarrow_NotificationPrompt_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_NotificationPromptService_ctor(NpPromptService* self, const QorvMethod*)
{
    // Accepting is on from the start. Constructing a service does not make it the current one.
    NullCheck(self)->acceptEnabled = true;
    self->positiveAnswer = qorv::codegen::NewString("yes");
    self->negativeAnswer = qorv::codegen::NewString("no");
    self->answers = qorv::codegen::NewString("");
}

extern "C" NpPromptService* Skarrow_NotificationPromptService_get_Current(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationPromptService_get_Current);
    // Nothing is created here: the result is null until set_Current has stored a service, and
    // again after it stores null.
    return Skarrow_NotificationPromptService_Statics(QORV_CLASS("Skarrow.NotificationPromptService"))->current;
}

extern "C" void Skarrow_NotificationPromptService_set_Current(NpPromptService* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NotificationPromptService_set_Current);
    Skarrow_NotificationPromptService_Statics(QORV_CLASS("Skarrow.NotificationPromptService"))->current = value;
}

extern "C" void Skarrow_NotificationPromptService_Answer(NpPromptService* self, QorvString* text, const QorvMethod*)
{
    PromptRecord(NullCheck(self), "answer:" + PromptUtf8(text) + ";");
}

extern "C" void Skarrow_NotificationPromptService_Decline(NpPromptService* self, QorvString* text, const QorvMethod*)
{
    PromptRecord(NullCheck(self), "decline:" + PromptUtf8(text) + ";");
}

extern "C" void Skarrow_NotificationPromptService_ClearPendingPrompt(NpPromptService* self, const QorvMethod*)
{
    // Leaves the recorded answers alone, and a popup that already copied the prompt keeps its
    // reference.
    NullCheck(self)->pendingPrompt = nullptr;
}
