/*
 * Builds the byte blocks of system and probe set sections and writes each to its own file under a
 * path made from a hash and an extension. Content comes either from a small synthetic system of
 * three clusters or from solver data passed in. The gikit encoders produce most blocks, while size
 * prefixes, chart masks and positions are laid out here by hand through Append32. All files go
 * through WriteGISectionFile, and a set stops at its first failed write, leaving the files already
 * written in place.
 */
#include "Runtime/GI/GIFixtureWriter.h"
#include <cstring>
#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/ProbeSet.h"
#include "Platform/GIKit/ScenePrecompute.h"
#include "Platform/GIKit/SystemSolveData.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/GI/GIDataStore.h"

namespace
{
// Writes the lowest byte first on any machine: 258 becomes the bytes 2, 1, 0, 0. Signed sizes and
// float bits are passed through it as well.
void Append32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}
} // namespace

bool WriteGISectionFile(const EngineString& folder, const Hash128& hash, const char* extension,
                        const std::vector<uint8_t>& bytes)
{
    const EngineString path = AppendPathName(folder, SectionPath(hash, extension));
    // The section path may add a subfolder, so the parent of the final path is created, not just
    // the given folder.
    if (!CreateDirectoryRecursive(DeleteLastPathNameComponent(path)))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}

gikit::SystemSolveData FixtureSolveData(int32_t w, int32_t h)
{
    // Three clusters facing up, left and forward, fully open to the sky and the lights; cluster i
    // passes 0.1 of cluster i + 1 (mod 3). Texel t shows and is coloured by cluster t mod 3.
    gikit::SystemSolveData data;
    data.clusterCount = 3;
    data.normals = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    data.skyVisibility = {1.0f, 1.0f, 1.0f};
    data.lightVisibility = {1.0f, 1.0f, 1.0f};
    // Three rows of three, one row per cluster. The 0.1 sits at column (row + 1) mod 3, which
    // gives indices 1, 5 and 6; the last row wraps round to column 0.
    data.formFactors = {0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.0f, 0.0f};
    data.albedoWidth = data.outputWidth = w;
    data.albedoHeight = data.outputHeight = h;
    // The product is taken in 64 bits so that large sizes do not overflow. Texels run row by row:
    // at width 4, column 1 of row 1 is t = 5 and belongs to cluster 2.
    for (int64_t t = 0; t < int64_t(w) * int64_t(h); ++t)
    {
        data.outputTexelClusters.push_back(int32_t(t % 3));
        data.albedoTexelClusters.push_back(int32_t(t % 3));
    }
    return data;
}

std::vector<uint8_t> FixtureInputWorkspace(int32_t w, int32_t h)
{
    return gikit::EncodeInputWorkspace(FixtureSolveData(w, h));
}

