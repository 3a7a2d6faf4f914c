// Skarrow.Logger, InvalidValueError, Guard, LogSettings and ExceptionLogger (Logging.decl).
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Skarrow/ExceptionLogger.h"
#include "Skarrow/Guard.h"
#include "Skarrow/InvalidValueError.h"
#include "Skarrow/LogSettings.h"
#include "Skarrow/Logger.h"
#include "Skarrow/Logging.usages.h"
#include "mscorlib/Object.h"

using qorv::codegen::CallMethod;

namespace
{
// Logger.MaxPieceLength.
constexpr size_t kMaxPieceLength = 768;

// The length of the piece that starts at `position`: up to and including the window's last line
// break, else the whole window.
size_t PieceLength(std::u16string_view text, size_t position)
{
    // Callers keep `position` below the text's size, so this cannot wrap around and the result is
    // at least 1, which lets the loop in Log always move on.
    const size_t rest = text.size() - position;
    // A rest that fits is not split further, even if it holds line breaks.
    if (rest <= kMaxPieceLength)
        return rest;
    // The search covers only the window. With the last break at window index 500 the piece is 501
    // long; a break at index 768 is just outside, so the piece is the full 768.
    const size_t lineBreak = text.substr(position, kMaxPieceLength).rfind(u'\n');
    return lineBreak != std::u16string_view::npos ? lineBreak + 1 : kMaxPieceLength;
}
} // namespace

extern "C" void Skarrow_Logger_ctor(Skarrow_Logger_t* self, int32_t level, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->level = level;
}

extern "C" int32_t Skarrow_Logger_get_Level(Skarrow_Logger_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->level;
}

extern "C" void Skarrow_Logger_set_Level(Skarrow_Logger_t* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->level = value;
}

extern "C" bool Skarrow_Logger_Admits(Skarrow_Logger_t* self, int32_t level, const QorvMethod*)
{
    // Lower numbers matter more: a logger at level 2 admits 0, 1 and 2 and refuses 3. Equal levels
    // pass.
    return level <= qorv::codegen::NullCheck(self)->level;
}

// A piece that ends with a line break is printed without it.
extern "C" void Skarrow_Logger_Log(Skarrow_Logger_t* self, int32_t level, QorvString* text,
                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Logger_Log);
    if (!Skarrow_Logger_Admits(self, level, nullptr))
        return;
    const QorvMethod* debugLog = QORV_METHOD("VexelEngine.Debug::Log(System.Object)");
    // Null and short texts go to the engine unchanged in one call, so a text of exactly 768
    // characters is not split and a line break at its end is kept.
    if (text == nullptr || size_t(text->length) <= kMaxPieceLength)
    {
        CallMethod<void>(debugLog, reinterpret_cast<QorvObject*>(text));
        return;
    }
    const std::u16string_view whole = qorv::codegen::StringView(text);
    // Each piece becomes a separate engine log entry. A text of 1000 characters without line
    // breaks is printed as 768 and then 232.
    for (size_t position = 0; position < whole.size();)
    {
        const size_t length = PieceLength(whole, position);
        std::u16string_view piece = whole.substr(position, length);
        // The engine's entries are separate already, so the break that ended the piece would only
        // add an empty line. A piece that is just a break is printed as empty text.
        if (!piece.empty() && piece.back() == u'\n')
            piece.remove_suffix(1);
        QorvString* managed = qorv::vm::String::NewUtf16(piece.data(), int32_t(piece.size()));
        CallMethod<void>(debugLog, reinterpret_cast<QorvObject*>(managed));
        // Advances by the full length, including the break removed from `piece`; using the
        // shortened size would print that break again at the start of the next piece.
        position += length;
    }
}

extern "C" bool Skarrow_Logger_LogFormat(Skarrow_Logger_t* self, int32_t level, QorvString* format,
                                         QorvArray* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Logger_LogFormat);
    // Tested before formatting, so a refused message costs no formatting and a faulty format
    // string cannot raise. Log tests the level again, with the same outcome while the level is
    // unchanged. The result tells whether the message was admitted.
    if (!Skarrow_Logger_Admits(self, level, nullptr))
        return false;
    QorvString* text = CallMethod<QorvString*>(
        QORV_METHOD("System.String::Format(System.String,System.Object[])"), format, args);
    Skarrow_Logger_Log(self, level, text, QORV_METHOD("Skarrow.Logger::Log"));
    return true;
}

extern "C" QorvString* Skarrow_InvalidValueError_MessageFor(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InvalidValueError_MessageFor);
    // Null has no ToString to call and is written as the word null, giving "Unexpected value
    // 'null'."; a boxed 7 gives "Unexpected value '7'."
    QorvString* text = value != nullptr
                           ? qorv::codegen::CallVirtual<QorvString*>(value, System_Object_ToString_Slot)
                           : QORV_STRING("null");
    return CallMethod<QorvString*>(
        QORV_METHOD("System.String::Concat(System.String,System.String,System.String)"),
        QORV_STRING("Unexpected value '"), text, QORV_STRING("'."));
}

extern "C" void Skarrow_InvalidValueError_ctor(Skarrow_InvalidValueError_t* self, QorvObject* value,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_InvalidValueError_ctor);
    // Only the finished message goes to the base constructor; the value itself is not kept in the
    // exception. An exception from the value's own ToString leaves from here instead.
    CallMethod<void>(
        QORV_METHOD("System.ArgumentException::.ctor(System.String)"), qorv::codegen::NullCheck(self),
        Skarrow_InvalidValueError_MessageFor(value, QORV_METHOD("Skarrow.InvalidValueError::MessageFor")));
}

// Ends in a throw, so control does not come back to the caller. The error is fully constructed
// first, so that its message is set when a handler sees it.
extern "C" void Skarrow_Guard_ThrowUnexpectedValue(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Guard_ThrowUnexpectedValue);
    auto* error = qorv::codegen::New<Skarrow_InvalidValueError_t>(QORV_CLASS("Skarrow.InvalidValueError"));
    Skarrow_InvalidValueError_ctor(error, value, QORV_METHOD("Skarrow.InvalidValueError::.ctor"));
    qorv::codegen::Throw(error);
}

// One static switch for the whole program; LogConversionFailure asks it on every call, so a change
// takes effect at once.
extern "C" bool Skarrow_LogSettings_get_LogConversionFailures(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LogSettings_get_LogConversionFailures);
    return Skarrow_LogSettings_Statics(QORV_CLASS("Skarrow.LogSettings"))->logConversionFailures;
}

extern "C" void Skarrow_LogSettings_set_LogConversionFailures(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LogSettings_set_LogConversionFailures);
    Skarrow_LogSettings_Statics(QORV_CLASS("Skarrow.LogSettings"))->logConversionFailures = value;
}

// Goes straight to the engine, without a Logger and its level, so no level setting silences it.
extern "C" void Skarrow_ExceptionLogger_Log(System_Exception_t* exception, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ExceptionLogger_Log);
    CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogException(System.Exception)"), exception);
}

// Returns whether the exception was logged. With the switch off it is dropped here without a
// trace, and false is the caller's only sign of that.
extern "C" bool Skarrow_ExceptionLogger_LogConversionFailure(System_Exception_t* exception,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ExceptionLogger_LogConversionFailure);
    if (!Skarrow_LogSettings_get_LogConversionFailures(
            QORV_METHOD("Skarrow.LogSettings::get_LogConversionFailures")))
        return false;
    Skarrow_ExceptionLogger_Log(exception, QORV_METHOD("Skarrow.ExceptionLogger::Log"));
    return true;
}
