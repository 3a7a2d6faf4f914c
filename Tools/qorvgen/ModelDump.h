#pragma once
// A readable listing of a generated model: every type with its layout, fields with offsets,
// methods with flags, vtable slots and symbols, and the closed generic instances. `qorvgen
// --dump` prints it; developers read it to see what the runtime will compute.
#include <string>
#include "Tools/qorvgen/DeclarationModel.h"

namespace qorv::gen
{

std::string DumpModel(const DeclarationModel& model);

} // namespace qorv::gen
