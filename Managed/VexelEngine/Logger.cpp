// VexelEngine.Logger (Logger.decl).
#include "VexelEngine/ILogHandler.h"
#include "VexelEngine/LogType.h"
#include "VexelEngine/Logger.h"
#include "VexelEngine/Logger.usages.h"
#include "mscorlib/Object.h"

namespace
{
// The one route to the handler's LogFormat. The interface class and slot select the implementation
// at run time, and the argument order (type, context, format, args) must match that slot. No
// filtering happens here, so callers must test the log type first.
void HandlerLogFormat(QorvObject* handler, QorvClass* handlerInterface, int32_t logType,
                      VexelEngine_Object_t* context, QorvString* format, QorvArray* args)
{
    qorv::codegen::CallInterface<void>(handler, handlerInterface, VexelEngine_ILogHandler_LogFormat_Slot,
                                       logType, context, format, args);
}
} // namespace

extern "C" void VexelEngine_Logger_ctor(VexelEngine_Logger_t* self, QorvObject* logHandler,
                                        const QorvMethod* method)
{
    // The check comes before the first field access, which is why the two stores below use self
    // directly. A new logger starts enabled, with its filter at Log.
    qorv::codegen::NullCheck(self)->m_LogHandler = logHandler;
    self->m_LogEnabled = true;
    self->m_FilterLogType = VexelEngine_LogType_Log;
}

extern "C" QorvObject* VexelEngine_Logger_get_logHandler(VexelEngine_Logger_t* self, const QorvMethod* method)
{
    return qorv::codegen::NullCheck(self)->m_LogHandler;
}

// Takes effect with the next message, because the logging methods read the handler field on each
// call.
extern "C" void VexelEngine_Logger_set_logHandler(VexelEngine_Logger_t* self, QorvObject* value,
                                                  const QorvMethod* method)
{
    qorv::codegen::NullCheck(self)->m_LogHandler = value;
}

extern "C" bool VexelEngine_Logger_get_logEnabled(VexelEngine_Logger_t* self, const QorvMethod* method)
{
    return qorv::codegen::NullCheck(self)->m_LogEnabled;
}

// Turning this off stops everything, exceptions included: both IsLogTypeAllowed and LogException
// test the flag.
extern "C" void VexelEngine_Logger_set_logEnabled(VexelEngine_Logger_t* self, bool value,
                                                  const QorvMethod* method)
{
    qorv::codegen::NullCheck(self)->m_LogEnabled = value;
}

extern "C" int32_t VexelEngine_Logger_get_filterLogType(VexelEngine_Logger_t* self, const QorvMethod* method)
{
    return qorv::codegen::NullCheck(self)->m_FilterLogType;
}

// The value is a threshold compared by number in IsLogTypeAllowed. LogException does not consult
// it.
extern "C" void VexelEngine_Logger_set_filterLogType(VexelEngine_Logger_t* self, int32_t value,
                                                     const QorvMethod* method)
{
    qorv::codegen::NullCheck(self)->m_FilterLogType = value;
}

extern "C" bool VexelEngine_Logger_IsLogTypeAllowed(VexelEngine_Logger_t* self, int32_t logType,
                                                    const QorvMethod* method)
{
    qorv::codegen::NullCheck(self);
    // A type passes when its number is not above the filter: with a filter of 2, type 2 passes and
    // type 3 is dropped. Exception is let through whatever the filter is, but the enabled flag
    // still comes first and blocks it too.
    return self->m_LogEnabled &&
           (logType == VexelEngine_LogType_Exception || self->m_FilterLogType >= logType);
}

extern "C" QorvString* VexelEngine_Logger_GetString(QorvObject* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Logger_GetString);
    // There is no object to ask for its text, so a null message is logged as the word "Null".
    if (message == nullptr)
        return QORV_STRING("Null");
    // A virtual call, so the message's own ToString override supplies the text.
    return qorv::codegen::CallVirtual<QorvString*>(message, System_Object_ToString_Slot);
}

