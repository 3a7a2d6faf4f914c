#pragma once
// Reads the hand-written C++ bodies of an assembly's methods and finds, per method, the metadata
// it uses. A body names metadata only through the helper layer's usage tokens, each with one
// string literal argument:
//
//   QORV_CLASS("Game.Coin")          the class of a type (QorvClass*)
//   QORV_TYPE("Game.Coin[]")         the type record (const QorvType*)
//   QORV_METHOD("Game.Item::Describe")   a method; "Type::Name(System.Int32,Game.Lane)" picks an overload;
//                                     "List<System.Int32>::Add" a method of a closed generic
//                                     instance, "Game.Util::Pick<System.String>" a generic method
//                                     instance (both as the program instantiates them)
//   QORV_FIELD("Game.Item::Created")  a field record (QorvField*), also of a closed generic instance
//   QORV_STRING("hello")             a managed string literal (QorvString*)
//
// Type names are full names ("Game.Outer/Inner", "System.Collections.Generic.List`1<Game.Coin>")
// or as a developer writes them ("Game.Outer.Inner", "List<Game.Coin>" with the namespace),
// optionally followed by "[]". A body that uses tokens starts with QORV_METHOD_PROLOGUE(symbol).
// Method bodies are found as definitions of the methods' symbols: `symbol(...) {`.
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Tools/qorvgen/DeclarationModel.h"
#include "Tools/qorvgen/Diagnostic.h"

namespace qorv::gen
{

enum class UsageKind : uint8_t
{
    kClass,
    kType,
    kMethod,
    kField,
    kString,
};

// One metadata item a body uses.
struct BodyUsage
{
    UsageKind kind = UsageKind::kClass;
    std::string key; // the token's argument as written (after escapes), the lookup key of the body's macros
    TypeRefId type = -1;
    int32_t method = -1;
    int32_t field = -1;
    // A method of a closed generic instance or a generic method instance: its index in the
    // model's method instances (`method` is then the definition).
    int32_t methodInstance = -1;
};

// A method body found in a body file.
struct MethodBody
{
    std::string symbol;
    std::string file; // the body file's path
    bool hasPrologue = false;
    std::vector<BodyUsage> usages; // distinct, in order of first use
    // After generation: the method's usage list (-1 when it has no usage) and the name of the
    // usage slot of each usage.
    int32_t usageList = -1;
    std::vector<std::string> slots;
};

// The bodies of one body file, for its usage header.
struct BodyFile
{
    std::string path;
    std::string assembly;
    std::vector<std::string> symbols; // the methods it defines, in file order
};

struct ScannedBodies
{
    std::vector<BodyFile> files;
    std::map<std::string, MethodBody> methods;  // by symbol
    std::map<std::string, TypeRefId> typeNames; // filled on first use: full and display names
    std::map<std::string, int32_t> codeSymbols; // filled on first use: CodeSymbols
};

// The symbols of every method that has code: method definitions and method instances.
std::map<std::string, int32_t> CodeSymbols(const DeclarationModel& model);

// Scans one body file. `path` names it in messages; `file` is its diagnostics file index.
void ScanBodyFile(DeclarationModel& model, const std::string& assembly, const std::string& path, int32_t file,
                  const std::string& text, ScannedBodies& out, Diagnostics& diagnostics);

// Resolves a type name of a usage token; -1 when no type of the model has that name.
TypeRefId ResolveUsageType(DeclarationModel& model, ScannedBodies& bodies, const std::string& name);

} // namespace qorv::gen
