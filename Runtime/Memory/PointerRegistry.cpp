/*
 * Records live 16-byte-aligned addresses as bits in a lazily built radix tree and answers whether
 * a given address is recorded. Add builds the missing nodes from the table down to the leaf, and
 * Remove clears the bit and then lets Unpin free emptied nodes from the leaf up. A leaf's count is
 * its set bits plus its detached ones, while the counts above it are numbers of child nodes.
 * Detach, then either Reattach or ReleaseDetached, splits a removal in two so that it can still be
 * taken back.
 */
#include "Runtime/Memory/PointerRegistry.h"
#include <cstring>

namespace
{
struct Index
{
    uint64_t high;
    unsigned root, level2, level3, word, bit;
};

// For example 0x7F1234567890 gives high 0x7F12, root 26, level2 21, level3 19, word 12 and bit 9.
// The low 4 bits are dropped, so callers that take unchecked pointers reject unaligned ones first;
// otherwise they would alias the granule's start.
inline Index Split(uintptr_t a)
{
    Index i;
    i.high = uint64_t(a) >> 32;
    i.root = unsigned(a >> 25) & 127u;
    i.level2 = unsigned(a >> 18) & 127u;
    i.level3 = unsigned(a >> 13) & 31u;
    i.word = unsigned(a >> 9) & 15u;
    i.bit = unsigned(a >> 4) & 31u;
    return i;
}
} // namespace

void* PointerRegistry::NewNode(size_t count, size_t elementSize)
{
    size_t bytes;
    if (__builtin_mul_overflow(count, elementSize, &bytes))
    {
        m_OverflowFlag = true;
        return nullptr;
    }
    void* p = m_Malloc(bytes);
    if (p == nullptr)
        return nullptr;
    std::memset(p, 0, bytes);
    // A separate load and store is enough only because the owner's mutex admits one caller at a
    // time; with concurrent writers an update could be lost.
    if (m_Bookkeeping)
        m_Bookkeeping->store(m_Bookkeeping->load(std::memory_order_relaxed) + bytes,
                             std::memory_order_relaxed);
    return p;
}

void PointerRegistry::FreeNode(void* node, size_t bytes)
{
    m_Free(node);
    if (m_Bookkeeping)
        m_Bookkeeping->store(m_Bookkeeping->load(std::memory_order_relaxed) - bytes,
                             std::memory_order_relaxed);
}

// Linear probing that wraps at 64 slots. The slot found may have a null root, since a window keeps
// its key after its last pointer goes, so callers test root as well.
PointerRegistry::HighSlot* PointerRegistry::FindSlot(uint64_t key) const
{
    if (m_Table == nullptr)
        return nullptr;
    size_t h = HashKey(key);
    for (size_t n = 0; n < kHighSlots; ++n)
    {
        HighSlot& s = m_Table->slots[(h + n) & (kHighSlots - 1)];
        if (s.key == key)
            return &s;
        // A never-used slot ends the chain, because Add would have taken it before probing
        // further.
        if (s.key == kEmptyKey)
            return nullptr;
    }
    return nullptr;
}

bool PointerRegistry::Contains(const void* ptr) const
{
    uintptr_t a = reinterpret_cast<uintptr_t>(ptr);
    if (a == 0 || (a & 15u) != 0)
        return false;
    Index i = Split(a);
    const HighSlot* s = FindSlot(i.high);
    if (s == nullptr || s->root == nullptr)
        return false;
    const Level2* l2 = s->root->slots[i.root];
    if (l2 == nullptr)
        return false;
    const Level3* l3 = l2->slots[i.level2];
    if (l3 == nullptr)
        return false;
    const Leaf* leaf = l3->slots[i.level3];
    if (leaf == nullptr)
        return false;
    return (leaf->bits[i.word] >> i.bit) & 1u;
}

