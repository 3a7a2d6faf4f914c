// Skarrow.EventDelegate (EventDelegate.decl): callbacks resolved by name through the runtime's
// reflection records, and the list operations the toolkit's components run them with.
//
// Every call into a callback is script code that may destroy any object or change the list being
// run: the list walk re-reads the list by index after each call, and an entry's target is checked
// for life before each use.
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Delegate.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/EventDelegate.usages.h"

namespace
{
using Entry = Skarrow_EventDelegate_t;
using Parameter = Skarrow_EventDelegate_Parameter_t;
using Callback = Skarrow_EventDelegate_Callback_t;
using Target = VexelEngine_CilBehaviour_t;
using EntryList = System_Collections_Generic_List_1_Skarrow_EventDelegate_t;
using ListOps = qorv::corlib::ListOps<EntryList, Entry*>;

// The classes the bodies make and test objects against, read from ResolveClasses' usage slots on
// every use: the records belong to the running script runtime, which may be restarted.
struct KnownClasses
{
    // Used both to make new entries and to recognise an entry passed as a plain object in
    // EntryEquals.
    QorvClass* entry = nullptr;
    QorvClass* callback = nullptr;
    QorvClass* parameter = nullptr;
    // Decides how a callback is stored: a target of this class or a subclass is kept by object and
    // method name, anything else as a raw delegate.
    QorvClass* behaviour = nullptr;
};
KnownClasses gKnown;

// Refreshes the whole record before handing it out, so callers should ask again for each use and
// not hold a class across calls. A further class needs a field above and a line in ResolveClasses.
const KnownClasses& Known()
{
    Skarrow_EventDelegate_ResolveClasses(nullptr);
    return gKnown;
}

// A flag of its own, tested by itself, unlike the access values below, which share three bits and
// must be masked before comparing. Flags of 0x0016 give 0x0016 & 0x0007 = 0x0006, public, and
// 0x0016 & 0x0010 = 0x0010, static.
constexpr uint16_t kMethodStatic = 0x0010;
constexpr uint32_t kFieldAccessMask = 0x0007;
constexpr uint32_t kFieldPublic = 0x0006;
constexpr uint16_t kMethodAccessMask = 0x0007;
constexpr uint16_t kMethodPublic = 0x0006;

std::string Utf8(QorvString* text)
{
    const std::u16string_view view = qorv::codegen::StringView(text);
    return qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
}

// The text is passed as a C string, so it ends at the first zero character.
QorvString* NewText(const std::string& text)
{
    return qorv::vm::String::New(text.c_str());
}

// Null equals only null here: a missing name and an empty one are different.
bool SameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

bool SameText(QorvString* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == nullptr && b == nullptr;
    return Utf8(a) == b;
}

// Joins namespace and name with a dot; a class without a namespace gives its bare name, with no
// leading dot.
std::string FullName(const QorvClass* klass)
{
    const char* space = qorv::vm::Class::GetNamespace(klass);
    const std::string name = qorv::vm::Class::GetName(klass);
    return space != nullptr && space[0] != '\0' ? std::string(space) + "." + name : name;
}

QorvObject* AsObject(void* reference)
{
    return static_cast<QorvObject*>(reference);
}

const QorvDelegate* AsDelegate(Callback* callback)
{
    return reinterpret_cast<const QorvDelegate*>(callback);
}

// A live behaviour of the script API, or null (a destroyed one counts as none).
Target* LiveTarget(Target* target)
{
    return SkarrowUI::Alive(target) ? target : nullptr;
}

// The callback's target when it is a live script behaviour, else null.
Target* BehaviourOf(Callback* callback)
{
    if (callback == nullptr)
        return nullptr;
    QorvObject* target = AsDelegate(callback)->target;
    if (target == nullptr ||
        !qorv::vm::Class::IsSubclassOf(target->klass, Known().behaviour, false))
        return nullptr;
    return LiveTarget(reinterpret_cast<Target*>(target));
}

// A callback without a target still counts, as a delegate to a static method has none; only the
// method is required.
bool CallbackIsValid(Callback* callback)
{
    return callback != nullptr && AsDelegate(callback)->method != nullptr;
}

// Drops everything derived from the target and name but keeps those two, so the next use resolves
// them again. The argument buffer may stay, since ExecuteEntry checks its length before using it.
void ClearDescription(Entry* self)
{
    self->mCachedCallback = nullptr;
    self->mRawDelegate = false;
    self->mCached = false;
    self->mMethod = 0;
    self->mParameters = nullptr;
}

const QorvMethod* MethodOf(Entry* self)
{
    return reinterpret_cast<const QorvMethod*>(self->mMethod);
}

// The instance method of that name on the class or the nearest base class that has one.
const QorvMethod* FindInstanceMethod(QorvClass* klass, const std::string& name)
{
    // Starting at the most derived class lets an override win over the base version. Access is not
    // checked, so private methods are found too, and among overloads in one class the first one
    // listed is taken.
    for (QorvClass* at = klass; at != nullptr; at = at->parent)
    {
        // The cursor belongs to one class's listing and must start at null for each class.
        void* cursor = nullptr;
        while (const QorvMethod* method = qorv::vm::Class::GetMethods(at, &cursor))
            if ((method->flags & kMethodStatic) == 0 && name == method->name)
                return method;
    }
    return nullptr;
}

// Turns the target and name into something ExecuteEntry can run: a ready delegate for a method
// without parameters, or the method record plus parameter slots for one that has them. When the
// lookup fails neither is set, and running the entry returns false.
void Cache(Entry* self)
{
    // Set before the lookup, so a failed one is not repeated and its error is logged once, not on
    // each run. Changing the target or name clears the flag again.
    self->mCached = true;
    // A raw delegate already is the callback and has no name to look up.
    if (self->mRawDelegate)
        return;
    Target* target = LiveTarget(self->mTarget);
    // A delegate that already fits the live target and the name is kept, which saves the search
    // through the class and its bases.
    if (Callback* cached = self->mCachedCallback; cached != nullptr && AsDelegate(cached)->target == AsObject(target) &&
                                                  AsDelegate(cached)->method != nullptr &&
                                                  SameText(self->mMethodName, AsDelegate(cached)->method->name))
        return;
    if (target == nullptr || qorv::codegen::StringView(self->mMethodName).empty())
        return;
    QorvClass* klass = AsObject(target)->klass;
    const std::string name = Utf8(self->mMethodName);
    const QorvMethod* method = FindInstanceMethod(klass, name);
    if (method == nullptr)
    {
        GAME_LOG_ERROR(NewText("Could not find method '" + name + "' on " + FullName(klass)), target);
        return;
    }
    // Nothing here takes a result back from the callback, so a method that returns something is
    // refused.
    if (qorv::vm::Class::FromType(method->returnType) != qorv_defaults.voidClass)
    {
        GAME_LOG_ERROR(NewText(FullName(klass) + "." + name + " must have a 'void' return type."), target);
        return;
    }
    if (method->parameterCount == 0)
    {
        // With no arguments to pass, later runs go straight through this delegate and need no
        // reflection call. The fields for the other form are emptied so that only one form is in
        // force.
        auto* made = qorv::codegen::New<Callback>(Known().callback);
        Skarrow_EventDelegate_Callback_ctor(made, AsObject(target), reinterpret_cast<intptr_t>(method), nullptr);
        self->mCachedCallback = made;
        self->mMethod = 0;
        self->mArgs = nullptr;
        self->mParameters = nullptr;
        return;
    }
    // ExecuteEntry tries the delegate first, so it must be null for the method record to be used.
    self->mCachedCallback = nullptr;
    self->mMethod = reinterpret_cast<intptr_t>(method);
    const int32_t count = method->parameterCount;
    // An array of the right length is kept along with the values callers put in it, or that Add
    // copied over. For a method with two parameters an array of two stays, while one of three is
    // replaced by two fresh parameters.
    if (self->mParameters == nullptr || qorv::vm::Array::GetLength(self->mParameters) != count)
    {
        QorvClass* parameterClass = Known().parameter;
        QorvArray* made = qorv::codegen::NewArray(parameterClass, count);
        self->mParameters = made;
        for (int32_t i = 0; i < count; ++i)
        {
            auto* parameter = qorv::codegen::New<Parameter>(parameterClass);
            Skarrow_EventDelegate_Parameter_ctor(parameter, nullptr);
            qorv::codegen::ArrayElement<Parameter*>(made, i) = parameter;
        }
    }
    // Refreshes the expected types in kept slots as well as new ones; an empty slot is passed
    // over.
    for (int32_t i = 0; i < count; ++i)
        if (Parameter* parameter = qorv::codegen::ArrayElement<Parameter*>(self->mParameters, i))
            parameter->expectedType = reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(method->parameters[i].parameterType));
}

