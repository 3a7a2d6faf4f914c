#include "Tools/qorvmeta/Tests/Fixture/MetadataFixture.h"
#include <cstdio>
#include "Tools/qorvmeta/Tests/Fixture/FixtureFunctions.h"

namespace qorv::meta::fixture
{

namespace
{

constexpr uint16_t kPublic = kMethodAttributePublic | kMethodAttributeHideBySig;
constexpr uint16_t kVirtual = kPublic | kMethodAttributeVirtual;
constexpr uint16_t kNewVirtual = kVirtual | kMethodAttributeNewSlot;
constexpr uint16_t kCtor = kPublic | kMethodAttributeSpecialName | kMethodAttributeRTSpecialName;

} // namespace

MetadataFixture::MetadataFixture()
{
    MetadataBuilder& b = builder;
    AssemblyDesc corlibDesc;
    corlibDesc.name = "mscorlib";
    corlibDesc.version[0] = 2;
    corlibDesc.publicKeyToken[0] = 0xb7;
    corlibDesc.publicKeyToken[7] = 0x89;
    corlib = b.AddAssembly(corlibDesc);
    AssemblyDesc gameDesc;
    gameDesc.name = "Game";
    gameDesc.imageName = "Game.dll";
    gameDesc.culture = "en-GB";
    gameDesc.version[0] = 1;
    gameDesc.version[1] = 2;
    gameDesc.version[2] = 3;
    gameDesc.version[3] = 4;
    game = b.AddAssembly(gameDesc);

    const int32_t codeObjectToString =
        b.AddMethodPointer({"Fixture_Object_ToString", &Fixture_Object_ToString});
    const int32_t codeAnimalCtor = b.AddMethodPointer({"Fixture_Animal_Ctor", &Fixture_Animal_Ctor});
    const int32_t codeAnimalToString =
        b.AddMethodPointer({"Fixture_Animal_ToString", &Fixture_Animal_ToString});
    const int32_t codeDogSpeak = b.AddMethodPointer({"Fixture_Dog_Speak", &Fixture_Dog_Speak});
    const int32_t codeDogRun = b.AddMethodPointer({"Fixture_Dog_Run", &Fixture_Dog_Run});
    const int32_t codePuppySpeak = b.AddMethodPointer({"Fixture_Puppy_Speak", &Fixture_Puppy_Speak});
    const int32_t invoker = b.AddInvoker({"Fixture_Invoker_Void", &Fixture_Invoker_Void});
    const int32_t reverse =
        b.AddReverseCallWrapper({"Fixture_Animal_ReversePInvoke", &Fixture_Animal_ReversePInvoke});

    // --- mscorlib -------------------------------------------------------------------------
    auto core = [&](const char* name, TypeKind kind, TypeId parent, QorvTypeEnum builtin)
    {
        TypeDesc d;
        d.name = name;
        d.namespaceName = "System";
        d.kind = kind;
        d.parent = parent;
        d.builtinElementType = builtin;
        return b.AddType(corlib, d);
    };
    object = core("Object", TypeKind::kClass, {}, kQorvTypeObject);
    const TypeId objectType = b.TypeOf(object);
    const TypeId voidT = b.Primitive(kQorvTypeVoid);
    const TypeId stringT = b.Primitive(kQorvTypeString);
    const TypeId intT = b.Primitive(kQorvTypeI4);
    objectCtor = b.AddMethod(object, {".ctor", voidT, {}, kCtor});
    objectEquals =
        b.AddMethod(object, {"Equals", b.Primitive(kQorvTypeBoolean), {{"obj", objectType}}, kNewVirtual});
    objectFinalize = b.AddMethod(object, {"Finalize", voidT, {}, kNewVirtual});
    objectGetHashCode = b.AddMethod(object, {"GetHashCode", intT, {}, kNewVirtual});
    MethodDesc toString{"ToString", stringT, {}, kNewVirtual};
    toString.codeIndex = codeObjectToString;
    toString.invokerIndex = invoker;
    objectToString = b.AddMethod(object, toString);

    {
        TypeDesc d;
        d.name = "ValueType";
        d.namespaceName = "System";
        d.parent = objectType;
        d.attributes |= kTypeAttributeAbstract;
        valueType = b.AddType(corlib, d);
        d.name = "Enum";
        d.parent = b.TypeOf(valueType);
        enumType = b.AddType(corlib, d);
    }
    const TypeId valueTypeType = b.TypeOf(valueType);
    voidType = core("Void", TypeKind::kStruct, valueTypeType, kQorvTypeVoid);
    struct Primitive
    {
        TypeDefId* def;
        const char* name;
        QorvTypeEnum element;
    };
    const Primitive primitives[] = {
        {&boolean, "Boolean", kQorvTypeBoolean}, {&charType, "Char", kQorvTypeChar},
        {&sbyte, "SByte", kQorvTypeI1},          {&byte, "Byte", kQorvTypeU1},
        {&int16, "Int16", kQorvTypeI2},          {&uint16, "UInt16", kQorvTypeU2},
        {&int32, "Int32", kQorvTypeI4},          {&uint32, "UInt32", kQorvTypeU4},
        {&int64, "Int64", kQorvTypeI8},          {&uint64, "UInt64", kQorvTypeU8},
        {&single, "Single", kQorvTypeR4},        {&doubleType, "Double", kQorvTypeR8},
        {&intPtr, "IntPtr", kQorvTypeI},         {&uintPtr, "UIntPtr", kQorvTypeU},
    };
    for (const Primitive& p : primitives)
    {
        *p.def = core(p.name, TypeKind::kStruct, valueTypeType, p.element);
        b.AddField(*p.def, {"m_value", b.Primitive(p.element), kFieldAttributePrivate});
    }

    string = core("String", TypeKind::kClass, objectType, kQorvTypeString);
    stringLength = b.AddField(string, {"m_stringLength", intT, kFieldAttributePrivate});
    stringFirstChar = b.AddField(string, {"m_firstChar", b.Primitive(kQorvTypeChar), kFieldAttributePrivate});
    stringEmpty = b.AddField(
        string, {"Empty", stringT, kFieldAttributePublic | kFieldAttributeStatic | kFieldAttributeInitOnly});
    {
        TypeDesc d;
        d.name = "Attribute";
        d.namespaceName = "System";
        d.parent = objectType;
        d.attributes |= kTypeAttributeAbstract;
        attribute = b.AddType(corlib, d);
        TypeDesc i;
        i.name = "IDisposable";
        i.namespaceName = "System";
        i.kind = TypeKind::kInterface;
        disposable = b.AddType(corlib, i);
        disposableDispose = b.AddMethod(disposable, {"Dispose", voidT, {}, kPublic});
    }

    // --- Game -----------------------------------------------------------------------------
    {
        TypeDesc d;
        d.name = "Lane";
        d.namespaceName = "Game";
        d.kind = TypeKind::kEnum;
        d.parent = b.TypeOf(enumType);
        d.enumUnderlyingType = b.Primitive(kQorvTypeU1);
        lane = b.AddType(game, d);
        laneValue = FieldId{0}; // set below: the builder adds "value__" first
        const uint16_t literal = kFieldAttributePublic | kFieldAttributeStatic | kFieldAttributeLiteral;
        const TypeId laneType = b.TypeOf(lane);
        laneLeft = b.AddField(lane, {"Left", laneType, literal, false, Constant::U1(0)});
        laneMiddle = b.AddField(lane, {"Middle", laneType, literal, false, Constant::U1(1)});
        laneRight = b.AddField(lane, {"Right", laneType, literal, false, Constant::U1(2)});
        laneValue = FieldId{laneLeft.index - 1};
    }
    {
        TypeDesc d;
        d.name = "FastAttribute";
        d.namespaceName = "Game";
        d.parent = b.TypeOf(attribute);
        d.attributes |= kTypeAttributeSealed;
        fastAttribute = b.AddType(game, d);
    }
    {
        TypeDesc d;
        d.name = "IRunner";
        d.namespaceName = "Game";
        d.kind = TypeKind::kInterface;
        runnerInterfaceIdentifier = b.AddInterfaceIdentifier(
            {0x12345678u, 0x9abc, 0xdef0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}});
        d.interfaceIdentifierIndex = runnerInterfaceIdentifier;
        runner = b.AddType(game, d);
        runnerRun = b.AddMethod(runner, {"Run", voidT, {}, kPublic});
        runnerGetScore = b.AddMethod(runner, {"get_Score", intT, {}, kPublic | kMethodAttributeSpecialName});
        runnerScore = b.AddProperty(runner, {"Score", runnerGetScore});
    }

