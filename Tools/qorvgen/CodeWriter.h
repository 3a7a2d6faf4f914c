#pragma once
// Writes the C++ side of a generated program: what hand-written method bodies compile against
// and what the runtime consumes.
//
// - One header per top-level type, "<Assembly>/<Name>.h" ("Box_1.h" for Box<T>; nested types in their outer
//   type's header): flat structs with the object header and every field at the generated offset
//   (no C++ inheritance, so no tail-padding reuse), each offset and size static_asserted; the
//   static-field and thread-static-field structs with their accessors (the thread-static one gives
//   the calling thread's block); vtable slot constants; enumeration constants; and the method
//   prototypes
//   `R Namespace_Class_Method(Namespace_Class_t* self, args..., const QorvMethod* method)`; the
//   managed wrapper of an engine internal call is `Namespace_Class_Method_Wrapper`, since the
//   plain name is its native body's (Tools/qorvgen/README.md).
// - "<Assembly>/GenericInstances.h": the same for the closed generic instances and generic method
//   instances that the assembly adds to the program.
// - "<Assembly>/<body file stem>.usages.h" per body file: the usage slots and usage lookup of
//   each method the file defines (QORV_METHOD_PROLOGUE and the QORV_ usage tokens use them).
// - "Invokers.cpp": one invoker per signature shape, instances of qorv::codegen::Invoke.
// - "Registration.cpp": the code and metadata registrations (method pointers in code-index order,
//   invokers, usage slots, attribute generators, unresolved-call stubs), each method's usage
//   record, the table of engine internal calls (registered name and native body), and
//   QorvRegisterProgram, which hands the tables to the runtime at start-up.
// - "GeneratedBodies.cpp": the bodies the generator writes itself (implicit constructors,
//   custom-attribute generators).
#include <map>
#include <set>
#include <string>
#include <vector>
#include "Tools/qorvgen/DeclarationGenerator.h"

namespace qorv::gen
{

struct CodeFiles
{
    std::map<std::string, std::string> files; // path relative to the output folder -> text
    std::vector<std::string> errors;
};

struct CodeOptions
{
    // The assembly whose headers are written (-1: every assembly).
    int32_t headerAssembly = -1;
    // Generic instances (full names) and method-instance symbols that an earlier assembly's
    // headers already declare; the assembly's GenericInstances.h leaves them out.
    std::set<std::string> earlierInstances;
    // When not empty: the header names the build expects for the header assembly ("Coin.h"...).
    // Every one is written (a stub when no top-level type has the name); a top-level type whose
    // header is not expected is an error, since the build would not know the file.
    std::vector<std::string> expectedHeaders;
    bool writeProgram = true; // Invokers.cpp, Registration.cpp, GeneratedBodies.cpp
    // The runtime's functions for direct internal calls ("qorv::icalls::..."), when known: a
    // direct call whose function is not among them is resolved by name on its first call, as an
    // engine internal call is (and raises System.MissingMethodException when nothing answers).
    bool nativeFunctionsKnown = false;
    std::set<std::string> nativeFunctions;
    // The native bodies of engine internal calls that the program's libraries define (C symbols):
    // the internal-call table references them strongly, every other body weakly.
    std::set<std::string> linkedBodies;
};

// The header a top-level type's declarations go to, relative to the output folder.
std::string TypeHeaderPath(const DeclarationModel& model, int32_t type);

// The names that GenericInstances.h of a run declares: instance full names and method instance
// symbols.
std::set<std::string> GenericInstanceNames(const DeclarationModel& model);

CodeFiles WriteCode(GeneratedProgram& program, const CodeOptions& options);

} // namespace qorv::gen
