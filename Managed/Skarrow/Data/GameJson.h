#pragma once
// The reader and writer of Skarrow.Json (Json.decl). They are separate from the value serializer's
// strict reader and writer (JsonText.h): this reader tolerates missing and repeated commas, turns
// unparsable numbers into 0 and keeps reading behind a nested value that fails, and this writer
// escapes every character outside 32 to 126 and writes any other object as its quoted text. Only
// the set of plain-value classes (SkarrowJson::PlainClasses) is shared.
//
// Reading is one pass with one character of look-ahead and no token list; both walks recurse
// with the nesting and stop at kMaxDepth levels, so no input exhausts the stack. The collector
// scans the native stack: the values the walks hold stay alive.
#include <cstdint>
#include <string>
#include <string_view>
#include "Managed/Skarrow/Data/JsonText.h"

namespace SkarrowGameJson
{
// Json.MaxDepth.
constexpr int32_t kMaxDepth = 256;

enum class ReadStatus
{
    Value,     // the value (null for the absent value)
    TooDeep,   // nesting deeper than kMaxDepth: the absent value
    EndOfText, // the text ended after white space where a token was expected
    CutEscape, // a "\u" escape cut short by the end of the text
    BadEscape, // a "\u" escape whose four characters are not hexadecimal digits
};

// The value of the first complete JSON value of the text (null for an empty text); `status` says
// whether it is one or why reading stopped (then the result is null).
QorvObject* Read(std::u16string_view text, const SkarrowJson::PlainClasses& classes, ReadStatus& status);

// The text of a read failure, for its exception.
const char* DescribeReadStatus(ReadStatus status);

// Appends the compact text of the value; false (with `out` unspecified) when lists and maps are
// nested deeper than kMaxDepth, which a list or map holding itself always is.
bool Write(QorvObject* value, const SkarrowJson::PlainClasses& classes, std::u16string& out);
} // namespace SkarrowGameJson
