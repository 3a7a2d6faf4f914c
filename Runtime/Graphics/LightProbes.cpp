#include "Runtime/Graphics/LightProbes.h"
#include <algorithm>
#include <cmath>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/EngineCallbacks.h"

const char* const kInvalidLightProbeDataMessage =
    "Light probes '%s' refused their tetrahedralization: cell %d names a probe, a neighbour or a hull "
    "ray that does not exist (%d probes, %d cells, %d hull rays)";

static_assert(sizeof(Tetrahedron) == 80, "a stored cell is 20 packed 32-bit values");
static_assert(sizeof(LightProbeSetIndex) == 24, "a stored probe-set record is a 16-byte key and two words");

namespace
{
// Single-precision 2 pi and 4 pi, as the three-root case of the cubic uses them.
constexpr double kSingleTwoPi = double(6.2831855f);
constexpr double kSingleFourPi = double(12.566371f);
constexpr float kQuadraticEpsilon = 1e-5f;

bool IsIndexInRange(int32_t index, int32_t count)
{
    return index >= 0 && index < count;
}

// The smallest non-negative real root of t^3 + a t^2 + b t + c, or the largest root when all
// three are negative.
double SolveCubicRayParameter(double a, double b, double c)
{
    const double a3 = a / 3.0;
    const double q = b / 3.0 - a3 * a3;
    const double r = a3 * a3 * a3 - a3 * b / 2.0 + c / 2.0;
    const double d = q * q * q + r * r;
    if (d > 0.0)
    {
        const double s = std::sqrt(d);
        const double u = s - r > 0.0 ? std::pow(s - r, 1.0 / 3.0) : -std::pow(r - s, 1.0 / 3.0);
        return u - q / u - a3;
    }
    const double root = std::sqrt(-q * q * q);
    const double theta = std::acos(-r / root);
    const double h = std::pow(root, 1.0 / 3.0);
    const double g = h - q / h;
    const double roots[3] = {g * std::cos(theta / 3.0) - a3, g * std::cos((theta + kSingleTwoPi) / 3.0) - a3,
                             g * std::cos((theta + kSingleFourPi) / 3.0) - a3};
    double choice = std::max(roots[0], std::max(roots[1], roots[2]));
    for (double t : roots)
        if (t >= 0.0 && t < choice)
            choice = t;
    return choice;
}

float SolveQuadraticRayParameter(float a, float b, float c)
{
    if (std::fabs(a) >= kQuadraticEpsilon)
    {
        const float e = b * b - 4.0f * a * c;
        return e >= 0.0f ? (std::sqrt(e) - b) * (0.5f / a) : 0.0f;
    }
    return std::fabs(b) > kQuadraticEpsilon ? -c / b : 0.0f;
}
} // namespace

// --- Stored form ---------------------------------------------------------------------------------

template <class TransferFunction> void Tetrahedron::Transfer(TransferFunction& transfer)
{
    static const char* const kIndexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const kNeighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]",
                                                  "neighbors[3]"};
    static const char* const kMatrixNames[9] = {"matrix[0]", "matrix[1]", "matrix[2]",
                                                "matrix[3]", "matrix[4]", "matrix[5]",
                                                "matrix[6]", "matrix[7]", "matrix[8]"};
    static const char* const kVectorNames[3] = {"vector[0]", "vector[1]", "vector[2]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighborNames[i]);
    for (int i = 0; i < 9; ++i)
        transfer.Transfer(matrix[i], kMatrixNames[i]);
    for (int i = 0; i < 3; ++i)
        transfer.Transfer(vector[i], kVectorNames[i]);
}

bool operator==(const Tetrahedron& a, const Tetrahedron& b)
{
    return std::equal(a.indices, a.indices + 4, b.indices) &&
           std::equal(a.neighbors, a.neighbors + 4, b.neighbors) &&
           std::equal(a.matrix, a.matrix + 9, b.matrix) && std::equal(a.vector, a.vector + 3, b.vector);
}

template <class TransferFunction> void LightProbeSetIndex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(key, "m_Hash");
    transfer.Transfer(index, "m_Offset");
    transfer.Transfer(word, "m_Size");
}

template <class TransferFunction> void LightProbeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(tetrahedra, "m_Tetrahedra");
    transfer.Transfer(hullRays, "m_HullRays");
    transfer.Transfer(probeSets, "m_ProbeSets");
    transfer.Transfer(positions, "m_Positions");
}

template <class TransferFunction> void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

// --- Tetrahedral lookup --------------------------------------------------------------------------

