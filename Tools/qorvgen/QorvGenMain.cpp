// qorvgen: reads the declaration files of each assembly and writes "global-metadata.dat", the
// registration tables as C++ source, and the C++ code that method bodies compile against.
//
//   qorvgen --assembly Managed/mscorlib --assembly Managed/VexelEngine [--assembly Name=folder]
//           --metadata <out>/global-metadata.dat --registration <out>/Registration.cpp [--dump]
//           [--body Name=file.cpp ...] [--code <folder> [--headers-of Name] [--expect-headers file]
//            [--headers-only] [--native-calls file ...] [--linked-bodies file ...]]
//
// --native-calls names files that list the runtime's functions for direct internal calls, one
// per line; a direct call whose function is missing there is resolved by name at run time.
// --linked-bodies names files that list the native bodies of engine internal calls (C symbols, one
// per line) that the program's libraries define: the internal-call table references them
// strongly, so that they are linked; any other body is a weak reference (README.md).
// --code writes the headers, usage headers, invokers, registration and generated bodies into the
// folder (CodeWriter.h); a file whose text is unchanged is left alone, so the build recompiles
// only what depends on a changed declaration. --headers-of limits the headers to one assembly
// (each assembly of a build writes its own); --expect-headers names the header files the build
// declared for it, one per line.
//
// --assembly with a name already given adds that folder's declarations to the same assembly.
// --dump prints the model: layouts, field offsets, method flags, vtable slots and symbols.
// Assemblies come in dependency order. Errors are printed as "file:line:column: error: ..." and
// the tool exits with 1; nothing is written then.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include "Runtime/Engine/Engine.h"
#include <set>
#include <sstream>
#include "Tools/qorvgen/CodeWriter.h"
#include "Tools/qorvgen/DeclarationGenerator.h"
#include "Tools/qorvgen/ModelDump.h"

