// What the model records for the test declarations: layouts as the runtime computes them,
// vtable slots, flags, constants, attributes, internal calls, engine value types and the closure
// of generic instances.
#include <gtest/gtest.h>
#include <cstddef>
#include <set>
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/MetadataLoader.h"
#include "Tools/qorvgen/Tests/GeneratorTestSupport.h"

namespace qorv::gen::test
{

namespace
{

// These tests look things up by name in the declaration model of a generated program and compare
// what it recorded with C++ layouts, literal slot numbers, flags and symbols. The fixture refuses
// to run a test body when generation failed, so the bodies may index the model's tables freely.
// Its helpers turn a name into an index and then into a table entry, and the entries refer to each
// other by index in the same way. One test goes further and reads the emitted metadata back, and
// the last test generates its own program from source text without using the fixture.
class TestModel : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so a failed generation
    // shows its diagnostics once instead of a trail of bad lookups.
    void SetUp() override { ASSERT_TRUE(p.Succeeded()) << p.diagnostics.Text(); }
    // Returns an index into m.types, which is also the form in which attributes and type
    // references name a definition.
    int32_t Type(const char* name) { return TypeNamed(m, name); }
    const ModelField& Field(const char* type, const char* name)
    {
        return m.fields[FieldNamed(m, Type(type), name)];
    }
    // The parameter count is part of the lookup, so a method that takes parameters must be asked
    // for with its count; leaving it out asks for the one with none.
    const ModelMethod& Method(const char* type, const char* name, size_t parameters = 0)
    {
        return m.methods[MethodNamed(m, Type(type), name, parameters)];
    }

