/*
 * Stores generated texture outputs on disk, one LZ4-compressed file per output in a folder named
 * after the material's hash, and loads them back. ReadCache runs first: it fills the results and
 * notes which outputs it found in hits. WriteCache then receives those hits and writes just the
 * others. Both keep the folder's file list and the caching manager's entry in line with what is on
 * disk, and delete files that fail. Integers in a file are little-endian, and a header is checked
 * in full before its sizes are used.
 */
#include "Runtime/Procedural/ProceduralCache.h"
#include <algorithm>
#include <cstring>
#include <ctime>
#include "Platform/Device/BackupExclusion.h"
#include "Runtime/Archives/Lz4Codec.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Building the value from single bytes makes it independent of the host's byte order and of
// alignment: the bytes 0 and 2 give 512.
uint16_t ReadU16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

uint32_t ReadU32(const uint8_t* bytes)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 128 or more
    // would be shifted into the sign bit.
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}

void WriteU32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

// The name depends on the package output id alone, so reader and writer find the same file: id 12
// gives "12.cache".
EngineString CacheFileName(const ProceduralOutputRecord& record)
{
    return EngineString(Format("%u.cache", record.PackageOutputID()).c_str());
}

EngineString JoinPath(const EngineString& folder, const EngineString& name)
{
    EngineString path(folder);
    path += "/";
    path += name;
    return path;
}

// Frees its memory on every way out of the scope. The allocation may fail, so data has to be
// checked for null before use.
struct TemporaryBlock
{
    void* data = nullptr;
    explicit TemporaryBlock(size_t size)
        : data(AllocateWithLabel(size, 16, kMemTempAlloc, kAllocateMayFail, __FILE__, __LINE__))
    {
    }
    ~TemporaryBlock() { FreeWithLabel(data, kMemTempAlloc); }
};

// Takes out every equal entry; a path that is not in the list changes nothing.
void RemovePath(std::vector<EngineString>& list, const EngineString& path)
{
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

int32_t Now()
{
    return int32_t(std::time(nullptr));
}
} // namespace

// Each byte is written in decimal, without padding or separator, so 10, 0, 255 becomes "100255".
// Changing this scheme would leave existing cache folders unfound.
EngineString CacheFolderName(const Hash128& hash)
{
    EngineString name;
    for (uint8_t byte : hash.bytes)
        name += Format("%u", unsigned(byte)).c_str();
    return name;
}

// Callers treat an empty path as "no cache available" and give up quietly.
EngineString CacheFolderPath(const ProceduralMaterialState& state)
{
    return GetCachingManager().GetCurrentCache().GetEntryPath(CacheFolderName(state.hash), true);
}

// A mip count of 0 stands for the full chain. The answer is -1 when a side is 0 or when more
// levels are claimed than the size allows, so callers must test for it before using it as a size.
int64_t SubstanceOutputByteSize(const SubstanceOutput& output)
{
    int32_t format = 0;
    EngineFormatFromKitFormat(output.pixelFormat, format);
    const int32_t mips =
        output.mipCount != 0 ? output.mipCount : CalculateMipMapCount3D(output.width, output.height, 1);
    if (output.width == 0 || output.height == 0 ||
        mips > CalculateMipMapCount3D(output.width, output.height, 1))
        return -1;
    return ComputeMipChainSize(output.width, output.height, format, mips);
}

