#pragma once
// Turns a built metadata file and its registration tables into text lines, record by record,
// with every reference to a registration type record (and to a method instance) written out as
// the type it denotes. Two programs that declare the same classes give the same lines even when
// their type records were interned in another order.
#include <string>
#include <vector>
#include "Tools/qorvmeta/BuiltMetadata.h"

namespace qorv::gen::test
{

struct CanonicalMetadata
{
    std::vector<std::string> records;        // file records in file order: "table[index] fields"
    std::vector<std::string> types;          // registration type records, sorted
    std::vector<std::string> genericMethods; // generic method table entries, sorted
};

// `invokers` names the invoker of each invoker index, so that entries compare by name.
CanonicalMetadata Canonicalize(const meta::BuiltMetadata& built, const std::vector<std::string>& invokers);

} // namespace qorv::gen::test
