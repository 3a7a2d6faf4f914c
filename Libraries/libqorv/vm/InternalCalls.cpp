#include "Libraries/libqorv/vm/InternalCalls.h"
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "Libraries/libqorv/utils/RuntimeAllocator.h"

namespace qorv::vm
{

namespace
{

using Name = std::basic_string<char, std::char_traits<char>, utils::RuntimeAllocator<char>>;
// Ordered by the bytes of the names (char_traits<char> compares as unsigned bytes); a name that
// is a prefix of another sorts first.
using Table =
    std::map<Name, const void*, std::less<>, utils::RuntimeAllocator<std::pair<const Name, const void*>>>;

// Made on first use and kept for the life of the process: registrations come before the runtime
// starts and stay valid across its restarts.
Table& Registry()
{
    static Table* table = new Table();
    return *table;
}

// The slots wrappers filled since the last registration, with the generation of registrations.
struct ResolvedSlots
{
    std::mutex lock;
    uint64_t generation = 0;
    std::vector<std::pair<void*, InternalCalls::SlotClear>,
                utils::RuntimeAllocator<std::pair<void*, InternalCalls::SlotClear>>>
        slots;
};

ResolvedSlots& Resolved()
{
    static ResolvedSlots* resolved = new ResolvedSlots();
    return *resolved;
}

const void* Find(std::string_view name)
{
    const Table& table = Registry();
    const auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

} // namespace

void InternalCalls::Add(const char* name, const void* function)
{
    Registry().insert_or_assign(Name(name), function);
    ResolvedSlots& resolved = Resolved();
    std::lock_guard<std::mutex> guard(resolved.lock);
    ++resolved.generation;
    for (const auto& [slot, clear] : resolved.slots)
        clear(slot);
    resolved.slots.clear();
}

uint64_t InternalCalls::GetGeneration()
{
    ResolvedSlots& resolved = Resolved();
    std::lock_guard<std::mutex> guard(resolved.lock);
    return resolved.generation;
}

void InternalCalls::RememberResolved(void* slot, SlotClear clear, uint64_t generation)
{
    ResolvedSlots& resolved = Resolved();
    std::lock_guard<std::mutex> guard(resolved.lock);
    if (generation != resolved.generation)
        clear(slot);
    else
        resolved.slots.emplace_back(slot, clear);
}

const void* InternalCalls::Resolve(const char* name)
{
    const std::string_view whole(name);
    if (const void* function = Find(whole))
        return function;
    const size_t open = whole.find('(');
    if (open == std::string_view::npos)
        return nullptr;
    return Find(whole.substr(0, open));
}

size_t InternalCalls::GetCount()
{
    return Registry().size();
}

} // namespace qorv::vm
