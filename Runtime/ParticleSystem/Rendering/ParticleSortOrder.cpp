/*
 * Orders particles for drawing by one key each, largest first. Keys are float bit patterns
 * compared as unsigned integers. SortParticlesForRendering builds a plane through the camera in
 * system space, has the index and key pairs filled, sorts them in place and pads the result to a
 * multiple of four.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleSortOrder.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

namespace
{
// Unsigned order matches float order for non-negative values and reverses it for negative ones:
// -10 gives 0xC1200000 and -2 gives 0xC0000000, so -10 sorts first.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

inline bool Greater(const ParticleSortPair& a, const ParticleSortPair& b)
{
    return a.key > b.key;
}

inline void Order3(ParticleSortPair* p, ptrdiff_t x, ptrdiff_t y, ptrdiff_t z)
{
    if (Greater(p[y], p[x]))
        std::swap(p[y], p[x]);
    if (Greater(p[z], p[y]))
        std::swap(p[z], p[y]);
    if (Greater(p[y], p[x]))
        std::swap(p[y], p[x]);
}
} // namespace

void ComputeParticleSortKeys(ParticleSortPair* pairs, const float plane[4], const ParticleArrays& particles,
                             uint16_t sortMode)
{
    const size_t count = particles.GetParticleCount();
    const float* px = particles.position[0].data();
    const float* py = particles.position[1].data();
    const float* pz = particles.position[2].data();
    const float* age = particles.agePercent.data();
    for (size_t i = 0; i < count; ++i)
    {
        float key;
        switch (sortMode)
        {
        case 1:
        {
            const float d = plane[0] * px[i] + plane[1] * py[i] + plane[2] * pz[i] + plane[3];
            key = d < kParticleSortCameraPlaneKey ? d : kParticleSortCameraPlaneKey;
            break;
        }
        case 2:
            // Ages 30 and 90 give keys 70 and 10, so the younger comes first. Without the clamp,
            // an age above 100 would set the sign bit and sort ahead of the non-negative keys.
            key = std::max(100.0f - age[i], 0.0f);
            break;
        case 3:
            key = age[i];
            break;
        default:
            return;
        }
        pairs[i] = ParticleSortPair{uint32_t(i), Bits(key)};
    }
}

// Quicksort that recurses into the smaller part and loops on the larger, which keeps the recursion
// depth logarithmic. The budget shrinks by about a quarter per partition; once it is below 1, heap
// sort takes over, which bounds the cost of uneven splits. Equal keys may change their relative
// order.
void SortParticleKeys(ParticleSortPair* first, ParticleSortPair* last, ptrdiff_t budget)
{
    for (;;)
    {
        const ptrdiff_t n = last - first;
        if (n <= 31)
        {
            for (ptrdiff_t k = 1; k < n; ++k)
                for (ptrdiff_t j = k; j > 0 && Greater(first[j], first[j - 1]); --j)
                    std::swap(first[j], first[j - 1]);
            return;
        }
        if (budget < 1)
        {
            // A heap whose top is the smallest key, so that the sorted range ends descending.
            auto less = [](const ParticleSortPair& a, const ParticleSortPair& b) { return Greater(a, b); };
            std::make_heap(first, last, less);
            std::sort_heap(first, last, less);
            return;
        }
        const ptrdiff_t m = n - 1;
        const ptrdiff_t mid = m / 2;
        if (m <= 64)
            Order3(first, 0, mid, m);
        else
        {
            // Takes the median of three medians; the last call leaves it at mid, where the shorter
            // path also leaves its median.
            const ptrdiff_t s = m / 8;
            Order3(first, 0, s, 2 * s);
            Order3(first, mid - s, mid, mid + s);
            Order3(first, m - 2 * s, m - s, m);
            Order3(first, s, mid, m - s);
        }
        std::swap(first[mid], first[m]);
        const ParticleSortPair pivot = first[m];
        ptrdiff_t i = -1, j = m;
        for (;;)
        {
            // Both scans stop at keys equal to the pivot, so a range of identical keys splits near
            // the middle.
            do
                ++i;
            while (i < m && Greater(first[i], pivot));
            do
                --j;
            while (j > 0 && Greater(pivot, first[j]));
            if (i < j)
                std::swap(first[i], first[j]);
            else
                break;
        }
        std::swap(first[i], first[m]);
        budget = budget / 2 + budget / 4;
        const ptrdiff_t left = i, right = n - i - 1;
        if (left < right)
        {
            SortParticleKeys(first, first + i, left);
            first = first + i + 1;
        }
        else
        {
            SortParticleKeys(first + i + 1, last, right);
            last = first + i;
        }
    }
}

void SortParticlesForRendering(const Matrix4x4f& systemToView, const Matrix4x4f& inverseSystemToView,
                               const ParticleArrays& particles, uint16_t sortMode,
                               ParticleRenderAttributes& attributes)
{
    const size_t count = particles.GetParticleCount();
    if (count == 0 || attributes.sortOrder == nullptr)
        return;
    // Row 2 is the view z axis in system space and the inverse's translation is the camera
    // position there, so the distance key is measured from the camera along that axis.
    float nx = systemToView.Get(2, 0), ny = systemToView.Get(2, 1), nz = systemToView.Get(2, 2);
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length > 0.0f)
    {
        nx /= length;
        ny /= length;
        nz /= length;
    }
    const float cx = inverseSystemToView.Get(0, 3), cy = inverseSystemToView.Get(1, 3),
                cz = inverseSystemToView.Get(2, 3);
    const float plane[4] = {nx, ny, nz, -(nx * cx + ny * cy + nz * cz)};
    ComputeParticleSortKeys(attributes.sortOrder, plane, particles, sortMode);
    SortParticleKeys(attributes.sortOrder, attributes.sortOrder + count, ptrdiff_t(count));
    // With 5 particles, entries 5 to 7 repeat entry 4, so the array needs room for the count
    // rounded up to a multiple of four.
    for (size_t k = count; (k & 3) != 0; ++k)
        attributes.sortOrder[k] = attributes.sortOrder[count - 1];
}
