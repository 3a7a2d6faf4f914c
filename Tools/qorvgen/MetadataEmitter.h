#pragma once
// Declares an analysed DeclarationModel to the metadata builder in a fixed order (assemblies;
// types; parents and interfaces; custom-attribute lists; per type its fields, methods,
// properties and events; generic method instances and their code), builds the metadata file and
// the registration tables, and writes what the builder computed back into the model (file
// indices, field offsets, sizes, vtable slots, code and invoker indices).
#include <memory>
#include <string>
#include "Tools/qorvgen/DeclarationModel.h"

namespace qorv::gen
{

// Null with `error` set when the builder refuses the declarations.
std::unique_ptr<meta::BuiltMetadata> EmitMetadata(DeclarationModel& model, std::string& error);

} // namespace qorv::gen
