#pragma once
// The stored form of a shader property id (FastPropertyName): a field of type "FastPropertyName"
// holding one "string" child "name", the property's name. Readers resolve the name to its id
// ("<noninit>" gives -1; a reader that looks fields up by name only when "name" was present);
// writers store the id's name, so -1 is written as "<noninit>".
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/SerializeTraits.h"

template <> struct SerializeTraits<FastPropertyName>
{
    static const char* GetTypeString(const void* = nullptr) { return "FastPropertyName"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 4; }
    template <class TransferFunction> static void Transfer(FastPropertyName& data, TransferFunction& transfer)
    {
        EngineString name(kMemTempAlloc);
        if constexpr (!TransferFunction::IsReading())
            name = data.GetName();
        transfer.Transfer(name, "name");
        if constexpr (TransferFunction::IsReading())
        {
            if constexpr (TransferFunction::IsConvertingReader() || TransferFunction::IsReadingJSON())
            {
                if (!transfer.DidReadLastProperty())
                    return;
            }
            data = FastPropertyName(name.c_str());
        }
    }
};
