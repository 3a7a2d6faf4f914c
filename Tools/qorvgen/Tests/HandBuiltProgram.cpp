/*
 * Builds two assemblies, "mscorlib" and "Game", with direct calls to MetadataBuilder and returns
 * the result together with the invoker names. Program wraps the builder and shares one invoker
 * table among its methods, so equal names use one entry. BuildHandWrittenProgram works in passes:
 * types, then parents and interfaces, attribute lists, members, and finally the code of generic
 * instances, with later passes using ids from earlier ones. Order matters, because attribute lists
 * are referred to by fixed numbers and some methods are reached by their distance from another
 * method.
 */
#include "Tools/qorvgen/Tests/HandBuiltProgram.h"
#include <map>
#include "Tools/qorvmeta/MetadataBuilder.h"

namespace qorv::gen::test
{

namespace
{

using namespace qorv::meta;

constexpr uint16_t kPublic = kMethodAttributePublic | kMethodAttributeHideBySig; // 0x86
constexpr uint16_t kFamily = 0x0004 | kMethodAttributeHideBySig;                 // protected
constexpr uint16_t kPrivate = kMethodAttributePrivate | kMethodAttributeHideBySig;
constexpr uint16_t kSpecial = kMethodAttributeSpecialName;
constexpr uint16_t kCtorBits = kMethodAttributeSpecialName | kMethodAttributeRTSpecialName;
// NewSlot opens a fresh virtual slot. An override carries Virtual alone and so takes over the slot
// of the base method.
constexpr uint16_t kNewVirtual = kMethodAttributeVirtual | kMethodAttributeNewSlot;
constexpr uint16_t kOverride = kMethodAttributeVirtual;
constexpr uint16_t kAbstract = kMethodAttributeVirtual | kMethodAttributeAbstract | kMethodAttributeNewSlot;
// The flags C# gives a method that implements an interface member without being declared virtual:
// it needs a slot, and Final keeps derived classes from overriding it.
constexpr uint16_t kImplements = kMethodAttributeVirtual | kMethodAttributeFinal | kMethodAttributeNewSlot;
constexpr uint16_t kStatic = kMethodAttributeStatic;
// An implementation flag, to be passed as implFlags and not as flags: among the method attributes
// of the CLI the same bit means RTSpecialName.
constexpr uint16_t kInternalCall = 0x1000;
constexpr uint16_t kRuntime = 0x0003;
constexpr uint16_t kLiteral = kFieldAttributePublic | kFieldAttributeStatic | kFieldAttributeLiteral;

constexpr uint32_t kClass = kTypeAttributePublic | kTypeAttributeBeforeFieldInit;
constexpr uint32_t kAbstractClass = kClass | kTypeAttributeAbstract;
constexpr uint32_t kSealedClass = kClass | kTypeAttributeSealed;
constexpr uint32_t kStruct = kClass | kTypeAttributeSequentialLayout | kTypeAttributeSealed;
constexpr uint32_t kInterface = kTypeAttributePublic | kTypeAttributeInterface | kTypeAttributeAbstract;
constexpr uint32_t kSealed = kTypeAttributePublic | kTypeAttributeSealed; // enums and delegates

// A MetadataBuilder with shorthands for common descriptors. A type that needs generic parameter
// flags, or a method with an explicit interface target or an attribute list, fills its descriptor
// directly instead.
struct Program
{
    MetadataBuilder b;
    // Distinct names in order of first use: Invoker_Void from Object's constructor, then
    // Invoker_Boolean_Object, Invoker_Int32 and Invoker_Object.
    std::vector<std::string> invokers;
    std::map<std::string, int32_t> invokerIndex;

    TypeId P(QorvTypeEnum e) { return b.Primitive(e); }

    // Returns the index of an invoker and adds it on the first request only. The names describe
    // the shape of a call: Static if it applies, the return type, then the parameters. Reference
    // types become Object, by-reference parameters Ref, an enumeration its underlying type and
    // other structs their full name, so methods of the same shape share an entry.
    int32_t Invoker(const std::string& name)
    {
        auto it = invokerIndex.find(name);
        if (it != invokerIndex.end())
            return it->second;
        const int32_t index = b.AddInvoker({name});
        invokerIndex.emplace(name, index);
        invokers.push_back(name);
        return index;
    }

    // Adds a type that needs no special descriptor members. A nested type passes its encloser as
    // declaring and an empty namespace; customAttributes 0 stands for no list, as the lists are
    // numbered from 1.
    TypeDefId Type(AssemblyId a, const char* ns, const char* name, TypeKind kind, uint32_t attributes,
                   std::vector<std::string> generics = {}, TypeDefId declaring = {},
                   int32_t customAttributes = 0, bool hasFinalizer = false)
    {
        TypeDesc d;
        d.hasFinalizer = hasFinalizer;
        d.name = name;
        d.namespaceName = ns;
        d.kind = kind;
        d.attributes = attributes;
        d.genericParameters = std::move(generics);
        d.declaringType = declaring;
        d.customAttributeIndex = customAttributes;
        return b.AddType(a, d);
    }

    // A method; `invoker` names the invoker of a method with code, empty for one without.
    MethodId Method(TypeDefId owner, const char* name, TypeId returnType,
                    std::vector<ParameterDesc> parameters, uint16_t flags, const char* symbol,
                    const std::string& invoker, uint16_t implFlags = 0)
    {
        MethodDesc d;
        d.name = name;
        d.returnType = returnType;
        d.parameters = std::move(parameters);
        d.flags = flags;
        d.implFlags = implFlags;
        // The invoker alone decides whether the method has code; with an empty one the symbol is
        // ignored and both indices keep their defaults. Abstract methods and methods of generic
        // types are added that way; the latter can receive code per closed instance through
        // GenericCode.
        if (!invoker.empty())
        {
            d.codeIndex = b.AddMethodPointer({symbol});
            d.invokerIndex = Invoker(invoker);
        }
        return b.AddMethod(owner, d);
    }

