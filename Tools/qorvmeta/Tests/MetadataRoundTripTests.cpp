// The fixture program written by the builder and read back through the runtime's loader: every
// kind of record carries what was declared.
#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>
#include "TestSupport/TempFolder.h"
#include "Tools/qorvmeta/Tests/BuiltFixture.h"

namespace qorv::meta::test
{

namespace
{

class MetadataRoundTrip : public BuiltFixtureTest
{
protected:
    // Element type and attributes of a registration type record.
    uint32_t Element(int32_t typeIndex) const { return f.RegistrationType(typeIndex).type; }
    uint32_t Attrs(int32_t typeIndex) const { return f.RegistrationType(typeIndex).attrs; }
};

TEST_F(MetadataRoundTrip, WrittenFileMapsBackWithTheSameBytes)
{
    TempFolder temp;
    ASSERT_EQ(mkdir((temp / "Metadata").c_str(), 0755), 0);
    std::string error;
    ASSERT_TRUE(f.built->WriteFile(temp / "Metadata/global-metadata.dat", error)) << error;

    vm::MetadataFile mapped =
        vm::MetadataLoader::LoadMetadataFile(temp.Path().c_str(), "global-metadata.dat");
    ASSERT_TRUE(mapped.IsValid());
    EXPECT_TRUE(mapped.IsMapped());
    ASSERT_EQ(mapped.Size(), f.built->FileBytes().size());
    EXPECT_EQ(memcmp(mapped.Base(), f.built->FileBytes().data(), mapped.Size()), 0);
    EXPECT_EQ(mapped.Header().sanity, kQorvMetadataSanity);
    vm::MetadataLoader::UnloadMetadataFile(mapped);
    EXPECT_FALSE(mapped.IsValid());
}

TEST_F(MetadataRoundTrip, AssembliesAndImages)
{
    ASSERT_EQ(f.file.Count<QorvAssemblyDefinition>(), 2);
    ASSERT_EQ(f.file.Count<QorvImageDefinition>(), 2);

    const QorvAssemblyDefinition& corlib = f.file.Get<QorvAssemblyDefinition>(0);
    EXPECT_EQ(f.String(corlib.aname.nameIndex), "mscorlib");
    EXPECT_EQ(corlib.aname.cultureIndex, -1); // neutral
    EXPECT_EQ(corlib.aname.major, 2);
    EXPECT_EQ(corlib.aname.publicKeyToken[0], 0xb7);
    EXPECT_EQ(corlib.aname.publicKeyToken[7], 0x89);
    EXPECT_EQ(corlib.imageIndex, 0);

    const QorvAssemblyDefinition& game = f.file.Get<QorvAssemblyDefinition>(1);
    EXPECT_EQ(f.String(game.aname.nameIndex), "Game");
    EXPECT_EQ(f.String(game.aname.cultureIndex), "en-GB");
    EXPECT_EQ(game.aname.major * 1000 + game.aname.minor * 100 + game.aname.build * 10 + game.aname.revision,
              1234);

    // 21 core types, then the 10 types of the game.
    const QorvImageDefinition& corlibImage = f.file.Get<QorvImageDefinition>(0);
    const QorvImageDefinition& gameImage = f.file.Get<QorvImageDefinition>(1);
    EXPECT_EQ(f.String(corlibImage.nameIndex), "mscorlib.dll");
    EXPECT_EQ(corlibImage.typeStart, 0);
    EXPECT_EQ(corlibImage.typeCount, 21u);
    EXPECT_EQ(f.String(gameImage.nameIndex), "Game.dll");
    EXPECT_EQ(gameImage.assemblyIndex, 1);
    EXPECT_EQ(gameImage.typeStart, 21);
    EXPECT_EQ(gameImage.typeCount, 10u);
    EXPECT_EQ(f.file.Count<QorvTypeDefinition>(), 31);
    EXPECT_EQ(f.Def(d.lane), 21);
}

TEST_F(MetadataRoundTrip, TypeDefinitions)
{
    struct Case
    {
        TypeDefId type;
        const char* name;
        const char* ns;
        TypeDefId parent; // invalid: none
        uint32_t bits;
        uint16_t fields, methods, properties, events, nested, interfaces;
    };
    const uint32_t valueType = kTypeDefinitionValueType;
    const Case cases[] = {
        {d.object, "Object", "System", {}, 0, 0, 5, 0, 0, 0, 0},
        {d.int32, "Int32", "System", d.valueType, valueType, 1, 0, 0, 0, 0, 0},
        {d.string, "String", "System", d.object, 0, 3, 0, 0, 0, 0, 0},
        {d.lane, "Lane", "Game", d.enumType, valueType | kTypeDefinitionEnum, 4, 0, 0, 0, 0, 0},
        {d.runner, "IRunner", "Game", {}, 0, 0, 2, 1, 0, 0, 0},
        {d.animal, "Animal", "Game", d.object, kTypeDefinitionHasClassConstructor, 6, 8, 1, 1, 0, 0},
        {d.dog, "Dog", "Game", d.animal, 0, 3, 4, 1, 0, 1, 2},
        {d.collar, "Collar", "", d.object, 0, 1, 0, 0, 0, 0, 0},
        {d.puppy, "Puppy", "Game", d.dog, 0, 1, 3, 0, 0, 0, 1},
        {d.allPrimitives, "AllPrimitives", "Game", d.valueType, valueType, 16, 0, 0, 0, 0, 0},
        {d.box, "Box`1", "Game", d.object, 0, 3, 3, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QorvTypeDefinition& t = f.Type(c.type);
        EXPECT_EQ(f.String(t.nameIndex), c.name);
        EXPECT_EQ(f.String(t.namespaceIndex), c.ns);
        if (c.parent.IsValid())
            EXPECT_EQ(f.DefinitionOfType(t.parentIndex), f.Def(c.parent));
        else
            EXPECT_EQ(t.parentIndex, -1);
        EXPECT_EQ(t.bitfield, c.bits);
        EXPECT_EQ(t.fieldCount, c.fields);
        EXPECT_EQ(t.methodCount, c.methods);
        EXPECT_EQ(t.propertyCount, c.properties);
        EXPECT_EQ(t.eventCount, c.events);
        EXPECT_EQ(t.nestedTypeCount, c.nested);
        EXPECT_EQ(t.interfacesCount, c.interfaces);
        // The `this` type is the by-value type by reference.
        const QorvType& byValue = f.RegistrationType(t.byvalTypeIndex);
        const QorvType& byRef = f.RegistrationType(t.byrefTypeIndex);
        EXPECT_EQ(byValue.byref, 0u);
        EXPECT_EQ(byRef.byref, 1u);
        EXPECT_EQ(byRef.type, byValue.type);
    }

    // Built-in types are known by their element type; others by their definition.
    EXPECT_EQ(f.RegistrationType(f.Type(d.object).byvalTypeIndex).type, kQorvTypeObject);
    EXPECT_EQ(f.RegistrationType(f.Type(d.int32).byvalTypeIndex).type, kQorvTypeI4);
    const QorvType& dogType = f.RegistrationType(f.Type(d.dog).byvalTypeIndex);
    EXPECT_EQ(dogType.type, kQorvTypeClass);
    EXPECT_EQ(dogType.data.typeDefinitionIndex, f.Def(d.dog));
    EXPECT_EQ(f.RegistrationType(f.Type(d.allPrimitives).byvalTypeIndex).type, kQorvTypeValueType);

    EXPECT_EQ(f.Type(d.animal).flags & kTypeAttributeAbstract, kTypeAttributeAbstract);
    EXPECT_EQ(f.Type(d.runner).flags & (kTypeAttributeInterface | kTypeAttributeAbstract),
              kTypeAttributeInterface | kTypeAttributeAbstract);
    EXPECT_EQ(f.Type(d.allPrimitives).flags & kTypeAttributeSealed, kTypeAttributeSealed);
    EXPECT_EQ(f.Type(d.animal).customAttributeIndex, d.animalAttributes);
    EXPECT_EQ(f.Type(d.runner).interfaceIdentifierIndex, d.runnerInterfaceIdentifier);
    EXPECT_EQ(f.Type(d.dog).interfaceIdentifierIndex, -1);
    // Tokens count rows per image from 1.
    EXPECT_EQ(f.Type(d.object).token, 0x02000001u);
    EXPECT_EQ(f.Type(d.lane).token, 0x02000001u);
    EXPECT_EQ(f.Type(d.intBox).token, 0x0200000Au);

    // The enum's underlying type, the nested type and its enclosing type.
    EXPECT_EQ(Element(f.Type(d.lane).elementTypeIndex), kQorvTypeU1);
    EXPECT_EQ(f.Type(d.dog).elementTypeIndex, -1);
    const QorvTypeDefinition& dog = f.Type(d.dog);
    EXPECT_EQ(f.file.Int32At(kMetadataNestedTypes, dog.nestedTypesStart), f.Def(d.collar));
    EXPECT_EQ(f.DefinitionOfType(f.Type(d.collar).declaringTypeIndex), f.Def(d.dog));
    EXPECT_EQ(f.Type(d.dog).declaringTypeIndex, -1);
}

TEST_F(MetadataRoundTrip, FieldsCarryTheirAttributesInTheirTypes)
{
    struct Case
    {
        FieldId field;
        const char* name;
        uint32_t element;
        uint32_t attrs;
    };
    const Case cases[] = {
        {d.animalName, "name", kQorvTypeString, 0x0001},
        {d.animalLegs, "legs", kQorvTypeI4, 0x0006},
        {d.animalCount, "count", kQorvTypeI4, 0x0016},
        {d.animalDefaultName, "defaultName", kQorvTypeString, 0x8016},
        {d.animalMaxLegs, "MaxLegs", kQorvTypeI4, 0x8056},
        {d.animalTick, "tick", kQorvTypeI4, 0x0016},
        {d.laneValue, "value__", kQorvTypeU1, 0x0606},
        {d.laneRight, "Right", kQorvTypeValueType, 0x8056},
        {d.dogBox, "box", kQorvTypeGenericInst, 0x0006},
        {d.boxValue, "value", kQorvTypeVar, 0x0006},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QorvFieldDefinition& field = f.Field(c.field);
        EXPECT_EQ(f.String(field.nameIndex), c.name);
        EXPECT_EQ(Element(field.typeIndex), c.element);
        EXPECT_EQ(Attrs(field.typeIndex), c.attrs);
    }
    // Fields of a type are consecutive, in declaration order.
    const QorvTypeDefinition& animal = f.Type(d.animal);
    EXPECT_EQ(f.built->FieldIndex(d.animalName), animal.fieldStart);
    EXPECT_EQ(f.built->FieldIndex(d.animalTick), animal.fieldStart + 5);
    EXPECT_EQ(f.Field(d.animalName).token & 0xFF000000u, 0x04000000u);
}

TEST_F(MetadataRoundTrip, DefaultValues)
{
    // Field constants: the string "Rex", the integer 4, and the enum's three literals.
    int found = 0;
    for (int32_t i = 0; i < f.file.Count<QorvFieldDefaultValue>(); ++i)
    {
        const QorvFieldDefaultValue& v = f.file.Get<QorvFieldDefaultValue>(i);
        const uint8_t* data = f.file.GetDefaultValueData(v.dataIndex);
        if (v.fieldIndex == f.built->FieldIndex(d.animalDefaultName))
        {
            ++found;
            EXPECT_EQ(Element(v.typeIndex), kQorvTypeString);
            int32_t length;
            memcpy(&length, data, 4);
            ASSERT_EQ(length, 3);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data + 4), 3), "Rex");
        }
        else if (v.fieldIndex == f.built->FieldIndex(d.animalMaxLegs))
        {
            ++found;
            EXPECT_EQ(Element(v.typeIndex), kQorvTypeI4);
            int32_t value;
            memcpy(&value, data, 4);
            EXPECT_EQ(value, 4);
        }
        else if (v.fieldIndex == f.built->FieldIndex(d.laneRight))
        {
            ++found;
            EXPECT_EQ(Element(v.typeIndex), kQorvTypeU1);
            EXPECT_EQ(data[0], 2);
        }
    }
    EXPECT_EQ(found, 3);
    EXPECT_EQ(f.file.Count<QorvFieldDefaultValue>(), 5);

