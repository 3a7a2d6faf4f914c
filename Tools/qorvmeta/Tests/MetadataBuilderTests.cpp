// The builder on small programs of its own: wrong declarations are refused with a reason, and
// the vtable rules hold where the fixture does not reach (generic bases over the derived
// class's own parameter, new-slot hiding, explicit layout and packing).
#include <gtest/gtest.h>
#include <functional>
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include "Tools/qorvmeta/BuiltMetadata.h"
#include "Tools/qorvmeta/MetadataBuilder.h"

namespace qorv::meta
{

namespace
{

// Declares small programs from scratch and checks either that Build() returns null with a reason
// in its error string, or that the built result has the expected layout, vtable entries and
// registration. Tests begin with a new Program, declare types and members on its builder and then
// call Build(). The ids handed out while declaring are not file positions, so the tests turn them
// into indices through the built result. VTable() reads slots back from the file bytes through the
// runtime's own loader, which checks the written file along with the builder's slot rules.
constexpr uint16_t kVirtual = kMethodAttributePublic | kMethodAttributeHideBySig | kMethodAttributeVirtual;
// Asks for a slot of its own even where an inherited method has the same name and signature.
// Overrides use kVirtual alone, which lets them take over the inherited slot.
constexpr uint16_t kNewVirtual = kVirtual | kMethodAttributeNewSlot;

// The least a test needs: one assembly, System.Object as the root class, and references to object,
// void and int.
struct Program
{
    MetadataBuilder b;
    // Must stay below b: members are initialised in declaration order, and this initialiser
    // already calls the builder.
    AssemblyId assembly = b.AddAssembly({"Test"});
    TypeDefId object;
    TypeId objectType, voidType, intType;

    Program()
    {
        TypeDesc d;
        d.name = "Object";
        d.namespaceName = "System";
        d.builtinElementType = kQorvTypeObject;
        // Object gets no methods here, so the first virtual method of a derived class lands in
        // slot 0, not in slot 4 as in the fixture program.
        object = b.AddType(assembly, d);
        objectType = b.TypeOf(object);
        // No Void or Int32 type is defined in the assembly; builds that refer to these primitives
        // must succeed without one.
        voidType = b.Primitive(kQorvTypeVoid);
        intType = b.Primitive(kQorvTypeI4);
    }

