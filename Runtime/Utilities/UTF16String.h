#pragma once
// A string of UTF-16 code units for text rendering and the immediate-mode GUI. It either owns its
// buffer (allocated under its memory label) or borrows units that somebody else keeps alive, such
// as the characters of a managed string. An empty string has no buffer.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Utilities/UTFConversion.h"

class UTF16String
{
public:
    explicit UTF16String(MemLabelId label = kMemUTF16String) : m_Label(label) {}
    // Converts zero-terminated UTF-8 text (ConvertUTF8ToUTF16: characters outside the Basic
    // Multilingual Plane become U+FFFD). Ill-formed text gives an empty string.
    explicit UTF16String(const char* utf8, MemLabelId label = kMemUTF16String);
    UTF16String(const char* utf8, size_t byteCount, MemLabelId label);
    // Copies length units.
    UTF16String(const UTF16Char* units, int32_t length, MemLabelId label);
    // An owning copy under other's label (a borrowed source is copied too).
    UTF16String(const UTF16String& other);
    UTF16String(UTF16String&& other) noexcept;
    // Replaces the units with a copy of other's, allocated under this string's label.
    UTF16String& operator=(const UTF16String& other);
    // Takes other's buffer together with its label.
    UTF16String& operator=(UTF16String&& other) noexcept;
    ~UTF16String();

    // Refers to units owned elsewhere (a managed string's characters) without copying. The
    // units must stay alive and unchanged while this string refers to them.
    static UTF16String Borrow(const UTF16Char* units, int32_t length);

    const UTF16Char* GetUnits() const { return m_Units; }
    int32_t GetLength() const { return m_Length; }
    bool IsEmpty() const { return m_Length == 0; }
    bool OwnsBuffer() const { return m_Owns; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    UTF16Char operator[](int32_t index) const { return m_Units[index]; }

private:
    void AssignUTF8(const char* utf8, size_t byteCount);
    void AssignUnits(const UTF16Char* units, size_t length);
    void Release();

    UTF16Char* m_Units = nullptr;
    int32_t m_Length = 0;
    bool m_Owns = false;
    MemLabelId m_Label;
};
