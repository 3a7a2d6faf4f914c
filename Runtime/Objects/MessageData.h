#pragma once
// MessageData: the value sent with an engine message: its type record and the value itself
// (a 32-bit number, a float, a bool or a pointer), passed to every handler by reference.
#include <cstdint>
#include <cstring>
#include <type_traits>

struct RTTI;

struct MessageData
{
    const RTTI* type = nullptr;
    intptr_t data = 0;
    int32_t extra = 0; // 0 for every sender of the object model

    MessageData() = default;
    template <class T> MessageData(T value, const RTTI* valueType) { SetData(value, valueType); }

    template <class T> void SetData(T value, const RTTI* valueType)
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(intptr_t));
        data = 0;
        std::memcpy(&data, &value, sizeof(T));
        type = valueType;
    }
    template <class T> T GetData() const
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(intptr_t));
        T value;
        std::memcpy(&value, &data, sizeof(T));
        return value;
    }
};