void EnsureCached(Entry* self)
{
    if (!self->mCached)
        Cache(self);
}

// The declared parameter types for the error text, such as "System.Int32, System.String".
std::string TypeList(const QorvMethod* method)
{
    std::string text;
    for (int32_t i = 0; i < method->parameterCount; ++i)
        text += (i == 0 ? "" : ", ") + FullName(qorv::vm::Class::FromType(method->parameters[i].parameterType));
    return text.empty() ? "(nothing)" : text;
}

// The counterpart of TypeList for what was really passed: it names each value's own class, and
// "null" for a missing value, so the two lines of the error can be compared place by place.
std::string GivenTypes(QorvArray* args)
{
    std::string text;
    const int32_t count = args == nullptr ? 0 : qorv::vm::Array::GetLength(args);
    for (int32_t i = 0; i < count; ++i)
    {
        QorvObject* value = qorv::codegen::ArrayElement<QorvObject*>(args, i);
        text += (i == 0 ? "" : ", ") + (value == nullptr ? std::string("null") : FullName(value->klass));
    }
    return text.empty() ? "(nothing)" : text;
}

// Runs the entry; true when something was called.
bool ExecuteEntry(Entry* self)
{
    // Has to come first: the delegate, method record and parameters read below are filled in by
    // it.
    EnsureCached(self);
    // A behaviour's callback never runs on a destroyed behaviour.
    if (!self->mRawDelegate && LiveTarget(self->mTarget) == nullptr)
        return false;
    // Holds either a raw delegate or the one Cache made for a method without parameters. A raw
    // delegate runs without a life check, since the entry keeps no behaviour for it.
    if (Callback* callback = self->mCachedCallback)
    {
        Skarrow_EventDelegate_Callback_Invoke(callback, nullptr);
        return true;
    }
    const QorvMethod* method = MethodOf(self);
    // No delegate and no method record means that the lookup found nothing usable; the caller
    // learns that nothing ran.
    if (method == nullptr)
        return false;
    Target* target = LiveTarget(self->mTarget);
    if (target == nullptr)
        return false;
    QorvException* error = nullptr;
    QorvArray* parameters = self->mParameters;
    const int32_t count = parameters == nullptr ? 0 : qorv::vm::Array::GetLength(parameters);
    if (count == 0)
    {
        qorv::vm::Runtime::Invoke(method, target, nullptr, &error);
        if (error != nullptr)
            qorv::vm::Exception::Raise(error);
        return true;
    }
    // The buffer is kept on the entry and used again on later runs; a new one is made only when
    // the number of parameters has changed.
    if (self->mArgs == nullptr || qorv::vm::Array::GetLength(self->mArgs) != count)
        self->mArgs = qorv::codegen::NewArray(qorv_defaults.objectClass, count);
    QorvArray* args = self->mArgs;
    for (int32_t i = 0; i < count; ++i)
    {
        // Values are read afresh for each run, so an argument bound to a property or field follows
        // its source. This may run a script getter, and an exception from it leaves ExecuteEntry
        // before the method is called.
        Parameter* parameter = qorv::codegen::ArrayElement<Parameter*>(parameters, i);
        qorv::codegen::ArrayElement<QorvObject*>(args, i) =
            parameter == nullptr ? nullptr : Skarrow_EventDelegate_Parameter_get_value(parameter, nullptr);
    }
    qorv::vm::Runtime::InvokeArray(method, target, args, &error);
    if (error != nullptr)
    {
        // Only argument exceptions, subclasses included, are turned into a log message that lists
        // both sets of types; any other exception goes on to the caller. After logging, the entry
        // still counts as called and true is returned.
        if (qorv::vm::Object::IsInst(&error->object, qorv_defaults.argumentExceptionClass) == nullptr)
            qorv::vm::Exception::Raise(error);
        GAME_LOG_ERROR(NewText("Failed to call " + FullName(AsObject(target)->klass) + "." + method->name + ": " +
                               Utf8(error->message) + "\n  Expected: " + TypeList(method) +
                               "\n  Received: " + GivenTypes(args)),
                       nullptr);
    }
    // Out and ref values come back into the parameters' explicit values; the buffer keeps no
    // references. The callee may have replaced the entry's parameters: the array read before the
    // call is the one written back.
    const int32_t written = count < method->parameterCount ? count : method->parameterCount;
    for (int32_t i = 0; i < count; ++i)
    {
        if (i < written && method->parameters[i].parameterType->byref)
            if (Parameter* parameter = qorv::codegen::ArrayElement<Parameter*>(parameters, i))
                parameter->mValue = qorv::codegen::ArrayElement<QorvObject*>(args, i);
        qorv::codegen::ArrayElement<QorvObject*>(args, i) = nullptr;
    }
    return true;
}

