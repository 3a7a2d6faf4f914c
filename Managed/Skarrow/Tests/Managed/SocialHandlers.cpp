// The answer handler of the social backend request tests (SocialHandlers.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/SocialAnswerHandler.h"
#include "SkarrowTests/SocialHandlers.h"
#include "SkarrowTests/SocialHandlers.usages.h"

namespace
{
std::string SocialHandlerText(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}
} // namespace

extern "C" void SkarrowTests_SocialHandlers_OnAnswer(bool failed, QorvString* payload, QorvObject* callback,
                                                     const QorvMethod*)
{
    SkarrowTestRecord::Calls() += std::string("answer") + (failed ? "true" : "false") + ":" +
                                  SocialHandlerText(payload) + ":" +
                                  SocialHandlerText(reinterpret_cast<QorvString*>(callback)) + ";";
}

extern "C" Skarrow_SocialAnswerHandler_t* SkarrowTests_SocialHandlers_Answer(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_SocialHandlers_Answer);
    auto* handler = qorv::codegen::New<Skarrow_SocialAnswerHandler_t>(QORV_CLASS("Skarrow.SocialAnswerHandler"));
    Skarrow_SocialAnswerHandler_ctor(
        handler, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.SocialHandlers::OnAnswer")), nullptr);
    return handler;
}
