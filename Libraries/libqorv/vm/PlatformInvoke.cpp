// Platform-invoke marshalling (PlatformInvoke.h).
#include "Libraries/libqorv/vm/PlatformInvoke.h"
#include <atomic>
#include <cstring>
#include <string>
#include <unordered_map>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Delegate.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/TypeRecords.h"

namespace qorv::vm
{

namespace
{

constexpr const char* kGenericMethodMessage =
    "QORV does not support marshaling delegates that point to generic methods.";
constexpr const char* kInstanceMethodMessage =
    "QORV does not support marshaling delegates that point to instance methods to native code.";
constexpr const char* kNoWrapperMessage = "To marshal a managed method, please add an attribute named "
                                          "'CilPInvokeCallback' to the method definition.";

using RecordMap = std::unordered_map<void*, QorvMethod*, std::hash<void*>, std::equal_to<void*>,
                                     utils::RuntimeAllocator<std::pair<void* const, QorvMethod*>>>;

// Maps each native function pointer to the method record that stands for it.
struct FunctionPointerRecords
{
    os::FastMutex lock;
    RecordMap records; // guarded by `lock`; holds no managed references
};

// Created on first use and never deleted, so the table stays usable while static destructors run
// at exit.
FunctionPointerRecords& Records()
{
    static FunctionPointerRecords* records = new FunctionPointerRecords();
    return *records;
}

std::atomic<void (*)(void*)> g_RecordCreationHook{nullptr};

bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// True for a generic method definition and for an instance with its own type arguments. A method
// that is inflated only through its generic class has no methodInstance and gives false.
bool IsGenericMethod(const QorvMethod* method)
{
    if (method->isGeneric)
        return true;
    if (!method->isInflated || method->genericData == nullptr)
        return false;
    const auto* generic = static_cast<const QorvGenericMethod*>(method->genericData);
    return generic->context.methodInstance != nullptr;
}

// Inflated methods give null before their definition is read; the wrapper index comes from a plain
// method's metadata definition.
QorvMethodPointer ReverseCallWrapperOf(const QorvMethod* method)
{
    if (method->isInflated || method->definition == nullptr)
        return nullptr;
    const auto* definition = static_cast<const QorvMethodDefinition*>(method->definition);
    return MetadataCache::GetReverseCallWrapper(definition->reverseCallWrapperIndex);
}

// Lookup, creation and entry share one hold of the lock. Releasing it between them would let two
// threads each make a record for the same function.
QorvMethod* RecordFor(void* function)
{
    FunctionPointerRecords& table = Records();
    os::FastMutex::AutoLock lock(table.lock);
    auto found = table.records.find(function);
    if (found != table.records.end())
        return found->second;
    if (void (*hook)(void*) = g_RecordCreationHook.load())
        hook(function);
    // Zeroed memory leaves every field not set below null or zero.
    auto* record = static_cast<QorvMethod*>(os::Memory::Calloc(1, sizeof(QorvMethod)));
    if (record == nullptr)
        Exception::RaiseOutOfMemoryException();
    record->methodPointer = reinterpret_cast<QorvMethodPointer>(function);
    record->invoker = nullptr;
    table.records.emplace(function, record);
    return record;
}

} // namespace

void PlatformInvoke::MarshalFree(void* pointer)
{
    if (pointer != nullptr)
        os::Memory::MarshalFree(pointer);
}

char* PlatformInvoke::MarshalStringToCString(QorvString* string)
{
    if (string == nullptr)
        return nullptr;
    // Two passes over the units up to the first 0, measuring and then writing straight into the
    // native buffer. A surrogate pair becomes one 4-byte sequence; any other unit, an unpaired
    // surrogate included, is encoded as the code point it is (as utils::StringUtils does).
    const char16_t* units = string->chars;
    // Counts the bytes with the same case choices as the writing loop; if the two ever differed,
    // the buffer would have the wrong size. Text after an embedded 0 unit is dropped, since the
    // string's length is not consulted.
    size_t bytes = 0;
    for (size_t i = 0; units[i] != 0; ++i)
    {
        const uint32_t unit = units[i];
        if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        else if (IsHighSurrogate(unit) && IsLowSurrogate(units[i + 1]))
        {
            // Looking at units[i + 1] stays inside the string, because the current unit is not 0
            // and so at worst the terminator follows. The extra step skips the low half, already
            // counted in the 4 bytes.
            bytes += 4;
            ++i;
        }
        else
            bytes += 3;
    }
    auto* buffer = static_cast<uint8_t*>(os::Memory::MarshalAllocate(bytes + 1));
    if (buffer == nullptr)
        Exception::RaiseOutOfMemoryException();
    uint8_t* out = buffer;
    for (size_t i = 0; units[i] != 0; ++i)
    {
        uint32_t unit = units[i];
        if (unit < 0x80)
        {
            *out++ = static_cast<uint8_t>(unit);
            continue;
        }
        // Two bytes carry 5 and 6 bits: 0xE9 becomes 0xC3 0xA9.
        if (unit < 0x800)
        {
            *out++ = static_cast<uint8_t>(0xC0 | (unit >> 6));
            *out++ = static_cast<uint8_t>(0x80 | (unit & 0x3F));
            continue;
        }
        if (IsHighSurrogate(unit) && IsLowSurrogate(units[i + 1]))
        {
            // Each half supplies 10 bits above 0x10000. For 0xD83D 0xDE00 this is 0x3D * 0x400 +
            // 0x200 + 0x10000 = 0x1F600, written as F0 9F 98 80.
            const uint32_t codePoint = (unit - 0xD800) * 0x400 + (units[i + 1] - 0xDC00) + 0x10000;
            ++i;
            *out++ = static_cast<uint8_t>(0xF0 | (codePoint >> 18));
            *out++ = static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F));
            *out++ = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
            *out++ = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
            continue;
        }
        *out++ = static_cast<uint8_t>(0xE0 | (unit >> 12));
        *out++ = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
        *out++ = static_cast<uint8_t>(0x80 | (unit & 0x3F));
    }
    *out = 0;
    return reinterpret_cast<char*>(buffer);
}

