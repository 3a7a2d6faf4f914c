// The classes of the test program that reflection, attributes, field values, enums, delegates
// and type names need: the reflection classes of the core library, System.Delegate, a generic
// dictionary, attribute classes applied to a class and its members, literal fields and enum
// members.
#include <cstring>
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

using namespace qorv::meta;

// The attribute generator of Game.Marked: sets the weight of its SpecialMarkAttribute.
extern "C" void RuntimeProgram_Marked_Attributes(QorvCustomAttributesCache* cache)
{
    for (int32_t i = 0; i < cache->count; ++i)
    {
        int32_t weight = 7;
        memcpy(reinterpret_cast<uint8_t*>(cache->attributes[i]) + sizeof(void*) * 2, &weight, sizeof(weight));
    }
}

// Missing..cctor() and DBNull..cctor(): Value = a new instance of the class.
extern "C" void RuntimeProgram_Singleton_Cctor(const QorvMethod* method)
{
    QorvObject* instance = Object::New(method->declaringClass);
    memcpy(method->declaringClass->staticFields, &instance, sizeof(instance));
}

extern "C" QorvObject* RuntimeProgram_Invoker_StaticCctor(const QorvMethod* method, void*, void**)
{
    reinterpret_cast<void (*)(const QorvMethod*)>(method->methodPointer)(method);
    return nullptr;
}

