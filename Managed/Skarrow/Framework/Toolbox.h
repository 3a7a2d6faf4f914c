// The small tools game bodies share instead of each writing its own copy.
#pragma once

namespace SkarrowTools
{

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
