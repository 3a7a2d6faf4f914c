#pragma once
// The fixture program built once per test process and loaded back through the runtime's loader,
// with small readers that turn file records into what a test compares.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include "Tools/qorvmeta/BuiltMetadata.h"
#include "Tools/qorvmeta/Tests/Fixture/MetadataFixture.h"

namespace qorv::meta::test
{

struct BuiltFixture
{
    fixture::MetadataFixture decl;
    std::unique_ptr<BuiltMetadata> built;
    vm::MetadataFile file;

    static BuiltFixture& Get()
    {
        static BuiltFixture* s_Fixture = []
        {
            auto* f = new BuiltFixture();
            f->built = f->decl.Build();
            if (f->built)
                f->file = vm::MetadataLoader::LoadMetadataFromMemory(f->built->FileBytes().data(),
                                                                     f->built->FileBytes().size());
            return f;
        }();
        return *s_Fixture;
    }

    const QorvMetadataRegistration& Registration() const { return built->MetadataRegistration(); }
    const QorvTypeDefinition& Type(TypeDefId id) const
    {
        return file.Get<QorvTypeDefinition>(built->TypeDefinitionIndex(id));
    }
    const QorvMethodDefinition& Method(MethodId id) const
    {
        return file.Get<QorvMethodDefinition>(built->MethodIndex(id));
    }
    const QorvFieldDefinition& Field(FieldId id) const
    {
        return file.Get<QorvFieldDefinition>(built->FieldIndex(id));
    }
    std::string String(int32_t index) const { return file.GetString(index); }
    const QorvType& RegistrationType(int32_t typeIndex) const { return *Registration().types[typeIndex]; }
    int32_t TypeIndex(TypeId t) const { return built->TypeIndex(t); }
    // The type definition a CLASS or VALUETYPE type record names.
    int32_t DefinitionOfType(int32_t typeIndex) const
    {
        return RegistrationType(typeIndex).data.typeDefinitionIndex;
    }
    int32_t Def(TypeDefId id) const { return built->TypeDefinitionIndex(id); }
};

class BuiltFixtureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(f.built, nullptr);
        ASSERT_TRUE(f.file.IsValid());
    }
    BuiltFixture& f = BuiltFixture::Get();
    fixture::MetadataFixture& d = BuiltFixture::Get().decl;
};

} // namespace qorv::meta::test
