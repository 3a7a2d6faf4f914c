#pragma once
// Declares an analysed DeclarationModel to the metadata builder in a fixed order (assemblies;
// types; parents and interfaces; custom-attribute lists; per type its fields, methods,
// properties and events; generic method instances and their code), builds the metadata file and
// the registration tables, and writes what the builder computed back into the model (file
// indices, field offsets, sizes, vtable slots, code and invoker indices).
#include <memory>
#include <string>
#include "Tools/qorvgen/DeclarationModel.h"
#include "Tools/qorvgen/UsageScanner.h"

namespace qorv::gen
{

// Null with `error` set when the builder refuses the declarations. With `bodies`, every scanned
// method's usages become usage slots and a usage list; their names and indices are written back.
std::unique_ptr<meta::BuiltMetadata> EmitMetadata(DeclarationModel& model, std::string& error,
                                                  ScannedBodies* bodies = nullptr);

} // namespace qorv::gen