    // Both members are references, so the program behind TestProgram() has to outlive the fixture.
    const GeneratedProgram& p = TestProgram();
    const DeclarationModel& m = TestProgram().model;
};

// The C++ mirror of Game.Items.Magnet's instance layout on this host (object header, the
// string of Game.Item, then Magnet's own fields).
struct Vector3Mirror
{
    // Twelve bytes with an alignment of four, so a byte-sized field can follow directly without
    // padding.
    float x, y, z;
};
// The value comes before the flag. Both are single bytes, so the struct takes two bytes and has an
// alignment of one.
struct NullableLaneMirror
{
    uint8_t value;
    bool hasValue;
};
// With 8-byte pointers, index ends at 12 and current starts at 16, which makes 24 bytes with four
// of padding in the middle.
struct EnumeratorMirror
{
    void* list;
    int32_t index;
    void* current;
};
// Field order matters, since the compiler derives the expected offsets from it. With 8-byte
// pointers, name is at 16, pull at 24, lane at 36, grid at 40 after two bytes of padding, cursor
// at 64 and onPull at 88, for a size of 96.
struct MagnetMirror
{
    void* klass;
    void* monitor;
    void* name;
    Vector3Mirror pull;
    NullableLaneMirror lane;
    void* grid;
    void* sparkle;
    void* box;
    EnumeratorMirror cursor;
    void* onPull;
};

TEST_F(TestModel, LayoutsAreThoseOfTheEquivalentCppStructs)
{
    // The mirror spells the object header as two pointers. If the runtime's header had another
    // size, every expected offset would be shifted, so this stops the build instead.
    static_assert(sizeof(void*) * 2 == vm::kObjectHeaderSize);
    const ModelType& magnet = m.types[Type("Game.Items.Magnet")];
    EXPECT_EQ(magnet.layout.instanceSize, sizeof(MagnetMirror));
    // Offsets count from the start of the object, header included, which is why offsetof on the
    // whole mirror can be compared directly.
    EXPECT_EQ(Field("Game.Items.Magnet", "pull").offset, static_cast<int32_t>(offsetof(MagnetMirror, pull)));
    EXPECT_EQ(Field("Game.Items.Magnet", "lane").offset, static_cast<int32_t>(offsetof(MagnetMirror, lane)));
    EXPECT_EQ(Field("Game.Items.Magnet", "grid").offset, static_cast<int32_t>(offsetof(MagnetMirror, grid)));
    EXPECT_EQ(Field("Game.Items.Magnet", "cursor").offset,
              static_cast<int32_t>(offsetof(MagnetMirror, cursor)));
    EXPECT_EQ(Field("Game.Items.Magnet", "onPull").offset,
              static_cast<int32_t>(offsetof(MagnetMirror, onPull)));

    // A value type's boxed size includes the header; its value is the mirror.
    EXPECT_EQ(m.types[Type("Game.Vector3")].layout.instanceSize,
              vm::kObjectHeaderSize + sizeof(Vector3Mirror));
    // Generic instances have layouts of their own.
    const ModelTypeRef* nullable = nullptr;
    // An instance has no fixed index, so it is searched for by its full name. With 8-byte pointers
    // the expected size is 16 + 2 = 18, which shows that a boxed size is not rounded up to pointer
    // alignment.
    for (const ModelGenericInstance& gi : m.genericInstances)
        if (m.FullName(gi.type) == "System.Nullable`1<Game.Lane>")
        {
            nullable = &m.Ref(gi.type);
            EXPECT_EQ(gi.layout.instanceSize, vm::kObjectHeaderSize + sizeof(NullableLaneMirror));
        }
    // Without this check the test would pass when the loop found no match and so compared nothing.
    EXPECT_NE(nullable, nullptr);
    // Reaches the layout through the field's type reference instead of a search: 16 + 24 = 40
    // bytes with 8-byte pointers.
    EXPECT_EQ(m.LayoutOf(m.fields[FieldNamed(m, Type("Game.Items.Magnet"), "cursor")].type)->instanceSize,
              vm::kObjectHeaderSize + sizeof(EnumeratorMirror));

    // Statics: one block per class, thread statics apart.
    EXPECT_EQ(Field("Game.Item", "Created").offset, 0);
    // A thread static records this marker in place of a position, so the offset must not be used
    // as one; its storage is counted in threadStaticFieldsSize.
    EXPECT_EQ(Field("Game.Item", "PerThread").offset, kThreadStaticFieldOffset);
    EXPECT_TRUE(Field("Game.Item", "PerThread").threadStatic);
    EXPECT_EQ(m.types[Type("Game.Item")].layout.threadStaticFieldsSize, sizeof(int32_t));
}

TEST_F(TestModel, OverridesShareTheirBaseSlotAndInterfaceMethodsBecomeSealedVirtuals)
{
    const ModelMethod& toString = Method("System.Object", "ToString");
    // A literal slot number pins the order of System.Object's virtual methods, so reordering those
    // declarations fails here.
    EXPECT_EQ(toString.slot, 3);
    EXPECT_EQ(Method("Game.Coin", "get_Value").slot, Method("Game.Item", "get_Value").slot);
    // baseMethod is an index into m.methods, like the result of MethodNamed.
    EXPECT_EQ(Method("Game.Coin", "get_Value").baseMethod, MethodNamed(m, Type("Game.Item"), "get_Value"));
    EXPECT_EQ(Method("Game.Coin", "Describe", 3).slot, Method("Game.Item", "Describe", 3).slot);
    // The finalizer overrides a method of the root class, so the slot has to carry through the
    // whole chain of bases.
    EXPECT_EQ(Method("Game.Coin", "Finalize").slot, Method("System.Object", "Finalize").slot);
    EXPECT_TRUE(m.types[Type("Game.Coin")].hasFinalizer);

    // A public method that implements an interface is virtual, final and takes a new slot.
    const ModelMethod& run = Method("Game.Coin", "Run");
    // Masking first leaves out visibility and other bits, so only these three are required to be
    // set.
    EXPECT_EQ(run.flags & (kMethodAttributeVirtual | kMethodAttributeFinal | kMethodAttributeNewSlot),
              kMethodAttributeVirtual | kMethodAttributeFinal | kMethodAttributeNewSlot);
    // 0xFFFF is the mark for having no slot, as TryGet shows below.
    EXPECT_NE(run.slot, 0xFFFF);
    // Explicit implementations are private and named after the interface.
    const ModelMethod& dispose = Method("Game.Coin", "System.IDisposable.Dispose");
    // Visibility is one value stored under a mask, not a set of independent bits, so the masked
    // value is compared whole.
    EXPECT_EQ(dispose.flags & kMethodAttributeVisibilityMask, kMethodAttributePrivate);
    // Fatal because the next line reads element 0.
    ASSERT_EQ(dispose.implements.size(), 1u);
    EXPECT_EQ(dispose.implements[0].method, MethodNamed(m, Type("System.IDisposable"), "Dispose"));
    // Non-virtual methods have no slot.
    EXPECT_EQ(Method("Game.Coin", "TryGet", 2).slot, 0xFFFF);
    // The total depends on the virtual methods of Coin and its bases, so adding one to the test
    // declarations changes this number.
    EXPECT_EQ(m.types[Type("Game.Coin")].vtableCount, 14);
}

TEST_F(TestModel, ConstantsDefaultsAndFlags)
{
    EXPECT_EQ(Field("Game.Lane", "Middle").value->bits, 5u);
    // Right and Both share the value 6, so a duplicate enum value is kept under each name.
    EXPECT_EQ(Field("Game.Lane", "Right").value->bits, 6u);
    EXPECT_EQ(Field("Game.Lane", "Both").value->bits, 6u);
    EXPECT_EQ(Field("Game.Lane", "Both").value->element, kQorvTypeU1);
    // -(2^40) does not fit in 32 bits, so a constant truncated on its way into the model would be
    // caught.
    EXPECT_EQ(Field("Game.Item", "Big").value->Signed(), -(int64_t{1} << 40));
    EXPECT_EQ(Field("Game.Item", "DefaultName").value->text, "item");
    // Signed() has to sign-extend: the same 32 bits read as unsigned would give 2147483648.
    EXPECT_EQ(Field("System.Int32", "MinValue").value->Signed(), INT32_MIN);
    // The constant is narrowed to float before comparing, because 0.00001 has no exact binary form
    // and differs between float and double.
    EXPECT_FLOAT_EQ(static_cast<float>(Field("Game.Vector3", "kEpsilon").value->real), 0.00001f);

    const ModelMethod& describe = Method("Game.Item", "Describe", 3);
    EXPECT_EQ(describe.parameters[0].defaultValue->Signed(), 1);
    // An enum default is stored as its underlying number, not as a reference to the member.
    EXPECT_EQ(describe.parameters[1].defaultValue->bits, 5u); // Lane.Middle
    EXPECT_EQ(describe.parameters[2].defaultValue->element, kQorvTypeObject);
    EXPECT_TRUE(describe.parameters[0].attributes & kParamAttributeOptional);

    const ModelMethod& tryGet = Method("Game.Coin", "TryGet", 2);
    // An out parameter shows up twice, as a by-reference type and as an attribute bit; the type
    // alone would not tell it from ref.
    EXPECT_EQ(m.Ref(tryGet.parameters[0].type).kind, TypeRefKind::kByRef);
    EXPECT_TRUE(tryGet.parameters[0].attributes & kParamAttributeOut);
    // A params array sets a flag of its own and also gains the attribute that marks it in
    // metadata.
    EXPECT_TRUE(tryGet.parameters[1].isParams);
    ASSERT_EQ(tryGet.parameters[1].customAttributes.size(), 1u);
    EXPECT_EQ(tryGet.parameters[1].customAttributes[0].type, Type("System.ParamArrayAttribute"));

    EXPECT_TRUE(m.types[Type("Game.Inventory")].attributes & kTypeAttributeSerializable);
    EXPECT_EQ(Field("Game.Inventory", "cache").attributes & 0x0080, 0x0080); // NotSerialized
    EXPECT_TRUE(m.types[Type("Game.Util")].isStatic);
    // That flag lets a runtime initialise a type early, whereas an explicit class constructor must
    // run at its precise moment, so the two exclude each other.
    EXPECT_FALSE(m.types[Type("Game.Item")].attributes &
                 kTypeAttributeBeforeFieldInit); // has a class constructor
    EXPECT_TRUE(Method("Game.SerializeField", ".ctor").implicitConstructor);
}

TEST_F(TestModel, AttributesKeepTheirArguments)
{
    const ModelMethod& shine = Method("Game.Coin", "Shine");
    ASSERT_EQ(shine.customAttributes.size(), 1u);
    const ModelAttribute& a = shine.customAttributes[0];
    EXPECT_EQ(a.type, Type("Game.FastAttribute"));
    // The two positional arguments select the constructor with two parameters, and the model
    // stores its method index.
    EXPECT_EQ(a.constructor, MethodNamed(m, Type("Game.FastAttribute"), ".ctor", 2));
    ASSERT_EQ(a.positional.size(), 2u);
    EXPECT_EQ(a.positional[0].Signed(), 3);
    EXPECT_EQ(a.positional[1].text, "shiny");
    ASSERT_EQ(a.named.size(), 3u);
    // Named arguments are checked by position, so their order counts. isProperty tells a property
    // such as Label from a field such as Speed, which metadata encodes differently.
    EXPECT_EQ(a.named[0].name, "Speed");
    EXPECT_FALSE(a.named[0].isProperty);
    EXPECT_EQ(a.named[1].name, "Label");
    EXPECT_TRUE(a.named[1].isProperty);
    EXPECT_EQ(a.named[1].value.text, "gold");
    // A typeof argument is held as a type reference, so it takes one more step to reach the
    // definition.
    EXPECT_EQ(m.Ref(a.named[2].value.typeOf).definition, Type("Game.Coin"));
    EXPECT_EQ(Field("Game.Inventory", "coins").customAttributes.at(0).type, Type("Game.SerializeField"));
    // Assembly data is addressed by index, so the order in which assemblies enter the model
    // matters to these checks.
    EXPECT_EQ(m.assemblies[1].customAttributes.at(0).positional.at(0).text, "runner");
    EXPECT_EQ(m.assemblies[1].culture, "en-GB");
    EXPECT_EQ(m.assemblies[0].version[0], 2);
}

TEST_F(TestModel, InternalCallsAndEngineValueTypes)
{
    const ModelMethod& shine = Method("Game.Coin", "Shine");
    EXPECT_EQ(shine.externKind, ExternKind::kInternalCall);
    // The name joins the full type name, the method and the full parameter types with no space
    // after commas, so overloads differ. The return type is left out.
    EXPECT_EQ(shine.internalCallName, "Game.Coin::Shine()");
    EXPECT_EQ(Method("Game.Vector3", "Normalize", 1).internalCallName,
              "Game.Vector3::Normalize(Game.Vector3)");
    EXPECT_EQ(Method("Game.Util", "Max", 2).internalCallName, "Game.Util::Max(System.Int32,System.Int32)");
    // The core library binds its internal calls to the runtime's functions directly.
    const ModelMethod& getType = Method("System.Object", "GetType");
    // A direct call carries the qualified C++ function in nativeFunction.
    EXPECT_EQ(getType.externKind, ExternKind::kDirectCall);
    EXPECT_EQ(getType.nativeFunction, "qorv::icalls::mscorlib::System::Object::GetType");
    EXPECT_EQ(Method("System.Object", "ToString").externKind, ExternKind::kNone);

    const ModelType& vector3 = m.types[Type("Game.Vector3")];
    EXPECT_EQ(vector3.nativeType, "Vector3f");
    EXPECT_EQ(vector3.nativeHeader, "Runtime/Math/Vector3.h");
}

TEST_F(TestModel, ClosureHoldsEveryInstanceTheProgramReaches)
{
    std::set<std::string> instances;
    for (const ModelGenericInstance& gi : m.genericInstances)
    {
        // A closed instance has no generic parameter left in its arguments, at any depth.
        EXPECT_TRUE(m.IsClosed(gi.type));
        instances.insert(m.FullName(gi.type));
    }
    // Some entries take several steps: a field of type List<Item> leads to the enumerator it
    // returns, and that leads to the interface it implements. Only presence is tested, so further
    // instances do no harm.
    for (const char* expected : {
             "Game.Box`1<Game.Coin>",                                   // instantiate
             "System.Collections.Generic.List`1<Game.Coin>",            // instantiate
             "System.Collections.Generic.List`1<Game.Item>",            // a field's type
             "System.Collections.Generic.List`1/Enumerator<Game.Item>", // returned by List<Item>
             "System.Collections.Generic.IEnumerator`1<Game.Item>",     // interface of that enumerator
             "System.Collections.Generic.IEnumerable`1<Game.Coin>",     // interface of List<Coin>
             "System.Collections.Generic.List`1<Game.Items.Magnet>",    // field of Enumerator<Magnet>
             "System.Nullable`1<Game.Lane>",
             "System.Action`1<Game.Items.Magnet>",
             "Game.ICollector`1<Game.Item>",
         })
        EXPECT_TRUE(instances.count(expected)) << expected;

    // Every method with code of a class instance gets its own converted code, and so does the
    // instantiated generic method.
    std::set<std::string> symbols;
    for (const ModelMethodInstance& mi : m.methodInstances)
    {
        // insert reports false for a symbol already present, so two method instances that would
        // share one C++ name fail here.
        EXPECT_TRUE(symbols.insert(mi.symbol).second) << mi.symbol;
        EXPECT_FALSE(mi.invokerSymbol.empty());
    }
    // A generic method's own arguments follow a double underscore, while the arguments of its
    // declaring type follow the method name after a single one.
    EXPECT_TRUE(symbols.count("Game_Util_Pick__String"));
    EXPECT_TRUE(symbols.count("Game_Box_1_Get_Game_Coin"));
    EXPECT_TRUE(symbols.count("System_Collections_Generic_List_1_Add_Game_Item"));
    // Box<Coin> closes the type's parameter but not Convert's own, so there is no concrete code to
    // emit.
    EXPECT_FALSE(symbols.count("Game_Box_1_Convert_Game_Coin")); // a generic method nobody instantiated
}

TEST_F(TestModel, GenericParameterConstraintsReachTheFile)
{
    const std::vector<uint8_t>& bytes = p.metadata->FileBytes();
    const vm::MetadataFile file = vm::MetadataLoader::LoadMetadataFromMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(file.IsValid());
    // Walks from the type definition to its generic container and then to the first parameter, so
    // it needs a generic type and says nothing about later parameters.
    auto flags = [&](const char* type)
    {
        const QorvTypeDefinition& def = file.Get<QorvTypeDefinition>(m.types[Type(type)].definitionIndex);
        const QorvGenericContainer& c = file.Get<QorvGenericContainer>(def.genericContainerIndex);
        return file.Get<QorvGenericParameter>(c.genericParameterStart).flags;
    };
    // A value type can always be default-constructed, so the struct constraint sets both bits.
    EXPECT_EQ(flags("System.Nullable`1"), kGenericParameterValueType | kGenericParameterDefaultConstructor);
    EXPECT_EQ(flags("Game.ICollector`1"), kGenericParameterReferenceType);
    // Box is constrained by a class, which is recorded in the constraint list and sets no flag.
    EXPECT_EQ(flags("Game.Box`1"), 0);
    const ModelType& box = m.types[Type("Game.Box`1")];
    ASSERT_EQ(box.genericParameters[0].constraints.size(), 1u);
    // The constraint is an index of a type reference. The lambda builds an equal reference as the
    // lookup key, and at() throws if the model never recorded one.
    EXPECT_EQ(box.genericParameters[0].constraints[0], m.typeRefLookup.at(
                                                           [&]
                                                           {
                                                               ModelTypeRef r;
                                                               r.kind = TypeRefKind::kDefinition;
                                                               r.definition = Type("Game.Item");
                                                               return r;
                                                           }()));
}

TEST_F(TestModel, SymbolsAreUniqueIdentifiers)
{
    std::set<std::string> symbols;
    // The fatal assertion needs a function returning void, and it leaves only this lambda, so the
    // loops go on with the next symbol.
    auto check = [&](const std::string& s)
    {
        ASSERT_FALSE(s.empty());
        EXPECT_TRUE(symbols.insert(s).second) << s;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold.
        for (char c : s)
            EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)) || c == '_') << s;
    };
    for (const ModelType& t : m.types)
        check(t.symbol);
    // Methods go into the same set as types, so a method's symbol may not equal a type's either.
    for (const ModelMethod& method : m.methods)
        check(method.symbol);
    // The backtick becomes an underscore, the dot of .ctor adds no second one, and the parameter
    // type is appended to tell overloads apart.
    EXPECT_EQ(Method("System.Collections.Generic.List`1", ".ctor", 1).symbol,
              "System_Collections_Generic_List_1_ctor_Int32");
    // An invoker is named after the signature: the return type, then one word for each parameter,
    // with a by-reference one reduced to Ref.
    EXPECT_EQ(Method("Game.Coin", "Bump", 3).invokerSymbol, "Invoker_Void_Ref_Char_Single");
}

