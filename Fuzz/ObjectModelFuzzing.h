#pragma once
// What the fuzz targets that read one engine object's stored fields on the started object model
// share: LLVMFuzzerInitialize starting the engine at the object model (the classes and the id map
// that stored links are looked up in), a new object of a class, and the write-back check on a copy
// of its own. A target includes this header once and defines only LLVMFuzzerTestOneInput.
#include <cstddef>
#include <cstdint>
#include "Fuzz/ObjectTransferFuzzing.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/RTTI.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartOptions options;
    options.level = kEngineLevelObjectModel;
    fuzzing::Check(StartEngine(options));
    return 0;
}

namespace fuzzing
{
template <class T> T* NewObject()
{
    return SK_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
}

// A new object of class T read from `data` in the given mode (see ObjectTransferFuzzing.h).
template <class T> T* ReadNewObject(const uint8_t* data, size_t size, int mode)
{
    T* object = NewObject<T>();
    ReadObject(*object, data, size, mode);
    return object;
}

// Checks that `object` writes back unchanged through a copy of its own, freed afterwards.
template <class T> void CheckWritesBackUnchanged(T& object)
{
    T* copy = NewObject<T>();
    CheckWritesBackUnchanged(object, *copy);
    Object::DestroyAndFree(copy);
}
} // namespace fuzzing
