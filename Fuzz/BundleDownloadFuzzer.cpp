// Arbitrary bytes as a downloaded or shipped packed bundle: unpacked under the bundle tag and
// checked to be a bundle archive (the refusals must hold for any input: no crash, nothing kept on
// a refusal, an accepted bundle always an archive with nodes). Seeds: Fuzz/Seeds/BundleDownloadFuzzer,
// a packed archive, a package of text that is no archive, and a package under another tag.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "Managed/Skarrow/Presentation/BundleDownloadFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bundle;
    std::string reason;
    if (SkarrowBundleDownloads::UnpackBundle(data, size, bundle, reason))
    {
        std::string again;
        if (bundle.empty() || !SkarrowBundleDownloads::IsBundleArchive(bundle.data(), bundle.size(), again))
            __builtin_trap();
    }
    else if (!bundle.empty() || reason.empty())
        __builtin_trap();
    // The bytes themselves as a bundle file, as the cache holds them.
    std::string archiveReason;
    SkarrowBundleDownloads::IsBundleArchive(data, size, archiveReason);
    return 0;
}
