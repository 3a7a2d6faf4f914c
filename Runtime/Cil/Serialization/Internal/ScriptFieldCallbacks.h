#pragma once
// What the builders of command lists and the value callbacks share: the kinds of script fields
// that have callbacks of their own, the functor tests the callbacks branch on, and the way a
// reader settles the managed array behind an array field.
//
// Every kind has a single-value callback and an element callback (run by the array wrapper with
// the field's ScriptArraySlot) for every transfer functor; GetScriptFieldCallback hands them out.
// The primitive, string and math kinds live in ScriptValueCallbacks.cpp, references in
// ScriptReferenceCallbacks.cpp, the engine value types in ScriptEngineValueCallbacks.cpp.
#include <cstdint>
#include <type_traits>
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialize/SerializeTraits.h"

enum class ScriptFieldKind : uint8_t
{
    kNone,
    // Primitives (bool shares kUInt8, char kUInt16) and strings.
    kSInt8,
    kUInt8,
    kSInt16,
    kUInt16,
    kInt32,
    kUInt32,
    kSInt64,
    kUInt64,
    kFloat,
    kDouble,
    kString,
    // The engine's math, colour and bit-field values, held in place as their native types.
    kVector3,
    kVector2,
    kVector4,
    kRect,
    kQuaternion,
    kMatrix4x4,
    kBounds,
    kColor,
    kColor32,
    kLayerMask,
    // Wrappers of native values: the managed object's first field points at the native value.
    kAnimationCurve,
    kGradient,
    kRectOffset,
    kGUIStyle,
    // Engine objects, stored as persistent pointers.
    kReference,
};

// The callback of the kind for the functor: a single value, or an array element callback.
template <class TransferFunction>
SerializationCommandCallback GetScriptFieldCallback(ScriptFieldKind kind, bool element);

template <class TransferFunction>
SerializationCommandCallback GetScriptValueCallback(ScriptFieldKind kind, bool element);
template <class TransferFunction> SerializationCommandCallback GetScriptReferenceCallback(bool element);
template <class TransferFunction>
SerializationCommandCallback GetScriptEngineValueCallback(ScriptFieldKind kind, bool element);

#define SK_SCRIPT_FIELD_CALLBACK_DECLARATIONS(Functor)                                                       \
    extern template SerializationCommandCallback GetScriptValueCallback<Functor>(ScriptFieldKind, bool);     \
    extern template SerializationCommandCallback GetScriptReferenceCallback<Functor>(bool);                  \
    extern template SerializationCommandCallback GetScriptEngineValueCallback<Functor>(ScriptFieldKind, bool);
SK_SCRIPT_FIELD_CALLBACK_DECLARATIONS(StreamedWriter)
SK_SCRIPT_FIELD_CALLBACK_DECLARATIONS(StreamedReader)
SK_SCRIPT_FIELD_CALLBACK_DECLARATIONS(SwappedStreamedReader)
SK_SCRIPT_FIELD_CALLBACK_DECLARATIONS(TypeTreeConvertingReader)
SK_SCRIPT_FIELD_CALLBACK_DECLARATIONS(TypeTreeGenerator)
SK_SCRIPT_FIELD_CALLBACK_DECLARATIONS(PPtrRemapper)
SK_SCRIPT_FIELD_CALLBACK_DECLARATIONS(JSONWrite)
SK_SCRIPT_FIELD_CALLBACK_DECLARATIONS(JSONRead)
#undef SK_SCRIPT_FIELD_CALLBACK_DECLARATIONS

template <class TransferFunction>
SerializationCommandCallback GetScriptFieldCallback(ScriptFieldKind kind, bool element)
{
    switch (kind)
    {
    case ScriptFieldKind::kNone:
        return nullptr;
    case ScriptFieldKind::kReference:
        return GetScriptReferenceCallback<TransferFunction>(element);
    case ScriptFieldKind::kAnimationCurve:
    case ScriptFieldKind::kGradient:
    case ScriptFieldKind::kRectOffset:
    case ScriptFieldKind::kGUIStyle:
        return GetScriptEngineValueCallback<TransferFunction>(kind, element);
    default:
        return GetScriptValueCallback<TransferFunction>(kind, element);
    }
}

// --- The functors ---------------------------------------------------------------------------------

template <class T> constexpr bool kIsScriptWriter = std::is_same_v<T, StreamedWriter>;
template <class T> constexpr bool kIsScriptGenerator = std::is_same_v<T, TypeTreeGenerator>;
template <class T> constexpr bool kIsScriptConvertingReader = std::is_same_v<T, TypeTreeConvertingReader>;
template <class T> constexpr bool kIsScriptRemapper = std::is_same_v<T, PPtrRemapper>;
template <class T>
constexpr bool kIsScriptStreamedReader =
    std::is_same_v<T, StreamedReader> || std::is_same_v<T, SwappedStreamedReader>;
