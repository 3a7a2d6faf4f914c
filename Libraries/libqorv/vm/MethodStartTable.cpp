// The map from native code addresses back to the methods whose code holds them.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>
#include "Libraries/libqorv/os/File.h"
#include "Libraries/libqorv/os/Image.h"
#include "Libraries/libqorv/os/MemoryMappedFile.h"
#include "Libraries/libqorv/os/Path.h"
#include "Libraries/libqorv/os/PathUtils.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/SymbolMap.h"

namespace qorv::vm
{

namespace
{

// The low bit of an ARM Thumb code address marks the instruction set, not the location.
#if defined(__arm__)
constexpr uintptr_t kCodeAddressMask = ~uintptr_t(3);
#else
constexpr uintptr_t kCodeAddressMask = ~uintptr_t(0);
#endif

using EntryList = std::vector<QorvMethodStartEntry, utils::RuntimeAllocator<QorvMethodStartEntry>>;

struct MethodStartState
{
    std::mutex mutex; // guards the replacement of the table and the filling of its ends
    EntryList* table = nullptr;
    bool endsLooked = false; // the unknown ends of `table` have been looked up

    std::once_flag symbolsLooked;
    uintptr_t imageBase = 0;
    SymbolMap symbols;
};

MethodStartState& StartState()
{
    static MethodStartState* state = new MethodStartState();
    return *state;
}

bool ByAddress(const QorvMethodStartEntry& a, const QorvMethodStartEntry& b)
{
    return (a.codeAddress & kCodeAddressMask) < (b.codeAddress & kCodeAddressMask);
}

// Maps "SymbolMap-32" from the executable's folder, else from the data folder. The mapping is
// kept for the process; a missing file is not looked for again.
void LookUpSymbols(MethodStartState& state)
{
    state.imageBase = os::Image::GetImageBase();
    const std::string folders[] = {
        utils::PathUtils::DirectoryName(os::Path::GetExecutablePath()),
        Runtime::GetDataDir(),
    };
    for (const std::string& folder : folders)
    {
        if (folder.empty())
            continue;
        int32_t error = 0;
        os::QorvFileHandle* handle =
            os::File::Open(utils::PathUtils::Combine(folder, "SymbolMap-32"), os::kFileModeOpen,
                           os::kFileAccessRead, os::kFileShareRead, 0, &error);
        if (handle == os::File::InvalidHandle())
            continue;
        const int64_t length = os::File::GetLength(handle, &error);
        void* data = length > 0 ? os::MemoryMappedFile::Map(handle) : nullptr;
        os::File::Close(handle, &error);
        if (data != nullptr)
            state.symbols = SymbolMap(data, static_cast<size_t>(length));
        return;
    }
}

// Fills the ends that the entries do not give from the function symbols of the loaded images.
void LookUpEnds(EntryList& table)
{
    std::vector<uintptr_t> starts;
    std::vector<size_t> positions;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].codeEnd == 0)
        {
            starts.push_back(table[i].codeAddress & kCodeAddressMask);
            positions.push_back(i);
        }
    std::vector<uintptr_t> ends(starts.size(), 0);
    os::Image::GetFunctionEnds(starts.data(), starts.size(), ends.data());
    for (size_t i = 0; i < positions.size(); ++i)
        table[positions[i]].codeEnd = ends[i];
}

const QorvMethod* ResolveEntry(const QorvMethodStartEntry& entry)
{
    if (entry.kind == MetadataCache::kMethodStartGenericInstance)
        return Generics::GetInflatedMethod(MetadataCache::GetGenericMethodFromIndex(entry.methodIndex));
    return MetadataCache::GetMethodFromDefinition(entry.methodIndex);
}

} // namespace

void MetadataCache::SetMethodStartTable(const QorvMethodStartEntry* entries, size_t count)
{
    auto* table = new EntryList(entries, entries + count);
    std::sort(table->begin(), table->end(), &ByAddress);
    MethodStartState& state = StartState();
    std::lock_guard<std::mutex> lock(state.mutex);
    EntryList* previous = state.table;
    state.table = table;
    state.endsLooked = false;
    delete previous;
}

const QorvMethod* MetadataCache::GetMethodFromNativeAddress(uintptr_t address)
{
    MethodStartState& state = StartState();
    std::call_once(state.symbolsLooked, [&state] { LookUpSymbols(state); });
    if (address < state.imageBase)
        return nullptr;
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.table == nullptr || state.table->empty())
        return nullptr;
    const EntryList& table = *state.table;
    if (state.symbols.IsEmpty())
    {
        if (!state.endsLooked)
        {
            LookUpEnds(*state.table);
            state.endsLooked = true;
        }
        const QorvMethodStartEntry key{address, 0, 0};
        const auto above = std::upper_bound(table.begin(), table.end(), key, &ByAddress);
        if (above == table.begin())
            return nullptr; // before the first method
        const QorvMethodStartEntry& below = *(above - 1);
        // The addresses are return addresses: a call that does not return can be a method's last
        // instruction, and its return address is then the method's end, which still maps.
        if (below.codeEnd != 0)
            return (address & kCodeAddressMask) <= below.codeEnd ? ResolveEntry(below) : nullptr;
        if (above == table.end())
            return nullptr; // past the last method's start, with no end to bound it
        return ResolveEntry(below);
    }
    uint64_t start = 0;
    if (!state.symbols.FindMethodStart(address - state.imageBase, &start))
        return nullptr;
    const QorvMethodStartEntry key{static_cast<uintptr_t>(state.imageBase + start), 0, 0};
    const auto found = std::lower_bound(table.begin(), table.end(), key, &ByAddress);
    if (found == table.end() ||
        (found->codeAddress & kCodeAddressMask) != (key.codeAddress & kCodeAddressMask))
        return nullptr;
    return ResolveEntry(*found);
}

} // namespace qorv::vm
