#include "Runtime/Graphics/BaseRenderer.h"

BaseRenderer::BaseRenderer(uint32_t rendererType)
    : m_WorldMatrix(Matrix4x4f::identity), m_PreviousWorldMatrix(Matrix4x4f::identity),
      m_WorldAABB(AABB::zero), m_LocalAABB(AABB::zero)
{
    // Cast shadows 1, bits 8 and 10 set, light-probe usage 0.
    m_RendererFlags = ((rendererType & kRendererTypeMask) | 0x540u) & ~(kTwoBitMask << kLightProbeUsageShift);
}

BaseRenderer::~BaseRenderer()
{
    // The owner releases the custom property sheet; the base holds nothing of its own.
}

AABB BaseRenderer::GetWorldAABB()
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_WorldAABB;
}

AABB BaseRenderer::GetLocalAABB()
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_LocalAABB;
}

void BaseRenderer::SetReceiveShadows(bool receive)
{
    if (receive)
        m_RendererFlags |= kReceiveShadowsBit;
    else
        m_RendererFlags &= ~kReceiveShadowsBit;
}

void BaseRenderer::ResetProbeUsage()
{
    m_RendererFlags &=
        ~((kTwoBitMask << kReflectionProbeUsageShift) | (kTwoBitMask << kLightProbeUsageShift));
    m_LightProbeProxyVolumeIndex = -1;
    m_ReflectionProbeIndices[0] = -1;
    m_ReflectionProbeIndices[1] = -1;
}
