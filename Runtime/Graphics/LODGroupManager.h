#pragma once
// LODGroupManager: per camera and per LOD group, which levels of detail are shown (one byte of
// active-level bits) and how far a cross-fade between two levels has gone (one fade value). Culling
// asks once per pass for a camera (UpdateCameraLODs); renderers derive their shader fade value from
// their group's bits and fade (ComputeRendererLODFade). Group index 0 is reserved and stays zero.
//
// A camera record is made on the camera's first query and expires once it was not computed for the
// fade duration (0.5 s). Before each computation the record grows to the manager's group count
// (new entries 0), so groups added after the record was made are served.
//
// Thread rules: the thread that runs culling; nothing is locked.
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"

class Camera;
class LODGroup;

// Fade-entry markers (bit patterns of the 32-bit fade entry).
constexpr uint32_t kLODFadePercentage = 0x80000000u; // negative zero: across the whole band
constexpr uint32_t kLODFadeAnimated = 0x80000001u;
constexpr uint32_t kLODFadeAnimatedBothWays = 0x80000003u; // also animates a change from the lower index
constexpr int kMaxLODLevels = 8;

struct LODGroupRecord
{
    Vector3f worldReferencePoint = Vector3f(0, 0, 0);
    float thresholdBelowLOD0 = 0.0f;
    float cullThreshold = 0.0f;
    uint32_t lodCount = 0;
    float thresholds[kMaxLODLevels] = {};
    // A positive float: the width of a cross-fade band below the threshold; or a marker above.
    uint32_t fades[kMaxLODLevels] = {};
    uint32_t forcedBits = 0;
};

struct LODCameraParameters
{
    bool orthographic = false;
    Vector3f position = Vector3f(0, 0, 0);
    float fieldOfView = 60.0f; // degrees
    float orthographicSize = 5.0f;
};

struct LODCameraRecord
{
    const Camera* camera = nullptr;
    double lastComputation = 0.0;
    dynamic_array<uint8_t> active;
    dynamic_array<float> fades;
};

struct LODQueryResult
{
    const uint8_t* active = nullptr;
    const float* fades = nullptr;
    int32_t count = 0;
};

class LODGroupManager
{
public:
    LODGroupManager();
    ~LODGroupManager();
    LODGroupManager(const LODGroupManager&) = delete;
    LODGroupManager& operator=(const LODGroupManager&) = delete;

    float lodBias = 1.0f;
    int32_t maximumLODLevel = 0;
    float fadeDuration = 0.5f;

    size_t GetGroupCount() const { return m_Groups.size(); }
    LODGroupRecord& GetGroup(size_t index) { return m_Groups[index]; }
    // Appends a record of the LOD group component (LODGroup.h) and answers its index, or 0 when the
    // 16-bit group indices are used up.
    int32_t AddGroup(LODGroup* owner, const LODGroupRecord& group);
    // Removes a record: the last one takes its index (its owner is told) with its camera entries.
    void RemoveGroup(int32_t index);
    // Appends a record that no component owns (tests); answers its index.
    int32_t AddGroupForTesting(const LODGroupRecord& group) { return AddGroup(nullptr, group); }
    LODGroup* GetGroupOwner(size_t index) const { return m_Owners[index]; }
    size_t GetCameraRecordCount() const { return m_Cameras.size(); }

    // The camera's state; computed again when more than 0.001 s passed since the last computation.
    void UpdateCameraLODs(LODQueryResult& result, const LODCameraParameters& parameters, const Camera* camera,
                          float timeStep);
    // Removes the records not computed for more than the fade duration (after each culling pass).
    void ExpireCameraLODRecords();
    void RemoveCameraLODRecord(const Camera* camera);

    // Seconds since start-up by default; tests set their own clock (null restores the default).
    using Clock = double (*)();
    static void SetClock(Clock clock);

private:
    void ComputeCameraLODs(const LODCameraParameters& parameters, float timeStep, LODCameraRecord& record);

    dynamic_array<LODGroupRecord> m_Groups;
    // The component of each record (null for index 0 and test records).
    dynamic_array<LODGroup*> m_Owners;
    dynamic_array<LODCameraRecord*> m_Cameras;
};

// The LOD providers culling asks for a camera: the list is sized to the provider registry (the
// manager in slot 0; no other provider, such as a terrain manager, exists in this program, so
// skipOthers changes nothing), slots without a provider null.
constexpr size_t kLODProviderCount = 1;
void CollectLODProviders(const Camera* camera, dynamic_array<LODGroupManager*>& providers, bool skipOthers);

// Writes the group's active bits and fade for the view height (reads their previous values).
void SelectGroupLOD(const LODGroupRecord& group, float viewHeight, int32_t maximumLODLevel, uint32_t startBit,
                    float fadeStep, uint8_t& active, float& fade);
// The shader fade value of a renderer in the levels `levels` of a group with these bits and fade.
float ComputeRendererLODFade(uint8_t active, uint8_t levels, float fade);

// The instance (null outside CreateLODGroupManager .. DestroyLODGroupManager).
LODGroupManager* GetLODGroupManager();
void CreateLODGroupManager();
void DestroyLODGroupManager();