    // Parameter constants: Speak(times = 2) and Feed(food = null), which has no bytes.
    ASSERT_EQ(f.file.Count<QorvParameterDefaultValue>(), 2);
    const QorvParameterDefaultValue& times = f.file.Get<QorvParameterDefaultValue>(0);
    EXPECT_EQ(times.parameterIndex, f.built->ParameterIndex(d.animalSpeak, 0));
    EXPECT_EQ(Element(times.typeIndex), kQorvTypeI4);
    int32_t value;
    memcpy(&value, f.file.GetDefaultValueData(times.dataIndex), 4);
    EXPECT_EQ(value, 2);
    const QorvParameterDefaultValue& food = f.file.Get<QorvParameterDefaultValue>(1);
    EXPECT_EQ(food.parameterIndex, f.built->ParameterIndex(d.animalFeed, 0));
    EXPECT_EQ(food.dataIndex, -1);
    EXPECT_EQ(Attrs(f.file.Get<QorvParameterDefinition>(times.parameterIndex).typeIndex),
              kParamAttributeHasDefault);
}

TEST_F(MetadataRoundTrip, MethodsAndParameters)
{
    // Method definition 0 is never referenced: an encoded index 0 means "no method".
    const QorvMethodDefinition& placeholder = f.file.Get<QorvMethodDefinition>(0);
    EXPECT_EQ(placeholder.declaringType, -1);
    EXPECT_EQ(f.Type(d.object).methodStart, 1);

    const QorvMethodDefinition& ctor = f.Method(d.animalCtor);
    EXPECT_EQ(f.String(ctor.nameIndex), ".ctor");
    EXPECT_EQ(ctor.declaringType, f.Def(d.animal));
    EXPECT_EQ(Element(ctor.returnType), kQorvTypeVoid);
    EXPECT_EQ(ctor.methodIndex, 1);
    EXPECT_EQ(ctor.invokerIndex, 0);
    EXPECT_EQ(ctor.reverseCallWrapperIndex, -1);
    EXPECT_EQ(ctor.flags, 0x1886);
    EXPECT_EQ(ctor.slot, kQorvInvalidSlot);
    ASSERT_EQ(ctor.parameterCount, 1);
    const QorvParameterDefinition& name = f.file.Get<QorvParameterDefinition>(ctor.parameterStart);
    EXPECT_EQ(f.String(name.nameIndex), "name");
    EXPECT_EQ(Element(name.typeIndex), kQorvTypeString);
    EXPECT_EQ(name.token & 0xFF000000u, 0x08000000u);

    EXPECT_EQ(f.Method(d.animalCctor).reverseCallWrapperIndex, 0);
    EXPECT_EQ(f.Method(d.animalCctor).flags & kMethodAttributeStatic, kMethodAttributeStatic);
    EXPECT_EQ(f.Method(d.animalSpeak).methodIndex, -1);
    EXPECT_EQ(f.Method(d.objectToString).methodIndex, 0);
    EXPECT_EQ(f.Method(d.objectToString).flags, 0x01C6);
    // Interface methods become virtual, abstract and new-slot.
    EXPECT_EQ(f.Method(d.runnerRun).flags & 0x0540, 0x0540);
    // Methods of a type are consecutive.
    EXPECT_EQ(f.built->MethodIndex(d.animalRemoveSpoke), f.Type(d.animal).methodStart + 7);
}

