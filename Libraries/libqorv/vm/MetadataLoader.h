#pragma once
// Loads the script metadata file "global-metadata.dat": maps it read-only and checks it
// (MetadataValidator) before anything reads a record. A missing, unreadable or corrupt file is
// refused with one logged error and an invalid MetadataFile; nothing is read out of bounds.
//
// Thread rules: loading runs once during start-up on the main thread; a loaded file is read-only
// and may be read from any thread.
#include <cstddef>
#include "Libraries/libqorv/vm/MetadataFile.h"

struct QorvCodeRegistration;
struct QorvMetadataRegistration;

namespace qorv::vm
{

class MetadataLoader
{
public:
    // Maps "<dataFolder>/Metadata/<fileName>". The mapping lives until UnloadMetadataFile
    // (the runtime keeps it for the life of the process).
    static MetadataFile LoadMetadataFile(const char* dataFolder, const char* fileName);
    static MetadataFile LoadMetadataFileAt(const char* path);

    // Checks bytes that are already in memory (4-byte aligned) without copying them; the caller
    // keeps them alive for as long as the returned view is used.
    static MetadataFile LoadMetadataFromMemory(const void* data, size_t size);

    // Unmaps a file that LoadMetadataFile mapped; a borrowed buffer is only forgotten.
    static void UnloadMetadataFile(MetadataFile& file);

    // Checks the file's indices into the converted code's registration tables; logs and returns
    // false when they disagree (a metadata file from another build).
    static bool CheckRegistration(const MetadataFile& file, const QorvCodeRegistration& code,
                                  const QorvMetadataRegistration& metadata);
};

} // namespace qorv::vm
