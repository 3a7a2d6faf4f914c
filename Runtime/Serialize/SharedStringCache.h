#pragma once
// SharedStringCache: the texts a reader of one file met last, so that a text met again shares the
// counted copy that holds it instead of making another (names repeat across a file's objects).
// Texts of up to kLongestText bytes are kept, one per slot of a small table chosen by the text's
// length and bytes; a new text takes its slot over. Every text is under the label the cache is
// made for. The cache holds a reference to each text it keeps until the text is replaced or the
// cache is destroyed. It also holds a stock of further references to each counted text it keeps,
// taken in batches of kReferenceBatch with one counted operation and handed to the strings that
// share the text, so that sharing a text costs no counted operation per string; the stock is
// given back when the text is replaced or the cache is destroyed.
//
// A file whose every object has a name of its own would replace a slot's text at each string,
// which costs two counted operations and helps no later string: after kMissRunBeforeSampling new
// texts in a row the cache keeps only every kSampleEvery-th new text, until a text it holds is met
// again.
//
// Thread rules: one reading thread at a time (the reader of a serialized file runs under the
// persistent manager's lock); the texts themselves may be shared with any thread.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialize/SharedString.h"

class SharedStringCache
{
public:
    static constexpr size_t kSlotCount = 64; // a power of two
    static constexpr size_t kLongestText = 64;

    static constexpr int32_t kReferenceBatch = 256;
    static constexpr uint32_t kMissRunBeforeSampling = 256;
    static constexpr uint32_t kSampleEvery = 16; // a power of two

    explicit SharedStringCache(MemLabelId label) : m_Label(label) {}
    ~SharedStringCache();
    SharedStringCache(const SharedStringCache&) = delete;
    SharedStringCache& operator=(const SharedStringCache&) = delete;

    // Sets `data` to the `length` bytes at `text` (as SharedString::Assign does under the cache's
    // label), sharing the copy of an equal text the cache holds. The common case, a text the cache
    // holds, is served here without a call.
    __attribute__((always_inline)) void Assign(SharedString& data, const char* text, size_t length)
    {
        if (length - 1 < kLongestText)
        {
            // Names repeat object after object: the slot of the text met last is looked at before
            // the text's own slot is computed, unless the texts met since were all new (the text's
            // own slot holds the last one met as well).
            size_t slot = m_LastSlot;
            const char* cached = m_Slots[slot].c_str();
            if (m_MissRun != 0 || m_Lengths[slot] != length || !Equal(cached, text, length))
            {
                slot = SlotOf(text, length);
                cached = m_Slots[slot].c_str();
                if (m_Lengths[slot] != length || !Equal(cached, text, length))
                {
                    AssignNew(data, text, length, slot);
                    return;
                }
                m_LastSlot = uint32_t(slot);
            }
            m_MissRun = 0;
            // A string that already shares the text (read again into the same object) needs
            // nothing, whatever the stock holds.
            if (data.c_str() == cached)
                return;
            if (m_Stock[slot] != 0)
            {
                if (m_Stock[slot] > 0)
                    --m_Stock[slot];
                data.Adopt(cached);
                return;
            }
        }
        AssignSlow(data, text, length);
    }
    MemLabelId GetLabel() const { return m_Label; }

private:
    static size_t SlotOf(const char* text, size_t length)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        return (length * 31 + bytes[0] * 7 + bytes[length - 1] * 3 + bytes[length / 2]) & (kSlotCount - 1);
    }
    // Names are short: compared in place rather than through a call, as two overlapping words that
    // cover the bytes (both texts hold at least `length` bytes, 1 to kLongestText).
    template <class Word> static bool EqualAsWords(const char* a, const char* b, size_t length)
    {
        Word a0, a1, b0, b1;
        std::memcpy(&a0, a, sizeof(Word));
        std::memcpy(&b0, b, sizeof(Word));
        std::memcpy(&a1, a + length - sizeof(Word), sizeof(Word));
        std::memcpy(&b1, b + length - sizeof(Word), sizeof(Word));
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    static bool Equal(const char* a, const char* b, size_t length)
    {
        if (length > 16)
        {
            // Names that differ mostly differ at their end (a number after a common stem).
            uint64_t a1, b1;
            std::memcpy(&a1, a + length - 8, 8);
            std::memcpy(&b1, b + length - 8, 8);
            return a1 == b1 && std::memcmp(a, b, length - 8) == 0;
        }
        if (length >= 8)
            return EqualAsWords<uint64_t>(a, b, length);
        if (length >= 4)
            return EqualAsWords<uint32_t>(a, b, length);
        for (size_t i = 0; i < length; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    // Everything else: an empty or long text, a text the cache does not hold, or a held text whose
    // stock of references is used up.
    void AssignSlow(SharedString& data, const char* text, size_t length);
    // A text of 1 to kLongestText bytes that its slot does not hold: counted as new, and kept in
    // the slot unless the cache is sampling (then the string's copy is all there is, made here
    // without a call of the cache's own).
    __attribute__((always_inline)) void AssignNew(SharedString& data, const char* text, size_t length,
                                                  size_t slot)
    {
        ++m_MissRun;
        if (m_MissRun > kMissRunBeforeSampling && (m_MissRun & (kSampleEvery - 1)) != 0)
            data.Assign(text, length, m_Label);
        else
            KeepNew(data, text, length, slot);
    }
    // Assigns the text and keeps it in the slot.
    void KeepNew(SharedString& data, const char* text, size_t length, size_t slot);

    SharedString m_Slots[kSlotCount];
    uint32_t m_Lengths[kSlotCount] = {};
    // References to the slot's text held beyond the slot's own; -1 for a text that is not counted.
    int32_t m_Stock[kSlotCount] = {};
    // The slot of the text the last Assign found in the cache (any slot: its text is compared).
    uint32_t m_LastSlot = 0;
    // New texts met since the cache last held the text asked for.
    uint32_t m_MissRun = 0;
    MemLabelId m_Label;
};
