// The method initialiser: resolves a method's usage list into its usage slots, and the hand-over
// of a generated program's registrations to the runtime.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/CallbackList.h"
#include "Libraries/libqorv/vm/MetadataCache.h"

namespace qorv::codegen
{

namespace
{

const QorvCodeRegistration* g_Code = nullptr;
const QorvMetadataRegistration* g_Metadata = nullptr;
QorvMethodUsages* const* g_UsageRecords = nullptr;
size_t g_UsageRecordCount = 0;

void HandOver()
{
    static const vm::QorvCodeGenOptions kOptions = {0};
    if (g_Code == nullptr)
        return;
    // Records are cleared together with the slots: a flag left at 1 would make EnsureInitialized
    // skip a method whose slots the next loop sets to null.
    for (size_t i = 0; i < g_UsageRecordCount; ++i)
        std::atomic_ref<uint8_t>(g_UsageRecords[i]->initialized).store(0, std::memory_order_relaxed);
    for (int32_t i = 0; i < g_Metadata->metadataUsagesCount; ++i)
        *g_Metadata->metadataUsages[i] = nullptr;
    vm::MetadataCache::Register(g_Code, g_Metadata, &kOptions);
}

} // namespace

// Only stores the pointers and queues HandOver, which reads them when the runtime runs its
// callbacks, so all the arrays must outlive this call. A later call replaces the stored pointers,
// and a null code registration turns HandOver into a no-op.
void RegisterProgram(const QorvCodeRegistration* code, const QorvMetadataRegistration* metadata,
                     QorvMethodUsages* const* usageRecords, size_t usageRecordCount)
{
    g_Code = code;
    g_Metadata = metadata;
    g_UsageRecords = usageRecords;
    g_UsageRecordCount = usageRecordCount;
    utils::CallbackList::RegisterRuntimeInitializeCallback(&HandOver);
}

void InitializeMethod(int32_t usageList)
{
    vm::MetadataCache::InitializeMethodMetadata(usageList);
}

} // namespace qorv::codegen