    const TypeId laneType = b.TypeOf(lane);
    {
        TypeDesc d;
        d.name = "Box`1";
        d.namespaceName = "Game";
        d.parent = objectType;
        d.genericParameters = {"T"};
        box = b.AddType(game, d);
    }
    const TypeId t = b.GenericParameter(box, 0);
    boxOfInt = b.GenericInstance(box, {intT});

    literalHello = b.AddStringLiteral("Hello");
    literalWoof = b.AddStringLiteral("Woof");
    literalEmpty = b.AddStringLiteral("");
    literalRunner = b.AddStringLiteral("L\xC3\xA4ufer"); // "Läufer"

    {
        TypeDesc d;
        d.name = "Animal";
        d.namespaceName = "Game";
        d.parent = objectType;
        d.attributes |= kTypeAttributeAbstract;
        animalAttributes = b.AddCustomAttributes({b.TypeOf(fastAttribute)},
                                                 {"Fixture_Animal_Attributes", &Fixture_Animal_Attributes});
        d.customAttributeIndex = animalAttributes;
        animal = b.AddType(game, d);
        animalName = b.AddField(animal, {"name", stringT, kFieldAttributePrivate});
        animalLegs = b.AddField(animal, {"legs", intT});
        animalCount = b.AddField(animal, {"count", intT, kFieldAttributePublic | kFieldAttributeStatic});
        animalDefaultName =
            b.AddField(animal, {"defaultName", stringT, kFieldAttributePublic | kFieldAttributeStatic, false,
                                Constant::String("Rex")});
        animalMaxLegs = b.AddField(
            animal, {"MaxLegs", intT, kFieldAttributePublic | kFieldAttributeStatic | kFieldAttributeLiteral,
                     false, Constant::I4(4)});
        animalTick = b.AddField(animal, {"tick", intT, kFieldAttributePublic, true});

        MethodDesc ctor{".ctor", voidT, {{"name", stringT}}, kCtor};
        ctor.codeIndex = codeAnimalCtor;
        ctor.invokerIndex = invoker;
        animalCtor = b.AddMethod(animal, ctor);
        MethodDesc cctor{".cctor",
                         voidT,
                         {},
                         kMethodAttributePrivate | kMethodAttributeStatic | kMethodAttributeSpecialName |
                             kMethodAttributeRTSpecialName};
        cctor.reverseCallWrapperIndex = reverse;
        animalCctor = b.AddMethod(animal, cctor);
        MethodDesc animalToStringDesc{"ToString", stringT, {}, kVirtual};
        animalToStringDesc.codeIndex = codeAnimalToString;
        animalToString = b.AddMethod(animal, animalToStringDesc);
        animalSpeak = b.AddMethod(
            animal,
            {"Speak", voidT, {{"times", intT, 0, Constant::I4(2)}}, kNewVirtual | kMethodAttributeAbstract});
        animalGetName = b.AddMethod(animal, {"get_Name", stringT, {}, kPublic | kMethodAttributeSpecialName});
        animalFeed = b.AddMethod(animal, {"Feed", voidT, {{"food", stringT, 0, Constant::Null()}}, kPublic});
        animalAddSpoke = b.AddMethod(animal, {"add_Spoke", voidT, {{"value", objectType}}, kPublic});
        animalRemoveSpoke = b.AddMethod(animal, {"remove_Spoke", voidT, {{"value", objectType}}, kPublic});
        animalNameProperty = b.AddProperty(animal, {"Name", animalGetName});
        animalSpoke = b.AddEvent(animal, {"Spoke", objectType, animalAddSpoke, animalRemoveSpoke});
    }
    {
        TypeDesc d;
        d.name = "Dog";
        d.namespaceName = "Game";
        d.parent = b.TypeOf(animal);
        d.interfaces = {b.TypeOf(runner), b.TypeOf(disposable)};
        dog = b.AddType(game, d);
        dogIsGood = b.AddField(dog, {"isGood", b.Primitive(kQorvTypeBoolean)});
        dogLane = b.AddField(dog, {"lane", laneType});
        dogBox = b.AddField(dog, {"box", boxOfInt});
        MethodDesc speak{"Speak", voidT, {{"times", intT}}, kVirtual};
        speak.codeIndex = codeDogSpeak;
        dogSpeak = b.AddMethod(dog, speak);
        MethodDesc run{"Run", voidT, {}, kNewVirtual};
        run.codeIndex = codeDogRun;
        dogRun = b.AddMethod(dog, run);
        dogGetScore = b.AddMethod(dog, {"get_Score", intT, {}, kNewVirtual | kMethodAttributeSpecialName});
        dogDispose = b.AddMethod(dog, {"Dispose", voidT, {}, kNewVirtual});
        dogScore = b.AddProperty(dog, {"Score", dogGetScore});

        TypeDesc c;
        c.name = "Collar";
        c.attributes = kTypeAttributeNestedPublic;
        c.parent = objectType;
        c.declaringType = dog;
        collar = b.AddType(game, c);
        collarSize = b.AddField(collar, {"size", intT});
    }
    {
        TypeDesc d;
        d.name = "Puppy";
        d.namespaceName = "Game";
        d.parent = b.TypeOf(dog);
        d.interfaces = {b.TypeOf(disposable)}; // listed again: its block is refilled
        puppy = b.AddType(game, d);
        puppyAge = b.AddField(puppy, {"age", b.Primitive(kQorvTypeI8)});
        MethodDesc speak{"Speak", voidT, {{"times", intT}}, kVirtual};
        speak.codeIndex = codePuppySpeak;
        puppySpeak = b.AddMethod(puppy, speak);
        puppyRun = b.AddMethod(puppy, {"Run", voidT, {}, kVirtual});
        MethodDesc dispose{"System.IDisposable.Dispose",
                           voidT,
                           {},
                           kMethodAttributePrivate | kMethodAttributeVirtual | kMethodAttributeFinal |
                               kMethodAttributeNewSlot | kMethodAttributeHideBySig};
        dispose.implements = {{b.TypeOf(disposable), disposableDispose}};
        puppyDispose = b.AddMethod(puppy, dispose);
    }
    {
        TypeDesc d;
        d.name = "AllPrimitives";
        d.namespaceName = "Game";
        d.kind = TypeKind::kStruct;
        d.parent = valueTypeType;
        allPrimitives = b.AddType(game, d);
        const QorvTypeEnum kinds[16] = {kQorvTypeBoolean, kQorvTypeChar, kQorvTypeI1,     kQorvTypeU1,
                                        kQorvTypeI2,      kQorvTypeU2,   kQorvTypeI4,     kQorvTypeU4,
                                        kQorvTypeI8,      kQorvTypeU8,   kQorvTypeR4,     kQorvTypeR8,
                                        kQorvTypeI,       kQorvTypeU,    kQorvTypeString, kQorvTypeObject};
        for (int i = 0; i < 16; ++i)
            primitiveFields[i] = b.AddField(allPrimitives, {"f" + std::to_string(i), b.Primitive(kinds[i])});
    }