// Needs only the header bytes, but the length of the whole file. The layout is magic at 0, width
// at 4, height at 6, pixel format at 8, channel order at 9, mip count at 10, compressed size at 12
// and uncompressed size at 16; WriteCacheFile has to match it.
bool CheckCacheHeader(const uint8_t* bytes, uint64_t fileLength, SubstanceOutput& header,
                      uint32_t& compressed, uint32_t& uncompressed)
{
    if (bytes == nullptr || fileLength < kProceduralCacheHeaderSize ||
        ReadU32(bytes) != kProceduralCacheMagic)
        return false;
    compressed = ReadU32(bytes + 12);
    uncompressed = ReadU32(bytes + 16);
    // The sum is done in 64 bits so that a huge stored size cannot wrap round to the file length.
    // A file that was cut short or has extra bytes fails here.
    if (compressed == 0 || uncompressed == 0 ||
        uint64_t(compressed) + kProceduralCacheHeaderSize != fileLength)
        return false;
    header = SubstanceOutput();
    header.width = ReadU16(bytes + 4);
    header.height = ReadU16(bytes + 6);
    header.pixelFormat = bytes[8];
    header.channelOrder = bytes[9];
    header.mipCount = bytes[10];
    int32_t engineFormat = 0;
    // The stored size must equal the one computed from the dimensions, format and mip count, so
    // the pixel buffer cannot be smaller than its description. The -1 for bad dimensions never
    // matches an unsigned size.
    return EngineFormatFromKitFormat(header.pixelFormat, engineFormat) && header.mipCount != 0 &&
           SubstanceOutputByteSize(header) == int64_t(uncompressed);
}

// On success the caller owns the pixels in output and releases them with FreeSubstanceOutput. On
// failure output is left untouched.
bool ParseCacheFile(const uint8_t* bytes, size_t size, SubstanceOutput& output)
{
    SubstanceOutput header;
    uint32_t compressed = 0, uncompressed = 0;
    if (!CheckCacheHeader(bytes, size, header, compressed, uncompressed))
        return false;
    header.pixels = static_cast<uint8_t*>(AllocateSubstancePixels(uncompressed));
    if (header.pixels == nullptr)
        return false;
    // Both sizes go in as limits and may come back changed. A stream that decodes to fewer bytes
    // than announced is refused, as the rest of the buffer would be unset.
    uint32_t sourceSize = compressed, produced = uncompressed;
    Lz4Decompressor decoder;
    if (!decoder.Decompress(bytes + kProceduralCacheHeaderSize, &sourceSize, header.pixels, &produced) ||
        produced != uncompressed)
    {
        FreeSubstanceOutput(header);
        return false;
    }
    output = header;
    return true;
}

bool ReadCacheFile(const EngineString& folder, const ProceduralOutputRecord& record, SubstanceOutput& output)
{
    const EngineString path = JoinPath(folder, CacheFileName(record));
    FileAccessor file;
    if (!file.OpenPath(path.c_str(), kReadMode, 0))
        return false;
    const uint64_t length = file.Size();
    uint8_t header[kProceduralCacheHeaderSize];
    uint64_t read = 0;
    SubstanceOutput checked;
    uint32_t compressed = 0, uncompressed = 0;
    // Nothing is allocated before the whole header checks.
    if (length < sizeof(header) || length > uint64_t(kMaxLz4Size) + sizeof(header) ||
        !file.ReadAt(0, sizeof(header), header, &read) || read != sizeof(header) ||
        !CheckCacheHeader(header, length, checked, compressed, uncompressed))
    {
        file.Close();
        return false;
    }
    TemporaryBlock bytes{size_t(length)};
    // The file is read again from offset 0, because ParseCacheFile expects the header and the data
    // in one block.
    bool ok = bytes.data != nullptr && file.ReadAt(0, length, bytes.data, &read) && read == length;
    file.Close();
    return ok && ParseCacheFile(static_cast<const uint8_t*>(bytes.data), size_t(length), output);
}

