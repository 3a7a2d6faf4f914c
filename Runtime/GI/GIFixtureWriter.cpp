#include "Runtime/GI/GIFixtureWriter.h"
#include <cstring>
#include "Platform/GIKit/GIKit.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/GI/GIDataStore.h"

namespace
{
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
    if (!CreateDirectoryRecursive(DeleteLastPathNameComponent(path)))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}

std::vector<uint8_t> FixtureInputWorkspace()
{
    return gikit::EncodeSection(gikit::kTagInputWorkspace, {1, 0, 0, 0});
}

std::vector<uint8_t> FixtureVisibility()
{
    const std::vector<uint8_t> block = gikit::EncodeSection(gikit::kTagVisibility, {1, 1, 1, 1});
    std::vector<uint8_t> out;
    Append32(out, uint32_t(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

std::vector<uint8_t> FixtureRadSystemCore(int32_t w, int32_t h)
{
    return gikit::EncodeSection(gikit::kTagRadSystemCore, gikit::EncodeSizedPayload(w, h, {}));
}

std::vector<uint8_t> FixtureDirectionality(int32_t w, int32_t h)
{
    return gikit::EncodeSection(gikit::kTagRGBXTexture,
                                gikit::EncodeSizedPayload(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 128)));
}

std::vector<uint8_t> FixtureChartMask(int32_t w, int32_t h)
{
    std::vector<uint8_t> out;
    Append32(out, uint32_t(w));
    Append32(out, uint32_t(h));
    for (int64_t i = 0; i < int64_t(w) * int64_t(h); ++i)
        Append32(out, uint32_t(i % 3));
    return out;
}

std::vector<uint8_t> FixtureClusterAlbedo()
{
    return gikit::EncodeSection(gikit::kTagClusterAlbedo, {2, 0, 0, 0});
}

std::vector<uint8_t> FixtureProbeSetCore()
{
    return gikit::EncodeSection(gikit::kTagRadProbeSetCore, {9, 0, 0, 0});
}

std::vector<uint8_t> FixturePositions(uint32_t count)
{
    std::vector<uint8_t> out;
    Append32(out, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        for (int c = 0; c < 4; ++c)
        {
            const float value = float(i) + 0.25f * float(c);
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            Append32(out, bits);
        }
    }
    return out;
}

bool WriteFixtureSystem(const EngineString& folder, const Hash128& hash, int32_t w, int32_t h)
{
    return WriteGISectionFile(folder, hash, PlatformExtension("iws").c_str(), FixtureInputWorkspace()) &&
           WriteGISectionFile(folder, hash, kGIExtensionVisibility, FixtureVisibility()) &&
           WriteGISectionFile(folder, hash, PlatformExtension("rsc").c_str(), FixtureRadSystemCore(w, h)) &&
           WriteGISectionFile(folder, hash, kGIExtensionDirectional, FixtureDirectionality(w, h)) &&
           WriteGISectionFile(folder, hash, kGIExtensionChartMask, FixtureChartMask(w, h)) &&
           WriteGISectionFile(folder, hash, kGIExtensionClusterAlbedo, FixtureClusterAlbedo());
}

bool WriteFixtureProbeSet(const EngineString& folder, const Hash128& hash, uint32_t count)
{
    return WriteGISectionFile(folder, hash, PlatformExtension("rpc").c_str(), FixtureProbeSetCore()) &&
           WriteGISectionFile(folder, hash, kGIExtensionPositions, FixturePositions(count));
}
