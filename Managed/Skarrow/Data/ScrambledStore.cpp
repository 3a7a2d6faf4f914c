// Skarrow.ScrambledStore (ScrambledStore.decl): named values as byte arrays combined by exclusive
// or with one repeating key, with typed little-endian forms.
#include "mscorlib/DateTime.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ScrambledStore.h"
#include "Skarrow/ScrambledStore.usages.h"

#ifndef SKARROW_SCRAMBLE_KEY
#define SKARROW_SCRAMBLE_KEY ""
#endif

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;

namespace
{
using ByteMap = System_Collections_Generic_Dictionary_2_String_ByteArray_t;
using ByteMapOps = qorv::corlib::DictionaryOps<ByteMap, QorvString*, QorvArray*>;

// Each decoded byte of the key text is combined with this mask.
constexpr uint8_t kKeyMask = 0x5A;

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Standard base64; decoding stops at the first '=' or at a character outside the alphabet.
std::vector<uint8_t> DecodeBase64(const char* text)
{
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char* c = text; *c != '\0' && *c != '='; ++c)
    {
        const int value = Base64Value(*c);
        if (value < 0)
            break;
        bits = (bits << 6) | uint32_t(value);
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            bytes.push_back(uint8_t(bits >> count));
        }
    }
    return bytes;
}

// Made once, when the class is first used; the store is main-thread only.
const std::vector<uint8_t>& Key()
{
    static const std::vector<uint8_t> key = [] {
        std::vector<uint8_t> decoded = DecodeBase64(SKARROW_SCRAMBLE_KEY);
        for (uint8_t& b : decoded)
            b ^= kKeyMask;
        if (decoded.empty())
            decoded.push_back(kKeyMask);
        return decoded;
    }();
    return key;
}

void Scramble(uint8_t* bytes, int32_t length)
{
    const std::vector<uint8_t>& key = Key();
    for (int32_t i = 0; i < length; ++i)
        bytes[i] ^= key[size_t(i) % key.size()];
}

uint8_t* Bytes(QorvArray* array)
{
    return ArrayLength(array) == 0 ? nullptr : &ArrayElement<uint8_t>(array, 0);
}

QorvArray* NewBytes(int32_t length)
{
    return qorv::codegen::NewArray(qorv_defaults.byteClass, length);
}

QorvArray* Stored(Skarrow_ScrambledStore_t* self, QorvString* key)
{
    ByteMap* values = NullCheck(self)->values;
    QorvArray* stored = nullptr;
    return ByteMapOps::TryGetValue(values, key, &stored) ? stored : nullptr;
}

void Store(Skarrow_ScrambledStore_t* self, QorvString* key, const uint8_t* bytes, int32_t length)
{
    QorvArray* copy = NewBytes(length);
    if (length > 0)
        std::memcpy(Bytes(copy), bytes, size_t(length));
    Scramble(Bytes(copy), length);
    ByteMapOps::Set(NullCheck(self)->values, key, copy);
}

// The unscrambled bytes of the key, false when it is absent.
bool Read(Skarrow_ScrambledStore_t* self, QorvString* key, std::vector<uint8_t>& out)
{
    QorvArray* stored = Stored(self, key);
    if (stored == nullptr)
        return false;
    const int32_t length = ArrayLength(stored);
    out.assign(Bytes(stored), Bytes(stored) + length);
    Scramble(out.data(), length);
    return true;
}

template <class T> T Decode(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < sizeof(T))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            "value", "The stored value is shorter than its type."));
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

template <class T> T Get(Skarrow_ScrambledStore_t* self, QorvString* key)
{
    std::vector<uint8_t> bytes;
    if (!Read(self, key, bytes))
        qorv::corlib::RaiseKeyNotFound();
    return Decode<T>(bytes);
}

template <class T> bool TryGet(Skarrow_ScrambledStore_t* self, QorvString* key, T* value)
{
    std::vector<uint8_t> bytes;
    if (!Read(self, key, bytes))
    {
        *value = T{};
        return false;
    }
    *value = Decode<T>(bytes);
    return true;
}

// The build runs on little-endian machines only, so a value's memory is its little-endian form.
template <class T> void Set(Skarrow_ScrambledStore_t* self, QorvString* key, T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    Store(self, key, bytes, int32_t(sizeof(T)));
}

int64_t DateBinary(System_DateTime_t date)
{
    return int64_t((uint64_t(date.ticks) & 0x3FFFFFFFFFFFFFFFull) | (uint64_t(date.kind & 3) << 62));
}

System_DateTime_t DateFromBinary(int64_t binary)
{
    System_DateTime_t date{};
    date.ticks = int64_t(uint64_t(binary) & 0x3FFFFFFFFFFFFFFFull);
    date.kind = int32_t(uint64_t(binary) >> 62);
    return date;
}

QorvString* TextOf(const std::vector<uint8_t>& bytes)
{
    return qorv::vm::String::NewLen(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size()));
}
} // namespace

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the typed forms store memory images");

extern "C" void Skarrow_ScrambledStore_ctor(Skarrow_ScrambledStore_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScrambledStore_ctor);
    NullCheck(self)->values = ByteMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Byte[]>"), 0, nullptr);
}