void LightProbeData::GetOuterCellWeights(const Vector3f corners[3], const dynamic_array<Vector3f>& hullRays,
                                         const Vector3f& position, const Tetrahedron& cell, float weights[4],
                                         float& rayParameter)
{
    // 1. Which side of the hull triangle the position lies on.
    const float side = Dot(position - corners[0], Cross(corners[2] - corners[0], corners[1] - corners[0]));
    rayParameter = side;
    if (side < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return;
    }
    // 2. The polynomial's coefficients at the position.
    const float* m = cell.matrix;
    const float* k = cell.vector;
    const float a = k[0] + m[0] * position.x + m[3] * position.y + m[6] * position.z;
    const float b = k[1] + m[1] * position.x + m[4] * position.y + m[7] * position.z;
    const float c = k[2] + m[2] * position.x + m[5] * position.y + m[8] * position.z;
    // 3. and 4. The ray parameter.
    const float t =
        cell.indices[3] == -1 ? float(SolveCubicRayParameter(a, b, c)) : SolveQuadraticRayParameter(a, b, c);
    rayParameter = t;
    // 5. The triangle moved out along the rays; a ray that does not exist counts as zero.
    Vector3f moved[3];
    for (int i = 0; i < 3; ++i)
    {
        const int32_t probe = cell.indices[i];
        const Vector3f ray =
            IsIndexInRange(probe, int32_t(hullRays.size())) ? hullRays[size_t(probe)] : Vector3f(0, 0, 0);
        moved[i] = corners[i] + ray * t;
    }
    // 6.
    Vector3f barycentric;
    ComputeTriangleBarycentric(barycentric, moved, position);
    weights[0] = barycentric.x;
    weights[1] = barycentric.y;
    weights[2] = barycentric.z;
    weights[3] = 0.0f;
}

void LightProbeData::FindTetrahedronWeights(const Vector3f& position, int32_t& index, float weights[4],
                                            float& rayParameter) const
{
    const int32_t cellCount = GetTetrahedronCount();
    if (cellCount < 1)
        return;
    if (index < 0 || index >= cellCount)
        index = 0;
    const int32_t probeCount = GetProbeCount();
    int32_t steps = 0;
    int32_t previous = -1, beforePrevious = -1;
    for (;;)
    {
        const int32_t current = index;
        const Tetrahedron& cell = tetrahedra[size_t(current)];
        Vector3f corners[4] = {};
        for (int i = 0; i < 4; ++i)
            if (IsIndexInRange(cell.indices[i], probeCount))
                corners[i] = positions[size_t(cell.indices[i])];

        if (cell.indices[3] >= 0)
        {
            const Vector3f d = position - corners[3];
            const float* m = cell.matrix;
            weights[0] = m[0] * d.x + m[3] * d.y + m[6] * d.z;
            weights[1] = m[1] * d.x + m[4] * d.y + m[7] * d.z;
            weights[2] = m[2] * d.x + m[5] * d.y + m[8] * d.z;
            weights[3] = ((1.0f - weights[0]) - weights[1]) - weights[2];
        }
        else
            GetOuterCellWeights(corners, hullRays, position, cell, weights, rayParameter);

        // A NaN weight fails the comparison and counts as negative.
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return;
        // Swinging between two cells: the current one is the result.
        if (current == beforePrevious)
            return;

        // Across the face opposite the smallest weight (the later corner on a tie).
        int face = 3;
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            face = 0;
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            face = 1;
        else if (weights[2] < weights[3])
            face = 2;
        const int32_t next = cell.neighbors[face];
        // A neighbour that names no cell ends the walk in the current one.
        if (!IsIndexInRange(next, cellCount))
            return;

        // The step bound: the walk ends in the current cell, so that the index left behind is the
        // cell the weights belong to.
        if (++steps >= cellCount)
            return;
        beforePrevious = previous;
        previous = current;
        index = next;
    }
}

bool LightProbeData::IsTetrahedralizationValid(int32_t& badCell) const
{
    const int32_t probeCount = GetProbeCount();
    const int32_t cellCount = GetTetrahedronCount();
    const bool raysComplete = hullRays.size() >= positions.size();
    for (int32_t c = 0; c < cellCount; ++c)
    {
        const Tetrahedron& cell = tetrahedra[size_t(c)];
        bool valid = true;
        for (int i = 0; i < 3; ++i)
            valid = valid && IsIndexInRange(cell.indices[i], probeCount);
        const bool outer = cell.indices[3] < 0;
        valid = valid && (outer ? raysComplete : cell.indices[3] < probeCount);
        for (int i = 0; i < 4; ++i)
            valid = valid && IsIndexInRange(cell.neighbors[i], cellCount);
        if (!valid)
        {
            badCell = c;
            return false;
        }
    }
    badCell = -1;
    return true;
}

// --- LightProbes ---------------------------------------------------------------------------------

LightProbes::LightProbes(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

void LightProbes::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    int32_t badCell = -1;
    if (!m_Data.IsTetrahedralizationValid(badCell))
    {
        ReportRefusal(__FILE__, __LINE__, GetInstanceID(), kInvalidLightProbeDataMessage, GetName(), badCell,
                      m_Data.GetProbeCount(), m_Data.GetTetrahedronCount(), int32_t(m_Data.hullRays.size()));
        m_Data.tetrahedra.clear_dealloc();
    }
    RebuildProbeSetLookup();
}

