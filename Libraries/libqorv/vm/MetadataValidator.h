#pragma once
// Checks a metadata file before anything reads it in place. The file comes from outside the
// executable, so every header pair, record count and index field is checked once at load; after
// that the runtime reads records without further checks.
//
// Two steps: ValidateFile checks the file on its own (header, table bounds, indices between the
// file's tables); ValidateRegistration checks the indices that point into the converted code's
// registration tables (type indices, code and invoker indices, method instances, usage slots).
#include <cstddef>
#include <cstdint>
#include <string>

struct QorvCodeRegistration;
struct QorvMetadataRegistration;

namespace qorv::vm
{

class MetadataFile;

class MetadataValidator
{
public:
    // True when the bytes form a well-formed metadata file. `data` must be 4-byte aligned (a
    // mapping or a heap buffer is). On failure `error` names the table, record and field.
    static bool ValidateFile(const uint8_t* data, size_t size, std::string& error);

    // True when every index of the (already validated) file that selects an entry of the
    // registration tables is in range, and the default values' bytes fit their types.
    static bool ValidateRegistration(const MetadataFile& file, const QorvCodeRegistration& code,
                                     const QorvMetadataRegistration& metadata, std::string& error);
};

} // namespace qorv::vm
