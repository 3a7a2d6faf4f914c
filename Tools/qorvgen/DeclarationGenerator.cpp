#include "Tools/qorvgen/DeclarationGenerator.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "Tools/qorvgen/DeclarationAnalyzer.h"
#include "Tools/qorvgen/DeclarationParser.h"
#include "Tools/qorvgen/MetadataEmitter.h"

namespace qorv::gen
{

std::unique_ptr<GeneratedProgram> GenerateProgram(const std::vector<AssemblyDeclarations>& assemblies)
{
    auto program = std::make_unique<GeneratedProgram>();
    std::vector<AssemblySyntax> syntax;
    syntax.reserve(assemblies.size());
    for (const AssemblyDeclarations& a : assemblies)
    {
        AssemblySyntax s;
        s.name = a.name;
        if (a.name.empty())
            program->diagnostics.Error("an assembly has no name");
        for (const DeclarationFile& f : a.files)
        {
            const int32_t file = program->diagnostics.AddFile(f.path);
            s.files.push_back(ParseDeclarations(f.text, file, program->diagnostics));
        }
        syntax.push_back(std::move(s));
    }
    if (program->diagnostics.HasErrors())
        return program;
    DeclarationAnalyzer analyzer(program->model, program->diagnostics);
    if (!analyzer.Run(syntax))
        return program;
    for (const AssemblyDeclarations& a : assemblies)
        for (const DeclarationFile& f : a.bodies)
            ScanBodyFile(program->model, a.name, f.path, program->diagnostics.AddFile(f.path), f.text,
                         program->bodies, program->diagnostics);
    if (program->diagnostics.HasErrors())
        return program;
    std::string error;
    program->metadata = EmitMetadata(program->model, error, &program->bodies);
    if (!program->metadata)
        program->diagnostics.Error("the metadata builder refused the declarations: " + error);
    return program;
}

bool ReadAssemblyFolder(const std::string& folder, const std::string& name, AssemblyDeclarations& out,
                        std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == kDeclarationExtension && it->is_regular_file(ec))
            files.push_back(it->path());
    if (ec)
    {
        error = "cannot read folder " + folder + ": " + ec.message();
        return false;
    }
    if (files.empty())
    {
        error = "no " + std::string(kDeclarationExtension) + " files in " + folder;
        return false;
    }
    std::sort(files.begin(), files.end());
    out.name = name;
    if (out.name.empty())
        out.name = fs::path(folder).lexically_normal().filename().string();
    if (out.name.empty())
        out.name = fs::path(folder).lexically_normal().parent_path().filename().string();
    for (const fs::path& path : files)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in && !in.eof())
        {
            error = "cannot read " + path.string();
            return false;
        }
        out.files.push_back({path.string(), text.str()});
    }
    return true;
}

} // namespace qorv::gen
