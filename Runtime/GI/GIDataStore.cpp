/*
 * Locates, opens and reads the section files of systems and probe sets, and keeps the results in
 * maps keyed by hash. A load goes through LoadSection, which builds the path, opens the file and
 * hands a stream to a reader lambda; the lambda stores its result only once the read has
 * succeeded. Completed loads enter a set of new hashes, which CommitLoaded moves into the loaded
 * sets. Unloading removes a hash from the map and from both sets, so these stay in step.
 */
#include "Runtime/GI/GIDataStore.h"
#include <cstring>
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/GI/GIFileStream.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/SpookyHash.h"
#include "Runtime/Utilities/StringFormat.h"

const char* const kGIExtensionVisibility = "vis";
const char* const kGIExtensionDirectional = "rgb";
const char* const kGIExtensionChartMask = "ecm";
const char* const kGIExtensionClusterAlbedo = "caw";
const char* const kGIExtensionPositions = "pos";

namespace
{
const char kArchivePrefix[] = "archive:/";

// A relative folder is made absolute after the join; without a file system the joined path is used
// as it is.
EngineString JoinForOpen(const EngineString& folder, const EngineString& relativePath)
{
    EngineString joined = AppendPathName(folder, relativePath);
    FileSystem* fs = GetFileSystem();
    if (fs != nullptr && !fs->IsAbsolutePath(folder.c_str()))
        joined = fs->ToAbsolutePath(joined.c_str());
    return joined;
}

// Asks for one element of the full size, so a short read does not count as an element and fails.
// Callers skip the call when a block has zero length.
bool ReadExact(gikit::IGeoStream& stream, void* destination, uint64_t size)
{
    return stream.Read(destination, size, 1) == 1;
}
} // namespace

Hash128 Hash128Set::ContentHash() const
{
    // Each element in order, 16 bytes at a time, seeded with the running value: all zero when empty.
    uint64_t h1 = 0, h2 = 0;
    for (const Hash128& hash : m_Hashes)
        SpookyHash::Hash128(hash.bytes, sizeof(hash.bytes), &h1, &h2);
    Hash128 result;
    // Takes the bytes by shifting, lowest first, so this step does not depend on the machine's
    // byte order: h1 = 0x0102 gives the bytes 2, 1, 0 and so on.
    for (int i = 0; i < 8; ++i)
    {
        result.bytes[i] = uint8_t(h1 >> (8 * i));
        result.bytes[8 + i] = uint8_t(h2 >> (8 * i));
    }
    return result;
}

size_t Hash128Set::Difference(const Hash128Set& wanted, std::vector<Hash128>& toAdd, std::vector<Hash128>& toRemove) const
{
    toAdd.clear();
    toRemove.clear();
    // Both lists are cleared before this early return, so equal sets leave them empty rather than
    // holding old results.
    if (ContentHash() == wanted.ContentHash())
        return 0;
    auto current = m_Hashes.begin();
    auto other = wanted.m_Hashes.begin();
    // Walks both sorted sets side by side; the smaller head is missing from the other set. From
    // {1, 3} to {2, 3}: 1 goes to toRemove, 2 to toAdd, then both 3s are passed over, and the
    // result is 2. The end tests come before the comparisons so that an end iterator is not
    // dereferenced.
    while (current != m_Hashes.end() || other != wanted.m_Hashes.end())
    {
        if (other == wanted.m_Hashes.end() || (current != m_Hashes.end() && *current < *other))
            toRemove.push_back(*current++);
        else if (current == m_Hashes.end() || *other < *current)
            toAdd.push_back(*other++);
        else
            ++current, ++other;
    }
    return toAdd.size() + toRemove.size();
}

EngineString PlatformExtension(const char* tag, int platformId)
{
    return Format("%s.%s", tag, gikit::PlatformName(platformId));
}

EngineString HashToHex(const Hash128& hash)
{
    static const char kDigits[] = "0123456789abcdef";
    char text[33];
    for (int i = 0; i < 16; ++i)
    {
        // High half first: the byte 0xAF becomes "af".
        text[2 * i] = kDigits[hash.bytes[i] >> 4];
        text[2 * i + 1] = kDigits[hash.bytes[i] & 15];
    }
    text[32] = 0;
    return EngineString(text);
}

EngineString SectionPath(const Hash128& hash, const char* extension)
{
    const EngineString hex = HashToHex(hash);
    // The precision in %.2s cuts the first use of the digits to two, so a hash starting with 3f
    // lies in the folder "3f".
    return Format("%.2s/%s.%s", hex.c_str(), hex.c_str(), extension);
}

