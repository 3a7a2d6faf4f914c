// VexelEngine.Debug and VexelEngine.DebugLogHandler (Debug.decl). Debug's members go through the
// default logger (ILogger); the forms with a context and a format reach it as its ILogHandler.
#include "VexelEngine/Debug.h"
#include "VexelEngine/Debug.usages.h"
#include "VexelEngine/DebugLogHandler.h"
#include "VexelEngine/ILogHandler.h"
#include "VexelEngine/ILogger.h"
#include "VexelEngine/LogType.h"
#include "VexelEngine/Logger.h"
#include "mscorlib/String.h"

namespace
{
// The classes a member needs, named through the member's own usage tokens.
struct Classes
{
    QorvClass* debug;
    QorvClass* logger;
    QorvClass* handler;
};

QorvObject* DefaultLogger(QorvClass* debug)
{
    return VexelEngine_Debug_Statics(debug)->s_Logger;
}

void Log(const Classes& c, int32_t logType, QorvObject* message, VexelEngine_Object_t* context)
{
    QorvObject* logger = DefaultLogger(c.debug);
    qorv::codegen::CallInterface<void>(
        logger, c.logger, VexelEngine_ILogger_Log_VexelEngine_LogType_Object_VexelEngine_Object_Slot, logType,
        message, context);
}

void Log(const Classes& c, int32_t logType, QorvObject* message)
{
    qorv::codegen::CallInterface<void>(DefaultLogger(c.debug), c.logger,
                                       VexelEngine_ILogger_Log_VexelEngine_LogType_Object_Slot, logType,
                                       message);
}

void LogFormat(const Classes& c, int32_t logType, QorvString* format, QorvArray* args)
{
    qorv::codegen::CallInterface<void>(DefaultLogger(c.debug), c.logger, VexelEngine_ILogger_LogFormat_Slot,
                                       logType, format, args);
}

void LogFormat(const Classes& c, int32_t logType, VexelEngine_Object_t* context, QorvString* format,
               QorvArray* args)
{
    qorv::codegen::CallInterface<void>(DefaultLogger(c.debug), c.handler,
                                       VexelEngine_ILogHandler_LogFormat_Slot, logType, context, format,
                                       args);
}

void LogException(const Classes& c, System_Exception_t* exception, VexelEngine_Object_t* context)
{
    qorv::codegen::CallInterface<void>(DefaultLogger(c.debug), c.handler,
                                       VexelEngine_ILogHandler_LogException_Slot, exception, context);
}
} // namespace

extern "C" void VexelEngine_Debug_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_cctor);
    auto* handler =
        qorv::codegen::New<VexelEngine_DebugLogHandler_t>(QORV_CLASS("VexelEngine.DebugLogHandler"));
    VexelEngine_DebugLogHandler_ctor(handler, QORV_METHOD("VexelEngine.DebugLogHandler::.ctor"));
    auto* logger = qorv::codegen::New<VexelEngine_Logger_t>(QORV_CLASS("VexelEngine.Logger"));
    VexelEngine_Logger_ctor(logger, &handler->object, QORV_METHOD("VexelEngine.Logger::.ctor"));
    static_cast<VexelEngine_Debug_StaticFields*>(QORV_CLASS("VexelEngine.Debug")->staticFields)->s_Logger =
        &logger->object;
}

extern "C" QorvObject* VexelEngine_Debug_get_logger(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_get_logger);
    return DefaultLogger(QORV_CLASS("VexelEngine.Debug"));
}

extern "C" void VexelEngine_Debug_Log_Object(QorvObject* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_Log_Object);
    Log(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                QORV_CLASS("VexelEngine.ILogHandler")},
        VexelEngine_LogType_Log, message);
}

extern "C" void VexelEngine_Debug_Log_Object_VexelEngine_Object(QorvObject* message,
                                                                VexelEngine_Object_t* context,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_Log_Object_VexelEngine_Object);
    Log(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                QORV_CLASS("VexelEngine.ILogHandler")},
        VexelEngine_LogType_Log, message, context);
}

extern "C" void VexelEngine_Debug_LogFormat_String_ObjectArray(QorvString* format, QorvArray* args,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_LogFormat_String_ObjectArray);
    LogFormat(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                      QORV_CLASS("VexelEngine.ILogHandler")},
              VexelEngine_LogType_Log, format, args);
}

extern "C" void VexelEngine_Debug_LogFormat_VexelEngine_Object_String_ObjectArray(
    VexelEngine_Object_t* context, QorvString* format, QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_LogFormat_VexelEngine_Object_String_ObjectArray);
    LogFormat(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                      QORV_CLASS("VexelEngine.ILogHandler")},
              VexelEngine_LogType_Log, context, format, args);
}

extern "C" void VexelEngine_Debug_LogError_Object(QorvObject* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_LogError_Object);
    Log(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                QORV_CLASS("VexelEngine.ILogHandler")},
        VexelEngine_LogType_Error, message);
}

extern "C" void VexelEngine_Debug_LogError_Object_VexelEngine_Object(QorvObject* message,
                                                                     VexelEngine_Object_t* context,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_LogError_Object_VexelEngine_Object);
    Log(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                QORV_CLASS("VexelEngine.ILogHandler")},
        VexelEngine_LogType_Error, message, context);
}

