// The method initialiser: resolves a method's usage list into its usage slots, and the hand-over
// of a generated program's registrations to the runtime.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/CallbackList.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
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
    for (size_t i = 0; i < g_UsageRecordCount; ++i)
        std::atomic_ref<uint8_t>(g_UsageRecords[i]->initialized).store(0, std::memory_order_relaxed);
    for (int32_t i = 0; i < g_Metadata->metadataUsagesCount; ++i)
        *g_Metadata->metadataUsages[i] = nullptr;
    vm::MetadataCache::Register(g_Code, g_Metadata, &kOptions);
}

// The class of a type index, set up.
QorvClass* ClassOfType(int32_t typeIndex)
{
    QorvClass* klass = vm::MetadataCache::GetClassFromTypeIndex(typeIndex);
    if (klass != nullptr)
        vm::Class::Init(klass);
    return klass;
}

} // namespace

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
    const vm::MetadataFile& file = vm::MetadataCache::File();
    const QorvMetadataUsageList& list = file.Get<QorvMetadataUsageList>(usageList);
    for (int32_t i = 0; i < list.count; ++i)
    {
        const QorvMetadataUsagePair& pair = file.Get<QorvMetadataUsagePair>(list.start + i);
        void** slot = g_Metadata->metadataUsages[pair.destinationIndex];
        const uint32_t index = GetMetadataUsageIndex(pair.encodedSourceIndex);
        switch (GetMetadataUsageKind(pair.encodedSourceIndex))
        {
        case kUsageClass:
            *slot = ClassOfType(static_cast<int32_t>(index));
            break;
        case kUsageType:
            *slot = const_cast<QorvType*>(vm::MetadataCache::GetTypeFromIndex(static_cast<int32_t>(index)));
            break;
        case kUsageMethodDef:
        case kUsageMethodRef:
            *slot = const_cast<QorvMethod*>(vm::MetadataCache::ResolveMethodUsage(pair.encodedSourceIndex));
            break;
        case kUsageFieldInfo:
        {
            const QorvFieldRef& ref = file.Get<QorvFieldRef>(index);
            QorvClass* klass = ClassOfType(ref.typeIndex);
            *slot = klass != nullptr && ref.fieldIndex < klass->fieldCount ? &klass->fields[ref.fieldIndex]
                                                                           : nullptr;
            break;
        }
        case kUsageStringLiteral:
            *slot = vm::MetadataCache::GetStringLiteralFromIndex(static_cast<int32_t>(index));
            break;
        default:
            break;
        }
    }
}

} // namespace qorv::codegen
