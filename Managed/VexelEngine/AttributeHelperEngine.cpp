// VexelEngine.AttributeHelperEngine (AttributeHelperEngine.decl): the attribute queries the engine
// makes about script classes. Only a class's own attributes count, except for the execution
// order, which a class also inherits.
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "VexelEngine/AttributeHelperEngine.h"
#include "VexelEngine/AttributeHelperEngine.usages.h"
#include "VexelEngine/DefaultExecutionOrder.h"
#include "VexelEngine/RequiredComponentsAttribute.h"

namespace
{
// Answers questions about script classes by walking from the given class up through its parents
// and inspecting the attributes found on each one. Types are turned into runtime classes for the
// walk and back into types for the answer. Three of the walks end before VexelEngine.CilBehaviour,
// while the execution order walk continues to the root. The queries also differ in which match
// counts: the topmost, the nearest, or all of them together. A null type makes the walk empty and
// gives null, false or 0.
QorvClass* ClassOf(System_Type_t* type)
{
    return type != nullptr ? qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(type))
                           : nullptr;
}

// The reverse of ClassOf, but without its null case: klass must be a real class. OwnAttributes
// also relies on it, since attributes are looked up by the type object.
System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// The class's own attributes of exactly that class or one derived from it, in the runtime's order.
std::vector<QorvObject*> OwnAttributes(QorvClass* klass, QorvClass* attributeClass)
{
    std::vector<QorvObject*> found;
    const QorvCustomAttributesCache* cache =
        qorv::vm::Reflection::GetCustomAttributes(reinterpret_cast<QorvObject*>(TypeOf(klass)));
    // A null cache is treated like an empty one, so callers need only test the returned vector for
    // emptiness.
    if (cache != nullptr)
        for (int32_t i = 0; i < cache->count; ++i)
            if (qorv::vm::Object::IsInst(cache->attributes[i], attributeClass) != nullptr)
                found.push_back(cache->attributes[i]);
    return found;
}

// typeClass is the element class of the new array, System.Type; element is the class whose type
// object goes into its single slot.
QorvArray* TypeArrayOf(QorvClass* typeClass, QorvClass* element)
{
    QorvArray* array = qorv::codegen::NewArray(typeClass, 1);
    qorv::codegen::ArrayElement<System_Type_t*>(array, 0) = TypeOf(element);
    return array;
}
} // namespace

extern "C" void VexelEngine_AttributeHelperEngine_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AttributeHelperEngine_cctor);
    // The static fields are reached through the method argument, so this constructor must be
    // called with its own QorvMethod and not with null.
    auto* statics =
        static_cast<VexelEngine_AttributeHelperEngine_StaticFields*>(method->declaringClass->staticFields);
    QorvClass* typeClass = QORV_CLASS("System.Type");
    statics->_disallowMultipleComponentArray =
        TypeArrayOf(typeClass, QORV_CLASS("VexelEngine.UniquePerObjectAttribute"));
    statics->_executeInEditModeArray =
        TypeArrayOf(typeClass, QORV_CLASS("VexelEngine.RunInEditModeAttribute"));
    statics->_requireComponentArray =
        TypeArrayOf(typeClass, QORV_CLASS("VexelEngine.RequiredComponentsAttribute"));
}

extern "C" System_Type_t*
VexelEngine_AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion(System_Type_t* type,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion);
    QorvClass* scriptBase = QORV_CLASS("VexelEngine.CilBehaviour");
    std::vector<QorvClass*> chain;
    // Collects the classes from the most derived upwards, leaving out the script base. A class
    // that does not descend from that base is followed up to the root.
    for (QorvClass* klass = ClassOf(type); klass != nullptr && klass != scriptBase;
         klass = qorv::vm::Class::GetParent(klass))
        chain.push_back(klass);
    QorvClass* marker = QORV_CLASS("VexelEngine.UniquePerObjectAttribute");
    // Walks the chain backwards so that the marked class nearest the base wins. For C : B : A with
    // the marker on C and A, the chain is {C, B, A}, A is tested first, and the answer is A.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!OwnAttributes(*it, marker).empty())
            return TypeOf(*it);
    return nullptr;
}

