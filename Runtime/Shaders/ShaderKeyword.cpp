/*
 * Maps shader keyword names to indices and back through one process-wide table. Create passes a
 * name to Insert, where InternString either finds its index or calls back for the next free one;
 * GetName goes the other way through the names array. The table pointer is atomic, so finding an
 * existing table takes no mutex, while the table's own lock guards its contents. Callers must have
 * finished with the table before DestroyTable runs, since they go on using it after loading the
 * pointer.
 */
#include "Runtime/Shaders/ShaderKeyword.h"
#include <atomic>
#include <cstring>
#include <map>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Shaders/Internal/ShaderKeywordHooks.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/Utilities/InternString.h"
#include "Runtime/Utilities/LogMessageOnce.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// An entry's position becomes its index, so the order must match BuiltinShaderKeyword:
// "FOG_LINEAR" stands at position 15, which is kKeywordFogLinear.
const char* const kBuiltinKeywords[kBuiltinShaderKeywordCount] = {
    "SPOT",
    "DIRECTIONAL",
    "DIRECTIONAL_COOKIE",
    "POINT",
    "POINT_COOKIE",
    "SHADOWS_DEPTH",
    "SHADOWS_SCREEN",
    "SHADOWS_CUBE",
    "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_SINGLE_CASCADE",
    "LIGHTMAP_ON",
    "DIRLIGHTMAP_COMBINED",
    "DIRLIGHTMAP_SEPARATE",
    "DYNAMICLIGHTMAP_ON",
    "FOG_LINEAR",
    "FOG_EXP",
    "FOG_EXP2",
    "_EMISSION",
    "VERTEXLIGHT_ON",
    "SOFTPARTICLES_ON",
    "VEXEL_HDR_ON",
    "LOD_FADE_PERCENTAGE",
    "LOD_FADE_CROSSFADE",
    "INSTANCING_ON",
    "VEXEL_SINGLE_PASS_STEREO",
    "ETC1_EXTERNAL_ALPHA",
    "STEREO_INSTANCING_ON",
};

// Orders keys by their characters; the default order would compare pointers and miss an equal name
// stored at another address.
struct ByteLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
using KeywordMap =
    std::map<const char*, int32_t, ByteLess, StlAllocator<std::pair<const char* const, int32_t>, kMemShader>>;

struct KeywordTable
{
    ReadWriteLock lock;
    KeywordMap map;                             // name -> index; the keys are owned
    const char* names[kMaxShaderKeywords] = {}; // index -> the map's key

    ~KeywordTable()
    {
        // The map releases its nodes but not the strings its keys point to, so these are freed
        // while the entries can still be reached.
        for (const auto& entry : map)
            SK_FREE(kMemShader, const_cast<char*>(entry.first));
    }
};

std::atomic<KeywordTable*> s_Table{nullptr};
std::atomic<ShaderKeywordInsertHook> s_InsertHook{nullptr};
Mutex s_CreateMutex;

// The overflow text for a refused name, with the table's names in byte order (under a lock).
EngineString OverflowMessage(const KeywordTable& table, const char* name)
{
    EngineString text =
        Format("Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\n"
               "You will have to delete some shaders or make them use less keywords.\n"
               "Keywords used in project now:",
               kMaxShaderKeywords, name);
    for (const auto& entry : table.map)
    {
        text += " ";
        text += entry.first;
    }
    return text;
}

int32_t Insert(KeywordTable& table, const char* name, EngineString* overflow)
{
    return InternString(table.lock, table.map, name, kMemShader, s_InsertHook.load(std::memory_order_acquire),
                        [&](const char* copy)
                        {
                            // Names are never removed one by one, so the map's size is the next
                            // free index: after the 28 built-ins the first new name gets 28. Index
                            // 255 is the last one granted.
                            const int32_t index = int32_t(table.map.size());
                            if (index >= kMaxShaderKeywords)
                            {
                                *overflow = OverflowMessage(table, name);
                                return kInternStringRefused;
                            }
                            table.names[index] = copy;
                            return index;
                        });
}

KeywordTable& GetOrCreateTable()
{
    if (KeywordTable* table = s_Table.load(std::memory_order_acquire))
        return *table;
    Mutex::AutoLock lock(s_CreateMutex);
    // Checked again because another thread may have created the table while this one waited; the
    // mutex already orders the two, so a relaxed load is enough.
    KeywordTable* table = s_Table.load(std::memory_order_relaxed);
    if (table == nullptr)
    {
        table = SK_NEW(KeywordTable, kMemShader)();
        EngineString unused;
        for (const char* name : kBuiltinKeywords)
            Insert(*table, name, &unused);
        // Published only once filled: a thread taking the path without the mutex must find the
        // built-ins at their fixed indices.
        s_Table.store(table, std::memory_order_release);
    }
    return *table;
}
} // namespace

void SetShaderKeywordInsertHook(ShaderKeywordInsertHook hook)
{
    s_InsertHook.store(hook, std::memory_order_release);
}

namespace ShaderKeyword
{
int32_t Create(const char* name)
{
    if (name == nullptr)
        name = "";
    EngineString overflow;
    const int32_t index = Insert(GetOrCreateTable(), name, &overflow);
    if (index >= 0)
        return index;
    // The text was composed inside Insert, while the table could not change, but is logged only
    // after Insert has returned.
    LogMessageOnce(overflow.c_str(), kLogModeError);
    return kMaxShaderKeywords - 1;
}

const char* GetName(int32_t index)
{
    KeywordTable* table = s_Table.load(std::memory_order_acquire);
    // Unlike Create and GetCount, a lookup by index does not create a missing table.
    if (table == nullptr || index < 0 || index >= kMaxShaderKeywords)
        return "";
    ReadWriteLock::AutoReadLock read(table->lock);
    const char* name = table->names[index];
    return name != nullptr ? name : "";
}

int32_t GetCount()
{
    KeywordTable& table = GetOrCreateTable();
    ReadWriteLock::AutoReadLock read(table.lock);
    return int32_t(table.map.size());
}

void InitializeTable()
{
    GetOrCreateTable();
}

void DestroyTable()
{
    Mutex::AutoLock lock(s_CreateMutex);
    // The pointer is cleared before the delete, so a later Create starts a fresh table instead of
    // finding the old one.
    KeywordTable* table = s_Table.exchange(nullptr, std::memory_order_acq_rel);
    SK_DELETE(table, kMemShader);
}
} // namespace ShaderKeyword