TEST_F(MetadataRoundTrip, PropertiesAndEventsNameAccessorsWithinTheirType)
{
    const QorvTypeDefinition& animal = f.Type(d.animal);
    const QorvPropertyDefinition& nameProperty = f.file.Get<QorvPropertyDefinition>(animal.propertyStart);
    EXPECT_EQ(f.String(nameProperty.nameIndex), "Name");
    EXPECT_EQ(nameProperty.get, 4); // get_Name is Animal's fifth method
    EXPECT_EQ(nameProperty.set, -1);
    const QorvEventDefinition& spoke = f.file.Get<QorvEventDefinition>(animal.eventStart);
    EXPECT_EQ(f.String(spoke.nameIndex), "Spoke");
    EXPECT_EQ(Element(spoke.typeIndex), kQorvTypeObject);
    EXPECT_EQ(spoke.add, 6);
    EXPECT_EQ(spoke.remove, 7);
    EXPECT_EQ(spoke.raise, -1);
    EXPECT_EQ(f.file.Get<QorvPropertyDefinition>(f.Type(d.dog).propertyStart).get, 2);
    EXPECT_EQ(f.file.Get<QorvPropertyDefinition>(f.Type(d.runner).propertyStart).get, 1);
}

TEST_F(MetadataRoundTrip, GenericDefinitionInstanceAndMethodInstance)
{
    const QorvTypeDefinition& box = f.Type(d.box);
    ASSERT_NE(box.genericContainerIndex, -1);
    const QorvGenericContainer& container = f.file.Get<QorvGenericContainer>(box.genericContainerIndex);
    EXPECT_EQ(container.ownerIndex, f.Def(d.box));
    EXPECT_EQ(container.isMethod, 0);
    ASSERT_EQ(container.typeArgumentCount, 1);
    const QorvGenericParameter& t = f.file.Get<QorvGenericParameter>(container.genericParameterStart);
    EXPECT_EQ(f.String(t.nameIndex), "T");
    EXPECT_EQ(t.ownerIndex, box.genericContainerIndex);
    EXPECT_EQ(f.Type(d.dog).genericContainerIndex, -1);

    // Box`1.value is a VAR naming T; Convert<U> returns an MVAR naming U.
    const QorvType& var = f.RegistrationType(f.Field(d.boxValue).typeIndex);
    EXPECT_EQ(var.data.genericParameterIndex, container.genericParameterStart);
    const QorvMethodDefinition& convert = f.Method(d.boxConvert);
    ASSERT_NE(convert.genericContainerIndex, -1);
    const QorvGenericContainer& methodContainer =
        f.file.Get<QorvGenericContainer>(convert.genericContainerIndex);
    EXPECT_EQ(methodContainer.isMethod, 1);
    EXPECT_EQ(methodContainer.ownerIndex, f.built->MethodIndex(d.boxConvert));
    EXPECT_EQ(f.String(f.file.Get<QorvGenericParameter>(methodContainer.genericParameterStart).nameIndex),
              "U");
    const QorvType& mvar = f.RegistrationType(convert.returnType);
    EXPECT_EQ(mvar.type, kQorvTypeMVar);
    EXPECT_EQ(mvar.data.genericParameterIndex, methodContainer.genericParameterStart);

    // Run-time generic context entries: Box`1 names T[], Convert names U[].
    ASSERT_EQ(box.genericContextCount, 1);
    const QorvGenericContextEntry& boxEntry = f.file.Get<QorvGenericContextEntry>(box.genericContextStart);
    EXPECT_EQ(boxEntry.kind, kGenericContextClass);
    EXPECT_EQ(Element(boxEntry.index), kQorvTypeSzArray);
    // T[] holds the plain T (the field's record of T carries the field's attributes).
    const QorvType* element = f.RegistrationType(boxEntry.index).data.elementType;
    EXPECT_EQ(element, &f.RegistrationType(f.TypeIndex(f.decl.builder.GenericParameter(d.box, 0))));
    EXPECT_EQ(element->data.genericParameterIndex, var.data.genericParameterIndex);
    EXPECT_EQ(element->attrs, 0u);
    ASSERT_EQ(convert.genericContextCount, 1);
    const QorvGenericContextEntry& convertEntry =
        f.file.Get<QorvGenericContextEntry>(convert.genericContextStart);
    EXPECT_EQ(f.RegistrationType(convertEntry.index).data.elementType->type, kQorvTypeMVar);
    EXPECT_EQ(f.Method(d.boxGet).genericContextStart, -1);

    // Box<int>: a generic class of the registration over [int].
    const QorvMetadataRegistration& r = f.Registration();
    const QorvType& boxOfInt = f.RegistrationType(f.TypeIndex(d.boxOfInt));
    ASSERT_EQ(boxOfInt.type, kQorvTypeGenericInst);
    const QorvGenericClass* gc = boxOfInt.data.genericClass;
    EXPECT_EQ(gc->typeDefinitionIndex, f.Def(d.box));
    ASSERT_EQ(gc->context.classInstance->typeArgumentCount, 1u);
    EXPECT_EQ(gc->context.classInstance->typeArguments[0]->type, kQorvTypeI4);
    EXPECT_EQ(gc->cachedClass, nullptr);
    ASSERT_EQ(r.genericClassesCount, 1);
    EXPECT_EQ(r.genericClasses[0], gc);

    // Convert<string> on Box<int>, with its converted code.
    const int32_t mi = f.built->MethodInstanceIndex(d.convertToString);
    ASSERT_GT(mi, 0);
    const QorvMethodInstance& instance = r.methodInstances[mi];
    EXPECT_EQ(instance.methodDefinitionIndex, f.built->MethodIndex(d.boxConvert));
    EXPECT_EQ(r.genericInsts[instance.classInstanceIndex], gc->context.classInstance);
    EXPECT_EQ(r.genericInsts[instance.methodInstanceIndex]->typeArguments[0]->type, kQorvTypeString);
    EXPECT_EQ(r.methodInstances[0].methodDefinitionIndex, -1);
    ASSERT_EQ(r.genericMethodTableCount, 1);
    EXPECT_EQ(r.genericMethodTable[0].methodInstanceIndex, mi);
    EXPECT_EQ(r.genericMethodTable[0].codeIndex, 0);
    EXPECT_EQ(r.genericMethodTable[0].invokerIndex, 0);
}

