// The command-list set of a script class: built once, published into its CilScriptCache by
// compare-and-swap, freed with the cache; and the registry of hooks that add lists to every set.
#include <algorithm>
#include <atomic>
#include <new>
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Logging/Check.h"

namespace
{
// Counts the sets constructed and not yet destroyed. Relaxed order is enough because the number
// guards no other data.
std::atomic<int32_t> s_LiveSets{0};
SerializationCommandPublishHook s_PublishHook = nullptr;

// The hooks, ascending by function address, in a fixed table: registration happens while the
// engine starts, and a table without allocation needs no clean-up of its own.
constexpr size_t kMaxSerializationCommandHooks = 16;
SerializationCommandHook s_Hooks[kMaxSerializationCommandHooks] = {};
// Only the first s_HookCount slots are in use, and the rest stay null. Neither variable is atomic
// or locked, so the table must not change while another thread builds a set.
size_t s_HookCount = 0;

// Builds the functor's list for the class into a new entry of the set.
template <class TransferFunction>
void BuildBuiltInList(QorvClass* klass, CoreScriptingClasses* core, SerializationCommandListSet& set,
                      bool& reported)
{
    const SerializationCommandKey key = GetSerializationCommandKey<TransferFunction>();
    SerializationCommandBuildState state;
    state.walkedClass = klass;
    state.listClass = klass;
    state.coreClasses = core;
    state.depth = 0;
    state.key = key;
    // Each list is its own allocation, so this reference stays valid when more entries are added
    // to the set.
    SerializationCommandList& list = set.Add(key);
    // Seeding the list with the flag lets a report made for one functor carry over to the lists
    // built after it.
    list.depthLimitReported = reported;
    BuildSerializationCommands<TransferFunction>(state, list, false, nullptr);
    reported = reported || list.depthLimitReported;
}
} // namespace

SerializationCommandListSet::SerializationCommandListSet()
{
    s_LiveSets.fetch_add(1, std::memory_order_relaxed);
}

SerializationCommandListSet::~SerializationCommandListSet()
{
    // The set owns its lists: whatever Add allocated is deleted here, so pointers from Find die
    // with the set.
    for (Entry& entry : m_Entries)
        SK_DELETE(entry.list, kMemCil);
    s_LiveSets.fetch_sub(1, std::memory_order_relaxed);
}

SerializationCommandList& SerializationCommandListSet::Add(SerializationCommandKey key)
{
    SerializationCommandList* list = SK_NEW(SerializationCommandList, kMemCil)();
    m_Entries.push_back(Entry{key, list});
    return *list;
}

const SerializationCommandList* SerializationCommandListSet::Find(SerializationCommandKey key) const
{
    // The scan goes in insertion order, so if a key were added twice the earlier list would be
    // returned.
    for (const Entry& entry : m_Entries)
    {
        if (entry.key == key)
            return entry.list;
    }
    return nullptr;
}

int32_t SerializationCommandListSet::GetLiveCount()
{
    return s_LiveSets.load(std::memory_order_relaxed);
}

const SerializationCommandList* FindSerializationCommandList(const SerializationCommandListSet* set,
                                                             SerializationCommandKey key)
{
    return set != nullptr ? set->Find(key) : nullptr;
}

void FreeSerializationCommandListSet(SerializationCommandListSet* set)
{
    if (set != nullptr)
        SK_DELETE(set, kMemCil);
}

void FreeScriptCacheSerializationCommands(CilScriptCache* cache)
{
    if (cache == nullptr)
        return;
    // Swapping in null takes the set out in one atomic step: a second call gets null and frees
    // nothing. Lists obtained from this cache earlier must no longer be used.
    void* set = cache->serializationCommands.exchange(nullptr, std::memory_order_acq_rel);
    FreeSerializationCommandListSet(static_cast<SerializationCommandListSet*>(set));
}

SerializationCommandListSet* BuildSerializationCommandListSet(QorvClass* klass, bool* reported)
{
    SerializationCommandListSet* set = SK_NEW(SerializationCommandListSet, kMemCil)();
    // The flag goes both in and out: a true value from the caller is kept, and a null pointer
    // counts as false.
    bool anyReported = reported != nullptr && *reported;
    CoreScriptingClasses* core = GetCoreScriptingClasses();
    BuildBuiltInList<StreamedReader>(klass, core, *set, anyReported);
    BuildBuiltInList<StreamedWriter>(klass, core, *set, anyReported);
    BuildBuiltInList<TypeTreeGenerator>(klass, core, *set, anyReported);
    BuildBuiltInList<PPtrRemapper>(klass, core, *set, anyReported);
    BuildBuiltInList<TypeTreeConvertingReader>(klass, core, *set, anyReported);
    // Hooks run after the five built-in lists, in table order, and share the same flag. With both
    // JSON hooks registered, the set ends up with seven lists.
    for (size_t i = 0; i < s_HookCount; ++i)
        s_Hooks[i](klass, set, &anyReported);
    if (reported != nullptr)
        *reported = anyReported;
    return set;
}

