#pragma once
// ParticleArrays: the live particles of one particle system as a structure of arrays. Particle i
// is index i of every array; per-particle work runs four particles at a time, so every array's
// storage is 16-byte aligned and holds at least the live count rounded up to a multiple of 4 (the
// block of four that holds the last live particle may be read and written whole).
//
// Optional arrays exist only while their flag is set; switching a flag on gives existing
// particles the switch-on value (size y = z = x, axis of rotation (0, 1, 0), zero otherwise).
// Births go through AddParticles, the start code, then CompactNewBlock; deaths move the last
// particle into the hole, so particle order is not birth order.
//
// Thread rules: the arrays are changed only by the thread that updates the system (the main
// thread, or that system's update job); refCount alone is changed from other threads (geometry
// jobs), with atomic read-modify-write operations, and whoever drops it to 0 deletes the arrays.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

// A growable array of 32-bit (or four-float) elements with 16-byte aligned storage that grows to
// exactly the size asked for (never doubling). Trivially copyable elements only.
template <class T> class ParticleArray
{
public:
    explicit ParticleArray(MemLabelId label = kMemDynamicArray) : m_Label(label) {}
    ~ParticleArray() { Free(); }
    ParticleArray(const ParticleArray&) = delete;
    ParticleArray& operator=(const ParticleArray&) = delete;

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity; }
    bool has_storage() const { return m_Data != nullptr; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }

    // Storage for exactly n elements when it holds fewer; never shrinks.
    void reserve_exact(size_t n);
    // New elements are not initialised; storage grows to exactly n when needed.
    void resize_uninitialized(size_t n)
    {
        reserve_exact(n);
        m_Size = n;
    }
    void resize_filled(size_t n, const T& value)
    {
        const size_t old = m_Size;
        resize_uninitialized(n);
        for (size_t i = old; i < n; ++i)
            m_Data[i] = value;
    }
    void clear() { m_Size = 0; }
    void Free();

private:
    T* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    MemLabelId m_Label;
};

// A bit per particle over 32-bit words (bit i is bit i mod 32 of word i / 32).
class ParticleBitArray
{
public:
    explicit ParticleBitArray(MemLabelId label = kMemDefault) : m_Label(label) {}
    ~ParticleBitArray() { Resize(0); }
    ParticleBitArray(const ParticleBitArray&) = delete;
    ParticleBitArray& operator=(const ParticleBitArray&) = delete;

    // Grows or shrinks to `bits` bits; kept words are copied, every other bit reads 0. 0 frees.
    void Resize(uint32_t bits);
    uint32_t BitCount() const { return m_BitCount; }
    bool Get(uint32_t i) const { return (m_Words[i >> 5] >> (i & 31)) & 1u; }
    void Set(uint32_t i, bool value)
    {
        const uint32_t mask = 1u << (i & 31);
        m_Words[i >> 5] = value ? (m_Words[i >> 5] | mask) : (m_Words[i >> 5] & ~mask);
    }
    void ClearAll();

private:
    MemLabelId m_Label;
    uint32_t* m_Words = nullptr;
    uint32_t m_BitCount = 0;
    uint32_t m_WordCount = 0;
};

struct ParticleTrailPoint
{
    float values[4];
};

// Per-particle trail history: particle i owns the ring [i * pointsPerParticle, (i + 1) *
// pointsPerParticle) of `points`; its k-th point (k < count[i]) is ring position
// (start[i] + k) mod pointsPerParticle. A fresh trail has head = pointsPerParticle - 1, start 0,
// count 0.
struct ParticleTrails
{
    ParticleArray<ParticleTrailPoint> points;
    ParticleArray<int32_t> head;
    ParticleArray<int32_t> start;
    ParticleArray<int32_t> count;
    uint32_t particleCapacity = 0;
    uint32_t pointsPerParticle = 0;

    // Grows the per-particle arrays to `capacity` particles (new trails fresh) with
    // `pointsPerParticle` points each (-1 keeps the current number; at least 4); when either
    // changes, every trail moves into new ring storage starting at ring index 0.
    void Resize(uint32_t capacity, int32_t pointsPerParticle);
};

struct ParticleCustomData
{
    float values[4];
};

// One collision of a particle in the current step, in world space: the contact point, the surface
// normal, the particle's velocity before the collision, the collider hit and the body that owns it
// (the collider itself without one; for a plane, its transform).
struct ParticleCollisionEvent
{
    Vector3f intersection{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    int32_t colliderInstanceID = 0;
    int32_t bodyInstanceID = 0;
};

// Told the index of every particle a sweep is about to remove (death sub-emitters).
struct ParticleKillObserver
{
    void (*onKill)(void* context, size_t index);
    void* context;
};

// One particle as a flat record (the lights, the trail geometry and the script API read particles
// this way). Optional attributes the arrays do not carry read as their switch-on value:
// emitterVelocity (0, 0, 0), axisOfRotation (0, 1, 0); rotation and rotationalSpeed are (0, 0, z)
// without 3D rotation and size is (x, x, x) without 3D size.
struct ParticleRecord
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f emitterVelocity;
    Vector3f axisOfRotation;
    Vector3f rotation;
    Vector3f rotationalSpeed;
    Vector3f size;
    uint32_t color;
    uint32_t randomSeed;
    // Seconds left and the whole lifetime in seconds.
    float remainingLifetime;
    float startLifetime;
    // The first subEmitterAccumulatorCount accumulators; the others 0.
    float subEmitterAccumulator[2];
};

