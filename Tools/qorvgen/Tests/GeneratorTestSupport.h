#pragma once
// Helpers of the generator's tests: the test declarations on disk and small in-memory programs.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Tools/qorvgen/DeclarationGenerator.h"

namespace qorv::gen::test
{

// The two assemblies of Tests/Declarations ("mscorlib", then "Game"), read from the source tree.
std::vector<AssemblyDeclarations> TestDeclarations();

// The test declarations generated once per process.
const GeneratedProgram& TestProgram();

// A program of the test core library plus one assembly "Test" made of one file "test.decl".
std::unique_ptr<GeneratedProgram> GenerateWithCore(const std::string& text);

// Model lookups by name; they fail the test when the entity is missing.
int32_t TypeNamed(const DeclarationModel& model, const std::string& fullName);
int32_t FieldNamed(const DeclarationModel& model, int32_t type, const std::string& name);
int32_t MethodNamed(const DeclarationModel& model, int32_t type, const std::string& name,
                    size_t parameters = 0);

} // namespace qorv::gen::test
