#pragma once
// LightProbes: the light probes of a scene (class "LightProbes", a NamedObject that the lightmap
// settings' "m_LightProbes" reference names). Its LightProbeData holds the probe positions and
// their tetrahedralization: space inside the probes' convex hull is filled with tetrahedra, space
// outside it with outer cells, one per hull triangle, bounded by the triangle and the rays that
// leave its corners (one hull ray per probe). FindTetrahedronWeights walks from cell to
// neighbouring cell towards a position, starting at the cell found for the same renderer the last
// time (the base renderer keeps that index), and gives four interpolation weights of the cell's
// corner probes.
//
// Stored form (version 1), after "m_Name":
//   "m_Data" ("LightProbeData"): "m_Tetrahedra" (vector of "Tetrahedron": ints "indices[0]" ..
//     "indices[3]", "neighbors[0]" .. "neighbors[3]", floats "matrix[0]" .. "matrix[8]",
//     "vector[0]" .. "vector[2]"; 80 bytes each), "m_HullRays" (vector of Vector3f),
//     "m_ProbeSets" (vector of "LightProbeSetIndex": Hash128 "m_Hash", ints "m_Offset",
//     "m_Size"), "m_Positions" (vector of Vector3f);
//   "m_BakedCoefficients" (vector of SphericalHarmonicsL2, one per probe).
// Reading checks the tetrahedralization: a corner index outside [0, probe count) (index 3 of an
// outer cell is negative), a neighbour outside [0, cell count) or fewer hull rays than probes
// while outer cells exist refuse it with kInvalidLightProbeDataMessage, which leaves the probes
// without cells (renderers then get no probe weights). The walk itself never reads outside its
// arrays either, whatever the data: out-of-range corners are skipped and a neighbour outside the
// cells ends the walk.
//
// Probe coefficients: the data last accepted from global illumination (SetProbeData: its count
// must equal the probe count), otherwise the baked coefficients when there is one per probe.
//
// Thread rules: main thread for every change; the render node preparation jobs read the data and
// the coefficients while the main thread waits for them.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Utilities/Hash128.h"

struct PageCursor;
struct RenderNodeLightingContext;
struct RenderNodeProbeData;

// The error logged when stored light probe data names probes or cells that do not exist.
extern const char* const kInvalidLightProbeDataMessage;

// One cell of the tetrahedralization. In an outer cell corners 0-2 are the hull triangle and
// indices[3] is negative: -1 a cubic cell, another negative value a quadratic cell. neighbors[i]
// is the cell across the face opposite corner i. matrix (column by column) maps a position
// relative to corner 3 to the first three barycentric weights of a tetrahedron; in an outer cell
// matrix and vector give the coefficients of the cell's polynomial in the ray parameter.
struct Tetrahedron
{
    int32_t indices[4] = {0, 0, 0, 0};
    int32_t neighbors[4] = {0, 0, 0, 0};
    float matrix[9] = {};
    float vector[3] = {};

    static const char* GetTypeString() { return "Tetrahedron"; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 80; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    friend bool operator==(const Tetrahedron& a, const Tetrahedron& b);
};

// A probe set of global illumination: its key, the index of its first probe and one more word.
struct LightProbeSetIndex
{
    Hash128 key;
    int32_t index = 0;
    int32_t word = 0;