void RuntimeProgram::DeclareReflectionClasses()
{
    MetadataBuilder& b = builder;
    const TypeId objectT = b.TypeOf(object);
    const TypeId voidT = b.Primitive(kQorvTypeVoid);
    const TypeId intT = b.Primitive(kQorvTypeI4);
    const TypeId stringT = b.Primitive(kQorvTypeString);
    const TypeId pointerT = b.Primitive(kQorvTypeI);
    constexpr uint16_t kPublic = kMethodAttributePublic | kMethodAttributeHideBySig;
    constexpr uint16_t kConstructor = kPublic | kMethodAttributeSpecialName | kMethodAttributeRTSpecialName;

    struct FieldSpec
    {
        const char* name;
        TypeId type;
    };
    auto coreClass = [&](const char* ns, const char* name, TypeId parent, std::vector<FieldSpec> fields)
    {
        TypeDesc d;
        d.name = name;
        d.namespaceName = ns;
        d.parent = parent;
        const TypeDefId id = b.AddType(corlib, d);
        for (const FieldSpec& f : fields)
            b.AddField(id, {f.name, f.type});
        return id;
    };

    // --- Reflection classes -------------------------------------------------------------------
    const TypeDefId type = typeDefinitionOfType;
    coreClass("System", "CilType", b.TypeOf(type), {{"type", pointerT}});
    coreClass("System.Reflection", "Assembly", objectT, {{"assembly", pointerT}});
    coreClass("System.Reflection", "Module", objectT,
              {{"image", pointerT}, {"assembly", objectT}, {"name", stringT}, {"scopeName", stringT}});
    coreClass("System.Reflection", "CilField", objectT,
              {{"klass", pointerT},
               {"field", pointerT},
               {"name", stringT},
               {"fieldType", objectT},
               {"attributes", intT}});
    for (const char* name : {"CilMethod", "CilCMethod", "CilGenericMethod", "CilGenericCMethod"})
        coreClass("System.Reflection", name, objectT,
                  {{"method", pointerT}, {"name", stringT}, {"reflectedType", objectT}});
    coreClass("System.Reflection", "CilProperty", objectT, {{"klass", pointerT}, {"property", pointerT}});
    coreClass("System.Reflection", "CilEvent", objectT,
              {{"cached", objectT}, {"reflectedType", objectT}, {"event", pointerT}});
    coreClass("System.Reflection", "ParameterInfo", objectT,
              {{"parameterType", objectT},
               {"defaultValue", objectT},
               {"member", objectT},
               {"name", stringT},
               {"position", intT},
               {"attributes", intT}});
    {
        const int32_t cctorCode =
            b.AddMethodPointer({"RuntimeProgram_Singleton_Cctor", &RuntimeProgram_Singleton_Cctor});
        const int32_t cctorInvoker =
            b.AddInvoker({"RuntimeProgram_Invoker_StaticCctor", &RuntimeProgram_Invoker_StaticCctor});
        for (const char* ns : {"System.Reflection", "System"})
        {
            const TypeDefId singleton =
                coreClass(ns, strcmp(ns, "System") == 0 ? "DBNull" : "Missing", objectT, {});
            b.AddField(singleton,
                       {"Value", b.TypeOf(singleton), kFieldAttributePublic | kFieldAttributeStatic});
            MethodDesc cctor{".cctor", voidT, {}, kConstructor | kMethodAttributeStatic};
            cctor.codeIndex = cctorCode;
            cctor.invokerIndex = cctorInvoker;
            b.AddMethod(singleton, cctor);
        }
    }
    delegateType = coreClass(
        "System", "Delegate", objectT,
        {{"methodPointer", pointerT}, {"invoker", pointerT}, {"target", objectT}, {"method", pointerT}});

    // --- A generic dictionary -----------------------------------------------------------------
    {
        TypeDesc d;
        d.name = "Dictionary`2";
        d.namespaceName = "System.Collections.Generic";
        d.parent = objectT;
        d.genericParameters = {"TKey", "TValue"};
        dictionary = b.AddType(corlib, d);
    }

    // --- Attributes ---------------------------------------------------------------------------
    const TypeDefId attribute = coreClass("System", "Attribute", objectT, {});
    markAttribute = coreClass("Game", "MarkAttribute", b.TypeOf(attribute), {{"weight", intT}});
    // Declared in the game assembly like script attributes are.
    {
        TypeDesc d;
        d.name = "SpecialMarkAttribute";
        d.namespaceName = "Game";
        d.parent = b.TypeOf(markAttribute);
        specialMarkAttribute = b.AddType(game, d);
        d = TypeDesc();
        d.name = "UnusedAttribute";
        d.namespaceName = "Game";
        d.parent = b.TypeOf(attribute);
        unusedAttribute = b.AddType(game, d);
    }
    const int32_t marks =
        b.AddCustomAttributes({b.TypeOf(specialMarkAttribute)},
                              {"RuntimeProgram_Marked_Attributes",
                               reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Marked_Attributes)});
    {
        TypeDesc d;
        d.name = "Marked";
        d.namespaceName = "Game";
        d.parent = objectT;
        d.customAttributeIndex = marks;
        marked = b.AddType(game, d);
        FieldDesc field{"tagged", intT};
        field.customAttributeIndex = marks;
        markedField = b.AddField(marked, field);
        b.AddField(marked, {"plain", intT});
        MethodDesc method{"Run", voidT, {}, kPublic};
        method.customAttributeIndex = marks;
        markedMethod = b.AddMethod(marked, method);
        markedConstructor = b.AddMethod(marked, {".ctor", voidT, {}, kConstructor});
        b.AddMethod(marked, {".x", voidT, {}, kPublic});
        ParameterDesc count{"count", intT};
        count.defaultValue = Constant::I4(3);
        ParameterDesc label{"label", stringT};
        label.defaultValue = Constant::Null();
        ParameterDesc optional{"optional", intT, 0x10};
        markedOptional = b.AddMethod(marked, {"Optional", voidT, {optional}, kPublic});
        ParameterDesc greeting{"greeting", stringT};
        greeting.defaultValue = Constant::String("hi");
        markedConfigure = b.AddMethod(
            marked,
            {"Configure", voidT, {count, label, greeting, {"scale", b.Primitive(kQorvTypeR8)}}, kPublic});
    }

    // --- Literals and enum members ------------------------------------------------------------
    {
        TypeDesc d;
        d.name = "Constants";
        d.namespaceName = "Game";
        d.parent = objectT;
        constants = b.AddType(game, d);
        constexpr uint16_t kLiteral = kFieldAttributePublic | kFieldAttributeStatic | kFieldAttributeLiteral;
        FieldDesc greeting{"Greeting", stringT, kLiteral};
        greeting.defaultValue = Constant::String("hello");
        b.AddField(constants, greeting);
        FieldDesc answer{"Answer", intT, kLiteral};
        answer.defaultValue = Constant::I4(42);
        b.AddField(constants, answer);
        FieldDesc nothing{"Nothing", objectT, kLiteral};
        nothing.defaultValue = Constant::Null();
        b.AddField(constants, nothing);
        const struct
        {
            const char* name;
            int8_t value;
        } members[] = {{"Low", -2}, {"Mid", 0}, {"High", 5}};
        for (const auto& m : members)
        {
            FieldDesc member{m.name, b.TypeOf(negative), kLiteral};
            member.defaultValue = Constant::I1(m.value);
            b.AddField(negative, member);
        }
    }
}

} // namespace qorv::vm::test