bool WriteCacheFile(const EngineString& folder, const ProceduralOutputRecord& record, SubstanceOutput& output)
{
    const EngineString path = JoinPath(folder, CacheFileName(record));
    // For baked and generated outputs an existing file counts as up to date and is kept; for other
    // upload states it is written again.
    if (FileExists(path) &&
        (record.uploadState == kProceduralUploadBaked || record.uploadState == kProceduralUploadGenerated))
        return true;
    // This changes the caller's output. The real count must go into the header, since
    // CheckCacheHeader rejects a mip count of 0.
    if (output.mipCount == 0)
        output.mipCount = uint8_t(CalculateMipMapCount3D(output.width, output.height, 1));
    // The size comes from the record's generationFormat, while a reader recomputes it from the
    // pixelFormat in the header. Both must give the same number or the file is refused on loading.
    const int64_t chain =
        ComputeMipChainSize(output.width, output.height, record.generationFormat, output.mipCount);
    if (chain <= 0 || chain > int64_t(kMaxLz4Size) || output.pixels == nullptr)
    {
        LogMessage("Error while writing compressed cache data", 0, __FILE__, __LINE__,
                   kLogModeErrorAndScript);
        return false;
    }
    const uint32_t uncompressed = uint32_t(chain);
    FileAccessor file;
    if (!file.OpenPath(path.c_str(), kWriteMode, 0))
        return false;
    // Once the file is open, every return goes through here, so that it is closed and kept out of
    // device backups after a failure too.
    auto finish = [&](bool result)
    {
        file.Close();
        SetFileExcludedFromBackup(path.c_str(), true);
        return result;
    };
    Lz4Compressor encoder;
    const uint32_t bound = encoder.GetMaxCompressedSize(uncompressed);
    TemporaryBlock compressed(bound);
    if (bound == 0 || compressed.data == nullptr)
    {
        LogMessage(Format("Could not allocate %d bytes for cache data compression", int(bound)).c_str(), 0,
                   __FILE__, __LINE__, kLogModeErrorAndScript);
        return finish(false);
    }
    // Holds the buffer's capacity on the way in and the number of bytes produced on the way out.
    uint32_t compressedSize = bound;
    if (!encoder.Compress(output.pixels, uncompressed, compressed.data, &compressedSize, 0))
    {
        LogMessage("LZ4 compression failure during cache data compression", 0, __FILE__, __LINE__,
                   kLogModeErrorAndScript);
        return finish(false);
    }
    // Room is made only now, because the real size on disk is not known before compression.
    if (!GetCachingManager().GetCurrentCache().FreeSpaceForWrite(uint64_t(compressedSize) +
                                                                 kProceduralCacheHeaderSize))
        return finish(false);
    // Bytes that are not assigned below, such as the one at offset 11, are written as 0.
    uint8_t header[kProceduralCacheHeaderSize] = {};
    WriteU32(header, kProceduralCacheMagic);
    header[4] = uint8_t(output.width);
    header[5] = uint8_t(output.width >> 8);
    header[6] = uint8_t(output.height);
    header[7] = uint8_t(output.height >> 8);
    header[8] = output.pixelFormat;
    header[9] = output.channelOrder;
    header[10] = output.mipCount;
    WriteU32(header + 12, compressedSize);
    WriteU32(header + 16, uncompressed);
    uint64_t written = 0, dataWritten = 0;
    // The header goes first and the data only if that was written completely. An empty stream is
    // refused because CheckCacheHeader would refuse it too. A partial file may stay behind;
    // WriteCache deletes it.
    const bool ok = compressedSize != 0 && file.Write(sizeof(header), header, &written) &&
                    written == sizeof(header) && file.Write(compressedSize, compressed.data, &dataWritten) &&
                    dataWritten == compressedSize;
    if (!ok)
        LogMessage("Error while writing compressed cache data", 0, __FILE__, __LINE__,
                   kLogModeErrorAndScript);
    return finish(ok);
}

