// The packed bundle form (BundleDownloadFormat.h): unpacking and the archive check.
#include "Managed/Skarrow/Presentation/BundleDownloadFormat.h"
#include "Managed/Skarrow/Data/PackageFormat.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Memory/Memory.h"

namespace SkarrowBundleDownloads
{
// Turns a packed bundle into checked archive bytes and packs bundles the same way. UnpackBundle
// limits the size, unpacks under the bundle tag and hands the result to IsBundleArchive, which
// opens it in memory and looks at its node list. The first step that fails sets the reason and
// ends the work.
bool IsBundleArchive(const uint8_t* bytes, size_t size, std::string& reason)
{
    if (size == 0)
    {
        reason = "the bundle is empty";
        return false;
    }
    FileEntryData entry;
    MakeMemoryFileEntry(entry, kMemFile, kReadMode, const_cast<uint8_t*>(bytes), size, false);
    ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
    const int opened = reader->Initialize(entry, 0);
    bool ok = false;
    // Zero means opened; a positive result is reported as truncated data and a negative one as no
    // archive.
    if (opened != 0)
        reason = opened > 0 ? "the bundle archive ends too early" : "the bytes are no bundle archive";
    else if (!reader->AreNodesKnown() || reader->GetNodes().empty())
        reason = "the bundle archive lists no files";
    else
        ok = true;
    // Only an opened archive is closed, but the reader is released on both paths.
    if (opened == 0)
        reader->CloseFile();
    reader->Release();
    return ok;
}

bool UnpackBundle(const uint8_t* packed, size_t size, std::vector<uint8_t>& bundle, std::string& reason)
{
    bundle.clear();
    // Checked before any unpacking: exactly 67108864 bytes pass, one more is refused.
    if (size > kMaxDownloadBytes)
    {
        reason = "the packed bundle is larger than " + std::to_string(kMaxDownloadBytes) + " bytes";
        return false;
    }
    std::string tag;
    const SkarrowPackages::UnpackError error =
        SkarrowPackages::Unpack(packed, size, kBundleEntry, SkarrowPackages::kMaxPackageLength, tag, bundle);
    if (error != SkarrowPackages::UnpackError::None)
    {
        reason =
            std::string("the packed bundle does not unpack: ") + SkarrowPackages::DescribeUnpackError(error);
        // Callers get an empty vector with every false result, never partial output.
        bundle.clear();
        return false;
    }
    if (!IsBundleArchive(bundle.data(), bundle.size(), reason))
    {
        bundle.clear();
        return false;
    }
    return true;
}

bool PackBundle(const uint8_t* bundle, size_t size, std::vector<uint8_t>& packed)
{
    // Uses the same tag that UnpackBundle expects; neither the size nor the archive form is
    // checked here.
    return SkarrowPackages::Pack(bundle, size, kBundleEntry, packed);
}
} // namespace SkarrowBundleDownloads