    // Box`1<T>: a generic class with a generic method, and Box<int> as instance.
    boxTag = b.AddField(box, {"tag", b.Primitive(kQorvTypeU1)});
    boxValue = b.AddField(box, {"value", t});
    boxCreated = b.AddField(box, {"created", intT, kFieldAttributePublic | kFieldAttributeStatic});
    boxGet = b.AddMethod(box, {"Get", t, {}, kNewVirtual});
    boxSet = b.AddMethod(box, {"Set", voidT, {{"v", t}}, kNewVirtual});
    MethodDesc convert{
        "Convert", b.MethodGenericParameter(0), {{"value", t}}, kPublic | kMethodAttributeStatic};
    convert.genericParameters = {"U"};
    convert.genericContext = {{kGenericContextType, b.SzArray(b.MethodGenericParameter(0))}};
    boxConvert = b.AddMethod(box, convert);
    b.AddGenericContextEntry(box, {kGenericContextClass, b.SzArray(t)});
    convertToString = b.AddMethodInstance(boxConvert, boxOfInt, {stringT});
    b.AddGenericMethodCode(
        convertToString,
        b.AddGenericMethodPointer({"Fixture_Box_Convert_Int_String", &Fixture_Box_Convert_Int_String}),
        invoker);
    {
        TypeDesc d;
        d.name = "IntBox";
        d.namespaceName = "Game";
        d.parent = boxOfInt;
        intBox = b.AddType(game, d);
        intBoxExtra = b.AddField(intBox, {"extra", b.Primitive(kQorvTypeI2)});
        intBoxGet = b.AddMethod(intBox, {"Get", intT, {}, kVirtual});
    }

