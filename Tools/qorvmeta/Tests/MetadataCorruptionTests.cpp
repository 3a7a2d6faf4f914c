// A metadata file is outside input: each damaged header pair, record count or index field of a
// real file (the fixture's) is refused with one logged error naming what is wrong, before any
// record is read through it.
#include <gtest/gtest.h>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>
#include "Libraries/libqorv/vm/MetadataValidator.h"
#include "TestSupport/LogCapture.h"
#include "Tools/qorvmeta/Tests/BuiltFixture.h"

namespace qorv::meta::test
{

namespace
{

// Damages one place at a time in a private copy of the fixture's metadata file and checks that
// loading is refused for that very reason. Reset() takes a new copy, a damage function writes to
// it through Header(), Record() or Int(), and LoadError() loads it and returns the logged text.
// Those accessors find tables through the copy's own header, so Reset() has to run before each new
// damage. The last two tests call CheckRegistration instead, which compares a file that already
// loads with the counts and tables of a registration.
class MetadataCorruption : public BuiltFixtureTest
{
protected:
    void Reset()
    {
        const std::vector<uint8_t>& original = f.built->FileBytes();
        // Rounds up to whole words, so 10 bytes would take 3 words; the spare bytes are zero and
        // lie past m_Size.
        m_Storage.assign((original.size() + 3) / 4, 0); // 4-byte aligned, as a mapping is
        memcpy(m_Storage.data(), original.data(), original.size());
        // Restored along with the bytes, because the truncation case changes nothing but this
        // size.
        m_Size = original.size();
    }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(m_Storage.data()); }
    QorvGlobalMetadataHeader& Header() { return *reinterpret_cast<QorvGlobalMetadataHeader*>(Bytes()); }
    // Views the copy's table for T as an array of T and returns a reference, so assigning through
    // it changes the file bytes. The index is used as given and has to lie inside the table.
    template <class T> T& Record(int32_t index)
    {
        return reinterpret_cast<T*>(Bytes() + Header().tables[T::kTable].offset)[index];
    }
    // For tables that hold bare 32-bit integers and have no record type, such as vtable methods
    // and nested types.
    int32_t& Int(QorvMetadataTable table, int32_t index)
    {
        return reinterpret_cast<int32_t*>(Bytes() + Header().tables[table].offset)[index];
    }

    // Loads the damaged bytes; returns the logged error, or "" when the file was accepted.
    std::string LoadError()
    {
        // Has to exist before the load, so that the messages of the load are caught.
        LogCapture capture;
        vm::MetadataFile file = vm::MetadataLoader::LoadMetadataFromMemory(Bytes(), m_Size);
        if (file.IsValid())
            return "";
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a string. The test therefore runs on after a mismatch, which is why the
        // return below handles an empty list.
        EXPECT_EQ(capture.Messages().size(), 1u);
        EXPECT_EQ(capture.Count(kLogTypeError), 1u);
        return capture.Messages().empty() ? "(nothing logged)" : capture.Messages()[0].message;
    }

