#pragma once
// SerializeTraits<T>: what the transfer functors need to know about a type.
//
//   GetTypeString()             the type name recorded in the type tree ("int", "vector", "Keyframe")
//   IsBasicType()               a plain value transferred with TransferBasicData
//   AllowTransferOptimization() raw-readable: the value's memory bytes are its stream bytes in the
//                               machine's byte order, so arrays of it are read and written in one go
//   MightContainPPtr()          false when the pointer remapper may skip the value
//   MinimumStreamSize()         fewest stream bytes one value takes (readers check element counts
//                               read from data against the bytes that remain)
//   Transfer(value, transfer)   runs the functor over the value
//
// Classes declare their side with SK_DECLARE_SERIALIZE (or _OPTIMIZED for raw-readable structs)
// and define Transfer in their .cpp (see docs/SERIALIZATION.md). The containers live in
// StlSerializeTraits.h (std::vector, std::map, std::string) and
// EngineSerializeTraits.h (dynamic_array, EngineString, SharedString).
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include "Runtime/Serialize/TransferFlags.h"

// Inside a serializable class or struct: its type name and the transfer entry. The type name is
// the class name as written.
#define SK_DECLARE_SERIALIZE(ClassName)                                                                      \
    static const char* GetTypeString()                                                                       \
    {                                                                                                        \
        return #ClassName;                                                                                   \
    }                                                                                                        \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

// For structs whose memory bytes are exactly their stream bytes: only fixed-size basic fields, no
// padding, no pointers. Arrays of them are copied as one block.
#define SK_DECLARE_SERIALIZE_OPTIMIZED(ClassName)                                                            \
    SK_DECLARE_SERIALIZE(ClassName)                                                                          \
    static constexpr bool AllowTransferOptimization()                                                        \
    {                                                                                                        \
        return true;                                                                                         \
    }                                                                                                        \
    static constexpr bool MightContainPPtr()                                                                 \
    {                                                                                                        \
        return false;                                                                                        \
    }

template <class T> struct SerializeTraitsForClass
{
    static const char* GetTypeString(const void* = nullptr) { return T::GetTypeString(); }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization()
    {
        if constexpr (requires { T::AllowTransferOptimization(); })
            return T::AllowTransferOptimization();
        else
            return false;
    }
    static constexpr bool MightContainPPtr()
    {
        if constexpr (requires { T::MightContainPPtr(); })
            return T::MightContainPPtr();
        else
            return true;
    }
    // Unless the class says otherwise, one byte: a class whose fields take no bytes at all cannot
    // be told apart from corrupt data in an array count.
    static constexpr size_t MinimumStreamSize()
    {
        if constexpr (requires { T::MinimumStreamSize(); })
            return T::MinimumStreamSize();
        else if constexpr (AllowTransferOptimization())
            return sizeof(T);
        else
            return 1;
    }
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template <class T> struct SerializeTraits : SerializeTraitsForClass<T>
{
};

template <class T> struct SerializeTraitsForBasicType
{
    static constexpr bool IsBasicType() { return true; }
    // bool is read byte by byte so that every stored byte other than 0 becomes true.
    static constexpr bool AllowTransferOptimization() { return !std::is_same_v<T, bool>; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return sizeof(T); }
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

#define SK_SERIALIZE_BASIC_TYPE(Type, Name)                                                                  \
    template <> struct SerializeTraits<Type> : SerializeTraitsForBasicType<Type>                             \
    {                                                                                                        \
        static const char* GetTypeString(const void* = nullptr) { return Name; }                             \
    };

SK_SERIALIZE_BASIC_TYPE(bool, "bool")
SK_SERIALIZE_BASIC_TYPE(char, "char")
SK_SERIALIZE_BASIC_TYPE(signed char, "SInt8")
SK_SERIALIZE_BASIC_TYPE(unsigned char, "UInt8")
SK_SERIALIZE_BASIC_TYPE(short, "SInt16")
SK_SERIALIZE_BASIC_TYPE(unsigned short, "UInt16")
SK_SERIALIZE_BASIC_TYPE(int, "int")
SK_SERIALIZE_BASIC_TYPE(unsigned int, "unsigned int")
SK_SERIALIZE_BASIC_TYPE(long, sizeof(long) == 8 ? "SInt64" : "int")
SK_SERIALIZE_BASIC_TYPE(unsigned long, sizeof(long) == 8 ? "UInt64" : "unsigned int")
SK_SERIALIZE_BASIC_TYPE(long long, "SInt64")
SK_SERIALIZE_BASIC_TYPE(unsigned long long, "UInt64")
SK_SERIALIZE_BASIC_TYPE(float, "float")
SK_SERIALIZE_BASIC_TYPE(double, "double")

#undef SK_SERIALIZE_BASIC_TYPE

// A pair: "first" then "second".
template <class First, class Second> struct SerializeTraits<std::pair<First, Second>>
{
    static const char* GetTypeString(const void* = nullptr) { return "pair"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MightContainPPtr()
    {
        return SerializeTraits<First>::MightContainPPtr() || SerializeTraits<Second>::MightContainPPtr();
    }
    static constexpr size_t MinimumStreamSize()
    {
        return SerializeTraits<First>::MinimumStreamSize() + SerializeTraits<Second>::MinimumStreamSize();
    }
    template <class TransferFunction>
    static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// Base of the array-like containers ("vector", "string"): a 32-bit count, then the elements.
// A container type adds GetTypeString, Transfer, Resize (for readers) and ElementData (for the
// one-block path of contiguous containers).
template <class Container, class Element> struct SerializeTraitsForArray
{
    using value_type = Element;
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MightContainPPtr() { return SerializeTraits<Element>::MightContainPPtr(); }
    static constexpr size_t MinimumStreamSize() { return 4; }
};

// Base of the associative containers ("map"): a 32-bit count, then "pair" elements.
template <class Map, class Key, class Value> struct SerializeTraitsForMap
{
    using key_type = Key;
    using mapped_type = Value;
    static const char* GetTypeString(const void* = nullptr) { return "map"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MightContainPPtr()
    {
        return SerializeTraits<Key>::MightContainPPtr() || SerializeTraits<Value>::MightContainPPtr();
    }
    static constexpr size_t MinimumStreamSize() { return 4; }
    template <class TransferFunction> static void Transfer(Map& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data);
    }
};
