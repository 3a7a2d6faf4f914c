#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kParticleRendererType)
{
}

void ParticleSystemRenderer::SetParticleWorldBounds(const AABB& bounds)
{
    m_ParticleWorldBounds = bounds;
    m_WorldAABB = bounds;
    SetBoundsDirty();
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    Renderer::UpdateTransformInfo();
    m_WorldAABB = m_ParticleWorldBounds;
}

void ParticleSystemRenderer::InitializeClass() {}

template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

void RegisterClass_ParticleSystemRenderer()
{
    TypeRegistrationDesc desc = DescribeObjectClass<ParticleSystemRenderer>(
        ClassID::ParticleSystemRenderer, false, {&ParticleSystemRenderer::InitializeClass, nullptr, nullptr});
    // Both classes sit outside the base component's namespace.
    desc.init.classNamespace = "";
    desc.init.registrationFlag = true;
    GetTypeManager().RegisterType(desc);
}
