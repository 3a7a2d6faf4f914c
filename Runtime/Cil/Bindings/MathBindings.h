#pragma once
// The engine's internal calls of the script API's math types (VexelEngine.Quaternion, Bounds,
// Mathf and Random): small computations over the engine's math library and draws from its one
// global generator.

// Registers every body under its full name without the parameter list.
void RegisterMathBindings();
