// Particle effects in the player's data: particle systems and their renderers made in memory and
// written with the serialized-file writer.
#include <string>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
void SetConstantCurve(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    curve.BuildOptimizedCurves();
}
} // namespace

namespace DataBuilderObjects
{
ParticleSystem* AddParticleSystem(GameObject& gameObject, FileObjects& objects, int64_t& pathID)
{
    auto* system =
        static_cast<ParticleSystem*>(AddComponentWithDependencies(gameObject, ClassID::ParticleSystem));
    if (system == nullptr)
        return nullptr;
    system->Reset();
    auto* renderer = gameObject.QueryComponent<ParticleSystemRenderer>();
    if (renderer == nullptr)
        return nullptr;
    objects[pathID++] = system;
    objects[pathID++] = renderer;
    return system;
}
} // namespace DataBuilderObjects

bool WriteParticleEffectFile(const char* folder, const char* name, const ParticleEffectLook& look)
{
    using namespace DataBuilderObjects;
    return WriteObjects(folder, name,
                        [&](FileObjects& objects)
                        {
                            int64_t pathID = 1;
                            GameObject* gameObject =
                                AddGameObject(name, nullptr, Vector3f(0.0f, 0.0f, 0.0f), objects, pathID);
                            if (gameObject == nullptr)
                                return false;
                            ParticleSystem* system = AddParticleSystem(*gameObject, objects, pathID);
                            if (system == nullptr)
                                return false;
                            ParticleSystemSettings& settings = system->GetSettings();
                            settings.lengthInSec = look.duration;
                            settings.looping = look.looping;
                            settings.prewarm = look.prewarm;
                            settings.playOnAwake = look.playOnAwake;
                            // A fixed stored seed keeps the file the same from build to build; the
                            // system draws a new one at every play.
                            settings.autoRandomSeed = true;
                            settings.randomSeed = 0;
                            settings.CheckConsistency();
                            InitialModule& initial = system->GetInitialModule();
                            SetConstantCurve(initial.startLifetime, look.lifetime);
                            SetConstantCurve(initial.startSpeed, look.speed);
                            SetConstantCurve(system->GetEmissionModule().rateOverTime, look.rate);
                            return true;
                        });
}
