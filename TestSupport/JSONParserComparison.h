#pragma once
// Runs JSONRead's two parsers over copies of one text, the general parser alone and the one-pass
// parser first, and tells what differs: the error and its message, the root check, the document
// (value kinds, number kinds and bits, string bytes and where they live, members in order,
// elements), and the text afterwards. For the JSON tests and the JSON reader fuzzer (header only:
// the fuzzers link no test support library).
#include <cstdint>
#include <cstring>
#include <string>
#include <rapidjson/document.h>
#include "Runtime/Serialize/JSONRead.h"

namespace JSONParserComparison
{
struct Texts
{
    const char* first;
    const char* second;
    size_t size;
};

// Where a string's characters are: the offset into its text when it points into the text, else -1.
inline int64_t OffsetIn(const char* chars, const char* text, size_t size)
{
    return chars >= text && chars < text + size ? int64_t(chars - text) : -1;
}

inline std::string NumberDifference(const JSONValue& a, const JSONValue& b)
{
    if (a.IsInt() != b.IsInt() || a.IsUint() != b.IsUint() || a.IsInt64() != b.IsInt64() ||
        a.IsUint64() != b.IsUint64() || a.IsDouble() != b.IsDouble())
        return "number kinds differ";
    uint64_t bitsA, bitsB;
    if (a.IsDouble())
    {
        const double valueA = a.GetDouble(), valueB = b.GetDouble();
        std::memcpy(&bitsA, &valueA, sizeof(bitsA));
        std::memcpy(&bitsB, &valueB, sizeof(bitsB));
    }
    else
    {
        bitsA = a.IsUint64() ? a.GetUint64() : uint64_t(a.GetInt64());
        bitsB = b.IsUint64() ? b.GetUint64() : uint64_t(b.GetInt64());
    }
    return bitsA == bitsB ? std::string() : "numbers differ";
}

inline std::string StringDifference(const JSONValue& a, const JSONValue& b, const Texts& texts)
{
    if (a.GetStringLength() != b.GetStringLength() ||
        std::memcmp(a.GetString(), b.GetString(), a.GetStringLength()) != 0)
        return "strings differ";
    if (OffsetIn(a.GetString(), texts.first, texts.size) != OffsetIn(b.GetString(), texts.second, texts.size))
        return "strings are in different places";
    return std::string();
}

// The first difference between the two values, with its path; empty when there is none.
inline std::string Difference(const JSONValue& a, const JSONValue& b, const Texts& texts,
                              const std::string& path)
{
    if (a.GetType() != b.GetType())
        return path + ": types differ";
    std::string difference;
    if (a.IsNumber())
        difference = NumberDifference(a, b);
    else if (a.IsString())
        difference = StringDifference(a, b, texts);
    else if (a.IsArray())
    {
        if (a.Size() != b.Size())
            return path + ": array sizes differ";
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
        {
            difference = Difference(a[i], b[i], texts, path + "[" + std::to_string(i) + "]");
            if (!difference.empty())
                return difference;
        }
    }
    else if (a.IsObject())
    {
        if (a.MemberCount() != b.MemberCount())
            return path + ": member counts differ";
        for (auto itA = a.MemberBegin(), itB = b.MemberBegin(); itA != a.MemberEnd(); ++itA, ++itB)
        {
            const std::string member =
                path + "." + std::string(itA->name.GetString(), itA->name.GetStringLength());
            difference = StringDifference(itA->name, itB->name, texts);
            if (!difference.empty())
                return member + ": names: " + difference;
            difference = Difference(itA->value, itB->value, texts, member);
            if (!difference.empty())
                return difference;
        }
    }
    return difference.empty() ? difference : path + ": " + difference;
}
} // namespace JSONParserComparison

// What differs between the general parser alone and the one-pass parser first over the same text
// (up to its first NUL), parsed in place or copied; empty when nothing does. `onePass` (when given)
// receives whether the one-pass parser took the text.
inline std::string CompareJSONParsers(const std::string& text, bool inPlace, bool* onePass = nullptr)
{
    std::string general = text, first = text;
    JSONRead generalReader(general.data(), 0, kMemTempAlloc, inPlace, JSONRead::Parsers::kGeneralOnly);
    JSONRead reader(first.data(), 0, kMemTempAlloc, inPlace, JSONRead::Parsers::kOnePassFirst);
    if (onePass != nullptr)
        *onePass = reader.ParsedInOnePass();
    if (generalReader.ParsedInOnePass())
        return "the general parser alone reported the one-pass parser";
    if (generalReader.HasParseError() != reader.HasParseError() ||
        std::strcmp(generalReader.GetParseErrorMessage(), reader.GetParseErrorMessage()) != 0)
        return std::string("errors differ: ") + generalReader.GetParseErrorMessage() + " / " +
               reader.GetParseErrorMessage();
    if (generalReader.IsRootObject() != reader.IsRootObject())
        return "root checks differ";
    if (general != first)
        return "the texts differ afterwards";
    const JSONParserComparison::Texts texts{general.data(), first.data(), general.size()};
    return JSONParserComparison::Difference(*generalReader.GetCurrentNode(), *reader.GetCurrentNode(), texts,
                                            "root");
}