template <class T>
constexpr bool kIsScriptReader = kIsScriptStreamedReader<T> || kIsScriptConvertingReader<T>;
template <class T> constexpr bool kIsScriptJSONWrite = std::is_same_v<T, JSONWrite>;
template <class T> constexpr bool kIsScriptJSONRead = std::is_same_v<T, JSONRead>;
// The functors that write an object's values out (its "OnBeforeSerialize" runs first) and those
// that read values into it ("OnAfterDeserialize" runs last; arrays are stored back).
template <class T> constexpr bool kIsScriptWriting = kIsScriptWriter<T> || kIsScriptJSONWrite<T>;
template <class T> constexpr bool kIsScriptReading = kIsScriptReader<T> || kIsScriptJSONRead<T>;

template <class T> T& ScriptTransferFunctor(ScriptTransferContext* context)
{
    return *static_cast<T*>(context->transfer);
}

// The address of the command's field in the context's location; null without an instance.
inline void* ScriptFieldAddress(const SerializationCommandFields* command,
                                const ScriptTransferContext* context)
{
    return context->location.pointer != nullptr ? context->location.FieldAddress(command->field.offset)
                                                : nullptr;
}

// --- JSON members ----------------------------------------------------------------------------------

// A value the JSON functors transfer as a member (an object, or an element of an array) by running
// `run` over it: a nested script class or struct, an element of an array of them, or a native
// value behind an engine value object.
struct ScriptJSONValue
{
    using Run = void (*)(const ScriptJSONValue& self, void* transfer);
    Run run = nullptr;
    const void* context = nullptr;
    void* value = nullptr;
    int32_t index = 0;
    // The member's type name (the nested class's name, the native value's type name).
    const char* typeName = nullptr;

    ScriptJSONValue() = default;
    // User-provided copies: the elements a list makes when a reader sizes it are not to be reset
    // as new plain elements are.
    ScriptJSONValue(const ScriptJSONValue& other)
        : run(other.run), context(other.context), value(other.value), index(other.index),
          typeName(other.typeName)
    {
    }
    ScriptJSONValue& operator=(const ScriptJSONValue& other)
    {
        run = other.run, context = other.context, value = other.value, index = other.index;
        typeName = other.typeName;
        return *this;
    }
};

// The elements of an array the JSON functors transfer: `resize`, called when a reader sizes the
// list to the member's length (0 for null), makes the elements and settles the managed side.
struct ScriptJSONValueList
{
    using Resize = bool (*)(ScriptJSONValueList& list, size_t count);
    dynamic_array<ScriptJSONValue> items{kMemTempAlloc};
    Resize resize = nullptr;
    const void* context = nullptr;

    size_t size() const { return items.size(); }
    ScriptJSONValue* begin() { return items.begin(); }
    ScriptJSONValue* end() { return items.end(); }
};

template <> struct SerializeTraits<ScriptJSONValue>
{
    static const char* GetTypeString(const void* data = nullptr)
    {
        const auto* value = static_cast<const ScriptJSONValue*>(data);
        return value != nullptr && value->typeName != nullptr ? value->typeName : "Generic Cil";
    }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MightContainPPtr() { return true; }
    static constexpr size_t MinimumStreamSize() { return 1; }
    template <class TransferFunction> static void Transfer(ScriptJSONValue& value, TransferFunction& transfer)
    {
        if (value.run != nullptr)
            value.run(value, &transfer);
    }
};

template <>
struct SerializeTraits<ScriptJSONValueList> : SerializeTraitsForArray<ScriptJSONValueList, ScriptJSONValue>
{
    static constexpr bool kContiguous = true;
    static const char* GetTypeString(const void* = nullptr) { return "Array"; }
    template <class TransferFunction>
    static void Transfer(ScriptJSONValueList& list, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(list);
    }
    static bool Resize(ScriptJSONValueList& list, size_t count, MemLabelId)
    {
        return list.resize != nullptr ? list.resize(list, count) : list.items.resize(count);
    }
    static ScriptJSONValue* ElementData(ScriptJSONValueList& list) { return list.items.data(); }
};

// --- Managed arrays -------------------------------------------------------------------------------

// A reader's element count: the slot keeps its array when the count is its length, else it gets a
// new array of the element class (old elements are not copied). A failed allocation leaves
// {null, -1}, so nothing is stored back.
void SettleScriptArraySlot(ScriptArraySlot& slot, QorvClass* elementClass, int32_t count);
// Element i's address, for elements of `elementSize` bytes.
void* ScriptArrayElementAddress(QorvArray* array, int32_t index, size_t elementSize);
// The byte size of one element of the array's class (0 for a null array).
size_t ScriptArrayElementSize(const QorvArray* array);
