#pragma once
// Hands one loaded system (or probe set) to the solver: its sections are taken apart for the kit
// (gikit::ParseSystemSolveData), the manager makes its AtlasedSystem, the system's two output
// textures are created in its atlas (output 0, then output 1 with the directionality image), and
// the system and its solution space are queued to the manager under the input-system id.
//
// Thread rules: main thread; the manager's worker takes the system over.
#include "Runtime/Utilities/Hash128.h"

class EnlightenSceneMapping;
class GIOutputTextures;
class HLRTManager;
struct ProbeSetData;
struct RadiosityData;
namespace gikit
{
struct Guid;
}

gikit::Guid ToGuid(const Hash128& hash);

// False (logged, nothing queued) when the kit cannot make the system from its sections ("Error
// adding GI system %s: Failed to allocate system.": a section the solver needs is missing or
// malformed) or its output textures ("...: Failed to allocate system solution space."); %s is the
// radiosity hash.
// The system's albedo size goes to albedoWidth and albedoHeight when given.
bool RegisterGISystem(HLRTManager& manager, GIOutputTextures& textures, const EnlightenSceneMapping& mapping,
                      const Hash128& inputSystemId, const Hash128& radiosityHash, const RadiosityData& data,
                      int32_t* albedoWidth = nullptr, int32_t* albedoHeight = nullptr);

// Queues a loaded probe set to the manager under its hash; false (logged, nothing queued) when its
// core is missing or malformed.
bool RegisterGIProbeSet(HLRTManager& manager, const Hash128& probeSetHash, const ProbeSetData& data);