// The comparison behind Equals and the list searches. Null matches an entry that is not valid, a
// callback is compared first as a delegate and then by behaviour and name, and another entry by
// target and name. Objects of other classes never match.
bool EntryEquals(Entry* self, QorvObject* other)
{
    if (other == nullptr)
        return !Skarrow_EventDelegate_get_isValid(self, nullptr);
    if (qorv::vm::Object::IsInst(other, Known().callback) != nullptr)
    {
        auto* callback = reinterpret_cast<Callback*>(other);
        // Compares target and method, not the delegate object, so a newly made delegate for the
        // same method matches. This is the way a raw entry is found, as it stores no target or
        // name.
        if (Callback* cached = self->mCachedCallback; cached != nullptr &&
                                                      AsDelegate(cached)->target == AsDelegate(callback)->target &&
                                                      AsDelegate(cached)->method == AsDelegate(callback)->method)
            return true;
        Target* behaviour = BehaviourOf(callback);
        const QorvMethod* method = AsDelegate(callback)->method;
        // Finds entries that hold no delegate, either because they are not resolved yet or because
        // their method takes parameters.
        return LiveTarget(self->mTarget) == behaviour &&
               SameText(self->mMethodName, method == nullptr ? nullptr : method->name);
    }
    if (qorv::vm::Object::IsInst(other, Known().entry) != nullptr)
    {
        auto* entry = reinterpret_cast<Entry*>(other);
        return self->mTarget == entry->mTarget && SameText(self->mMethodName, entry->mMethodName);
    }
    return false;
}

