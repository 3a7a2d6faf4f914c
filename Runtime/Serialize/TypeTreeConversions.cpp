/*
 * Maps pairs of stored and requested type names to converters through one sorted table, and
 * supplies the built-in numeric converters. Registration and lookup share the same binary search,
 * so the table must stay in the order that Compare defines. A converter pulls the value from the
 * reader's current field, converts it and writes it through Store. Entries keep the name pointers
 * as given, and nothing here locks, so registration has to finish before other threads look pairs
 * up.
 */
#include "Runtime/Serialize/TypeTreeConversions.h"
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
struct Conversion
{
    const char* storedType;
    const char* requestedType;
    TypeTreeConversionFunction converter;
};

// Sorted by stored type, then requested type (string order).
constinit RuntimeStatic<dynamic_array<Conversion>>
    s_Conversions("Serialize", "TypeTreeConversions", kMemSerialization, kRuntimeStaticCreateOnFirstUse);

int Compare(const Conversion& entry, const char* storedType, const char* requestedType)
{
    // strcmp orders by bytes, so "UInt8" sorts before "int".
    const int stored = std::strcmp(entry.storedType, storedType);
    return stored != 0 ? stored : std::strcmp(entry.requestedType, requestedType);
}

// The first entry not below the pair.
size_t LowerBound(const char* storedType, const char* requestedType)
{
    const dynamic_array<Conversion>& table = *s_Conversions;
    size_t low = 0, high = table.size();
    while (low < high)
    {
        const size_t middle = (low + high) / 2;
        if (Compare(table[middle], storedType, requestedType) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // Equals table.size() when every entry sorts below the pair, so callers check the range before
    // they look at the entry.
    return low;
}

template <class T> void Store(void* destination, T value)
{
    std::memcpy(destination, &value, sizeof(T));
}

// Integer conversions: extended to 64 bits by the stored type's signedness, then truncated (the
// conversion of an out-of-range value to a signed type is modular in C++20).
template <class Stored, class Requested>
bool ConvertInteger(void* destination, TypeTreeConvertingReader& reader)
{
    if constexpr (std::is_same_v<Stored, bool>)
    {
        // Read as a byte because a C++ bool may only hold 0 or 1; a stored 7 becomes 7 for a
        // requested int and true for a requested bool.
        uint8_t byte = 0;
        reader.ReadCurrentValue(&byte, 1);
        const uint64_t wide = byte;
        if constexpr (std::is_same_v<Requested, bool>)
            Store(destination, wide != 0);
        else
            Store(destination, static_cast<Requested>(wide));
        return true;
    }
    else
    {
        const Stored stored = reader.ReadCurrentValue<Stored>();
        using Wide = std::conditional_t<std::is_signed_v<Stored>, int64_t, uint64_t>;
        // For a stored SInt8 of -1 every bit of wide is set, and a requested UInt16 gets 65535; a
        // stored UInt8 of 255 stays 255 here and becomes -1 as a requested SInt8.
        const uint64_t wide = uint64_t(Wide(stored));
        if constexpr (std::is_same_v<Requested, bool>)
            Store(destination, wide != 0);
        else
            Store(destination, static_cast<Requested>(wide));
        return true;
    }
}

bool ConvertFloatToDouble(void* destination, TypeTreeConvertingReader& reader)
{
    Store(destination, double(reader.ReadCurrentValue<float>()));
    return true;
}

bool ConvertDoubleToFloat(void* destination, TypeTreeConvertingReader& reader)
{
    const double value = reader.ReadCurrentValue<double>();
    // Finite values beyond the float range become infinities of their sign (never undefined).
    float narrowed;
    // NaN and infinities fail the isfinite test and take the plain cast, which keeps them; 1e39
    // becomes positive infinity.
    if (std::isfinite(value) && std::fabs(value) > double(FLT_MAX))
        narrowed = value > 0 ? HUGE_VALF : -HUGE_VALF;
    else
        narrowed = float(value);
    Store(destination, narrowed);
    return true;
}

bool ConvertIntToFloat(void* destination, TypeTreeConvertingReader& reader)
{
    // A float holds 24 significant bits, so larger integers may be rounded: 16777217 becomes
    // 16777216.
    Store(destination, float(reader.ReadCurrentValue<int32_t>()));
    return true;
}

// Stored must match the width and signedness of the data that storedType names, since the
// converter reads by Stored and never sees the name.
template <class Stored> void RegisterIntegerRow(const char* storedType)
{
    RegisterTypeTreeConversion(storedType, "UInt64", &ConvertInteger<Stored, uint64_t>);
    RegisterTypeTreeConversion(storedType, "SInt64", &ConvertInteger<Stored, int64_t>);
    RegisterTypeTreeConversion(storedType, "int", &ConvertInteger<Stored, int32_t>);
    RegisterTypeTreeConversion(storedType, "unsigned int", &ConvertInteger<Stored, uint32_t>);
    RegisterTypeTreeConversion(storedType, "UInt16", &ConvertInteger<Stored, uint16_t>);
    RegisterTypeTreeConversion(storedType, "SInt16", &ConvertInteger<Stored, int16_t>);
    RegisterTypeTreeConversion(storedType, "UInt8", &ConvertInteger<Stored, uint8_t>);
    RegisterTypeTreeConversion(storedType, "SInt8", &ConvertInteger<Stored, int8_t>);
    RegisterTypeTreeConversion(storedType, "bool", &ConvertInteger<Stored, bool>);
}
} // namespace

void RegisterTypeTreeConversion(const char* storedType, const char* requestedType,
                                TypeTreeConversionFunction converter)
{
    dynamic_array<Conversion>& table = *s_Conversions;
    const size_t at = LowerBound(storedType, requestedType);
    if (at < table.size() && Compare(table[at], storedType, requestedType) == 0)
    {
        table[at].converter = converter;
        return;
    }
    // Inserting at the lower bound keeps the table sorted, whatever order the pairs arrive in.
    table.insert(table.begin() + at, Conversion{storedType, requestedType, converter});
}

TypeTreeConversionFunction FindTypeTreeConversion(const char* storedType, const char* requestedType)
{
    if (storedType == nullptr || requestedType == nullptr)
        return nullptr;
    const dynamic_array<Conversion>& table = *s_Conversions;
    const size_t at = LowerBound(storedType, requestedType);
    if (at < table.size() && Compare(table[at], storedType, requestedType) == 0)
        return table[at].converter;
    return nullptr;
}

void RegisterBuiltinTypeTreeConversions()
{
    // On an empty table this adds 75 pairs: 3 that involve floating point, and 8 stored integer
    // types with 9 requested types each.
    RegisterTypeTreeConversion("float", "double", &ConvertFloatToDouble);
    RegisterTypeTreeConversion("double", "float", &ConvertDoubleToFloat);
    RegisterTypeTreeConversion("int", "float", &ConvertIntToFloat);
    RegisterIntegerRow<uint64_t>("UInt64");
    RegisterIntegerRow<int32_t>("int");
    RegisterIntegerRow<uint32_t>("unsigned int");
    RegisterIntegerRow<uint16_t>("UInt16");
    RegisterIntegerRow<int16_t>("SInt16");
    RegisterIntegerRow<uint8_t>("UInt8");
    RegisterIntegerRow<int8_t>("SInt8");
    RegisterIntegerRow<bool>("bool");
}

void ClearTypeTreeConversions()
{
    // Lookups return null from here on until pairs are registered again.
    s_Conversions->clear_dealloc();
}
