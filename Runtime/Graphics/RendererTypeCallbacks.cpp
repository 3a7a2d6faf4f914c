/*
 * Keeps one callback array for each renderer type and forwards registering, unregistering and
 * invoking to it. The public functions test the type before they index, so type 9 is the last to
 * reach an array, and 10 gives false, nothing or 0.
 */
#include "Runtime/Graphics/RendererTypeCallbacks.h"
#include "Runtime/Utilities/CallbackArray.h"

namespace
{
using TypeCallbacks =
    CallbackArray<void(BaseRenderer* const*, int32_t, const RendererCallbackCamera&, const Matrix4x4f&)>;

TypeCallbacks& GetCallbacks(uint32_t rendererType)
{
    // Built on the first call, so registration also works during static initialisation; the index
    // is not checked here.
    static TypeCallbacks callbacks[kRendererCallbackTypeCount];
    return callbacks[rendererType];
}
} // namespace

bool RegisterRendererTypeCallback(uint32_t rendererType, RendererTypeCallback callback)
{
    return rendererType < kRendererCallbackTypeCount && GetCallbacks(rendererType).Register(callback);
}

void UnregisterRendererTypeCallback(uint32_t rendererType, RendererTypeCallback callback)
{
    if (rendererType < kRendererCallbackTypeCount)
        GetCallbacks(rendererType).Unregister(callback);
}

int InvokeRendererTypeCallbacks(uint32_t rendererType, BaseRenderer* const* renderers, int32_t count,
                                const RendererCallbackCamera& camera, const Matrix4x4f& worldToView)
{
    if (rendererType >= kRendererCallbackTypeCount)
        return 0;
    return GetCallbacks(rendererType).Invoke(renderers, count, camera, worldToView);
}