// Chooses how the callback is stored. A live behaviour is kept by object and method name, which
// lets ExecuteEntry refuse to run it once destroyed; any other target, or none, keeps the delegate
// itself. An invalid callback leaves the entry blank.
void SetFromCallback(Entry* self, Callback* callback)
{
    Skarrow_EventDelegate_Clear(self, nullptr);
    if (!CallbackIsValid(callback))
        return;
    if (Target* behaviour = BehaviourOf(callback))
    {
        self->mTarget = behaviour;
        // The lookup is left to the first use. It goes by name alone, starting from the target's
        // own class.
        self->mMethodName = qorv::vm::String::New(AsDelegate(callback)->method->name);
        self->mRawDelegate = false;
        return;
    }
    // The flag makes Cache leave the delegate alone and lets it run without a target.
    self->mRawDelegate = true;
    self->mCachedCallback = callback;
    self->mMethodName = nullptr;
}

Entry* NewEntry()
{
    auto* made = qorv::codegen::New<Entry>(Known().entry);
    Skarrow_EventDelegate_ctor(made, nullptr);
    return made;
}

// Takes the entry out of the list, the later ones moving down one place.
void RemoveAt(EntryList* list, int32_t index)
{
    for (int32_t i = index; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<Entry*>(list->_items, i) = qorv::codegen::ArrayElement<Entry*>(list->_items, i + 1);
    // The count is lowered inside the index, so the place emptied is the old last one; otherwise
    // the array would keep that entry alive.
    qorv::codegen::ArrayElement<Entry*>(list->_items, --list->_size) = nullptr;
    // The list's own enumerators compare this number to notice a change, so each direct edit of
    // the items must raise it.
    ++list->_version;
}

// Empties the places but keeps the array, so the list can be filled again without a new
// allocation.
void ClearList(EntryList* list)
{
    for (int32_t i = 0; i < list->_size; ++i)
        qorv::codegen::ArrayElement<Entry*>(list->_items, i) = nullptr;
    list->_size = 0;
    ++list->_version;
}

// The first entry equal to the object, or -1.
int32_t IndexOfEqual(EntryList* list, QorvObject* other)
{
    // Null places are skipped, so searching for null finds the first entry that is not valid, not
    // an empty place.
    for (int32_t i = 0; i < ListOps::Count(list); ++i)
        if (Entry* entry = ListOps::Get(list, i); entry != nullptr && EntryEquals(entry, other))
            return i;
    return -1;
}

// Adds a callback at most once: if an equal entry exists it is returned with its own oneShot
// setting unchanged, and the argument is ignored.
Entry* AddCallback(EntryList* list, Callback* callback, bool oneShot)
{
    if (list == nullptr)
        return nullptr;
    const int32_t found = IndexOfEqual(list, reinterpret_cast<QorvObject*>(callback));
    if (found >= 0)
        return ListOps::Get(list, found);
    Entry* made = NewEntry();
    SetFromCallback(made, callback);
    // Clear does not reset oneShot, so it is set separately from the callback.
    made->oneShot = oneShot;
    ListOps::Add(list, made);
    return made;
}

// Prefers the inner exception's message, where a wrapped error has its real cause.
std::string ExceptionText(QorvException* error)
{
    QorvException* shown = error->innerException != nullptr ? error->innerException : error;
    return Utf8(shown->message);
}
} // namespace