std::vector<uint8_t> FixtureVisibility(int32_t w, int32_t h)
{
    const std::vector<uint8_t> block = gikit::EncodeVisibility(FixtureSolveData(w, h));
    std::vector<uint8_t> out;
    // This section carries its block's byte count in front, unlike those that return the encoder's
    // bytes as they are.
    Append32(out, uint32_t(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

std::vector<uint8_t> FixtureRadSystemCore(int32_t w, int32_t h)
{
    return gikit::EncodeRadSystemCore(FixtureSolveData(w, h));
}

std::vector<uint8_t> FixtureDirectionality(int32_t w, int32_t h)
{
    // All four bytes of each texel are 128, so the content depends on the size alone.
    // WriteGISystem relies on that to reuse it for real solver data.
    return gikit::EncodeSection(gikit::kTagRGBXTexture,
                                gikit::EncodeSizedPayload(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 128)));
}

std::vector<uint8_t> FixtureChartMask(int32_t w, int32_t h)
{
    // Two 32-bit sizes followed by one 32-bit cluster index per texel, so a 4 x 4 mask takes 8 +
    // 64 = 72 bytes. The i mod 3 pattern must match the texel clusters in FixtureSolveData.
    std::vector<uint8_t> out;
    Append32(out, uint32_t(w));
    Append32(out, uint32_t(h));
    for (int64_t i = 0; i < int64_t(w) * int64_t(h); ++i)
        Append32(out, uint32_t(i % 3));
    return out;
}

std::vector<uint8_t> FixtureClusterAlbedo(int32_t w, int32_t h)
{
    return gikit::EncodeClusterMaterialData(FixtureSolveData(w, h));
}

std::vector<uint8_t> FixtureProbeSetCore(uint32_t count)
{
    // Probes over the three clusters of the fixture system that see only the open sky.
    gikit::ProbeSetSolveData data;
    data.probeCount = count;
    data.clusterCount = 3;
    data.weights.assign(size_t(count) * gikit::kProbeCoefficients * 4, 0.0f);
    // Only one weight per probe is non-zero: index 3 of its block, the slot after the three
    // clusters' 0 to 2 in the first coefficient. Its value is 4 pi x 0.2820948, the constant Y00
    // summed over the whole sphere.
    for (uint32_t p = 0; p < count; ++p)
        data.weights[size_t(p) * gikit::kProbeCoefficients * 4 + 3] = 3.5449077f; // the integral of Y00
    return gikit::EncodeRadProbeSetCore(data);
}

std::vector<uint8_t> FixturePositions(uint32_t count)
{
    std::vector<uint8_t> out;
    Append32(out, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        for (int c = 0; c < 4; ++c)
        {
            // Each component gets its own value, so mixed-up probes or components show: probe 2
            // holds 2, 2.25, 2.5 and 2.75.
            const float value = float(i) + 0.25f * float(c);
            uint32_t bits;
            // Copying the bits is the well-defined way to view a float as an integer, which
            // Append32 needs.
            std::memcpy(&bits, &value, 4);
            Append32(out, bits);
        }
    }
    return out;
}

bool WriteFixtureSystem(const EngineString& folder, const Hash128& hash, int32_t w, int32_t h)
{
    return WriteGISectionFile(folder, hash, PlatformExtension("iws").c_str(), FixtureInputWorkspace(w, h)) &&
           WriteGISectionFile(folder, hash, kGIExtensionVisibility, FixtureVisibility(w, h)) &&
           WriteGISectionFile(folder, hash, PlatformExtension("rsc").c_str(), FixtureRadSystemCore(w, h)) &&
           WriteGISectionFile(folder, hash, kGIExtensionDirectional, FixtureDirectionality(w, h)) &&
           WriteGISectionFile(folder, hash, kGIExtensionChartMask, FixtureChartMask(w, h)) &&
           WriteGISectionFile(folder, hash, kGIExtensionClusterAlbedo, FixtureClusterAlbedo(w, h));
}

bool WriteFixtureProbeSet(const EngineString& folder, const Hash128& hash, uint32_t count)
{
    return WriteGISectionFile(folder, hash, PlatformExtension("rpc").c_str(), FixtureProbeSetCore(count)) &&
           WriteGISectionFile(folder, hash, kGIExtensionPositions, FixturePositions(count));
}

// The stored count comes from the positions, three floats per probe, and a leftover float or two
// is dropped. It is not compared with the count in data, so the caller must keep the two in step.
bool WriteGIProbeSet(const EngineString& folder, const Hash128& hash, const gikit::ProbeSetSolveData& data,
                     const std::vector<float>& positions)
{
    std::vector<uint8_t> stored;
    const uint32_t count = uint32_t(positions.size() / 3);
    Append32(stored, count);
    for (uint32_t i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
        {
            // Positions arrive as three floats and are stored as four, the last one being 1.
            const float value = c < 3 ? positions[size_t(i) * 3 + size_t(c)] : 1.0f;
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            Append32(stored, bits);
        }
    return WriteGISectionFile(folder, hash, PlatformExtension("rpc").c_str(), gikit::EncodeRadProbeSetCore(data)) &&
           WriteGISectionFile(folder, hash, kGIExtensionPositions, stored);
}

gikit::SystemSolveData GIOpenRoomSolveData()
{
    // Each quad is a corner and two edges, and the order of the edges decides which way it faces.
    // For the floor, (2, 0, 0) x (0, 0, -2) = (0, 4, 0), which points up; swapping the edges would
    // turn it over.
    const std::vector<gikit::SceneQuad> room = {
        {{0, 0, 2}, {2, 0, 0}, {0, 0, -2}}, // floor, facing up
        {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}},  // back wall, facing +z
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 2}},  // left wall, facing +x
        {{2, 0, 0}, {0, 0, 2}, {0, 1, 0}},  // right wall, facing -x
    };
    gikit::PrecomputeSettings settings;
    settings.samplesPerSide = 4;
    settings.texelsPerQuad = 4;
    return gikit::PrecomputeScene(room, settings);
}

bool WriteGISystem(const EngineString& folder, const Hash128& hash, const gikit::SystemSolveData& data)
{
    const std::vector<uint8_t> block = gikit::EncodeVisibility(data);
    std::vector<uint8_t> visibility;
    Append32(visibility, uint32_t(block.size()));
    visibility.insert(visibility.end(), block.begin(), block.end());
    // The chart mask covers the albedo render of twice the albedo size: each albedo texel's
    // cluster, 2 x 2 times.
    std::vector<uint8_t> chartMask;
    Append32(chartMask, uint32_t(data.albedoWidth * 2));
    Append32(chartMask, uint32_t(data.albedoHeight * 2));
    // Halving both coordinates repeats each albedo texel in a 2 x 2 block: mask columns 4 and 5
    // both read albedo column 2. The texel cluster list must hold albedoWidth x albedoHeight
    // entries.
    for (int32_t y = 0; y < data.albedoHeight * 2; ++y)
        for (int32_t x = 0; x < data.albedoWidth * 2; ++x)
            Append32(chartMask, uint32_t(data.albedoTexelClusters[size_t(y / 2) * size_t(data.albedoWidth) + size_t(x / 2)]));
    return WriteGISectionFile(folder, hash, PlatformExtension("iws").c_str(), gikit::EncodeInputWorkspace(data)) &&
           WriteGISectionFile(folder, hash, kGIExtensionVisibility, visibility) &&
           WriteGISectionFile(folder, hash, PlatformExtension("rsc").c_str(), gikit::EncodeRadSystemCore(data)) &&
           WriteGISectionFile(folder, hash, kGIExtensionDirectional,
                              FixtureDirectionality(data.outputWidth, data.outputHeight)) &&
           WriteGISectionFile(folder, hash, kGIExtensionChartMask, chartMask) &&
           WriteGISectionFile(folder, hash, kGIExtensionClusterAlbedo, gikit::EncodeClusterMaterialData(data));
}
