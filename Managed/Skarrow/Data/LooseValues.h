#pragma once
// Conversions of loosely typed values (the plain values of parsed JSON and backend replies: texts,
// booleans, characters, numbers of any width, dates) to a requested primitive, text or date type,
// by the rules of the platform's change of type in the invariant culture (the only culture the
// base library formats and parses with): numbers narrow with a range check (OverflowException),
// reals round half to even, texts parse (FormatException, OverflowException), other pairs raise
// InvalidCastException. Used by DataUtil (DataUtil.decl) and the value serializer's typed entry
// points (ValueSerializer.decl). Main thread only.
#include <cstdint>
#include <string_view>
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace SkarrowLoose
{
// System.DateTime's class (by name in the core library).
QorvClass* DateTimeClass();

// Whether the value takes part in the change of type: texts, booleans, characters, the numeric
// primitives, dates and enumerations.
bool IsConvertible(QorvObject* value);

// The value as a new object of the target class (a box for value types): the target is a
// numeric primitive, bool, char, string, System.DateTime or a class the value already is. Null
// converts to null for reference targets and raises InvalidCastException for value types.
QorvObject* ChangeType(QorvObject* value, QorvClass* target);

// A date text read as universal time ("yyyy-MM-dd", "yyyy/MM/dd" or "MM/dd/yyyy", then an optional
// "HH:mm[:ss[.fffffff]]" after a space or "T", then an optional zone "Z", "+hh:mm", "+hhmm" or
// "+hh"): white space allowed around the parts, a text without a zone taken as universal time, a
// zone converted to universal time. False for any other text.
bool ParseUniversalDate(std::u16string_view text, int64_t& ticks);

// A boxed System.DateTime of those ticks and kind (1 universal).
QorvObject* BoxDate(int64_t ticks, int32_t kind);

// The default of the class as an object: null for reference types, a zeroed box otherwise.
QorvObject* DefaultOf(QorvClass* klass);

// Whether the object is an instance of the class (a box of exactly the value type for value types).
bool IsOf(QorvObject* value, QorvClass* klass);
} // namespace SkarrowLoose
