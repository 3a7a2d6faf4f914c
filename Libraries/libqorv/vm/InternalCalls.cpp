#include "Libraries/libqorv/vm/InternalCalls.h"
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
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