    // The default invoker fits only a constructor without parameters. One with parameters has to
    // name its own, and one of a generic type has to pass an empty string, or it would get a code
    // pointer here.
    MethodId Ctor(TypeDefId owner, const char* symbol, std::vector<ParameterDesc> parameters = {},
                  uint16_t access = kPublic, const std::string& invoker = "Invoker_Void")
    {
        return Method(owner, ".ctor", P(kQorvTypeVoid), std::move(parameters), access | kCtorBits, symbol,
                      invoker);
    }

    // Gives code to one instantiation of a generic method. Either the declaring type is closed
    // (instance set, methodArguments empty, as for Box<Coin>.Get) or the method itself is
    // (instance empty, methodArguments set, as for Pick<string>).
    void GenericCode(MethodId method, TypeId instance, std::vector<TypeId> methodArguments,
                     const char* symbol, const std::string& invoker)
    {
        const MethodInstanceId mi = b.AddMethodInstance(method, instance, methodArguments);
        b.AddGenericMethodCode(mi, b.AddGenericMethodPointer({symbol}), Invoker(invoker));
    }
};

// An empty value means that the parameter has no default. That differs from Constant::Null(),
// which is a default of null, as the prefix parameter of Describe has.
ParameterDesc Param(const char* name, TypeId type, uint16_t attributes = 0,
                    std::optional<Constant> value = {}, int32_t customAttributes = 0)
{
    ParameterDesc p;
    p.name = name;
    p.type = type;
    p.attributes = attributes;
    p.defaultValue = std::move(value);
    p.customAttributeIndex = customAttributes;
    return p;
}

} // namespace

// All types are added before any parent or member, since these refer forward: Enumerator, the
// fourth type, derives from ValueType, the sixth.
HandBuiltProgram BuildHandWrittenProgram()
{
    Program program;
    MetadataBuilder& b = program.b;
    Program& p = program;

    AssemblyDesc corlibDesc;
    corlibDesc.name = "mscorlib";
    corlibDesc.version[0] = 2;
    const AssemblyId corlib = b.AddAssembly(corlibDesc);
    AssemblyDesc gameDesc;
    gameDesc.name = "Game";
    gameDesc.culture = "en-GB";
    gameDesc.customAttributeIndex = 1; // [assembly: GameInfo("runner")]
    const AssemblyId game = b.AddAssembly(gameDesc);

    // Types, in file order: mscorlib's "Collections.decl", then "System.decl"; Game's "Items.decl",
    // then "Magnet.decl". Nested types follow their enclosing type.
    const char* generic = "System.Collections.Generic";
    const TypeDefId ienumerator =
        p.Type(corlib, generic, "IEnumerator`1", TypeKind::kInterface, kInterface, {"T"});
    const TypeDefId ienumerable =
        p.Type(corlib, generic, "IEnumerable`1", TypeKind::kInterface, kInterface, {"T"});
    const TypeDefId list = p.Type(corlib, generic, "List`1", TypeKind::kClass, kClass, {"T"});
    // The nested type repeats the T of List<T> as a parameter of its own, yet its name has no
    // arity suffix, because it adds none to those of its encloser.
    const TypeDefId enumerator = p.Type(corlib, "", "Enumerator", TypeKind::kStruct,
                                        kTypeAttributeNestedPublic | kTypeAttributeSequentialLayout |
                                            kTypeAttributeSealed | kTypeAttributeBeforeFieldInit,
                                        {"T"}, list);
    // Adds a type of the System namespace to mscorlib. The default kQorvTypeEnd stands for a type
    // without a built-in element type, which includes ValueType, Enum and Type.
    auto core = [&](const char* name, TypeKind kind, uint32_t attributes, QorvTypeEnum builtin = kQorvTypeEnd,
                    std::vector<std::string> generics = {})
    {
        TypeDesc d;
        d.name = name;
        d.namespaceName = "System";
        d.kind = kind;
        d.attributes = attributes;
        d.builtinElementType = builtin;
        d.genericParameters = std::move(generics);
        return b.AddType(corlib, d);
    };
    const TypeDefId object = core("Object", TypeKind::kClass, kClass, kQorvTypeObject);
    const TypeDefId valueType = core("ValueType", TypeKind::kClass, kAbstractClass);
    const TypeDefId enumType = core("Enum", TypeKind::kClass, kAbstractClass);
    const TypeDefId voidType = core("Void", TypeKind::kStruct, kStruct, kQorvTypeVoid);
    // def starts empty and is filled by the loop after the table, which must iterate by reference
    // for that; later loops read it to set parents and add fields.
    struct PrimitiveType
    {
        const char* name;
        QorvTypeEnum element;
        TypeDefId def;
    };
    PrimitiveType primitives[] = {
        {"Boolean", kQorvTypeBoolean, {}}, {"Char", kQorvTypeChar, {}}, {"SByte", kQorvTypeI1, {}},
        {"Byte", kQorvTypeU1, {}},         {"Int16", kQorvTypeI2, {}},  {"UInt16", kQorvTypeU2, {}},
        {"Int32", kQorvTypeI4, {}},        {"UInt32", kQorvTypeU4, {}}, {"Int64", kQorvTypeI8, {}},
        {"UInt64", kQorvTypeU8, {}},       {"Single", kQorvTypeR4, {}}, {"Double", kQorvTypeR8, {}},
        {"IntPtr", kQorvTypeI, {}},        {"UIntPtr", kQorvTypeU, {}},
    };
    for (PrimitiveType& t : primitives)
        t.def = core(t.name, TypeKind::kStruct, kStruct, t.element);
    const TypeDefId string = core("String", TypeKind::kClass, kSealedClass, kQorvTypeString);
    const TypeDefId typeType = core("Type", TypeKind::kClass, kAbstractClass);
    const TypeDefId attribute = core("Attribute", TypeKind::kClass, kAbstractClass);
    const TypeDefId paramArray = core("ParamArrayAttribute", TypeKind::kClass, kSealedClass);
    const TypeDefId delegate = core("Delegate", TypeKind::kClass, kAbstractClass);
    const TypeDefId multicast = core("MulticastDelegate", TypeKind::kClass, kAbstractClass);
    const TypeDefId action = core("Action", TypeKind::kClass, kSealed);
    const TypeDefId action1 = core("Action`1", TypeKind::kClass, kSealed, kQorvTypeEnd, {"T"});
    const TypeDefId disposable = core("IDisposable", TypeKind::kInterface, kInterface);
    const TypeDefId comparable = core("IComparable`1", TypeKind::kInterface, kInterface, kQorvTypeEnd, {"T"});
    TypeDesc nullableDesc;
    nullableDesc.name = "Nullable`1";
    nullableDesc.namespaceName = "System";
    nullableDesc.kind = TypeKind::kStruct;
    nullableDesc.attributes = kStruct;
    nullableDesc.genericParameters = {"T"};
    // Two bits, because in C# the struct constraint also implies the default-constructor
    // constraint.
    nullableDesc.genericParameterFlags = {0x0008 | 0x0010}; // where T : struct
    const TypeDefId nullable = b.AddType(corlib, nullableDesc);
    const TypeDefId exception = core("Exception", TypeKind::kClass, kClass);

    // Lane is stored as a byte. This returns later as Constant::U1 in its literals and default
    // values, and as Byte in the invoker names of methods that take or return a Lane.
    TypeDesc laneDesc;
    laneDesc.name = "Lane";
    laneDesc.namespaceName = "Game";
    laneDesc.kind = TypeKind::kEnum;
    laneDesc.attributes = kSealed;
    laneDesc.enumUnderlyingType = p.P(kQorvTypeU1);
    const TypeDefId lane = b.AddType(game, laneDesc);
    const TypeDefId gameInfo = p.Type(game, "Game", "GameInfoAttribute", TypeKind::kClass, kSealedClass);
    const TypeDefId serializeField = p.Type(game, "Game", "SerializeField", TypeKind::kClass, kSealedClass);
    const TypeDefId fast = p.Type(game, "Game", "FastAttribute", TypeKind::kClass, kSealedClass);
    const TypeDefId runner = p.Type(game, "Game", "IRunner", TypeKind::kInterface, kInterface);
    TypeDesc collectorDesc;
    collectorDesc.name = "ICollector`1";
    collectorDesc.namespaceName = "Game";
    collectorDesc.kind = TypeKind::kInterface;
    collectorDesc.attributes = kInterface;
    collectorDesc.genericParameters = {"T"};
    collectorDesc.genericParameterFlags = {0x0004}; // where T : class
    const TypeDefId collector = b.AddType(game, collectorDesc);
    const TypeDefId vector3 = p.Type(game, "Game", "Vector3", TypeKind::kStruct, kStruct);
    const TypeDefId inventory =
        p.Type(game, "Game", "Inventory", TypeKind::kClass, kClass | kTypeAttributeSerializable);
    // Spelled out because kAbstractClass includes BeforeFieldInit. Item has a static constructor
    // (.cctor below), and C# leaves that bit out for such a class so that the constructor runs
    // precisely at the first access.
    const TypeDefId item =
        p.Type(game, "Game", "Item", TypeKind::kClass, kTypeAttributePublic | kTypeAttributeAbstract);
    // 3 is the number of the attribute list added third below, and true goes with the Finalize
    // override among Coin's members.
    const TypeDefId coin = p.Type(game, "Game", "Coin", TypeKind::kClass, kSealedClass, {}, {}, 3, true);
    const TypeDefId sparkle = p.Type(game, "", "Sparkle", TypeKind::kClass,
                                     kTypeAttributeNestedPublic | kTypeAttributeBeforeFieldInit, {}, coin);
    const TypeDefId box = p.Type(game, "Game", "Box`1", TypeKind::kClass, kClass, {"T"});
    // Abstract and sealed together are how C# marks a static class: it can be neither created nor
    // derived from.
    const TypeDefId util = p.Type(game, "Game", "Util", TypeKind::kClass,
                                  kClass | kTypeAttributeAbstract | kTypeAttributeSealed);
    const TypeDefId magnet = p.Type(game, "Game.Items", "Magnet", TypeKind::kClass, kClass);

    // Type records used below.
    const TypeId voidT = p.P(kQorvTypeVoid), boolT = p.P(kQorvTypeBoolean), charT = p.P(kQorvTypeChar),
                 intT = p.P(kQorvTypeI4), longT = p.P(kQorvTypeI8), floatT = p.P(kQorvTypeR4),
                 doubleT = p.P(kQorvTypeR8), stringT = p.P(kQorvTypeString), objectT = p.P(kQorvTypeObject),
                 intPtrT = p.P(kQorvTypeI);
    const TypeId laneT = b.TypeOf(lane), vector3T = b.TypeOf(vector3), itemT = b.TypeOf(item),
                 coinT = b.TypeOf(coin), magnetT = b.TypeOf(magnet), typeT = b.TypeOf(typeType),
                 actionT = b.TypeOf(action);
    // The T of List and the T of Enumerator are different type records. Members of List therefore
    // write the enumerator as Enumerator instantiated with listT, and Enumerator's field writes
    // the list as List instantiated with enumeratorT.
    const TypeId listT = b.GenericParameter(list, 0), enumeratorT = b.GenericParameter(enumerator, 0);

    // Parents and interfaces.
    const TypeId objectType = b.TypeOf(object), valueTypeT = b.TypeOf(valueType);
    // Object and the interfaces get no parent. An interface that extends another lists it with
    // AddInterface, as IEnumerator<T> does with IDisposable.
    b.SetParent(list, objectType);
    b.AddInterface(list, b.GenericInstance(ienumerable, {listT}));
    b.SetParent(enumerator, valueTypeT);
    b.AddInterface(enumerator, b.GenericInstance(ienumerator, {enumeratorT}));
    b.AddInterface(ienumerator, b.TypeOf(disposable));
    b.SetParent(valueType, objectType);
    b.SetParent(enumType, valueTypeT);
    b.SetParent(voidType, valueTypeT);
    for (const PrimitiveType& t : primitives)
        b.SetParent(t.def, valueTypeT);
    b.SetParent(string, objectType);
    b.SetParent(typeType, objectType);
    b.SetParent(attribute, objectType);
    b.SetParent(paramArray, b.TypeOf(attribute));
    b.SetParent(delegate, objectType);
    b.SetParent(multicast, b.TypeOf(delegate));
    b.SetParent(action, b.TypeOf(multicast));
    b.SetParent(action1, b.TypeOf(multicast));
    b.SetParent(nullable, valueTypeT);
    b.SetParent(exception, objectType);
    b.SetParent(lane, b.TypeOf(enumType));
    for (TypeDefId t : {gameInfo, serializeField, fast})
        b.SetParent(t, b.TypeOf(attribute));
    b.SetParent(vector3, valueTypeT);
    b.SetParent(inventory, objectType);
    b.AddInterface(inventory, b.GenericInstance(collector, {itemT}));
    b.SetParent(item, objectType);
    b.SetParent(coin, itemT);
    b.AddInterface(coin, b.TypeOf(runner));
    b.AddInterface(coin, b.GenericInstance(comparable, {coinT}));
    b.AddInterface(coin, b.TypeOf(disposable));
    b.SetParent(sparkle, objectType);
    b.SetParent(box, objectType);
    b.SetParent(util, objectType);
    b.SetParent(magnet, itemT);

    // Custom-attribute lists, in the order their indices were handed out.
    b.AddCustomAttributes({b.TypeOf(gameInfo)}, {"Game_AssemblyAttributes"});
    // The position in this sequence is the number used elsewhere: 1 for the Game assembly, 2 for
    // the field Inventory.coins, 3 for Coin, 4 for the extra parameter of TryGet and 5 for
    // Coin.Shine. Coin and Shine have separate lists although both name FastAttribute. Moving a
    // line here would attach lists to the wrong owners.
    b.AddCustomAttributes({b.TypeOf(serializeField)}, {"Game_Inventory_coins_Attributes"});
    b.AddCustomAttributes({b.TypeOf(fast)}, {"Game_Coin_Attributes"});
    b.AddCustomAttributes({b.TypeOf(paramArray)}, {"Game_Coin_TryGet_1_Attributes"});
    b.AddCustomAttributes({b.TypeOf(fast)}, {"Game_Coin_Shine_Attributes"});

    // --- mscorlib members ---------------------------------------------------------------------
    const MethodId enumeratorCurrent =
        p.Method(ienumerator, "get_Current", b.GenericParameter(ienumerator, 0), {},
                 kPublic | kAbstract | kSpecial, "", "");
    b.AddProperty(ienumerator, {"Current", enumeratorCurrent});
    p.Method(ienumerator, "MoveNext", boolT, {}, kPublic | kAbstract, "", "");
    const MethodId enumerableGet = p.Method(
        ienumerable, "GetEnumerator", b.GenericInstance(ienumerator, {b.GenericParameter(ienumerable, 0)}),
        {}, kPublic | kAbstract, "", "");

    b.AddField(list, {"_items", b.SzArray(listT), kFieldAttributePrivate});
    b.AddField(list, {"_size", intT, kFieldAttributePrivate});
    // The eight methods of List<T> have to stay together and in this order, since their generic
    // code is added at the end by counting from get_Count. They have no code here, because each
    // closed List gets its own.
    p.Ctor(list, "", {}, kPublic, "");
    p.Ctor(list, "", {Param("capacity", intT)}, kPublic, "");
    const MethodId listCount = p.Method(list, "get_Count", intT, {}, kPublic | kSpecial, "", "");
    const MethodId listGet =
        p.Method(list, "get_Item", listT, {Param("index", intT)}, kPublic | kSpecial, "", "");
    const MethodId listSet = p.Method(list, "set_Item", voidT, {Param("index", intT), Param("value", listT)},
                                      kPublic | kSpecial, "", "");
    p.Method(list, "Add", voidT, {Param("item", listT)}, kPublic, "", "");
    p.Method(list, "GetEnumerator", b.GenericInstance(enumerator, {listT}), {}, kPublic, "", "");
    {
        // An explicit interface implementation is private and named after the interface member.
        // The entry in implements makes the link: it pairs IEnumerable<T>, instantiated with
        // List's own T, with the interface method.
        MethodDesc d;
        d.name = "System.Collections.Generic.IEnumerable<T>.GetEnumerator";
        d.returnType = b.GenericInstance(ienumerator, {listT});
        d.flags = kPrivate | kImplements;
        d.implements.push_back({b.GenericInstance(ienumerable, {listT}), enumerableGet});
        b.AddMethod(list, d);
    }
    b.AddProperty(list, {"Count", listCount});
    b.AddProperty(list, {"Item", listGet, listSet});

    b.AddField(enumerator, {"list", b.GenericInstance(list, {enumeratorT}), kFieldAttributePrivate});
    b.AddField(enumerator, {"index", intT, kFieldAttributePrivate});
    b.AddField(enumerator, {"current", enumeratorT, kFieldAttributePrivate});
    // MoveNext and Dispose must follow directly; their generic code is attached at this index plus
    // 1 and plus 2.
    const MethodId current =
        p.Method(enumerator, "get_Current", enumeratorT, {}, kPublic | kImplements | kSpecial, "", "");
    p.Method(enumerator, "MoveNext", boolT, {}, kPublic | kImplements, "", "");
    p.Method(enumerator, "Dispose", voidT, {}, kPublic | kImplements, "", "");
    b.AddProperty(enumerator, {"Current", current});

    p.Ctor(object, "System_Object_ctor");
    p.Method(object, "Equals", boolT, {Param("obj", objectT)}, kPublic | kNewVirtual, "System_Object_Equals",
             "Invoker_Boolean_Object");
    p.Method(object, "Finalize", voidT, {}, kFamily | kNewVirtual, "System_Object_Finalize", "Invoker_Void");
    p.Method(object, "GetHashCode", intT, {}, kPublic | kNewVirtual, "System_Object_GetHashCode",
             "Invoker_Int32");
    p.Method(object, "ToString", stringT, {}, kPublic | kNewVirtual, "System_Object_ToString",
             "Invoker_Object");
    // Internal calls of mscorlib use the plain symbol, whereas those of Game (Normalize,
    // get_Magnitude, Max, Shine) name a symbol ending in _Wrapper.
    p.Method(object, "GetType", typeT, {}, kPublic, "System_Object_GetType", "Invoker_Object", kInternalCall);
    p.Ctor(valueType, "System_ValueType_ctor", {}, kFamily);
    p.Ctor(enumType, "System_Enum_ctor", {}, kFamily);
    for (const PrimitiveType& t : primitives)
    {
        b.AddField(t.def, {"m_value", p.P(t.element), kFieldAttributePrivate});
        if (t.element == kQorvTypeI4)
        {
            b.AddField(t.def, {"MaxValue", intT, kLiteral, false, Constant::I4(0x7fffffff)});
            b.AddField(t.def, {"MinValue", intT, kLiteral, false, Constant::I4(INT32_MIN)});
        }
    }
    b.AddField(string, {"m_stringLength", intT, kFieldAttributePrivate});
    b.AddField(string, {"m_firstChar", charT, kFieldAttributePrivate});
    b.AddField(string,
               {"Empty", stringT, kFieldAttributePublic | kFieldAttributeStatic | kFieldAttributeInitOnly});
    const MethodId length = p.Method(string, "get_Length", intT, {}, kPublic | kSpecial,
                                     "System_String_get_Length", "Invoker_Int32", kInternalCall);
    const MethodId chars = p.Method(string, "get_Item", charT, {Param("index", intT)}, kPublic | kSpecial,
                                    "System_String_get_Item", "Invoker_Char_Int32", kInternalCall);
    p.Ctor(string, "System_String_ctor");
    b.AddProperty(string, {"Length", length});
    b.AddProperty(string, {"Item", chars});
    p.Ctor(typeType, "System_Type_ctor", {}, kFamily);
    p.Ctor(attribute, "System_Attribute_ctor", {}, kFamily);
    p.Ctor(paramArray, "System_ParamArrayAttribute_ctor");
    for (const char* name : {"methodPointer", "invoker"})
        b.AddField(delegate, {name, intPtrT, kFieldAttributePrivate});
    b.AddField(delegate, {"target", objectT, kFieldAttributePrivate});
    b.AddField(delegate, {"method", intPtrT, kFieldAttributePrivate});
    b.AddField(multicast, {"delegates", b.SzArray(b.TypeOf(delegate)), kFieldAttributePrivate});
    p.Ctor(delegate, "System_Delegate_ctor", {}, kFamily);
    p.Ctor(multicast, "System_MulticastDelegate_ctor", {}, kFamily);
    // Goes through Method because Ctor cannot pass implFlags. A delegate's constructor and Invoke
    // have no body in the assembly; kRuntime says that the runtime supplies them.
    p.Method(action, ".ctor", voidT, {Param("object", objectT), Param("method", intPtrT)},
             kPublic | kCtorBits, "System_Action_ctor", "Invoker_Void_Object_IntPtr", kRuntime);
    p.Method(action, "Invoke", voidT, {}, kPublic | kNewVirtual, "System_Action_Invoke", "Invoker_Void",
             kRuntime);
    // Action<T> keeps kRuntime but gets no code here; the end of the function adds it for
    // Action<Magnet>.
    const MethodId action1Ctor =
        p.Method(action1, ".ctor", voidT, {Param("object", objectT), Param("method", intPtrT)},
                 kPublic | kCtorBits, "", "", kRuntime);
    const MethodId action1Invoke =
        p.Method(action1, "Invoke", voidT, {Param("obj", b.GenericParameter(action1, 0))},
                 kPublic | kNewVirtual, "", "", kRuntime);
    const MethodId dispose = p.Method(disposable, "Dispose", voidT, {}, kPublic | kAbstract, "", "");
    const MethodId compareTo =
        p.Method(comparable, "CompareTo", intT, {Param("other", b.GenericParameter(comparable, 0))},
                 kPublic | kAbstract, "", "");
    (void)compareTo;
    const TypeId nullableT = b.GenericParameter(nullable, 0);
    b.AddField(nullable, {"value", nullableT, kFieldAttributePrivate});
    b.AddField(nullable, {"hasValue", boolT, kFieldAttributePrivate});
    const MethodId nullableValue = p.Method(nullable, "get_Value", nullableT, {}, kPublic | kSpecial, "", "");
    const MethodId nullableHas = p.Method(nullable, "get_HasValue", boolT, {}, kPublic | kSpecial, "", "");
    b.AddProperty(nullable, {"Value", nullableValue});
    b.AddProperty(nullable, {"HasValue", nullableHas});
    p.Ctor(exception, "System_Exception_ctor");
    p.Ctor(exception, "System_Exception_ctor_String", {Param("message", stringT)}, kPublic,
           "Invoker_Void_Object");
    const MethodId message = p.Method(exception, "get_Message", stringT, {}, kPublic | kNewVirtual | kSpecial,
                                      "System_Exception_get_Message", "Invoker_Object");
    b.AddProperty(exception, {"Message", message});

    // --- Game members -------------------------------------------------------------------------
    b.AddField(lane, {"Left", laneT, kLiteral, false, Constant::U1(0)});
    // Lane gets no field for its stored value; enumUnderlyingType describes it. The numbers are
    // neither dense nor unique: Middle jumps to 5, and Right and Both share 6, so 6 alone does not
    // tell which name was meant.
    b.AddField(lane, {"Middle", laneT, kLiteral, false, Constant::U1(5)});
    b.AddField(lane, {"Right", laneT, kLiteral, false, Constant::U1(6)});
    b.AddField(lane, {"Both", laneT, kLiteral, false, Constant::U1(6)});
    p.Ctor(gameInfo, "Game_GameInfoAttribute_ctor", {Param("title", stringT)}, kPublic,
           "Invoker_Void_Object");
    p.Ctor(serializeField, "Game_SerializeField_ctor");
    b.AddField(fast, {"Speed", intT});
    b.AddField(fast, {"Kind", typeT});
    p.Ctor(fast, "Game_FastAttribute_ctor");
    p.Ctor(fast, "Game_FastAttribute_ctor_Int32_String", {Param("level", intT), Param("name", stringT)},
           kPublic, "Invoker_Void_Int32_Object");
    const MethodId getLabel = p.Method(fast, "get_Label", stringT, {}, kPublic | kSpecial,
                                       "Game_FastAttribute_get_Label", "Invoker_Object");
    const MethodId setLabel =
        p.Method(fast, "set_Label", voidT, {Param("value", stringT)}, kPublic | kSpecial,
                 "Game_FastAttribute_set_Label", "Invoker_Void_Object");
    // A property only links accessor methods, so these have to be added first to have ids.
    b.AddProperty(fast, {"Label", getLabel, setLabel});

    const MethodId run = p.Method(runner, "Run", voidT, {}, kPublic | kAbstract, "", "");
    const MethodId score = p.Method(runner, "get_Score", intT, {}, kPublic | kAbstract | kSpecial, "", "");
    b.AddProperty(runner, {"Score", score});
    (void)run;
    p.Method(collector, "Collect", voidT, {Param("item", b.GenericParameter(collector, 0))},
             kPublic | kAbstract, "", "");

    for (const char* axis : {"x", "y", "z"})
        b.AddField(vector3, {axis, floatT});
    b.AddField(vector3, {"kEpsilon", floatT, kLiteral, false, Constant::R4(0.00001f)});
    // Being static adds Static to the invoker name. Vector3 is a struct passed by value, so the
    // name spells it out for the return value and again for the parameter.
    p.Method(vector3, "Normalize", vector3T, {Param("v", vector3T)}, kPublic | kStatic,
             "Game_Vector3_Normalize_Wrapper", "Invoker_Static_Game_Vector3_Game_Vector3", kInternalCall);
    const MethodId magnitude = p.Method(vector3, "get_Magnitude", floatT, {}, kPublic | kSpecial,
                                        "Game_Vector3_get_Magnitude_Wrapper", "Invoker_Single", kInternalCall);
    b.AddProperty(vector3, {"Magnitude", magnitude});

    b.AddField(inventory, {"coins", intT, kFieldAttributePrivate, false, {}, -1, 2});
    b.AddField(inventory, {"items", b.GenericInstance(list, {itemT})});
    // 0x0080 is the NotSerialized bit of the CLI field attributes; it matters here because
    // Inventory is marked serializable.
    b.AddField(inventory, {"cache", doubleT, kFieldAttributePublic | 0x0080});
    // Implements ICollector<Item>.Collect by name and signature, so it has no implements entry,
    // unlike Coin's explicit Dispose.
    p.Method(inventory, "Collect", voidT, {Param("item", itemT)}, kPublic | kImplements,
             "Game_Inventory_Collect", "Invoker_Void_Object");
    p.Ctor(inventory, "Game_Inventory_ctor");

    b.AddField(item, {"MaxStack", intT, kLiteral, false, Constant::I4(99)});
    b.AddField(item, {"DefaultName", stringT, kLiteral, false, Constant::String("item")});
    // The value is -1099511627776, far outside 32 bits. The shift starts from int64_t{1} because
    // shifting a 32-bit int by 40 is undefined.
    b.AddField(item, {"Big", longT, kLiteral, false, Constant::I8(-(int64_t{1} << 40))});
    b.AddField(item, {"name", stringT, 0x0004});
    b.AddField(item, {"Created", intT, kFieldAttributePublic | kFieldAttributeStatic});
    b.AddField(item, {"PerThread", intT, kFieldAttributePublic | kFieldAttributeStatic, true});
    const MethodId itemValue = p.Method(item, "get_Value", intT, {}, kPublic | kAbstract | kSpecial, "", "");
    // Makes a new list for each call, as Method takes the parameters by value and moves them on.
    // Item.Describe and its override in Coin thus agree in names, types and defaults: 1,
    // Lane.Middle (stored as 5) and null.
    auto describeParameters = [&]()
    {
        return std::vector<ParameterDesc>{
            Param("detail", intT, kParamAttributeOptional, Constant::I4(1)),
            Param("lane", laneT, kParamAttributeOptional, Constant::U1(5)),
            Param("prefix", stringT, kParamAttributeOptional, Constant::Null())};
    };
    p.Method(item, "Describe", stringT, describeParameters(), kPublic | kNewVirtual, "Game_Item_Describe",
             "Invoker_Object_Int32_Byte_Object");
    {
        // T belongs to Swap, not to Item, and is referred to by its position 0 in the method. Swap
        // gets no code, neither here nor among the instances at the end.
        MethodDesc swap;
        swap.name = "Swap";
        swap.returnType = voidT;
        swap.genericParameters = {"T"};
        const TypeId t = b.ByRef(b.MethodGenericParameter(0));
        swap.parameters = {Param("a", t), Param("b", t)};
        swap.flags = kPublic | kStatic;
        b.AddMethod(item, swap);
    }
    const MethodId addChanged = p.Method(item, "add_Changed", voidT, {Param("value", actionT)},
                                         kPublic | kSpecial, "Game_Item_add_Changed", "Invoker_Void_Object");
    const MethodId removeChanged =
        p.Method(item, "remove_Changed", voidT, {Param("value", actionT)}, kPublic | kSpecial,
                 "Game_Item_remove_Changed", "Invoker_Void_Object");
    // Static and private, so it cannot use Ctor, although it carries the same special-name bits.
    p.Method(item, ".cctor", voidT, {}, kPrivate | kStatic | kCtorBits, "Game_Item_cctor",
             "Invoker_Static_Void");
    p.Ctor(item, "Game_Item_ctor", {Param("name", stringT)}, kFamily, "Invoker_Void_Object");
    b.AddProperty(item, {"Value", itemValue});
    b.AddEvent(item, {"Changed", actionT, addChanged, removeChanged});

    // A separate static field that hides Item.Created; the two do not share storage.
    b.AddField(coin, {"Created", intT, kFieldAttributePublic | kFieldAttributeStatic});
    p.Ctor(coin, "Game_Coin_ctor", {Param("worth", intT)}, kPublic, "Invoker_Void_Int32");
    // Fills the slot that Item.get_Value opened as abstract, hence Virtual without NewSlot.
    const MethodId coinValue = p.Method(coin, "get_Value", intT, {}, kPublic | kOverride | kSpecial,
                                        "Game_Coin_get_Value", "Invoker_Int32");
    // A sealed override: it reuses the slot from Item, and Final stops further overriding.
    p.Method(coin, "Describe", stringT, describeParameters(), kPublic | kOverride | kMethodAttributeFinal,
             "Game_Coin_Describe", "Invoker_Object_Int32_Byte_Object");
    p.Method(coin, "Run", voidT, {}, kPublic | kImplements, "Game_Coin_Run", "Invoker_Void");
    const MethodId coinScore = p.Method(coin, "get_Score", intT, {}, kPublic | kImplements | kSpecial,
                                        "Game_Coin_get_Score", "Invoker_Int32");
    // IRunner asks only for the getter, so the setter can be private and not virtual; the property
    // still joins both.
    const MethodId coinSetScore = p.Method(coin, "set_Score", voidT, {Param("value", intT)},
                                           kPrivate | kSpecial, "Game_Coin_set_Score", "Invoker_Void_Int32");
    p.Method(coin, "CompareTo", intT, {Param("other", coinT)}, kPublic | kImplements, "Game_Coin_CompareTo",
             "Invoker_Int32_Object");
    {
        // Method has no argument for implements, so its steps are repeated here: code pointer,
        // invoker, AddMethod. Unlike the explicit member of List<T>, this one has code at once, as
        // Coin is not generic.
        MethodDesc d;
        d.name = "System.IDisposable.Dispose";
        d.returnType = voidT;
        d.flags = kPrivate | kImplements;
        d.codeIndex = b.AddMethodPointer({"Game_Coin_System_IDisposable_Dispose"});
        d.invokerIndex = p.Invoker("Invoker_Void");
        d.implements.push_back({b.TypeOf(disposable), dispose});
        b.AddMethod(coin, d);
    }
    // An out parameter is a by-reference type plus the Out attribute; the type alone would read as
    // ref. In the invoker name it becomes Ref and the object array becomes Object. The 4 attaches
    // the ParamArrayAttribute list, which is how C# records params.
    p.Method(
        coin, "TryGet", boolT,
        {Param("value", b.ByRef(intT), kParamAttributeOut), Param("extra", b.SzArray(objectT), 0, {}, 4)},
        kPublic, "Game_Coin_TryGet", "Invoker_Boolean_Ref_Object");
    // A by-reference parameter becomes Ref whatever it points to, while char and float keep their
    // names: Invoker_Void_Ref_Char_Single. In Normalize the same struct, passed by value, puts its
    // full name there.
    p.Method(coin, "Bump", voidT,
             {Param("position", b.ByRef(vector3T)),
              Param("symbol", charT, kParamAttributeOptional, Constant::Char(u'c')),
              Param("scale", floatT, kParamAttributeOptional, Constant::R4(1.5f))},
             kPublic, "Game_Coin_Bump", "Invoker_Void_Ref_Char_Single");
    // Overrides Object.Finalize and belongs with the hasFinalizer flag given to Coin; change both
    // together.
    p.Method(coin, "Finalize", voidT, {}, kFamily | kOverride, "Game_Coin_Finalize", "Invoker_Void");
    {
        MethodDesc d;
        d.name = "Shine";
        d.returnType = voidT;
        d.flags = kPublic;
        d.implFlags = kInternalCall;
        d.codeIndex = b.AddMethodPointer({"Game_Coin_Shine_Wrapper"});
        d.invokerIndex = p.Invoker("Invoker_Void");
        d.customAttributeIndex = 5;
        b.AddMethod(coin, d);
    }
    b.AddProperty(coin, {"Value", coinValue});
    b.AddProperty(coin, {"Score", coinScore, coinSetScore});

    b.AddField(sparkle, {"intensity", floatT});
    p.Ctor(sparkle, "Game_Coin_Sparkle_ctor");

    const TypeId boxT = b.GenericParameter(box, 0);
    b.AddField(box, {"content", boxT});
    // In C# each closed Box has its own copy of a static field, so Box<Coin>.count is separate
    // from the count of another Box.
    b.AddField(box, {"count", intT, kFieldAttributePublic | kFieldAttributeStatic});
    const MethodId boxGet = p.Method(box, "Get", boxT, {}, kPublic, "", "");
    const MethodId boxSet = p.Method(box, "Set", voidT, {Param("value", boxT)}, kPublic, "", "");
    {
        // Mixes two kinds of generic parameter: the argument is Box's T, the result is Convert's
        // own U, at position 0 of the method. It receives no code below, in contrast to Get, Set
        // and the constructor.
        MethodDesc d;
        d.name = "Convert";
        d.returnType = b.MethodGenericParameter(0);
        d.parameters = {Param("value", boxT)};
        d.flags = kPublic;
        d.genericParameters = {"U"};
        d.genericParameterFlags = {0x0004}; // where U : class
        b.AddMethod(box, d);
    }
    const MethodId boxCtor = p.Ctor(box, "", {}, kPublic, "");

    p.Method(util, "Max", intT, {Param("a", intT), Param("b", intT)}, kPublic | kStatic, "Game_Util_Max_Wrapper",
             "Invoker_Static_Int32_Int32_Int32", kInternalCall);
    MethodId pick;
    {
        MethodDesc d;
        d.name = "Pick";
        d.returnType = b.MethodGenericParameter(0);
        d.parameters = {Param("a", b.MethodGenericParameter(0)), Param("b", b.MethodGenericParameter(0))};
        d.flags = kPublic | kStatic;
        d.genericParameters = {"T"};
        pick = b.AddMethod(util, d);
    }

    p.Ctor(magnet, "Game_Items_Magnet_ctor");
    const MethodId magnetValue = p.Method(magnet, "get_Value", intT, {}, kPublic | kOverride | kSpecial,
                                          "Game_Items_Magnet_get_Value", "Invoker_Int32");
    // The field types go through different ways to form a type: a struct, a nullable enumeration,
    // an array of rank 2, a nested class and generic instances. The closed instances named here,
    // such as Box<Coin> and Action<Magnet>, are among those given code below.
    b.AddField(magnet, {"pull", vector3T});
    b.AddField(magnet, {"lane", b.GenericInstance(nullable, {laneT})});
    b.AddField(magnet, {"grid", b.Array(intT, 2)});
    b.AddField(magnet, {"sparkle", b.TypeOf(sparkle)});
    b.AddField(magnet, {"box", b.GenericInstance(box, {coinT})});
    b.AddField(magnet, {"cursor", b.GenericInstance(enumerator, {magnetT})});
    b.AddField(magnet, {"onPull", b.GenericInstance(action1, {magnetT})});
    b.AddProperty(magnet, {"Value", magnetValue});

    // --- Generic code: the instantiated method, then every method of the closed instances ----
    p.GenericCode(pick, {}, {stringT}, "Game_Util_Pick__String", "Invoker_Static_Object_Object_Object");
    const TypeId boxOfCoin = b.GenericInstance(box, {coinT});
    p.GenericCode(boxGet, boxOfCoin, {}, "Game_Box_1_Get_Game_Coin", "Invoker_Object");
    p.GenericCode(boxSet, boxOfCoin, {}, "Game_Box_1_Set_Game_Coin", "Invoker_Void_Object");
    p.GenericCode(boxCtor, boxOfCoin, {}, "Game_Box_1_ctor_Game_Coin", "Invoker_Void");
    const int32_t listMethods = 8; // the methods of List<T>, in order, all with code
    // get_Count is the third method of List<T>, so two less is its first constructor, and adding i
    // reaches the method named by kListSymbols[i]. This relies on methods added one after another
    // having consecutive indices.
    const MethodId listFirst{listCount.index - 2};
    // Must match the order in which the methods were added. In the last entry each '.', '<' and
    // '>' of the explicit implementation's name has become '_'.
    static const char* const kListSymbols[listMethods] = {
        "ctor",     "ctor_Int32", "get_Count",     "get_Item",
        "set_Item", "Add",        "GetEnumerator", "System_Collections_Generic_IEnumerable_T__GetEnumerator"};
    // Each argument adds eight List methods and three Enumerator methods, so this loop gives 33
    // entries. With one for Pick, three for Box, two for Nullable and two for Action, there are 41
    // pieces of generic code.
    for (TypeId argument : {coinT, itemT, magnetT})
    {
        const std::string suffix = argument == coinT   ? "Game_Coin"
                                   : argument == itemT ? "Game_Item"
                                                       : "Game_Items_Magnet";
        const TypeId instance = b.GenericInstance(list, {argument});
        // The element is a reference type in all three instances, so it appears as Object and
        // these names are shared. Only GetEnumerator returns a struct that depends on the
        // argument, so its invoker carries the suffix and there are three of them.
        const std::string invokers[listMethods] = {"Invoker_Void",
                                                   "Invoker_Void_Int32",
                                                   "Invoker_Int32",
                                                   "Invoker_Object_Int32",
                                                   "Invoker_Void_Int32_Object",
                                                   "Invoker_Void_Object",
                                                   "Invoker_System_Collections_Generic_List_1_Enumerator_" +
                                                       suffix,
                                                   "Invoker_Object"};
        // For Coin and i = 2 this adds System_Collections_Generic_List_1_get_Count_Game_Coin with
        // Invoker_Int32. The string behind c_str() is a temporary that lives only until the end of
        // the statement.
        for (int32_t i = 0; i < listMethods; ++i)
            p.GenericCode(
                MethodId{listFirst.index + i}, instance, {},
                ("System_Collections_Generic_List_1_" + std::string(kListSymbols[i]) + "_" + suffix).c_str(),
                invokers[i]);
        const TypeId enumeratorInstance = b.GenericInstance(enumerator, {argument});
        p.GenericCode(current, enumeratorInstance, {},
                      ("System_Collections_Generic_List_1_Enumerator_get_Current_" + suffix).c_str(),
                      "Invoker_Object");
        p.GenericCode(MethodId{current.index + 1}, enumeratorInstance, {},
                      ("System_Collections_Generic_List_1_Enumerator_MoveNext_" + suffix).c_str(),
                      "Invoker_Boolean");
        p.GenericCode(MethodId{current.index + 2}, enumeratorInstance, {},
                      ("System_Collections_Generic_List_1_Enumerator_Dispose_" + suffix).c_str(),
                      "Invoker_Void");
    }
    const TypeId nullableLane = b.GenericInstance(nullable, {laneT});
    // get_Value returns T, here a Lane with a byte underneath, hence Invoker_Byte.
    p.GenericCode(nullableValue, nullableLane, {}, "System_Nullable_1_get_Value_Game_Lane", "Invoker_Byte");
    p.GenericCode(nullableHas, nullableLane, {}, "System_Nullable_1_get_HasValue_Game_Lane",
                  "Invoker_Boolean");
    const TypeId actionOfMagnet = b.GenericInstance(action1, {magnetT});
    // The constructor's parameters do not depend on T, so it shares the invoker of Action's
    // constructor. Invoke takes a Magnet, a reference, and shares Invoker_Void_Object.
    p.GenericCode(action1Ctor, actionOfMagnet, {}, "System_Action_1_ctor_Game_Items_Magnet",
                  "Invoker_Void_Object_IntPtr");
    p.GenericCode(action1Invoke, actionOfMagnet, {}, "System_Action_1_Invoke_Game_Items_Magnet",
                  "Invoker_Void_Object");

    HandBuiltProgram out;
    out.built = b.Build(out.error);
    // Taken after the last GenericCode call, since those still add names, such as Invoker_Byte.
    out.invokers = p.invokers;
    return out;
}

} // namespace qorv::gen::test
