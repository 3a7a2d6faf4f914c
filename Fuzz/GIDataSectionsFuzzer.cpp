// Feeds arbitrary bytes to every reader of GI data sections: the engine-side "vis", "ecm" and
// "pos" readers, the illumination kit's section readers, and the kit's solver-data parse over an
// input workspace, a radiosity core and material data read in turn with the rest as the visibility
// block. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <vector>
#include "Platform/GIKit/GIKit.h"
#include "Platform/GIKit/SystemSolveData.h"
#include "Runtime/GI/GIDataStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (gikit::SetMessageHook([](const std::string&) {}), true);
    (void)quiet;
    if (size == 0)
        return 0;
    gikit::MemoryStream stream(std::vector<uint8_t>(data + 1, data + size));
    switch (data[0] % 10)
    {
    case 0: { std::vector<uint8_t> block; ReadVisibilityData(stream, block); break; }
    case 1: { ChartMask mask; ReadChartMask(stream, mask); break; }
    case 2: { ProbeSetPositions positions; ReadProbeSetPositions(stream, positions); break; }
    case 3: gikit::ReadInputWorkspace(stream, -1); break;
    case 4: gikit::ReadRadSystemCore(stream, 4); break;
    case 5: gikit::ReadRadProbeSetCore(stream, 255); break;
    case 6: gikit::ReadClusterAlbedoWorkspaceMaterialData(stream, 0); break;
    case 7: { gikit::GeoRGBXTexture texture; texture.Read(stream, -1); break; }
    case 8: { std::vector<uint8_t> block(data + 1, data + size); gikit::FixUpVisibilityData(block.data(), block.size()); break; }
    default:
    {
        auto workspace = gikit::ReadInputWorkspace(stream, -1);
        auto core = gikit::ReadRadSystemCore(stream, 4);
        auto material = gikit::ReadClusterAlbedoWorkspaceMaterialData(stream, 0);
        if (!workspace || !core || !material)
            break;
        std::vector<uint8_t> visibility(size_t(stream.BytesLeft()));
        if (!visibility.empty())
            stream.Read(visibility.data(), 1, visibility.size());
        gikit::SystemSolveData solveData;
        gikit::ParseSystemSolveData(*workspace, visibility.data(), visibility.size(), *core, *material, solveData);
        break;
    }
    }
    return 0;
}
