// The callbacks of script fields that hold primitives, strings and the engine's math, colour and
// bit-field values, and of arrays and lists of them, once per transfer functor. A script field
// looks to the functors exactly like a native field of the matching engine type: the same type
// names, widths, alignment after 1- and 2-byte values, "vector" arrays and member layouts.
#include <cstring>
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/Serialization/Internal/ScriptFieldCallbacks.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/SwappedStreamedReader.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

namespace
{
// The node flag of the vector, quaternion and float colour values (their nodes in native data
// carry it too, as the bounds' centre and extent do).
constexpr uint32_t kVectorValueMetaFlag = 0x200000;

// How one kind appears in data.
template <class Value> struct PrimitiveLayout
{
    using Type = Value;
    static constexpr uint32_t kNodeFlags = 0;
    // The converting reader compares the stored type name with the requested one.
    static constexpr bool kIgnoreStoredTypeName = false;
    static constexpr bool kAlignAfterValue = sizeof(Value) < 4;
    // Arrays: an align after the elements (inside the field) and one after the field.
    static constexpr bool kAlignAfterElements = std::is_same_v<Value, uint8_t>;
    static constexpr bool kAlignAfterArray = sizeof(Value) < 4;
};

template <class Value, uint32_t kFlags> struct MathLayout
{
    using Type = Value;
    static constexpr uint32_t kNodeFlags = kFlags;
    static constexpr bool kIgnoreStoredTypeName = true;
    static constexpr bool kAlignAfterValue = false;
    static constexpr bool kAlignAfterElements = false;
    static constexpr bool kAlignAfterArray = false;
};

// --- Single values --------------------------------------------------------------------------------

// A value held in place in the field. Without an instance (the type-tree walk of a nested class) a
// zeroed stand-in is described.
template <class TransferFunction, class Layout>
void TransferValueField(const SerializationCommandFields* command, ScriptTransferContext* context)
{
    using Value = typename Layout::Type;
    if constexpr (kIsScriptRemapper<TransferFunction>)
    {
        (void)command;
        (void)context;
    }
    else
    {
        TransferFunction& transfer = ScriptTransferFunctor<TransferFunction>(context);
        Value standIn{};
        void* address = ScriptFieldAddress(command, context);
        Value& value = address != nullptr ? *static_cast<Value*>(address) : standIn;
        if constexpr (kIsScriptConvertingReader<TransferFunction> && Layout::kIgnoreStoredTypeName)
        {
            // A value's node is read whatever its stored type name; its members are looked up by
            // name (and converted when stored as another type).
            TypeTreeConversionFunction converter = nullptr;
            if (transfer.BeginTransfer(command->field.name, SerializeTraits<Value>::GetTypeString(&value),
                                       &converter, true) == kStoredFieldAbsent)
                return;
            SerializeTraits<Value>::Transfer(value, transfer);
            transfer.EndTransfer();
        }
        else
        {
            transfer.Transfer(value, command->field.name, command->metaFlags | Layout::kNodeFlags);
        }
        if constexpr (Layout::kAlignAfterValue)
            transfer.Align();
    }
}

template <class TransferFunction>
void TransferStringField(const SerializationCommandFields* command, ScriptTransferContext* context)
{
    if constexpr (kIsScriptRemapper<TransferFunction>)
    {
        (void)command;
        (void)context;
    }
    else
    {
        TransferFunction& transfer = ScriptTransferFunctor<TransferFunction>(context);
        auto** field = static_cast<QorvString**>(ScriptFieldAddress(command, context));
        EngineString text(kMemTempAlloc);
        if constexpr (!kIsScriptReading<TransferFunction>)
        {
            if (field != nullptr)
                text = Scripting::StringToNative(*field);
        }
        transfer.Transfer(text, command->field.name, command->metaFlags);
        if constexpr (kIsScriptReading<TransferFunction>)
        {
            if constexpr (kIsScriptConvertingReader<TransferFunction> || kIsScriptJSONRead<TransferFunction>)
            {
                // An absent field keeps its string.
                if (!transfer.DidReadLastProperty())
                    return;
            }
            if (field != nullptr)
                *field = Scripting::NewStringFromUTF8Length(text.data(), uint32_t(text.size()));
        }
    }
}

// --- Arrays and lists -----------------------------------------------------------------------------

// The managed elements as a native array without copying (a borrowed buffer the view never frees).
template <class Value> void BorrowElements(const ScriptArraySlot& slot, dynamic_array<Value>& view)
{
    if (slot.array == nullptr || slot.length <= 0 || ScriptArrayElementSize(slot.array) != sizeof(Value))
        return;
    auto* first = static_cast<Value*>(ScriptArrayElementAddress(slot.array, 0, sizeof(Value)));
    view.assign_external(first, size_t(slot.length), size_t(slot.length));
}

// Puts what a reader read into the slot's array (a new one when the count differs).
template <class Value>
void StoreElements(ScriptArraySlot& slot, QorvClass* elementClass, const dynamic_array<Value>& values)
{
    SettleScriptArraySlot(slot, elementClass, int32_t(values.size()));
    if (slot.array == nullptr || values.empty() || ScriptArrayElementSize(slot.array) != sizeof(Value))
        return;
    std::memcpy(ScriptArrayElementAddress(slot.array, 0, sizeof(Value)), values.data(),
                values.size() * sizeof(Value));
}

// The elements of a streamed array read into place: one block when their memory bytes are their
// stream bytes (and need no byte reversal), else one by one.
template <class Reader, class Value> void ReadElementsInPlace(Reader& reader, Value* elements, int32_t count)
{
    using Traits = SerializeTraits<Value>;
    constexpr bool kSwapped = std::is_same_v<Reader, SwappedStreamedReader>;
    if constexpr (Traits::AllowTransferOptimization() && std::is_trivially_copyable_v<Value> &&
                  (!kSwapped || (Traits::IsBasicType() && sizeof(Value) == 1)))
    {
        reader.GetCachedReader().Read(elements, size_t(count) * sizeof(Value));
    }
    else
    {
        for (int32_t i = 0; i < count && !reader.GetCachedReader().IsOutOfBounds(); ++i)
            Traits::Transfer(elements[i], reader);
    }
}

// The "vector" node of an array field: "Array" with its "size" and one "data" element node.
template <class Element>
void DescribeArrayField(TypeTreeGenerator& generator, const SerializationCommandFields* command,
                        uint32_t elementFlags, bool alignAfterElements, bool alignAfterArray)
{
    dynamic_array<Element> standIn(kMemTempAlloc);
    generator.BeginTransfer(command->field.name, "vector", &standIn, command->metaFlags);
    int32_t count = 0;
    generator.BeginArrayTransfer("Array", "Array", count, 0);
    Element element{};
    generator.Transfer(element, "data", elementFlags);
    generator.EndArrayTransfer();
    if (alignAfterElements)
        generator.Align();
    generator.EndTransfer();
    if (alignAfterArray)
        generator.Align();
}

template <class TransferFunction, class Layout>
void TransferValueArray(const SerializationCommandFields* command, ScriptTransferContext* context)
{
    using Value = typename Layout::Type;
    [[maybe_unused]] TransferFunction& transfer = ScriptTransferFunctor<TransferFunction>(context);
    [[maybe_unused]] ScriptArraySlot& slot = *context->slot;
    if constexpr (kIsScriptGenerator<TransferFunction>)
    {
        DescribeArrayField<Value>(transfer, command, Layout::kNodeFlags, Layout::kAlignAfterElements,
                                  Layout::kAlignAfterArray);
    }
    else if constexpr (kIsScriptWriting<TransferFunction>)
    {
        dynamic_array<Value> view(kMemTempAlloc);
        BorrowElements(slot, view);
        transfer.Transfer(view, command->field.name, command->metaFlags);
        if constexpr (Layout::kAlignAfterElements)
            transfer.Align();
        if constexpr (Layout::kAlignAfterArray)
            transfer.Align();
    }
    else if constexpr (kIsScriptStreamedReader<TransferFunction>)
    {
        // The count is checked against the bytes that remain before anything is sized; the
        // elements are read straight into the slot's array (the same one when the count is its
        // length).
        int32_t count = 0;
        transfer.ReadCount(count, SerializeTraits<Value>::MinimumStreamSize());
        SettleScriptArraySlot(slot, command->valueClass, count);
        if (slot.array != nullptr && count > 0 && ScriptArrayElementSize(slot.array) == sizeof(Value))
            ReadElementsInPlace(transfer,
                                static_cast<Value*>(ScriptArrayElementAddress(slot.array, 0, sizeof(Value))),
                                count);
        if constexpr (Layout::kAlignAfterElements)
            transfer.Align();
        if constexpr (Layout::kAlignAfterArray)
            transfer.Align();
    }
    else if constexpr (kIsScriptConvertingReader<TransferFunction>)
    {
        // Data without the field keeps the field's array, as it keeps any other field.
        TypeTreeConversionFunction converter = nullptr;
        if (transfer.BeginTransfer(command->field.name, "vector", &converter, true) == kStoredFieldAbsent)
            return;
        dynamic_array<Value> values(kMemTempAlloc);
        transfer.TransferSTLStyleArray(values);
        transfer.EndTransfer();
        StoreElements(slot, command->valueClass, values);
    }
    else if constexpr (kIsScriptJSONRead<TransferFunction>)
    {
        // A missing member keeps the field's array; null (and a member that is no array) empties it.
        dynamic_array<Value> values(kMemTempAlloc);
        transfer.TransferArray(values, command->field.name, command->metaFlags);
        if (transfer.DidReadLastProperty())
            StoreElements(slot, command->valueClass, values);
    }
}

// Puts the read texts into the slot's array as new managed strings.
void StoreStrings(ScriptArraySlot& slot, QorvClass* elementClass, const dynamic_array<EngineString>& texts)
{
    SettleScriptArraySlot(slot, elementClass, int32_t(texts.size()));
    if (slot.array == nullptr)
        return;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        QorvString* string = Scripting::NewStringFromUTF8Length(texts[i].data(), uint32_t(texts[i].size()));
        Scripting::SetArrayElement(slot.array, int32_t(i), reinterpret_cast<QorvObject*>(string));
    }
}

