// Field offsets, sizes, vtable slots and interface offsets of the fixture program against numbers
// worked out by hand for the 64-bit host: 16-byte object header, 8-byte references and pointers,
// 8-byte values aligned to 8.
#include <gtest/gtest.h>
#include <vector>
#include "Tools/qorvmeta/Tests/BuiltFixture.h"

namespace qorv::meta::test
{

namespace
{

class LayoutAndVTables : public BuiltFixtureTest
{
protected:
    // A vtable entry as (method id, declared through the generic instance or not).
    struct Slot
    {
        MethodId method;
        bool throughInstance = false;
    };

    std::vector<int32_t> EncodedVTable(TypeDefId type) const
    {
        const QorvTypeDefinition& t = f.Type(type);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < t.vtableCount; ++i)
            out.push_back(f.file.Int32At(kMetadataVTableMethods, t.vtableStart + i));
        return out;
    }

    uint32_t Encode(const Slot& s) const
    {
        if (!s.throughInstance)
            return EncodeMetadataUsage(kUsageMethodDef, f.built->MethodIndex(s.method));
        // Find the registration's method instance of that method.
        const QorvMetadataRegistration& r = f.Registration();
        for (int32_t i = 1; i < r.methodInstancesCount; ++i)
            if (r.methodInstances[i].methodDefinitionIndex == f.built->MethodIndex(s.method) &&
                r.methodInstances[i].methodInstanceIndex == -1)
                return EncodeMetadataUsage(kUsageMethodRef, i);
        return 0xFFFFFFFFu;
    }

    void ExpectVTable(TypeDefId type, const std::vector<Slot>& expected) const
    {
        const std::vector<int32_t> actual = EncodedVTable(type);
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(static_cast<uint32_t>(actual[i]), Encode(expected[i])) << "slot " << i;
    }

