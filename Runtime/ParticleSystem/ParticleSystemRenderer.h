#pragma once
// ParticleSystemRenderer (persistent type id 199): the renderer of the particle system on its game
// object (renderer type 7). Its world bounds are the particles' bounds the particle system stores
// after each update and when its transform moves (SetParticleWorldBounds); the renderer's own
// transform refresh keeps them.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/AABB.h"

constexpr uint32_t kParticleRendererType = 7;

class ParticleSystemRenderer : public Renderer
{
    SK_DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::ParticleSystemRenderer;

    ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode);

    // Stores the world bounds and queues the renderer for a scene update.
    void SetParticleWorldBounds(const AABB& bounds);
    const AABB& GetParticleWorldBounds() const { return m_ParticleWorldBounds; }

    void UpdateTransformInfo() override;

    static void InitializeClass();

protected:
    ~ParticleSystemRenderer() override = default;

private:
    AABB m_ParticleWorldBounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
};

void RegisterClass_ParticleSystemRenderer();