template <class TransferFunction>
void TransferStringArray(const SerializationCommandFields* command, ScriptTransferContext* context)
{
    [[maybe_unused]] TransferFunction& transfer = ScriptTransferFunctor<TransferFunction>(context);
    [[maybe_unused]] ScriptArraySlot& slot = *context->slot;
    if constexpr (kIsScriptGenerator<TransferFunction>)
    {
        DescribeArrayField<EngineString>(transfer, command, 0, false, false);
    }
    else if constexpr (kIsScriptWriting<TransferFunction>)
    {
        // A null element is written as an empty string.
        dynamic_array<EngineString> texts(kMemTempAlloc);
        if (slot.array != nullptr && slot.length > 0)
        {
            texts.resize(size_t(slot.length));
            for (int32_t i = 0; i < slot.length; ++i)
                texts[size_t(i)] = Scripting::StringToNative(
                    reinterpret_cast<QorvString*>(Scripting::GetArrayElement(slot.array, i)));
        }
        transfer.Transfer(texts, command->field.name, command->metaFlags);
    }
    else if constexpr (kIsScriptStreamedReader<TransferFunction>)
    {
        dynamic_array<EngineString> texts(kMemTempAlloc);
        transfer.TransferSTLStyleArray(texts);
        StoreStrings(slot, command->valueClass, texts);
    }
    else if constexpr (kIsScriptConvertingReader<TransferFunction>)
    {
        TypeTreeConversionFunction converter = nullptr;
        if (transfer.BeginTransfer(command->field.name, "vector", &converter, true) == kStoredFieldAbsent)
            return;
        dynamic_array<EngineString> texts(kMemTempAlloc);
        transfer.TransferSTLStyleArray(texts);
        transfer.EndTransfer();
        StoreStrings(slot, command->valueClass, texts);
    }
    else if constexpr (kIsScriptJSONRead<TransferFunction>)
    {
        dynamic_array<EngineString> texts(kMemTempAlloc);
        transfer.TransferArray(texts, command->field.name, command->metaFlags);
        if (transfer.DidReadLastProperty())
            StoreStrings(slot, command->valueClass, texts);
    }
}

