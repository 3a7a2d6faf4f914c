#pragma once
// What the base class library's internal calls share: the managed exceptions they raise (always
// classes of the core library) and the refusal of the calls the runtime does not support.
//
// Thread rules: any thread registered with the collector may call these.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace qorv::icalls
{

[[noreturn]] void RaiseArgumentNull(const char* parameter);
// System.ArgumentException; either part may be null.
[[noreturn]] void RaiseArgument(const char* parameter, const char* message);
[[noreturn]] void RaiseArgumentOutOfRange(const char* parameter, const char* message);
[[noreturn]] void RaiseIndexOutOfRange();
[[noreturn]] void RaiseInvalidCast(const std::string& message);
[[noreturn]] void RaiseFormat(const char* message);
[[noreturn]] void RaiseNotSupported(const char* message);
[[noreturn]] void RaiseInvalidOperation(const std::string& message);

// "Unable to cast object of type 'From' to type 'To'." with the classes' names.
std::string CastMessage(const QorvClass* from, const QorvClass* to);

// The ECMA-335 element type of a class's values; an enumeration gives its underlying type's.
uint8_t ElementTypeOf(const QorvClass* klass);

// The `count` elements from `index` lie inside the array's `length` elements (counts and
// indices of either sign); false otherwise.
inline bool RangeInside(int64_t index, int64_t count, int64_t length)
{
    return index >= 0 && count >= 0 && index <= length - count;
}

} // namespace qorv::icalls

// Refuses an internal call the runtime does not support: System.NotSupportedException whose
// message (composed at build time) is this source file's path, the given line in parentheses,
// " : Unsupported internal call for QORV:" and the call's text. Never returns.
#define QORV_UNSUPPORTED_ICALL(line, text)                                                                   \
    ::qorv::icalls::RaiseNotSupported(__FILE__ "(" #line ") : Unsupported internal call for QORV:" text)
