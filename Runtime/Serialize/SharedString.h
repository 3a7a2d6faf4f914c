#pragma once
// SharedString: an immutable text held as one pointer. Texts of the common-string table and the
// empty text live in constant data and are never counted; any other text is one reference-counted
// copy under the memory label it was assigned with, shared by every SharedString that holds it.
// Copies and releases are thread-safe; one SharedString object is not.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Memory/MemoryLabels.h"

class SharedString
{
public:
    SharedString() noexcept : m_Text(kEmptyText) {}
    explicit SharedString(const char* text, MemLabelId label = kMemString);
    SharedString(const SharedString& other) noexcept;
    SharedString(SharedString&& other) noexcept;
    ~SharedString();

    SharedString& operator=(const SharedString& other) noexcept;
    SharedString& operator=(SharedString&& other) noexcept;

    // Sets the text: the table's own copy when the text is a common string, else a new counted
    // copy of `length` bytes under the label (the text ends at its first 0 byte).
    void Assign(const char* text, MemLabelId label);
    void Assign(const char* text, size_t length, MemLabelId label);
    // Refers to the other string's text (counted).
    void Share(const SharedString& other) noexcept;
    // Points at the built-in empty text.
    void Clear() noexcept;

    const char* c_str() const noexcept { return m_Text; }
    size_t length() const noexcept { return std::strlen(m_Text); }
    bool empty() const noexcept { return m_Text[0] == 0; }
    // True when the text is counted (not in constant data); for tests and diagnostics.
    bool IsCounted() const noexcept;
    // The built-in empty text that new and cleared strings point at.
    static const char kEmptyText[1];

    friend bool operator==(const SharedString& a, const SharedString& b) noexcept
    {
        return a.m_Text == b.m_Text || std::strcmp(a.m_Text, b.m_Text) == 0;
    }
    friend bool operator<(const SharedString& a, const SharedString& b) noexcept
    {
        return std::strcmp(a.m_Text, b.m_Text) < 0;
    }

private:
    friend class SharedStringCache;
    // True when the string holds exactly the `length` bytes at `text` (no 0 among them), under
    // `label` unless the text is constant.
    bool Holds(const char* text, size_t length, MemLabelId label) const noexcept;
    void Retain() const noexcept;
    void Release() noexcept;
    // Adds `count` (negative: removes) references to a counted text; a removal never takes the
    // last one. The cache of a file's reader takes references in batches with it.
    static void AddReferences(const char* text, int32_t count) noexcept;
    // Takes `text` with a reference the caller already holds for it (none for a constant text).
    void Adopt(const char* text) noexcept
    {
        // A text that starts with 0 is constant (a counted copy is never empty): nothing to release.
        if (m_Text[0] != 0)
            Release();
        m_Text = text;
    }

    const char* m_Text;
};
