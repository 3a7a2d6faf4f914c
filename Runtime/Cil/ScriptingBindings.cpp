#include "Runtime/Cil/ScriptingBindings.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/InternalCalls.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/UTFConversion.h"

namespace
{
constexpr const char* kEngineAssembly = "VexelEngine";
constexpr const char* kGenericListName = "List`1";

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

size_t ConvertRun(const char16_t* units, size_t count, char* out)
{
    if (count == 0)
        return 0;
    size_t written = 0;
    ConvertUTF16ToUTF8(reinterpret_cast<const UTF16Char*>(units), count, out, count * 4, written);
    return written;
}

// An exception object of the class with the message, made without running a constructor.
[[noreturn]] void RaiseWithMessage(QorvClass* klass, const char* message)
{
    if (klass == nullptr)
        klass = qorv_defaults.exceptionClass;
    QorvException* exception = reinterpret_cast<QorvException*>(qorv::vm::Object::New(klass));
    exception->message = qorv::vm::String::New(message);
    qorv::vm::Exception::Raise(exception);
}

[[noreturn]] void RaiseFormatted(QorvClass* klass, const char* format, va_list arguments)
{
    char message[Scripting::kExceptionMessageBufferBytes];
    vsnprintf(message, sizeof(message), format, arguments);
    RaiseWithMessage(klass, message);
}

QorvClass* CoreClass(const char* namespaceName, const char* className)
{
    return qorv::vm::Class::FromName(qorv_defaults.corlib, namespaceName, className);
}

// A class of namespace "VexelEngine" in the first assembly the scripting manager opened (the
// engine's own); before the manager opened any, in the runtime's assembly "VexelEngine".
QorvClass* EngineClass(const char* className)
{
    const CilAssemblyImages& images = GetCilAssemblyImages();
    const QorvImage* image = nullptr;
    if (images.GetCount() > 0)
        image = images.GetImage(0);
    else if (const QorvAssembly* assembly = qorv::vm::Assembly::Load(kEngineAssembly))
        image = qorv::vm::Assembly::GetImage(assembly);
    return image == nullptr ? nullptr : qorv::vm::Class::FromName(image, "VexelEngine", className);
}
} // namespace

namespace Scripting
{
void RegisterInternalCall(const char* name, const void* function)
{
    qorv::vm::InternalCalls::Add(name, function);
}

size_t ConvertManagedTextToUTF8(const char16_t* units, size_t count, char* out)
{
    // Runs of well-formed units go through the engine's converter; a surrogate without its
    // partner is written as U+FFFD (3 bytes, within the 4 per unit of the scratch).
    static constexpr char kReplacement[] = {char(0xEF), char(0xBF), char(0xBD)};
    size_t written = 0;
    size_t runStart = 0;
    size_t i = 0;
    while (i < count)
    {
        const char16_t unit = units[i];
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1]))
        {
            i += 2;
            continue;
        }
        if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit))
        {
            ++i;
            continue;
        }
        written += ConvertRun(units + runStart, i - runStart, out + written);
        for (char byte : kReplacement)
            out[written++] = byte;
        ++i;
        runStart = i;
    }
    written += ConvertRun(units + runStart, count - runStart, out + written);
    return written;
}

EngineString StringToNative(const QorvString* string)
{
    if (string == nullptr || string->length <= 0)
        return EngineString();
    const int32_t length = string->length;
    const size_t scratchBytes = StringScratchBytes(length);
    if (StringScratchOnStack(length))
    {
        char scratch[kStringScratchStackBytes];
        return EngineString(scratch, ConvertManagedTextToUTF8(string->chars, size_t(length), scratch));
    }
    char* scratch = static_cast<char*>(SK_MALLOC(kMemTempAlloc, scratchBytes));
    EngineString text(scratch, ConvertManagedTextToUTF8(string->chars, size_t(length), scratch));
    SK_FREE(kMemTempAlloc, scratch);
    return text;
}

QorvString* NewStringFromUTF8(const char* text)
{
    return qorv::vm::String::New(text != nullptr ? text : "");
}

QorvString* NewStringFromUTF8Length(const char* bytes, uint32_t count)
{
    return qorv::vm::String::NewLen(bytes, count);
}

QorvArray* NewArray(QorvClass* elementClass, int32_t length)
{
    return qorv::vm::Array::NewFromElementClass(elementClass, length);
}

void RaiseManagedException(const char* namespaceName, const char* className, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseFormatted(CoreClass(namespaceName, className), format, arguments);
}

#define SK_DEFINE_CORE_RAISE(Function, ClassName)                                                            \
    void Function(const char* format, ...)                                                                   \
    {                                                                                                        \
        va_list arguments;                                                                                   \
        va_start(arguments, format);                                                                         \
        RaiseFormatted(CoreClass("System", ClassName), format, arguments);                                   \
    }

SK_DEFINE_CORE_RAISE(RaiseNullReferenceException, "NullReferenceException")
SK_DEFINE_CORE_RAISE(RaiseArgumentException, "ArgumentException")
SK_DEFINE_CORE_RAISE(RaiseInvalidOperationException, "InvalidOperationException")
SK_DEFINE_CORE_RAISE(RaiseIndexOutOfRangeException, "IndexOutOfRangeException")
SK_DEFINE_CORE_RAISE(RaiseInvalidCastException, "InvalidCastException")
#undef SK_DEFINE_CORE_RAISE

void RaiseVexelException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseFormatted(EngineClass("VexelException"), format, arguments);
}

void RaiseArgumentNullException(const char* parameterName)
{
    QorvClass* klass = CoreClass("System", "ArgumentNullException");
    if (klass == nullptr)
        RaiseWithMessage(nullptr, parameterName);
    QorvObject* object = qorv::vm::Object::New(klass);
    qorv::vm::Runtime::ObjectInit(object);
    QorvArgumentException* exception = reinterpret_cast<QorvArgumentException*>(object);
    exception->paramName = NewStringFromUTF8(parameterName);
    qorv::vm::Exception::Raise(&exception->base);
}

bool IsGenericList(const QorvClass* klass)
{
    return klass != nullptr && klass->image == qorv_defaults.corlib &&
           std::strcmp(qorv::vm::Class::GetName(klass), kGenericListName) == 0;
}

QorvField* GetGenericListItemsField(QorvClass* klass)
{
    if (!IsGenericList(klass))
        return nullptr;
    constexpr uint32_t kStaticField = 0x10;
    constexpr uint32_t kSZArrayElementType = 29;
    void* cursor = nullptr;
    while (QorvField* field = qorv::vm::Class::GetFields(klass, &cursor))
    {
        if ((field->type->attrs & kStaticField) == 0 && field->type->type == kSZArrayElementType)
            return field;
    }
    return nullptr;
}

void FormatUnsupportedEnumMessage(EngineString& out, const QorvField* field)
{
    const std::string typeName = qorv::vm::Type::GetName(field->type, QorvTypeNameFormat::Plain);
    std::string message("Unsupported enum type '");
    message.append(typeName).append("' used for field '").append(field->name).append("' in class '");
    message.append(qorv::vm::Class::GetName(field->parent)).append("'");
    out.assign(message.data(), message.size());
}

void RunParameterlessConstructor(QorvObject* object)
{
    if (object == nullptr)
        return;
    QorvException* exception = nullptr;
    qorv::vm::Runtime::ObjectInitException(object, &exception);
    LogManagedException(exception);
}
} // namespace Scripting

void RaiseNullReferenceException()
{
    RaiseWithMessage(CoreClass("System", "NullReferenceException"), "");
}
