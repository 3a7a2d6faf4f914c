#pragma once
// The depth pass's drawing through the render-node batcher: the camera's depth pass
// (Runtime/Camera/DepthPass.h) gathers and sorts its items and hands them here through
// EngineServices::depthPassDraw. Each item's draw record is its material, shader, shadow-caster
// pass and a state word (sub-shader bits 0-14, the node's odd negative scale bit 15, its LOD-fade
// mode bits 16-17: 1 positive, 3 negative, 0 none); an item whose record equals the previous one's
// and whose node the batcher accepts joins the pending run, else the batcher flushes, the LOD-fade
// keyword and the transform sign are set from the state word and the pass is applied. Each node's
// LOD fade goes to "vexel_LODFade" (SetObjectLODFade), after a flush when it changes.
//
// The replacement pass's items draw one by one, each with every pass of its replacement sub-shader
// in pass order (RenderNodeBatcher::DrawImmediate), the node's LOD fade straight on the device
// (ApplyLODFade) and its transform sign.
//
// Thread rules: where the render device runs the passes' chunks (asynchronous commands), one chunk
// at a time on its own pass context; the scene's nodes and the items are read-only.
#include <cstdint>

class GlobalShaderState;
class SharedRendererScene;
struct DepthPassItem;

// Draws the items in their order; answers the items drawn. Leaves "INSTANCING_ON" and the LOD-fade
// keywords off and the transform sign positive.
int32_t DrawDepthPassItems(SharedRendererScene& scene, const DepthPassItem* items, int32_t count,
                           bool dynamicBatching, GlobalShaderState& context);
// Draws the replacement items (each item's shader is the replacement shader); answers the items
// drawn (at least one pass drawn). Leaves "vexel_LODFade" zero and the transform sign positive.
int32_t DrawReplacementPassItems(SharedRendererScene& scene, const DepthPassItem* items, int32_t count,
                                 bool dynamicBatching, GlobalShaderState& context);
