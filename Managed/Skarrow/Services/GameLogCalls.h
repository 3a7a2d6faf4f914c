#pragma once
// How game code calls the game log (GameLog.decl):
//
//   GAME_LOG_ERROR(message, context)            always
//   GAME_LOG_EXCEPTION(exception, context)      always
//   GAME_LOG(message, context)                  only with ENABLE_LOGGING_LOG
//   GAME_LOG_FORMAT(format, args)               only with ENABLE_LOGGING_LOG
//   GAME_LOG_WARNING(message, context)          only with ENABLE_LOGGING_WARNING
//   GAME_LOG_WARNING_FORMAT(format, args)       only with ENABLE_LOGGING_WARNING
//
// Without its switch a call of the informational or warning family is removed with its argument
// expressions, which are not evaluated. Messages are managed objects (QorvObject*), contexts
// engine objects' wrappers or null, formats managed strings with a System.Object[] of arguments.
// The error family's format forms are called directly (Skarrow_GameLog_ErrorFormat_...).
#include <cstddef>
#include "Skarrow/GameLog.h"

namespace SkarrowGameLog
{
// A managed reference of any generated type (or null) as the log's parameter types.
template <class T> T* As(std::nullptr_t)
{
    return nullptr;
}
template <class T, class U> T* As(U* reference)
{
    return reinterpret_cast<T*>(reference);
}
} // namespace SkarrowGameLog

#define GAME_LOG_ERROR(message, context)                                                                     \
    Skarrow_GameLog_Error(SkarrowGameLog::As<QorvObject>(message),                                           \
                          SkarrowGameLog::As<VexelEngine_Object_t>(context), nullptr)
#define GAME_LOG_EXCEPTION(exception, context)                                                               \
    Skarrow_GameLog_Exception_System_Exception_VexelEngine_Object(                                           \
        SkarrowGameLog::As<System_Exception_t>(exception),                                                   \
        SkarrowGameLog::As<VexelEngine_Object_t>(context), nullptr)

#if defined(ENABLE_LOGGING_LOG)
#define GAME_LOG(message, context)                                                                           \
    Skarrow_GameLog_Log(SkarrowGameLog::As<QorvObject>(message),                                             \
                        SkarrowGameLog::As<VexelEngine_Object_t>(context), nullptr)
#define GAME_LOG_FORMAT(format, args)                                                                        \
    Skarrow_GameLog_LogFormat_String_ObjectArray(SkarrowGameLog::As<QorvString>(format),                     \
                                                 SkarrowGameLog::As<QorvArray>(args), nullptr)
#else
#define GAME_LOG(message, context) static_cast<void>(0)
#define GAME_LOG_FORMAT(format, args) static_cast<void>(0)
#endif

#if defined(ENABLE_LOGGING_WARNING)
#define GAME_LOG_WARNING(message, context)                                                                   \
    Skarrow_GameLog_Warning(SkarrowGameLog::As<QorvObject>(message),                                         \
                            SkarrowGameLog::As<VexelEngine_Object_t>(context), nullptr)
#define GAME_LOG_WARNING_FORMAT(format, args)                                                                \
    Skarrow_GameLog_WarningFormat_String_ObjectArray(SkarrowGameLog::As<QorvString>(format),                 \
                                                     SkarrowGameLog::As<QorvArray>(args), nullptr)
#else
#define GAME_LOG_WARNING(message, context) static_cast<void>(0)
#define GAME_LOG_WARNING_FORMAT(format, args) static_cast<void>(0)
#endif