bool PointerRegistry::Add(const void* ptr)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(ptr);
    if (a == 0 || (a & 15u) != 0)
        return false;
    Index i = Split(a);

    bool newTable = false;
    if (m_Table == nullptr)
    {
        m_Table = static_cast<HighTable*>(NewNode(1, sizeof(HighTable)));
        if (m_Table == nullptr)
            return false;
        // Zero is a real key, that of addresses below 4 GiB, so the zero-filled slots need an
        // explicit empty mark.
        for (HighSlot& s : m_Table->slots)
            s.key = kEmptyKey;
        newTable = true;
    }

    // Find the window's slot, or the first reusable one on its probe path.
    HighSlot* slot = nullptr;
    HighSlot* reusable = nullptr;
    size_t h = HashKey(i.high);
    for (size_t n = 0; n < kHighSlots; ++n)
    {
        HighSlot& s = m_Table->slots[(h + n) & (kHighSlots - 1)];
        if (s.key == i.high)
        {
            slot = &s;
            break;
        }
        // The first rootless slot is only remembered: the key may still sit further along, and
        // stopping here could enter one window twice.
        if (s.root == nullptr && reusable == nullptr)
            reusable = &s;
        if (s.key == kEmptyKey)
            break;
    }
    if (slot == nullptr)
        slot = reusable;
    if (slot == nullptr)
        return false; // 64 distinct 4 GiB windows in use: the owner refuses the block

    Root* root = slot->root;
    bool newRoot = false;
    if (root == nullptr)
    {
        root = static_cast<Root*>(NewNode(1, sizeof(Root)));
        if (root == nullptr)
        {
            if (newTable)
            {
                FreeNode(m_Table, sizeof(HighTable));
                m_Table = nullptr;
            }
            return false;
        }
        newRoot = true;
    }
    // A reference into the root, so a new node is linked at once and the undo below can clear the
    // same link.
    Level2*& l2 = root->slots[i.root];
    bool newL2 = false;
    if (l2 == nullptr)
    {
        l2 = static_cast<Level2*>(NewNode(1, sizeof(Level2)));
        newL2 = l2 != nullptr;
    }
    Level3** l3p = l2 ? &l2->slots[i.level2] : nullptr;
    bool newL3 = false;
    if (l3p && *l3p == nullptr)
    {
        *l3p = static_cast<Level3*>(NewNode(1, sizeof(Level3)));
        newL3 = *l3p != nullptr;
    }
    Leaf** leafp = (l3p && *l3p) ? &(*l3p)->slots[i.level3] : nullptr;
    bool newLeaf = false;
    if (leafp && *leafp == nullptr)
    {
        *leafp = static_cast<Leaf*>(NewNode(1, sizeof(Leaf)));
        newLeaf = *leafp != nullptr;
    }
    // Undoing runs from the bottom up, because l3p points into the level 2 node and l2 into the
    // root. No count has been raised yet, so nodes that existed before need no repair.
    if (leafp == nullptr || *leafp == nullptr)
    {
        // Undo the nodes made for this call.
        if (newL3)
        {
            FreeNode(*l3p, sizeof(Level3));
            *l3p = nullptr;
        }
        if (newL2)
        {
            FreeNode(l2, sizeof(Level2));
            l2 = nullptr;
        }
        if (newRoot)
            FreeNode(root, sizeof(Root));
        if (newTable)
        {
            FreeNode(m_Table, sizeof(HighTable));
            m_Table = nullptr;
        }
        return false;
    }

    Leaf* leaf = *leafp;
    uint32_t mask = 1u << i.bit;
    // A set bit means the leaf already existed, so no node was made in this call and the counts
    // stay right.
    if (leaf->bits[i.word] & mask)
        return true;
    leaf->bits[i.word] |= mask;
    leaf->count++;
    if (newLeaf)
        (*l3p)->count++;
    if (newL3)
        l2->count++;
    if (newL2)
        root->count++;
    // The slot is claimed only now that nothing can fail. A reused slot gets its old key
    // overwritten, which leaves other probe chains unbroken because it never turns empty.
    if (newRoot)
    {
        slot->key = i.high;
        slot->root = root;
        m_Table->count++;
    }
    return true;
}

