// Skarrow.RewardFactory (RewardFactory.decl): the kind-4 event's goal scores from the online
// settings. Main thread only.
#include <cstdint>
#include <iterator>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RewardFactory.h"
#include "Skarrow/RewardFactory.usages.h"

namespace SkarrowRewardFactory
{
// The key names an online setting that can replace the score; defaultScore applies whenever that
// setting gives nothing above zero.
struct Goal
{
    const char* key;
    int32_t defaultScore;
};
constexpr Goal kGoals[] = {{"event_info_threshold", 900000}, {"event_info_threshold_large", 1500000}};
} // namespace SkarrowRewardFactory

extern "C" int32_t Skarrow_RewardFactory_GetGoalScore(int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardFactory_GetGoalScore);
    namespace RF = SkarrowRewardFactory;
    // With two rows, indexes 0 and 1 are valid; 2 or -1 is logged and returns 0 instead of reading
    // outside kGoals.
    if (index < 0 || index >= int32_t(std::size(RF::kGoals)))
    {
        const std::string message = "RewardFactory.GetGoalScore: no goal " + std::to_string(index);
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())), nullptr,
                              nullptr);
        return 0;
    }
    const RF::Goal& goal = RF::kGoals[index];
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    // A null settings object yields 0, which the return line turns into the default, so index 0
    // still gives 900000.
    const int32_t value = settings == nullptr ? 0
                                              : Skarrow_OnlineSettings_GetInt(
                                                    settings, qorv::codegen::NewString(goal.key), goal.defaultScore, nullptr);
    // Zero and negative settings count as unset, so a valid index always returns a positive score.
    return value > 0 ? value : goal.defaultScore;
}
