#pragma once
// Serialization of the standard containers: std::vector as "vector", std::string as "string",
// std::map and std::multimap as "map". Their storage comes from their allocator (the engine's
// global new by default); readers size them only after checking the count against the data left.
#include <map>
#include <new>
#include <string>
#include <vector>
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialize/SerializeTraits.h"

template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>> : SerializeTraitsForArray<std::vector<T, Allocator>, T>
{
    static_assert(!std::is_same_v<T, bool>,
                  "std::vector<bool> has no element storage: use dynamic_array<bool>");
    static constexpr bool kContiguous = true;
    static const char* GetTypeString(const void* = nullptr) { return "vector"; }
    template <class TransferFunction>
    static void Transfer(std::vector<T, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
    static bool Resize(std::vector<T, Allocator>& data, size_t count, MemLabelId)
    {
        try
        {
            data.resize(count);
            return true;
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }
    static T* ElementData(std::vector<T, Allocator>& data) { return data.data(); }
};

template <class Traits, class Allocator>
struct SerializeTraits<std::basic_string<char, Traits, Allocator>>
    : SerializeTraitsForArray<std::basic_string<char, Traits, Allocator>, char>
{
    using String = std::basic_string<char, Traits, Allocator>;
    static constexpr bool kContiguous = true;
    static const char* GetTypeString(const void* = nullptr) { return "string"; }
    template <class TransferFunction> static void Transfer(String& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kMetaHidden);
        transfer.Align();
    }
    static bool Resize(String& data, size_t count, MemLabelId)
    {
        try
        {
            data.resize(count);
            return true;
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }
    static char* ElementData(String& data) { return data.data(); }
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
    : SerializeTraitsForMap<std::map<Key, Value, Compare, Allocator>, Key, Value>
{
};

// A multimap is stored like a map; pairs with equal keys keep their order (readers insert each
// pair after the equal keys already read).
template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
    : SerializeTraitsForMap<std::multimap<Key, Value, Compare, Allocator>, Key, Value>
{
};
