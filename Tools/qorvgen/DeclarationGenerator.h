#pragma once
// The declaration generator's library: declaration files of several assemblies in, the semantic
// model, "global-metadata.dat" and the registration tables out (through the metadata builder).
// The command-line tool `qorvgen` and the tests use it; code generators read the model.
//
//   std::vector<AssemblyDeclarations> input = {{"mscorlib", {{"Object.decl", text}}}, ...};
//   std::unique_ptr<GeneratedProgram> program = GenerateProgram(input);
//   if (!program->Succeeded()) print program->diagnostics.Text();
//
// Assemblies come in dependency order; each sees its own types and those of the ones before it.
#include <memory>
#include <string>
#include <vector>
#include "Tools/qorvgen/DeclarationModel.h"
#include "Tools/qorvgen/Diagnostic.h"
#include "Tools/qorvgen/UsageScanner.h"
#include "Tools/qorvmeta/BuiltMetadata.h"

namespace qorv::gen
{

// Declaration files are named "*.decl".
inline constexpr const char* kDeclarationExtension = ".decl";

struct DeclarationFile
{
    std::string path; // as shown in messages
    std::string text;
};

struct AssemblyDeclarations
{
    std::string name; // "mscorlib", "VexelEngine", ...
    std::vector<DeclarationFile> files;
    // The hand-written C++ bodies of its methods, scanned for usage tokens (UsageScanner.h).
    std::vector<DeclarationFile> bodies;
};

struct GeneratedProgram
{
    Diagnostics diagnostics;
    DeclarationModel model;
    ScannedBodies bodies;
    std::unique_ptr<meta::BuiltMetadata> metadata; // null when there were errors

    bool Succeeded() const { return metadata != nullptr && !diagnostics.HasErrors(); }
};

// Parses and analyses every file and, when there is no error, builds the metadata.
std::unique_ptr<GeneratedProgram> GenerateProgram(const std::vector<AssemblyDeclarations>& assemblies);

// Reads the "*.decl" files directly inside `folder` (sorted by name) as the assembly named after
// the folder's last component, or `name` when given. False with `error` set when the folder
// cannot be read or holds no declaration file.
bool ReadAssemblyFolder(const std::string& folder, const std::string& name, AssemblyDeclarations& out,
                        std::string& error);

} // namespace qorv::gen
