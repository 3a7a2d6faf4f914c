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
// The other two registrations of the engine are views of the module table too, and need no
// function of their own here: every engine class is registered when the object-model level runs
// each linked module's class registration (RegisterEngineClasses, Runtime/Engine/Engine.h), the
// message parameter types 100000 to 100011 with them; and a module starts and stops through the
// stages of its descriptor, so a module joins both when it is linked.
//
// Thread rules: main thread, while the engine or the script runtime starts.
#include <cstddef>

// Registers every internal call of the program's table that has a body; returns how many.
size_t RegisterAllStrippedInternalCalls();
