/*
 * Turns shader property names into integer ids and back, through one process-wide table that is
 * made on first need. Resolve leads each new name through InternString, whose callback either
 * keeps a built-in's tagged id or hands out the next plain number. Names given to Init before the
 * table exists wait in a fixed queue, which CreatePropertyNameTable empties. A generation counter,
 * raised with each new table, tells CachedPropertyName when its stored id belongs to an earlier
 * one.
 */
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include <atomic>
#include <cstring>
#include <map>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Internal/ShaderPropertyNameHooks.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/InternString.h"

namespace
{
const char* const kUnsetName = "<noninit>";

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

using NameMap = std::map<const char*, int32_t, CStringLess,
                         StlAllocator<std::pair<const char* const, int32_t>, kMemShader>>;

struct NameTable
{
    ReadWriteLock lock;
    NameMap map;                                        // every resolved name -> its id; keys are owned
    dynamic_array<const char*> names{kMemDynamicArray}; // plain id -> its key
    int32_t nextIndex = 0;

    ~NameTable()
    {
        // The names array points to these same strings, so each key is freed once, through the
        // map, with the label Resolve gave InternString.
        for (const auto& entry : map)
            SK_FREE(kMemShader, const_cast<char*>(entry.first));
    }
};

struct DeferredName
{
    FastPropertyName* target;
    const char* name;
};

std::atomic<NameTable*> s_Table{nullptr};
Mutex s_CreateMutex; // creation and destruction of the table
// constinit fills the queue at compile time, so an Init call from another file's static
// constructor finds it ready and is not wiped by a later initialisation.
constinit DeferredName s_Deferred[kMaxDeferredPropertyNames] = {};
int32_t s_DeferredCount = 0;
std::atomic<PropertyNameInsertHook> s_InsertHook{nullptr};
std::atomic<uint32_t> s_TableGeneration{0};

// Returns the id with its tag in the top two bits, so built-in matrix 3 becomes 0x80000003, or -1
// for a name that is not built in.
int32_t BuiltinID(const char* name)
{
    int32_t builtin = -1;
    if (FindBuiltinVectorParam(name, &builtin))
        return int32_t(uint32_t(builtin) | kBuiltinVectorTag);
    if (FindBuiltinMatrixParam(name, &builtin))
        return int32_t(uint32_t(builtin) | kBuiltinMatrixTag);
    if (FindBuiltinTextureParam(name, &builtin))
        return int32_t(uint32_t(builtin) | kBuiltinTextureTag);
    return -1;
}

int32_t Resolve(NameTable& table, const char* name)
{
    if (std::strcmp(name, kUnsetName) == 0)
        return -1;
    return InternString(table.lock, table.map, name, kMemShader, s_InsertHook.load(std::memory_order_acquire),
                        [&](const char* copy)
                        {
                            // A built-in returns before the array and the counter are touched, so
                            // it uses up no number. Both grow together for plain names, which
                            // keeps names[id] the key of id: plain, built-in, plain gives 0, a
                            // tagged id, then 1.
                            const int32_t builtin = BuiltinID(copy);
                            if (builtin != -1)
                                return builtin;
                            table.names.push_back(copy);
                            return table.nextIndex++;
                        });
}

NameTable& GetOrCreateTable()
{
    if (NameTable* table = s_Table.load(std::memory_order_acquire))
        return *table;
    Mutex::AutoLock lock(s_CreateMutex);
    // Another thread may have made the table while this one waited for the mutex, so the pointer
    // is read again.
    NameTable* table = s_Table.load(std::memory_order_relaxed);
    if (table == nullptr)
    {
        // Resolve asks the built-in tables about each new name, so they must be filled before the
        // table is published.
        InitBuiltinShaderParams();
        table = SK_NEW(NameTable, kMemShader)();
        // Raised before the pointer is stored: a thread that sees the new table also sees its
        // generation.
        s_TableGeneration.fetch_add(1, std::memory_order_acq_rel);
        s_Table.store(table, std::memory_order_release);
    }
    return *table;
}
} // namespace

FastPropertyName::FastPropertyName(const char* name)
{
    if (name != nullptr)
        index = Resolve(GetOrCreateTable(), name);
}

