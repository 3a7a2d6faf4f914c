// Skarrow.ProfileNeighbours (ProfileNeighbours.decl): the unlocked items kept in memory.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/ProfileNeighbours.h"
#include "Skarrow/ProfileNeighbours.usages.h"

namespace
{
// The items one int holds, one bit each.
constexpr int32_t kUnlockableItems = 32;
} // namespace

extern "C" bool Skarrow_ProfileNeighbours_UnlockItem(int32_t item, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileNeighbours_UnlockItem);
    if (item < 0 || item >= kUnlockableItems)
        return false;
    Skarrow_ProfileNeighbours_Statics(QORV_CLASS("Skarrow.ProfileNeighbours"))->unlockedItems |=
        int32_t(uint32_t(1) << uint32_t(item));
    return true;
}

extern "C" bool Skarrow_ProfileNeighbours_IsItemUnlocked(int32_t item, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileNeighbours_IsItemUnlocked);
    if (item < 0 || item >= kUnlockableItems)
        return false;
    const uint32_t bits =
        uint32_t(Skarrow_ProfileNeighbours_Statics(QORV_CLASS("Skarrow.ProfileNeighbours"))->unlockedItems);
    return (bits >> uint32_t(item) & 1u) != 0;
}

extern "C" void Skarrow_ProfileNeighbours_ResetItems(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ProfileNeighbours_ResetItems);
    Skarrow_ProfileNeighbours_Statics(QORV_CLASS("Skarrow.ProfileNeighbours"))->unlockedItems = 0;
}