// Void stands for "not known yet" until Cache writes the type the method declares. The other
// constructors run this one first.
extern "C" void Skarrow_EventDelegate_Parameter_ctor(Parameter* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->expectedType = SkarrowUI::TypeOf(qorv_defaults.voidClass);
}

// Binds the parameter to a property or field, by name, of the object; the name is not looked up
// until the value is first read.
extern "C" void Skarrow_EventDelegate_Parameter_ctor_VexelEngine_Object_String(Parameter* self,
                                                                              VexelEngine_Object_t* obj,
                                                                              QorvString* field, const QorvMethod*)
{
    Skarrow_EventDelegate_Parameter_ctor(self, nullptr);
    self->obj = obj;
    self->field = field;
}

extern "C" void Skarrow_EventDelegate_Parameter_ctor_Object(Parameter* self, QorvObject* value, const QorvMethod*)
{
    Skarrow_EventDelegate_Parameter_ctor(self, nullptr);
    self->mValue = value;
}

// An explicit value takes precedence over the bound object; setting null makes get_value read from
// the object again.
extern "C" void Skarrow_EventDelegate_Parameter_set_value(Parameter* self, QorvObject* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mValue = value;
}

// Gives the explicit value if there is one, else the named property or field of the object, else
// the object itself. The last case covers both an empty name and a name that matches nothing
// public.
extern "C" QorvObject* Skarrow_EventDelegate_Parameter_get_value(Parameter* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mValue != nullptr)
        return self->mValue;
    QorvObject* obj = reinterpret_cast<QorvObject*>(self->obj);
    // The lookup is done once per parameter, for the object and name it has at that moment; later
    // reads use the stored getter or field.
    if (!self->cached)
    {
        self->cached = true;
        self->propInfo = 0;
        self->fieldInfo = 0;
        if (obj != nullptr && !qorv::codegen::StringView(self->field).empty())
        {
            const std::string name = Utf8(self->field);
            // Goes from the object's class up through its bases and stops at the first match. Only
            // a public getter without parameters counts, which leaves out indexers.
            for (QorvClass* at = obj->klass; at != nullptr && self->propInfo == 0; at = at->parent)
            {
                void* cursor = nullptr;
                while (const QorvProperty* property = qorv::vm::Class::GetProperties(at, &cursor))
                {
                    const QorvMethod* getter = property->getMethod;
                    if (getter != nullptr && name == property->name && (getter->flags & kMethodAccessMask) == kMethodPublic &&
                        getter->parameterCount == 0)
                    {
                        self->propInfo = reinterpret_cast<intptr_t>(getter);
                        break;
                    }
                }
            }
            // Fields are tried only when no property matched, so a property wins over a field of
            // the same name.
            if (self->propInfo == 0)
                if (QorvField* field = qorv::vm::Class::GetFieldFromName(obj->klass, name.c_str());
                    field != nullptr && (field->type->attrs & kFieldAccessMask) == kFieldPublic)
                    self->fieldInfo = reinterpret_cast<intptr_t>(field);
        }
    }
    // The getter is called on every read and the result is not stored, so the current value is
    // returned. Its exceptions pass to the caller.
    if (self->propInfo != 0)
    {
        QorvException* error = nullptr;
        QorvObject* value =
            qorv::vm::Runtime::Invoke(reinterpret_cast<const QorvMethod*>(self->propInfo), obj, nullptr, &error);
        if (error != nullptr)
            qorv::vm::Exception::Raise(error);
        return value;
    }
    if (self->fieldInfo != 0)
        return qorv::vm::Field::GetValueObject(reinterpret_cast<const QorvField*>(self->fieldInfo), obj);
    return obj;
}