TEST_F(MetadataRoundTrip, StringLiteralsAreDeduplicatedAndStoredVerbatim)
{
    ASSERT_EQ(f.file.Count<QorvStringLiteral>(), 4);
    const char* expected[] = {"Hello", "Woof", "", "L\xC3\xA4ufer"};
    const int32_t indices[] = {d.literalHello, d.literalWoof, d.literalEmpty, d.literalRunner};
    for (int i = 0; i < 4; ++i)
    {
        const QorvStringLiteral& l = f.file.Get<QorvStringLiteral>(indices[i]);
        EXPECT_EQ(std::string(f.file.GetStringLiteralData(l), l.length), expected[i]);
    }
    EXPECT_EQ(f.file.Get<QorvStringLiteral>(d.literalRunner).length, 7); // bytes of UTF-8, not characters
    MetadataBuilder b;
    EXPECT_EQ(b.AddStringLiteral("Woof"), b.AddStringLiteral("Woof"));
}

TEST_F(MetadataRoundTrip, UsageListsEncodeEachKindOfItem)
{
    ASSERT_EQ(f.file.Count<QorvMetadataUsageList>(), 2);
    const QorvMetadataUsageList& list = f.file.Get<QorvMetadataUsageList>(d.usageListSpeak);
    ASSERT_EQ(list.count, 6);
    struct Expected
    {
        int32_t slot;
        QorvMetadataUsageKind kind;
        int32_t index;
    };
    const QorvFieldRef& legsRef = f.file.Get<QorvFieldRef>(0);
    EXPECT_EQ(f.DefinitionOfType(legsRef.typeIndex), f.Def(d.animal));
    EXPECT_EQ(legsRef.fieldIndex, 1); // "legs" is Animal's second field
    const Expected expected[] = {
        {d.slotDogClass, kUsageClass, f.TypeIndex(f.decl.builder.TypeOf(d.dog))},
        {d.slotWoof, kUsageStringLiteral, d.literalWoof},
        {d.slotSpeak, kUsageMethodDef, f.built->MethodIndex(d.animalSpeak)},
        {d.slotLegs, kUsageFieldInfo, 0},
        {d.slotConvert, kUsageMethodRef, f.built->MethodInstanceIndex(d.convertToString)},
        {d.slotBoxType, kUsageType, f.TypeIndex(d.boxOfInt)},
    };
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const QorvMetadataUsagePair& p = f.file.Get<QorvMetadataUsagePair>(list.start + i);
        EXPECT_EQ(p.destinationIndex, expected[i].slot);
        EXPECT_EQ(GetMetadataUsageKind(p.encodedSourceIndex), expected[i].kind);
        EXPECT_EQ(static_cast<int32_t>(GetMetadataUsageIndex(p.encodedSourceIndex)), expected[i].index);
    }
    const QorvMetadataUsageList& bark = f.file.Get<QorvMetadataUsageList>(d.usageListBark);
    ASSERT_EQ(bark.count, 2);
    EXPECT_EQ(f.file.Get<QorvMetadataUsagePair>(bark.start).encodedSourceIndex,
              EncodeMetadataUsage(kUsageStringLiteral, d.literalWoof));
    EXPECT_EQ(f.Registration().metadataUsagesCount, 7);
}

