#pragma once
// The table of type conversions the converting reader uses when a field's stored type differs
// from the requested one: (stored type name, requested type name) -> converter. A converter reads
// the reader's current field at its data position with the stored type's width (byte-reversed for
// data in the other byte order), converts it and writes the destination, a value of the requested
// type.
//
// The built-in conversions (RegisterBuiltinTypeTreeConversions):
//   "float" -> "double", "double" -> "float", "int" -> "float";
//   every stored "UInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8", "SInt8", "bool" to
//   every requested "UInt64", "SInt64", "int", "unsigned int", "UInt16", "SInt16", "UInt8",
//   "SInt8", "bool": the stored value is extended to 64 bits by its own signedness ("int",
//   "SInt16", "SInt8" sign-extend, the others zero-extend), then truncated to the requested width;
//   a requested "bool" is 1 for any value other than 0. A stored "SInt64" has no conversion.
// The object model adds the class-id conversions to "Type*".
//
// The table is filled while the engine starts and read afterwards from any thread. Type names
// must be static texts.
class TypeTreeConvertingReader;

// Returns true when it wrote the destination.
using TypeTreeConversionFunction = bool (*)(void* destination, TypeTreeConvertingReader& reader);

// Sets the conversion for the pair (replacing an earlier one).
void RegisterTypeTreeConversion(const char* storedType, const char* requestedType,
                                TypeTreeConversionFunction converter);
// The conversion of the pair, or null.
TypeTreeConversionFunction FindTypeTreeConversion(const char* storedType, const char* requestedType);
void RegisterBuiltinTypeTreeConversions();
void ClearTypeTreeConversions();