QorvString* PlatformInvoke::MarshalCStringToString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    return String::New(text);
}

// Hands out a wrapper found through metadata; nothing is generated at run time, so a method
// without one can only raise.
QorvMethodPointer PlatformInvoke::MarshalDelegate(QorvDelegate* delegate)
{
    if (delegate == nullptr)
        return nullptr;
    const QorvMethod* method = delegate->method;
    if (method == nullptr)
        Exception::RaiseNullReferenceException();
    if (IsGenericMethod(method))
        Exception::Raise(Exception::GetNotSupportedException(kGenericMethodMessage));
    // The wrapper is tried before the instance test, so whether the method is an instance method
    // only decides which message is raised.
    if (QorvMethodPointer wrapper = ReverseCallWrapperOf(method))
        return wrapper;
    Exception::Raise(Exception::GetNotSupportedException(Method::IsInstance(method) ? kInstanceMethodMessage
                                                                                    : kNoWrapperMessage));
}

QorvDelegate* PlatformInvoke::MarshalFunctionPointerToDelegate(void* function, QorvClass* klass)
{
    if (klass == nullptr || qorv_defaults.delegateClass == nullptr ||
        !Class::IsSubclassOf(klass, qorv_defaults.delegateClass, false))
        Exception::Raise(Exception::GetArgumentException("t", "Type must derive from Delegate."));
    // Rejects generic definitions and generic instances alike.
    if (klass->genericDefinition || klass->genericClass != nullptr)
        Exception::Raise(Exception::GetArgumentException(
            "t", "The specified Type must not be a generic type definition."));
    const QorvMethodPointer stub =
        klass->typeDefinition != nullptr
            ? MetadataCache::GetDelegateWrapper(klass->typeDefinition->delegateWrapperIndex)
            : nullptr;
    // Checked before the delegate is allocated and the function recorded, so a failure here leaves
    // neither behind.
    if (stub == nullptr)
    {
        const std::string message =
            utils::StringUtils::Printf("Cannot marshal P/Invoke call through delegate of type '%s.%s'",
                                       klass->namespaceName, klass->name);
        Exception::Raise(Exception::GetMarshalDirectiveException(message.c_str()));
    }
    auto* delegate = reinterpret_cast<QorvDelegate*>(Object::New(klass));
    const QorvMethod* record = RecordFor(function);
    delegate->method = record;
    delegate->methodPointer = stub;
    // The delegate is its own target. From it, method->methodPointer leads to the native function,
    // while the delegate's own methodPointer is the stub that a call enters first.
    delegate->target = &delegate->object;
    // Null, as RecordFor sets no invoker.
    delegate->invoker = record->invoker;
    return delegate;
}

// The hook runs only when a pointer has no record yet. It must not convert another function
// pointer itself, as the table's lock is already held.
void PlatformInvoke::SetRecordCreationHookForTests(void (*hook)(void* function))
{
    g_RecordCreationHook.store(hook);
}

} // namespace qorv::vm
