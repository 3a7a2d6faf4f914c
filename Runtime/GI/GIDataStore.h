#pragma once
// The precomputed GI data of systems and probe sets: the file of each section (one small file per
// section, named after the object's 128-bit hash, under the scene's GI folder), the engine-side
// readers of the "vis" length prefix, "ecm" chart masks and "pos" probe positions, and the store
// that keeps what was loaded until the scene mapping no longer names it.
//
//   GIDataStore store;
//   store.LoadSystemData(hash, "GI/Level1");   // false when any section failed (logged)
//   store.CommitLoaded();                        // the newly loaded sets join the loaded sets
//   store.UnloadSystemData(hash);
//
// Every size an engine-side section gives is checked with 64-bit arithmetic against the bytes
// left in its file before anything is allocated; a negative or oversized value refuses the
// section ("Failed reading from: '%s'.\n"). Loading and unloading run on the main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include "Platform/GIKit/GIKit.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Utilities/Hash128.h"

class FileAccessor;

// A set of object hashes, in Hash128 order.
class Hash128Set
{
public:
    bool Insert(const Hash128& hash) { return m_Hashes.insert(hash).second; }
    bool Erase(const Hash128& hash) { return m_Hashes.erase(hash) != 0; }
    bool Contains(const Hash128& hash) const { return m_Hashes.count(hash) != 0; }
    size_t Size() const { return m_Hashes.size(); }
    bool Empty() const { return m_Hashes.empty(); }
    void Clear() { m_Hashes.clear(); }
    // Adds every hash of the other set.
    void Merge(const Hash128Set& other) { m_Hashes.insert(other.m_Hashes.begin(), other.m_Hashes.end()); }
    // The SpookyHash 128 of the members in order, fed one by one (16 bytes each) with the running
    // value as the seed, from zero: all zero for an empty set; equal sets hash equal.
    Hash128 ContentHash() const;
    // What turns this set into the wanted one: the wanted members it lacks (toAdd) and its members
    // the wanted set lacks (toRemove), each in order; the total count. Sets of equal content hashes
    // are taken as equal without the walk.
    size_t Difference(const Hash128Set& wanted, std::vector<Hash128>& toAdd, std::vector<Hash128>& toRemove) const;
    std::set<Hash128>::const_iterator begin() const { return m_Hashes.begin(); }
    std::set<Hash128>::const_iterator end() const { return m_Hashes.end(); }

private:
    std::set<Hash128> m_Hashes;
};

// The texels of a system's chart mask: one 32-bit chart id per texel; empty for a 0-sized mask.
struct ChartMask
{
    std::vector<uint32_t> texels;
    int32_t width = 0;
    int32_t height = 0;
};

// One probe position record: four 32-bit floats.
struct ProbePosition
{
    float value[4];
};
struct ProbeSetPositions
{
    std::vector<ProbePosition> positions;
};

// The loaded data of one system; empty members are sections that were not loaded.
struct RadiosityData
{
    std::unique_ptr<gikit::InputWorkspace> inputWorkspace;
    std::vector<uint8_t> visibilityData;
    bool hasVisibilityData = false;
    std::unique_ptr<gikit::RadSystemCore> radiosityCore;
    std::unique_ptr<gikit::ClusterAlbedoWorkspaceMaterialData> clusterMaterialData;
    std::unique_ptr<gikit::GeoRGBXTexture> directionality;
    std::unique_ptr<ChartMask> chartMask;
};

struct ProbeSetData
{
    std::unique_ptr<gikit::RadProbeSetCore> core;
    std::unique_ptr<ProbeSetPositions> positions;
};

// Section extensions.
extern const char* const kGIExtensionVisibility;   // "vis"
extern const char* const kGIExtensionDirectional;  // "rgb"
extern const char* const kGIExtensionChartMask;    // "ecm"
extern const char* const kGIExtensionClusterAlbedo; // "caw"
extern const char* const kGIExtensionPositions;    // "pos"
// A platform-dependent extension: the tag, "." and the platform's name ("iws.neo").
EngineString PlatformExtension(const char* tag, int platformId = gikit::kPlatformCurrent);

// The 32 lower-case hex digits of the hash, two per byte in byte order.
EngineString HashToHex(const Hash128& hash);
// "<first two digits>/<32 digits>.<extension>".
EngineString SectionPath(const Hash128& hash, const char* extension);
// Opens folder/relativePath for reading; inside an archive ("archive:/...") falls back to the
// folder less its last two components joined with "Lightmaps". Logs "Failed opening GI file:
// '%s'.\n" with the relative path unless quiet.
bool OpenGIFile(FileAccessor& file, const EngineString& folder, const EngineString& relativePath, bool quiet);

// Engine-side section readers; false refuses the section (nothing is kept).
bool ReadVisibilityData(gikit::IGeoStream& stream, std::vector<uint8_t>& out);
bool ReadChartMask(gikit::IGeoStream& stream, ChartMask& out);
bool ReadProbeSetPositions(gikit::IGeoStream& stream, ProbeSetPositions& out);

class GIDataStore
{
public:
    // Loads, in order and whatever failed before, the input workspace, the visibility data, the
    // group (radiosity core, directionality, chart mask) and the cluster material data. A group
    // whose core loads but whose directionality or chart mask fails unloads all data of the hash;
    // a complete group makes the hash join the newly loaded systems. True when all four loaded.
    bool LoadSystemData(const Hash128& hash, const EngineString& folder);
    // The probe-set core, then the positions; failed positions unload the hash. True when both
    // loaded; the hash then joins the newly loaded probe sets.
    bool LoadProbeSetData(const Hash128& hash, const EngineString& folder);
    void UnloadSystemData(const Hash128& hash);
    void UnloadProbeSetData(const Hash128& hash);
    // Merges the newly loaded sets into the loaded sets and empties them.
    void CommitLoaded();

    const Hash128Set& LoadedSystems() const { return m_LoadedSystems; }
    const Hash128Set& NewlyLoadedSystems() const { return m_NewSystems; }
    const Hash128Set& LoadedProbeSets() const { return m_LoadedProbeSets; }
    const Hash128Set& NewlyLoadedProbeSets() const { return m_NewProbeSets; }
    // Null when nothing of the hash is loaded.
    const RadiosityData* FindSystem(const Hash128& hash) const;
    const ProbeSetData* FindProbeSet(const Hash128& hash) const;

private:
    template <class Reader> bool LoadSection(const Hash128& hash, const EngineString& folder, const char* extension,
                                             Reader reader);
    bool LoadSystemGroup(const Hash128& hash, const EngineString& folder);

    Hash128Set m_LoadedSystems;
    Hash128Set m_NewSystems;
    std::map<Hash128, RadiosityData> m_Systems;
    Hash128Set m_LoadedProbeSets;
    Hash128Set m_NewProbeSets;
    std::map<Hash128, ProbeSetData> m_ProbeSets;
};