TEST_F(MetadataRoundTrip, CustomAttributesAndUnresolvedCallSignatures)
{
    ASSERT_EQ(f.file.Count<QorvCustomAttributeTypeRange>(), 2);
    EXPECT_EQ(f.file.Get<QorvCustomAttributeTypeRange>(0).count, 0); // index 0: no attributes
    const QorvCustomAttributeTypeRange& range = f.file.Get<QorvCustomAttributeTypeRange>(d.animalAttributes);
    ASSERT_EQ(range.count, 1);
    EXPECT_EQ(f.DefinitionOfType(f.file.Int32At(kMetadataCustomAttributeTypes, range.start)),
              f.Def(d.fastAttribute));

    ASSERT_EQ(f.file.Count<QorvUnresolvedCallSignature>(), 1);
    const QorvUnresolvedCallSignature& signature = f.file.Get<QorvUnresolvedCallSignature>(0);
    ASSERT_EQ(signature.count, 2);
    EXPECT_EQ(Element(f.file.Int32At(kMetadataUnresolvedCallTypes, signature.start)), kQorvTypeVoid);
    EXPECT_EQ(Element(f.file.Int32At(kMetadataUnresolvedCallTypes, signature.start + 1)), kQorvTypeObject);
}

} // namespace

} // namespace qorv::meta::test
