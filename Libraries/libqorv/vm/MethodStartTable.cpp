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
    std::mutex mutex; // guards the replacement of the table
    EntryList* table = nullptr;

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
        const QorvMethodStartEntry key{address, 0, 0};
        const auto above = std::upper_bound(table.begin(), table.end(), key, &ByAddress);
        if (above == table.begin() || above == table.end())
            return nullptr; // before the first method, or past the last method's start
        return ResolveEntry(*(above - 1));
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
