#pragma once
// The converting reader's conversions from a stored class id ("SInt16", "UInt16", "int",
// "unsigned int") to a requested type record ("Type*", a `const RTTI*` field): all ones in the
// stored width is null; any other id gives the registered type record, or the type manager's
// placeholder record of an unregistered id.
void RegisterClassIDTypeTreeConversions();