const SerializationCommandList* GetSerializationCommandList(const CilScriptCache* cache,
                                                            SerializationCommandKey key, bool* reported)
{
    if (cache == nullptr)
        return nullptr;
    void* published = cache->serializationCommands.load(std::memory_order_acquire);
    while (published == nullptr)
    {
        // The build reports into a local flag, so a set that loses the race leaves the caller's
        // flag untouched.
        bool built = false;
        // The set is complete before it is published, so no reader finds it half filled. Several
        // threads may build one for the same class at once.
        SerializationCommandListSet* set = BuildSerializationCommandListSet(cache->klass, &built);
        if (s_PublishHook != nullptr)
            s_PublishHook(cache);
        // The result is the set the cache now holds. If it is another thread's, the one built here
        // was never shared and can be freed at once.
        published = cache->PublishSerializationCommands(set);
        if (published != set)
            FreeSerializationCommandListSet(set);
        else if (reported != nullptr)
            *reported = *reported || built;
    }
    // The result is null when the set has no list for the key, as for a JSON key if the JSON hooks
    // were not registered when the set was built.
    return FindSerializationCommandList(static_cast<const SerializationCommandListSet*>(published), key);
}

void RegisterSerializationCommandHook(SerializationCommandHook hook)
{
    if (hook == nullptr)
        return;
    // The addresses are compared as integers because the language gives no dependable order for
    // unrelated function pointers.
    auto less = [](SerializationCommandHook a, SerializationCommandHook b)
    { return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b); };
    SerializationCommandHook* end = s_Hooks + s_HookCount;
    SerializationCommandHook* position = std::lower_bound(s_Hooks, end, hook, less);
    // A hook is held once however often it is registered, so a single unregistration removes it.
    if (position != end && *position == hook)
        return;
    // This must come before the shift, which writes one slot past the last used one and would
    // leave a full table.
    SK_REFUSE_IF_VOID(s_HookCount == kMaxSerializationCommandHooks,
                      "Too many serialization command hooks (%zu).", kMaxSerializationCommandHooks);
    // The ranges overlap, so the shift starts at the back. With two hooks and a new one that sorts
    // between them, position is slot 1: the second hook moves to slot 2 and the new one takes slot
    // 1.
    std::move_backward(position, end, end + 1);
    *position = hook;
    ++s_HookCount;
}

void UnregisterSerializationCommandHook(SerializationCommandHook hook)
{
    SerializationCommandHook* end = s_Hooks + s_HookCount;
    SerializationCommandHook* position = std::find(s_Hooks, end, hook);
    if (position == end)
        return;
    // Closing the gap keeps the order that lower_bound relies on. Removing slot 1 of three moves
    // slot 2 down, then clears slot 2 and leaves a count of 2.
    std::move(position + 1, end, position);
    s_Hooks[--s_HookCount] = nullptr;
}

void SetSerializationCommandPublishHook(SerializationCommandPublishHook hook)
{
    s_PublishHook = hook;
}

void BuildJSONReadCommands(QorvClass* klass, SerializationCommandListSet* set, bool* reported)
{
    bool anyReported = reported != nullptr && *reported;
    BuildBuiltInList<JSONRead>(klass, GetCoreScriptingClasses(), *set, anyReported);
    if (reported != nullptr)
        *reported = anyReported;
}

void BuildJSONWriteCommands(QorvClass* klass, SerializationCommandListSet* set, bool* reported)
{
    bool anyReported = reported != nullptr && *reported;
    BuildBuiltInList<JSONWrite>(klass, GetCoreScriptingClasses(), *set, anyReported);
    if (reported != nullptr)
        *reported = anyReported;
}

void RegisterScriptJSONCommandHooks()
{
    // A published set is not rebuilt, so this has to run before the first list of a class is
    // requested.
    RegisterSerializationCommandHook(&BuildJSONReadCommands);
    RegisterSerializationCommandHook(&BuildJSONWriteCommands);
}

void UnregisterScriptJSONCommandHooks()
{
    // Sets built earlier keep their JSON lists; only later builds go without them.
    UnregisterSerializationCommandHook(&BuildJSONReadCommands);
    UnregisterSerializationCommandHook(&BuildJSONWriteCommands);
}