extern "C" void VexelEngine_Debug_LogErrorFormat_String_ObjectArray(QorvString* format, QorvArray* args,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_LogErrorFormat_String_ObjectArray);
    LogFormat(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                      QORV_CLASS("VexelEngine.ILogHandler")},
              VexelEngine_LogType_Error, format, args);
}

extern "C" void VexelEngine_Debug_LogErrorFormat_VexelEngine_Object_String_ObjectArray(
    VexelEngine_Object_t* context, QorvString* format, QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_LogErrorFormat_VexelEngine_Object_String_ObjectArray);
    LogFormat(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                      QORV_CLASS("VexelEngine.ILogHandler")},
              VexelEngine_LogType_Error, context, format, args);
}

extern "C" void VexelEngine_Debug_LogWarning_Object(QorvObject* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_LogWarning_Object);
    Log(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                QORV_CLASS("VexelEngine.ILogHandler")},
        VexelEngine_LogType_Warning, message);
}

extern "C" void VexelEngine_Debug_LogWarning_Object_VexelEngine_Object(QorvObject* message,
                                                                       VexelEngine_Object_t* context,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_LogWarning_Object_VexelEngine_Object);
    Log(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                QORV_CLASS("VexelEngine.ILogHandler")},
        VexelEngine_LogType_Warning, message, context);
}

extern "C" void VexelEngine_Debug_LogWarningFormat_String_ObjectArray(QorvString* format, QorvArray* args,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_LogWarningFormat_String_ObjectArray);
    LogFormat(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                      QORV_CLASS("VexelEngine.ILogHandler")},
              VexelEngine_LogType_Warning, format, args);
}

extern "C" void VexelEngine_Debug_LogWarningFormat_VexelEngine_Object_String_ObjectArray(
    VexelEngine_Object_t* context, QorvString* format, QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_LogWarningFormat_VexelEngine_Object_String_ObjectArray);
    LogFormat(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                      QORV_CLASS("VexelEngine.ILogHandler")},
              VexelEngine_LogType_Warning, context, format, args);
}

extern "C" void VexelEngine_Debug_LogException_System_Exception(System_Exception_t* exception,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_LogException_System_Exception);
    LogException(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                         QORV_CLASS("VexelEngine.ILogHandler")},
                 exception, nullptr);
}

extern "C" void VexelEngine_Debug_LogException_System_Exception_VexelEngine_Object(
    System_Exception_t* exception, VexelEngine_Object_t* context, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Debug_LogException_System_Exception_VexelEngine_Object);
    LogException(Classes{QORV_CLASS("VexelEngine.Debug"), QORV_CLASS("VexelEngine.ILogger"),
                         QORV_CLASS("VexelEngine.ILogHandler")},
                 exception, context);
}

// The debug lines: the defaults are duration 0 and depth test on; a direction line ends at
// start + direction.
extern "C" void
VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color_Single_Boolean(
    Vector3f start, Vector3f end, ColorRGBAf color, float duration, bool depthTest, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color_Single_Boolean);
    VexelEngine_Debug_Statics(QORV_CLASS("VexelEngine.Debug"));
    VexelEngine_Debug_INTERNAL_CALL_DrawLine_Wrapper(&start, &end, &color, duration, depthTest, nullptr);
}

extern "C" void VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color_Single(
    Vector3f start, Vector3f end, ColorRGBAf color, float duration, const QorvMethod*)
{
    VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color_Single_Boolean(
        start, end, color, duration, true, nullptr);
}

extern "C" void VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color(
    Vector3f start, Vector3f end, ColorRGBAf color, const QorvMethod*)
{
    VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color_Single_Boolean(
        start, end, color, 0.0f, true, nullptr);
}

extern "C" void
VexelEngine_Debug_DrawDirectionLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color_Single_Boolean(
    Vector3f start, Vector3f dir, ColorRGBAf color, float duration, bool depthTest, const QorvMethod*)
{
    VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color_Single_Boolean(
        start, Vector3f(start.x + dir.x, start.y + dir.y, start.z + dir.z), color, duration, depthTest,
        nullptr);
}

extern "C" void
VexelEngine_Debug_DrawDirectionLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color_Single(
    Vector3f start, Vector3f dir, ColorRGBAf color, float duration, const QorvMethod*)
{
    VexelEngine_Debug_DrawDirectionLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color_Single_Boolean(
        start, dir, color, duration, true, nullptr);
}

extern "C" void VexelEngine_DebugLogHandler_ctor(VexelEngine_DebugLogHandler_t* self,
                                                 const QorvMethod* method)
{
}

extern "C" void VexelEngine_DebugLogHandler_LogFormat(VexelEngine_DebugLogHandler_t* self, int32_t logType,
                                                      VexelEngine_Object_t* context, QorvString* format,
                                                      QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_DebugLogHandler_LogFormat);
    QorvString* text = System_String_Format_String_ObjectArray(format, args, nullptr);
    VexelEngine_DebugLogHandler_Internal_Log_Wrapper(
        logType, text, context, QORV_METHOD("VexelEngine.DebugLogHandler::Internal_Log"));
}

extern "C" void VexelEngine_DebugLogHandler_LogException(VexelEngine_DebugLogHandler_t* self,
                                                         System_Exception_t* exception,
                                                         VexelEngine_Object_t* context,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_DebugLogHandler_LogException);
    VexelEngine_DebugLogHandler_Internal_LogException_Wrapper(
        exception, context, QORV_METHOD("VexelEngine.DebugLogHandler::Internal_LogException"));
}
