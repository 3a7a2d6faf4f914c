#pragma once
// The engine's registrations as seen by the scripting bridge. They are views of the one table
// each thing already lives in, not a second way to register:
//
// - RegisterAllStrippedInternalCalls: the internal-call table of the generated program (one entry
//   per extern method of the engine's assemblies, Libraries/libqorv/codegen/InternalCallTable.h)
//   handed to the script runtime's registry by name, every entry whose native body the program
//   links. An entry without a body stays unregistered: its wrapper raises
//   System.MissingMethodException with the call's full name.
//
// Thread rules: main thread, while the engine or the script runtime starts.
#include <cstddef>

// Registers every internal call of the program's table that has a body; returns how many.
size_t RegisterAllStrippedInternalCalls();
