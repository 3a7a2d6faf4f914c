#pragma once
// LightsModule: real-time lights that follow a share of the particles. Each lit particle gets its
// own copy of the template light's shared data (a ParticleLightNode), placed at the particle,
// turned along its motion for non-point lights, and coloured, dimmed and sized from the particle.
// The nodes are no scene objects: the module pools them and hands the visible ones to each
// camera's light culling (AddVisibleLights), where maxLights caps how many one camera takes from
// one system. Whether a particle carries a light is decided once, when it is emitted
// (SelectLitParticles), and kept as its bit in the particle arrays' lightBits.
//
// Constructed disabled, then Reset gives every member its default and sets enabled (false).
// Stored form, after the module base: "ratio", "light" (PPtr<Light>), "randomDistribution",
// "color", "range", "intensity" (one byte each, then aligned), "rangeCurve", "intensityCurve",
// "maxLights".
//
// Threads: SelectLitParticles and Update run inside the particle update (possibly a job);
// BeginUpdate and EndUpdate run on the main thread around it, and the template reference they
// hold keeps the template's shared data alive while the job reads it. AddVisibleLights runs during
// a camera's culling, after the update finished. Settings change on the main thread only after
// the jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/Camera/Light.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;
class ParticleSystem;
class CullResults;
struct ActiveLights;
struct LightCullingView;
struct ParticleSystemRuntimeState;
struct ParticleSystemSettings;

// One particle light: a copy of the template's shared light data owned by its module's pool.
// The pool holds the creation reference; each camera list that takes the node holds one more.
class alignas(16) ParticleLightNode : public SharedLightData
{
public:
    explicit ParticleLightNode(const SharedLightData& light);

protected:
    ~ParticleLightNode() override = default;
};

class LightsModule : public ParticleSystemModule
{
public:
    LightsModule() { Reset(); }
    ~LightsModule() override { DestroyLights(); }
    LightsModule(const LightsModule&) = delete;
    LightsModule& operator=(const LightsModule&) = delete;

    // The defaults; the active nodes go back to the pool.
    void Reset();
    // ratio into 0..1, curve scalars at least 0, maxLights at least 0.
    void CheckConsistency();
    // Seeds the choice of lit particles and restarts the even distribution.
    void SeedRandom(uint32_t seed)
    {
        random.SetSeed(seed);
        evenAccumulator = 0.0f;
    }
    // Writes the light bit of particles [firstIndex, count): random mode draws one float per
    // particle; even mode lights every particle at which the running sum of ratio reaches 1, over
    // the `budget` particles the caller emitted, and clears the rest.
    void SelectLitParticles(ParticleArrays& particles, size_t firstIndex, size_t budget);
    // Main thread, before the update: takes a reference on the template's shared data (none
    // without template) and notes whether the system's renderer draws meshes. A different template
    // than last time empties the pool, so the next nodes are new copies of the new template.
    void BeginUpdate(bool rendersMeshes);
    // Builds this frame's lights from the lit particles; the system's colour and size modules
    // (over lifetime and by speed) shape the particles' colours and sizes as they are drawn.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                const ParticleArrays& particles, ParticleSystem& system);
    // Main thread, after the update: drops the template reference BeginUpdate took.
    void EndUpdate();
    // Appends the visible nodes of lightType to the camera's lights, at most maxLights of them.
    void AddVisibleLights(const LightCullingView& view, ActiveLights& lights, int32_t* lightCount,
                          int32_t lightType) const;
    // Deletes every node (the component's clean-up).
    void DestroyLights();

    size_t GetActiveLightCount() const { return activeLights.size(); }
    size_t GetPooledLightCount() const { return activeLights.size() + freeLights.size(); }
    ParticleLightNode* GetActiveLight(size_t i) const { return activeLights[i]; }

    static const char* GetTypeString() { return "LightsModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    float ratio = 0.0f;
    PPtr<Light> light;
    bool randomDistribution = true;
    bool useParticleColor = true;
    bool sizeAffectsRange = true;
    bool alphaAffectsIntensity = true;
    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    int32_t maxLights = 20;

    Rand random;
    float evenAccumulator = 0.0f;

private:
    // Every node goes back to the pool, in order.
    void RecycleActive();
    // Deletes the pooled (free) nodes.
    void DeleteFree();

    dynamic_array<ParticleLightNode*> activeLights{kMemParticles};
    dynamic_array<ParticleLightNode*> freeLights{kMemParticles};
    SharedLightData* m_Template = nullptr;
    int32_t m_LastLightInstanceID = 0;
    bool m_RendersMeshes = false;
};

// The light-culling hook of the particle systems (EngineCallbacks::lightCulling): every visible
// particle renderer of the camera whose system has the lights module enabled adds its lights.
void ParticleLightsCullingCallback(const LightCullingView& view, const CullResults* results,
                                   ActiveLights& lights, int32_t* lightCount, int32_t lightType);