class ParticleArrays
{
public:
    ParticleArrays();
    ~ParticleArrays() = default;
    ParticleArrays(const ParticleArrays&) = delete;
    ParticleArrays& operator=(const ParticleArrays&) = delete;

    // The live particle count (the size of position x).
    size_t GetParticleCount() const { return position[0].size(); }
    // The modules' read-only view of the live particles.
    ParticleSystemParticles GetView() const
    {
        ParticleSystemParticles view;
        for (int a = 0; a < 3; ++a)
        {
            view.velocity[a] = velocity[a].data();
            view.animatedVelocity[a] = animatedVelocity[a].data();
        }
        view.randomSeed = randomSeed.data();
        view.count = GetParticleCount();
        view.usesThreeDimensionalSize = uses3DSize;
        return view;
    }

    // Grows storage so that `capacity` particles fit (exactly that many, no doubling).
    void Reserve(size_t capacity);
    // Sets the live count; new elements are not initialised (custom data becomes zero).
    void Resize(size_t count);

    // Makes room for `count` new particles (clipped to the headroom under `maxParticles`, written
    // back): returns the index of the new block (the live count rounded up to a multiple of 4);
    // `oldCount` receives the live count before the call. The caller fills [blockStart,
    // blockStart + count) in whole blocks of four, then calls CompactNewBlock. Every slot from the
    // old live count on starts with an empty trail.
    size_t AddParticles(uint32_t maxParticles, size_t& count, size_t& oldCount);
    // Closes the alignment gap between the old particles and the new block: the last min(gap,
    // added) new particles move down to oldCount, oldCount + 1, ...; the count becomes oldCount +
    // added.
    void CompactNewBlock(size_t blockStart, size_t oldCount, size_t added);
    // Copies every per-particle value of `source` to `destination`.
    void CopyParticle(size_t destination, size_t source);

    // Moves the last live particle (count - 1) into `index` and decrements `count`; storage is not
    // resized (the sweeps resize once at their end).
    void KillParticle(size_t index, size_t& count);
    // Kills every particle from `from` on whose agePercent is above 100, block by block: the dead
    // slots of a block go from the highest to the lowest and the block is examined again, since the
    // particles moved in may be dead too. Resizes to the final count.
    void SweepDeadParticles(size_t& count, size_t from);
    // The same sweep keeping, in trail mode 1, dead particles whose trail still has points; after
    // each kill a non-zero *counter is decremented. The observer, when given, hears of each kill
    // before it happens.
    void SweepDeadParticlesKeepingTrails(size_t& count, int32_t trailMode, size_t from, int32_t* counter,
                                         const ParticleKillObserver* observer = nullptr);
    // Removes every particle, empties the trigger lists and clears the trigger bits.
    void ClearParticles();

    // Switching on an optional attribute allocates its arrays for the current capacity and gives
    // existing particles its switch-on value.
    void SetUsesAxisOfRotation();
    void SetUsesRotationalSpeed();
    void SetUses3DRotation(bool on);
    void SetUses3DSize(bool on);
    void SetUsesEmitterVelocity();
    void SetUsesLights();
    void SetUsesTrails(bool on);
    void SetCollisionEventsEnabled(bool on);
    void SetUsesTriggerBits(bool on);
    void SetSubEmitterAccumulatorCount(int32_t count);
    // Gives customData[i] storage (zero for the live particles).
    void EnableCustomData(int i);

    // Reference count over the arrays and the render-shared modules; starts at 1. Release returns
    // the count after the decrement (full barrier on both).
    void AddRef() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    int32_t Release() { return refCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }

    ParticleArray<float> position[3];
    ParticleArray<float> velocity[3];
    ParticleArray<float> animatedVelocity[3];
    ParticleArray<float> birthEmitterVelocity[3];
    ParticleArray<float> axisOfRotation[3];
    ParticleArray<float> rotation[3];
    ParticleArray<float> rotationalSpeed[3];
    ParticleArray<float> size[3];
    ParticleArray<uint32_t> color;
    ParticleArray<uint32_t> randomSeed;
    ParticleArray<float> agePercent;
    ParticleArray<float> invStartLifetime;
    ParticleArray<float> subEmitterAccumulator[2];
    ParticleBitArray lightBits;
    // Collision events of the current step, sorted by body after each collision pass.
    ParticleArray<ParticleCollisionEvent> collisionEvents;
    ParticleArray<uint32_t> triggerLists[4];
    ParticleBitArray triggerBits;
    ParticleTrails trails;
    ParticleArray<ParticleCustomData> customData[2];

    bool usesAxisOfRotation = false;
    bool usesRotationalSpeed = false;
    bool uses3DRotation = false;
    bool uses3DSize = false;
    bool usesEmitterVelocity = false;
    bool usesLights = false;
    bool usesTrails = false;
    bool collisionEventsEnabled = false;
    bool usesTriggerBits = false;
    int32_t subEmitterAccumulatorCount = 0;
    std::atomic<int32_t> refCount{1};

private:
    // Calls f on every present per-particle float or 32-bit array.
    template <class F> void ForEachPresentArray(F&& f);
};

// Fills records[0 .. count) from the particles first, first + 1, ... (nothing for a count below
// 1). A record's rotationalSpeed is left as it is when the particles carry none. Only reads the
// arrays: it runs wherever its caller runs.
void CopyParticleToRecord(const ParticleArrays& particles, ParticleRecord* records, ptrdiff_t count, size_t first);
