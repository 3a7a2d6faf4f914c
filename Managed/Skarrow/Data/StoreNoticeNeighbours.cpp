// Skarrow.StoreNoticeFlags (StoreNoticeNeighbours.decl), the stand-in of the profile's store notice
// flags.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/StoreNoticeFlags.h"
#include "Skarrow/StoreNoticeNeighbours.usages.h"

extern "C" bool Skarrow_StoreNoticeFlags_HasAnyNoticeFlag(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreNoticeFlags_HasAnyNoticeFlag);
    const auto* flags = Skarrow_StoreNoticeFlags_Statics(QORV_CLASS("Skarrow.StoreNoticeFlags"));
    return flags->NoticeA || flags->NoticeB || flags->NoticeC || flags->NoticeD;
}

extern "C" void Skarrow_StoreNoticeFlags_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreNoticeFlags_Reset);
    auto* flags = Skarrow_StoreNoticeFlags_Statics(QORV_CLASS("Skarrow.StoreNoticeFlags"));
    flags->NoticesOff = false;
    flags->NoticeA = flags->NoticeB = flags->NoticeC = flags->NoticeD = false;
}