bool OpenGIFile(FileAccessor& file, const EngineString& folder, const EngineString& relativePath, bool quiet)
{
    if (file.OpenPath(JoinForOpen(folder, relativePath).c_str(), kReadMode, 3))
        return true;
    // The length leaves out the terminating zero, which makes this a prefix test. A folder
    // "archive:/x/GI/Level1" falls back to "archive:/x/Lightmaps".
    if (std::strncmp(folder.c_str(), kArchivePrefix, sizeof(kArchivePrefix) - 1) == 0)
    {
        const EngineString base = DeleteLastPathNameComponent(DeleteLastPathNameComponent(folder));
        const EngineString fallback = AppendPathName(base, EngineString("Lightmaps"));
        if (file.OpenPath(JoinForOpen(fallback, relativePath).c_str(), kReadMode, 3))
            return true;
    }
    if (!quiet)
        SK_LOG_ERROR(Format("Failed opening GI file: '%s'.\n", relativePath.c_str()).c_str());
    return false;
}

bool ReadVisibilityData(gikit::IGeoStream& stream, std::vector<uint8_t>& out)
{
    uint32_t length = 0;
    if (!ReadExact(stream, &length, 4))
        return false;
    if (uint64_t(length) > stream.BytesLeft())
        return false;
    // Read into a local block and moved out only after the fix-up, so a failure leaves out as it
    // was. A zero length skips the read but still has to pass FixUpVisibilityData.
    std::vector<uint8_t> block(length);
    if (length != 0 && !ReadExact(stream, block.data(), length))
        return false;
    if (!stream.IsOk() || !gikit::FixUpVisibilityData(block.data(), block.size()))
        return false;
    out = std::move(block);
    return true;
}

bool ReadChartMask(gikit::IGeoStream& stream, ChartMask& out)
{
    int32_t size[2] = {0, 0};
    if (!ReadExact(stream, &size[0], 4) || !ReadExact(stream, &size[1], 4))
        return false;
    if (size[0] < 0 || size[1] < 0)
        return false;
    // Widened before multiplying: 65536 x 65536 is 2^32, which would wrap to 0 in 32 bits and pass
    // as an empty mask.
    const uint64_t texels = uint64_t(size[0]) * uint64_t(size[1]);
    ChartMask mask;
    mask.width = size[0];
    mask.height = size[1];
    // A mask with a zero side is accepted without texels and keeps the width and height it was
    // given.
    if (texels != 0)
    {
        if (texels > stream.BytesLeft() / 4)
            return false;
        mask.texels.resize(texels);
        if (stream.Read(mask.texels.data(), 4, texels) != texels)
            return false;
    }
    out = std::move(mask);
    return true;
}

bool ReadProbeSetPositions(gikit::IGeoStream& stream, ProbeSetPositions& out)
{
    uint32_t count = 0;
    if (!ReadExact(stream, &count, 4))
        return false;
    // With 40 bytes left, 40 / 16 allows at most 2 records. The records are read straight into
    // ProbePosition, so its layout has to match the file's.
    if (uint64_t(count) > stream.BytesLeft() / sizeof(ProbePosition))
        return false;
    ProbeSetPositions positions;
    positions.positions.resize(count);
    if (count != 0 && stream.Read(positions.positions.data(), sizeof(ProbePosition), count) != count)
        return false;
    out = std::move(positions);
    return true;
}

// The reader returns false to refuse the section, which is logged here; a failed open has already
// been logged by OpenGIFile. The stream reads from the local file, so a reader must not keep the
// stream.
template <class Reader>
bool GIDataStore::LoadSection(const Hash128& hash, const EngineString& folder, const char* extension, Reader reader)
{
    const EngineString path = SectionPath(hash, extension);
    FileAccessor file;
    if (!OpenGIFile(file, folder, path, false))
        return false;
    GIFileStream stream(file);
    if (!reader(stream))
    {
        SK_LOG_ERROR(Format("Failed reading from: '%s'.\n", path.c_str()).c_str());
        return false;
    }
    return true;
}

bool GIDataStore::LoadSystemGroup(const Hash128& hash, const EngineString& folder)
{
    // The temporary string from PlatformExtension lives until this whole call ends, so its c_str()
    // stays valid inside LoadSection.
    const bool core = LoadSection(hash, folder, PlatformExtension("rsc").c_str(), [&](gikit::IGeoStream& s) {
        std::unique_ptr<gikit::RadSystemCore> read = gikit::ReadRadSystemCore(s, 4);
        if (!read)
            return false;
        m_Systems[hash].radiosityCore = std::move(read);
        return true;
    });
    // Nothing of the group has been stored at this point, so sections that LoadSystemData stored
    // earlier stay in place.
    if (!core)
        return false;
    const bool directionality = LoadSection(hash, folder, kGIExtensionDirectional, [&](gikit::IGeoStream& s) {
        std::unique_ptr<gikit::GeoRGBXTexture> image(new gikit::GeoRGBXTexture);
        if (!image->Read(s, -1))
            return false;
        m_Systems[hash].directionality = std::move(image);
        return true;
    });
    // The && skips the chart mask file after a failed directionality, so the single test below
    // covers both failures.
    const bool chartMask = directionality &&
                           LoadSection(hash, folder, kGIExtensionChartMask, [&](gikit::IGeoStream& s) {
                               std::unique_ptr<ChartMask> mask(new ChartMask);
                               if (!ReadChartMask(s, *mask))
                                   return false;
                               m_Systems[hash].chartMask = std::move(mask);
                               return true;
                           });
    if (!chartMask)
    {
        UnloadSystemData(hash);
        return false;
    }
    // Reached only with core, directionality and chart mask stored, so a hash in the new set has
    // its whole group.
    m_NewSystems.Insert(hash);
    return true;
}

