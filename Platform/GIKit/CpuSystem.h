#pragma once
// One radiosity system of the kit's solver: clusters with normals, sky and light visibility and
// cluster-to-cluster form factors (SystemSolveData), the cluster albedo and emission averaged from
// the user's albedo and emissive buffers, a solution space of two output textures, and the solved
// values of the last update.
//
// A solve, per cluster i (colours per channel):
//   direct_i    = sum over lights of colour x reach_i (below)
//   sky_i       = skyVisibility_i x environment
//   radiance_i  = emission_i + albedo_i x (direct_i + sky_i + bounceScale x sum_j F_ij radiance_j)
// iterated from radiance = emission + albedo x (direct + sky) for the manager's bounce count, then
//   irradiance_i = direct_i + sky_i + bounceScale x sum_j F_ij radiance_j      (output 1)
//   indirect_i   = indirectOutputScale x (irradiance_i - direct_i)             (output 0)
// written as RGBM texels into each texel of the output rectangle whose cluster id is not -1.
// Output 0 is what renderers add to the direct light they draw themselves (the lights' direct
// share stays out of it, so a realtime light is not counted twice); output 1 adds that direct
// share for renderers that draw no light of their own.
//
// A directional light reaches a cluster with lightVisibility_i x max(0, -dot(normal_i, direction)).
// A point or spot light reaches its centre p_i (clusters of data without centres are not reached):
// with L the way from p_i to the light, d its length and t = d / range (t < 1),
//   max(0, dot(normal_i, L / d)) x falloff(t)
// where falloff interpolates the light's 16-entry table linearly between its sample distances
// (1, 1, 0.681385, ... 0.0714286, 0 of the range); a spot light also needs the direction of travel
// within its cone: 0 outside half the outer angle, 1 inside half the inner angle, a smooth step
// of the angle's cosine between. Local lights are not shadowed (the visibility is that of the key
// light direction only).
//
// Thread rules: a system is changed only by its update manager's commands and solved on one
// solver thread at a time; the solved values are read after the manager's Flush.
#include <cstdint>
#include <vector>
#include "Platform/GIKit/SystemSolveData.h"

namespace gikit
{
class IGpuTexture;

// A 16-byte object id (the user's hash bytes).
struct Guid
{
    uint8_t bytes[16] = {};
    friend bool operator==(const Guid& a, const Guid& b);
    friend bool operator<(const Guid& a, const Guid& b);
};

enum LightType : int32_t
{
    kLightTypeSpot = 0,
    kLightTypeDirectional = 1,
    kLightTypePoint = 2,
};

constexpr int kLightFalloffSamples = 16;
// The normalised distances of the falloff table's entries.
extern const float kLightFalloffDistances[kLightFalloffSamples];

struct Light
{
    Guid id;
    int32_t type = kLightTypeDirectional;
    float colour[3] = {1.0f, 1.0f, 1.0f};
    // Spot and directional: the direction the light travels (unit length).
    float direction[3] = {0.0f, -1.0f, 0.0f};
    // Spot and point.
    float position[3] = {0.0f, 0.0f, 0.0f};
    float range = 0.0f;
    float falloff[kLightFalloffSamples] = {};
    // Spot: the full cone angles, radians.
    float outerAngle = 0.0f;
    float innerAngle = 0.0f;
};

// How much of a light reaches a point with the normal (the cluster rule above); direction lights
// use visibility, local ones ignore it.
float LightReach(const Light& light, const float position[3], const float normal[3], float visibility);

struct SolveSettings
{
    float bounceScale = 1.0f;
    float indirectOutputScale = 1.0f;
    // No new output when no irradiance component moved by more than this since the last output.
    float temporalCoherenceThreshold = 0.0f;
    int32_t bounceIterations = 6;
};

class CpuSystem
{
public:
    static constexpr int kOutputCount = 2;

    explicit CpuSystem(int32_t flags);
    // Frees the system (through the kit allocator with the tag "CpuSystem this" unless a derived
    // class frees itself).
    virtual void Destroy();
    virtual ~CpuSystem();

    // Takes the system's data; the albedo and emission of every cluster start at 0.
    void SetData(const Guid& id, SystemSolveData data);
    const Guid& GetId() const { return m_Id; }
    int32_t GetFlags() const { return m_Flags; }
    const SystemSolveData& GetData() const { return m_Data; }

    // The buffers hold one texel per albedo texel (albedo width x height): RGBA floats for albedo,
    // RGB floats for emission. Each cluster takes the mean of its texels. False (nothing changed)
    // when the count does not match.
    bool SetAlbedoBuffer(const float* rgba, uint64_t texelCount);
    bool SetEmissiveBuffer(const float* rgb, uint64_t texelCount);

    // The solution space: the output textures the solve writes (null entries are skipped). The
    // system takes the textures and releases them when the space is released or it is destroyed.
    void AllocateSolutionSpace(IGpuTexture* const outputs[kOutputCount]);
    void ReleaseSolutionSpace();
    bool HasSolutionSpace() const { return m_HasSolutionSpace; }
    IGpuTexture* GetOutputTexture(int index) const { return m_Outputs[index]; }

    void Solve(const std::vector<Light>& lights, const float* environment, const SolveSettings& settings);

    // 1 when the last solve wrote output that was not committed yet, else 0.
    int32_t HasNewOutput() const { return m_NewOutput ? 1 : 0; }
    void CommitOutput() { m_NewOutput = false; }
    // Called by the manager on its worker thread after each solve of the system; commits new output.
    virtual void OnOutputWritten();

    // Per-cluster RGB emission averaged from the last emissive buffer.
    const float* ClusterEmission(uint32_t cluster) const { return &m_Emission[size_t(cluster) * 3]; }
    // Per-cluster RGB values of the last solve.
    const float* ClusterRadiance(uint32_t cluster) const { return &m_Radiance[size_t(cluster) * 3]; }
    const float* ClusterIrradiance(uint32_t cluster) const { return &m_Irradiance[size_t(cluster) * 3]; }
    // The indirect irradiance of output 0.
    const float* ClusterIndirect(uint32_t cluster) const { return &m_Indirect[size_t(cluster) * 3]; }
    int32_t SolveCount() const { return m_SolveCount; }

private:
    void WriteOutput(int index, const std::vector<float>& values);

    Guid m_Id;
    int32_t m_Flags;
    SystemSolveData m_Data;
    std::vector<float> m_Albedo;
    std::vector<float> m_Emission;
    std::vector<float> m_Radiance;
    std::vector<float> m_Irradiance;
    std::vector<float> m_Indirect;
    std::vector<float> m_LastWritten;
    IGpuTexture* m_Outputs[kOutputCount] = {};
    bool m_HasSolutionSpace = false;
    bool m_NewOutput = false;
    int32_t m_SolveCount = 0;
};
} // namespace gikit
