// The simulation space of a particle system (its matrices and scales from the transform and the
// scaling mode) and the bounds box of its particles.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSimd.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// The share of the largest start size that reaches past a particle's centre (a square's half
// diagonal).
constexpr float kSizeMarginShare = 0.71f;

// Null when the component has no game object or that object has no Transform. The callers below
// then keep the transform they already had.
const Transform* TransformOf(const Vexel::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

float LargestComponent(const Vector3f& v)
{
    return std::max({v.x, v.y, v.z});
}
} // namespace

// Picks one transform, the emitter's own or that of the mesh the shape emits from, and derives
// every result from it. Besides the output parameters it writes emitterToSimulation into the
// state. UpdateSimulationTransforms passes the state's own fields as the outputs, so localToWorld
// here may be the state's live matrix.
void ParticleSystem::ComputeSimulationTransforms(const Transform& transform, Matrix4x4f& localToWorld,
                                                 Matrix3x3f& emitterRotation, Vector3f& shapeScale,
                                                 Vector3f& particleScale)
{
    const ParticleSystemSettings& settings = *m_Settings;
    const Transform* used = &transform;
    // Scaling mode 0 takes the scale of the whole hierarchy, 1 only the transform's own scale, and
    // other values scale the shape alone.
    bool hierarchy = settings.scalingMode == 0;
    if (m_ShapeModule.GetEnabled())
    {
        if (m_ShapeModule.type == kShapeFromSkinnedMeshRenderer)
        {
            // A missing renderer, or one without a transform, leaves both the emitter's transform
            // and the chosen scaling mode in force.
            if (SkinnedMeshRenderer* renderer = m_ShapeModule.skinnedMeshRenderer)
                if (const Transform* own = TransformOf(*renderer))
                {
                    used = own;
                    hierarchy = true;
                }
        }
        else if (m_ShapeModule.type == kShapeFromMeshRenderer)
        {
            if (MeshRenderer* renderer = m_ShapeModule.meshRenderer)
            {
                // The static batch root goes first; the renderer's own transform is used only when
                // there is none.
                const Transform* root = renderer->GetStaticBatchRoot();
                if (root == nullptr)
                    root = TransformOf(*renderer);
                if (root != nullptr)
                {
                    used = root;
                    // A mesh source overrides the scaling mode: its full world matrix is used
                    // whatever the settings say.
                    hierarchy = true;
                }
            }
        }
    }
    const Transform& t = *used;
    if (hierarchy)
    {
        // The world matrix already carries the scale, so the shape scale has to stay at one or the
        // shape would be scaled twice.
        shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
        localToWorld = t.GetLocalToWorldMatrix();
        particleScale = t.GetWorldScaleLossy();
    }
    else if (settings.scalingMode == 1)
    {
        particleScale = t.GetLocalScale();
        shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
        localToWorld = t.GetLocalToWorldMatrixNoScale();
        // Multiplies column c by scale c, so the scale acts before the rotation, and the
        // translation column stays as it is. With a local scale of (2, 1, 1) the simulation point
        // (1, 0, 0) lands two units from the emitter.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                localToWorld.Get(r, c) *= particleScale[c];
    }
    else
    {
        // Here neither the matrix nor the particles carry any scale; the world scale reaches only
        // the shape, which changes where particles are born but not how large they are.
        particleScale = Vector3f(1.0f, 1.0f, 1.0f);
        localToWorld = t.GetLocalToWorldMatrixNoScale();
        shapeScale = t.GetWorldScaleLossy();
    }
    // Right for a world simulation as it stands. A custom space replaces it below, and for a local
    // one EmitParticles passes the identity instead.
    m_State->emitterToSimulation = localToWorld;
    if (settings.moveWithTransform == 2)
        if (const Transform* custom = settings.moveWithCustomTransform)
        {
            // From here localToWorld means the custom transform's matrix, while
            // emitterToSimulation places the emitter inside that space. The product has to be
            // taken before localToWorld is overwritten, because it still needs the emitter's
            // matrix. With the custom transform at x = 10 and the emitter at x = 12, both
            // unrotated and unscaled, the emitter sits at x = 2 in simulation space.
            const Matrix4x4f space = custom->GetLocalToWorldMatrix();
            Matrix4x4f inverse;
            // A custom transform with a zero scale on some axis has no inverse; the zero matrix
            // gives a defined result in its place.
            if (!InvertMatrix3DAffine(space, inverse))
                inverse.SetZero();
            MultiplyMatrices4x4(inverse, localToWorld, m_State->emitterToSimulation);
            localToWorld = space;
        }
    // This is the local rotation of the chosen transform, without its parents.
    // EmitSubEmitterRequest combines it with the direction of the parent particle.
    QuaternionToMatrix3x3(t.GetLocalRotation(), emitterRotation);
}