template <class TransferFunction, class Layout> SerializationCommandCallback Callback(bool element)
{
    return element ? &TransferValueArray<TransferFunction, Layout>
                   : &TransferValueField<TransferFunction, Layout>;
}
} // namespace

void SettleScriptArraySlot(ScriptArraySlot& slot, QorvClass* elementClass, int32_t count)
{
    if (slot.array != nullptr && count == slot.length)
        return;
    slot.array = elementClass != nullptr && count >= 0 ? Scripting::NewArray(elementClass, count) : nullptr;
    slot.length = slot.array != nullptr ? count : -1;
}

void* ScriptArrayElementAddress(QorvArray* array, int32_t index, size_t elementSize)
{
    return Scripting::GetArrayElementAddress(array, index, elementSize);
}

size_t ScriptArrayElementSize(const QorvArray* array)
{
    return array != nullptr ? size_t(array->object.klass->elementSize) : 0;
}

template <class TransferFunction>
SerializationCommandCallback GetScriptValueCallback(ScriptFieldKind kind, bool element)
{
    switch (kind)
    {
    case ScriptFieldKind::kSInt8:
        return Callback<TransferFunction, PrimitiveLayout<int8_t>>(element);
    case ScriptFieldKind::kUInt8:
        return Callback<TransferFunction, PrimitiveLayout<uint8_t>>(element);
    case ScriptFieldKind::kSInt16:
        return Callback<TransferFunction, PrimitiveLayout<int16_t>>(element);
    case ScriptFieldKind::kUInt16:
        return Callback<TransferFunction, PrimitiveLayout<uint16_t>>(element);
    case ScriptFieldKind::kInt32:
        return Callback<TransferFunction, PrimitiveLayout<int32_t>>(element);
    case ScriptFieldKind::kUInt32:
        return Callback<TransferFunction, PrimitiveLayout<uint32_t>>(element);
    case ScriptFieldKind::kSInt64:
        return Callback<TransferFunction, PrimitiveLayout<int64_t>>(element);
    case ScriptFieldKind::kUInt64:
        return Callback<TransferFunction, PrimitiveLayout<uint64_t>>(element);
    case ScriptFieldKind::kFloat:
        return Callback<TransferFunction, PrimitiveLayout<float>>(element);
    case ScriptFieldKind::kDouble:
        return Callback<TransferFunction, PrimitiveLayout<double>>(element);
    case ScriptFieldKind::kString:
        return element ? &TransferStringArray<TransferFunction> : &TransferStringField<TransferFunction>;
    case ScriptFieldKind::kVector3:
        return Callback<TransferFunction, MathLayout<Vector3f, kVectorValueMetaFlag>>(element);
    case ScriptFieldKind::kVector2:
        return Callback<TransferFunction, MathLayout<Vector2f, kVectorValueMetaFlag>>(element);
    case ScriptFieldKind::kVector4:
        return Callback<TransferFunction, MathLayout<Vector4f, kVectorValueMetaFlag>>(element);
    case ScriptFieldKind::kRect:
        return Callback<TransferFunction, MathLayout<Rectf, 0>>(element);
    case ScriptFieldKind::kQuaternion:
        return Callback<TransferFunction, MathLayout<Quaternionf, kVectorValueMetaFlag>>(element);
    case ScriptFieldKind::kMatrix4x4:
        return Callback<TransferFunction, MathLayout<Matrix4x4f, 0>>(element);
    case ScriptFieldKind::kBounds:
        return Callback<TransferFunction, MathLayout<AABB, 0>>(element);
    case ScriptFieldKind::kColor:
        return Callback<TransferFunction, MathLayout<ColorRGBAf, kVectorValueMetaFlag>>(element);
    case ScriptFieldKind::kColor32:
        return Callback<TransferFunction, MathLayout<ColorRGBA32, 0>>(element);
    case ScriptFieldKind::kLayerMask:
        return Callback<TransferFunction, MathLayout<BitField, 0>>(element);
    default:
        return nullptr;
    }
}

#define SK_INSTANTIATE_SCRIPT_VALUE_CALLBACKS(Functor)                                                       \
    template SerializationCommandCallback GetScriptValueCallback<Functor>(ScriptFieldKind, bool);
SK_INSTANTIATE_SCRIPT_VALUE_CALLBACKS(StreamedWriter)
SK_INSTANTIATE_SCRIPT_VALUE_CALLBACKS(StreamedReader)
SK_INSTANTIATE_SCRIPT_VALUE_CALLBACKS(SwappedStreamedReader)
SK_INSTANTIATE_SCRIPT_VALUE_CALLBACKS(TypeTreeConvertingReader)
SK_INSTANTIATE_SCRIPT_VALUE_CALLBACKS(TypeTreeGenerator)
SK_INSTANTIATE_SCRIPT_VALUE_CALLBACKS(PPtrRemapper)
SK_INSTANTIATE_SCRIPT_VALUE_CALLBACKS(JSONWrite)
SK_INSTANTIATE_SCRIPT_VALUE_CALLBACKS(JSONRead)
#undef SK_INSTANTIATE_SCRIPT_VALUE_CALLBACKS
