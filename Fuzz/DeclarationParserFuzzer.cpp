// Feeds arbitrary text to the declaration generator as one declaration file: parsing, name
// resolution, checks and (for input that passes) the metadata build must refuse bad input with
// errors, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include "Tools/qorvgen/DeclarationGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    static const char* const kCore =
        "namespace System { public class Object { public virtual string ToString(); } "
        "public abstract class ValueType { } public abstract class Enum : ValueType { } "
        "public sealed class String { } public struct Int32 { } public struct Void { } "
        "public abstract class Attribute { } public abstract class Delegate { } "
        "public abstract class MulticastDelegate : Delegate { } }";
    std::vector<qorv::gen::AssemblyDeclarations> assemblies = {
        {"mscorlib", {{"core.decl", kCore}}},
        {"Fuzz", {{"fuzz.decl", std::string(reinterpret_cast<const char*>(data), size)}}},
    };
    std::unique_ptr<qorv::gen::GeneratedProgram> program = qorv::gen::GenerateProgram(assemblies);
    (void)program->Succeeded();
    return 0;
}
