#pragma once
// The reading side shared by StreamedReader (data in the machine's byte order) and
// SwappedStreamedReader (data in the other byte order): fields are read in transfer order through a
// CachedReader confined to the object's byte range.
//
// Counts and sizes read from the data are checked against the bytes that remain before anything
// is allocated; a count that cannot fit sends the reader out of bounds (reported once), leaves the
// container empty, and the rest of the transfer reads zeros. Once out of bounds every value reads
// as zero and element loops stop early.
#include <cstring>
#include <type_traits>
#include <utility>
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/SharedString.h"
#include "Runtime/Serialize/SharedStringCache.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

template <class Derived, bool kSwap> class StreamedReaderBase : public TransferBase
{
public:
    explicit StreamedReaderBase(uint32_t flags, MemLabelId label) : TransferBase(flags, label) {}

    static constexpr bool IsReading() { return true; }
    CachedReader& GetCachedReader() { return m_Cache; }
    // Strings read into SharedStrings share the texts the cache holds (null: every string is a
    // copy of its own under kMemString). The cache must outlive the reader's transfers.
    void SetStringCache(SharedStringCache* cache) { m_StringCache = cache; }
    // Makes a reader kept between transfers as a new one of these flags and label would be
    // (without user data), keeping its string cache and resource images; InitRead or
    // InitReadInPlace then starts its cached reader on the next range.
    void Restart(uint32_t flags, MemLabelId label)
    {
        m_Flags = flags;
        m_MemLabel = label;
        m_UserData = nullptr;
    }

    // The forwarders are inlined into the transfers: a call of its own for each field would cost
    // more than the read of most fields.
    template <class T>
    [[gnu::always_inline]] void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, AsDerived());
    }
    template <class T>
    [[gnu::always_inline]] void TransferWithTypeString(T& data, const char*, const char*, TransferMetaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, AsDerived());
    }

    template <class T> void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // Any byte other than 0 is true: a bool object never holds another bit pattern.
            data = m_Cache.ReadByte() != 0;
        }
        else if constexpr (std::is_arithmetic_v<T> && !kSwap)
        {
            m_Cache.ReadBasic(data);
        }
        else
        {
            m_Cache.Read(&data, sizeof(T));
            if constexpr (kSwap)
                SwapEndianBytes(data);
        }
    }

    // Reads the count (not checked: the caller knows the element size and calls ReadCount).
    void BeginArrayTransfer(const char*, const char*, int32_t& count, TransferMetaFlags = 0)
    {
        ReadValue(count);
    }
    void EndArrayTransfer() {}
    void BeginTransfer(const char*, const char*, const void*, TransferMetaFlags = 0) {}
    void EndTransfer() {}

    // Reads a 32-bit element count and checks that `count` elements of at least
    // `minimumElementSize` bytes fit in what remains. On failure the reader goes out of bounds and
    // the count is 0.
    bool ReadCount(int32_t& count, size_t minimumElementSize)
    {
        ReadValue(count);
        return CheckCount(count, minimumElementSize);
    }
    bool CheckCount(int32_t& count, size_t minimumElementSize)
    {
        const size_t perElement = minimumElementSize == 0 ? 1 : minimumElementSize;
        const size_t remaining = m_Cache.GetRemainingBytes();
        if (count >= 0 && size_t(count) <= remaining / perElement)
            return true;
        // Asking for one byte more than remains reports the corruption and goes out of bounds.
        m_Cache.RequireAvailable(remaining + 1);
        count = 0;
        return false;
    }

    template <class Container> void TransferSTLStyleArray(Container& data, TransferMetaFlags = 0)
    {
        using Traits = SerializeTraits<Container>;
        using Element = typename Traits::value_type;
        using ElementTraits = SerializeTraits<Element>;
        int32_t count = 0;
        if (!ReadCount(count, ElementTraits::MinimumStreamSize()) ||
            !Traits::Resize(data, size_t(count), m_MemLabel))
        {
            Traits::Resize(data, 0, m_MemLabel);
            if (count != 0)
                m_Cache.RequireAvailable(m_Cache.GetRemainingBytes() + 1);
            return;
        }
        constexpr bool kOneBlock = Traits::kContiguous && ElementTraits::AllowTransferOptimization() &&
                                   (!kSwap || (ElementTraits::IsBasicType() && sizeof(Element) == 1));
        if constexpr (kOneBlock)
        {
            if (count != 0)
                m_Cache.Read(Traits::ElementData(data), size_t(count) * sizeof(Element));
        }
        else
        {
            for (auto& element : data)
            {
                ElementTraits::Transfer(element, AsDerived());
                if (m_Cache.IsOutOfBounds())
                    break;
            }
        }
    }

    // Reads the pairs and inserts them; of equal keys the first one read is kept.
    template <class Map> void TransferSTLStyleMap(Map& data, TransferMetaFlags = 0)
    {
        using Key = typename SerializeTraits<Map>::key_type;
        using Value = typename SerializeTraits<Map>::mapped_type;
        data.clear();
        int32_t count = 0;
        const size_t pairSize =
            SerializeTraits<Key>::MinimumStreamSize() + SerializeTraits<Value>::MinimumStreamSize();
        if (!ReadCount(count, pairSize))
            return;
        for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
        {
            std::pair<Key, Value> element{};
            SerializeTraits<Key>::Transfer(element.first, AsDerived());
            SerializeTraits<Value>::Transfer(element.second, AsDerived());
            data.insert(std::move(element));
        }
    }

    void Align() { m_Cache.Align(); }

    // A string read into a SharedString: the count, the bytes (straight from the window when it
    // holds them), the alignment, as the "string" layout stores them. Inlined into the object's
    // transfer: the common read is a few dozen instructions, less than a call's register saves.
    [[gnu::always_inline]] void TransferSharedString(SharedString& data)
    {
        // Mostly the window holds the count and the whole text, and the file's string cache is
        // there: they are taken where they lie, as the general read below would take them.
        size_t available;
        const uint8_t* at = m_Cache.PeekWindow(available);
        if (available >= sizeof(int32_t) && m_StringCache != nullptr)
        {
            int32_t length;
            std::memcpy(&length, at, sizeof(length));
            if constexpr (kSwap)
                SwapEndianBytes(length);
            if (length >= 0 && size_t(length) <= available - sizeof(int32_t))
            {
                m_Cache.Advance(sizeof(int32_t) + size_t(length));
                m_StringCache->Assign(data, reinterpret_cast<const char*>(at + sizeof(int32_t)), size_t(length));
                m_Cache.Align();
                return;
            }
        }
        TransferSharedStringGeneral(data);
    }
    // Reads the byte count of a typeless block and checks it against what remains (0 when it
    // cannot fit); the caller sizes its buffer from it.
    void TransferTypeless(uint32_t* byteSize, const char*, TransferMetaFlags = 0)
    {
        int32_t count = 0;
        if (!ReadCount(count, 1))
            count = 0;
        *byteSize = uint32_t(count);
    }
    // Reads the bytes into `data` (skips them when `data` is null), then aligns: also for an empty
    // block, in step with the writer.
    void TransferTypelessData(uint32_t byteSize, void* data, TransferMetaFlags = 0)
    {
        if (byteSize != 0)
        {
            if (data != nullptr)
                m_Cache.Read(data, byteSize);
            else
                m_Cache.Skip(byteSize);
        }
        m_Cache.Align();
    }

