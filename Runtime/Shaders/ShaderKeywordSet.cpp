/*
 * Converts keyword sets to and from text and answers questions about the whole set. AddFromString
 * turns tokens into bits through ShaderKeyword::Create, so parsing can add names to the
 * process-wide table; GetNames turns bits back into names, which ToString joins.
 */
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Shaders/ShaderKeyword.h"

bool ShaderKeywordSet::IsEmpty() const
{
    for (uint32_t word : m_Words)
        if (word != 0)
            return false;
    return true;
}

int ShaderKeywordSet::Count() const
{
    int count = 0;
    for (uint32_t word : m_Words)
        count += __builtin_popcount(word);
    return count;
}

void ShaderKeywordSet::AddFromString(const char* text)
{
    Reset();
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    dynamic_array<char> token(kMemTempAlloc);
    // The longest token is the whole text, plus its terminator.
    token.resize_uninitialized(length + 1);
    size_t used = 0;
    // Runs one step past the last character so that the end of the text closes a token as a space
    // does. In "A  B" the second space finds used at 0 and adds nothing.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i < length && text[i] != ' ')
        {
            token[used++] = text[i];
            continue;
        }
        if (used != 0)
        {
            token[used] = '\0';
            Enable(ShaderKeyword::Create(token.data()));
        }
        used = 0;
    }
}

void ShaderKeywordSet::GetNames(dynamic_array<EngineString>& names) const
{
    names.clear();
    names.reserve(size_t(Count()));
    for (int32_t index = 0; index < kWordCount * 32; ++index)
        if (IsEnabled(index))
            names.push_back(EngineString(ShaderKeyword::GetName(index)));
    // Bits come out in the order the names were created, which can differ between runs; sorting
    // makes the result depend on the names alone.
    std::sort(names.begin(), names.end(),
              [](const EngineString& a, const EngineString& b)
              { return std::strcmp(a.c_str(), b.c_str()) < 0; });
}

EngineString ShaderKeywordSet::ToString() const
{
    dynamic_array<EngineString> names(kMemTempAlloc);
    GetNames(names);
    EngineString text;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i != 0)
            text += " ";
        text += names[i];
    }
    return text;
}