// Returns true only when every output with a texture was loaded. After false, results and hits may
// still hold the ones that did load, and WriteCache relies on those hits to skip them.
bool ReadCache(ProceduralMaterialState& state, SubstanceResults& results, std::set<uint32_t>& hits)
{
    if (!IsCacheLoadingBehavior(state.loadingBehavior) ||
        (state.flags & kProceduralInputChangedInCacheMode) != 0)
        return false;
    const EngineString folder = CacheFolderPath(state);
    if (folder.empty())
        return false;
    int32_t time = 0;
    std::vector<EngineString> files;
    ReadEntryInfo(folder, time, &files);
    if (files.empty())
        return false;
    bool ok = true;
    for (const ProceduralOutputRecord& record : state.outputs)
    {
        // Without a texture id there is no slot to fill, and skipping does not count as a failure.
        if (record.textureID == 0)
            continue;
        SubstanceOutput output;
        if (ReadCacheFile(folder, record, output))
        {
            SubstanceOutput& slot = results[record.textureID];
            // The slot may already own pixels from before; they are freed first, then the slot
            // takes over the loaded ones.
            FreeSubstanceOutput(slot);
            slot = output;
            hits.insert(record.PackageOutputID());
        }
        else
        {
            const EngineString path = JoinPath(folder, CacheFileName(record));
            DeleteFileOrDirectory(path);
            // The list is cleared of both spellings, the full path and the bare file name that
            // WriteCache adds.
            RemovePath(files, path);
            RemovePath(files, CacheFileName(record));
            ok = false;
        }
    }
    Cache& cache = GetCachingManager().GetCurrentCache();
    // When the last file has been dropped, the folder and its cache entry go as well, so no empty
    // entry remains.
    if (files.empty())
    {
        DeleteFileOrDirectory(folder);
        cache.RemoveEntry(folder);
        return false;
    }
    // The remaining files are listed again with the current time even if some outputs failed, and
    // the entry is marked as used at that time.
    WriteEntryInfo(folder, files, Now());
    cache.TouchEntry(folder, Now());
    return ok;
}

// Does its work once per material: kProceduralCached is set at the end and stops later calls. A
// material whose inputs changed in cache mode is not written at all.
void WriteCache(ProceduralMaterialState& state, SubstanceResults& results, const std::set<uint32_t>& hits)
{
    if (!IsCacheLoadingBehavior(state.loadingBehavior) ||
        (state.flags & (kProceduralCached | kProceduralInputChangedInCacheMode)) != 0)
        return;
    const EngineString folder = CacheFolderPath(state);
    if (folder.empty())
        return;
    int32_t time = 0;
    std::vector<EngineString> files;
    ReadEntryInfo(folder, time, &files);
    for (auto& entry : results)
    {
        const int32_t textureID = entry.first;
        SubstanceOutput& output = entry.second;
        const auto record =
            std::find_if(state.outputs.begin(), state.outputs.end(),
                         [&](const ProceduralOutputRecord& r) { return r.textureID == textureID; });
        // Skips results that belong to no output of this material and those that ReadCache has
        // just loaded from the same files.
        if (record == state.outputs.end() || hits.count(record->PackageOutputID()) != 0)
            continue;
        const EngineString name = CacheFileName(*record);
        if (WriteCacheFile(folder, *record, output))
        {
            if (std::find(files.begin(), files.end(), name) == files.end())
                files.push_back(name);
        }
        else
        {
            // A failed write can leave a truncated file, so it is deleted and unlisted before the
            // sizes are added up.
            DeleteFileOrDirectory(JoinPath(folder, name));
            RemovePath(files, name);
        }
    }
    Cache& cache = GetCachingManager().GetCurrentCache();
    // Returning here leaves kProceduralCached unset, so a later call can try again.
    if (files.empty())
    {
        DeleteFileOrDirectory(folder);
        return;
    }
    // The total covers all listed files, the ones from earlier runs included, because the entry
    // stands for the whole folder. Sizes are taken from disk; a file that cannot be opened adds
    // nothing.
    uint64_t bytes = 0;
    for (const EngineString& name : files)
    {
        FileAccessor file;
        if (file.OpenPath(JoinPath(folder, name).c_str(), kReadMode, 0))
        {
            bytes += file.Size();
            file.Close();
        }
    }
    cache.AddEntry(folder, bytes);
    WriteEntryInfo(folder, files, Now());
    state.flags |= kProceduralCached;
}