extern "C" QorvArray* Skarrow_ScrambledStore_GetBytes(Skarrow_ScrambledStore_t* self, QorvString* key,
                                                      const QorvMethod*)
{
    std::vector<uint8_t> bytes;
    if (!Read(self, key, bytes))
        return nullptr;
    QorvArray* copy = NewBytes(int32_t(bytes.size()));
    if (!bytes.empty())
        std::memcpy(Bytes(copy), bytes.data(), bytes.size());
    return copy;
}

extern "C" void Skarrow_ScrambledStore_SetBytes(Skarrow_ScrambledStore_t* self, QorvString* key, QorvArray* bytes,
                                                const QorvMethod*)
{
    if (bytes == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("bytes"));
    Store(self, key, Bytes(bytes), ArrayLength(bytes));
}

// The typed forms of one type: Get, TryGet and Set over the type's memory image.
#define SK_SCRAMBLED_TYPED(Name, Type)                                                                              \
    extern "C" Type Skarrow_ScrambledStore_Get##Name(Skarrow_ScrambledStore_t* self, QorvString* key,             \
                                                     const QorvMethod*)                                             \
    {                                                                                                               \
        return Get<Type>(self, key);                                                                                \
    }                                                                                                               \
    extern "C" bool Skarrow_ScrambledStore_TryGet##Name(Skarrow_ScrambledStore_t* self, QorvString* key,          \
                                                        Type* value, const QorvMethod*)                             \
    {                                                                                                               \
        return TryGet<Type>(self, key, value);                                                                      \
    }                                                                                                               \
    extern "C" void Skarrow_ScrambledStore_Set##Name(Skarrow_ScrambledStore_t* self, QorvString* key, Type value, \
                                                     const QorvMethod*)                                             \
    {                                                                                                               \
        Set<Type>(self, key, value);                                                                                \
    }

SK_SCRAMBLED_TYPED(Byte, uint8_t)
SK_SCRAMBLED_TYPED(Char, char16_t)
SK_SCRAMBLED_TYPED(Int16, int16_t)
SK_SCRAMBLED_TYPED(Int32, int32_t)
SK_SCRAMBLED_TYPED(Int64, int64_t)
SK_SCRAMBLED_TYPED(UInt16, uint16_t)
SK_SCRAMBLED_TYPED(UInt32, uint32_t)
SK_SCRAMBLED_TYPED(UInt64, uint64_t)
SK_SCRAMBLED_TYPED(Single, float)
SK_SCRAMBLED_TYPED(Double, double)
#undef SK_SCRAMBLED_TYPED

// A bool is one byte, read as true when it is not 0.
extern "C" bool Skarrow_ScrambledStore_GetBool(Skarrow_ScrambledStore_t* self, QorvString* key, const QorvMethod*)
{
    return Get<uint8_t>(self, key) != 0;
}

extern "C" bool Skarrow_ScrambledStore_TryGetBool(Skarrow_ScrambledStore_t* self, QorvString* key, bool* value,
                                                  const QorvMethod*)
{
    uint8_t byte = 0;
    const bool found = TryGet<uint8_t>(self, key, &byte);
    *value = byte != 0;
    return found;
}

extern "C" void Skarrow_ScrambledStore_SetBool(Skarrow_ScrambledStore_t* self, QorvString* key, bool value,
                                               const QorvMethod*)
{
    Set<uint8_t>(self, key, value ? 1 : 0);
}

extern "C" System_DateTime_t Skarrow_ScrambledStore_GetDateTime(Skarrow_ScrambledStore_t* self, QorvString* key,
                                                                const QorvMethod*)
{
    return DateFromBinary(Get<int64_t>(self, key));
}

extern "C" bool Skarrow_ScrambledStore_TryGetDateTime(Skarrow_ScrambledStore_t* self, QorvString* key,
                                                      System_DateTime_t* value, const QorvMethod*)
{
    int64_t binary = 0;
    const bool found = TryGet<int64_t>(self, key, &binary);
    *value = found ? DateFromBinary(binary) : System_DateTime_t{};
    return found;
}

extern "C" void Skarrow_ScrambledStore_SetDateTime(Skarrow_ScrambledStore_t* self, QorvString* key,
                                                   System_DateTime_t value, const QorvMethod*)
{
    Set<int64_t>(self, key, DateBinary(value));
}

extern "C" QorvString* Skarrow_ScrambledStore_GetString(Skarrow_ScrambledStore_t* self, QorvString* key,
                                                        const QorvMethod*)
{
    std::vector<uint8_t> bytes;
    if (!Read(self, key, bytes))
        qorv::corlib::RaiseKeyNotFound();
    return TextOf(bytes);
}

extern "C" bool Skarrow_ScrambledStore_TryGetString(Skarrow_ScrambledStore_t* self, QorvString* key,
                                                    QorvString** value, const QorvMethod*)
{
    std::vector<uint8_t> bytes;
    if (!Read(self, key, bytes))
    {
        *value = nullptr;
        return false;
    }
    *value = TextOf(bytes);
    return true;
}

// A null text raises System.ArgumentNullException, as encoding one does.
extern "C" void Skarrow_ScrambledStore_SetString(Skarrow_ScrambledStore_t* self, QorvString* key, QorvString* value,
                                                 const QorvMethod*)
{
    if (value == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("value"));
    const std::string utf8 = qorv::utils::StringUtils::Utf16ToUtf8(value->chars, value->length);
    Store(self, key, reinterpret_cast<const uint8_t*>(utf8.data()), int32_t(utf8.size()));
}