    std::vector<std::pair<TypeDefId, int32_t>> InterfaceOffsets(TypeDefId type) const
    {
        const QorvTypeDefinition& t = f.Type(type);
        std::vector<std::pair<TypeDefId, int32_t>> out;
        for (int32_t i = 0; i < t.interfaceOffsetsCount; ++i)
        {
            const QorvInterfaceOffsetPair& p =
                f.file.Get<QorvInterfaceOffsetPair>(t.interfaceOffsetsStart + i);
            const int32_t def = f.DefinitionOfType(p.interfaceTypeIndex);
            for (int32_t k = 0; k < static_cast<int32_t>(f.file.Count<QorvTypeDefinition>()); ++k)
                if (f.Def(TypeDefId{k}) == def)
                    out.push_back({TypeDefId{k}, p.offset});
        }
        return out;
    }
};

TEST_F(LayoutAndVTables, InstanceAndStaticLayoutMatchHandComputedOffsets)
{
    struct Case
    {
        const char* name;
        TypeDefId type;
        uint32_t instanceSize, actualSize, alignment, staticSize, threadStaticSize;
        std::vector<int32_t> offsets;
    };
    const Case cases[] = {
        {"Object", d.object, 16, 16, 8, 0, 0, {}},
        {"ValueType", d.valueType, 16, 16, 8, 0, 0, {}},
        {"Void", d.voidType, 16, 16, 1, 0, 0, {}},
        {"Boolean", d.boolean, 17, 17, 1, 0, 0, {16}},
        {"Char", d.charType, 18, 18, 2, 0, 0, {16}},
        {"Int32", d.int32, 20, 20, 4, 0, 0, {16}},
        {"Int64", d.int64, 24, 24, 8, 0, 0, {16}},
        {"Double", d.doubleType, 24, 24, 8, 0, 0, {16}},
        {"IntPtr", d.intPtr, 24, 24, 8, 0, 0, {16}},
        // int m_stringLength, char m_firstChar, static string Empty
        {"String", d.string, 24, 22, 8, 8, 0, {16, 20, 0}},
        // byte value__, then three constants that take no storage
        {"Lane", d.lane, 17, 17, 1, 0, 0, {16, 0, 0, 0}},
        // string name, int legs | static int count, static string defaultName | const | [ThreadStatic] int
        // tick
        {"Animal", d.animal, 32, 28, 8, 16, 4, {16, 24, 0, 8, 0, -1}},
        // bool isGood, Lane lane (1 byte), Box<int> box (a reference)
        {"Dog", d.dog, 48, 48, 8, 0, 0, {32, 33, 40}},
        {"Dog/Collar", d.collar, 24, 20, 8, 0, 0, {16}},
        {"Puppy", d.puppy, 56, 56, 8, 0, 0, {48}},
        {"AllPrimitives",
         d.allPrimitives,
         104,
         104,
         8,
         0,
         0,
         {16, 18, 20, 21, 22, 24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96}},
        // The definition keeps T in a reference-sized slot.
        {"Box`1", d.box, 32, 32, 8, 4, 0, {16, 24, 0}},
        // Starts after Box<int>'s 24 bytes.
        {"IntBox", d.intBox, 32, 26, 8, 0, 0, {24}},
        {"IRunner", d.runner, 16, 16, 8, 0, 0, {}},
    };
    const QorvMetadataRegistration& r = f.Registration();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ClassLayoutInfo& layout = f.built->Layout(c.type);
        EXPECT_EQ(layout.instanceSize, c.instanceSize);
        EXPECT_EQ(layout.actualSize, c.actualSize);
        EXPECT_EQ(layout.minimumAlignment, c.alignment);
        EXPECT_EQ(layout.staticFieldsSize, c.staticSize);
        EXPECT_EQ(layout.threadStaticFieldsSize, c.threadStaticSize);
        EXPECT_EQ(layout.fieldOffsets, c.offsets);

        // The registration hands the runtime the same numbers.
        const int32_t def = f.Def(c.type);
        const QorvTypeSizes& sizes = *r.typeSizes[def];
        EXPECT_EQ(sizes.instanceSize, c.instanceSize);
        EXPECT_EQ(sizes.staticFieldsSize, c.staticSize);
        EXPECT_EQ(sizes.threadStaticFieldsSize, c.threadStaticSize);
        EXPECT_EQ(sizes.nativeSize, -1);
        if (c.offsets.empty())
            EXPECT_EQ(r.fieldOffsets[def], nullptr);
        else
            EXPECT_EQ(std::vector<int32_t>(r.fieldOffsets[def], r.fieldOffsets[def] + c.offsets.size()),
                      c.offsets);
    }
    // The thread-static field's place inside the per-thread block.
    EXPECT_EQ(f.built->Layout(d.animal).threadStaticOffsets, (std::vector<int32_t>{-1, -1, -1, -1, -1, 0}));
}

TEST_F(LayoutAndVTables, GenericInstanceIsLaidOutForItsArguments)
{
    // Box<int>: byte tag at 16, int value at 20 (the definition has it at 24).
    const ClassLayoutInfo* layout = f.built->LayoutOf(d.boxOfInt);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->fieldOffsets, (std::vector<int32_t>{16, 20, 0}));
    EXPECT_EQ(layout->instanceSize, 24u);
    EXPECT_EQ(layout->actualSize, 24u);
    EXPECT_EQ(layout->staticFieldsSize, 4u);
    EXPECT_EQ(f.built->LayoutOf(f.decl.builder.TypeOf(d.dog)), &f.built->Layout(d.dog));
}

