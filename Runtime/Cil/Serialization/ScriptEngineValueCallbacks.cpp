// The callbacks of script fields holding AnimationCurve, Gradient, RectOffset or the GUI module's
// style, and of arrays and lists of them, once per transfer functor. The managed objects are thin
// wrappers whose first field points at a native value; a transfer copies that value into a
// temporary, lets the native type's own transfer run over it and copies the result back, so the
// data has exactly the native form ("AnimationCurve", "Gradient", "RectOffset", "GUIStyle").
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/Serialization/Internal/ScriptFieldCallbacks.h"
#include "Runtime/Cil/Serialization/ScriptEngineValueType.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"

namespace
{
// Every value takes at least one 32-bit word of a stream: longer counts are refused by the reader.
constexpr size_t kMinimumValueStreamSize = 4;

// The native value a wrapper points at; null for a null wrapper or one without a value.
void* NativeValueOf(QorvObject* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + kNativePointerOffset);
}

// A null reference gets a new wrapper of the class (its constructor makes the native value).
QorvObject* GetOrCreateWrapper(QorvClass* klass, QorvObject** reference)
{
    if (*reference == nullptr && klass != nullptr)
    {
        QorvObject* wrapper = qorv_object_new(klass);
        Scripting::RunParameterlessConstructor(wrapper);
        *reference = wrapper;
    }
    return *reference;
}

void EngineValueToNative(const ScriptEngineValueType& type, QorvClass* klass, QorvObject** reference,
                         void* native)
{
    if (const void* source = NativeValueOf(GetOrCreateWrapper(klass, reference)))
        type.CopyValue(native, source);
}

void NativeToEngineValue(const ScriptEngineValueType& type, QorvClass* klass, const void* native,
                         QorvObject** reference)
{
    if (void* destination = NativeValueOf(GetOrCreateWrapper(klass, reference)))
        type.CopyValue(destination, native);
}

// Temporary native values, released with the list.
class NativeValues
{
public:
    explicit NativeValues(const ScriptEngineValueType& type) : m_Type(type) {}
    ~NativeValues()
    {
        for (void* value : m_Values)
            m_Type.DeleteValue(value);
    }
    NativeValues(const NativeValues&) = delete;
    NativeValues& operator=(const NativeValues&) = delete;

    void* Add()
    {
        m_Values.push_back(m_Type.NewValue());
        return m_Values.back();
    }
    size_t Size() const { return m_Values.size(); }
    // Keeps the first `count` values.
    void Truncate(size_t count)
    {
        while (m_Values.size() > count)
        {
            m_Type.DeleteValue(m_Values.back());
            m_Values.pop_back();
        }
    }
    void* operator[](size_t index) const { return m_Values[index]; }

private:
    const ScriptEngineValueType& m_Type;
    dynamic_array<void*> m_Values{kMemTempAlloc};
};

// JSON members of native values: the value's own (JSON) transfer runs inside the member.
template <class TransferFunction> void RunNativeValue(const ScriptJSONValue& member, void* transfer)
{
    static_cast<const ScriptEngineValueType*>(member.context)
        ->Transfer(member.value, *static_cast<TransferFunction*>(transfer));
}

template <class TransferFunction>
ScriptJSONValue NativeValueMember(const ScriptEngineValueType& type, void* value)
{
    ScriptJSONValue member;
    member.run = &RunNativeValue<TransferFunction>;
    member.context = &type;
    member.value = value;
    member.typeName = type.GetTypeName();
    return member;
}

// A JSON list of native values; sizing it (when read) makes a default value per element.
template <class TransferFunction> struct NativeValueListContext
{
    const ScriptEngineValueType* type;
    NativeValues* values;
};

template <class TransferFunction> bool ResizeNativeValueList(ScriptJSONValueList& list, size_t count)
{
    const auto& context = *static_cast<const NativeValueListContext<TransferFunction>*>(list.context);
    context.values->Truncate(count);
    while (context.values->Size() < count)
        context.values->Add();
    if (!list.items.resize(count))
        return false;
    for (size_t i = 0; i < count; ++i)
        list.items[i] = NativeValueMember<TransferFunction>(*context.type, (*context.values)[i]);
    return true;
}