PointerRegistry::Leaf* PointerRegistry::FindLeaf(const void* ptr) const
{
    uintptr_t a = reinterpret_cast<uintptr_t>(ptr);
    if (a == 0 || (a & 15u) != 0)
        return nullptr;
    Index i = Split(a);
    HighSlot* s = FindSlot(i.high);
    if (s == nullptr || s->root == nullptr)
        return nullptr;
    Level2* l2 = s->root->slots[i.root];
    if (l2 == nullptr)
        return nullptr;
    Level3* l3 = l2->slots[i.level2];
    if (l3 == nullptr)
        return nullptr;
    return l3->slots[i.level3];
}

// Drops one use of ptr's leaf and releases every node that becomes empty on the way up.
void PointerRegistry::Unpin(const void* ptr)
{
    // The path is walked without null checks: ptr must still be counted in its leaf, through a bit
    // just cleared or an earlier Detach.
    Index i = Split(reinterpret_cast<uintptr_t>(ptr));
    HighSlot* s = FindSlot(i.high);
    Root* root = s->root;
    Level2* l2 = root->slots[i.root];
    Level3* l3 = l2->slots[i.level2];
    Leaf* leaf = l3->slots[i.level3];
    if (--leaf->count != 0)
        return;
    FreeNode(leaf, sizeof(Leaf));
    l3->slots[i.level3] = nullptr;
    if (--l3->count != 0)
        return;
    FreeNode(l3, sizeof(Level3));
    l2->slots[i.level2] = nullptr;
    if (--l2->count != 0)
        return;
    FreeNode(l2, sizeof(Level2));
    root->slots[i.root] = nullptr;
    if (--root->count != 0)
        return;
    FreeNode(root, sizeof(Root));
    s->root = nullptr; // the key stays: the slot keeps probe chains intact and is reusable
    // The slot lives inside the table, so its root is cleared before the table may be freed.
    if (--m_Table->count == 0)
    {
        FreeNode(m_Table, sizeof(HighTable));
        m_Table = nullptr;
    }
}

// A second Remove of the same pointer stops at Detach, so the leaf's count is not dropped twice.
bool PointerRegistry::Remove(const void* ptr)
{
    if (!Detach(ptr))
        return false;
    Unpin(ptr);
    return true;
}

// Until Reattach, Contains answers false for ptr. The count left behind must be settled by exactly
// one Reattach or ReleaseDetached, or the leaf and its parents stay allocated until Clear.
bool PointerRegistry::Detach(const void* ptr)
{
    Leaf* leaf = FindLeaf(ptr);
    if (leaf == nullptr)
        return false;
    Index i = Split(reinterpret_cast<uintptr_t>(ptr));
    uint32_t mask = 1u << i.bit;
    if ((leaf->bits[i.word] & mask) == 0)
        return false;
    leaf->bits[i.word] &= ~mask;
    return true;
}

void PointerRegistry::Reattach(const void* ptr)
{
    // The leaf is used unchecked, which holds only after a successful Detach of the same pointer
    // with no Clear in between.
    Leaf* leaf = FindLeaf(ptr);
    Index i = Split(reinterpret_cast<uintptr_t>(ptr));
    leaf->bits[i.word] |= 1u << i.bit;
}

void PointerRegistry::ReleaseDetached(const void* ptr)
{
    // Only the address value is used, so the block itself may already be gone.
    Unpin(ptr);
}

// Frees children before their parents and ignores the counts, so pins left by Detach are dropped
// too. The registry stays usable: the next Add makes a new table.
void PointerRegistry::Clear()
{
    if (m_Table == nullptr)
        return;
    for (HighSlot& s : m_Table->slots)
    {
        Root* root = s.root;
        if (root == nullptr)
            continue;
        for (Level2* l2 : root->slots)
        {
            if (l2 == nullptr)
                continue;
            for (Level3* l3 : l2->slots)
            {
                if (l3 == nullptr)
                    continue;
                for (Leaf* leaf : l3->slots)
                    if (leaf)
                        FreeNode(leaf, sizeof(Leaf));
                FreeNode(l3, sizeof(Level3));
            }
            FreeNode(l2, sizeof(Level2));
        }
        FreeNode(root, sizeof(Root));
    }
    FreeNode(m_Table, sizeof(HighTable));
    m_Table = nullptr;
}
