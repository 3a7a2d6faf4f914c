#pragma once
// The test declarations (Tests/Declarations: "mscorlib" and "Game") written a second time,
// directly against the metadata builder's C++ API, the way a runtime test fixture declares
// classes. The round-trip test compares what both produce.
#include <memory>
#include <string>
#include <vector>
#include "Tools/qorvmeta/BuiltMetadata.h"

namespace qorv::gen::test
{

struct HandBuiltProgram
{
    std::unique_ptr<meta::BuiltMetadata> built;
    std::vector<std::string> invokers; // by invoker index
    std::string error;
};

HandBuiltProgram BuildHandWrittenProgram();

} // namespace qorv::gen::test