int32_t LightProbes::FindProbeSetIndex(const Hash128& key) const
{
    const ProbeSetLookupEntry* end = m_ProbeSetLookup.data() + m_ProbeSetLookup.size();
    const ProbeSetLookupEntry* found = std::lower_bound(
        m_ProbeSetLookup.data(), end, key,
        [](const ProbeSetLookupEntry& entry, const Hash128& value) { return entry.key < value; });
    return found != end && found->key == key ? found->record.index : -1;
}

void LightProbes::RebuildProbeSetLookup()
{
    m_ProbeSetLookup.resize_uninitialized(0);
    for (const LightProbeSetIndex& record : m_Data.probeSets)
        m_ProbeSetLookup.push_back({record.key, record});
    std::sort(m_ProbeSetLookup.begin(), m_ProbeSetLookup.end(),
              [](const ProbeSetLookupEntry& a, const ProbeSetLookupEntry& b) { return a.key < b.key; });
}

void LightProbes::SetProbeData(const dynamic_array<SphericalHarmonicsL2>* data)
{
    const size_t count = m_Data.positions.size();
    if (data == nullptr ? count != 0 : data->size() != count)
        return;
    // Render jobs in flight may still read the coefficients being replaced.
    if (IsGfxDevicePresent())
        GetGfxDevice()->SyncAsyncJobs();
    m_ProbeData = data;
    EngineCallbacks::Get().lightProbesChanged.Invoke();
}

const SphericalHarmonicsL2* LightProbes::GetCoefficients() const
{
    const size_t count = m_Data.positions.size();
    if (count == 0)
        return nullptr;
    if (m_ProbeData != nullptr && m_ProbeData->size() == count)
        return m_ProbeData->data();
    return m_BakedCoefficients.size() == count ? m_BakedCoefficients.data() : nullptr;
}

LightProbeInterpolation LightProbes::Interpolate(const Vector3f& position, int32_t previous) const
{
    LightProbeInterpolation result;
    if (m_Data.GetTetrahedronCount() < 1)
        return result;
    result.tetrahedron = previous;
    m_Data.FindTetrahedronWeights(position, result.tetrahedron, result.weights, result.rayParameter);
    return result;
}

void LightProbes::BlendCoefficients(const LightProbeInterpolation& interpolation,
                                    SphericalHarmonicsL2& out) const
{
    out.Clear();
    const SphericalHarmonicsL2* coefficients = GetCoefficients();
    if (coefficients == nullptr || !IsIndexInRange(interpolation.tetrahedron, m_Data.GetTetrahedronCount()))
        return;
    const Tetrahedron& cell = m_Data.tetrahedra[size_t(interpolation.tetrahedron)];
    const int32_t probeCount = m_Data.GetProbeCount();
    for (int i = 0; i < 4; ++i)
        if (IsIndexInRange(cell.indices[i], probeCount) && interpolation.weights[i] != 0.0f)
            out.AddWeighted(coefficients[cell.indices[i]], interpolation.weights[i]);
}

// --- Hooks ---------------------------------------------------------------------------------------

LightProbes* GetSceneLightProbes()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    const int32_t instanceID = settings->GetLightProbes().GetInstanceID();
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->Is<LightProbes>() ? static_cast<LightProbes*>(object) : nullptr;
}

void SetupLightProbeLighting(RenderNodeLightingContext& lighting)
{
    LightProbes* probes = GetSceneLightProbes();
    if (probes == nullptr || probes->GetProbeCount() < 1)
        return;
    lighting.probesAvailable = true;
    lighting.interpolateProbes = &InterpolateLightProbes;
    lighting.userData = probes;
}

int32_t InterpolateLightProbes(const Vector3f& position, int32_t previousTetrahedron,
                               RenderNodeProbeData& out, PageCursor* scratch, void* userData)
{
    const LightProbes* probes = static_cast<const LightProbes*>(userData);
    if (probes == nullptr)
        return -1;
    const LightProbeInterpolation interpolation = probes->Interpolate(position, previousTetrahedron);
    std::copy(interpolation.weights, interpolation.weights + 4, out.weights);
    out.rayParameter = interpolation.rayParameter;
    out.tetrahedronIndex = interpolation.tetrahedron;
    out.coefficients = nullptr;
    if (scratch != nullptr && interpolation.tetrahedron >= 0 && probes->GetCoefficients() != nullptr)
    {
        // Rounded to 8 bytes: the node's next records in the scratch hold pointers.
        SphericalHarmonicsL2* blended = static_cast<SphericalHarmonicsL2*>(
            PageCursorAllocate(*scratch, (sizeof(SphericalHarmonicsL2) + 7) & ~size_t(7)));
        probes->BlendCoefficients(interpolation, *blended);
        out.coefficients = blended->sh;
    }
    return interpolation.tetrahedron;
}

void RegisterClass_LightProbes()
{
    RegisterObjectClass<LightProbes>(LightProbes::kPersistentTypeID);
}