    static const char* GetTypeString() { return "LightProbeSetIndex"; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 24; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    friend bool operator==(const LightProbeSetIndex& a, const LightProbeSetIndex& b)
    {
        return a.key == b.key && a.index == b.index && a.word == b.word;
    }
};

class LightProbeData
{
public:
    static const char* GetTypeString() { return "LightProbeData"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    int32_t GetProbeCount() const { return int32_t(positions.size()); }
    int32_t GetTetrahedronCount() const { return int32_t(tetrahedra.size()); }

    // The walk towards position from the cell `index` (below 0 or not below the cell count: cell
    // 0), at most one step per cell. Leaves the cell where it stops in `index` and that cell's
    // weights in `weights` (also when the steps run out); rayParameter is written only when an
    // outer cell is visited. Nothing is written without cells.
    void FindTetrahedronWeights(const Vector3f& position, int32_t& index, float weights[4],
                                float& rayParameter) const;
    // The weights of an outer cell with hull triangle `corners`: (0, 0, 0, -1) when the position
    // lies on the inner side of the triangle, else the barycentric weights of the position in the
    // triangle moved out along the hull rays by the cell's ray parameter, and w3 = 0.
    static void GetOuterCellWeights(const Vector3f corners[3], const dynamic_array<Vector3f>& hullRays,
                                    const Vector3f& position, const Tetrahedron& cell, float weights[4],
                                    float& rayParameter);
    // True when every corner index names a probe (index 3 of an outer cell aside), every
    // neighbour names a cell and outer cells have their hull rays; otherwise false with the
    // offending cell in badCell.
    bool IsTetrahedralizationValid(int32_t& badCell) const;

    dynamic_array<Tetrahedron> tetrahedra{kMemDynamicArray};
    dynamic_array<Vector3f> hullRays{kMemDynamicArray};
    dynamic_array<LightProbeSetIndex> probeSets{kMemDynamicArray};
    dynamic_array<Vector3f> positions{kMemDynamicArray};
};

// What the render node preparation hands on for one renderer's probes.
struct LightProbeInterpolation
{
    float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float rayParameter = 0.0f;
    int32_t tetrahedron = -1;
};

class LightProbes : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(LightProbes, NamedObject)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::LightProbes;

    // A probe-set record with its key, kept sorted by key (the first 64-bit half first).
    struct ProbeSetLookupEntry
    {
        Hash128 key;
        LightProbeSetIndex record;
    };

    LightProbes(MemLabelId label, ObjectCreationMode mode);

    // Checks the stored tetrahedralization (see the header) and rebuilds the probe-set lookup.
    void AwakeFromLoad(int32_t mode) override;

    LightProbeData& GetData() { return m_Data; }
    const LightProbeData& GetData() const { return m_Data; }
    int32_t GetProbeCount() const { return m_Data.GetProbeCount(); }
    dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() { return m_BakedCoefficients; }

    // The index word of the probe set with this key, or -1.
    int32_t FindProbeSetIndex(const Hash128& key) const;
    // Rebuilds the sorted lookup from the data's probe-set records (keeping its storage).
    void RebuildProbeSetLookup();
    const dynamic_array<ProbeSetLookupEntry>& GetProbeSetLookup() const { return m_ProbeSetLookup; }

    // Accepts global illumination's probe data (one record per probe; null only when there are
    // no probes): waits for the render device's asynchronous jobs, keeps the pointer and invokes
    // the light-probes-changed callbacks. A count that does not match changes nothing.
    void SetProbeData(const dynamic_array<SphericalHarmonicsL2>* data);
    const dynamic_array<SphericalHarmonicsL2>* GetProbeData() const { return m_ProbeData; }
    // One record per probe (the accepted data, else the baked coefficients), or null.
    const SphericalHarmonicsL2* GetCoefficients() const;

    // Weights and cell of a position, the walk seeded with `previous` (-1 without cells).
    LightProbeInterpolation Interpolate(const Vector3f& position, int32_t previous) const;
    // The coefficients blended from the corner probes of an interpolation (zero without
    // coefficients; corners that name no probe are skipped).
    void BlendCoefficients(const LightProbeInterpolation& interpolation, SphericalHarmonicsL2& out) const;

protected:
    ~LightProbes() override = default;

private:
    LightProbeData m_Data;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients{kMemDynamicArray};
    dynamic_array<ProbeSetLookupEntry> m_ProbeSetLookup{kMemDynamicArray};
    const dynamic_array<SphericalHarmonicsL2>* m_ProbeData = nullptr;
};

// The scene's light probes: what the active lightmap settings' light-probes reference resolves
// to; null without lightmap settings or when the reference is empty or dangling.
LightProbes* GetSceneLightProbes();

// Points the render node preparation's probe interpolation at the scene's light probes when
// they have at least one probe (probesAvailable set); otherwise leaves the context as it is.
void SetupLightProbeLighting(RenderNodeLightingContext& lighting);
// The render node preparation's interpolation hook (userData: the LightProbes): fills the node's
// weights, ray parameter and cell, and, given scratch space, the blended coefficients; answers
// the cell (-1 without cells).
int32_t InterpolateLightProbes(const Vector3f& position, int32_t previousTetrahedron,
                               RenderNodeProbeData& out, PageCursor* scratch, void* userData);

void RegisterClass_LightProbes();
