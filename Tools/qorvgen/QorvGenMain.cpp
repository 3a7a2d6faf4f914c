// qorvgen: reads the declaration files of each assembly and writes "global-metadata.dat" and the
// registration tables as C++ source.
//
//   qorvgen --assembly Managed/mscorlib --assembly Managed/Game [--assembly Name=folder]
//           --metadata <out>/global-metadata.dat --registration <out>/Registration.cpp [--dump]
//
// --dump prints the model: layouts, field offsets, method flags, vtable slots and symbols.
// Assemblies come in dependency order. Errors are printed as "file:line:column: error: ..." and
// the tool exits with 1; nothing is written then.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include "Runtime/Engine/Engine.h"
#include "Tools/qorvgen/DeclarationGenerator.h"
#include "Tools/qorvgen/ModelDump.h"

namespace
{

int Usage(const char* self)
{
    fprintf(stderr,
            "usage: %s --assembly [Name=]folder ... [--metadata file] [--registration file.cpp] [--dump] "
            "[--quiet]\n"
            "  reads the %s files of each assembly folder, in dependency order\n",
            self, qorv::gen::kDeclarationExtension);
    return 2;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out)
        {
            error = "cannot write " + temporary;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec)
    {
        error = "cannot rename " + temporary + " to " + path + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

namespace
{
int Run(int argc, char** argv);
} // namespace

int main(int argc, char** argv)
{
    // The foundation gives the tool the engine's memory manager and logging, as in the player.
    EngineStartOptions options;
    options.level = kEngineLevelFoundation;
    if (!StartEngine(options))
        return 1;
    const int result = Run(argc, argv);
    StopEngine();
    return result;
}

namespace
{

int Run(int argc, char** argv)
{
    std::vector<qorv::gen::AssemblyDeclarations> assemblies;
    std::string metadataPath, registrationPath;
    bool quiet = false, dump = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--assembly" && hasValue)
        {
            std::string folder = argv[++i], name;
            const size_t equals = folder.find('=');
            if (equals != std::string::npos)
            {
                name = folder.substr(0, equals);
                folder = folder.substr(equals + 1);
            }
            qorv::gen::AssemblyDeclarations a;
            std::string error;
            if (!qorv::gen::ReadAssemblyFolder(folder, name, a, error))
            {
                fprintf(stderr, "qorvgen: %s\n", error.c_str());
                return 1;
            }
            assemblies.push_back(std::move(a));
        }
        else if (arg == "--metadata" && hasValue)
            metadataPath = argv[++i];
        else if (arg == "--registration" && hasValue)
            registrationPath = argv[++i];
        else if (arg == "--quiet")
            quiet = true;
        else if (arg == "--dump")
            dump = true;
        else
            return Usage(argv[0]);
    }
    if (assemblies.empty())
        return Usage(argv[0]);

    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<qorv::gen::GeneratedProgram> program = qorv::gen::GenerateProgram(assemblies);
    if (!program->Succeeded())
    {
        fputs(program->diagnostics.Text().c_str(), stderr);
        return 1;
    }
    std::string error;
    if (!metadataPath.empty() && !program->metadata->WriteFile(metadataPath, error))
    {
        fprintf(stderr, "qorvgen: %s\n", error.c_str());
        return 1;
    }
    if (!registrationPath.empty() &&
        !WriteText(registrationPath, program->metadata->GenerateRegistrationSource(), error))
    {
        fprintf(stderr, "qorvgen: %s\n", error.c_str());
        return 1;
    }
    if (dump)
        fputs(qorv::gen::DumpModel(program->model).c_str(), stdout);
    if (!quiet)
    {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        printf("qorvgen: %zu assemblies, %zu types, %zu methods, %zu generic instances in %.1f ms\n",
               program->model.assemblies.size(), program->model.types.size(), program->model.methods.size(),
               program->model.genericInstances.size(), ms);
    }
    return 0;
}

} // namespace