TEST_F(LayoutAndVTables, VirtualTables)
{
    const Slot equals{d.objectEquals}, finalize{d.objectFinalize}, hash{d.objectGetHashCode};
    ExpectVTable(d.object, {equals, finalize, hash, {d.objectToString}});
    ExpectVTable(d.int32, {equals, finalize, hash, {d.objectToString}});
    // Animal overrides ToString in slot 3 and adds Speak in slot 4.
    ExpectVTable(d.animal, {equals, finalize, hash, {d.animalToString}, {d.animalSpeak}});
    // Dog: Speak overridden, three new slots, then the IRunner block (8, 9) and the IDisposable block (10).
    ExpectVTable(d.dog, {equals,
                         finalize,
                         hash,
                         {d.animalToString},
                         {d.dogSpeak},
                         {d.dogRun},
                         {d.dogGetScore},
                         {d.dogDispose},
                         {d.dogRun},
                         {d.dogGetScore},
                         {d.dogDispose}});
    // Puppy: overriding Run also redirects the inherited IRunner slot 8; the explicit
    // IDisposable.Dispose takes new slot 11 and refills the IDisposable block at 10.
    ExpectVTable(d.puppy, {equals,
                           finalize,
                           hash,
                           {d.animalToString},
                           {d.puppySpeak},
                           {d.puppyRun},
                           {d.dogGetScore},
                           {d.dogDispose},
                           {d.puppyRun},
                           {d.dogGetScore},
                           {d.puppyDispose},
                           {d.puppyDispose}});
    ExpectVTable(d.runner, {{d.runnerRun}, {d.runnerGetScore}});
    ExpectVTable(d.disposable, {{d.disposableDispose}});
    ExpectVTable(d.box, {equals, finalize, hash, {d.objectToString}, {d.boxGet}, {d.boxSet}});
    // IntBox : Box<int> overrides Get (int Get() matches T Get() with T = int); the inherited Set
    // is referenced as a method of the instance Box<int>.
    ExpectVTable(d.intBox, {equals, finalize, hash, {d.objectToString}, {d.intBoxGet}, {d.boxSet, true}});
    const QorvMetadataRegistration& r = f.Registration();
    const uint32_t setEntry = static_cast<uint32_t>(EncodedVTable(d.intBox)[5]);
    const QorvMethodInstance& set = r.methodInstances[GetMetadataUsageIndex(setEntry)];
    EXPECT_EQ(r.genericInsts[set.classInstanceIndex]->typeArguments[0]->type, kQorvTypeI4);
}

TEST_F(LayoutAndVTables, InterfaceOffsets)
{
    using Offsets = std::vector<std::pair<TypeDefId, int32_t>>;
    EXPECT_EQ(InterfaceOffsets(d.dog), (Offsets{{d.runner, 8}, {d.disposable, 10}}));
    EXPECT_EQ(InterfaceOffsets(d.puppy), (Offsets{{d.runner, 8}, {d.disposable, 10}}));
    EXPECT_EQ(InterfaceOffsets(d.animal), Offsets{});
    // A call through IRunner.get_Score on a Puppy: offset 8 + the interface method's slot 1.
    const int32_t slot = 8 + f.Method(d.runnerGetScore).slot;
    EXPECT_EQ(static_cast<uint32_t>(EncodedVTable(d.puppy)[slot]), Encode({d.dogGetScore}));
}

TEST_F(LayoutAndVTables, MethodSlots)
{
    struct Case
    {
        MethodId method;
        uint16_t slot;
    };
    const Case cases[] = {
        {d.objectToString, 3},
        {d.animalToString, 3},
        {d.animalSpeak, 4},
        {d.dogSpeak, 4},
        {d.dogRun, 5},
        {d.dogGetScore, 6},
        {d.dogDispose, 7},
        {d.puppySpeak, 4},
        {d.puppyRun, 5},
        {d.puppyDispose, 11},
        {d.runnerRun, 0},
        {d.runnerGetScore, 1},
        {d.disposableDispose, 0},
        {d.boxGet, 4},
        {d.boxSet, 5},
        {d.intBoxGet, 4},
        {d.animalCtor, kQorvInvalidSlot},
        {d.boxConvert, kQorvInvalidSlot},
        {d.animalGetName, kQorvInvalidSlot},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Method(c.method).slot, c.slot) << f.String(f.Method(c.method).nameIndex);
}

} // namespace

} // namespace qorv::meta::test
