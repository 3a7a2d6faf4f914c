/*
 * Joins, trims and splits engine strings by copying, so the inputs are never changed. The joining
 * functions copy their first operand and append to that copy. Splitting is done by the
 * pointer-and-length form, to which the EngineString form hands its characters and label.
 */
#include "Runtime/Utilities/StringBuilding.h"
#include <cstring>

EngineString ConcatStrings(const EngineString& a, const EngineString& b)
{
    EngineString result(a);
    result.append(b);
    return result;
}

EngineString ConcatStringAndText(const EngineString& a, const char* text)
{
    EngineString result(a);
    result.append(text);
    return result;
}

EngineString JoinWithSeparator(const EngineString& a, const char* separator, const EngineString& b)
{
    EngineString result(a);
    if (!a.empty() && !b.empty())
        result.append(separator);
    result.append(b);
    return result;
}

EngineString Trim(const EngineString& text, const char* set)
{
    if (set == nullptr)
        set = "";
    const char* chars = text.c_str();
    size_t first = 0;
    size_t last = text.size();
    // strchr also finds the terminator of set, so without the c != 0 test a zero byte inside the
    // text would be trimmed.
    const auto inSet = [set](char c) { return c != 0 && std::strchr(set, c) != nullptr; };
    while (first < last && inSet(chars[first]))
        ++first;
    // When all characters are in set, first has already reached last, and the result is empty.
    while (last > first && inSet(chars[last - 1]))
        --last;
    return EngineString(chars + first, last - first, text.get_memory_label());
}

void SplitString(const char* text, size_t length, char separator, dynamic_array<EngineString>& pieces,
                 size_t maxPieces, MemLabelId label)
{
    if (text == nullptr)
        return;
    size_t position = 0;
    size_t cut = 0;
    while (position < length)
    {
        // With maxPieces 2, "a,b,c" is cut once into "a"; the loop then stops and "b,c" becomes
        // the final piece.
        if (maxPieces != 0 && cut == maxPieces - 1)
            break;
        const void* found = std::memchr(text + position, separator, length - position);
        if (found == nullptr)
            break;
        const size_t end = size_t(static_cast<const char*>(found) - text);
        // A leading or doubled separator gives end == position: nothing is appended and the cut is
        // not counted against maxPieces.
        if (end > position)
        {
            pieces.emplace_back(text + position, end - position, label);
            ++cut;
        }
        position = end + 1;
    }
    if (position < length)
        pieces.emplace_back(text + position, length - position, label);
}

void SplitString(const EngineString& text, char separator, dynamic_array<EngineString>& pieces,
                 size_t maxPieces)
{
    SplitString(text.c_str(), text.size(), separator, pieces, maxPieces, text.get_memory_label());
}
