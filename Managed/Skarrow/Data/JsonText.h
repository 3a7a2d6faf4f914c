#pragma once
// The value serializer's JSON reader and writer (ValueSerializer.decl) over trees of plain values:
// null, System.String, System.Boolean, boxed integers (read as System.Int64), boxed
// System.Single and System.Double (read as System.Double), List<object> and System.Object[]
// (read as List<object>), Dictionary<string, object> (keys in text order).
//
// Both walk the tree recursively and stop at MaxDepth levels of nesting, so no input can
// overflow the stack. The collector scans the native stack: the objects the walk holds stay alive.
#include <cstdint>
#include <string>
#include <string_view>

struct QorvClass;
struct QorvObject;

namespace SkarrowJson
{
// ValueSerializer.MaxDepth.
constexpr int32_t kMaxDepth = 256;

// The two-character escape of a quote, a backslash or one of the five named control characters
// (both writers use it); null for every other character.
inline const char* ShortEscape(char16_t c)
{
    switch (c)
    {
    case u'"':
        return "\\\"";
    case u'\\':
        return "\\\\";
    case u'\b':
        return "\\b";
    case u'\f':
        return "\\f";
    case u'\n':
        return "\\n";
    case u'\r':
        return "\\r";
    case u'\t':
        return "\\t";
    default:
        return nullptr;
    }
}

// The classes of the plain values, resolved by the caller's body.
struct PlainClasses
{
    QorvClass* list;    // List<object>
    QorvClass* map;     // Dictionary<string, object>
    QorvClass* objects; // System.Object[]
    QorvClass* string;
    QorvClass* boolean;
    QorvClass* int64;
    QorvClass* doubleClass;
    QorvClass* single;
    QorvClass* int32;
    QorvClass* int16;
    QorvClass* sbyte;
    QorvClass* byte;
    QorvClass* uint16;
    QorvClass* uint32;
    QorvClass* uint64;
    QorvClass* charClass;
};

// The tree of the text, or null with `failPosition` the index (in UTF-16 units) where reading
// failed; `failPosition` is -1 on success. "null" reads as null with -1.
QorvObject* Read(std::u16string_view text, const PlainClasses& classes, int32_t& failPosition);

// Appends the text of the tree; false (with `out` unspecified) when the tree holds a cycle, is
// nested deeper than kMaxDepth, holds a value that is not plain or a number that is not finite.
bool Write(QorvObject* tree, const PlainClasses& classes, bool indent, std::u16string& out);
} // namespace SkarrowJson