    // Adds a type with no namespace, so error texts show the bare name, as in "constant field
    // C::K". An empty parent serves interfaces, the structs of the refusal cases, and classes
    // whose parent can be set only later with SetParent.
    TypeDefId Class(const std::string& name, TypeId parent, TypeKind kind = TypeKind::kClass,
                    std::vector<std::string> generics = {})
    {
        TypeDesc d;
        d.name = name;
        d.kind = kind;
        d.parent = parent;
        d.genericParameters = std::move(generics);
        return b.AddType(assembly, d);
    }
};

TEST(MetadataBuilder, WrongDeclarationsAreRefusedWithTheReason)
{
    // The declare function makes the mistake on a new Program, and expected is a part of the error
    // text. Some mistakes are visible at the declaring call and others only once the whole program
    // is known, but in either case Build() has to report them.
    struct Case
    {
        const char* name;
        std::function<void(Program&)> declare;
        const char* expected;
    };
    const Case cases[] = {
        {"missing interface method",
         [](Program& p)
         {
             TypeDefId i = p.Class("IRun", {}, TypeKind::kInterface);
             p.b.AddMethod(i, {"Run", p.voidType});
             // Runner lists the interface below but declares no methods, so nothing can fill the
             // slot of Run.
             TypeDefId c = p.Class("Runner", p.objectType);
             p.b.AddInterface(c, p.b.TypeOf(i));
         },
         "Runner does not implement IRun::Run"},
        {"struct containing itself",
         [](Program& p)
         {
             TypeDefId s = p.Class("Loop", {}, TypeKind::kStruct);
             // A struct field is stored by value, so the size of Loop would depend on itself. The
             // same field in a class would be a plain reference.
             p.b.AddField(s, {"self", p.b.TypeOf(s)});
         },
         "contains itself"},
        {"inheritance cycle",
         [](Program& p)
         {
             TypeDefId a = p.Class("A", {});
             TypeDefId b = p.Class("B", p.b.TypeOf(a));
             // B can name A as its parent only after A exists, so the loop A, B, A is closed
             // afterwards by replacing A's empty parent.
             p.b.SetParent(a, p.b.TypeOf(b));
         },
         "inherits from itself"},
        {"generic struct containing itself",
         [](Program& p)
         {
             TypeDefId s = p.Class("S`1", {}, TypeKind::kStruct, {"T"});
             // The field's type is the instance S<T>, not the bare definition, so the search for a
             // containment cycle has to follow generic instances too.
             p.b.AddField(s, {"again", p.b.GenericInstance(s, {p.b.GenericParameter(s, 0)})});
         },
         "contains itself"},
        {"class deriving from an interface",
         [](Program& p)
         {
             TypeDefId i = p.Class("IBase", {}, TypeKind::kInterface);
             p.Class("Derived", p.b.TypeOf(i));
         },
         "which is an interface or a struct"},
        {"wrong generic arity",
         [](Program& p)
         {
             TypeDefId g = p.Class("Pair`2", p.objectType, TypeKind::kClass, {"A", "B"});
             // The returned id is dropped and no member uses it, yet the wrong argument count must
             // still make Build() fail.
             p.b.GenericInstance(g, {p.intType});
         },
         "it takes 2"},
        {"constant without a value",
         [](Program& p)
         {
             TypeDefId c = p.Class("C", p.objectType);
             // A literal field takes no storage, so its value can come only from the declaration,
             // and none is given.
             p.b.AddField(c, {"K", p.intType, kFieldAttributeStatic | kFieldAttributeLiteral});
         },
         "constant field C::K"},
        {"usage slot name", [](Program& p) { p.b.AddUsageSlot("1st"); }, "not a C identifier"},
        {"enum over a string",
         [](Program& p)
         {
             TypeDesc d;
             d.name = "E";
             d.kind = TypeKind::kEnum;
             d.enumUnderlyingType = p.b.Primitive(kQorvTypeString);
             p.b.AddType(p.assembly, d);
         },
         "not an integer"},
        {"method parameter in a field",
         [](Program& p)
         {
             TypeDefId c = p.Class("C", p.objectType);
             // A method's generic parameter has a meaning only inside that method. A field belongs
             // to the type, so there is nothing for index 0 to refer to.
             p.b.AddField(c, {"u", p.b.MethodGenericParameter(0)});
         },
         "names a method's generic parameter"},
        {"code index not added",
         [](Program& p)
         {
             TypeDefId c = p.Class("C", p.objectType);
             MethodDesc m{"M", p.voidType};
             // This program never adds a method pointer, so index 3 names none.
             m.codeIndex = 3;
             p.b.AddMethod(c, m);
         },
         "code, invoker or wrapper index"},
        {"field of a type that cannot be stored",
         [](Program& p)
         {
             TypeDefId c = p.Class("C", p.objectType);
             // A typed reference may live only on the stack in .NET, never inside an object.
             p.b.AddField(c, {"r", p.b.Primitive(kQorvTypeTypedByRef)});
         },
         "cannot be stored in a field"},
        {"one function with two signatures",
         [](Program& p)
         {
             p.b.AddMethodPointer({"Shared"});
             // The same function name now stands in two tables whose entries have different C++
             // function types, and one function cannot have both signatures in the generated
             // registration.
             p.b.AddInvoker({"Shared"});
         },
         "two tables of different function types"},
        {"attribute index not added",
         [](Program& p)
         {
             TypeDesc d;
             d.name = "C";
             d.customAttributeIndex = 4;
             p.b.AddType(p.assembly, d);
         },
         "custom-attribute index 4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new program for each case keeps one mistake from showing up in the next case's error.
        Program p;
        c.declare(p);
        std::string error;
        EXPECT_EQ(p.b.Build(error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// The runtime counts a class's ancestry (itself and System.Object included) in a byte.
TEST(MetadataBuilder, AncestriesDeeperThanTheRuntimesHierarchyDepthAreRefused)
{
    // System.Object counts as one level, so n classes make a chain n + 1 deep. With a limit of
    // 255, 254 classes just fit and 255 are one too many. The chain of 20000 must give the same
    // message, naming the first class over the limit and not the last one declared.
    for (int32_t classes : {kMaximumHierarchyDepth - 1, kMaximumHierarchyDepth, 20000})
    {
        SCOPED_TRACE(classes);
        Program p;
        TypeId parent = p.objectType;
        for (int32_t i = 0; i < classes; ++i)
            parent = p.b.TypeOf(p.Class("C" + std::to_string(i), parent));
        std::string error;
        const std::unique_ptr<BuiltMetadata> built = p.b.Build(error);
        if (classes < kMaximumHierarchyDepth)
        {
            // Checked with a non-null expectation and then skipped, because the refusal checks
            // below apply to the two longer chains.
            EXPECT_NE(built, nullptr) << error;
            continue;
        }
        EXPECT_EQ(built, nullptr);
        EXPECT_NE(error.find("C254 is 256 classes deep with its ancestors; the runtime takes at most 255"),
                  std::string::npos)
            << error;
    }
}

// Returns the encoded vtable entries of one type, each holding a usage kind and an index. They are
// copied out, so the result does not depend on the local file object.
std::vector<uint32_t> VTable(const BuiltMetadata& built, TypeDefId type)
{
    const vm::MetadataFile file =
        vm::MetadataLoader::LoadMetadataFromMemory(built.FileBytes().data(), built.FileBytes().size());
    const QorvTypeDefinition& t = file.Get<QorvTypeDefinition>(built.TypeDefinitionIndex(type));
    std::vector<uint32_t> out;
    // All types share one vtable table; vtableStart is where this type's run of vtableCount
    // entries begins.
    for (int32_t i = 0; i < t.vtableCount; ++i)
        out.push_back(static_cast<uint32_t>(file.Int32At(kMetadataVTableMethods, t.vtableStart + i)));
    return out;
}

TEST(MetadataBuilder, InheritingThroughGenericBases)
{
    // Base`1<T> { virtual T Get(); virtual void Put(T v); }
    Program p;
    TypeDefId base = p.Class("Base`1", p.objectType, TypeKind::kClass, {"T"});
    const TypeId t = p.b.GenericParameter(base, 0);
    // Get and Put take slots 0 and 1 in the order they are declared, which the expected tables
    // below rely on.
    MethodId baseGet = p.b.AddMethod(base, {"Get", t, {}, kNewVirtual});
    MethodId basePut = p.b.AddMethod(base, {"Put", p.voidType, {{"v", t}}, kNewVirtual});

    // Derived`1<U> : Base`1<U> { override U Get(); }: the override matches through U.
    TypeDefId derived = p.Class("Derived`1", {}, TypeKind::kClass, {"U"});
    const TypeId u = p.b.GenericParameter(derived, 0);
    // The parent Base`1<U> is built from Derived's own parameter, which exists only once Derived
    // is declared, so it cannot be passed to Class().
    p.b.SetParent(derived, p.b.GenericInstance(base, {u}));
    MethodId derivedGet = p.b.AddMethod(derived, {"Get", u, {}, kVirtual});

    // Closed : Base`1<int> { override int Get(); new virtual void Put(int v); }
    TypeDefId closed = p.Class("Closed", p.b.GenericInstance(base, {p.intType}));
    // With T = int, the inherited T Get() reads int Get(), so this method takes over slot 0.
    MethodId closedGet = p.b.AddMethod(closed, {"Get", p.intType, {}, kVirtual});
    // The signature equals the inherited Put(int); the new-slot flag alone keeps it from
    // overriding slot 1.
    MethodId closedPut = p.b.AddMethod(closed, {"Put", p.voidType, {{"v", p.intType}}, kNewVirtual});

    std::string error;
    std::unique_ptr<BuiltMetadata> built = p.b.Build(error);
    ASSERT_NE(built, nullptr) << error;
    const QorvMetadataRegistration& r = built->MetadataRegistration();

    // Base's own table names its methods directly.
    EXPECT_EQ(VTable(*built, base),
              (std::vector<uint32_t>{EncodeMetadataUsage(kUsageMethodDef, built->MethodIndex(baseGet)),
                                     EncodeMetadataUsage(kUsageMethodDef, built->MethodIndex(basePut))}));

    // Derived: Get overridden in slot 0; Put is Base<U>.Put, a method instance over Derived's U
    // that the runtime inflates for each instance of Derived.
    const std::vector<uint32_t> dv = VTable(*built, derived);
    ASSERT_EQ(dv.size(), 2u);
    EXPECT_EQ(dv[0], EncodeMetadataUsage(kUsageMethodDef, built->MethodIndex(derivedGet)));
    // The kind has to be settled before the index is used: the index of a method definition would
    // pick an unrelated entry from methodInstances.
    ASSERT_EQ(GetMetadataUsageKind(dv[1]), kUsageMethodRef);
    const QorvMethodInstance& inherited = r.methodInstances[GetMetadataUsageIndex(dv[1])];
    EXPECT_EQ(inherited.methodDefinitionIndex, built->MethodIndex(basePut));
    const QorvType* argument = r.genericInsts[inherited.classInstanceIndex]->typeArguments[0];
    EXPECT_EQ(argument->type, kQorvTypeVar);
    // The argument must be Derived's U. Base's T is also a type parameter and would pass the check
    // on the kind above.
    EXPECT_EQ(argument->data.genericParameterIndex, built->GenericParameterIndex(derived, 0));

    // Closed: Get overridden, Put inherited through Base<int>, the hiding Put in a new slot.
    const std::vector<uint32_t> cv = VTable(*built, closed);
    // Slot 0 is Get, slot 1 the inherited Put and slot 2 the hiding Put; without the new-slot flag
    // there would be two.
    ASSERT_EQ(cv.size(), 3u);
    EXPECT_EQ(cv[0], EncodeMetadataUsage(kUsageMethodDef, built->MethodIndex(closedGet)));
    ASSERT_EQ(GetMetadataUsageKind(cv[1]), kUsageMethodRef);
    const QorvMethodInstance& put = r.methodInstances[GetMetadataUsageIndex(cv[1])];
    EXPECT_EQ(put.methodDefinitionIndex, built->MethodIndex(basePut));
    EXPECT_EQ(r.genericInsts[put.classInstanceIndex]->typeArguments[0]->type, kQorvTypeI4);
    EXPECT_EQ(cv[2], EncodeMetadataUsage(kUsageMethodDef, built->MethodIndex(closedPut)));
}

TEST(MetadataBuilder, ExplicitLayoutAndPackingPlaceFieldsAsDeclared)
{
    Program p;
    TypeDesc d;
    d.name = "ValueType";
    d.parent = p.objectType;
    // Program supplies just System.Object, so the base class of the structs is declared here.
    TypeDefId valueType = p.b.AddType(p.assembly, d);

    // [StructLayout(Explicit)] struct Color32 { [0] int rgba; [0] byte r; [1] byte g; [2] byte b; [3] byte a;
    // }
    TypeDesc color;
    color.name = "Color32";
    color.kind = TypeKind::kStruct;
    color.parent = p.b.TypeOf(valueType);
    color.attributes |= kTypeAttributeExplicitLayout;
    TypeDefId color32 = p.b.AddType(p.assembly, color);
    const TypeId u1 = p.b.Primitive(kQorvTypeU1);
    // The last value is the explicit offset, counted from the start of the struct's data. The
    // layout adds the 16-byte object header, so 0 becomes 16.
    p.b.AddField(color32, {"rgba", p.intType, kFieldAttributePublic, false, std::nullopt, 0});
    const char* names[] = {"r", "g", "b", "a"};
    // The loop index doubles as the offset, so r shares byte 0 with rgba and a lies over its last
    // byte, 3.
    for (int i = 0; i < 4; ++i)
        p.b.AddField(color32, {names[i], u1, kFieldAttributePublic, false, std::nullopt, i});

    // [StructLayout(Pack = 1)] struct Packed { byte tag; long value; }
    TypeDesc packed;
    packed.name = "Packed";
    packed.kind = TypeKind::kStruct;
    packed.parent = p.b.TypeOf(valueType);
    // Without packing, the long would be aligned to 8 and start at 24; with a packing of 1 it
    // follows the tag directly at 17.
    packed.packingSize = 1;
    TypeDefId packedType = p.b.AddType(p.assembly, packed);
    p.b.AddField(packedType, {"tag", u1});
    p.b.AddField(packedType, {"value", p.b.Primitive(kQorvTypeI8)});

    // A class holding both by value: Color32 (4 bytes, align 4) then Packed (9 bytes, align 1).
    TypeDefId holder = p.Class("Holder", p.objectType);
    p.b.AddField(holder, {"color", p.b.TypeOf(color32)});
    p.b.AddField(holder, {"packed", p.b.TypeOf(packedType)});

    std::string error;
    std::unique_ptr<BuiltMetadata> built = p.b.Build(error);
    ASSERT_NE(built, nullptr) << error;
    EXPECT_EQ(built->Layout(color32).fieldOffsets, (std::vector<int32_t>{16, 16, 17, 18, 19}));
    // The five fields overlap, so the size is the header plus the furthest end, 16 + 4 = 20, and
    // not the sum of the fields.
    EXPECT_EQ(built->Layout(color32).instanceSize, 20u);
    EXPECT_EQ(built->Layout(packedType).fieldOffsets, (std::vector<int32_t>{16, 17}));
    EXPECT_EQ(built->Layout(packedType).instanceSize, 25u);
    EXPECT_EQ(built->Layout(holder).fieldOffsets, (std::vector<int32_t>{16, 20}));
    // Packed starts at 20 and ends at 29, which is rounded up to the 8-byte alignment of a class,
    // giving 32.
    EXPECT_EQ(built->Layout(holder).instanceSize, 32u);
    const vm::MetadataFile file =
        vm::MetadataLoader::LoadMetadataFromMemory(built->FileBytes().data(), built->FileBytes().size());
    const QorvTypeDefinition& def = file.Get<QorvTypeDefinition>(built->TypeDefinitionIndex(packedType));
    // The bitfield holds a code for the packing size, not the size itself, so it is masked,
    // shifted and then decoded.
    EXPECT_EQ(PackingSizeFromCode((def.bitfield & kTypeDefinitionPackingMask) >> kTypeDefinitionPackingShift),
              1);
}

TEST(MetadataBuilder, BuildCanRunAgainAfterMoreDeclarations)
{
    Program p;
    std::string error;
    std::unique_ptr<BuiltMetadata> first = p.b.Build(error);
    ASSERT_NE(first, nullptr) << error;
    // Added to the same builder after a build, so Build() must not use up or close the
    // declarations it has read.
    TypeDefId later = p.Class("Later", p.objectType);
    p.b.AddField(later, {"x", p.intType});
    std::unique_ptr<BuiltMetadata> second = p.b.Build(error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(second->Layout(later).fieldOffsets, std::vector<int32_t>{16});
    // The new type and its field need records and names of their own, so the second file has to be
    // larger.
    EXPECT_GT(second->FileBytes().size(), first->FileBytes().size());
    // The first result is untouched and still describes a valid file.
    EXPECT_TRUE(
        vm::MetadataLoader::LoadMetadataFromMemory(first->FileBytes().data(), first->FileBytes().size())
            .IsValid());
}

} // namespace

} // namespace qorv::meta
