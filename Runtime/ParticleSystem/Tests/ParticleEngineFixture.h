/*
 * Builds a small engine around each test derived from the fixture and takes it down again
 * afterwards. SetUp starts the services, creates the time manager and the quality settings,
 * registers both and runs one frame, so a test body begins with a delta time already set. Time
 * comes from a shared clock that moves only through Frame, which keeps steps repeatable. Objects
 * made by the helpers are remembered by instance id, and TearDown destroys those still alive
 * before it withdraws the managers.
 */
#pragma once
// The particle system inside a test engine: the time and quality managers, the world playing, and
// the two particle phases of a frame stepped with a chosen frame time.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "TestSupport/TestRuntime.h"

inline double s_Clock = 100.0;
inline double TestClock()
{
    return s_Clock;
}
inline int64_t FixedCalendar()
{
    return 1234;
}

class ParticleEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The calendar hook is set before the engine starts, so start-up code that asks for the
        // date already gets the fixed value.
        GetEngineServices().calendarSeconds = &FixedCalendar;
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices, registerClasses));
        // The clock variable outlives a single test, so it returns to 100 here, before the time
        // manager first reads it.
        s_Clock = 100.0;
        TimeManager::SetClock(&TestClock);
        time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        time->Reset();
        time->AwakeFromLoad(0);
        SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        quality = static_cast<QualitySettings*>(
            Object::Produce(QualitySettings::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        quality->Reset();
        dynamic_array<QualitySetting> levels(kMemDynamicArray);
        levels.push_back(QualitySetting());
        levels[0].particleRaycastBudget = 100;
        quality->SetLevels(levels);
        SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
        SetIsWorldPlaying(true);
        Frame(0.02);
    }
    void TearDown() override
    {
        // Ids are looked up instead of keeping pointers, so an object the test has destroyed
        // itself is skipped rather than destroyed twice.
        for (int32_t id : objects)
            if (Object* object = LiveObjectOfID<Object>(id))
                DestroyObjectImmediate(object);
        objects.clear();
        // Each manager is taken out of the context before it is destroyed, so no lookup can return
        // a deleted object.
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        DestroyObjectImmediate(quality);
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroyObjectImmediate(time);
        TimeManager::SetClock(nullptr);
        StopTestEngine();
        GetEngineServices().calendarSeconds = nullptr;
    }

    // Advances the frame clock; the time manager's delta time becomes `seconds`.
    void Frame(double seconds)
    {
        s_Clock += seconds;
        time->Update();
    }

    // The two particle phases of one frame, as the player loop calls them.
    void StepParticlePhases(double seconds = 0.02)
    {
        Frame(seconds);
        GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesUpdate]();
        GetPlayerLoopCallbacks().slots[kPlayerLoopParticlesFinish]();
    }

    GameObject& MakeObject(const char* name)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        // Registers the object for TearDown. Systems need no entry of their own, since they are
        // components of an object made here.
        objects.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }

    ParticleSystem& MakeSystem(const char* name = "Effect")
    {
        GameObject& gameObject = MakeObject(name);
        auto* system =
            static_cast<ParticleSystem*>(AddComponentWithDependencies(gameObject, ClassID::ParticleSystem));
        return *system;
    }

    ParticleSystemManager& Manager() { return *GetParticleSystemManager(); }

    // Gives the system `n` live particles.
    static void GiveParticles(ParticleSystem& system, size_t n)
    {
        ParticleArrays& particles = system.GetParticles();
        size_t count = n, oldCount = 0;
        // The count goes in as the wish and comes back as the number added, which is why the loop
        // uses count and not n.
        const size_t start = particles.AddParticles(100000, count, oldCount);
        // Immortal, still particles at the origin.
        for (size_t i = start; i < start + count; ++i)
        {
            for (int a = 0; a < 3; ++a)
            {
                particles.position[a][i] = 0.0f;
                particles.velocity[a][i] = 0.0f;
                particles.animatedVelocity[a][i] = 0.0f;
            }
            particles.size[0][i] = 1.0f;
            particles.rotation[2][i] = 0.0f;
            particles.agePercent[i] = 0.0f;
            // An inverse lifetime of 0 means that the age does not grow, so these particles
            // survive any number of steps.
            particles.invStartLifetime[i] = 0.0f;
            // The index as seed gives each particle its own, repeatable random numbers.
            particles.randomSeed[i] = uint32_t(i);
            particles.color[i] = 0xFFFFFFFFu;
        }
        // Runs after the fields are filled, since it works on the new block as a whole.
        particles.CompactNewBlock(start, oldCount, count);
    }

    // Registers further classes before the engine starts its own (set in a derived constructor).
    void (*registerClasses)() = nullptr;
    TimeManager* time = nullptr;
    QualitySettings* quality = nullptr;
    std::vector<int32_t> objects;
};