TEST(DeclarationModelNames, ResolutionThroughUsingsAliasesNestingAndGenericParameters)
{
    std::unique_ptr<GeneratedProgram> program = GenerateWithCore(R"(
        using Gen = System.Collections.Generic;
        using IntList = System.Collections.Generic.List<int>;
        namespace Outer.Inner
        {
            public class Holder<T>
            {
                public Gen.List<T> items;
                public IntList numbers;
                public Node first;
                public Outer.Inner.Holder<string>.Node other;
                public class Node { public T value; public Node next; }
                public U Map<U>(T value, System.Action<U> done);
            }
        }
        namespace Outer
        {
            public class User { public Inner.Holder<int> holder; }
        }
    )");
    ASSERT_TRUE(program->Succeeded()) << program->diagnostics.Text();
    // A reference into the program, which must therefore stay alive until the end of the test.
    const DeclarationModel& model = program->model;
    const int32_t holder = TypeNamed(model, "Outer.Inner.Holder`1");
    const int32_t node = TypeNamed(model, "Outer.Inner.Holder`1/Node");
    EXPECT_EQ(model.FullName(model.fields[FieldNamed(model, holder, "items")].type),
              "System.Collections.Generic.List`1<T>");
    EXPECT_EQ(model.FullName(model.fields[FieldNamed(model, holder, "numbers")].type),
              "System.Collections.Generic.List`1<System.Int32>");
    // Inside Holder<T>, a bare Node means the Node of that same T, so the outer argument is
    // supplied implicitly.
    EXPECT_EQ(model.FullName(model.fields[FieldNamed(model, holder, "first")].type),
              "Outer.Inner.Holder`1/Node<T>");
    // The argument is written on Holder but ends up on Node, which carries the outer parameters
    // itself.
    EXPECT_EQ(model.FullName(model.fields[FieldNamed(model, holder, "other")].type),
              "Outer.Inner.Holder`1/Node<System.String>");
    // The nested type repeats its outer type's parameter and sees it as its own.
    EXPECT_EQ(model.types[node].genericParameters.size(), 1u);
    // The definition of a type parameter reference is its owner, here Node and not Holder.
    EXPECT_EQ(model.Ref(model.fields[FieldNamed(model, node, "value")].type).definition, node);
    const ModelMethod& map = model.methods[MethodNamed(model, holder, "Map", 2)];
    EXPECT_EQ(model.Ref(map.returnType).kind, TypeRefKind::kMethodGenericParameter);
    // Inner.Holder is only partly qualified and is found by way of the enclosing namespace Outer.
    EXPECT_EQ(model.FullName(model.fields[FieldNamed(model, TypeNamed(model, "Outer.User"), "holder")].type),
              "Outer.Inner.Holder`1<System.Int32>");
}

} // namespace

} // namespace qorv::gen::test
