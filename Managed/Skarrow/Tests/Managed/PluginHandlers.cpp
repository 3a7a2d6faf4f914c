// SkarrowTests.PluginHandlers (PluginHandlers.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/FacebookDialogCallback.h"
#include "Skarrow/FacebookError.h"
#include "Skarrow/FacebookRequestCallback.h"
#include "Skarrow/FacebookSessionStateHandler.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/PluginHandlers.h"
#include "SkarrowTests/PluginHandlers.usages.h"

namespace
{
std::string ErrorCode(Skarrow_FacebookError_t* error)
{
    return error == nullptr ? "none" : std::to_string(error->code);
}

std::string CompactJson(QorvObject* value, const QorvMethod* serialize)
{
    if (value == nullptr)
        return "null";
    QorvString* text = qorv::codegen::CallMethod<QorvString*>(serialize, value);
    return qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

template <class D, class Construct> D* PluginDelegate(QorvClass* klass, const QorvMethod* target, Construct construct)
{
    auto* made = qorv::codegen::New<D>(klass);
    construct(made, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    return made;
}
} // namespace

extern "C" void SkarrowTests_PluginHandlers_OnState(int32_t state, Skarrow_FacebookError_t* error, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "state" + std::to_string(state) + ":" + ErrorCode(error) + ";";
}

extern "C" void SkarrowTests_PluginHandlers_OnDialog(System_Collections_Generic_Dictionary_2_String_Object_t* result,
                                                     Skarrow_FacebookError_t* error, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_OnDialog);
    SkarrowTestRecord::Calls() +=
        "dialog" + CompactJson(reinterpret_cast<QorvObject*>(result), QORV_METHOD("Skarrow.Json::Serialize")) + ":" + ErrorCode(error) + ";";
}

extern "C" void SkarrowTests_PluginHandlers_OnRequest(System_Collections_Generic_Dictionary_2_String_Object_t* result,
                                                      Skarrow_FacebookError_t* error, bool flag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_OnRequest);
    SkarrowTestRecord::Calls() += "request" + CompactJson(reinterpret_cast<QorvObject*>(result), QORV_METHOD("Skarrow.Json::Serialize")) + ":" +
                                  ErrorCode(error) + ":" + (flag ? "true" : "false") + ";";
}

extern "C" Skarrow_FacebookSessionStateHandler_t* SkarrowTests_PluginHandlers_StateHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_StateHandler);
    return PluginDelegate<Skarrow_FacebookSessionStateHandler_t>(QORV_CLASS("Skarrow.FacebookSessionStateHandler"),
                                                                 QORV_METHOD("SkarrowTests.PluginHandlers::OnState"),
                                                                 Skarrow_FacebookSessionStateHandler_ctor);
}

extern "C" Skarrow_FacebookDialogCallback_t* SkarrowTests_PluginHandlers_DialogHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_DialogHandler);
    return PluginDelegate<Skarrow_FacebookDialogCallback_t>(QORV_CLASS("Skarrow.FacebookDialogCallback"),
                                                            QORV_METHOD("SkarrowTests.PluginHandlers::OnDialog"),
                                                            Skarrow_FacebookDialogCallback_ctor);
}

extern "C" Skarrow_FacebookRequestCallback_t* SkarrowTests_PluginHandlers_RequestHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PluginHandlers_RequestHandler);
    return PluginDelegate<Skarrow_FacebookRequestCallback_t>(QORV_CLASS("Skarrow.FacebookRequestCallback"),
                                                             QORV_METHOD("SkarrowTests.PluginHandlers::OnRequest"),
                                                             Skarrow_FacebookRequestCallback_ctor);
}
