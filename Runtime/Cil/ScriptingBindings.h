#pragma once
// What every native body of an engine internal call uses: registration by name, the way from a
// managed wrapper to its engine object, strings, arrays and the raising of managed exceptions.
//
// Names are registered as the class's full managed name, "::" and the member alone
// ("VexelEngine.Debug::Break"); the runtime's resolver answers a look-up with a parameter list
// ("VexelEngine.Debug::Break()") through the part before its "(".
//
// Bodies receive value types by address: a property getter named "INTERNAL_get_<name>" gets
// (receiver, address of the result) and fills it; a setter "INTERNAL_set_<name>" gets (receiver,
// address of the value); "INTERNAL_CALL_<name>" stands for a method with value-type parameters or
// result, each passed by address, the address of a value-type result last.
//
// Raise functions never return: they throw the managed exception to the managed caller of the
// internal call, so no native code after the call runs.
//
// Thread rules: registration runs on the main thread before the runtime starts. The other
// functions run on the thread of the managed caller, which is attached to the runtime.
#include <cstddef>
#include <cstdint>
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Runtime/Memory/EngineString.h"

class Object;
struct QorvField;

namespace Scripting
{
// Hands the name and the function to the runtime's internal-call registry unchanged; a name
// registered again keeps the later function.
void RegisterInternalCall(const char* name, const void* function);

// --- Strings ---------------------------------------------------------------------------------

// Scratch of a string conversion lives on the stack below this many bytes, else in temporary
// memory.
constexpr size_t kStringScratchStackBytes = 2000;
// The scratch bytes a string of `length` UTF-16 units needs (4 per unit).
constexpr size_t StringScratchBytes(int32_t length)
{
    return length > 0 ? size_t(length) * 4 : 0;
}
constexpr bool StringScratchOnStack(int32_t length)
{
    return StringScratchBytes(length) < kStringScratchStackBytes;
}

// The UTF-8 text of UTF-16 units: surrogate pairs combine, a surrogate without its partner
// becomes U+FFFD. `out` holds 4 bytes per unit; returns the bytes written.
size_t ConvertManagedTextToUTF8(const char16_t* units, size_t count, char* out);

// The UTF-8 text of a managed string; a null string gives the empty string.
EngineString StringToNative(const QorvString* string);
QorvString* NewStringFromUTF8(const char* text);
QorvString* NewStringFromUTF8Length(const char* bytes, uint32_t count);

// --- Arrays ----------------------------------------------------------------------------------
// No bounds checks: the body keeps the index below the length it created or read.

QorvArray* NewArray(QorvClass* elementClass, int32_t length);
inline void* GetArrayElementAddress(QorvArray* array, int32_t index, size_t elementSize)
{
    return reinterpret_cast<char*>(array) + kArrayDataOffset + size_t(index) * elementSize;
}
// Object references are pointer-sized elements.
inline void SetArrayElement(QorvArray* array, int32_t index, QorvObject* object)
{
    *static_cast<QorvObject**>(GetArrayElementAddress(array, index, sizeof(QorvObject*))) = object;
}
inline QorvObject* GetArrayElement(QorvArray* array, int32_t index)
{
    return *static_cast<QorvObject**>(GetArrayElementAddress(array, index, sizeof(QorvObject*)));
}

// The value a body returns when it has no object of the class to give: null for every class.
inline QorvObject* NullForClass(QorvClass*)
{
    return nullptr;
}

// --- Raising managed exceptions --------------------------------------------------------------

// Formatted messages are cut to this many bytes, the terminator included.
constexpr size_t kExceptionMessageBufferBytes = 5120;

// The core library's class `namespaceName.className`, its message formatted printf-style. When
// the core library has no such class, System.Exception carries the message instead.
[[noreturn]] void RaiseManagedException(const char* namespaceName, const char* className, const char* format,
                                        ...) __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidCastException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// VexelEngine.VexelException of the engine assembly.
[[noreturn]] void RaiseVexelException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.ArgumentNullException constructed without arguments (its default message), the
// parameter name stored in its parameter-name field.
[[noreturn]] void RaiseArgumentNullException(const char* parameterName);

// The pointer, or System.NullReferenceException "(null)" when it is null.
template <class T> T* RaiseIfNull(T* pointer)
{
    if (pointer == nullptr)
        RaiseNullReferenceException("(null)");
    return pointer;
}

// --- Script-field serializer helpers ---------------------------------------------------------

// The core library's generic list: named exactly "List`1" and in the core library's image.
bool IsGenericList(const QorvClass* klass);
// The field holding a generic list's element array (its first instance field of an array type; the
// 32-bit count follows it), null for other classes.
QorvField* GetGenericListItemsField(QorvClass* klass);
// Public access of ECMA-335: the low four bits of the field attributes are 6.
inline bool IsPublicField(uint32_t fieldAttributes)
{
    return (fieldAttributes & 0xF) == 6;
}
// "Unsupported enum type '<field type>' used for field '<field>' in class '<declaring class>'".
void FormatUnsupportedEnumMessage(EngineString& out, const QorvField* field);
// Runs the parameterless constructor of the object's class on it; null is ignored. An exception
// of the constructor is logged and goes no further.
void RunParameterlessConstructor(QorvObject* object);
} // namespace Scripting

// --- Managed wrappers of engine objects ------------------------------------------------------
// A wrapper's first instance field, m_NativePtr, lies right after the object header and holds the
// engine object's address, or 0 when it has none or the object was destroyed.

constexpr size_t kNativePointerOffset = sizeof(QorvObject);

namespace ScriptingWrapper
{
// The engine object of a wrapper, or null for a null wrapper or a 0 pointer.
inline Object* GetCachedPointer(const QorvObject* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    return *reinterpret_cast<Object* const*>(reinterpret_cast<const char*>(wrapper) + kNativePointerOffset);
}
inline void SetCachedPointer(QorvObject* wrapper, Object* object)
{
    *reinterpret_cast<Object**>(reinterpret_cast<char*>(wrapper) + kNativePointerOffset) = object;
}
} // namespace ScriptingWrapper

// System.NullReferenceException with an empty message.
[[noreturn]] void RaiseNullReferenceException();

// The engine object of a wrapper; a null wrapper or one without an object raises
// System.NullReferenceException with an empty message. Inline: every binding of an engine object
// starts with it.
inline Object* ScriptingWrapperToNativeObject(const QorvObject* wrapper)
{
    Object* object = ScriptingWrapper::GetCachedPointer(wrapper);
    if (object == nullptr)
        RaiseNullReferenceException();
    return object;
}
