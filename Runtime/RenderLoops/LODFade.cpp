/*
 * Turns an object's signed fade into a shader vector and a keyword choice: the sign picks the
 * mode, the magnitude the amount. For batched draws SetupLODFadeState comes first, so that the
 * remembered fade matches the zero on the device, and SetObjectLODFade then compares the fades
 * against it. The ApplyLODFade overloads remember nothing and write on every call.
 */
#include "Runtime/RenderLoops/LODFade.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

namespace
{
int32_t SignClass(float fade)
{
    return fade < 0.0f ? -1 : (fade > 0.0f ? 1 : 0);
}
} // namespace

Vector4f CalculateLODFadeValue(float fade)
{
    const float magnitude = std::fabs(fade);
    // A fade of -0.3 gives (0.3, 0.25), as 4.8 floors to 4; a fade of 1 would reach step 16 and is
    // capped at 15/16.
    return Vector4f(magnitude, std::min(15.0f, std::floor(16.0f * magnitude)) / 16.0f, 0.0f, 0.0f);
}

void SetupLODFadeState(LODFadeState& state, RenderNodeBatcher& batcher)
{
    state.fade = 0.0f;
    if (GfxDevice* device = batcher.GetDevice())
        SetBuiltinVectorByName(*device, "vexel_LODFade", Vector4f(0, 0, 0, 0));
}

bool SetObjectLODFade(LODFadeState& state, RenderNodeBatcher& batcher, float fade)
{
    const int32_t sign = SignClass(fade);
    if (sign == SignClass(state.fade))
    {
        if (sign == 0)
            return false;
        if (sign < 0 && std::fabs(fade - state.fade) <= 1e-6f)
            return false;
        // 0.50 and 0.55 both floor to step 8, so the vector written for 0.50 stays in use.
        if (sign > 0 && std::floor(16.0f * fade) == std::floor(16.0f * state.fade))
            return false;
    }
    state.fade = fade;
    // An instanced run with the LOD fade array takes each node's fade itself.
    if (batcher.InstancesCarryLODFade())
    {
        if (GfxDevice* device = batcher.GetDevice())
            SetBuiltinVectorByName(*device, "vexel_LODFade", CalculateLODFadeValue(fade));
        return false;
    }
    // Must precede the write, or pending draws would take the new fade.
    batcher.Flush();
    batcher.SetBuiltinVector("vexel_LODFade", CalculateLODFadeValue(fade));
    return true;
}

void SetLODFadeKeyword(ShaderKeywordSet& keywords, int32_t mode)
{
    // Each branch sets both keywords, so nothing remains from the set's previous mode.
    if (mode == -1)
    {
        keywords.Enable(kKeywordLODFadePercentage);
        keywords.Disable(kKeywordLODFadeCrossfade);
    }
    else if (mode == 1)
    {
        keywords.Disable(kKeywordLODFadePercentage);
        keywords.Enable(kKeywordLODFadeCrossfade);
    }
    else
    {
        keywords.Disable(kKeywordLODFadePercentage);
        keywords.Disable(kKeywordLODFadeCrossfade);
    }
}

// Leaves any LODFadeState untouched, so a later SetObjectLODFade still compares with its own last
// fade.
void ApplyLODFade(GfxDevice& device, float fade)
{
    SetBuiltinVectorByName(device, "vexel_LODFade", CalculateLODFadeValue(fade));
}

void ApplyLODFade(GfxDevice& device, ShaderKeywordSet& keywords, float fade)
{
    ApplyLODFade(device, fade);
    SetLODFadeKeyword(keywords, std::fabs(fade) == 0.0f ? 0 : SignClass(fade));
}
