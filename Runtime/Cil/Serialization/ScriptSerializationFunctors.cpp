// Building and running the command lists of script classes, once per transfer functor: the class
// walk, the field-kind selection, the structural callbacks (nested-class header, array wrapper,
// array of nested-class elements, receiver call) and the runner. The value callbacks of the kinds
// are those of Internal/ScriptFieldCallbacks.h.
#include <atomic>
#include <climits>
#include <cstring>
#include <type_traits>
#include <utility>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/Serialization/Internal/ScriptFieldCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/SwappedStreamedReader.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

using qorv::vm::Class;

namespace
{
// The type name of the element node of a nested-class array when no class is known.
constexpr const char* kGenericCilTypeName = "Generic Cil";
// The line the unsupported-enum error names.
constexpr int kUnsupportedEnumLogLine = 165;

// --- Running ------------------------------------------------------------------------------------

template <class TransferFunction>
void RunCursor(SerializationCommandCursor& cursor, TransferFunction& transfer,
               const ScriptValueLocation& location)
{
    // One context serves the whole run, so the location and transfer stay the same for each
    // command of this cursor. The context holds the address of the cursor rather than a copy,
    // which is what lets a callback consume the commands that follow its own.
    ScriptTransferContext context;
    context.location = location;
    context.cursor = &cursor;
    context.transfer = &transfer;
    while (cursor.next != cursor.end)
    {
        // The cursor moves past the current command before the callback runs. A structural
        // callback can then take its nested commands starting at cursor.next; if the step came
        // afterwards, it would take its own header again. The command pointer refers into the
        // list, so the list must not grow or be released during a run.
        const SerializationCommand* command = cursor.next;
        ++cursor.next;
        cursor.remaining = int32_t(cursor.end - cursor.next);
        command->callback(&command->fields, &context);
    }
}

// The n commands after the current one become a cursor of their own; the outer cursor skips them.
SerializationCommandCursor TakeSubCommands(SerializationCommandCursor& outer, int32_t count)
{
    // The count is clamped to what is left, and a negative one becomes zero, so the sub-cursor
    // stays within the list. With five commands left and a count of three, the sub-cursor spans
    // three and the outer cursor keeps two. The count is flat: it includes the commands of deeper
    // nested classes, so one step skips the whole subtree.
    const int32_t available = int32_t(outer.end - outer.next);
    if (count > available)
        count = available;
    if (count < 0)
        count = 0;
    SerializationCommandCursor sub;
    sub.first = outer.next;
    sub.next = outer.next;
    sub.end = outer.next + count;
    sub.remaining = count;
    sub.count = count;
    outer.next += count;
    outer.remaining = int32_t(outer.end - outer.next);
    return sub;
}

// Works on a copy rewound to its first command, so the caller's cursor stays unchanged and the
// same sub-commands can be replayed, for instance once for each element of an array.
template <class TransferFunction>
void RunSubCommands(const SerializationCommandCursor& sub, TransferFunction& transfer,
                    const ScriptValueLocation& location)
{
    SerializationCommandCursor cursor = sub;
    cursor.next = cursor.first;
    cursor.remaining = cursor.count;
    RunCursor(cursor, transfer, location);
}

// --- JSON members ----------------------------------------------------------------------------------

// The commands of a nested class, run over one location inside a JSON member.
struct NestedMemberContext
{
    SerializationCommandCursor sub;
    ScriptValueLocation location;
};

// Entry point that a JSON functor reaches through ScriptJSONValue::run. The functor arrives as a
// void pointer, so the instantiation stored in run must be the one for the functor that will call
// it; the cast back checks nothing.
template <class TransferFunction> void RunNestedMember(const ScriptJSONValue& member, void* transfer)
{
    const auto& context = *static_cast<const NestedMemberContext*>(member.context);
    RunSubCommands(context.sub, *static_cast<TransferFunction*>(transfer), context.location);
}

// A nested object that could not be made gets no commands; the failure is reported once.
void ReportMissingInstance(const QorvClass* klass)
{
    // The flag is shared by all classes and all functors of the process: only the first failure is
    // logged, with the name of its class. The exchange sets and tests in one step, so two threads
    // failing together still produce one line.
    static std::atomic<bool> s_Reported{false};
    if (s_Reported.exchange(true))
        return;
    EngineString message;
    message.append("An object of the serializable class '");
    message.append(klass != nullptr ? klass->name : "");
    message.append("' could not be created: its serialized fields are not read.");
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
}

// --- Structural callbacks -------------------------------------------------------------------------

template <class TransferFunction>
void InvokeSerializationReceiver(const SerializationCommandFields* command, ScriptTransferContext* context)
{
    // Writers run only the "before" receiver and readers only the "after" one, although the list
    // carries both. The remapper runs "before" in either mode but "after" only when it writes
    // back. For a functor in none of these groups the flag stays false and no script code is run.
    bool invoke = false;
    if constexpr (kIsScriptWriting<TransferFunction>)
        invoke = command->isBeforeSerialize != 0;
    else if constexpr (kIsScriptReading<TransferFunction>)
        invoke = command->isAfterDeserialize != 0;
    else if constexpr (kIsScriptRemapper<TransferFunction>)
        invoke =
            command->isBeforeSerialize != 0 ||
            (command->isAfterDeserialize != 0 && ScriptTransferFunctor<PPtrRemapper>(context).GetWriteBack());
    // There is no object to call when commands run over an empty location, as they do when only
    // the element type of an array is described.
    if (!invoke || context->location.pointer == nullptr)
        return;
    // This undoes the offset rule of in-place values. With a 16-byte header and a value at offset
    // 28, the pointer passed is the holder plus 12; the runtime skips 16 bytes and lands on 28.
    // The address is not a real object, so its header must not be read.
    const ScriptValueLocation& location = context->location;
    // A value held in place is passed as if boxed: the runtime finds the value right after a header.
    QorvObject* target =
        location.isObject
            ? static_cast<QorvObject*>(location.pointer)
            : reinterpret_cast<QorvObject*>(static_cast<char*>(location.pointer) + location.valueOffset -
                                            ptrdiff_t(qorv::vm::kObjectHeaderSize));
    ScriptingMethodHandle method;
    method.method = command->receiverMethod.method;
    method.flags = command->receiverMethod.tag;
    ScriptingInvocation invocation(target, method);
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
}

// Finds where the commands of a nested class should work. A value type stays inside its holder and
// is described by the holder's pointer plus an offset, while a class type is an object of its own
// with offset -1.
void PrepareNestedLocation(const SerializationCommandFields* command, const ScriptValueLocation& outer,
                           ScriptValueLocation& out)
{
    QorvClass* fieldClass = command->valueClass;
    // Without an outer object a value type has no storage, so its location stays null. A class
    // type gets a fresh instance that is attached to nothing; no constructor is run for it here.
    if (outer.pointer == nullptr)
    {
        if (command->valueTypeCode == kScriptTypeValueType)
            out = ScriptValueLocation{1, nullptr, fieldClass, -1};
        else
            out = ScriptValueLocation{1, fieldClass != nullptr ? qorv_object_new(fieldClass) : nullptr,
                                      fieldClass, -1};
        return;
    }
    if (command->valueTypeCode == kScriptTypeValueType)
    {
        // Field offsets of a value type count from the start of a boxed object, header included.
        // When the outer value is itself held in place, that header is not there and has to be
        // taken off. With a 16-byte header, an outer value at offset 24 and a field offset of 20
        // give 20 + 24 - 16 = 28 from the start of the holder.
        int32_t offset = command->field.offset;
        if (!outer.isObject)
            offset += outer.valueOffset - int32_t(qorv::vm::kObjectHeaderSize);
        out = ScriptValueLocation{0, outer.pointer, fieldClass, offset};
        return;
    }
    GetOrCreateFieldInstance(out, command->field.field, outer, true);
}

// The callback of a nested-class header command. It resolves the location, takes the sub-commands
// off the outer cursor and frames them the way the functor's format requires.
template <class TransferFunction>
void TransferNestedClassCommand(const SerializationCommandFields* command, ScriptTransferContext* context)
{
    TransferFunction& transfer = ScriptTransferFunctor<TransferFunction>(context);
    ScriptValueLocation location;
    PrepareNestedLocation(command, context->location, location);
    // This has to come before any return below. Otherwise the outer cursor would still stand on
    // the nested commands and run them against the outer object.
    const SerializationCommandCursor sub = TakeSubCommands(*context->cursor, command->subCommandCount);
    const char* typeName = command->valueClass != nullptr ? command->valueClass->name : kGenericCilTypeName;
    if constexpr (kIsScriptReading<TransferFunction>)
    {
        // A null location is a failure only when there was an outer object. With a null outer
        // object, a nested value type has a null location by design.
        if (context->location.pointer != nullptr && location.pointer == nullptr)
        {
            ReportMissingInstance(command->valueClass);
            return;
        }
    }
    if constexpr (kIsScriptJSONWrite<TransferFunction> || kIsScriptJSONRead<TransferFunction>)
    {
        // A JSON object under the field's name, its members the nested class's fields.
        const NestedMemberContext nested{sub, location};
        // The member holds only a pointer to the context on this stack frame, so the functor must
        // run it before the transfer call returns. A member kept for later would refer to a dead
        // context.
        ScriptJSONValue member;
        member.run = &RunNestedMember<TransferFunction>;
        member.context = &nested;
        member.typeName = typeName;
        transfer.TransferWithTypeString(member, command->field.name, typeName, command->metaFlags);
    }
    else if constexpr (kIsScriptConvertingReader<TransferFunction>)
    {
        // When the stored data has no such field, the nested object keeps the values it has. The
        // early return also skips EndTransfer, which is paired only with a BeginTransfer that
        // found the field.
        TypeTreeConversionFunction converter = nullptr;
        if (transfer.BeginTransfer(command->field.name, typeName, &converter, true) == kStoredFieldAbsent)
            return;
        RunSubCommands(sub, transfer, location);
        transfer.EndTransfer();
    }
    else if constexpr (kIsScriptGenerator<TransferFunction>)
    {
        transfer.BeginTransfer(command->field.name, typeName, nullptr, command->metaFlags);
        RunSubCommands(sub, transfer, location);
        transfer.EndTransfer();
    }
    else if constexpr (kIsScriptRemapper<TransferFunction>)
    {
        // The flags are pushed for the nested commands and popped under the same condition. Both
        // tests must stay identical, or the flag stack would be unbalanced for the fields that
        // follow.
        if (command->metaFlags != 0)
            transfer.PushMetaFlag(command->metaFlags);
        RunSubCommands(sub, transfer, location);
        if (command->metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else
    {
        // The remaining functors get no name and no frame: the nested fields follow directly in
        // the stream, in command order. The writing and the reading list must therefore agree on
        // that order.
        RunSubCommands(sub, transfer, location);
    }
}

// The wrapper around each array field: it reads the array into a local slot, lets the element
// callback work on the slot and then stores the slot back if the functor modifies objects. Element
// callbacks change only the slot, so a newly made array reaches the field through SetSlot below.
template <class TransferFunction>
void TransferArrayCommand(const SerializationCommandFields* command, ScriptTransferContext* context)
{
    ScriptArraySlot slot;
    // Without an object or a field the accessor gets an empty location and is asked for nothing.
    // The element callback still runs, because it may have to describe the type or move past data
    // and sub-commands.
    const bool hasHolder = context->location.pointer != nullptr && command->field.field != nullptr;
    ScriptArrayFieldAccessor accessor(hasHolder ? context->location : ScriptValueLocation{},
                                      command->field.field);
    if (hasHolder)
        slot = accessor.GetSlot();
    if constexpr (kIsScriptWriting<TransferFunction> || kIsScriptRemapper<TransferFunction>)
    {
        // A null array is handled as one of length zero. For writers the empty array lives only in
        // the slot, since they do not store; a remapper that writes back does put it into the
        // field.
        if (slot.array == nullptr && command->valueClass != nullptr)
            slot = ScriptArraySlot{Scripting::NewArray(command->valueClass, 0), 0};
    }
    // The copy gets its own slot pointer but shares the cursor pointer. Sub-commands taken by the
    // element callback are therefore also skipped for the run that called this command.
    ScriptTransferContext elementContext = *context;
    elementContext.slot = &slot;
    if (command->elementCallback != nullptr)
        command->elementCallback(command, &elementContext);
    bool store = false;
    if constexpr (kIsScriptReading<TransferFunction>)
        store = true;
    else if constexpr (kIsScriptRemapper<TransferFunction>)
        store = ScriptTransferFunctor<PPtrRemapper>(context).GetWriteBack();
    // A slot length of -1 marks a slot that must not be written, so the field is left untouched.
    // An array of length zero is stored like any other.
    if (store && hasHolder && slot.length != -1)
        accessor.SetSlot(slot);
}

// The location of element `index` of a nested-class array; a null class element is replaced by a
// new instance (constructor run) stored into the array.
ScriptValueLocation ElementLocation(QorvArray* array, QorvClass* elementClass, int32_t index)
{
    // Value elements lie in the array itself, so the array stays the pointer and the offset
    // selects the element. With elements of 12 bytes, index 2 is at kArrayDataOffset + 24. There
    // is no object to create, and writes through this location change the array directly.
    if (elementClass != nullptr && Class::IsValueType(elementClass))
    {
        const uint32_t elementSize = array->object.klass->elementSize;
        return ScriptValueLocation{0, array, elementClass,
                                   int32_t(kArrayDataOffset + size_t(index) * elementSize)};
    }
    // A class element is a separate object, and a null one is filled whatever the functor, so
    // merely visiting an array can change it. The result still has a null pointer when the element
    // is null and no class is known.
    QorvObject* element = Scripting::GetArrayElement(array, index);
    if (element == nullptr && elementClass != nullptr)
    {
        element = qorv_object_new(elementClass);
        Scripting::RunParameterlessConstructor(element);
        Scripting::SetArrayElement(array, index, element);
    }
    return ScriptValueLocation{1, element, elementClass, -1};
}

// Replays the sub-commands over each element in index order. A null array is skipped whatever its
// recorded length. An element without an instance is reported and passed over, and the loop goes
// on with the next.
template <class TransferFunction>
void VisitElements(const SerializationCommandCursor& sub, TransferFunction& transfer,
                   const ScriptArraySlot& slot, QorvClass* elementClass)
{
    if (slot.array == nullptr)
        return;
    for (int32_t i = 0; i < slot.length; ++i)
    {
        const ScriptValueLocation location = ElementLocation(slot.array, elementClass, i);
        if (location.pointer == nullptr)
        {
            ReportMissingInstance(elementClass);
            continue;
        }
        RunSubCommands(sub, transfer, location);
    }
}

// The elements of an array of nested classes as JSON members.
struct ElementListContext
{
    // The slot is held by pointer because resizing can replace the array between setting up the
    // list and running its members. Members look the array up in the slot again and so see the new
    // one.
    SerializationCommandCursor sub;
    ScriptArraySlot* slot;
    QorvClass* elementClass;
    const char* elementName;
};

// Resolves its element from member.index when it is run, not when the list is made. The index is
// not tested here against the array's length, so the list must have been sized together with the
// slot.
template <class TransferFunction> void RunElementMember(const ScriptJSONValue& member, void* transfer)
{
    const auto& context = *static_cast<const ElementListContext*>(member.context);
    if (context.slot->array == nullptr)
        return;
    const ScriptValueLocation location =
        ElementLocation(context.slot->array, context.elementClass, member.index);
    if (location.pointer == nullptr)
    {
        ReportMissingInstance(context.elementClass);
        return;
    }
    RunSubCommands(context.sub, *static_cast<TransferFunction*>(transfer), location);
}

// The list must already hold at least count items, as both callers ensure by resizing first. All
// members share one context and differ only in their index, so they are valid no longer than that
// context.
template <class TransferFunction> void MakeElementMembers(ScriptJSONValueList& list, size_t count)
{
    const auto& context = *static_cast<const ElementListContext*>(list.context);
    for (size_t i = 0; i < count; ++i)
    {
        ScriptJSONValue& member = list.items[i];
        member.run = &RunElementMember<TransferFunction>;
        member.context = &context;
        member.index = int32_t(i);
        member.typeName = context.elementName;
    }
}

// Sizing the list to the member's length settles the managed array: a new array of the element
// class when the length differs (old elements are not carried over), the same one otherwise.
template <class TransferFunction> bool ResizeElementList(ScriptJSONValueList& list, size_t count)
{
    // A count above INT32_MAX is refused because managed lengths are 32-bit signed. The list is
    // resized before the array is settled, so either failure returns with the managed array as it
    // was.
    const auto& context = *static_cast<const ElementListContext*>(list.context);
    if (count > size_t(INT32_MAX) || !list.items.resize(count))
        return false;
    SettleScriptArraySlot(*context.slot, context.elementClass, int32_t(count));
    MakeElementMembers<TransferFunction>(list, count);
    return true;
}

// Transfers the elements of a nested-class array once TransferArrayCommand has filled the slot. As
// in the nested-class callback, the sub-commands are taken first, so the outer cursor is right on
// each return path and for empty arrays.
template <class TransferFunction>
void TransferNestedElementArray(const SerializationCommandFields* command, ScriptTransferContext* context)
{
    TransferFunction& transfer = ScriptTransferFunctor<TransferFunction>(context);
    const SerializationCommandCursor sub = TakeSubCommands(*context->cursor, command->subCommandCount);
    ScriptArraySlot& slot = *context->slot;
    QorvClass* elementClass = command->valueClass;
    const char* elementName =
        command->elementClassName != nullptr ? command->elementClassName : kGenericCilTypeName;

    if constexpr (kIsScriptWriter<TransferFunction>)
    {
        // The stream holds the count followed by the fields of each element, with nothing between
        // elements. A null array is written as a count of zero. The streamed reader's branch has
        // to consume the same layout.
        int32_t length = slot.array != nullptr ? slot.length : 0;
        transfer.Transfer(length, "size");
        VisitElements(sub, transfer, slot, elementClass);
    }
    else if constexpr (kIsScriptJSONWrite<TransferFunction>)
    {
        // A JSON array of objects, one per element in order.
        const ElementListContext listContext{sub, &slot, elementClass, elementName};
        ScriptJSONValueList list;
        list.context = &listContext;
        // A null array and a length that is not positive both give an empty list, so the
        // conversion to size_t never sees a negative number.
        const size_t length = slot.array != nullptr && slot.length > 0 ? size_t(slot.length) : 0;
        list.items.resize(length);
        MakeElementMembers<TransferFunction>(list, length);
        transfer.Transfer(list, command->field.name, command->metaFlags);
    }
    else if constexpr (kIsScriptJSONRead<TransferFunction>)
    {
        // A missing member, or one that is no array, keeps the array; null empties it.
        const ElementListContext listContext{sub, &slot, elementClass, elementName};
        // The list starts without items. The functor calls resize once it knows the member's
        // length, and that call both settles the managed array and fills in the members.
        ScriptJSONValueList list;
        list.context = &listContext;
        list.resize = &ResizeElementList<TransferFunction>;
        transfer.TransferWithTypeString(list, command->field.name, "Array", command->metaFlags);
    }
    else if constexpr (kIsScriptStreamedReader<TransferFunction>)
    {
        int32_t length = 0;
        // Each element takes at least one byte of the data: a longer count is refused by the reader.
        transfer.ReadCount(length, 1);
        // The array must have its final length before the visit, since VisitElements takes its
        // bound from the slot. Elements already present in an array of matching length are reused,
        // so fields without a command keep their values.
        SettleScriptArraySlot(slot, elementClass, length);
        VisitElements(sub, transfer, slot, elementClass);
    }
    else if constexpr (kIsScriptRemapper<TransferFunction>)
    {
        if (command->metaFlags != 0)
            transfer.PushMetaFlag(command->metaFlags);
        VisitElements(sub, transfer, slot, elementClass);
        if (command->metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else if constexpr (kIsScriptGenerator<TransferFunction>)
    {
        // Builds three levels: the field, its "Array" node and a single "data" node for the
        // element type. The sub-commands run once over a null location, because the tree describes
        // a type and does not depend on the number of elements. Ends must mirror the begins in
        // reverse order.
        transfer.BeginTransfer(command->field.name, elementName, nullptr, command->metaFlags);
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", count);
        transfer.BeginTransfer("data", elementName, nullptr, 0);
        RunSubCommands(sub, transfer, ScriptValueLocation{1, nullptr, elementClass, -1});
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kIsScriptConvertingReader<TransferFunction>)
    {
        TypeTreeConversionFunction converter = nullptr;
        if (transfer.BeginTransfer(command->field.name, elementName, &converter, true) == kStoredFieldAbsent)
            return;
        // The current length is only the starting value; BeginArrayTransfer receives the variable
        // and can replace it with the stored one. A negative result leaves the slot alone, while
        // zero still settles it to an empty array.
        int32_t length = slot.length > 0 ? slot.length : 0;
        if (transfer.BeginArrayTransfer("Array", "Array", length))
        {
            if (length >= 0)
            {
                SettleScriptArraySlot(slot, elementClass, length);
                for (int32_t i = 0; slot.array != nullptr && i < slot.length; ++i)
                {
                    // An element that is absent from the data is skipped without an EndTransfer,
                    // and the loop moves on. Its place in the array keeps what it held after
                    // settling.
                    if (transfer.BeginTransfer("data", elementName, &converter, true) == kStoredFieldAbsent)
                        continue;
                    RunSubCommands(sub, transfer, ElementLocation(slot.array, elementClass, i));
                    transfer.EndTransfer();
                }
            }
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
}

// --- Field-kind selection ---------------------------------------------------------------------------

// The kind of an ECMA-335 primitive element type; bool and char add their meta flags to the
// command.
ScriptFieldKind SelectPrimitiveKind(int32_t code, SerializationCommandFields& command)
{
    // The flags of bool and char tell later steps that the 8-bit or 16-bit integer stands for
    // something else. Codes that give kNone leave the command untouched, so a caller can try this
    // first and go on to other kinds. SelectKind also uses it for the underlying type of enums.
    switch (code)
    {
    case kScriptTypeBoolean:
        command.metaFlags |= kScriptMetaUInt8IsBool;
        return ScriptFieldKind::kUInt8;
    case kScriptTypeChar:
        command.metaFlags |= kScriptMetaUInt16IsChar;
        return ScriptFieldKind::kUInt16;
    case kScriptTypeI1:
        return ScriptFieldKind::kSInt8;
    case kScriptTypeU1:
        return ScriptFieldKind::kUInt8;
    case kScriptTypeI2:
        return ScriptFieldKind::kSInt16;
    case kScriptTypeU2:
        return ScriptFieldKind::kUInt16;
    case kScriptTypeI4:
        return ScriptFieldKind::kInt32;
    case kScriptTypeU4:
        return ScriptFieldKind::kUInt32;
    case kScriptTypeI8:
        return ScriptFieldKind::kSInt64;
    case kScriptTypeU8:
        return ScriptFieldKind::kUInt64;
    case kScriptTypeR4:
        return ScriptFieldKind::kFloat;
    case kScriptTypeR8:
        return ScriptFieldKind::kDouble;
    case kScriptTypeString:
        return ScriptFieldKind::kString;
    default:
        return ScriptFieldKind::kNone;
    }
}

// The engine value classes, compared by identity in this order.
ScriptFieldKind SelectEngineValueKind(const QorvClass* klass, const CoreScriptingClasses* core)
{
    if (klass == nullptr || core == nullptr)
        return ScriptFieldKind::kNone;
    const std::pair<const QorvClass*, ScriptFieldKind> classes[] = {
        {core->vector3, ScriptFieldKind::kVector3},
        {core->vector2, ScriptFieldKind::kVector2},
        {core->vector4, ScriptFieldKind::kVector4},
        {core->rect, ScriptFieldKind::kRect},
        {core->quaternion, ScriptFieldKind::kQuaternion},
        {core->matrix4x4, ScriptFieldKind::kMatrix4x4},
        {core->bounds, ScriptFieldKind::kBounds},
        {core->color, ScriptFieldKind::kColor},
        {core->color32, ScriptFieldKind::kColor32},
        {core->layerMask, ScriptFieldKind::kLayerMask},
        {core->animationCurve, ScriptFieldKind::kAnimationCurve},
        {core->gradient, ScriptFieldKind::kGradient},
        {core->rectOffset, ScriptFieldKind::kRectOffset},
    };
    for (const auto& [candidate, kind] : classes)
    {
        // Matching is by pointer, so a class derived from one of these is not taken for it.
        // Entries that are null in the core classes are passed over.
        if (candidate != nullptr && candidate == klass)
            return kind;
    }
    return ScriptFieldKind::kNone;
}

// What the selection found: a callback, or a kind that is decided (an unsupported enum) without
// one, which must not be walked as a nested class.
struct FieldKindSelection
{
    SerializationCommandCallback callback = nullptr;
    bool decided = false;
    // Decides whether the command survives in a references-only list, where plain values are left
    // out.
    bool holdsReferences = false;
};

// Chooses the callback for a field, or with kElement for the elements of an array field. The order
// matters: tests for specific classes come before the general ones, and an empty selection leaves
// the caller to try a nested class. The command's meta flags may be changed on the way.
template <class TransferFunction, bool kElement>
FieldKindSelection SelectKind(const ScriptFieldInfo& info, SerializationCommandFields& command)
{
    FieldKindSelection selection;
    QorvClass* klass = kElement ? info.elementClass : info.typeClass;
    const int32_t code = kElement ? info.elementCode : info.typeCode;
    CoreScriptingClasses* core = info.coreClasses;
    auto select = [&](ScriptFieldKind kind, bool holdsReferences)
    {
        selection.callback = GetScriptFieldCallback<TransferFunction>(kind, kElement);
        selection.decided = true;
        selection.holdsReferences = holdsReferences;
        return selection;
    };

    // For a field of type bool this ends with the kUInt8 callback and the bool flag on the
    // command. For a bool array the same flag lands on the array's command, which is the one
    // passed to the element callback.
    if (const ScriptFieldKind kind = SelectPrimitiveKind(code, command); kind != ScriptFieldKind::kNone)
        return select(kind, false);
    if (const ScriptFieldKind kind = SelectEngineValueKind(klass, core); kind != ScriptFieldKind::kNone)
        return select(kind, false);
    // Styles hold references to fonts and textures.
    if (QorvClass* style = GetScriptGUIStyleClass(); style != nullptr && klass == style)
        return select(ScriptFieldKind::kGUIStyle, true);
    // An enum is transferred as its underlying integer: one based on a byte uses the kUInt8
    // callback. The 64-bit bases are excluded before the primitive lookup, which would otherwise
    // accept them. They, and enums whose base is no primitive, end in the logged error with
    // decided set and no callback.
    if (klass != nullptr && Class::IsEnum(klass))
    {
        const QorvType* underlying = Class::GetElementType(klass);
        const int32_t underlyingCode = underlying != nullptr ? int32_t(underlying->type) : 0;
        if (underlyingCode != kScriptTypeI8 && underlyingCode != kScriptTypeU8)
        {
            if (const ScriptFieldKind kind = SelectPrimitiveKind(underlyingCode, command);
                kind != ScriptFieldKind::kNone)
                return select(kind, false);
        }
        EngineString message;
        Scripting::FormatUnsupportedEnumMessage(message, info.field);
        LogMessage(message.c_str(), 0, "", kUnsupportedEnumLogLine, kLogModeError);
        selection.decided = true;
        return selection;
    }
    // Classes derived from the engine object are stored as references. This must be settled before
    // the caller tries a nested class, or the fields of the referenced object would be written in
    // place.
    if (code == kScriptTypeClass && core != nullptr && core->object != nullptr && klass != nullptr &&
        Class::IsSubclassOf(klass, core->object, false))
        return select(ScriptFieldKind::kReference, true);
    return selection;
}

// --- Building -------------------------------------------------------------------------------------

bool IsReferencesOnly(SerializationCommandKey key)
{
    return (key & kSerializationKeyReferencesOnly) != 0;
}

// Lays a subtree out flat behind its header. A field b of a class with fields y and z gives b(2),
// y, z. If an outer field a holds x and b, its sub-list has four commands, giving a(4), x, b(2),
// y, z. The count must be set before the push, because the header is copied into the list.
void AppendSubList(SerializationCommandList& list, SerializationCommand& header,
                   const SerializationCommandList& sub)
{
    header.fields.subCommandCount = int32_t(sub.commands.size());
    list.commands.push_back(header);
    for (const SerializationCommand& command : sub.commands)
        list.commands.push_back(command);
}

// Builds the element class's commands into a list of their own, since the header needs their
// count, and then appends both. Nothing is added when the element class is not serializable as a
// nested class.
template <class TransferFunction>
void AddNestedElementCommands(const ScriptFieldInfo& elementInfo, SerializationCommand& arrayCommand,
                              SerializationCommandList& list)
{
    if (!IsNestedSerializableElement(elementInfo))
        return;
    SerializationCommandBuildState state;
    state.walkedClass = elementInfo.elementClass;
    state.listClass = elementInfo.elementClass;
    state.coreClasses = elementInfo.coreClasses;
    // The depth was already raised by the caller for the elements. An array field at depth 0 has
    // its element class walked at depth 1, the same as a nested class field at depth 0.
    state.depth = elementInfo.depth;
    state.key = elementInfo.key;
    SerializationCommandList sub;
    // The flag is carried into the sub-list and back out below, so a depth-limit report made
    // anywhere in the tree is known to the fields walked later.
    sub.depthLimitReported = list.depthLimitReported;
    BuildSerializationCommands<TransferFunction>(state, sub, false, &elementInfo);
    // A references-only list drops the array when its elements contribute no command. In other
    // lists the command stays even with an empty sub-list, because the element count and the frame
    // still belong to the data.
    if (!(IsReferencesOnly(elementInfo.key) && sub.commands.empty()))
    {
        arrayCommand.fields.elementCallback = &TransferNestedElementArray<TransferFunction>;
        arrayCommand.fields.elementClassName = elementInfo.elementClass->name;
        AppendSubList(list, arrayCommand, sub);
    }
    list.depthLimitReported = list.depthLimitReported || sub.depthLimitReported;
}

template <class TransferFunction>
void AddArrayFieldCommands(const ScriptFieldInfo& info, SerializationCommandList& list)
{
    // An array whose element class cannot be determined gets no command at all, so the field takes
    // no part in any transfer.
    QorvClass* elementClass = ScriptArrayFieldAccessor::GetElementClass(info.field);
    if (elementClass == nullptr)
        return;
    ScriptFieldInfo elementInfo = info;
    elementInfo.depth = info.depth + 1;
    elementInfo.elementClass = elementClass;
    elementInfo.elementCode =
        elementClass->byValueType != nullptr ? int32_t(elementClass->byValueType->type) : 0;

    SerializationCommand command;
    command.callback = &TransferArrayCommand<TransferFunction>;
    DescribeScriptField(command.fields.field, info.field);
    command.fields.metaFlags = info.metaFlags;
    // For arrays the value class and type code describe the element, not the array.
    // TransferArrayCommand and the nested-element callback rely on this when they create arrays
    // and locate elements.
    command.fields.valueClass = elementClass;
    command.fields.valueTypeCode = elementInfo.elementCode;
    const FieldKindSelection selection = SelectKind<TransferFunction, true>(elementInfo, command.fields);
    if (selection.callback != nullptr)
    {
        if (!IsReferencesOnly(info.key) || selection.holdsReferences)
        {
            command.fields.elementCallback = selection.callback;
            list.commands.push_back(command);
        }
        return;
    }
    // Decided kinds stop here, which keeps an unsupported enum from being walked through its
    // value-type code. The same test guards single fields in AddFieldCommands.
    if (!selection.decided &&
        (elementInfo.elementCode == kScriptTypeValueType || elementInfo.elementCode == kScriptTypeClass))
        AddNestedElementCommands<TransferFunction>(elementInfo, command, list);
}

// Turns one field into commands, trying arrays first, then kinds with a callback of their own,
// then nested classes. A field that fits none of them adds nothing.
template <class TransferFunction>
void AddFieldCommands(const ScriptFieldInfo& info, SerializationCommandList& list)
{
    if (IsArrayOrListClass(info.typeClass))
    {
        AddArrayFieldCommands<TransferFunction>(info, list);
        return;
    }
    SerializationCommand command;
    DescribeScriptField(command.fields.field, info.field);
    command.fields.metaFlags = info.metaFlags;
    command.fields.valueClass = info.typeClass;
    command.fields.valueTypeCode = info.typeCode;
    const FieldKindSelection selection = SelectKind<TransferFunction, false>(info, command.fields);
    if (selection.callback != nullptr)
    {
        if (!IsReferencesOnly(info.key) || selection.holdsReferences)
        {
            command.callback = selection.callback;
            list.commands.push_back(command);
        }
        return;
    }
    if (selection.decided || (info.typeCode != kScriptTypeValueType && info.typeCode != kScriptTypeClass) ||
        !IsNestedSerializableField(info))
        return;
    // The nested class starts a list of its own, one level deeper and with the same key. Because
    // it is not a parent pass, the nested class also gets its own receiver commands, run against
    // the nested instance.
    SerializationCommandBuildState state;
    state.walkedClass = info.typeClass;
    state.listClass = info.typeClass;
    state.coreClasses = info.coreClasses;
    state.depth = info.depth + 1;
    state.key = info.key;
    SerializationCommandList sub;
    sub.depthLimitReported = list.depthLimitReported;
    BuildSerializationCommands<TransferFunction>(state, sub, false, &info);
    // Receiver commands count too: in a references-only list, a nested class that implements the
    // receiver interface keeps its header even if it holds no references.
    if (!(IsReferencesOnly(info.key) && sub.commands.empty()))
    {
        command.callback = &TransferNestedClassCommand<TransferFunction>;
        AppendSubList(list, command, sub);
    }
    list.depthLimitReported = list.depthLimitReported || sub.depthLimitReported;
}

// The receiver command of the class's implementation of "OnBeforeSerialize" (before) or
// "OnAfterDeserialize" (after), when the class implements the receiver interface.
template <class TransferFunction>
void AddSerializationReceiverCommand(QorvClass* klass, CoreScriptingClasses* core,
                                     SerializationCommandList& list, bool after)
{
    if (core == nullptr || core->iSerializationCallbackReceiver == nullptr || klass == nullptr)
        return;
    if (!Class::IsSubclassOf(klass, core->iSerializationCallbackReceiver, true))
        return;
    const QorvMethod* interfaceMethod = after ? core->iSerializationCallbackReceiverOnAfterDeserialize.method
                                              : core->iSerializationCallbackReceiverOnBeforeSerialize.method;
    if (interfaceMethod == nullptr)
        return;
    // The runtime answers an implementation for an object: an instance without constructor, left
    // to the collector.
    QorvObject* probe = qorv_object_new(klass);
    if (probe == nullptr)
        return;
    // The lookup starts from the probe's class, so the most derived implementation is the one
    // stored. It is resolved once while building, and each later run of the list calls it
    // directly.
    const QorvMethod* implementation = qorv::vm::Object::GetVirtualMethod(probe, interfaceMethod);
    if (implementation == nullptr)
        return;
    SerializationCommand command;
    command.callback = &InvokeSerializationReceiver<TransferFunction>;
    command.fields.receiverMethod.method = implementation;
    command.fields.isBeforeSerialize = after ? 0 : 1;
    command.fields.isAfterDeserialize = after ? 1 : 0;
    list.commands.push_back(command);
}
} // namespace

// The key selects the cached list of a functor. Lists cannot be exchanged between functors,
// because the callbacks in them are instantiated for one functor type and receive it through an
// untyped pointer.
template <> SerializationCommandKey GetSerializationCommandKey<StreamedReader>()
{
    return kSerializationKeyStreamedReader;
}
template <> SerializationCommandKey GetSerializationCommandKey<SwappedStreamedReader>()
{
    return kSerializationKeySwappedStreamedReader;
}
template <> SerializationCommandKey GetSerializationCommandKey<StreamedWriter>()
{
    return kSerializationKeyStreamedWriter;
}
template <> SerializationCommandKey GetSerializationCommandKey<TypeTreeConvertingReader>()
{
    return kSerializationKeyConvertingReader;
}
template <> SerializationCommandKey GetSerializationCommandKey<TypeTreeGenerator>()
{
    return kSerializationKeyTypeTreeGenerator;
}
template <> SerializationCommandKey GetSerializationCommandKey<PPtrRemapper>()
{
    return kSerializationKeyRemapper;
}
template <> SerializationCommandKey GetSerializationCommandKey<JSONWrite>()
{
    return kSerializationKeyJSONWrite;
}
template <> SerializationCommandKey GetSerializationCommandKey<JSONRead>()
{
    return kSerializationKeyJSONRead;
}

// Appends the commands of a class in the order receiver "before", inherited fields, own fields,
// receiver "after". For C derived from B, with one field each, the list is before, b, c, after.
// This order is also the order of the data in unnamed streams.
template <class TransferFunction>
void BuildSerializationCommands(const SerializationCommandBuildState& state, SerializationCommandList& list,
                                bool parentPass, const ScriptFieldInfo* enclosing)
{
    QorvClass* klass = state.walkedClass;
    if (klass == nullptr)
        return;
    Class::Init(klass);
    CoreScriptingClasses* core = state.coreClasses;
    // Receivers are added only for the class the walk began with. Its virtual lookup already finds
    // inherited implementations, so adding them in the parent passes as well would call them
    // several times for one object.
    if (!parentPass)
        AddSerializationReceiverCommand<TransferFunction>(klass, core, list, false);

    // The recursion comes before the field loop so that base fields precede derived ones. It stops
    // at the runtime's root classes and, when the core classes are known, at the engine base
    // classes, whose own fields are not part of the script's list.
    QorvClass* parent = klass->parent;
    if (parent != nullptr && parent != qorv_defaults.objectClass && parent != qorv_defaults.valueTypeClass &&
        (core == nullptr ||
         (parent != core->cilBehaviour && parent != core->scriptableObject && parent != core->object)))
    {
        // Only the walked class changes; listClass, depth and key stay those of the class being
        // listed. The parent appends to the same list, so no header separates inherited fields
        // from own ones.
        SerializationCommandBuildState parentState = state;
        parentState.walkedClass = parent;
        BuildSerializationCommands<TransferFunction>(parentState, list, true, nullptr);
    }

    // The iterator state must start as null and be kept between calls, since GetFields uses it to
    // find the next field. FillScriptFieldInfo decides whether a field is taken; rejected fields
    // leave no command.
    void* cursor = nullptr;
    while (QorvField* field = Class::GetFields(klass, &cursor))
    {
        ScriptFieldInfo info;
        if (FillScriptFieldInfo(info, enclosing, field, klass, state, list))
            AddFieldCommands<TransferFunction>(info, list);
    }

    if (!parentPass)
        AddSerializationReceiverCommand<TransferFunction>(klass, core, list, true);
}

// Starts a run at the top level of a list. The cursor holds raw pointers into the command storage,
// so the list must outlive the call and stay unchanged during it. An empty list calls nothing.
template <class TransferFunction>
void RunSerializationCommands(const SerializationCommandList& list, TransferFunction& transfer,
                              const ScriptValueLocation& location)
{
    SerializationCommandCursor cursor;
    cursor.first = list.commands.data();
    cursor.next = cursor.first;
    cursor.end = cursor.first + list.commands.size();
    cursor.remaining = int32_t(list.commands.size());
    cursor.count = cursor.remaining;
    RunCursor(cursor, transfer, location);
}

template <class TransferFunction>
void TransferScriptObject(TransferFunction& transfer, QorvObject* object, QorvClass* klass,
                          const CilScriptCache* cache)
{
    const SerializationCommandKey key = GetSerializationCommandKey<TransferFunction>();
    const SerializationCommandList* list = GetSerializationCommandList(cache, key);
    // Declared outside the branch because list may point to it until the run at the end. It is
    // used only when no cached list is found; the commands are then built for this one call and
    // dropped afterwards.
    SerializationCommandList temporary;
    if (list == nullptr)
    {
        SerializationCommandBuildState state;
        state.walkedClass = klass;
        state.listClass = klass;
        state.coreClasses = GetCoreScriptingClasses();
        // The object's own fields are at depth 0, and nested classes and array elements count up
        // from there.
        state.depth = 0;
        state.key = key;
        BuildSerializationCommands<TransferFunction>(state, temporary, false, nullptr);
        list = &temporary;
    }
    RunSerializationCommands(*list, transfer, ScriptValueLocation{1, object, klass, -1});
}

// The templates are defined in this source file, so other translation units can link only against
// the functors instantiated here. A new functor needs a line below and a
// GetSerializationCommandKey specialization, which TransferScriptObject calls.
#define SK_INSTANTIATE_SCRIPT_SERIALIZATION(Functor)                                                         \
    template void BuildSerializationCommands<Functor>(                                                       \
        const SerializationCommandBuildState&, SerializationCommandList&, bool, const ScriptFieldInfo*);     \
    template void TransferScriptObject<Functor>(Functor&, QorvObject*, QorvClass*, const CilScriptCache*);   \
    template void RunSerializationCommands<Functor>(const SerializationCommandList&, Functor&,               \
                                                    const ScriptValueLocation&);
SK_INSTANTIATE_SCRIPT_SERIALIZATION(StreamedWriter)
SK_INSTANTIATE_SCRIPT_SERIALIZATION(StreamedReader)
SK_INSTANTIATE_SCRIPT_SERIALIZATION(SwappedStreamedReader)
SK_INSTANTIATE_SCRIPT_SERIALIZATION(TypeTreeConvertingReader)
SK_INSTANTIATE_SCRIPT_SERIALIZATION(TypeTreeGenerator)
SK_INSTANTIATE_SCRIPT_SERIALIZATION(PPtrRemapper)
SK_INSTANTIATE_SCRIPT_SERIALIZATION(JSONWrite)
SK_INSTANTIATE_SCRIPT_SERIALIZATION(JSONRead)
#undef SK_INSTANTIATE_SCRIPT_SERIALIZATION
