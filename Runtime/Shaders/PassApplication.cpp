#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderState.h"

namespace Shadrix
{
namespace
{
template <class Visitor> void VisitStateValues(const ShaderState& state, Visitor&& visit)
{
    for (int target = 0; target < state.GetBlendTargetCount(); ++target)
    {
        const BlendTargetValues& blend = state.rtBlend[target];
        visit(blend.srcBlend);
        visit(blend.destBlend);
        visit(blend.srcBlendAlpha);
        visit(blend.destBlendAlpha);
        visit(blend.blendOp);
        visit(blend.blendOpAlpha);
        visit(blend.colMask);
    }
    visit(state.alphaToMask);
    visit(state.zTest);
    visit(state.zWrite);
    visit(state.culling);
    visit(state.offsetFactor);
    visit(state.offsetUnits);
    visit(state.stencilReadMask);
    visit(state.stencilWriteMask);
    for (const StencilOpValues* set : {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack})
    {
        visit(set->comp);
        visit(set->pass);
        visit(set->fail);
        visit(set->zFail);
    }
}

bool Contains(const dynamic_array<FastPropertyName>& list, FastPropertyName name)
{
    for (const FastPropertyName& present : list)
        if (present == name)
            return true;
    return false;
}
} // namespace

void GatherStateProperties(ShaderState& state, const ShaderPropertySheet* shaderDefaults,
                           dynamic_array<FastPropertyName>& shaderProperties)
{
    state.properties.clear();
    state.readsUndeclaredProperties = false;
    VisitStateValues(state,
                     [&](const StateValue& value)
                     {
                         if (!value.name.IsValid() || value.name.IsBuiltin())
                             return;
                         if (!Contains(state.properties, value.name))
                             state.properties.push_back(value.name);
                         if (shaderDefaults == nullptr ||
                             shaderDefaults->FindProperty(value.name.index, kShaderPropFloat) < 0)
                             state.readsUndeclaredProperties = true;
                     });
    for (const FastPropertyName& name : state.properties)
        if (!Contains(shaderProperties, name))
            shaderProperties.push_back(name);
}
} // namespace Shadrix
