#pragma once
// Serialization of the engine's containers: dynamic_array as "vector", EngineString and
// SharedString as "string". A container that has no storage yet when it is read takes the
// reader's memory label before it is sized.
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SharedString.h"

template <class T> struct SerializeTraits<dynamic_array<T>> : SerializeTraitsForArray<dynamic_array<T>, T>
{
    static constexpr bool kContiguous = true;
    static const char* GetTypeString(const void* = nullptr) { return "vector"; }
    template <class TransferFunction> static void Transfer(dynamic_array<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
    static bool Resize(dynamic_array<T>& data, size_t count, MemLabelId label)
    {
        if (data.data() == nullptr && data.get_memory_label() != label)
        {
            dynamic_array<T> relabelled(label);
            data.swap(relabelled);
        }
        // Raw-readable elements are overwritten by the read that follows.
        if constexpr (SerializeTraits<T>::AllowTransferOptimization() && std::is_trivially_copyable_v<T>)
            return data.resize_uninitialized(count, true);
        else
            return data.resize(count);
    }
    static T* ElementData(dynamic_array<T>& data) { return data.data(); }
};

template <> struct SerializeTraits<EngineString> : SerializeTraitsForArray<EngineString, char>
{
    static constexpr bool kContiguous = true;
    static const char* GetTypeString(const void* = nullptr) { return "string"; }
    template <class TransferFunction> static void Transfer(EngineString& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kMetaHidden);
        transfer.Align();
    }
    static bool Resize(EngineString& data, size_t count, MemLabelId label)
    {
        if (data.empty() && !data.is_external() && data.capacity() == EngineString::kInlineCapacity &&
            data.get_memory_label() != label)
        {
            EngineString relabelled(label);
            data.swap(relabelled);
        }
        return data.Resize(count, false);
    }
    static char* ElementData(EngineString& data) { return data.empty() ? nullptr : &data[0]; }
};

// The text travels through a temporary EngineString (the streamed readers read it in place); read
// texts are stored under kMemString.
template <> struct SerializeTraits<SharedString>
{
    static const char* GetTypeString(const void* = nullptr) { return "string"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 4; }
    // The streamed readers hand over the stored bytes where they lie, read inline in the object's
    // transfer.
    template <class TransferFunction>
    [[gnu::always_inline]] static void Transfer(SharedString& data, TransferFunction& transfer)
    {
        if constexpr (requires { transfer.TransferSharedString(data); })
            transfer.TransferSharedString(data);
        else
            TransferThroughText(data, transfer);
    }
    template <class TransferFunction> static void TransferThroughText(SharedString& data, TransferFunction& transfer)
    {
        EngineString text(kMemTempAlloc);
        if constexpr (TransferFunction::IsWriting())
            text.assign(data.c_str());
        SerializeTraits<EngineString>::Transfer(text, transfer);
        if constexpr (TransferFunction::IsReading())
            data.Assign(text.c_str(), text.size(), kMemString);
    }
};
