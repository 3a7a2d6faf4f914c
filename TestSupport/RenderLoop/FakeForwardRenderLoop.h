#pragma once
// The forward render loop the tests give the cameras (the render manager's render step): it clears
// the camera's target by its clear mode, draws the skybox, then draws every node of the culling
// results' render node queue in queue order with the ForwardBase pass of each of its materials,
// lit by the node's forward lights (main directional light, vertex lights and SH as the base pass
// takes them) through their built-in shader values and keywords. Other passes are not drawn.
#include <cstdint>

class Camera;
class CullResults;

void FakeForwardRenderLoop(Camera& camera, CullResults& results, uint32_t renderFlags);
// Makes it the render manager's render step.
void InstallFakeForwardRenderLoop();
// Counters of the last run (nodes drawn, passes applied).
struct FakeForwardRenderLoopStats
{
    int32_t nodesDrawn = 0;
    int32_t passesApplied = 0;
};
const FakeForwardRenderLoopStats& GetFakeForwardRenderLoopStats();