template <ScriptFieldKind kKind> const ScriptEngineValueType* ValueTypeOf()
{
    if constexpr (kKind == ScriptFieldKind::kAnimationCurve)
        return &GetAnimationCurveValueType();
    else if constexpr (kKind == ScriptFieldKind::kGradient)
        return &GetGradientValueType();
    else if constexpr (kKind == ScriptFieldKind::kRectOffset)
        return &GetRectOffsetValueType();
    else
        return GetScriptGUIStyleValueType();
}

// Styles read into a field or array get their after-read call.
template <ScriptFieldKind kKind> void AfterRead(QorvObject* object)
{
    if constexpr (kKind == ScriptFieldKind::kGUIStyle)
        CallInternalOnAfterDeserialize(object);
    else
        (void)object;
}

// The native values of the slot's elements (a null element gives a default value and stays null).
void FillFromElements(const ScriptEngineValueType& type, const ScriptArraySlot& slot, NativeValues& values)
{
    for (int32_t i = 0; slot.array != nullptr && i < slot.length; ++i)
    {
        void* value = values.Add();
        if (const void* source = NativeValueOf(Scripting::GetArrayElement(slot.array, i)))
            type.CopyValue(value, source);
    }
}

// The values into the slot's array: a new array when the count differs, missing wrappers created.
template <ScriptFieldKind kKind>
void StoreIntoElements(const ScriptEngineValueType& type, ScriptArraySlot& slot, QorvClass* elementClass,
                       const NativeValues& values)
{
    SettleScriptArraySlot(slot, elementClass, int32_t(values.Size()));
    if (slot.array == nullptr)
        return;
    for (size_t i = 0; i < values.Size(); ++i)
    {
        auto** element =
            static_cast<QorvObject**>(ScriptArrayElementAddress(slot.array, int32_t(i), sizeof(QorvObject*)));
        NativeToEngineValue(type, elementClass, values[i], element);
        AfterRead<kKind>(*element);
    }
}

template <class TransferFunction, ScriptFieldKind kKind>
void TransferEngineValueField(const SerializationCommandFields* command, ScriptTransferContext* context)
{
    const ScriptEngineValueType* type = ValueTypeOf<kKind>();
    if (type == nullptr)
        return;
    TransferFunction& transfer = ScriptTransferFunctor<TransferFunction>(context);
    [[maybe_unused]] auto** field = static_cast<QorvObject**>(ScriptFieldAddress(command, context));
    [[maybe_unused]] QorvClass* klass = command->valueClass;
    NativeValues temporary(*type);
    void* value = temporary.Add();
    if constexpr (kIsScriptGenerator<TransferFunction>)
    {
        transfer.BeginTransfer(command->field.name, type->GetTypeName(), nullptr, command->metaFlags);
        type->Transfer(value, transfer);
        transfer.EndTransfer();
    }
    else if constexpr (kIsScriptWriter<TransferFunction>)
    {
        // A null field writes the value of a throw-away new object and stays null.
        QorvObject* reference = field != nullptr ? *field : nullptr;
        EngineValueToNative(*type, klass, &reference, value);
        type->Transfer(value, transfer);
    }
    else if constexpr (kIsScriptStreamedReader<TransferFunction>)
    {
        type->Transfer(value, transfer);
        if (field == nullptr)
            return;
        NativeToEngineValue(*type, klass, value, field);
        AfterRead<kKind>(*field);
    }
    else if constexpr (kIsScriptConvertingReader<TransferFunction>)
    {
        // Members the data lacks keep the defaults of the temporary, not the object's values.
        TypeTreeConversionFunction converter = nullptr;
        if (transfer.BeginTransfer(command->field.name, type->GetTypeName(), &converter, true) ==
            kStoredFieldAbsent)
            return;
        type->Transfer(value, transfer);
        transfer.EndTransfer();
        if (field == nullptr || !transfer.DidReadLastProperty())
            return;
        NativeToEngineValue(*type, klass, value, field);
        AfterRead<kKind>(*field);
    }
    else if constexpr (kIsScriptJSONWrite<TransferFunction>)
    {
        // A null field writes the value of a throw-away new object and stays null.
        QorvObject* reference = field != nullptr ? *field : nullptr;
        EngineValueToNative(*type, klass, &reference, value);
        ScriptJSONValue member = NativeValueMember<TransferFunction>(*type, value);
        transfer.TransferWithTypeString(member, command->field.name, type->GetTypeName(), command->metaFlags);
    }
    else if constexpr (kIsScriptJSONRead<TransferFunction>)
    {
        // The member is read into a default value: members it lacks give defaults.
        ScriptJSONValue member = NativeValueMember<TransferFunction>(*type, value);
        transfer.TransferWithTypeString(member, command->field.name, type->GetTypeName(), command->metaFlags);
        if (field == nullptr || !transfer.DidReadLastProperty())
            return;
        NativeToEngineValue(*type, klass, value, field);
        AfterRead<kKind>(*field);
    }
    else if constexpr (kIsScriptRemapper<TransferFunction>)
    {
        if (field == nullptr)
            return;
        QorvObject* reference = *field;
        EngineValueToNative(*type, klass, &reference, value);
        if (command->metaFlags != 0)
            transfer.PushMetaFlag(command->metaFlags);
        type->Transfer(value, transfer);
        if (command->metaFlags != 0)
            transfer.PopMetaFlag();
        NativeToEngineValue(*type, klass, value, field);
    }
}

