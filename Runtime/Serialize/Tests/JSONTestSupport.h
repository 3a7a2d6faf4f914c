#pragma once
// Helpers of the JSON functor tests: write fields into text, read text into fields.
#include <functional>
#include <string>
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/Serialize.h"

namespace JSONTest
{
// The compact (or pretty) text of whatever `fill` transfers into a writer.
inline std::string Write(const std::function<void(JSONWrite&)>& fill, uint32_t flags = 0, bool pretty = false)
{
    JSONWrite writer(flags);
    fill(writer);
    EngineString text(kMemTest);
    writer.OutputToString(text, pretty);
    return std::string(text.c_str(), text.size());
}

// The text of one field named "v".
template <class T> std::string WriteField(T value, TransferMetaFlags metaFlags = 0, uint32_t flags = 0)
{
    return Write([&](JSONWrite& writer) { writer.Transfer(value, "v", metaFlags); }, flags);
}

// A reader over a private copy of the text, parsed in place.
class Reader
{
public:
    explicit Reader(std::string text, uint32_t flags = 0)
        : m_Text(std::move(text)), m_Reader(m_Text.data(), flags, kMemTest, true)
    {
    }
    JSONRead& operator*() { return m_Reader; }
    JSONRead* operator->() { return &m_Reader; }

private:
    std::string m_Text;
    JSONRead m_Reader;
};

// The field "v" of the document, read into a value that starts as `initial`.
template <class T>
T ReadField(const std::string& text, T initial, TransferMetaFlags metaFlags = 0, uint32_t flags = 0)
{
    Reader reader(text, flags);
    reader->Transfer(initial, "v", metaFlags);
    return initial;
}
} // namespace JSONTest