    // Usages: one list per method that touches metadata.
    slotDogClass = b.AddUsageSlot("Fixture_Usage_DogClass");
    slotWoof = b.AddUsageSlot("Fixture_Usage_Woof");
    slotSpeak = b.AddUsageSlot("Fixture_Usage_Speak");
    slotLegs = b.AddUsageSlot("Fixture_Usage_Legs");
    slotConvert = b.AddUsageSlot("Fixture_Usage_Convert");
    slotBoxType = b.AddUsageSlot("Fixture_Usage_BoxType");
    slotHello = b.AddUsageSlot("Fixture_Usage_Hello");
    usageListSpeak = b.AddUsageList({{slotDogClass, UsageSource::Class(b.TypeOf(dog))},
                                     {slotWoof, UsageSource::StringLiteral(literalWoof)},
                                     {slotSpeak, UsageSource::Method(animalSpeak)},
                                     {slotLegs, UsageSource::Field(b.TypeOf(animal), animalLegs)},
                                     {slotConvert, UsageSource::MethodRef(convertToString)},
                                     {slotBoxType, UsageSource::Type(boxOfInt)}});
    usageListBark = b.AddUsageList({{slotWoof, UsageSource::StringLiteral(literalWoof)},
                                    {slotHello, UsageSource::StringLiteral(literalHello)}});

    b.AddUnresolvedVirtualCall({voidT, objectType},
                               {"Fixture_Unresolved_Void_Object", &Fixture_Unresolved_Void_Object});
}

std::unique_ptr<BuiltMetadata> MetadataFixture::Build()
{
    std::string error;
    std::unique_ptr<BuiltMetadata> built = builder.Build(error);
    if (!built)
        fprintf(stderr, "fixture build failed: %s\n", error.c_str());
    return built;
}

} // namespace qorv::meta::fixture
