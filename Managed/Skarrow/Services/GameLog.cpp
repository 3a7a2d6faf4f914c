// Skarrow.GameLog (GameLog.decl): every entry goes to the engine's debug log; only an informational
// text longer than one entry is cut into numbered parts here.
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameLog.usages.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/LogType.h"
#include "VexelEngine/StackTraceLogType.h"
#include "mscorlib/Object.h"

namespace
{
// GameLog.MaxEntryLength and GameLog.MinCutIndex.
constexpr size_t kMaxEntryLength = 15500;
constexpr size_t kMinCutIndex = 5001;
// The platform's line break.
constexpr char16_t kLineBreak[] = u"\n";
constexpr size_t kLineBreakLength = sizeof(kLineBreak) / sizeof(char16_t) - 1;

QorvString* TextOf(QorvObject* message)
{
    return qorv::codegen::CallVirtual<QorvString*>(qorv::codegen::NullCheck(message),
                                                   System_Object_ToString_Slot);
}

void AppendNumber(std::u16string& text, size_t number)
{
    for (char c : std::to_string(number))
        text.push_back(char16_t(c));
}

void AppendAscii(std::u16string& text, const char* ascii)
{
    for (; *ascii != 0; ++ascii)
        text.push_back(char16_t(*ascii));
}

// The stack-trace setting of informational entries, put back when the scope ends.
class StackTraceSetting
{
public:
    StackTraceSetting()
        : m_Saved(VexelEngine_Application_GetStackTraceLogType_Wrapper(VexelEngine_LogType_Log, nullptr))
    {
    }
    ~StackTraceSetting()
    {
        VexelEngine_Application_SetStackTraceLogType_Wrapper(VexelEngine_LogType_Log, m_Saved, nullptr);
    }
    StackTraceSetting(const StackTraceSetting&) = delete;
    StackTraceSetting& operator=(const StackTraceSetting&) = delete;

private:
    int32_t m_Saved;
};

// The length of the part that starts at `position`, and whether it is the last one.
size_t PartLength(std::u16string_view text, size_t position, bool& last)
{
    const size_t window = kMaxEntryLength;
    last = position + window > text.size();
    if (last)
        return text.size() - position;
    const std::u16string_view part = text.substr(position, window);
    const size_t lineBreak = part.rfind(std::u16string_view(kLineBreak, kLineBreakLength));
    if (lineBreak != std::u16string_view::npos && lineBreak >= kMinCutIndex)
        return lineBreak + kLineBreakLength;
    const size_t space = part.rfind(u' ');
    if (space != std::u16string_view::npos && space >= kMinCutIndex)
        return space + 1;
    return window;
}
} // namespace

extern "C" void Skarrow_GameLog_Error(QorvObject* message, VexelEngine_Object_t* context,
                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameLog_Error);
    VexelEngine_Debug_LogError_Object_VexelEngine_Object(
        message, context, QORV_METHOD("VexelEngine.Debug::LogError(System.Object,VexelEngine.Object)"));
}

extern "C" void Skarrow_GameLog_ErrorFormat_String_ObjectArray(QorvString* format, QorvArray* args,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameLog_ErrorFormat_String_ObjectArray);
    VexelEngine_Debug_LogErrorFormat_String_ObjectArray(
        format, args, QORV_METHOD("VexelEngine.Debug::LogErrorFormat(System.String,System.Object[])"));
}

extern "C" void Skarrow_GameLog_ErrorFormat_VexelEngine_Object_String_ObjectArray(
    VexelEngine_Object_t* context, QorvString* format, QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameLog_ErrorFormat_VexelEngine_Object_String_ObjectArray);
    VexelEngine_Debug_LogErrorFormat_VexelEngine_Object_String_ObjectArray(
        context, format, args,
        QORV_METHOD("VexelEngine.Debug::LogErrorFormat(VexelEngine.Object,System.String,System.Object[])"));
}

extern "C" void Skarrow_GameLog_Exception_System_Exception(System_Exception_t* exception,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameLog_Exception_System_Exception);
    VexelEngine_Debug_LogException_System_Exception(
        exception, QORV_METHOD("VexelEngine.Debug::LogException(System.Exception)"));
}

extern "C" void Skarrow_GameLog_Exception_System_Exception_VexelEngine_Object(System_Exception_t* exception,
                                                                              VexelEngine_Object_t* context,
                                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameLog_Exception_System_Exception_VexelEngine_Object);
    VexelEngine_Debug_LogException_System_Exception_VexelEngine_Object(
        exception, context,
        QORV_METHOD("VexelEngine.Debug::LogException(System.Exception,VexelEngine.Object)"));
}

