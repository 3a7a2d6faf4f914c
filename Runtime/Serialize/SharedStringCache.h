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
// Thread rules: one reading thread at a time (the reader of a serialized file runs under the
// persistent manager's lock); the texts themselves may be shared with any thread.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialize/SharedString.h"

class SharedStringCache
{
public:
    static constexpr size_t kSlotCount = 64; // a power of two
    static constexpr size_t kLongestText = 64;

    static constexpr int32_t kReferenceBatch = 256;

    explicit SharedStringCache(MemLabelId label) : m_Label(label) {}
    ~SharedStringCache();
    SharedStringCache(const SharedStringCache&) = delete;
    SharedStringCache& operator=(const SharedStringCache&) = delete;

    // Sets `data` to the `length` bytes at `text` (as SharedString::Assign does under the cache's
    // label), sharing the copy of an equal text the cache holds.
    void Assign(SharedString& data, const char* text, size_t length);
    MemLabelId GetLabel() const { return m_Label; }

private:
    SharedString m_Slots[kSlotCount];
    uint32_t m_Lengths[kSlotCount] = {};
    // References to the slot's text held beyond the slot's own; -1 for a text that is not counted.
    int32_t m_Stock[kSlotCount] = {};
    MemLabelId m_Label;
};
