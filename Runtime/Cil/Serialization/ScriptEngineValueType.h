#pragma once
// ScriptEngineValueTypeOf<Native>: the ScriptEngineValueType of a native value type with a
// default constructor, copy assignment and a Transfer function template. A GUI module gives its
// style type this way:
//
//   const ScriptEngineValueType* GetGUIStyleValueType() override
//   {
//       static const ScriptEngineValueTypeOf<GUIStyle> type;
//       return &type;
//   }
//
// Includes every transfer functor: include it from the .cpp that defines the type only.
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/SwappedStreamedReader.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

template <class Native> class ScriptEngineValueTypeOf final : public ScriptEngineValueType
{
public:
    const char* GetTypeName() const override { return SerializeTraits<Native>::GetTypeString(nullptr); }
    // Values live for one callback: the temporary label.
    void* NewValue() const override { return SK_NEW(Native, kMemTempAlloc)(); }
    void DeleteValue(void* value) const override { SK_DELETE(static_cast<Native*>(value), kMemTempAlloc); }
    void CopyValue(void* destination, const void* source) const override
    {
        *static_cast<Native*>(destination) = *static_cast<const Native*>(source);
    }
    void Transfer(void* value, StreamedWriter& transfer) const override { Run(value, transfer); }
    void Transfer(void* value, StreamedReader& transfer) const override { Run(value, transfer); }
    void Transfer(void* value, SwappedStreamedReader& transfer) const override { Run(value, transfer); }
    void Transfer(void* value, TypeTreeConvertingReader& transfer) const override { Run(value, transfer); }
    void Transfer(void* value, TypeTreeGenerator& transfer) const override { Run(value, transfer); }
    void Transfer(void* value, PPtrRemapper& transfer) const override { Run(value, transfer); }
    // The JSON functors run the type's own JSON shape when it has one (TransferJSON).
    void Transfer(void* value, JSONWrite& transfer) const override { RunJSON(value, transfer); }
    void Transfer(void* value, JSONRead& transfer) const override { RunJSON(value, transfer); }

private:
    template <class TransferFunction> static void Run(void* value, TransferFunction& transfer)
    {
        SerializeTraits<Native>::Transfer(*static_cast<Native*>(value), transfer);
    }
    template <class TransferFunction> static void RunJSON(void* value, TransferFunction& transfer)
    {
        Native& native = *static_cast<Native*>(value);
        if constexpr (requires { native.TransferJSON(transfer); })
            native.TransferJSON(transfer);
        else
            SerializeTraits<Native>::Transfer(native, transfer);
    }
};
