// The choice of a simulated HTTP result (HttpSimulation.h).
#include "Managed/Skarrow/Http/HttpSimulation.h"
#include <cstddef>

namespace SkarrowHttp
{
// Picks one simulated outcome by weight and turns it into a wait and a decision whether it
// replaces the request. PlanSimulation relies on ChooseWeighted for the index and then reads the
// flags of that entry; the caller passes in the random number, so equal inputs give equal plans.
int ChooseWeighted(const std::vector<SimulatedOutcome>& results, double r)
{
    double total = 0;
    for (const SimulatedOutcome& result : results)
        if (result.weight > 0)
            total += result.weight;
    if (!(total > 0))
        return -1;
    double left = r * total;
    // Weights 1, 0 and 3 with r 0.5 start left at 2; it falls to 1, then to -2, which picks index
    // 2.
    for (size_t i = 0; i < results.size(); ++i)
    {
        if (!(results[i].weight > 0))
            continue;
        left -= results[i].weight;
        if (left <= 0)
            return int(i);
    }
    // Rounding at the top of the range: the last result with a weight.
    for (size_t i = results.size(); i-- > 0;)
        if (results[i].weight > 0)
            return int(i);
    return -1;
}

SimulationPlan PlanSimulation(const std::vector<SimulatedOutcome>& results, double startDelay, double r)
{
    SimulationPlan plan;
    plan.delay = startDelay;
    plan.chosen = ChooseWeighted(results, r);
    if (plan.chosen < 0)
        return plan;
    const SimulatedOutcome& result = results[size_t(plan.chosen)];
    if (result.hasException)
    {
        plan.delay = result.delay;
        plan.applies = true;
        return plan;
    }
    plan.delay = startDelay + result.delay;
    plan.applies = result.hasResponse;
    return plan;
}
} // namespace SkarrowHttp