namespace
{

int Usage(const char* self)
{
    fprintf(stderr,
            "usage: %s --assembly [Name=]folder ... [--metadata file] [--registration file.cpp] [--dump] "
            "[--quiet]\n"
            "          [--body Name=file.cpp ...] [--code folder [--headers-of Name] [--expect-headers file] "
            "[--headers-only] [--native-calls file ...] [--linked-bodies file ...]]\n"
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

bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

// Writes the file only when its text differs, keeping the time stamps of unchanged files.
bool WriteIfChanged(const std::string& path, const std::string& text, std::string& error)
{
    std::string old;
    if (ReadText(path, old) && old == text)
        return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return WriteText(path, text, error);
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
    std::string metadataPath, registrationPath, codeFolder, headersOf, expectHeaders;
    std::vector<std::pair<std::string, std::string>> bodies; // assembly, path
    std::vector<std::string> nativeCallLists;                // files of the runtime's functions, one per line
    std::vector<std::string> linkedBodyLists;                // files of defined internal-call bodies
    bool quiet = false, dump = false, headersOnly = false;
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
            // A name given again adds that folder's declarations to the same assembly.
            auto same = std::find_if(assemblies.begin(), assemblies.end(),
                                     [&](const auto& known) { return known.name == a.name; });
            if (same == assemblies.end())
                assemblies.push_back(std::move(a));
            else
                for (auto& file : a.files)
                    same->files.push_back(std::move(file));
        }
        else if (arg == "--metadata" && hasValue)
            metadataPath = argv[++i];
        else if (arg == "--registration" && hasValue)
            registrationPath = argv[++i];
        else if (arg == "--body" && hasValue)
        {
            const std::string value = argv[++i];
            const size_t equals = value.find('=');
            if (equals == std::string::npos)
                return Usage(argv[0]);
            bodies.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        }
        else if (arg == "--code" && hasValue)
            codeFolder = argv[++i];
        else if (arg == "--headers-of" && hasValue)
            headersOf = argv[++i];
        else if (arg == "--expect-headers" && hasValue)
            expectHeaders = argv[++i];
        else if (arg == "--native-calls" && hasValue)
            nativeCallLists.push_back(argv[++i]);
        else if (arg == "--linked-bodies" && hasValue)
            linkedBodyLists.push_back(argv[++i]);
        else if (arg == "--headers-only")
            headersOnly = true;
        else if (arg == "--quiet")
            quiet = true;
        else if (arg == "--dump")
            dump = true;
        else
            return Usage(argv[0]);
    }
    if (assemblies.empty())
        return Usage(argv[0]);

    for (const auto& body : bodies)
    {
        // Named references (not structured bindings) so that the lambda may capture them with
        // every compiler the build uses.
        const std::string& assembly = body.first;
        const std::string& path = body.second;
        auto it = std::find_if(assemblies.begin(), assemblies.end(),
                               [&](const auto& a) { return a.name == assembly; });
        std::string text;
        if (it == assemblies.end() || !ReadText(path, text))
        {
            fprintf(stderr, "qorvgen: %s\n",
                    (it == assemblies.end() ? "no assembly " + assembly + " for the body " + path
                                            : "cannot read " + path)
                        .c_str());
            return 1;
        }
        it->bodies.push_back({path, text});
    }
    qorv::gen::CodeOptions codeOptions;
    codeOptions.writeProgram = !headersOnly;
    // Each file lists names one per line.
    auto readLists = [](const std::vector<std::string>& paths, std::set<std::string>& names)
    {
        for (const std::string& path : paths)
        {
            std::string text;
            if (!ReadText(path, text))
            {
                fprintf(stderr, "qorvgen: cannot read %s\n", path.c_str());
                return false;
            }
            size_t start = 0;
            while (start < text.size())
            {
                size_t end = text.find('\n', start);
                if (end == std::string::npos)
                    end = text.size();
                std::string line = text.substr(start, end - start);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (!line.empty())
                    names.insert(line);
                start = end + 1;
            }
        }
        return true;
    };
    codeOptions.nativeFunctionsKnown = !nativeCallLists.empty();
    if (!readLists(nativeCallLists, codeOptions.nativeFunctions) ||
        !readLists(linkedBodyLists, codeOptions.linkedBodies))
        return 1;
    if (!headersOf.empty())
    {
        for (size_t a = 0; a < assemblies.size(); ++a)
            if (assemblies[a].name == headersOf)
                codeOptions.headerAssembly = static_cast<int32_t>(a);
        if (codeOptions.headerAssembly < 0)
        {
            fprintf(stderr, "qorvgen: --headers-of names no assembly: %s\n", headersOf.c_str());
            return 1;
        }
    }
    if (!expectHeaders.empty())
    {
        std::string text;
        if (!ReadText(expectHeaders, text))
        {
            fprintf(stderr, "qorvgen: cannot read %s\n", expectHeaders.c_str());
            return 1;
        }
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                codeOptions.expectedHeaders.push_back(line);
    }

    const auto start = std::chrono::steady_clock::now();
    if (codeOptions.headerAssembly > 0 && !codeFolder.empty())
    {
        // The generic instances the earlier assemblies' headers declare.
        std::vector<qorv::gen::AssemblyDeclarations> earlier(assemblies.begin(),
                                                             assemblies.begin() + codeOptions.headerAssembly);
        for (qorv::gen::AssemblyDeclarations& a : earlier)
            a.bodies.clear();
        std::unique_ptr<qorv::gen::GeneratedProgram> prefix = qorv::gen::GenerateProgram(earlier);
        if (prefix->Succeeded())
            codeOptions.earlierInstances = qorv::gen::GenericInstanceNames(prefix->model);
    }
    std::unique_ptr<qorv::gen::GeneratedProgram> program = qorv::gen::GenerateProgram(assemblies);
    if (!program->Succeeded())
    {
        fputs(program->diagnostics.Text().c_str(), stderr);
        return 1;
    }
    std::string error;
    if (!metadataPath.empty() && !headersOnly)
    {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(metadataPath).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(parent, ec);
    }
    if (!metadataPath.empty() && !headersOnly && !program->metadata->WriteFile(metadataPath, error))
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
    if (!codeFolder.empty())
    {
        const qorv::gen::CodeFiles code = qorv::gen::WriteCode(*program, codeOptions);
        if (!code.errors.empty())
        {
            for (const std::string& e : code.errors)
                fprintf(stderr, "qorvgen: error: %s\n", e.c_str());
            return 1;
        }
        for (const auto& [name, text] : code.files)
            if (!WriteIfChanged(codeFolder + "/" + name, text, error))
            {
                fprintf(stderr, "qorvgen: %s\n", error.c_str());
                return 1;
            }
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
