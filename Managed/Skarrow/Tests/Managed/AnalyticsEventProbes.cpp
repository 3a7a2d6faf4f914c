// SkarrowTests.AnalyticsEventProbe (AnalyticsEventProbes.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsEventRecord.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/AnalyticsEventProbe.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/AnalyticsEventProbes.usages.h"

namespace
{
using RecordList = System_Collections_Generic_List_1_Skarrow_AnalyticsEventRecord_t;
using RecordListOps = qorv::corlib::ListOps<RecordList, Skarrow_AnalyticsEventRecord_t*>;
} // namespace

// Collects analytics records in one static list that a test can read back. The delegate from
// Recorder calls OnRecord, which appends its record to the list this getter returns. The list is
// made on the first access, whether by a reader or by a record, so a reader gets an empty list
// rather than null when nothing has arrived. Nothing here empties it, so earlier records stay in
// front of new ones.
extern "C" RecordList* SkarrowTests_AnalyticsEventProbe_get_Received(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AnalyticsEventProbe_get_Received);
    auto* statics = SkarrowTests_AnalyticsEventProbe_Statics(QORV_CLASS("SkarrowTests.AnalyticsEventProbe"));
    if (statics->received == nullptr)
        statics->received =
            RecordListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AnalyticsEventRecord>"));
    return statics->received;
}

// Goes through the getter, not the static field, because the field is null until the first access.
extern "C" void SkarrowTests_AnalyticsEventProbe_OnRecord(Skarrow_AnalyticsEventRecord_t* record,
                                                          const QorvMethod*)
{
    RecordListOps::Add(SkarrowTests_AnalyticsEventProbe_get_Received(nullptr), record);
}

extern "C" System_Action_1_Skarrow_AnalyticsEventRecord_t*
SkarrowTests_AnalyticsEventProbe_Recorder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AnalyticsEventProbe_Recorder);
    auto* action = qorv::codegen::New<System_Action_1_Skarrow_AnalyticsEventRecord_t>(
        QORV_CLASS("System.Action<Skarrow.AnalyticsEventRecord>"));
    // The target is null because OnRecord is static and takes no probe object.
    System_Action_1_ctor_Skarrow_AnalyticsEventRecord(
        action, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.AnalyticsEventProbe::OnRecord")),
        QORV_METHOD("System.Action<Skarrow.AnalyticsEventRecord>::.ctor"));
    return action;
}
