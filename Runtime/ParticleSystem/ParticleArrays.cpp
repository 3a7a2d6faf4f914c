/*
 * Stores particles as one array per attribute, with optional arrays that exist only once a feature
 * is switched on. ForEachPresentArray is the shared list of the present attribute arrays;
 * reserving, resizing and copying go through it, while bits, trails and custom data are handled
 * beside it. New particles enter through AddParticles at a start rounded up to four, and
 * CompactNewBlock then closes the gap and trims the padding. Dead particles leave by having the
 * last one copied over them, so indices are not stable across a sweep. The capacity of position[0]
 * stands for that of the other arrays.
 */
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include <algorithm>
#include <cstring>
#include <new>
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr size_t kParticleAlignment = 16;

size_t RoundUp(size_t n, size_t multiple)
{
    // Relies on integer division: with a multiple of 4, both 5 and 8 give 8. The multiple must not
    // be 0.
    return (n + multiple - 1) / multiple * multiple;
}
} // namespace

// Grows to exactly n and never shrinks; the size is untouched. Elements are moved as raw bytes by
// the reallocation, so T must be a type that can be copied that way. The members change only after
// the null check, so a throw leaves them as they were.
template <class T> void ParticleArray<T>::reserve_exact(size_t n)
{
    if (n <= m_Capacity)
        return;
    void* block = m_Data == nullptr ? AllocateWithLabel(n * sizeof(T), kParticleAlignment, m_Label,
                                                        kAllocateOptionNone, __FILE__, __LINE__)
                                    : ReallocateWithLabel(m_Data, n * sizeof(T), kParticleAlignment, m_Label,
                                                          kAllocateOptionNone, __FILE__, __LINE__);
    if (block == nullptr)
        throw std::bad_alloc();
    m_Data = static_cast<T*>(block);
    m_Capacity = n;
}

template <class T> void ParticleArray<T>::Free()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, m_Label);
    // Null data sends the next reserve_exact down the allocating branch, so the array can be used
    // again.
    m_Data = nullptr;
    m_Size = 0;
    m_Capacity = 0;
}

// The member bodies above are visible only in this translation unit, so each element type needs a
// line here, or its users fail to link.
template class ParticleArray<float>;
template class ParticleArray<uint32_t>;
template class ParticleArray<int32_t>;
template class ParticleArray<ParticleTrailPoint>;
template class ParticleArray<ParticleCustomData>;
template class ParticleArray<ParticleCollisionEvent>;

