#pragma once
// The choice of a simulated result for the game's HTTP requests (SimulatedResult, Http.decl): a
// weighted pick and the delay and action it implies. The send routine uses it only in builds that
// define HTTP_SIMULATION_ENABLED (the CMake option SKARROW_HTTP_SIMULATION).
//
// Thread rules: any thread; no shared state.
#include <vector>

namespace SkarrowHttp
{
struct SimulatedOutcome
{
    float weight = 0;
    float delay = 0;
    bool hasException = false;
    bool hasResponse = false;
};

struct SimulationPlan
{
    // The chosen result's index; -1 when none is chosen.
    int chosen = -1;
    // Seconds to wait before the request goes on.
    double delay = 0;
    // Whether the chosen result replaces the request's outcome (else the request is sent).
    bool applies = false;
};

// The weighted pick for r in [0, 1): weights of 0 or less are never chosen; -1 when their sum is 0.
int ChooseWeighted(const std::vector<SimulatedOutcome>& results, double r);
// A result with an exception waits its own delay only; any other adds its delay to the starting
// delay, and applies only when it has a response.
SimulationPlan PlanSimulation(const std::vector<SimulatedOutcome>& results, double startDelay, double r);
} // namespace SkarrowHttp