// Keeps localToWorld and worldToLocal a matching pair. The inverse is taken last because a custom
// space replaces localToWorld inside the call above.
void ParticleSystem::UpdateSimulationTransforms(const Transform& transform)
{
    ParticleSystemRuntimeState& state = *m_State;
    ComputeSimulationTransforms(transform, state.localToWorld, state.emitterRotation, state.shapeScale,
                                state.particleScale);
    InvertMatrix3DAffine(state.localToWorld, state.worldToLocal);
}

// Builds the box in simulation space, which is world space when moveWithTransform is 1. The box
// comes from the curve ranges for a procedural system, from a single point when there are no
// particles, and otherwise from the live positions and trails. In every case it then grows by a
// margin for the particle size.
void ParticleSystem::UpdateBounds()
{
    ParticleSystemRuntimeState& state = *m_State;
    const ParticleSystemSettings& settings = *m_Settings;
    const InitialModule& initial = *m_InitialModule;
    ParticleArrays& p = *m_Particles;
    const size_t n = p.GetParticleCount();

    // Padding: the rest of the last block of four holds copies of the last particle, so that the
    // block loops read no stale values. The slots lie inside every array's storage (it holds the
    // count rounded up to four) and past its size, which stays (resizing would refill the custom
    // data streams).
    const size_t padded = (n + 3) / 4 * 4;
    // With 5 particles padded is 8, and slots 5 to 7 repeat slot 4. An empty system has no last
    // particle to copy.
    if (n != 0 && padded != n)
    {
        const size_t last = n - 1;
        auto pad = [&](ParticleArray<float>& array)
        {
            // An array without room for the padded count, such as an optional one that is not in
            // use, is skipped, so the writes stay inside its storage.
            if (array.capacity() < padded)
                return;
            float* values = array.data();
            for (size_t i = n; i < padded; ++i)
                values[i] = values[last];
        };
        for (int a = 0; a < 3; ++a)
        {
            pad(p.position[a]);
            pad(p.velocity[a]);
            pad(p.animatedVelocity[a]);
        }
        // Without 3D size only the first size array is in use, and without 3D rotation only the
        // third rotation array, the angle about z.
        for (int a = 0; a < (p.uses3DSize ? 3 : 1); ++a)
            pad(p.size[a]);
        for (int a = p.uses3DRotation ? 0 : 2; a < 3; ++a)
            pad(p.rotation[a]);
        pad(p.agePercent);
    }

    // The box starts inside out, so that the first position taken in sets both ends.
    Vector3f min(FLT_MAX, FLT_MAX, FLT_MAX);
    Vector3f max = -min;
    if (state.canSimulateProcedurally && !state.proceduralBlocked)
    {
        // Uses the extremes of the curves instead of particle positions, so the box covers a
        // particle's whole life. The birth point 0 always belongs to it: speeds 2 to 3 over a
        // lifetime of 5 give distances 10 and 15, and z runs from 0 to 15.
        const float lifetime = initial.startLifetime.FindMinMax().y;
        const Vector2f speed = initial.startSpeed.FindMinMax();
        const float near = speed.x * lifetime, far = speed.y * lifetime;
        min = max = Vector3f(0.0f, 0.0f, 0.0f);
        for (float z : {near, far})
        {
            min.z = std::min(min.z, z);
            max.z = std::max(max.z, z);
        }
        if (m_ShapeModule.GetEnabled())
            m_ShapeModule.GetBounds(min, max, state.shapeScale, Vector2f(near, far));
        // The fall over a whole lifetime, half of g times t squared. Gravity of -9.81 on y, a
        // lifetime of 2 and a modifier of 1 give -19.62. Gravity is a world vector, so it is
        // turned into simulation space unless that is the world.
        Vector3f g = initial.GetGravity() * (0.5f * lifetime * lifetime * initial.gravityModifier.scalar);
        if (settings.moveWithTransform != 1)
            g = state.worldToLocal.MultiplyVector3(g);
        for (int a = 0; a < 3; ++a)
        {
            // Each axis grows only on the side gravity pulls toward, because young particles have
            // hardly moved yet. A fall of -19.62 lowers min.y by that much and leaves max.y alone.
            min[a] += std::min(0.0f, g[a]);
            max[a] += std::max(0.0f, g[a]);
        }
        // The displacements of the velocity and force modules widen the box by their ranges.
        Vector3f low, high;
        if (m_VelocityModule->GetEnabled())
        {
            m_VelocityModule->CalculateProceduralBounds(low, high, state.worldToLocal, lifetime);
            min += low;
            max += high;
        }
        if (m_ForceModule->GetEnabled())
        {
            m_ForceModule->CalculateProceduralBounds(low, high, state.worldToLocal, lifetime);
            min += low;
            max += high;
        }
    }
    else if (n == 0)
        min = max = settings.moveWithTransform == 1 ? state.localToWorld.GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    else
    {
        for (int a = 0; a < 3; ++a)
            ParticleSimd::MinMax(p.position[a].data(), 0, n, min[a], max[a]);
        const ParticleTrails& trails = p.trails;
        // A world-space trail of a system that simulates in another space records world points;
        // they are carried into simulation space before they join the box, which is a box in
        // simulation space (a world point added as it is would put the box where the trail is
        // not, and a visible trail could be culled).
        const bool worldPoints = m_TrailModule->worldSpace && settings.moveWithTransform != 1;
        if (m_TrailModule->GetEnabled() && p.usesTrails && trails.pointsPerParticle != 0)
            for (size_t i = 0; i < n && i < trails.count.size(); ++i)
                if (trails.count[i] > 0)
                {
                    // Each particle owns a ring of pointsPerParticle points, and start is the
                    // offset of the oldest within it. With 8 points per particle, particle 2 and a
                    // start of 3, the index is 19. The newer end of the trail is covered by the
                    // particle's own position.
                    const ParticleTrailPoint& oldest =
                        trails.points[i * trails.pointsPerParticle + size_t(trails.start[i])];
                    Vector3f point(oldest.values[0], oldest.values[1], oldest.values[2]);
                    if (worldPoints)
                        point = state.worldToLocal.MultiplyPoint3(point);
                    for (int a = 0; a < 3; ++a)
                    {
                        min[a] = std::min(min[a], point[a]);
                        max[a] = std::max(max[a], point[a]);
                    }
                }
    }

    // The margin of the largest particle, never below the floor.
    float largest = initial.startSize.FindMinMax().y;
    if (p.uses3DSize)
        largest = std::max({largest, initial.startSizeY.FindMinMax().y, initial.startSizeZ.FindMinMax().y});
    // A largest start size of 2 gives a margin of 1.42. The size modules below multiply it by the
    // peak of their curves, so two enabled modules compound: peaks of 1.5 and 2 make it 4.26.
    float margin = largest * kSizeMarginShare;
    if (m_SizeModule->GetEnabled())
    {
        float factor = m_SizeModule->curve.FindMinMax().y;
        if (p.uses3DSize)
            factor = std::max({factor, m_SizeModule->y.FindMinMax().y, m_SizeModule->z.FindMinMax().y});
        margin *= factor;
    }
    if (m_SizeBySpeedModule->GetEnabled())
    {
        float factor = m_SizeBySpeedModule->curve.FindMinMax().y;
        if (p.uses3DSize)
            factor = std::max({factor, m_SizeBySpeedModule->y.FindMinMax().y,
                               m_SizeBySpeedModule->z.FindMinMax().y});
        margin *= factor;
    }
    // The floor is applied before the scale below, so in a world simulation the smallest margin is
    // the floor times the largest scale component.
    margin = std::max(margin, state.boundsMarginFloor);
    // World-space positions do not pass through localToWorld, so the particle scale has to enter
    // the margin here. A margin of 0.71 with a scale of (1, 2, 1) becomes 1.42.
    if (settings.moveWithTransform == 1)
        margin *= LargestComponent(state.particleScale);
    const Vector3f grow(margin, margin, margin);
    state.boundsMin = min - grow;
    state.boundsMax = max + grow;
}