bool GIDataStore::LoadSystemData(const Hash128& hash, const EngineString& folder)
{
    // Each result is kept in its own variable and combined at the end; joining the calls with &&
    // would stop at the first failure and leave later sections unread.
    const bool workspace = LoadSection(hash, folder, PlatformExtension("iws").c_str(), [&](gikit::IGeoStream& s) {
        std::unique_ptr<gikit::InputWorkspace> read = gikit::ReadInputWorkspace(s, -1);
        if (!read)
            return false;
        m_Systems[hash].inputWorkspace = std::move(read);
        return true;
    });
    const bool visibility = LoadSection(hash, folder, kGIExtensionVisibility, [&](gikit::IGeoStream& s) {
        std::vector<uint8_t> block;
        if (!ReadVisibilityData(s, block))
            return false;
        RadiosityData& data = m_Systems[hash];
        data.visibilityData = std::move(block);
        // Set apart from the data because an empty vector alone cannot tell a loaded block of zero
        // bytes from one that was not loaded.
        data.hasVisibilityData = true;
        return true;
    });
    const bool group = LoadSystemGroup(hash, folder);
    const bool material = LoadSection(hash, folder, kGIExtensionClusterAlbedo, [&](gikit::IGeoStream& s) {
        std::unique_ptr<gikit::ClusterAlbedoWorkspaceMaterialData> read =
            gikit::ReadClusterAlbedoWorkspaceMaterialData(s, 0);
        if (!read)
            return false;
        m_Systems[hash].clusterMaterialData = std::move(read);
        return true;
    });
    return workspace && visibility && group && material;
}

bool GIDataStore::LoadProbeSetData(const Hash128& hash, const EngineString& folder)
{
    const bool core = LoadSection(hash, folder, PlatformExtension("rpc").c_str(), [&](gikit::IGeoStream& s) {
        std::unique_ptr<gikit::RadProbeSetCore> read = gikit::ReadRadProbeSetCore(s, 255);
        if (!read)
            return false;
        m_ProbeSets[hash].core = std::move(read);
        return true;
    });
    if (!core)
        return false;
    const bool positions = LoadSection(hash, folder, kGIExtensionPositions, [&](gikit::IGeoStream& s) {
        std::unique_ptr<ProbeSetPositions> read(new ProbeSetPositions);
        if (!ReadProbeSetPositions(s, *read))
            return false;
        m_ProbeSets[hash].positions = std::move(read);
        return true;
    });
    if (!positions)
    {
        // Drops the core stored above, so no entry is left with a core but no positions.
        UnloadProbeSetData(hash);
        return false;
    }
    m_NewProbeSets.Insert(hash);
    return true;
}

void GIDataStore::UnloadSystemData(const Hash128& hash)
{
    // Also runs when a reload fails partway, so a hash committed earlier leaves the loaded set
    // too. Pointers from FindSystem to this entry end here.
    m_Systems.erase(hash);
    m_LoadedSystems.Erase(hash);
    m_NewSystems.Erase(hash);
}

void GIDataStore::UnloadProbeSetData(const Hash128& hash)
{
    m_ProbeSets.erase(hash);
    m_LoadedProbeSets.Erase(hash);
    m_NewProbeSets.Erase(hash);
}

void GIDataStore::CommitLoaded()
{
    // Merge before clearing, or the new hashes would be lost. A hash already in the loaded set is
    // not added twice.
    m_LoadedSystems.Merge(m_NewSystems);
    m_NewSystems.Clear();
    m_LoadedProbeSets.Merge(m_NewProbeSets);
    m_NewProbeSets.Clear();
}

const RadiosityData* GIDataStore::FindSystem(const Hash128& hash) const
{
    // The pointer goes into the map's node and survives loads of other hashes. A non-null result
    // does not mean that all sections are there, since LoadSystemData can fail and still leave
    // some stored; test the members before use.
    auto it = m_Systems.find(hash);
    return it == m_Systems.end() ? nullptr : &it->second;
}

const ProbeSetData* GIDataStore::FindProbeSet(const Hash128& hash) const
{
    auto it = m_ProbeSets.find(hash);
    return it == m_ProbeSets.end() ? nullptr : &it->second;
}
