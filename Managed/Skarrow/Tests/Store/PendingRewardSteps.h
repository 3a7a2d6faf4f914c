#pragma once
// Empties the pending rewards of the process's profile. The profile outlives a test, so a test that
// records rewards removes them again, and a test that counts them starts from none.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/RewardRecord.h"

namespace SkarrowTestPendingRewards
{
inline void RemoveAll(QorvClass* pendingRewards)
{
    auto* statics = Skarrow_PendingRewards_Statics(pendingRewards);
    const bool listAll = statics->listAll;
    statics->listAll = true;
    QorvArray* pending = Skarrow_PendingRewards_GetAll(nullptr);
    statics->listAll = listAll;
    for (int32_t i = 0; pending != nullptr && i < qorv::codegen::ArrayLength(pending); ++i)
        Skarrow_PendingRewards_Remove(qorv::codegen::ArrayElement<Skarrow_RewardRecord_t*>(pending, i), nullptr);
}
} // namespace SkarrowTestPendingRewards
