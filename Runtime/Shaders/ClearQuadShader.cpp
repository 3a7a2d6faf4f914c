#include "Runtime/Shaders/ClearQuadShader.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The active sub-shader of the clear shader when the shader runs on this device (a shader that
// fell back to the default runtime shader has no clear passes).
Shadrix::SubShader* ActiveClearSubShader(Shader*& shader)
{
    shader = Shader::GetClearShader();
    if (shader == nullptr)
        return nullptr;
    Shadrix::RuntimeShader* runtime = shader->EnsureRuntimeShader();
    if (runtime == nullptr || !shader->IsSupported())
        return nullptr;
    return runtime->GetActiveSubShader();
}

int32_t ClearPassCount()
{
    Shader* shader = nullptr;
    const Shadrix::SubShader* subShader = ActiveClearSubShader(shader);
    return subShader != nullptr ? subShader->GetPassCount() : 0;
}

uint32_t ApplyClearPass(GfxDevice&, int32_t index)
{
    Shader* shader = nullptr;
    Shadrix::SubShader* subShader = ActiveClearSubShader(shader);
    if (subShader == nullptr || index < 0 || index >= subShader->GetPassCount())
        return 0;
    // The clear passes read no material values: the global sheet and the built-ins only.
    const uint32_t* channels =
        Shadrix::ApplyPass(*subShader->GetPass(index), 0, nullptr, GetGlobalShaderState(),
                           shader->GetInstanceID(), nullptr, nullptr);
    return channels != nullptr ? *channels : 0u;
}
} // namespace

const ClearQuadShader kInternalClearQuadShader = {&ClearPassCount, &ApplyClearPass};