template <class TransferFunction, ScriptFieldKind kKind>
void TransferEngineValueArray(const SerializationCommandFields* command, ScriptTransferContext* context)
{
    const ScriptEngineValueType* type = ValueTypeOf<kKind>();
    if (type == nullptr)
        return;
    TransferFunction& transfer = ScriptTransferFunctor<TransferFunction>(context);
    [[maybe_unused]] ScriptArraySlot& slot = *context->slot;
    [[maybe_unused]] QorvClass* elementClass = command->valueClass;
    NativeValues values(*type);
    if constexpr (kIsScriptGenerator<TransferFunction>)
    {
        transfer.BeginTransfer(command->field.name, "vector", nullptr, command->metaFlags);
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", count, 0);
        transfer.BeginTransfer("data", type->GetTypeName(), nullptr, 0);
        type->Transfer(values.Add(), transfer);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kIsScriptWriter<TransferFunction>)
    {
        FillFromElements(*type, slot, values);
        int32_t count = int32_t(values.Size());
        transfer.BeginArrayTransfer("Array", "Array", count);
        for (size_t i = 0; i < values.Size(); ++i)
            type->Transfer(values[i], transfer);
        transfer.EndArrayTransfer();
    }
    else if constexpr (kIsScriptStreamedReader<TransferFunction>)
    {
        int32_t count = 0;
        transfer.ReadCount(count, kMinimumValueStreamSize);
        // Values are made as they are read: data that ends early ends the array.
        for (int32_t i = 0; i < count && !transfer.GetCachedReader().IsOutOfBounds(); ++i)
            type->Transfer(values.Add(), transfer);
        StoreIntoElements<kKind>(*type, slot, elementClass, values);
    }
    else if constexpr (kIsScriptConvertingReader<TransferFunction>)
    {
        // Data without the field keeps the field's array.
        TypeTreeConversionFunction converter = nullptr;
        if (transfer.BeginTransfer(command->field.name, "vector", &converter, true) == kStoredFieldAbsent)
            return;
        int32_t count = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", count))
        {
            // The reader bounds the stored count by the bytes the data holds.
            for (int32_t i = 0; i < count && !transfer.GetCachedReader().IsOutOfBounds(); ++i)
            {
                void* value = values.Add();
                if (transfer.BeginTransfer("data", type->GetTypeName(), &converter, true) ==
                    kStoredFieldAbsent)
                    continue;
                type->Transfer(value, transfer);
                transfer.EndTransfer();
            }
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
        if (transfer.DidReadLastProperty())
            StoreIntoElements<kKind>(*type, slot, elementClass, values);
    }
    else if constexpr (kIsScriptJSONWrite<TransferFunction>)
    {
        FillFromElements(*type, slot, values);
        ScriptJSONValueList list;
        list.items.resize(values.Size());
        for (size_t i = 0; i < values.Size(); ++i)
            list.items[i] = NativeValueMember<TransferFunction>(*type, values[i]);
        transfer.Transfer(list, command->field.name, command->metaFlags);
    }
    else if constexpr (kIsScriptJSONRead<TransferFunction>)
    {
        // A missing member keeps the field's array; null empties it.
        const NativeValueListContext<TransferFunction> listContext{type, &values};
        ScriptJSONValueList list;
        list.resize = &ResizeNativeValueList<TransferFunction>;
        list.context = &listContext;
        transfer.TransferArray(list, command->field.name, command->metaFlags);
        if (transfer.DidReadLastProperty())
            StoreIntoElements<kKind>(*type, slot, elementClass, values);
    }
    else if constexpr (kIsScriptRemapper<TransferFunction>)
    {
        FillFromElements(*type, slot, values);
        if (command->metaFlags != 0)
            transfer.PushMetaFlag(command->metaFlags);
        for (size_t i = 0; i < values.Size(); ++i)
            type->Transfer(values[i], transfer);
        if (command->metaFlags != 0)
            transfer.PopMetaFlag();
        SettleScriptArraySlot(slot, elementClass, int32_t(values.Size()));
        for (size_t i = 0; slot.array != nullptr && i < values.Size(); ++i)
            NativeToEngineValue(*type, elementClass, values[i],
                                static_cast<QorvObject**>(
                                    ScriptArrayElementAddress(slot.array, int32_t(i), sizeof(QorvObject*))));
    }
}

template <class TransferFunction, ScriptFieldKind kKind> SerializationCommandCallback Callback(bool element)
{
    return element ? &TransferEngineValueArray<TransferFunction, kKind>
                   : &TransferEngineValueField<TransferFunction, kKind>;
}
} // namespace