// Sets the number of bits, keeping the old values that still fit; added bits read 0. A count of 0
// releases the storage. Any other count allocates a new block, even if the number of words stays
// the same.
void ParticleBitArray::Resize(uint32_t bits)
{
    if (bits == 0)
    {
        if (m_Words != nullptr)
            FreeWithLabel(m_Words, m_Label);
        m_Words = nullptr;
        m_BitCount = 0;
        m_WordCount = 0;
        return;
    }
    const uint32_t words = (bits + 31) / 32;
    auto* block = static_cast<uint32_t*>(AllocateWithLabel(words * sizeof(uint32_t), alignof(uint32_t),
                                                           m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (block == nullptr)
        throw std::bad_alloc();
    const uint32_t kept = std::min(words, m_WordCount);
    if (kept != 0)
        std::memcpy(block, m_Words, kept * sizeof(uint32_t));
    std::memset(block + kept, 0, (words - kept) * sizeof(uint32_t));
    // Bits between the old bit count and the old word end, and above the new count, read 0.
    if (m_BitCount % 32 != 0 && m_BitCount / 32 < words)
        block[m_BitCount / 32] &= (1u << (m_BitCount % 32)) - 1u;
    // Clears the unused top of the last word. For 40 bits there are 2 words, and 40 % 32 = 8 keeps
    // the low 8 bits of the second. A multiple of 32 fills its last word, so nothing is masked.
    if (bits % 32 != 0)
        block[words - 1] &= (1u << (bits % 32)) - 1u;
    // Released only after the copy, and after the allocation succeeded, so a throw leaves the old
    // bits in place.
    if (m_Words != nullptr)
        FreeWithLabel(m_Words, m_Label);
    m_Words = block;
    m_BitCount = bits;
    m_WordCount = words;
}

void ParticleBitArray::ClearAll()
{
    if (m_Words != nullptr)
        std::memset(m_Words, 0, m_WordCount * sizeof(uint32_t));
}

// Changes the number of trails and the ring length of each. Every particle owns
// `pointsPerParticle` consecutive slots used as a ring, with `start` at the oldest point and
// `head` at the newest. A negative length keeps the current one, and a ring has at least 4 slots.
// Shorter rings lose their oldest points.
void ParticleTrails::Resize(uint32_t capacity, int32_t newPointsPerParticle)
{
    uint32_t points = newPointsPerParticle < 0 ? pointsPerParticle : uint32_t(newPointsPerParticle);
    points = std::max(points, 4u);
    if (capacity == particleCapacity && points == pointsPerParticle)
        return;
    const size_t kept = std::min<size_t>(head.size(), capacity);
    // The old rings are still being read while the new ones are written, so the points go through
    // a temporary array.
    ParticleArray<ParticleTrailPoint> moved(kMemDynamicArray);
    moved.resize_uninitialized(size_t(capacity) * points);
    for (size_t i = 0; i < kept; ++i)
    {
        const int32_t n = std::min<int32_t>(count[i], int32_t(points));
        for (int32_t k = 0; k < n; ++k)
        {
            // Skips the oldest count - n points and unwraps the rest, so the ring starts at slot
            // 0. With 8 slots, start 3 and 6 points cut to 4, the offsets read are (3 + 0 + 2) % 8
            // = 5, then 6, 7 and 0.
            const size_t from = i * pointsPerParticle +
                                (size_t(start[i]) + size_t(k) + size_t(count[i] - n)) % pointsPerParticle;
            moved[i * points + size_t(k)] = this->points[from];
        }
        start[i] = 0;
        count[i] = n;
        // An empty ring has its head on the last slot, so the slot after it, wrapping round, is 0,
        // the same as `start`.
        head[i] = n == 0 ? int32_t(points) - 1 : n - 1;
    }
    // Freeing first lets the storage shrink, which reserve_exact never does, and avoids carrying
    // old points along that are overwritten anyway.
    this->points.Free();
    this->points.resize_uninitialized(moved.size());
    if (moved.size() != 0)
        std::memcpy(this->points.data(), moved.data(), moved.size() * sizeof(ParticleTrailPoint));
    const size_t old = head.size();
    head.resize_filled(capacity, int32_t(points) - 1);
    start.resize_filled(capacity, 0);
    count.resize_filled(capacity, 0);
    for (size_t i = old; i < capacity; ++i)
        head[i] = int32_t(points) - 1;
    particleCapacity = capacity;
    // Stored last, because the copy above finds the old rings by the old length.
    pointsPerParticle = points;
}

ParticleArrays::ParticleArrays() : lightBits(kMemDefault), triggerBits(kMemDefault) {}

// Calls f on each attribute array that is currently in use. An array missing from this list would
// not be grown, resized or copied with its particle, so a new attribute belongs here. The flags
// decide what is visited, so an array must already have its capacity and size when its flag is
// set.
template <class F> void ParticleArrays::ForEachPresentArray(F&& f)
{
    for (int a = 0; a < 3; ++a)
    {
        f(position[a]);
        f(velocity[a]);
        f(animatedVelocity[a]);
        if (usesEmitterVelocity)
            f(birthEmitterVelocity[a]);
        if (usesAxisOfRotation)
            f(axisOfRotation[a]);
    }
    // Element 2 is the rotation used without 3D rotation, so it is always present; the other two
    // come with uses3DRotation.
    f(rotation[2]);
    if (uses3DRotation)
    {
        f(rotation[0]);
        f(rotation[1]);
    }
    if (usesRotationalSpeed)
    {
        f(rotationalSpeed[2]);
        if (uses3DRotation)
        {
            f(rotationalSpeed[0]);
            f(rotationalSpeed[1]);
        }
    }
    f(size[0]);
    if (uses3DSize)
    {
        f(size[1]);
        f(size[2]);
    }
    f(color);
    f(randomSeed);
    f(agePercent);
    f(invStartLifetime);
    for (int32_t i = 0; i < subEmitterAccumulatorCount; ++i)
        f(subEmitterAccumulator[i]);
}

void ParticleArrays::Reserve(size_t capacity)
{
    // position[0] speaks for the other arrays. The functions that switch a feature on therefore
    // reserve up to its capacity; an array left smaller would be passed over by this early return.
    if (position[0].capacity() >= capacity)
        return;
    ForEachPresentArray([capacity](auto& array) { array.reserve_exact(capacity); });
    if (usesLights && lightBits.BitCount() < capacity)
        lightBits.Resize(uint32_t(capacity));
    if (usesTriggerBits && triggerBits.BitCount() < capacity)
        triggerBits.Resize(uint32_t(capacity));
    // The -1 keeps the ring length and changes only the number of trails.
    if (usesTrails)
        trails.Resize(uint32_t(capacity), -1);
    for (auto& data : customData)
        if (data.has_storage())
            data.reserve_exact(capacity);
}

void ParticleArrays::Resize(size_t count)
{
    if (count == GetParticleCount())
        return;
    // Added elements are not initialized, so whoever grows the arrays must fill the new slots.
    ForEachPresentArray([count](auto& array) { array.resize_uninitialized(count); });
    if (usesLights && lightBits.BitCount() < count)
        lightBits.Resize(uint32_t(count));
    if (usesTriggerBits && triggerBits.BitCount() < count)
        triggerBits.Resize(uint32_t(count));
    for (auto& data : customData)
        if (data.has_storage())
        {
            data.clear();
            data.resize_filled(count, ParticleCustomData{});
        }
}

// Opens room for new particles and returns the first slot to fill; the caller writes `count`
// particles from there and then calls CompactNewBlock. With 5 live particles and 6 wanted, the
// block starts at 8 and the size becomes RoundUp(14, 4) = 16. Slots 5 to 7 are a gap and 14 to 15
// are padding, so until compaction the particle count is larger than the live count.
size_t ParticleArrays::AddParticles(uint32_t maxParticles, size_t& count, size_t& oldCount)
{
    const size_t n = GetParticleCount();
    // The request is cut to the room left: 90 of 100 taken and 20 wanted gives 10. Testing n first
    // avoids an unsigned wrap when the system is already at or above the limit.
    count = n < maxParticles ? std::min<size_t>(count, maxParticles - n) : 0;
    const size_t blockStart = RoundUp(n, 4);
    const size_t newSize = RoundUp(blockStart + count, 4);
    // Capacity is raised in steps of 32, so small additions do not reallocate each time.
    Reserve(RoundUp(newSize, 32));
    Resize(newSize);
    // Slots past the live count may still hold the trail of a particle that died there.
    if (usesTrails)
        for (size_t i = n; i < newSize && i < trails.count.size(); ++i)
        {
            trails.head[i] = int32_t(trails.pointsPerParticle) - 1;
            trails.start[i] = 0;
            trails.count[i] = 0;
        }
    oldCount = n;
    return blockStart;
}

// Closes the gap by moving particles from the end of the new block into it. With oldCount 5,
// blockStart 8 and 6 added, slots 11 to 13 go to 5 to 7, leaving 11 live particles in 0 to 10. The
// new particles may change their order.
void ParticleArrays::CompactNewBlock(size_t blockStart, size_t oldCount, size_t added)
{
    if (blockStart != oldCount)
    {
        const size_t gap = blockStart - oldCount;
        // A block smaller than the gap moves as a whole: 2 added after a gap of 3 go from 8 and 9
        // to 5 and 6.
        const size_t moved = std::min(gap, added);
        for (size_t k = 0; k < moved; ++k)
            CopyParticle(oldCount + k, blockStart + added - moved + k);
    }
    // Needed even without a gap, since the block may have been padded to a multiple of four.
    Resize(oldCount + added);
}

void ParticleArrays::CopyParticle(size_t destination, size_t source)
{
    ForEachPresentArray([destination, source](auto& array) { array[destination] = array[source]; });
    if (usesLights)
        lightBits.Set(uint32_t(destination), lightBits.Get(uint32_t(source)));
    if (usesTriggerBits)
        triggerBits.Set(uint32_t(destination), triggerBits.Get(uint32_t(source)));
    if (usesTrails && source < trails.head.size() && destination < trails.head.size())
    {
        const size_t ring = trails.pointsPerParticle;
        trails.head[destination] = trails.head[source];
        trails.start[destination] = trails.start[source];
        trails.count[destination] = trails.count[source];
        // Start and head are copied unchanged, so each point must land on the same ring slot in
        // the destination. Slots outside the live part of the ring are not copied.
        for (int32_t k = 0; k < trails.count[source]; ++k)
        {
            const size_t at = (size_t(trails.start[source]) + size_t(k)) % ring;
            trails.points[destination * ring + at] = trails.points[source * ring + at];
        }
    }
    for (auto& data : customData)
        if (data.has_storage())
            data[destination] = data[source];
}

// Fills the hole with the last particle and lowers the caller's count; the arrays keep their size
// until the caller resizes them. Needs a count of at least 1. The former last particle is now
// found at `index`.
void ParticleArrays::KillParticle(size_t index, size_t& count)
{
    CopyParticle(index, count - 1);
    --count;
}

void ParticleArrays::SweepDeadParticles(size_t& count, size_t from)
{
    SweepDeadParticlesKeepingTrails(count, 0, from, nullptr);
}

// Removes dead particles from `from` on, lowers `count` and resizes the arrays once at the end.
// With trailMode 1 and trails in use, a dead particle stays while its trail still has points. The
// observer hears of each removal, and `counter`, if given, goes down by one for each but stops at
// 0.
void ParticleArrays::SweepDeadParticlesKeepingTrails(size_t& count, int32_t trailMode, size_t from,
                                                     int32_t* counter, const ParticleKillObserver* observer)
{
    const bool keepTrails = trailMode == 1 && usesTrails;
    size_t block = from;
    while (block < count)
    {
        bool anyDead = false;
        bool anyKilled = false;
        for (size_t slot = 4; slot-- > 0;)
        {
            const size_t i = block + slot;
            // The count shrinks inside this loop, so the bound is checked for each slot. An age of
            // exactly 100 is not yet dead, nor is NaN.
            if (i >= count || !(agePercent[i] > 100.0f))
                continue;
            anyDead = true;
            if (keepTrails && i < trails.count.size() && trails.count[i] != 0)
                continue;
            // Called before the removal, while index i still holds the dying particle.
            if (observer != nullptr)
                observer->onKill(observer->context, i);
            KillParticle(i, count);
            anyKilled = true;
            if (counter != nullptr && *counter != 0)
                --*counter;
        }
        // After a kill the same four slots are checked again, because the particle moved in may
        // itself be dead. With 6 particles and 1 and 5 dead, killing 1 brings 5 into its place,
        // and the next round removes that too. If the dead were merely held by their trails,
        // nothing changed, and staying here would loop forever.
        if (!anyDead || !anyKilled)
            block += 4;
    }
    Resize(count);
}

void ParticleArrays::ClearParticles()
{
    Resize(0);
    // The lists hold particle indices, which mean nothing once the particles are gone. Enter and
    // exit are emptied here as well, unlike in the trigger pass.
    for (auto& list : triggerLists)
        list.clear();
    // Cleared so that new particles in the same slots do not count as having been inside a
    // collider.
    if (triggerBits.BitCount() != 0)
        triggerBits.ClearAll();
}

namespace
{
void SwitchOn(ParticleArray<float>& array, size_t capacity, size_t count, float value)
{
    array.reserve_exact(capacity);
    // An array switched off earlier may still hold old values; clearing first makes the fill reach
    // each element.
    array.clear();
    array.resize_filled(count, value);
}

void SwitchOnCopy(ParticleArray<float>& array, const ParticleArray<float>& from, size_t capacity,
                  size_t count)
{
    array.reserve_exact(capacity);
    array.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        array[i] = from[i];
}
} // namespace

void ParticleArrays::SetUsesAxisOfRotation()
{
    if (usesAxisOfRotation)
        return;
    const size_t capacity = position[0].capacity(), n = GetParticleCount();
    // The default axis is (0, 1, 0), the same one CopyParticleToRecord reports while the arrays
    // are off.
    SwitchOn(axisOfRotation[0], capacity, n, 0.0f);
    SwitchOn(axisOfRotation[1], capacity, n, 1.0f);
    SwitchOn(axisOfRotation[2], capacity, n, 0.0f);
    usesAxisOfRotation = true;
}

void ParticleArrays::SetUsesRotationalSpeed()
{
    if (usesRotationalSpeed)
        return;
    const size_t capacity = position[0].capacity(), n = GetParticleCount();
    SwitchOn(rotationalSpeed[2], capacity, n, 0.0f);
    // Speeds for axes 0 and 1 exist only when both features are on. SetUses3DRotation adds them in
    // the opposite order of switching.
    if (uses3DRotation)
    {
        SwitchOn(rotationalSpeed[0], capacity, n, 0.0f);
        SwitchOn(rotationalSpeed[1], capacity, n, 0.0f);
    }
    usesRotationalSpeed = true;
}

void ParticleArrays::SetUses3DRotation(bool on)
{
    if (on == uses3DRotation)
        return;
    if (on)
    {
        const size_t capacity = position[0].capacity(), n = GetParticleCount();
        SwitchOn(rotation[0], capacity, n, 0.0f);
        SwitchOn(rotation[1], capacity, n, 0.0f);
        if (usesRotationalSpeed)
        {
            SwitchOn(rotationalSpeed[0], capacity, n, 0.0f);
            SwitchOn(rotationalSpeed[1], capacity, n, 0.0f);
        }
    }
    // Switching off keeps the storage, but the arrays are no longer resized or moved with their
    // particles, which is why switching on fills them afresh.
    uses3DRotation = on;
}

void ParticleArrays::SetUses3DSize(bool on)
{
    if (on == uses3DSize)
        return;
    if (on)
    {
        const size_t capacity = position[0].capacity(), n = GetParticleCount();
        // The other two axes start equal to the first, so existing particles keep their uniform
        // size.
        SwitchOnCopy(size[1], size[0], capacity, n);
        SwitchOnCopy(size[2], size[0], capacity, n);
    }
    uses3DSize = on;
}

void ParticleArrays::SetUsesEmitterVelocity()
{
    if (usesEmitterVelocity)
        return;
    const size_t capacity = position[0].capacity(), n = GetParticleCount();
    for (auto& axis : birthEmitterVelocity)
        SwitchOn(axis, capacity, n, 0.0f);
    usesEmitterVelocity = true;
}

void ParticleArrays::SetUsesLights()
{
    if (usesLights)
        return;
    usesLights = true;
    // Sized by capacity, not by count, so that adding particles within the capacity needs no new
    // bits.
    const size_t capacity = std::max(position[0].capacity(), GetParticleCount());
    if (lightBits.BitCount() < capacity)
        lightBits.Resize(uint32_t(capacity));
}

void ParticleArrays::SetUsesTrails(bool on)
{
    if (on && !usesTrails)
        trails.Resize(uint32_t(position[0].capacity()), -1);
    usesTrails = on;
}

void ParticleArrays::SetCollisionEventsEnabled(bool on)
{
    if (!on)
        collisionEvents.clear();
    collisionEventsEnabled = on;
}

// Does nothing when the state is unchanged, so the trigger pass can call it each time without
// losing bits. Switching on clears them, which makes particles already inside a collider report an
// enter in the first pass; switching off releases the storage.
void ParticleArrays::SetUsesTriggerBits(bool on)
{
    if (on && !usesTriggerBits)
    {
        const size_t capacity = std::max(position[0].capacity(), GetParticleCount());
        if (triggerBits.BitCount() < capacity)
            triggerBits.Resize(uint32_t(capacity));
        triggerBits.ClearAll();
    }
    else if (!on && usesTriggerBits)
        triggerBits.Resize(0);
    usesTriggerBits = on;
}

void ParticleArrays::SetSubEmitterAccumulatorCount(int32_t count)
{
    count = std::clamp(count, 0, 2);
    const size_t capacity = position[0].capacity(), n = GetParticleCount();
    // Only newly added accumulators are set to 0. Lowering the count just stops using the upper
    // ones, and raising it again starts them at 0.
    for (int32_t i = subEmitterAccumulatorCount; i < count; ++i)
        SwitchOn(subEmitterAccumulator[i], capacity, n, 0.0f);
    subEmitterAccumulatorCount = count;
}

void ParticleArrays::EnableCustomData(int i)
{
    if (i < 0 || i > 1 || customData[i].has_storage())
        return;
    // The allocated storage itself marks the data as enabled. A reserve of 0 allocates nothing, so
    // at least 4 elements are asked for even when there is no particle yet.
    customData[i].reserve_exact(std::max<size_t>(position[0].capacity(), 4));
    customData[i].resize_filled(GetParticleCount(), ParticleCustomData{});
}

// Gathers particles first to first + count - 1 from the separate arrays into whole records. The
// range must lie within the arrays. Features that are off are mostly reported with their defaults,
// so the reader need not know which arrays exist.
void CopyParticleToRecord(const ParticleArrays& p, ParticleRecord* records, ptrdiff_t count, size_t first)
{
    for (ptrdiff_t k = 0; k < count; ++k)
    {
        const size_t i = first + size_t(k);
        ParticleRecord& r = records[k];
        auto read = [i](const ParticleArray<float>(&arrays)[3])
        { return Vector3f(arrays[0][i], arrays[1][i], arrays[2][i]); };
        r.position = read(p.position);
        r.velocity = read(p.velocity);
        r.animatedVelocity = read(p.animatedVelocity);
        r.emitterVelocity = p.usesEmitterVelocity ? read(p.birthEmitterVelocity) : Vector3f(0.0f, 0.0f, 0.0f);
        r.axisOfRotation = p.usesAxisOfRotation ? read(p.axisOfRotation) : Vector3f(0.0f, 1.0f, 0.0f);
        r.rotation = p.uses3DRotation ? read(p.rotation) : Vector3f(0.0f, 0.0f, p.rotation[2][i]);
        if (p.usesRotationalSpeed)
            r.rotationalSpeed =
                p.uses3DRotation ? read(p.rotationalSpeed) : Vector3f(0.0f, 0.0f, p.rotationalSpeed[2][i]);
        // Without 3D sizes the single size stands for the three axes.
        r.size = p.uses3DSize ? read(p.size) : Vector3f(p.size[0][i], p.size[0][i], p.size[0][i]);
        r.color = p.color[i];
        r.randomSeed = p.randomSeed[i];
        const float inverse = p.invStartLifetime[i];
        // Age and lifetime are stored as a percentage and an inverse. With an inverse of 0.2 and
        // an age of 25 this gives 0.75 / 0.2 = 3.75 seconds left of 5. It turns negative for an
        // age past 100.
        r.remainingLifetime = (1.0f + p.agePercent[i] * -0.01f) / inverse;
        r.startLifetime = 1.0f / inverse;
        for (int a = 0; a < 2; ++a)
            r.subEmitterAccumulator[a] = a < p.subEmitterAccumulatorCount ? p.subEmitterAccumulator[a][i] : 0.0f;
    }
}
