#pragma once
// Writes the section files of systems and probe sets in the layout the data store reads (for the
// data builder and tests). Each call writes one file under folder/SectionPath(hash, extension),
// creating its subfolder; false when the file could not be written.
#include <cstdint>
#include <vector>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Utilities/Hash128.h"

bool WriteGISectionFile(const EngineString& folder, const Hash128& hash, const char* extension,
                        const std::vector<uint8_t>& bytes);

namespace gikit
{
struct SystemSolveData;
struct ProbeSetSolveData;
} // namespace gikit

// The solver data of the fixture system of w x h albedo and output texels: three clusters (up,
// left, forward) open to sky and lights, each passing 0.1 of the next; texel t is cluster t mod 3.
gikit::SystemSolveData FixtureSolveData(int32_t w, int32_t h);

// The bytes of each section of a well-formed fixture system with an albedo size of w x h and a
// chart mask of the same size, and of a probe set of `count` probes.
std::vector<uint8_t> FixtureInputWorkspace(int32_t w, int32_t h);
std::vector<uint8_t> FixtureVisibility(int32_t w, int32_t h);
std::vector<uint8_t> FixtureRadSystemCore(int32_t w, int32_t h);
std::vector<uint8_t> FixtureDirectionality(int32_t w, int32_t h);
std::vector<uint8_t> FixtureChartMask(int32_t w, int32_t h);
std::vector<uint8_t> FixtureClusterAlbedo(int32_t w, int32_t h);
std::vector<uint8_t> FixtureProbeSetCore(uint32_t count);
std::vector<uint8_t> FixturePositions(uint32_t count);

// A room open at the top and the front (floor 2 x 2, back and side walls 1 high, normals inwards)
// precomputed by the kit's ray-triangle loop with the key light straight down.
gikit::SystemSolveData GIOpenRoomSolveData();
// All six sections of a system from its solver data: the directionality takes the output size, the
// chart mask twice the albedo size (the albedo render's), holding each albedo texel's cluster.
bool WriteGISystem(const EngineString& folder, const Hash128& hash, const gikit::SystemSolveData& data);

// Both sections of a probe set from its solver data and its probe positions (3 floats each).
bool WriteGIProbeSet(const EngineString& folder, const Hash128& hash, const gikit::ProbeSetSolveData& data,
                     const std::vector<float>& positions);

// All six sections of a system, or both of a probe set.
bool WriteFixtureSystem(const EngineString& folder, const Hash128& hash, int32_t w, int32_t h);
bool WriteFixtureProbeSet(const EngineString& folder, const Hash128& hash, uint32_t count);
