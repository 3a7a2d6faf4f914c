#pragma once
// GenerateIDFunctor: the interface of the functors a PPtrRemapper hands each persistent pointer
// to. GenerateInstanceID returns the instance id that replaces the given one (0 for an empty
// pointer); `metaFlags` are the meta flags in force for the pointer's field.
#include <cstdint>
#include "Runtime/Serialize/TransferFlags.h"

class GenerateIDFunctor
{
public:
    virtual int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};