// Follows the same order as get_value, explicit value before object, and gives void when both are
// null.
extern "C" System_Type_t* Skarrow_EventDelegate_Parameter_get_type(Parameter* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->mValue != nullptr)
        return SkarrowUI::TypeOf(self->mValue->klass);
    if (self->obj == nullptr)
        return SkarrowUI::TypeOf(qorv_defaults.voidClass);
    return SkarrowUI::TypeOf(reinterpret_cast<QorvObject*>(self->obj)->klass);
}

// Nothing to set: a new managed object starts zeroed, which already means no target, no name and
// not yet resolved.
extern "C" void Skarrow_EventDelegate_ctor(Entry*, const QorvMethod*)
{
}

extern "C" void Skarrow_EventDelegate_ctor_Skarrow_EventDelegate_Callback(Entry* self, Callback* call, const QorvMethod*)
{
    SetFromCallback(qorv::codegen::NullCheck(self), call);
}

extern "C" void Skarrow_EventDelegate_Set_VexelEngine_CilBehaviour_String(Entry* self, Target* target,
                                                                          QorvString* methodName, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Clearing first removes the method, parameters and raw flag of the earlier callback, which
    // would otherwise be used with the new target.
    Skarrow_EventDelegate_Clear(self, nullptr);
    self->mTarget = target;
    self->mMethodName = methodName;
}

extern "C" void Skarrow_EventDelegate_ctor_VexelEngine_CilBehaviour_String(Entry* self, Target* target,
                                                                           QorvString* methodName, const QorvMethod*)
{
    Skarrow_EventDelegate_Set_VexelEngine_CilBehaviour_String(self, target, methodName, nullptr);
}

extern "C" Target* Skarrow_EventDelegate_get_target(Entry* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mTarget;
}

// Changing the target also discards the parameters, so values set on them must be given again
// afterwards.
extern "C" void Skarrow_EventDelegate_set_target(Entry* self, Target* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mTarget = value;
    ClearDescription(self);
}

extern "C" QorvString* Skarrow_EventDelegate_get_methodName(Entry* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mMethodName;
}

// As with the target, a new name forces a new lookup and drops the parameters of the old method.
extern "C" void Skarrow_EventDelegate_set_methodName(Entry* self, QorvString* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mMethodName = value;
    ClearDescription(self);
}

// Resolves the entry first, so a caller can fill in the parameters before the first run. Null when
// the method takes none or was not found.
extern "C" QorvArray* Skarrow_EventDelegate_get_parameters(Entry* self, const QorvMethod*)
{
    EnsureCached(qorv::codegen::NullCheck(self));
    return self->mParameters;
}

// Valid means a raw delegate, or a live target with a name. It does not prove that the method
// exists: a name that was not found still gives true here, while running the entry gives false.
extern "C" bool Skarrow_EventDelegate_get_isValid(Entry* self, const QorvMethod*)
{
    EnsureCached(qorv::codegen::NullCheck(self));
    if (self->mRawDelegate && self->mCachedCallback != nullptr)
        return true;
    if (LiveTarget(self->mTarget) == nullptr)
        return false;
    return !qorv::codegen::StringView(self->mMethodName).empty();
}

extern "C" bool Skarrow_EventDelegate_get_isEnabled(Entry* self, const QorvMethod*)
{
    EnsureCached(qorv::codegen::NullCheck(self));
    Target* target = LiveTarget(self->mTarget);
    return target != nullptr &&
           VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(target), nullptr);
}

extern "C" bool Skarrow_EventDelegate_Execute(Entry* self, const QorvMethod*)
{
    return ExecuteEntry(qorv::codegen::NullCheck(self));
}

