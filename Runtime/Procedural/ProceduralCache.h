#pragma once
// The procedural result cache: materials of loading behaviour 4 or 5 keep each generated output in
// "<package output id>.cache" in a folder of the caching manager's current cache named after the
// 16 bytes of the state's hash (each as a decimal number, no separators). A file is, little-endian:
//
//   0  magic 0xF0000D01       4  width (2 bytes)     6  height (2 bytes)
//   8  kit pixel format       9  channel order      10  mip count        11  0
//   12 compressed size C     16 uncompressed size U (the mip chain)      20  C bytes of LZ4 block
//
// A file is read only when the whole header checks before anything is allocated: the magic, a
// length of exactly C + 20, C and U not 0, and U equal to the mip-chain size of the header's
// width, height, format and mip count; the bounded LZ4 decoder must then produce exactly U bytes.
// Anything else is a miss, and the file is deleted.
//
// Thread rules: the system's worker (the caching manager locks itself).
#include <cstddef>
#include <cstdint>
#include <set>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Procedural/SubstanceLinker.h"

constexpr uint32_t kProceduralCacheMagic = 0xF0000D01u;
constexpr size_t kProceduralCacheHeaderSize = 20;

EngineString CacheFolderName(const Hash128& hash);
// The folder in the current cache, created when missing; empty when it cannot be.
EngineString CacheFolderPath(const ProceduralMaterialState& state);

// Whether a header passes every check for a file of that length (the header's fields in header).
bool CheckCacheHeader(const uint8_t* bytes, uint64_t fileLength, SubstanceOutput& header,
                      uint32_t& compressed, uint32_t& uncompressed);
// Reads one cache file's bytes into an output (pixels allocated under Substance only when every
// check passed). False for any invalid file.
bool ParseCacheFile(const uint8_t* bytes, size_t size, SubstanceOutput& output);
bool ReadCacheFile(const EngineString& folder, const ProceduralOutputRecord& record, SubstanceOutput& output);
bool WriteCacheFile(const EngineString& folder, const ProceduralOutputRecord& record,
                    SubstanceOutput& output);
// Fills the results with cached outputs and the hits with their package output ids; true when every
// output came from the cache.
bool ReadCache(ProceduralMaterialState& state, SubstanceResults& results, std::set<uint32_t>& hits);
void WriteCache(ProceduralMaterialState& state, SubstanceResults& results, const std::set<uint32_t>& hits);
// Byte size of an output's mip chain in its engine format; -1 when it cannot be sized.
int64_t SubstanceOutputByteSize(const SubstanceOutput& output);
