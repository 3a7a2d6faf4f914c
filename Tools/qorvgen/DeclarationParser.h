#pragma once
// Parses one declaration file into its syntax tree. Syntax errors go to the diagnostics with
// their position; the parser then skips to the end of the member or type and goes on, so one
// run reports every independent mistake. Deep nesting (types, expressions, nested classes) is
// limited, so arbitrary input never exhausts the stack.
#include <string_view>
#include "Tools/qorvgen/DeclarationSyntax.h"

namespace qorv::gen
{

// `file` is the file's index in `diagnostics` (Diagnostics::AddFile).
FileSyntax ParseDeclarations(std::string_view text, int32_t file, Diagnostics& diagnostics);

} // namespace qorv::gen