extern "C" QorvArray* VexelEngine_AttributeHelperEngine_GetRequiredComponents(System_Type_t* klass,
                                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AttributeHelperEngine_GetRequiredComponents);
    QorvClass* scriptBase = QORV_CLASS("VexelEngine.CilBehaviour");
    QorvClass* attributeClass = QORV_CLASS("VexelEngine.RequiredComponentsAttribute");
    QorvClass* typeClass = QORV_CLASS("System.Type");
    bool haveList = false;
    // The collected types live in a managed array too, where the collector sees them.
    std::vector<System_Type_t*> list;
    for (QorvClass* current = ClassOf(klass); current != nullptr && current != scriptBase;
         current = qorv::vm::Class::GetParent(current))
    {
        const std::vector<QorvObject*> attributes = OwnAttributes(current, attributeClass);
        QorvClass* base = qorv::vm::Class::GetParent(current);
        for (QorvObject* object : attributes)
        {
            auto* attribute = reinterpret_cast<VexelEngine_RequiredComponentsAttribute_t*>(object);
            // Shortcut for a lone attribute on a class directly below the script base, where no
            // parent can add more. The array then has three slots with nulls kept in place: (X,
            // null, null) is returned as it is, while the general path would give {X}.
            if (!haveList && attributes.size() == 1 && base == scriptBase)
            {
                QorvArray* three = qorv::codegen::NewArray(typeClass, 3);
                qorv::codegen::ArrayElement<System_Type_t*>(three, 0) = attribute->m_Type0;
                qorv::codegen::ArrayElement<System_Type_t*>(three, 1) = attribute->m_Type1;
                qorv::codegen::ArrayElement<System_Type_t*>(three, 2) = attribute->m_Type2;
                return three;
            }
            // Set even when all three types are null, so an attribute that names nothing gives an
            // empty array and not null.
            haveList = true;
            // Types are gathered from the derived class first, then from its parents. Nulls are
            // dropped but duplicates stay: if both child and parent require X, the result is {X,
            // X}.
            for (System_Type_t* required : {attribute->m_Type0, attribute->m_Type1, attribute->m_Type2})
                if (required != nullptr)
                    list.push_back(required);
        }
    }
    // Null tells the caller that no class on the walk had the attribute at all.
    if (!haveList)
        return nullptr;
    QorvArray* result = qorv::codegen::NewArray(typeClass, static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        qorv::codegen::ArrayElement<System_Type_t*>(result, static_cast<int32_t>(i)) = list[i];
    return result;
}

extern "C" bool VexelEngine_AttributeHelperEngine_CheckIsEditorScript(System_Type_t* klass,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AttributeHelperEngine_CheckIsEditorScript);
    QorvClass* scriptBase = QORV_CLASS("VexelEngine.CilBehaviour");
    QorvClass* marker = QORV_CLASS("VexelEngine.RunInEditModeAttribute");
    // One marker anywhere on the walk is enough, so an unmarked class below a marked parent also
    // answers true.
    for (QorvClass* current = ClassOf(klass); current != nullptr && current != scriptBase;
         current = qorv::vm::Class::GetParent(current))
        if (!OwnAttributes(current, marker).empty())
            return true;
    return false;
}

extern "C" int32_t VexelEngine_AttributeHelperEngine_GetDefaultExecutionOrderFor(System_Type_t* klass,
                                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AttributeHelperEngine_GetDefaultExecutionOrderFor);
    QorvClass* orderClass = QORV_CLASS("VexelEngine.DefaultExecutionOrder");
    // There is no stop at the script base here, so an order set on that class or above it would be
    // found too.
    for (QorvClass* current = ClassOf(klass); current != nullptr;
         current = qorv::vm::Class::GetParent(current))
    {
        const std::vector<QorvObject*> attributes = OwnAttributes(current, orderClass);
        // The nearest class with the attribute decides, and its first attribute is taken. With 100
        // on the parent, a child marked -5 gives -5 and an unmarked child gives 100; a child
        // marked 0 gives 0, hiding the parent's value.
        if (!attributes.empty())
            return reinterpret_cast<VexelEngine_DefaultExecutionOrder_t*>(attributes.front())->m_Order;
    }
    // The result for no attribute is the same as for an explicit order of 0, so callers cannot
    // tell the two apart.
    return 0;
}