extern "C" void VexelEngine_Logger_Log_VexelEngine_LogType_Object(VexelEngine_Logger_t* self, int32_t logType,
                                                                  QorvObject* message,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Logger_Log_VexelEngine_LogType_Object);
    // Only adds a null context. The filter test is left to the longer form, so it runs once per
    // message.
    VexelEngine_Logger_Log_VexelEngine_LogType_Object_VexelEngine_Object(
        self, logType, message, nullptr,
        QORV_METHOD("VexelEngine.Logger::Log(VexelEngine.LogType,System.Object,VexelEngine.Object)"));
}

// The message goes as the one argument of a fixed "{0}" format, so braces in its text stay as
// they are.
extern "C" void VexelEngine_Logger_Log_VexelEngine_LogType_Object_VexelEngine_Object(
    VexelEngine_Logger_t* self, int32_t logType, QorvObject* message, VexelEngine_Object_t* context,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Logger_Log_VexelEngine_LogType_Object_VexelEngine_Object);
    // Tested before anything is built, so a blocked message costs neither the array nor a ToString
    // call.
    if (!VexelEngine_Logger_IsLogTypeAllowed(self, logType,
                                             QORV_METHOD("VexelEngine.Logger::IsLogTypeAllowed")))
        return;
    QorvArray* args = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 1);
    // The array holds object references, so the address of the string's object part is stored and
    // not the string pointer itself.
    qorv::codegen::ArrayElement<QorvObject*>(args, 0) =
        &VexelEngine_Logger_GetString(message, QORV_METHOD("VexelEngine.Logger::GetString"))->object;
    HandlerLogFormat(self->m_LogHandler, QORV_CLASS("VexelEngine.ILogHandler"), logType, context,
                     QORV_STRING("{0}"), args);
}

extern "C" void
VexelEngine_Logger_LogFormat_VexelEngine_LogType_String_ObjectArray(VexelEngine_Logger_t* self,
                                                                    int32_t logType, QorvString* format,
                                                                    QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Logger_LogFormat_VexelEngine_LogType_String_ObjectArray);
    // The same filter as Log, but format and args then go to the handler as they are, so braces in
    // this format do act as placeholders.
    if (!VexelEngine_Logger_IsLogTypeAllowed(self, logType,
                                             QORV_METHOD("VexelEngine.Logger::IsLogTypeAllowed")))
        return;
    // This form has no context parameter, so the handler gets null in its place.
    HandlerLogFormat(self->m_LogHandler, QORV_CLASS("VexelEngine.ILogHandler"), logType, nullptr, format,
                     args);
}

extern "C" void VexelEngine_Logger_LogFormat_VexelEngine_LogType_VexelEngine_Object_String_ObjectArray(
    VexelEngine_Logger_t* self, int32_t logType, VexelEngine_Object_t* context, QorvString* format,
    QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_Logger_LogFormat_VexelEngine_LogType_VexelEngine_Object_String_ObjectArray);
    // Differs from the form above only in passing the caller's context on; a change to the
    // filtering belongs in both.
    if (!VexelEngine_Logger_IsLogTypeAllowed(self, logType,
                                             QORV_METHOD("VexelEngine.Logger::IsLogTypeAllowed")))
        return;
    HandlerLogFormat(self->m_LogHandler, QORV_CLASS("VexelEngine.ILogHandler"), logType, context, format,
                     args);
}

extern "C" void VexelEngine_Logger_LogException(VexelEngine_Logger_t* self, System_Exception_t* exception,
                                                VexelEngine_Object_t* context, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Logger_LogException);
    // Only the enabled flag counts here. Leaving out the filter agrees with IsLogTypeAllowed,
    // which exempts the Exception type from the threshold.
    if (!qorv::codegen::NullCheck(self)->m_LogEnabled)
        return;
    // Goes to the handler's separate LogException slot, which takes the exception object itself
    // and not a formatted message, followed by the context.
    qorv::codegen::CallInterface<void>(self->m_LogHandler, QORV_CLASS("VexelEngine.ILogHandler"),
                                       VexelEngine_ILogHandler_LogException_Slot, exception, context);
}