extern "C" void Skarrow_GameLog_Log(QorvObject* message, VexelEngine_Object_t* context,
                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameLog_Log);
    QorvString* text = TextOf(message);
    if (Skarrow_GameLog_IsTooLongForOneEntry(text, QORV_METHOD("Skarrow.GameLog::IsTooLongForOneEntry")))
    {
        Skarrow_GameLog_LogInParts(text, context, QORV_METHOD("Skarrow.GameLog::LogInParts"));
        return;
    }
    VexelEngine_Debug_Log_Object_VexelEngine_Object(
        message, context, QORV_METHOD("VexelEngine.Debug::Log(System.Object,VexelEngine.Object)"));
}

extern "C" void Skarrow_GameLog_LogFormat_String_ObjectArray(QorvString* format, QorvArray* args,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameLog_LogFormat_String_ObjectArray);
    VexelEngine_Debug_LogFormat_String_ObjectArray(
        format, args, QORV_METHOD("VexelEngine.Debug::LogFormat(System.String,System.Object[])"));
}

extern "C" void Skarrow_GameLog_LogFormat_VexelEngine_Object_String_ObjectArray(VexelEngine_Object_t* context,
                                                                                QorvString* format,
                                                                                QorvArray* args,
                                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameLog_LogFormat_VexelEngine_Object_String_ObjectArray);
    VexelEngine_Debug_LogFormat_VexelEngine_Object_String_ObjectArray(
        context, format, args,
        QORV_METHOD("VexelEngine.Debug::LogFormat(VexelEngine.Object,System.String,System.Object[])"));
}

extern "C" void Skarrow_GameLog_Warning(QorvObject* message, VexelEngine_Object_t* context,
                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameLog_Warning);
    VexelEngine_Debug_LogWarning_Object_VexelEngine_Object(
        message, context, QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object,VexelEngine.Object)"));
}

extern "C" void Skarrow_GameLog_WarningFormat_String_ObjectArray(QorvString* format, QorvArray* args,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameLog_WarningFormat_String_ObjectArray);
    VexelEngine_Debug_LogWarningFormat_String_ObjectArray(
        format, args, QORV_METHOD("VexelEngine.Debug::LogWarningFormat(System.String,System.Object[])"));
}

extern "C" void Skarrow_GameLog_WarningFormat_VexelEngine_Object_String_ObjectArray(
    VexelEngine_Object_t* context, QorvString* format, QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameLog_WarningFormat_VexelEngine_Object_String_ObjectArray);
    VexelEngine_Debug_LogWarningFormat_VexelEngine_Object_String_ObjectArray(
        context, format, args,
        QORV_METHOD("VexelEngine.Debug::LogWarningFormat(VexelEngine.Object,System.String,System.Object[])"));
}

extern "C" bool Skarrow_GameLog_IsTooLongForOneEntry(QorvString* text, const QorvMethod*)
{
    return size_t(qorv::codegen::NullCheck(text)->length) > kMaxEntryLength;
}

// Each part reads "Log part <n> (from <position> of <length>, <part length> characters):", a line
// break, then its characters.
extern "C" void Skarrow_GameLog_LogInParts(QorvString* text, VexelEngine_Object_t* context,
                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameLog_LogInParts);
    const std::u16string_view whole = qorv::codegen::StringView(qorv::codegen::NullCheck(text));
    std::u16string entry;
    size_t position = 0;
    for (size_t number = 1;; ++number)
    {
        bool last = false;
        const size_t length = PartLength(whole, position, last);
        entry.clear();
        AppendAscii(entry, "Log part ");
        AppendNumber(entry, number);
        AppendAscii(entry, " (from ");
        AppendNumber(entry, position);
        AppendAscii(entry, " of ");
        AppendNumber(entry, whole.size());
        AppendAscii(entry, ", ");
        AppendNumber(entry, length);
        AppendAscii(entry, " characters):");
        entry.append(kLineBreak, kLineBreakLength);
        entry.append(whole.substr(position, length));

        QorvString* managed = qorv::vm::String::NewUtf16(entry.data(), int32_t(entry.size()));
        {
            // The setting comes back also when the log raises.
            const StackTraceSetting saved;
            if (!last)
                VexelEngine_Application_SetStackTraceLogType_Wrapper(
                    VexelEngine_LogType_Log, VexelEngine_StackTraceLogType_None, nullptr);
            VexelEngine_Debug_Log_Object_VexelEngine_Object(
                reinterpret_cast<QorvObject*>(managed), context,
                QORV_METHOD("VexelEngine.Debug::Log(System.Object,VexelEngine.Object)"));
        }
        if (last)
            return;
        position += length;
    }
}