// Returns the entry to its blank state, apart from oneShot, which keeps its value.
extern "C" void Skarrow_EventDelegate_Clear(Entry* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->mTarget = nullptr;
    self->mMethodName = nullptr;
    self->mParameters = nullptr;
    self->mCachedCallback = nullptr;
    self->mMethod = 0;
    self->mArgs = nullptr;
    self->mRawDelegate = false;
    self->mCached = false;
}

extern "C" bool Skarrow_EventDelegate_Equals(Entry* self, QorvObject* obj, const QorvMethod*)
{
    return EntryEquals(qorv::codegen::NullCheck(self), obj);
}

extern "C" int32_t Skarrow_EventDelegate_GetHashCode(Entry*, const QorvMethod*)
{
    // One value for every entry: entries compare by their mutable target and name.
    static const int32_t hash = int32_t(std::hash<std::string_view>{}("EventDelegate") & 0x7FFFFFFF);
    return hash;
}

// Text for display: a ShowRenderer method on a Skarrow.TrackRendererToggle gives
// "TrackRendererToggle/ShowRenderer". With a target but no name it ends in "/[delegate]", and an
// entry with neither a live target nor a raw delegate gives null.
extern "C" QorvString* Skarrow_EventDelegate_ToString(Entry* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Target* target = LiveTarget(self->mTarget))
    {
        std::string type = FullName(AsObject(target)->klass);
        if (const size_t dot = type.rfind('.'); dot != std::string::npos)
            type = type.substr(dot + 1);
        if (!qorv::codegen::StringView(self->mMethodName).empty())
            return NewText(type + "/" + Utf8(self->mMethodName));
        return NewText(type + "/[delegate]");
    }
    return self->mRawDelegate ? NewText("[delegate]") : nullptr;
}

extern "C" void Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(EntryList* list, const QorvMethod*)
{
    if (list == nullptr)
        return;
    // The index moves on only in the branches that keep the entry in place. With one-shot A before
    // B, A runs and is removed, B drops to place 0, and the unchanged index runs B next.
    for (int32_t i = 0; i < ListOps::Count(list);)
    {
        Entry* entry = ListOps::Get(list, i);
        if (entry == nullptr)
        {
            ++i;
            continue;
        }
        // Each entry has its own catch, so an exception from one is logged and the rest still run.
        // A one-shot entry that threw is removed like any other.
        qorv::codegen::TryCatch(
            qorv_defaults.exceptionClass, [&] { ExecuteEntry(entry); },
            [&](QorvException* error) { GAME_LOG_ERROR(NewText(ExceptionText(error)), nullptr); });
        // The callback may have changed the list: re-read it by index.
        if (ListOps::Count(list) <= i)
            break;
        // Another entry now stands here, for instance because the callback removed itself; it is
        // run without moving on, or it would be skipped.
        if (ListOps::Get(list, i) != entry)
            continue;
        if (entry->oneShot)
        {
            RemoveAt(list, i);
            continue;
        }
        ++i;
    }
}

// True as soon as one entry is valid; a null or empty list gives false.
extern "C" bool Skarrow_EventDelegate_IsValid_System_Collections_Generic_List_1_Skarrow_EventDelegate(EntryList* list, const QorvMethod*)
{
    if (list == nullptr)
        return false;
    for (int32_t i = 0; i < ListOps::Count(list); ++i)
        if (Entry* entry = ListOps::Get(list, i); entry != nullptr && Skarrow_EventDelegate_get_isValid(entry, nullptr))
            return true;
    return false;
}

// Replaces the whole list with one new entry and returns it, so the caller can set its parameters.
// A callback that is not valid still leaves one blank entry in the list.
extern "C" Entry* Skarrow_EventDelegate_Set_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(EntryList* list, Callback* callback, const QorvMethod*)
{
    if (list == nullptr)
        return nullptr;
    ClearList(list);
    Entry* made = NewEntry();
    SetFromCallback(made, callback);
    ListOps::Add(list, made);
    return made;
}

extern "C" void Skarrow_EventDelegate_Set_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(EntryList* list, Entry* del, const QorvMethod*)
{
    if (list == nullptr)
        return;
    // The entry itself goes into the list, not a copy, so later changes to it affect the list.
    ClearList(list);
    ListOps::Add(list, del);
}