const ScriptEngineValueType& GetAnimationCurveValueType()
{
    static const ScriptEngineValueTypeOf<AnimationCurve> type;
    return type;
}

const ScriptEngineValueType& GetGradientValueType()
{
    static const ScriptEngineValueTypeOf<Gradient> type;
    return type;
}

const ScriptEngineValueType& GetRectOffsetValueType()
{
    static const ScriptEngineValueTypeOf<RectOffset> type;
    return type;
}

template <class TransferFunction>
SerializationCommandCallback GetScriptEngineValueCallback(ScriptFieldKind kind, bool element)
{
    switch (kind)
    {
    case ScriptFieldKind::kAnimationCurve:
        return Callback<TransferFunction, ScriptFieldKind::kAnimationCurve>(element);
    case ScriptFieldKind::kGradient:
        return Callback<TransferFunction, ScriptFieldKind::kGradient>(element);
    case ScriptFieldKind::kRectOffset:
        return Callback<TransferFunction, ScriptFieldKind::kRectOffset>(element);
    case ScriptFieldKind::kGUIStyle:
        return Callback<TransferFunction, ScriptFieldKind::kGUIStyle>(element);
    default:
        return nullptr;
    }
}

#define SK_INSTANTIATE_SCRIPT_ENGINE_VALUE_CALLBACKS(Functor)                                                \
    template SerializationCommandCallback GetScriptEngineValueCallback<Functor>(ScriptFieldKind, bool);
SK_INSTANTIATE_SCRIPT_ENGINE_VALUE_CALLBACKS(StreamedWriter)
SK_INSTANTIATE_SCRIPT_ENGINE_VALUE_CALLBACKS(StreamedReader)
SK_INSTANTIATE_SCRIPT_ENGINE_VALUE_CALLBACKS(SwappedStreamedReader)
SK_INSTANTIATE_SCRIPT_ENGINE_VALUE_CALLBACKS(TypeTreeConvertingReader)
SK_INSTANTIATE_SCRIPT_ENGINE_VALUE_CALLBACKS(TypeTreeGenerator)
SK_INSTANTIATE_SCRIPT_ENGINE_VALUE_CALLBACKS(PPtrRemapper)
SK_INSTANTIATE_SCRIPT_ENGINE_VALUE_CALLBACKS(JSONWrite)
SK_INSTANTIATE_SCRIPT_ENGINE_VALUE_CALLBACKS(JSONRead)
#undef SK_INSTANTIATE_SCRIPT_ENGINE_VALUE_CALLBACKS
