// The small tools game bodies share instead of each writing its own copy.
#pragma once

namespace SkarrowTools
{

// The value of a hexadecimal digit of either case, or -1 for any other character.
constexpr int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// Sets a class-wide `current` slot for its own lifetime (the length of a notification that
// handlers read it in) and clears it afterwards.
template <class T> class CurrentScope
{
public:
    CurrentScope(T*& slot, T* value) : m_Slot(slot) { m_Slot = value; }
    ~CurrentScope() { m_Slot = nullptr; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    T*& m_Slot;
};

} // namespace SkarrowTools
