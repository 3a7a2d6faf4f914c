#pragma once
// One radiosity system of the kit's solver: clusters with normals, sky and light visibility and
// cluster-to-cluster form factors (SystemSolveData), the cluster albedo and emission averaged from
// the user's albedo and emissive buffers, a solution space of two output textures, and the solved
// values of the last update.
//
// A solve, per cluster i (colours per channel):
//   direct_i    = lightVisibility_i x sum over lights of colour x max(0, -dot(normal_i, direction))
//   sky_i       = skyVisibility_i x environment
//   radiance_i  = emission_i + albedo_i x (direct_i + sky_i + bounceScale x sum_j F_ij radiance_j)
// iterated from radiance = emission + albedo x (direct + sky) for the manager's bounce count, then
//   irradiance_i = direct_i + sky_i + bounceScale x sum_j F_ij radiance_j      (output 0)
//   indirect_i   = indirectOutputScale x (irradiance_i - direct_i)             (output 1)
// written as RGBM texels into each texel of the output rectangle whose cluster id is not -1.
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

struct Light
{
    Guid id;
    float colour[3] = {1.0f, 1.0f, 1.0f};
    // The direction the light travels (unit length).
    float direction[3] = {0.0f, -1.0f, 0.0f};
};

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

    // Per-cluster RGB values of the last solve.
    const float* ClusterRadiance(uint32_t cluster) const { return &m_Radiance[size_t(cluster) * 3]; }
    const float* ClusterIrradiance(uint32_t cluster) const { return &m_Irradiance[size_t(cluster) * 3]; }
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