    std::vector<uint32_t> m_Storage;
    // The length told to the loader, kept apart from the storage so that a shorter file can be
    // imitated without touching the bytes.
    size_t m_Size = 0;
};

TEST_F(MetadataCorruption, DamagedFilesAreRefusedWithTheReason)
{
    // These positions come from the undamaged file, so they stay right whatever is done to the
    // copy.
    const int32_t animalProperty = f.Type(d.animal).propertyStart;
    const int32_t animalEvent = f.Type(d.animal).eventStart;
    const int32_t speakPairs = f.file.Get<QorvMetadataUsageList>(d.usageListSpeak).start;
    const int32_t dogDef = f.Def(d.dog);
    struct Case
    {
        const char* name;
        // Runs right after Reset(), and so always starts from an intact copy.
        std::function<void()> damage;
        const char* expected;
    };
    const Case cases[] = {
        // Header and table bounds.
        {"truncated below the header", [&] { m_Size = 100; }, "shorter than its 256-byte header"},
        {"wrong signature", [&] { Header().sanity = 0; }, "metadata signature"},
        {"other version", [&] { Header().version = 2; }, "format version 2"},
        {"table past the end",
         [&] { Header().tables[kMetadataMethods].offset = static_cast<int32_t>(m_Size); }, "table 'methods'"},
        {"offset plus size overflows 32 bits",
         [&] {
             // Added in 32 bits, the two values give 0xFFFFFFE0, which is -32 as a signed number
             // and would pass a plain "end is within the file" test. The sum has to be checked
             // without wrapping.
             Header().tables[kMetadataTypeDefinitions] = {0x7FFFFFF0, 0x7FFFFFF0};
         },
         "lies outside the file"},
        {"negative size", [&] { Header().tables[kMetadataEvents].size = -28; }, "negative offset or size"},
        {"misaligned table", [&] { Header().tables[kMetadataFields].offset += 2; }, "not a multiple of 4"},
        {"partial record", [&] { Header().tables[kMetadataMethods].size -= 4; },
         "not a multiple of its 56-byte records"},
        {"unterminated string area",
         [&]
         {
             const QorvMetadataTableRange& r = Header().tables[kMetadataStrings];
             // The last byte ends the last string; without the 0, reading that string would run on
             // past the string area.
             Bytes()[r.offset + r.size - 1] = 'x';
         },
         "does not end with a 0 byte"},
        // Index fields.
        {"name outside the strings", [&] { Record<QorvMethodDefinition>(1).nameIndex = 0x7FFFFFFF; },
         "method 1: name 2147483647 is outside the string area"},
        {"field range past the table",
         [&] {
             // Starting at the last field record leaves room for one field, but String has three,
             // so the range ends two records past the table.
             Record<QorvTypeDefinition>(f.Def(d.string)).fieldStart = f.file.Count<QorvFieldDefinition>() - 1;
         },
         "lie outside the fields"},
        {"method count past the table", [&] { Record<QorvTypeDefinition>(0).methodCount = 0xFFFF; },
         "lie outside the methods"},
        {"method outside its declaring type",
         [&] { Record<QorvMethodDefinition>(f.built->MethodIndex(d.animalToString)).declaringType = dogDef; },
         "not among the methods of its declaring type"},
        {"negative first parameter",
         [&] { Record<QorvMethodDefinition>(f.built->MethodIndex(d.animalCtor)).parameterStart = -5; },
         "parameters -5..-5 lie outside the parameters"},
        {"literal past its data", [&] { Record<QorvStringLiteral>(d.literalWoof).length = 1000; },
         "string literal 1: bytes"},
        {"image type range", [&] { Record<QorvImageDefinition>(1).typeCount = 1000; },
         "image 1: type definitions"},
        {"assembly image", [&] { Record<QorvAssemblyDefinition>(0).imageIndex = 7; },
         "assembly 0: image 7 is outside the images"},
        {"vtable method index",
         [&] { Int(kMetadataVTableMethods, 0) = EncodeMetadataUsage(kUsageMethodDef, 100000); },
         "vtable entry 0: method definition 100000"},
        {"vtable entry of another kind",
         [&] { Int(kMetadataVTableMethods, 0) = EncodeMetadataUsage(kUsageType, 1); },
         "is not a method reference"},
        {"usage of a missing literal",
         [&]
         {
             // The kind remains a valid string literal and just the index is wrong, so the check
             // has to choose the table to compare with by the kind.
             Record<QorvMetadataUsagePair>(speakPairs + 1).encodedSourceIndex =
                 EncodeMetadataUsage(kUsageStringLiteral, 99);
         },
         "string literal 99 is outside"},
        {"usage of a missing field reference",
         [&]
         {
             // The same for a field usage: 5 is measured against the field references, not against
             // the far longer list of field definitions.
             Record<QorvMetadataUsagePair>(speakPairs + 3).encodedSourceIndex =
                 EncodeMetadataUsage(kUsageFieldInfo, 5);
         },
         "field reference 5 is outside"},
        {"generic container owner", [&] { Record<QorvGenericContainer>(0).ownerIndex = 999; },
         "generic container 0"},
        {"generic parameter owner", [&] { Record<QorvGenericParameter>(0).ownerIndex = 5; },
         "generic parameter 0: owner 5"},
        {"container of another type",
         [&]
         {
             // The container taken from Convert exists, so a range check alone would accept it.
             // Only comparing the container's recorded owner with the type reveals the mismatch.
             Record<QorvTypeDefinition>(f.Def(d.box)).genericContainerIndex =
                 f.Method(d.boxConvert).genericContainerIndex;
         },
         "belongs to another owner"},
        {"interface slot past the vtable", [&] { Record<QorvInterfaceOffsetPair>(0).offset = 99; },
         "interface offset 0: slot 99"},
        {"property getter", [&] { Record<QorvPropertyDefinition>(animalProperty).get = 50; }, "getter 50"},
        {"event accessor", [&] { Record<QorvEventDefinition>(animalEvent).add = 50; }, "add method 50"},
        {"default value of a missing field", [&] { Record<QorvFieldDefaultValue>(0).fieldIndex = 10000; },
         "field default value 0: field 10000"},
        {"default value past its data", [&] { Record<QorvParameterDefaultValue>(0).dataIndex = 1 << 30; },
         "data offset"},
        {"attribute range", [&] { Record<QorvCustomAttributeTypeRange>(1).count = 100; },
         "custom attribute range 1"},
        {"attribute index", [&] { Record<QorvTypeDefinition>(dogDef).customAttributeIndex = 50; },
         "custom-attribute index 50"},
        {"generic context kind", [&] { Record<QorvGenericContextEntry>(0).kind = 9; }, "unknown kind 9"},
        {"generic context range", [&] { Record<QorvTypeDefinition>(f.Def(d.box)).genericContextCount = 5; },
         "generic context entries"},
        {"nested type", [&] { Int(kMetadataNestedTypes, 0) = 500; },
         "nested type entry 0: type definition 500"},
        {"usage list range", [&] { Record<QorvMetadataUsageList>(0).count = 1000; },
         "metadata usage list 0: pairs"},
        {"unresolved-call signature", [&] { Record<QorvUnresolvedCallSignature>(0).count = 10; },
         "unresolved-call signature 0"},
    };
    Reset();
    // The untouched copy must load first; otherwise the refusals below could come from something
    // other than the damage.
    ASSERT_EQ(LoadError(), "");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Reset();
        c.damage();
        const std::string error = LoadError();
        // The first check is for the general message and the second for the detail, so a refusal
        // for a different reason fails the case.
        EXPECT_NE(error.find("Could not load the script metadata file"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST_F(MetadataCorruption, FileFromAnotherBuildIsRefusedAgainstTheRegistration)
{
    const QorvCodeRegistration& code = f.built->CodeRegistration();
    const QorvMetadataRegistration& metadata = f.Registration();
    struct Case
    {
        const char* name;
        // Receives both registrations, though each case alters one; the lambdas leave the other
        // parameter unnamed.
        std::function<void(QorvCodeRegistration&, QorvMetadataRegistration&)> change;
        const char* expected;
    };
    // Lowering a count makes indices in the file too large: with one method pointer left, index 0
    // still fits and code index 1 does not. With no invokers, even index 0 is outside.
    const Case cases[] = {
        {"fewer types", [](auto&, auto& m) { m.typesCount = 10; }, "outside the registration's types"},
        {"fewer method pointers", [](auto& c, auto&) { c.methodPointersCount = 1; }, "code index 1"},
        {"no invokers", [](auto& c, auto&) { c.invokerPointersCount = 0; }, "invoker index 0"},
        {"fewer usage slots", [](auto&, auto& m) { m.metadataUsagesCount = 3; }, "usage slot"},
        {"fewer method instances", [](auto&, auto& m) { m.methodInstancesCount = 1; }, "method instance"},
        {"fewer attribute generators", [](auto& c, auto&) { c.customAttributeCount = 1; },
         "custom-attribute index 1"},
        {"no field offsets", [](auto&, auto& m) { m.fieldOffsetsCount = 0; }, "field offsets for 0"},
        {"missing generic instances", [](auto&, auto& m) { m.genericInsts = nullptr; },
         "generic instances table is missing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Copies the structs but not the arrays they point to, so the cases change counts and
        // pointers and leave the fixture's registration intact for the next one.
        QorvCodeRegistration changedCode = code;
        QorvMetadataRegistration changedMetadata = metadata;
        c.change(changedCode, changedMetadata);
        LogCapture capture;
        // The file is the undamaged one, so a refusal can come only from the changed registration.
        EXPECT_FALSE(vm::MetadataLoader::CheckRegistration(f.file, changedCode, changedMetadata));
        // Stops here when nothing was logged, since the next line reads the first message.
        ASSERT_EQ(capture.Messages().size(), 1u);
        EXPECT_NE(capture.Messages()[0].message.find(c.expected), std::string::npos)
            << capture.Messages()[0].message;
    }
}

TEST_F(MetadataCorruption, StringConstantLongerThanItsDataIsRefusedAgainstTheRegistration)
{
    // The constant's size depends on its type, which the registration holds.
    Reset();
    for (int32_t i = 0; i < f.file.Count<QorvFieldDefaultValue>(); ++i)
    {
        QorvFieldDefaultValue& v = Record<QorvFieldDefaultValue>(i);
        // Finds the record by its field, because the order of the default values is not known
        // here. If none matched, the copy would stay intact and the final checks would fail.
        if (v.fieldIndex == f.built->FieldIndex(d.animalDefaultName))
        {
            const int32_t length = 1000;
            // The constant's data begins with its length, so it now claims 1000 where far less is
            // stored. dataIndex is a byte offset that need not be a multiple of 4, and memcpy
            // writes at any alignment.
            memcpy(Bytes() + Header().tables[kMetadataDefaultValueData].offset + v.dataIndex, &length, 4);
        }
    }
    vm::MetadataFile file = vm::MetadataLoader::LoadMetadataFromMemory(Bytes(), m_Size);
    // Loading must still succeed: without the field's type the loader cannot tell that these bytes
    // are a string length.
    ASSERT_TRUE(file.IsValid());
    // Created after the load, so it holds just what CheckRegistration logs.
    LogCapture capture;
    EXPECT_FALSE(vm::MetadataLoader::CheckRegistration(file, f.built->CodeRegistration(), f.Registration()));
    EXPECT_TRUE(capture.Contains("lie outside the default value data"));
}

} // namespace

} // namespace qorv::meta::test