void FastPropertyName::Init(const char* name)
{
    // A queued object reads as unset until CreatePropertyNameTable writes its id.
    index = -1;
    if (name == nullptr)
        return;
    NameTable* table = s_Table.load(std::memory_order_acquire);
    if (table == nullptr)
    {
        SK_ASSERT_MSG(s_DeferredCount < kMaxDeferredPropertyNames,
                      "More than %d shader property names were declared before the name table exists; "
                      "\"%s\" stays unset.",
                      kMaxDeferredPropertyNames, name);
        if (s_DeferredCount < kMaxDeferredPropertyNames)
            s_Deferred[s_DeferredCount++] = DeferredName{this, name};
        return;
    }
    index = Resolve(*table, name);
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return kUnsetName;
    // The top two bits choose the table and the rest is the index in it: 0x40000005 is built-in
    // vector 5. -1 has both bits set, so it has to be handled before this.
    const uint32_t tag = uint32_t(index) & kBuiltinTagMask;
    const int32_t builtin = int32_t(uint32_t(index) & ~kBuiltinTagMask);
    if (tag == kBuiltinVectorTag)
        return GetBuiltinVectorName(builtin);
    if (tag == kBuiltinMatrixTag)
        return GetBuiltinMatrixName(builtin);
    if (tag == kBuiltinTextureTag)
        return GetBuiltinTextureName(builtin);
    NameTable* table = s_Table.load(std::memory_order_acquire);
    if (table == nullptr)
        return kUnsetName;
    ReadWriteLock::AutoReadLock read(table->lock);
    // The string may be used after the lock is released, because keys are freed only with the
    // whole table. Growing the array moves the pointers, not the strings.
    return size_t(index) < table->names.size() ? table->names[size_t(index)] : kUnsetName;
}

uint32_t PropertyNameHash(const char* name)
{
    return ComputeCRC32(name) & 0x0FFFFFFFu;
}

int32_t FindPropertyNameByHash(uint32_t hash)
{
    NameTable* table = s_Table.load(std::memory_order_acquire);
    if (table == nullptr)
        return -1;
    int32_t result = -1;
    ReadWriteLock::AutoReadLock read(table->lock);
    // Hashes each name in the map, so the cost grows with the table. The walk does not stop at the
    // first match, because the last one in byte order wins.
    for (const auto& entry : table->map)
    {
        if (PropertyNameHash(entry.first) == hash)
            result = entry.second;
    }
    return result;
}

void CreatePropertyNameTable()
{
    NameTable& table = GetOrCreateTable();
    // Declarations of the engine's start functions, in the order they were made.
    for (int32_t i = 0; i < s_DeferredCount; ++i)
        s_Deferred[i].target->index = Resolve(table, s_Deferred[i].name);
    // Emptied so that a second call does not write to targets that may be gone by then.
    s_DeferredCount = 0;
}

void DestroyPropertyNameTable()
{
    Mutex::AutoLock lock(s_CreateMutex);
    NameTable* table = s_Table.exchange(nullptr, std::memory_order_acq_rel);
    SK_DELETE(table, kMemShader);
    CleanupBuiltinShaderParams();
}

bool PropertyNameTableExists()
{
    return s_Table.load(std::memory_order_acquire) != nullptr;
}

int32_t GetPropertyNameCount()
{
    NameTable* table = s_Table.load(std::memory_order_acquire);
    if (table == nullptr)
        return 0;
    ReadWriteLock::AutoReadLock read(table->lock);
    return table->nextIndex;
}

uint32_t GetPropertyNameTableGeneration()
{
    return s_TableGeneration.load(std::memory_order_acquire);
}

int32_t CachedPropertyName::Get() const
{
    const uint64_t cached = m_Cache.load(std::memory_order_acquire);
    const uint32_t generation = GetPropertyNameTableGeneration();
    // With generation 1 and id 7 the word is 0x0000000100000007 and gives 7. Once a second table
    // exists the generation is 2, the high half no longer matches and the name is resolved again.
    if (generation != 0 && uint32_t(cached >> 32) == generation)
        return int32_t(uint32_t(cached));
    // Resolving may make the table: the generation is read again after it.
    const int32_t id = FastPropertyName(m_Name).index;
    // The id is cast to uint32_t first: -1 widened with its sign would overwrite the generation
    // bits.
    m_Cache.store((uint64_t(GetPropertyNameTableGeneration()) << 32) | uint32_t(id),
                  std::memory_order_release);
    return id;
}

bool FindPropertyName(const char* name, int32_t& id)
{
    id = -1;
    if (name == nullptr)
        return false;
    if (std::strcmp(name, kUnsetName) == 0)
        return true;
    NameTable& table = GetOrCreateTable();
    {
        // This scope ends before the name is resolved below, since an insertion needs the write
        // lock of the same table.
        ReadWriteLock::AutoReadLock read(table.lock);
        const auto found = table.map.find(name);
        if (found != table.map.end())
        {
            id = found->second;
            return true;
        }
    }
    if (BuiltinID(name) == -1)
        return false;
    // A built-in name keeps its tagged id; resolving it adds one of a fixed set of names.
    id = FastPropertyName(name).index;
    return true;
}

bool IsPropertyNameInTable(const char* name)
{
    NameTable* table = s_Table.load(std::memory_order_acquire);
    if (table == nullptr || name == nullptr)
        return false;
    ReadWriteLock::AutoReadLock read(table->lock);
    return table->map.find(name) != table->map.end();
}

void SetPropertyNameInsertHook(PropertyNameInsertHook hook)
{
    s_InsertHook.store(hook, std::memory_order_release);
}
