// The code and metadata registration tables: in memory they point at the given functions, and the
// generated source (compiled into this test by a build step) describes exactly the same tables.
#include <gtest/gtest.h>
#include <cstring>
#include "Tools/qorvmeta/Tests/BuiltFixture.h"
#include "Tools/qorvmeta/Tests/Fixture/FixtureFunctions.h"

extern const QorvCodeRegistration g_FixtureCodeRegistration;
extern const QorvMetadataRegistration g_FixtureMetadataRegistration;
extern "C" void* Fixture_Usage_Woof;

namespace qorv::meta::test
{

namespace
{

class RegistrationTables : public BuiltFixtureTest
{
};

TEST_F(RegistrationTables, CodeTablesPointAtTheGivenFunctions)
{
    const QorvCodeRegistration& c = f.built->CodeRegistration();
    ASSERT_EQ(c.methodPointersCount, 6u);
    const int32_t dogRun = f.Method(d.dogRun).methodIndex;
    EXPECT_EQ(c.methodPointers[dogRun], &Fixture_Dog_Run);
    c.methodPointers[dogRun]();
    EXPECT_EQ(g_FixtureLastCalled, 5);
    ASSERT_EQ(c.invokerPointersCount, 1u);
    EXPECT_EQ(c.invokerPointers[0], &Fixture_Invoker_Void);
    ASSERT_EQ(c.reverseCallWrapperCount, 1u);
    EXPECT_EQ(c.reverseCallWrappers[0], &Fixture_Animal_ReversePInvoke);
    ASSERT_EQ(c.genericMethodPointersCount, 1u);
    EXPECT_EQ(c.genericMethodPointers[0], &Fixture_Box_Convert_Int_String);
    // Generator 0 belongs to custom-attribute index 0 ("no attributes") and is empty.
    ASSERT_EQ(c.customAttributeCount, 2u);
    EXPECT_EQ(c.customAttributeGenerators[0], nullptr);
    EXPECT_EQ(c.customAttributeGenerators[d.animalAttributes], &Fixture_Animal_Attributes);
    ASSERT_EQ(c.unresolvedVirtualCallCount, 1u);
    EXPECT_EQ(c.unresolvedVirtualCallPointers[0], &Fixture_Unresolved_Void_Object);
    ASSERT_EQ(c.interfaceIdentifierCount, 1u);
    EXPECT_EQ(c.interfaceIdentifiers[0]->data1, 0x12345678u);
    EXPECT_EQ(c.interfaceIdentifiers[0]->data4[7], 0xef);
    EXPECT_EQ(c.delegateWrappersCount, 0u);
    EXPECT_EQ(c.delegateWrappers, nullptr);
    EXPECT_EQ(c.unusedTableCount, 0u);
}

TEST_F(RegistrationTables, MetadataTablesCoverEveryTypeDefinition)
{
    const QorvMetadataRegistration& r = f.Registration();
    EXPECT_EQ(r.fieldOffsetsCount, 31);
    EXPECT_EQ(r.typeSizesCount, 31);
    EXPECT_EQ(f.built->UsageSlotValue(d.slotWoof), nullptr); // slots start empty
    // Every type record the file names exists; no unused one is emitted.
    EXPECT_EQ(f.built->TypeIndex(f.decl.builder.MethodGenericParameter(0)), -1);
    EXPECT_TRUE(vm::MetadataLoader::CheckRegistration(f.file, f.built->CodeRegistration(), r));
}

// Compares two tables whose records point into their own arrays, by the indices they point at.
void ExpectSameTypes(const QorvMetadataRegistration& a, const QorvMetadataRegistration& b)
{
    ASSERT_EQ(a.typesCount, b.typesCount);
    auto typeIndex = [](const QorvMetadataRegistration& r, const QorvType* t)
    {
        for (int32_t i = 0; i < r.typesCount; ++i)
            if (r.types[i] == t)
                return i;
        return -1;
    };
    auto classIndex = [](const QorvMetadataRegistration& r, const QorvGenericClass* g)
    {
        for (int32_t i = 0; i < r.genericClassesCount; ++i)
            if (r.genericClasses[i] == g)
                return i;
        return -1;
    };
    for (int32_t i = 0; i < a.typesCount; ++i)
    {
        SCOPED_TRACE(i);
        const QorvType& x = *a.types[i];
        const QorvType& y = *b.types[i];
        ASSERT_EQ(x.type, y.type);
        EXPECT_EQ(x.attrs, y.attrs);
        EXPECT_EQ(x.byref, y.byref);
        switch (x.type)
        {
        case kQorvTypePtr:
        case kQorvTypeSzArray:
            EXPECT_EQ(typeIndex(a, x.data.elementType), typeIndex(b, y.data.elementType));
            break;
        case kQorvTypeArray:
            EXPECT_EQ(typeIndex(a, x.data.arrayType->elementType),
                      typeIndex(b, y.data.arrayType->elementType));
            EXPECT_EQ(x.data.arrayType->rank, y.data.arrayType->rank);
            break;
        case kQorvTypeGenericInst:
            EXPECT_EQ(classIndex(a, x.data.genericClass), classIndex(b, y.data.genericClass));
            break;
        default:
            EXPECT_EQ(x.data.typeDefinitionIndex, y.data.typeDefinitionIndex);
            break;
        }
    }
    ASSERT_EQ(a.genericClassesCount, b.genericClassesCount);
    for (int32_t i = 0; i < a.genericClassesCount; ++i)
    {
        EXPECT_EQ(a.genericClasses[i]->typeDefinitionIndex, b.genericClasses[i]->typeDefinitionIndex);
        const QorvGenericInst* x = a.genericClasses[i]->context.classInstance;
        const QorvGenericInst* y = b.genericClasses[i]->context.classInstance;
        ASSERT_EQ(x->typeArgumentCount, y->typeArgumentCount);
        for (uint32_t k = 0; k < x->typeArgumentCount; ++k)
            EXPECT_EQ(typeIndex(a, x->typeArguments[k]), typeIndex(b, y->typeArguments[k]));
    }
    ASSERT_EQ(a.genericInstsCount, b.genericInstsCount);
    for (int32_t i = 0; i < a.genericInstsCount; ++i)
    {
        ASSERT_EQ(a.genericInsts[i]->typeArgumentCount, b.genericInsts[i]->typeArgumentCount);
        for (uint32_t k = 0; k < a.genericInsts[i]->typeArgumentCount; ++k)
            EXPECT_EQ(typeIndex(a, a.genericInsts[i]->typeArguments[k]),
                      typeIndex(b, b.genericInsts[i]->typeArguments[k]));
    }
}

TEST_F(RegistrationTables, GeneratedSourceDescribesTheSameTables)
{
    const QorvMetadataRegistration& a = f.Registration();
    const QorvMetadataRegistration& b = g_FixtureMetadataRegistration;
    ExpectSameTypes(a, b);
    ASSERT_EQ(a.methodInstancesCount, b.methodInstancesCount);
    for (int32_t i = 0; i < a.methodInstancesCount; ++i)
    {
        EXPECT_EQ(a.methodInstances[i].methodDefinitionIndex, b.methodInstances[i].methodDefinitionIndex);
        EXPECT_EQ(a.methodInstances[i].classInstanceIndex, b.methodInstances[i].classInstanceIndex);
        EXPECT_EQ(a.methodInstances[i].methodInstanceIndex, b.methodInstances[i].methodInstanceIndex);
    }
    ASSERT_EQ(a.genericMethodTableCount, b.genericMethodTableCount);
    for (int32_t i = 0; i < a.genericMethodTableCount; ++i)
        EXPECT_EQ(a.genericMethodTable[i].methodInstanceIndex, b.genericMethodTable[i].methodInstanceIndex);
    ASSERT_EQ(a.fieldOffsetsCount, b.fieldOffsetsCount);
    for (int32_t i = 0; i < a.fieldOffsetsCount; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(a.fieldOffsets[i] == nullptr, b.fieldOffsets[i] == nullptr);
        for (int32_t k = 0; a.fieldOffsets[i] && k < f.file.Get<QorvTypeDefinition>(i).fieldCount; ++k)
            EXPECT_EQ(a.fieldOffsets[i][k], b.fieldOffsets[i][k]);
        EXPECT_EQ(a.typeSizes[i]->instanceSize, b.typeSizes[i]->instanceSize);
        EXPECT_EQ(a.typeSizes[i]->nativeSize, b.typeSizes[i]->nativeSize);
        EXPECT_EQ(a.typeSizes[i]->staticFieldsSize, b.typeSizes[i]->staticFieldsSize);
        EXPECT_EQ(a.typeSizes[i]->threadStaticFieldsSize, b.typeSizes[i]->threadStaticFieldsSize);
    }
    ASSERT_EQ(a.metadataUsagesCount, b.metadataUsagesCount);
    EXPECT_EQ(b.metadataUsages[d.slotWoof], &Fixture_Usage_Woof);

    // Code tables: the same functions, entry for entry.
    const QorvCodeRegistration& x = f.built->CodeRegistration();
    const QorvCodeRegistration& y = g_FixtureCodeRegistration;
    auto same = [](uint32_t n, const auto* p, uint32_t m, const auto* q)
    {
        ASSERT_EQ(n, m);
        for (uint32_t i = 0; i < n; ++i)
            EXPECT_EQ(p[i], q[i]) << i;
    };
    same(x.methodPointersCount, x.methodPointers, y.methodPointersCount, y.methodPointers);
    same(x.reverseCallWrapperCount, x.reverseCallWrappers, y.reverseCallWrapperCount, y.reverseCallWrappers);
    same(x.genericMethodPointersCount, x.genericMethodPointers, y.genericMethodPointersCount,
         y.genericMethodPointers);
    same(x.invokerPointersCount, x.invokerPointers, y.invokerPointersCount, y.invokerPointers);
    same(x.customAttributeCount, x.customAttributeGenerators, y.customAttributeCount,
         y.customAttributeGenerators);
    same(x.unresolvedVirtualCallCount, x.unresolvedVirtualCallPointers, y.unresolvedVirtualCallCount,
         y.unresolvedVirtualCallPointers);
    ASSERT_EQ(y.interfaceIdentifierCount, 1u);
    EXPECT_EQ(memcmp(y.interfaceIdentifiers[0], x.interfaceIdentifiers[0], sizeof(QorvGuid)), 0);
    EXPECT_EQ(y.delegateWrappers, nullptr);

    // The compiled tables agree with the file as well.
    EXPECT_TRUE(vm::MetadataLoader::CheckRegistration(f.file, y, b));
}

TEST_F(RegistrationTables, GeneratedSourceCanDeclareTheFunctionsItself)
{
    SourceOptions options;
    options.codeRegistrationName = "g_Code";
    options.metadataRegistrationName = "g_Metadata";
    const std::string source = f.built->GenerateRegistrationSource(options);
    EXPECT_NE(source.find("extern \"C\" void Fixture_Dog_Run();"), std::string::npos);
    EXPECT_NE(
        source.find("extern \"C\" QorvObject* Fixture_Invoker_Void(const QorvMethod* method, void* object, "
                    "void** arguments);"),
        std::string::npos);
    EXPECT_NE(source.find("extern \"C\" void Fixture_Animal_Attributes(QorvCustomAttributesCache* cache);"),
              std::string::npos);
    EXPECT_NE(source.find("const QorvCodeRegistration g_Code = {"), std::string::npos);
    EXPECT_NE(source.find("const QorvMetadataRegistration g_Metadata = {"), std::string::npos);
}

} // namespace

} // namespace qorv::meta::test
