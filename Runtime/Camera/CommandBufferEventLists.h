#pragma once
// CommandBufferEventLists: one list of RenderingCommandBuffer per event of a camera (23 events) or
// a light (4 events). Each entry holds one reference on its buffer; lists keep the order in which
// buffers were added. Every operation walks the events by index and each list front to back.
//
// Thread rules: main thread only; the buffers' reference counts are atomic because other holders
// (copies kept by old shared render data) may release them elsewhere.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

class GlobalShaderState;
class RenderingCommandBuffer;
class ShaderPropertySheet;

constexpr int32_t kCameraEventCount = 23;
constexpr int32_t kLightEventCount = 4;

// The camera's events. The render paths run 0, 1, 2, 3, 6, 7, 14, 15, 20, 21 and 22.
enum CameraEvent : int32_t
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeGBuffer = 4,
    kCameraEventAfterGBuffer = 5,
    kCameraEventBeforeLighting = 6,
    kCameraEventAfterLighting = 7,
    kCameraEventBeforeFinalPass = 8,
    kCameraEventAfterFinalPass = 9,
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventAfterForwardOpaque = 11,
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterForwardAlpha = 17,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
    kCameraEventAfterEverything = 20,
    kCameraEventBeforeReflections = 21,
    kCameraEventAfterReflections = 22,
};

// The light's events (0 and 1 are run).
enum LightEvent : int32_t
{
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
};

struct CommandBufferEventLists
{
    dynamic_array<RenderingCommandBuffer*>* lists = nullptr;
    int32_t count = 0;
};

// Every list empty (memory label 68).
CommandBufferEventLists* CreateCommandBufferEventLists(int32_t eventCount);
// Clears every event, then frees the lists (null is ignored).
void DestroyCommandBufferEventLists(CommandBufferEventLists* lists);
// Releases the reference of every buffer of the event in list order, then frees the list's storage.
void ClearEventCommandBuffers(CommandBufferEventLists& lists, int32_t event);
void ClearAllCommandBuffers(CommandBufferEventLists& lists);
// Appends the buffer to the event's list and takes a reference (false for a null buffer or an event
// out of range).
bool AddEventCommandBuffer(CommandBufferEventLists& lists, int32_t event, RenderingCommandBuffer* buffer);
// Removes every entry of the buffer from the event's list, dropping one reference each.
void RemoveEventCommandBuffer(CommandBufferEventLists& lists, int32_t event, RenderingCommandBuffer* buffer);
size_t GetEventCommandBufferCount(const CommandBufferEventLists& lists, int32_t event);

// Form 1: Prepare; form 2: Execute with the caller's state; form 3: ApplyGlobals into sheet.
void ExecuteEventCommandBuffers(CommandBufferEventLists& lists, int32_t event);
void ExecuteEventCommandBuffers(CommandBufferEventLists& lists, int32_t event, GlobalShaderState& context);
void ExecuteEventCommandBuffers(CommandBufferEventLists& lists, int32_t event, GlobalShaderState& context,
                                ShaderPropertySheet& sheet);
// Cleanup of every buffer of every event.
void ReleaseCommandBufferTemporaries(CommandBufferEventLists& lists);

// The target receives the source's buffers (with a reference each); every source entry is replaced by
// a new copy of its buffer, so whoever keeps the source keeps frozen copies. The target must be empty
// and have the source's event count.
void CopyCommandBufferEventLists(CommandBufferEventLists& target, CommandBufferEventLists& source);