protected:
    // TransferSharedString when the window does not hold the count and the whole text (out of
    // line, so that the common read stays small): the count checked against what remains, the
    // text where it lies or gathered into a copy first.
    [[gnu::noinline]] void TransferSharedStringGeneral(SharedString& data)
    {
        int32_t count = 0;
        if (!ReadCount(count, 1))
        {
            data.Clear();
            m_Cache.Align();
            return;
        }
        if (const uint8_t* bytes = m_Cache.ReadInPlace(size_t(count)))
        {
            if (m_StringCache != nullptr)
                m_StringCache->Assign(data, reinterpret_cast<const char*>(bytes), size_t(count));
            else
                data.Assign(reinterpret_cast<const char*>(bytes), size_t(count), kMemString);
        }
        else
        {
            EngineString text(kMemTempAlloc);
            if (!text.Resize(size_t(count), false))
            {
                // As for any container that cannot be sized: out of bounds, the text empty.
                m_Cache.RequireAvailable(m_Cache.GetRemainingBytes() + 1);
                data.Clear();
            }
            else
            {
                m_Cache.Read(&text[0], size_t(count));
                if (m_StringCache != nullptr)
                    m_StringCache->Assign(data, text.c_str(), text.size());
                else
                    data.Assign(text.c_str(), text.size(), kMemString);
            }
        }
        m_Cache.Align();
    }

    template <class T> void ReadValue(T& value)
    {
        if constexpr (std::is_arithmetic_v<T> && !kSwap)
        {
            m_Cache.ReadBasic(value);
            return;
        }
        m_Cache.Read(&value, sizeof(T));
        if constexpr (kSwap)
            SwapEndianBytes(value);
    }

    Derived& AsDerived() { return static_cast<Derived&>(*this); }

    CachedReader m_Cache;
    SharedStringCache* m_StringCache = nullptr;
};
