/*
 * Decides, for each camera, which levels of detail every LOD group shows and how far a fade
 * between two levels has gone. Components add records by index; UpdateCameraLODs finds or makes
 * the camera's record and, unless it was computed within the last millisecond, runs SelectGroupLOD
 * over the groups, which reads the previous bits and fade and writes new ones. Index i means the
 * same group in m_Groups, m_Owners and each camera's two arrays, so removal has to keep them in
 * step. Distance is expressed as view height, so a larger value selects a coarser level.
 */
#include "Runtime/Graphics/LODGroupManager.h"
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/Memory.h"

namespace
{
LODGroupManager* s_Manager = nullptr;

double SecondsSinceStart()
{
    // Set on the first call, so the first reading is close to zero; the clock is monotonic, so
    // differences between readings are never negative.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
LODGroupManager::Clock s_Clock = &SecondsSinceStart;

float AsFloat(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

bool IsAnimated(uint32_t entry)
{
    return entry == kLODFadeAnimated || entry == kLODFadeAnimatedBothWays;
}

// On the previous bits and fade; false when it declines.
bool AnimateLODCrossFade(uint32_t marker, uint32_t bit, float step, uint8_t& active, float& fade)
{
    // A step of zero would start a fade that could not end, so the caller switches at once
    // instead.
    if (!(step > 0.0f))
        return false;
    const uint32_t previous = active;
    // Only the both-ways marker fades when the group arrives from the next finer level. The fade
    // is the finer level's share, so here it falls from 1 to 0: with a step of 0.25, the call that
    // starts the fade writes 1 and the fourth call after it leaves the new level alone.
    if ((marker & 2u) != 0)
    {
        if (previous == (bit >> 1))
        {
            active = uint8_t(bit | bit >> 1);
            fade = 1.0f;
            return true;
        }
        // The pair also matches when the group turns back in mid-fade, so the fade runs on from
        // its present value without a jump.
        if (previous == (bit | bit >> 1))
        {
            fade -= step;
            if (fade <= 0.0f)
            {
                active = uint8_t(bit);
                fade = 0.0f;
            }
            return true;
        }
    }
    // Arriving from the coarser side, the share of the finer level rises from 0 to 1. A group
    // culled by an animated last level holds the bit just past that level, so its return matches
    // here too. The mask keeps the shifted bit within the byte it is compared with.
    if (previous == ((bit << 1) & 0xffu))
    {
        active = uint8_t(bit | bit << 1);
        fade = 0.0f;
        return true;
    }
    if (previous == ((bit | bit << 1) & 0xffu))
    {
        fade += step;
        if (fade >= 1.0f)
        {
            active = uint8_t(bit);
            fade = 0.0f;
        }
        return true;
    }
    return false;
}
} // namespace

void SelectGroupLOD(const LODGroupRecord& group, float viewHeight, int32_t maximumLODLevel, uint32_t startBit,
                    float fadeStep, uint8_t& active, float& fade)
{
    // Forced bits override distance, culling and the maximum level, and end a running fade.
    if (group.forcedBits != 0)
    {
        active = uint8_t(group.forcedBits);
        fade = 0.0f;
        return;
    }
    const uint32_t count = std::min<uint32_t>(group.lodCount, kMaxLODLevels);
    // If the maximum level is not below the count, no level is left to show and the group takes
    // the culling path at every distance: two levels with a maximum of 2 are never drawn unless
    // forced.
    if (int64_t(count) > maximumLODLevel && group.cullThreshold > viewHeight)
    {
        uint32_t bit = startBit;
        // The bit and i advance together, so startBit must be the bit of the first level visited.
        // The first threshold above the view height wins, which relies on thresholds that do not
        // decrease.
        for (uint32_t i = uint32_t(std::max(maximumLODLevel, 0)); i < count; ++i, bit <<= 1)
        {
            if (!(group.thresholds[i] > viewHeight))
                continue;
            const uint32_t entry = group.fades[i];
            const float width = AsFloat(entry);
            // The markers have the sign bit set, so they cannot pass for a band width. With
            // threshold 10 and width 2, a view height of 9 shows this level and the next with fade
            // 0.5; at 8 or less this level stands alone.
            if ((entry & 0x80000000u) == 0 && width > 0.0f)
            {
                const float below = group.thresholds[i] - viewHeight;
                if (below < width)
                {
                    active = uint8_t(bit | bit << 1);
                    fade = below / width;
                }
                else
                {
                    active = uint8_t(bit);
                    fade = 0.0f;
                }
            }
            else if (entry == kLODFadePercentage)
            {
                // The percentage runs from the near edge of the level to its far edge: between
                // thresholds 4 and 8, a view height of 5 gives 0.25. Level 0 has no predecessor,
                // so the record supplies its near edge.
                const float previous = i == 0 ? group.thresholdBelowLOD0 : group.thresholds[i - 1];
                active = uint8_t(bit);
                const float band = group.thresholds[i] - previous;
                fade = band != 0.0f ? (viewHeight - previous) / band : 0.0f;
            }
            else if (IsAnimated(entry))
            {
                if (!AnimateLODCrossFade(entry, bit, fadeStep, active, fade))
                {
                    active = uint8_t(bit);
                    fade = 0.0f;
                }
            }
            else
            {
                active = uint8_t(bit);
                fade = 0.0f;
            }
            return;
        }
        active = 0;
        fade = 0.0f;
        return;
    }
    // Without an animated last level the group disappears at once.
    if (count == 0 || !IsAnimated(group.fades[count - 1]))
    {
        active = 0;
        fade = 0.0f;
        return;
    }
    // Being culled is treated as one more level past the last. With three levels, last is 4 and
    // out is 8: the bits go from 4 to 12 while the fade falls from 1, then to 8. No listed level
    // has bit 8, so nothing is drawn, yet the state remembers where a return starts.
    const uint32_t out = (1u << count) & 0xffu;
    const uint32_t last = ((1u << count) & 0xfeu) >> 1;
    if (!(fadeStep > 0.0f))
    {
        active = uint8_t(out);
        fade = 0.0f;
    }
    else if (active == last)
    {
        active = uint8_t(out | last);
        fade = 1.0f;
    }
    else if (active == (out | last))
    {
        fade -= fadeStep;
        if (!(fade > 0.0f))
        {
            active = uint8_t(out);
            fade = 0.0f;
        }
    }
    else
    {
        // Reached when already faded out, or when the group came from some other level; the latter
        // skips the fade.
        active = uint8_t(out);
        fade = 0.0f;
    }
}

float ComputeRendererLODFade(uint8_t active, uint8_t levels, float fade)
{
    const int levelCount = std::popcount(uint32_t(levels));
    if (levelCount == 1)
        return std::min(-fade, 0.0f);
    // A renderer listed in both fading levels is needed throughout, so it does not fade.
    if (levelCount == 0 || levelCount > 2 || (levels & active) == levels)
        return 0.0f;
    // At least one bit is set here, so the shift is in range. For levels 0 and 1 with levels 1 and
    // 2 active, the highest bit is 2 and bit 1 is inactive, so a fade of 0.25 gives 0.75.
    const uint32_t highest = 1u << (31 - std::countl_zero(uint32_t(levels)));
    const float v = (active & (highest >> 1)) != 0 ? fade : 1.0f - fade;
    // The result stays clear of 0, 0.5 and 1, so a fade just starting is not mistaken for the 0
    // that means no fade. Exactly 0.5 becomes 0.4999.
    if (v > 0.5f)
        return v < 0.5001f ? 0.5001f : std::min(v, 0.9999f);
    return v < 0.0001f ? 0.0001f : std::min(v, 0.4999f);
}

LODGroupManager::LODGroupManager() : m_Groups(kMemRenderer), m_Owners(kMemRenderer), m_Cameras(kMemRenderer)
{
    // Occupies index 0, which stands for "no record", so real groups start at 1.
    m_Groups.push_back(LODGroupRecord());
    m_Owners.push_back(nullptr);
}

LODGroupManager::~LODGroupManager()
{
    // Groups that outlive the manager hold no record any more; their renderers draw at every level.
    for (size_t i = 1; i < m_Owners.size(); ++i)
        if (m_Owners[i] != nullptr)
            m_Owners[i]->SetLODGroupIndex(0);
    for (LODCameraRecord* record : m_Cameras)
        SK_DELETE(record, kMemRenderer);
}

void LODGroupManager::SetClock(Clock clock)
{
    s_Clock = clock != nullptr ? clock : &SecondsSinceStart;
}

int32_t LODGroupManager::AddGroup(LODGroup* owner, const LODGroupRecord& group)
{
    // The size counts the reserved slot, so the highest index handed out is 65535, the largest a
    // uint16_t holds.
    SK_REFUSE_IF(m_Groups.size() > 0xFFFFu, 0, "LOD group refused: there are already %zu LOD groups",
                 m_Groups.size() - 1);
    m_Groups.push_back(group);
    m_Owners.push_back(owner);
    return int32_t(m_Groups.size() - 1);
}

void LODGroupManager::RemoveGroup(int32_t index)
{
    if (index <= 0 || size_t(index) >= m_Groups.size())
        return;
    // Removing index 2 of five entries moves entry 4 into slot 2 and tells its owner, whose stored
    // index would otherwise point past the end.
    const size_t last = m_Groups.size() - 1;
    if (size_t(index) != last)
    {
        m_Groups[size_t(index)] = m_Groups[last];
        m_Owners[size_t(index)] = m_Owners[last];
        // A camera's entries move with their record, so a moved group keeps its fade state.
        for (LODCameraRecord* record : m_Cameras)
            if (record->active.size() > last)
            {
                record->active[size_t(index)] = record->active[last];
                record->fades[size_t(index)] = record->fades[last];
            }
        if (LODGroup* moved = m_Owners[size_t(index)])
            moved->SetLODGroupIndex(uint16_t(index));
    }
    m_Groups.pop_back();
    m_Owners.pop_back();
    // The tail entry is cut off so that a group added later at this index starts from zero and not
    // from an old fade.
    for (LODCameraRecord* record : m_Cameras)
        if (record->active.size() > last)
        {
            record->active.resize_uninitialized(last);
            record->fades.resize_uninitialized(last);
        }
}

void CollectLODProviders(const Camera* camera, dynamic_array<LODGroupManager*>& providers, bool skipOthers)
{
    (void)camera;
    (void)skipOthers;
    providers.resize_initialized(kLODProviderCount, nullptr);
    providers[0] = GetLODGroupManager();
}

void LODGroupManager::UpdateCameraLODs(LODQueryResult& result, const LODCameraParameters& parameters,
                                       const Camera* camera, float timeStep)
{
    LODCameraRecord* record = nullptr;
    for (LODCameraRecord* candidate : m_Cameras)
        if (candidate->camera == camera)
        {
            record = candidate;
            break;
        }
    const double now = s_Clock();
    if (record == nullptr)
    {
        record = SK_NEW(LODCameraRecord, kMemRenderer)();
        record->camera = camera;
        // The clock may read about 0 at this point; -1 ensures that the test below computes a new
        // record straight away.
        record->lastComputation = -1.0;
        record->active.resize_initialized(m_Groups.size(), 0);
        record->fades.resize_initialized(m_Groups.size(), 0.0f);
        m_Cameras.push_back(record);
    }
    // Repeated queries within a millisecond share one result, whatever parameters they pass, so an
    // animated fade does not advance once per pass.
    if (now - record->lastComputation > 0.001)
    {
        record->lastComputation = now;
        ComputeCameraLODs(parameters, timeStep, *record);
    }
    // These pointers lead into the record's own arrays: they go stale when the record grows or is
    // deleted. A group added since the last computation can lie beyond count.
    result.active = record->active.data();
    result.fades = record->fades.data();
    result.count = int32_t(record->active.size());
}

void LODGroupManager::ComputeCameraLODs(const LODCameraParameters& parameters, float timeStep,
                                        LODCameraRecord& record)
{
    // Groups added since the record was made get entries of their own before anything is written.
    if (record.active.size() < m_Groups.size())
    {
        record.active.resize_initialized(m_Groups.size(), 0);
        record.fades.resize_initialized(m_Groups.size(), 0.0f);
    }
    // View height per unit of distance for perspective, or the full height for orthographic. A 60
    // degree field gives about 1.155, so 11.55 at distance 10; a bias of 2 halves that and keeps
    // finer levels twice as far out.
    float viewScale =
        parameters.orthographic
            ? 2.0f * parameters.orthographicSize
            : float(2.0 * std::tan(double(parameters.fieldOfView / 360.0f * 2.0f * 3.14159265f * 0.5f)));
    viewScale /= lodBias;
    const uint32_t startBit = 1u << std::clamp(maximumLODLevel, 0, 7);
    const float fadeStep = timeStep / fadeDuration;
    record.fades[0] = 0.0f;
    for (size_t i = 1; i < m_Groups.size(); ++i)
    {
        const LODGroupRecord& group = m_Groups[i];
        float viewHeight = viewScale;
        if (!parameters.orthographic)
        {
            const Vector3f d = parameters.position - group.worldReferencePoint;
            viewHeight = std::sqrt(viewScale * viewScale * (d.x * d.x + d.y * d.y + d.z * d.z));
        }
        SelectGroupLOD(group, viewHeight, maximumLODLevel, startBit, fadeStep, record.active[i],
                       record.fades[i]);
    }
}

void LODGroupManager::ExpireCameraLODRecords()
{
    const double now = s_Clock();
    for (size_t i = 0; i < m_Cameras.size();)
    {
        // The last record fills the gap, so i stays put to examine it as well. An expired camera
        // starts again with zeroed state on its next query.
        if (float(now - m_Cameras[i]->lastComputation) > fadeDuration)
        {
            SK_DELETE(m_Cameras[i], kMemRenderer);
            m_Cameras[i] = m_Cameras.back();
            m_Cameras.pop_back();
        }
        else
            ++i;
    }
}

void LODGroupManager::RemoveCameraLODRecord(const Camera* camera)
{
    for (size_t i = 0; i < m_Cameras.size(); ++i)
        if (m_Cameras[i]->camera == camera)
        {
            SK_DELETE(m_Cameras[i], kMemRenderer);
            m_Cameras[i] = m_Cameras.back();
            m_Cameras.pop_back();
            return;
        }
}

LODGroupManager* GetLODGroupManager()
{
    return s_Manager;
}

void CreateLODGroupManager()
{
    if (s_Manager == nullptr)
        s_Manager = SK_NEW(LODGroupManager, kMemRenderer)();
}

void DestroyLODGroupManager()
{
    // The pointer is cleared only after the destructor has told the remaining owners to drop their
    // indices, so GetLODGroupManager still answers during those calls.
    if (s_Manager != nullptr)
        SK_DELETE(s_Manager, kMemRenderer);
    s_Manager = nullptr;
}
