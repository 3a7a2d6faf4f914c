// Arbitrary bytes as a tagged DEFLATE package of the game's data tables, unpacked with and
// without an expected tag and with a small length limit (the refusals must hold for any input).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "Managed/Skarrow/Data/PackageFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string tag;
    std::vector<uint8_t> unpacked;
    const auto any = SkarrowPackages::Unpack(data, size, "", SkarrowPackages::kMaxPackageLength, tag, unpacked);
    if (any == SkarrowPackages::UnpackError::None)
    {
        // What unpacks packs again and gives the same data back.
        std::vector<uint8_t> repacked;
        std::vector<uint8_t> again;
        std::string tagAgain;
        if (!SkarrowPackages::Pack(unpacked.data(), unpacked.size(), tag, repacked) ||
            SkarrowPackages::Unpack(repacked.data(), repacked.size(), tag, SkarrowPackages::kMaxPackageLength,
                                    tagAgain, again) != SkarrowPackages::UnpackError::None ||
            again != unpacked)
            __builtin_trap();
    }
    std::vector<uint8_t> limited;
    SkarrowPackages::Unpack(data, size, "levels", 4096, tag, limited);
    if (limited.size() > 4096)
        __builtin_trap();
    return 0;
}