extern "C" Entry* Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(EntryList* list, Callback* callback, bool oneShot,
                                                                  const QorvMethod*)
{
    return AddCallback(list, callback, oneShot);
}

extern "C" Entry* Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(EntryList* list, Callback* callback, const QorvMethod*)
{
    return Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback_Boolean(list, callback, false, nullptr);
}

extern "C" void Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Boolean(EntryList* list, Entry* ev, bool oneShot,
                                                                     const QorvMethod*)
{
    // An entry that cannot be described by a live target and a name is added through its delegate
    // instead; for a null entry that delegate is null too.
    if (ev == nullptr || ev->mRawDelegate || LiveTarget(ev->mTarget) == nullptr ||
        qorv::codegen::StringView(ev->mMethodName).empty())
    {
        AddCallback(list, ev == nullptr ? nullptr : ev->mCachedCallback, oneShot);
        return;
    }
    if (list == nullptr)
        return;
    if (IndexOfEqual(list, reinterpret_cast<QorvObject*>(ev)) >= 0)
        return;
    // The list gets its own entry, not the caller's, so changing the target or name of one leaves
    // the other alone. The copy is not resolved yet and does its own lookup on first use.
    Entry* made = NewEntry();
    made->mTarget = ev->mTarget;
    made->mMethodName = ev->mMethodName;
    made->oneShot = oneShot;
    if (QorvArray* source = ev->mParameters; source != nullptr && qorv::vm::Array::GetLength(source) > 0)
    {
        const int32_t count = qorv::vm::Array::GetLength(source);
        QorvArray* shared = qorv::codegen::NewArray(Known().parameter, count);
        // The array is new but the parameter objects in it are shared, so a value set on one shows
        // in both entries. Cache keeps this array if its length fits the method.
        for (int32_t i = 0; i < count; ++i)
            qorv::codegen::ArrayElement<Parameter*>(shared, i) = qorv::codegen::ArrayElement<Parameter*>(source, i);
        made->mParameters = shared;
    }
    ListOps::Add(list, made);
}

extern "C" void Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(EntryList* list, Entry* ev, const QorvMethod*)
{
    // The null test comes before oneShot is read, so a null entry reaches the longer form as not
    // one-shot.
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Boolean(list, ev, ev != nullptr && ev->oneShot, nullptr);
}

// Removes the first match only and reports whether there was one. A newly made delegate for the
// same method is enough; the original need not be kept.
extern "C" bool Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(EntryList* list, Callback* callback, const QorvMethod*)
{
    if (list == nullptr)
        return false;
    const int32_t found = IndexOfEqual(list, reinterpret_cast<QorvObject*>(callback));
    if (found < 0)
        return false;
    RemoveAt(list, found);
    return true;
}

// Matches by target and name, so a separate entry describing the same callback removes the one in
// the list, which matters because Add stores a copy.
extern "C" bool Skarrow_EventDelegate_Remove_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate(EntryList* list, Entry* ev, const QorvMethod*)
{
    if (list == nullptr)
        return false;
    const int32_t found = IndexOfEqual(list, reinterpret_cast<QorvObject*>(ev));
    if (found < 0)
        return false;
    RemoveAt(list, found);
    return true;
}

extern "C" bool Skarrow_EventDelegate_IsValid_Skarrow_EventDelegate_Callback(Callback* callback, const QorvMethod*)
{
    return CallbackIsValid(callback);
}

// The bare method name without its class, or null for a callback that is not valid.
extern "C" QorvString* Skarrow_EventDelegate_GetMethodName(Callback* callback, const QorvMethod*)
{
    return CallbackIsValid(callback) ? qorv::vm::String::New(AsDelegate(callback)->method->name) : nullptr;
}

// Fills every field of the shared record. Known() calls it before each read, so the class pointers
// are renewed each time and not kept from an earlier runtime.
extern "C" void Skarrow_EventDelegate_ResolveClasses(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventDelegate_ResolveClasses);
    gKnown.callback = QORV_CLASS("Skarrow.EventDelegate/Callback");
    gKnown.parameter = QORV_CLASS("Skarrow.EventDelegate/Parameter");
    gKnown.behaviour = QORV_CLASS("VexelEngine.CilBehaviour");
    gKnown.entry = QORV_CLASS("Skarrow.EventDelegate");
}
