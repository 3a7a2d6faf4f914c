// Class relations and made classes, member iteration, type names in the four formats, reflection
// objects and custom attributes, field values and constants, enum values and delegates, over a
// started runtime.
#include <gtest/gtest.h>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/AssemblyName.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Delegate.h"
#include "Libraries/libqorv/vm/Enum.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Parameter.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::vm::test
{

namespace
{

// The helpers turn ids of the built program into runtime classes, methods and fields, so a test
// can name what it needs in one expression.
class ReflectionTest : public StartedRuntimeTest
{
protected:
    QorvClass* ArrayOf(QorvClass* element, uint32_t rank = 1) { return Class::GetArrayClass(element, rank); }
    QorvClass* Nullable(QorvClass* argument)
    {
        // The instance lookup takes an array of argument types and its length; the address of this
        // one local serves as an array of length 1.
        const QorvType* type = argument->byValueType;
        return MetadataCache::GetGenericInstanceClass(qorv_defaults.genericNullableClass, &type, 1);
    }
    // System.Collections.Generic.Dictionary`2 over System.String and System.Int32.
    QorvClass* DictionaryOfStringInt()
    {
        // The order of the arguments decides the instance: String is the key type and Int32 the
        // value type, as the expected names in the type name test show.
        const QorvType* arguments[] = {qorv_defaults.stringClass->byValueType,
                                       qorv_defaults.int32Class->byValueType};
        return MetadataCache::GetGenericInstanceClass(ClassOf(m_Program->dictionary), arguments, 2);
    }
    QorvField* FieldNamed(QorvClass* klass, const char* name) { return Class::GetFieldFromName(klass, name); }
    const QorvMethod* MethodOf(meta::MethodId id) const
    {
        // An id from the builder is no runtime index. The built metadata translates it first, and
        // the cache then answers the runtime's method record for that index.
        return MetadataCache::GetMethodFromDefinition(m_Built->MethodIndex(id));
    }
};

TEST_F(ReflectionTest, Assignability)
{
    const QorvDefaults& d = qorv_defaults;
    QorvClass* animal = ClassOf(m_Program->animal);
    QorvClass* dog = ClassOf(m_Program->dog);
    QorvClass* cloneable = ClassOf(m_Program->cloneable);
    QorvClass* lane = ClassOf(m_Program->lane);         // enum over System.Byte
    QorvClass* negative = ClassOf(m_Program->negative); // enum over System.SByte
    // A row reads as target <- source. Integer array elements match when their widths agree,
    // whatever their sign, and an enum element counts as its underlying type. So UInt32[] goes
    // into Int32[], and Lane[] into Byte[], while Int16[] and Single[] do not go into Int32[].
    const struct
    {
        const char* name;
        QorvClass* target;
        QorvClass* source;
        bool assignable;
    } cases[] = {
        {"Object <- Dog", d.objectClass, dog, true},
        {"Object <- Int32", d.objectClass, d.int32Class, true},
        {"Animal <- Dog", animal, dog, true},
        {"Dog <- Animal", dog, animal, false},
        {"Dog <- Dog", dog, dog, true},
        {"ICloneable <- Int32[] (through System.Array)", cloneable, ArrayOf(d.int32Class), true},
        {"ICloneable <- Dog", cloneable, dog, false},
        {"Int32[] <- UInt32[]", ArrayOf(d.int32Class), ArrayOf(d.uint32Class), true},
        {"UInt32[] <- Int32[]", ArrayOf(d.uint32Class), ArrayOf(d.int32Class), true},
        {"SByte[] <- Byte[]", ArrayOf(d.sbyteClass), ArrayOf(d.byteClass), true},
        {"Int64[] <- UInt64[]", ArrayOf(d.int64Class), ArrayOf(d.uint64Class), true},
        {"IntPtr[] <- UIntPtr[]", ArrayOf(d.intPtrClass), ArrayOf(d.uintPtrClass), true},
        {"Byte[] <- Lane[] (enum over byte)", ArrayOf(d.byteClass), ArrayOf(lane), true},
        {"SByte[] <- Negative[] (enum over sbyte)", ArrayOf(d.sbyteClass), ArrayOf(negative), true},
        {"Int32[] <- Int16[]", ArrayOf(d.int32Class), ArrayOf(d.int16Class), false},
        {"Int32[] <- Int64[]", ArrayOf(d.int32Class), ArrayOf(d.int64Class), false},
        {"Int32[] <- Single[]", ArrayOf(d.int32Class), ArrayOf(d.singleClass), false},
        {"Object[] <- String[]", ArrayOf(d.objectClass), ArrayOf(d.stringClass), true},
        {"Animal[] <- Dog[]", ArrayOf(animal), ArrayOf(dog), true},
        {"Dog[] <- Animal[]", ArrayOf(dog), ArrayOf(animal), false},
        {"Object[] <- Int32[]", ArrayOf(d.objectClass), ArrayOf(d.int32Class), false},
        {"Int32[,] <- Int32[]", ArrayOf(d.int32Class, 2), ArrayOf(d.int32Class), false},
        {"Object <- Int32[,]", d.objectClass, ArrayOf(d.int32Class, 2), true},
        {"Nullable<Int32> <- Int32", Nullable(d.int32Class), d.int32Class, true},
        {"Nullable<Int32> <- Int64", Nullable(d.int32Class), d.int64Class, false},
    };
    // The table holds pairs that look alike but differ: Object takes a boxed Int32, yet Object[]
    // refuses Int32[], because array covariance is for reference elements. The row's name is
    // printed on failure, as the class pointers alone would say little.
    for (const auto& c : cases)
        EXPECT_EQ(Class::IsAssignableFrom(c.target, c.source), c.assignable) << c.name;
}

TEST_F(ReflectionTest, SubclassesAndMadeClasses)
{
    QorvClass* animal = ClassOf(m_Program->animal);
    QorvClass* dog = ClassOf(m_Program->dog);
    QorvClass* cloneable = ClassOf(m_Program->cloneable);
    QorvClass* ints = Class::GetArrayClass(qorv_defaults.int32Class, 1);
    // With the third argument false only base classes are followed, and a class counts as a
    // subclass of itself here, unlike in the usual managed meaning of the word.
    EXPECT_TRUE(Class::IsSubclassOf(dog, dog, false));
    EXPECT_TRUE(Class::IsSubclassOf(dog, animal, false));
    EXPECT_FALSE(Class::IsSubclassOf(animal, dog, false));
    EXPECT_TRUE(Class::IsSubclassOf(dog, qorv_defaults.objectClass, false));
    // The third argument set to true lets interfaces count as well. An Int32 array reaches
    // ICloneable through its base class, and Dog, which does not implement it, still answers
    // false.
    EXPECT_TRUE(Class::IsSubclassOf(ints, cloneable, true)); // declared by System.Array
    EXPECT_FALSE(Class::IsSubclassOf(dog, cloneable, true));

    // A pointer class is made on request from its element: the name is the element's name with a
    // star added, and the namespace is the element's own.
    QorvClass* pointer = Class::GetPtrClass(qorv_defaults.int32Class);
    EXPECT_STREQ(pointer->name, "Int32*");
    EXPECT_STREQ(pointer->namespaceName, "System");
    EXPECT_EQ(pointer->byValueType->type, kQorvTypePtr);
    // A class has two type records, the plain one and a by-reference one. The second must carry
    // the byref mark for a made class too.
    EXPECT_TRUE(pointer->thisType->byref);
    EXPECT_EQ(pointer->elementClass, qorv_defaults.int32Class);
    // A second request must answer the same record, because classes are compared by pointer.
    EXPECT_EQ(Class::GetPtrClass(qorv_defaults.int32Class), pointer);
    EXPECT_EQ(Type::GetName(pointer->byValueType, QorvTypeNameFormat::Reflection), "System.Int32*");

    QorvClass* box = ClassOf(m_Program->box);
    // Box`1 is the generic definition, so it has a container that lists its type parameters. Index
    // 0 is its single parameter T.
    const QorvGenericContainer* container = Class::GetGenericContainer(box);
    ASSERT_NE(container, nullptr);
    const QorvGenericParameter* parameter = GenericContainer::GetGenericParameter(container, 0);
    QorvClass* t = Class::FromGenericParameter(parameter);
    EXPECT_STREQ(t->name, "T");
    EXPECT_EQ(t->byValueType->type, kQorvTypeVar);
    // The class made for a type parameter belongs to the image of the type that declares it.
    EXPECT_EQ(t->image, box->image);
    EXPECT_EQ(t->parent, qorv_defaults.objectClass);
    // The class for T has Object as its parent and still answers true as an interface, so code
    // that branches on IsInterface also meets type parameters.
    EXPECT_TRUE(Class::IsInterface(t));
    // Here as well the class is made once per parameter and then found again.
    EXPECT_EQ(Class::FromGenericParameter(parameter), t);
}

TEST_F(ReflectionTest, MembersAreIteratedInDeclarationOrder)
{
    QorvClass* marked = ClassOf(m_Program->marked);
    std::vector<std::string> names;
    void* cursor = nullptr;
    while (const QorvField* field = Class::GetFields(marked, &cursor))
        names.push_back(field->name);
    EXPECT_EQ(names, (std::vector<std::string>{"tagged", "plain"}));
    names.clear();
    // The cursor must go back to null before another kind of member is walked, since its value
    // belongs to the finished walk over the fields.
    cursor = nullptr;
    while (const QorvMethod* method = Class::GetMethods(marked, &cursor))
        names.push_back(method->name);
    // Constructors are listed among the methods at the place where they were declared, and a name
    // with a leading dot gets no special treatment.
    EXPECT_EQ(names, (std::vector<std::string>{"Run", ".ctor", ".x", "Optional", "Configure"}));
    // Inherited members are not listed; a class without nested types lists none.
    cursor = nullptr;
    // Dog inherits the field name from Animal, but the walk starts with Dog's own lane and ends
    // after it.
    EXPECT_EQ(Class::GetFields(ClassOf(m_Program->dog), &cursor)->name, std::string("lane"));
    EXPECT_EQ(Class::GetFields(ClassOf(m_Program->dog), &cursor), nullptr);
    cursor = nullptr;
    EXPECT_EQ(Class::GetNestedTypes(ClassOf(m_Program->outer), &cursor), ClassOf(m_Program->inner));
    cursor = nullptr;
    // The instance Box<Int32> is a type and not a definition, so its class is found through the
    // type index and not through a definition id.
    QorvClass* boxOfInt = MetadataCache::GetClassFromTypeIndex(m_Built->TypeIndex(m_Program->boxOfInt));
    EXPECT_EQ(Class::GetNestedTypes(boxOfInt, &cursor), nullptr);
    cursor = nullptr;
    // System.Array declares ICloneable itself, so the walk over its interfaces starts with that
    // interface.
    EXPECT_EQ(Class::GetInterfaces(qorv_defaults.arrayClass, &cursor), ClassOf(m_Program->cloneable));

    // Lookups by name reach base classes; -1 matches any parameter count.
    EXPECT_EQ(Class::GetMethodFromName(ClassOf(m_Program->dog), "ToString", -1)->declaringClass,
              qorv_defaults.objectClass);
    // A field found through a derived class still names the class that declares it as its parent:
    // Dog answers Animal's field record.
    EXPECT_EQ(Class::GetFieldFromName(ClassOf(m_Program->dog), "name")->parent, ClassOf(m_Program->animal));
    // Speak takes one Int32, so index 0 answers its type and index 1 is already past the end and
    // answers null.
    EXPECT_EQ(Method::GetParam(MethodOf(m_Program->dogSpeak), 1), nullptr);
    EXPECT_EQ(Method::GetParam(MethodOf(m_Program->dogSpeak), 0)->type, kQorvTypeI4);
    // Dog inherits Finalize from Object, yet it has no finaliser: the root's own Finalize does not
    // count, only one that a class below it brings.
    EXPECT_EQ(Class::GetFinalizer(ClassOf(m_Program->dog)), nullptr);
    ASSERT_NE(Class::GetFinalizer(ClassOf(m_Program->finalizable)), nullptr);
    EXPECT_STREQ(Class::GetFinalizer(ClassOf(m_Program->finalizable))->name, "Finalize");
}

TEST_F(ReflectionTest, TypeNamesInTheFourFormats)
{
    // The display name of the core assembly is asked for and not written out, so the expected
    // strings below hold whatever version or key that name contains.
    const std::string corlib = AssemblyName::GetClassAssemblyName(qorv_defaults.objectClass);
    const QorvType* definition = ClassOf(m_Program->dictionary)->byValueType;
    const QorvType* instance = DictionaryOfStringInt()->byValueType;
    const QorvType* nested = ClassOf(m_Program->inner)->byValueType;
    const QorvType* int32 = qorv_defaults.int32Class->byValueType;
    // Plain writes angle brackets, drops the arity mark and joins nested types with a dot.
    // Reflection keeps the arity, uses square brackets and joins with a plus. FullName adds the
    // assembly to each argument, and AssemblyQualified also adds the type's own. A bare definition
    // lists its parameters in the first two formats but not in the last two.
    const struct
    {
        const QorvType* type;
        QorvTypeNameFormat format;
        std::string expected;
    } cases[] = {
        {definition, QorvTypeNameFormat::Plain, "System.Collections.Generic.Dictionary<TKey,TValue>"},
        {definition, QorvTypeNameFormat::Reflection, "System.Collections.Generic.Dictionary`2[TKey,TValue]"},
        {definition, QorvTypeNameFormat::FullName, "System.Collections.Generic.Dictionary`2"},
        {definition, QorvTypeNameFormat::AssemblyQualified,
         "System.Collections.Generic.Dictionary`2, " + corlib},
        {instance, QorvTypeNameFormat::Plain,
         "System.Collections.Generic.Dictionary<System.String,System.Int32>"},
        {instance, QorvTypeNameFormat::Reflection,
         "System.Collections.Generic.Dictionary`2[System.String,System.Int32]"},
        {instance, QorvTypeNameFormat::FullName,
         "System.Collections.Generic.Dictionary`2[[System.String, " + corlib + "],[System.Int32, " + corlib +
             "]]"},
        {instance, QorvTypeNameFormat::AssemblyQualified,
         "System.Collections.Generic.Dictionary`2[[System.String, " + corlib + "],[System.Int32, " + corlib +
             "]], " + corlib},
        {int32, QorvTypeNameFormat::Plain, "System.Int32"},
        {int32, QorvTypeNameFormat::AssemblyQualified, "System.Int32, " + corlib},
        {nested, QorvTypeNameFormat::Reflection, "Game.Outer+Inner"},
        {nested, QorvTypeNameFormat::Plain, "Game.Outer.Inner"},
        {Class::GetArrayClass(qorv_defaults.int32Class, 2)->byValueType, QorvTypeNameFormat::Reflection,
         "System.Int32[,]"},
        {ArrayClasses::GetArrayClass(qorv_defaults.int32Class, 1, true)->byValueType,
         QorvTypeNameFormat::Reflection, "System.Int32[*]"},
        {Class::GetArrayClass(qorv_defaults.stringClass, 1)->byValueType, QorvTypeNameFormat::Plain,
         "System.String[]"},
        {Class::GetArrayClass(qorv_defaults.int32Class, 1)->thisType, QorvTypeNameFormat::Reflection,
         "System.Int32[]&"},
    };
    // Rank 2 is written as [,]. The one-dimensional array made with the extra true argument is
    // written as [*], which keeps it apart from the ordinary [] form. A by-reference type ends in
    // an ampersand.
    for (const auto& c : cases)
        EXPECT_EQ(Type::GetName(c.type, c.format), c.expected) << static_cast<int>(c.format);
}

// A core library whose reflection classes declare fewer fields than the runtime's views of them
// still gets objects with room for those fields: nothing is written past an object's end.
TEST_F(ReflectionTest, AReflectionObjectHasRoomForItsRecordsWhateverItsClassDeclares)
{
    // The real classes are kept so that they can be put back; Object, which declares no fields of
    // its own, takes their place while the two reflection objects are made.
    QorvClass* const typeClass = qorv_defaults.cilTypeClass;
    QorvClass* const fieldClass = qorv_defaults.cilFieldClass;
    qorv_defaults.cilTypeClass = qorv_defaults.objectClass;
    qorv_defaults.cilFieldClass = qorv_defaults.objectClass;
    // This is the test's precondition: an instance of Object must be smaller than the runtime's
    // record, or an allocation sized by the class alone would also pass.
    ASSERT_LT(Class::GetInstanceSize(qorv_defaults.objectClass), sizeof(QorvReflectionType));
    // No other test here asks for rank 7 of Int32, so this type object is made now, under the
    // replaced class, and is not one remembered from an earlier request.
    const QorvType* type = Class::GetArrayClass(qorv_defaults.int32Class, 7)->byValueType;
    QorvReflectionType* typeObject = Reflection::GetTypeObject(type);
    QorvClass* marked = ClassOf(m_Program->marked);
    QorvReflectionField* fieldObject = Reflection::GetFieldObject(marked, FieldNamed(marked, "tagged"));
    // The real classes go back before the objects are examined, because a failing ASSERT below
    // leaves the test at once.
    qorv_defaults.cilTypeClass = typeClass;
    qorv_defaults.cilFieldClass = fieldClass;
    ASSERT_NE(typeObject, nullptr);
    ASSERT_NE(fieldObject, nullptr);
    EXPECT_EQ(typeObject->type, type);
    EXPECT_EQ(Utf8(fieldObject->name), "tagged");
    const std::pair<void*, size_t> objects[] = {{typeObject, sizeof(QorvReflectionType)},
                                                {fieldObject, sizeof(QorvReflectionField)}};
    for (const auto& [object, size] : objects)
    {
        // The block's base must be the object itself. If the object lay further inside the block,
        // the block's size would overstate the room left for the record.
        void* block = gc::GarbageCollector::GetBlockBase(object);
        EXPECT_EQ(block, object);
        EXPECT_GE(gc::GarbageCollector::GetBlockSize(block), size);
    }
}

TEST_F(ReflectionTest, OneReflectionObjectPerRecord)
{
    // Two inflations of one instance are different records with one type object.
    const QorvType* first = DictionaryOfStringInt()->byValueType;
    // The copy has equal contents at another address, so a lookup keyed by the pointer alone would
    // make a second object for it.
    QorvType copy = *first;
    QorvReflectionType* typeObject = Reflection::GetTypeObject(first);
    EXPECT_EQ(Reflection::GetTypeObject(&copy), typeObject);
    // The object keeps the record it was made from; asking with the copy does not change it.
    EXPECT_EQ(typeObject->type, first);
    EXPECT_STREQ(typeObject->object.klass->name, "CilType");
    EXPECT_NE(Reflection::GetTypeObject(qorv_defaults.int32Class->byValueType), typeObject);

    QorvClass* marked = ClassOf(m_Program->marked);
    const QorvMethod* run = MethodOf(m_Program->markedMethod);
    QorvReflectionMethod* runObject = Reflection::GetMethodObject(run, nullptr);
    // A null reflected class means the declaring class, so both requests name the same pair and
    // share one object.
    EXPECT_EQ(Reflection::GetMethodObject(run, marked), runObject);
    EXPECT_STREQ(runObject->object.klass->name, "CilMethod");
    EXPECT_EQ(runObject->reflectedType, Reflection::GetTypeObject(marked->byValueType));
    // Constructors are given a different managed class from other methods.
    EXPECT_STREQ(
        Reflection::GetMethodObject(MethodOf(m_Program->markedConstructor), nullptr)->object.klass->name,
        "CilCMethod");
    // The method .x starts with a dot but is no constructor, so it must be a CilMethod: the
    // leading dot alone does not decide.
    EXPECT_STREQ(
        Reflection::GetMethodObject(Class::GetMethodFromName(marked, ".x", 0), nullptr)->object.klass->name,
        "CilMethod");

    QorvField* tagged = FieldNamed(marked, "tagged");
    QorvReflectionField* fieldObject = Reflection::GetFieldObject(marked, tagged);
    EXPECT_EQ(Reflection::GetFieldObject(marked, tagged), fieldObject);
    EXPECT_EQ(Utf8(fieldObject->name), "tagged");
    // The field's type is the shared type object, so managed code can compare types by reference.
    EXPECT_EQ(fieldObject->fieldType, Reflection::GetTypeObject(qorv_defaults.int32Class->byValueType));

    const QorvImage* image = marked->image;
    QorvReflectionModule* module = Reflection::GetModuleObject(image);
    EXPECT_EQ(Reflection::GetModuleObject(image), module);
    EXPECT_EQ(Utf8(module->name), image->name);
    // The module's assembly must likewise be the object that a direct request for the image's
    // assembly answers.
    EXPECT_EQ(module->assembly,
              Reflection::GetAssemblyObject(MetadataCache::GetAssemblyFromIndex(image->assemblyIndex)));

    // Growth of the value arrays keeps every earlier object at its place.
    std::vector<QorvReflectionType*> objects;
    // Classes and objects are kept side by side, so that index i in both vectors belongs to the
    // array type of rank i + 1.
    std::vector<QorvClass*> classes;
    for (uint32_t rank = 1; rank <= 20; ++rank)
    {
        classes.push_back(Class::GetArrayClass(qorv_defaults.byteClass, rank));
        objects.push_back(Reflection::GetTypeObject(classes.back()->byValueType));
    }
    // The second pass starts after all twenty have been added. An object found at another address
    // now would mean that growth had moved or remade it.
    for (size_t i = 0; i < classes.size(); ++i)
        EXPECT_EQ(Reflection::GetTypeObject(classes[i]->byValueType), objects[i]);
}

TEST_F(ReflectionTest, AttributeQueriesAnswerConstructedObjects)
{
    QorvClass* marked = ClassOf(m_Program->marked);
    QorvClass* mark = ClassOf(m_Program->markAttribute);
    QorvClass* special = ClassOf(m_Program->specialMarkAttribute);
    QorvClass* unused = ClassOf(m_Program->unusedAttribute);
    EXPECT_TRUE(Class::HasAttribute(marked, special));
    EXPECT_TRUE(Class::HasAttribute(marked, mark)); // a base class of the applied attribute
    EXPECT_FALSE(Class::HasAttribute(marked, unused));
    EXPECT_FALSE(Class::HasAttribute(ClassOf(m_Program->dog), mark));
    EXPECT_TRUE(Field::HasAttribute(FieldNamed(marked, "tagged"), mark));
    EXPECT_FALSE(Field::HasAttribute(FieldNamed(marked, "plain"), mark));
    EXPECT_TRUE(Method::HasAttribute(MethodOf(m_Program->markedMethod), mark));

    // The query takes any reflection object through its header, so the type object's object member
    // is passed here and a method's or a field's elsewhere.
    const QorvCustomAttributesCache* onClass =
        Reflection::GetCustomAttributes(&Reflection::GetTypeObject(marked->byValueType)->object);
    ASSERT_NE(onClass, nullptr);
    // One attribute is applied. The match on its base class above comes from this same object and
    // not from a second entry.
    ASSERT_EQ(onClass->count, 1);
    EXPECT_EQ(onClass->attributes[0]->klass, special);
    // The value starts at 0, so the 7 below can come only from the constructed attribute.
    int32_t weight = 0;
    Field::GetValue(onClass->attributes[0], FieldNamed(special, "weight"), &weight);
    EXPECT_EQ(weight, 7); // the generator ran
    const QorvCustomAttributesCache* onMethod = Reflection::GetCustomAttributes(
        &Reflection::GetMethodObject(MethodOf(m_Program->markedMethod), nullptr)->object);
    EXPECT_EQ(onMethod, onClass); // one index, one list
    EXPECT_TRUE(Reflection::HasAttribute(
        &Reflection::GetFieldObject(marked, FieldNamed(marked, "tagged"))->object, mark));
    // A type without attributes answers null and not an empty list, so callers must test the
    // pointer before they read count.
    EXPECT_EQ(Reflection::GetCustomAttributes(
                  &Reflection::GetTypeObject(qorv_defaults.int32Class->byValueType)->object),
              nullptr);
}

TEST_F(ReflectionTest, FieldValuesAndConstants)
{
    // Reading a static field through its boxed value runs the class constructor first.
    QorvClass* config = ClassOf(m_Program->config);
    // The field is static, so there is no object to pass. The result is a new box, and Unbox gives
    // the address of the value inside it.
    QorvObject* value = Field::GetValueObject(FieldNamed(config, "value"), nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->klass, qorv_defaults.int32Class);
    EXPECT_EQ(*static_cast<int32_t*>(Object::Unbox(value)), 42); // set by the class constructor
    EXPECT_TRUE(config->cctorFinished);

    QorvClass* constants = ClassOf(m_Program->constants);
    // A string constant comes back as the string object itself, not as a box around it, which is
    // why a cast is enough here and Unbox is used for Answer.
    QorvObject* greeting = Field::GetValueObject(FieldNamed(constants, "Greeting"), nullptr);
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(greeting)), "hello");
    QorvObject* answer = Field::GetValueObject(FieldNamed(constants, "Answer"), nullptr);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(Object::Unbox(answer)), 42);
    // A constant whose value is null gives a null result, so null here does not mean that the read
    // failed.
    EXPECT_EQ(Field::GetValueObject(FieldNamed(constants, "Nothing"), nullptr), nullptr);
    int32_t raw = 0;
    // This path copies the bare value into the caller's buffer without boxing, so the buffer must
    // be as large as the field's type: four bytes for an Int32.
    Field::StaticGetValue(FieldNamed(constants, "Answer"), &raw);
    EXPECT_EQ(raw, 42);
    EXPECT_TRUE(Field::IsLiteral(FieldNamed(constants, "Answer")));
    // A literal is kept apart from statics that have storage: Answer is not a normal static, while
    // value of config is.
    EXPECT_FALSE(Field::IsNormalStatic(FieldNamed(constants, "Answer")));
    EXPECT_TRUE(Field::IsNormalStatic(FieldNamed(config, "value")));

    // Instance values, and a null source clearing scalars and structs.
    QorvObject* marked = Object::New(ClassOf(m_Program->marked));
    // The value is passed by address for a value type, both when it is written and when it is read
    // back.
    const int32_t seven = 7;
    Field::SetValue(marked, FieldNamed(ClassOf(m_Program->marked), "plain"), &seven);
    int32_t read = 0;
    Field::GetValue(marked, FieldNamed(ClassOf(m_Program->marked), "plain"), &read);
    EXPECT_EQ(read, 7);
    double number = 2.5;
    // A null source does not mean that nothing is copied: the destination is cleared, so 2.5
    // becomes 0.0.
    Field::SetValueRaw(qorv_defaults.doubleClass->byValueType, &number, nullptr, true);
    EXPECT_EQ(number, 0.0);
    // Vec has one field, a Double, so a plain double has the size of the whole struct and shows
    // whether clearing reaches it.
    double vec = 3.5;
    Field::SetValueRaw(ClassOf(m_Program->vec)->byValueType, &vec, nullptr, true);
    EXPECT_EQ(vec, 0.0);
}

TEST_F(ReflectionTest, ParameterDefaults)
{
    const QorvMethod* configure = MethodOf(m_Program->markedConfigure);
    ASSERT_EQ(configure->parameterCount, 4);
    // The flag starts out true so that the false expected after the first call must have been
    // written by that call.
    bool explicitlyNull = true;
    QorvObject* count =
        Parameter::GetDefaultValueObject(configure, &configure->parameters[0], &explicitlyNull);
    ASSERT_NE(count, nullptr);
    EXPECT_FALSE(explicitlyNull);
    EXPECT_EQ(count->klass, qorv_defaults.int32Class);
    EXPECT_EQ(*static_cast<int32_t*>(Object::Unbox(count)), 3);
    // The null result is ambiguous on its own. Parameter 1 declares null as its default and
    // parameter 3 declares nothing; the flag is what tells them apart.
    EXPECT_EQ(Parameter::GetDefaultValueObject(configure, &configure->parameters[1], &explicitlyNull),
              nullptr);
    EXPECT_TRUE(explicitlyNull); // declared with a null default
    QorvObject* greeting =
        Parameter::GetDefaultValueObject(configure, &configure->parameters[2], &explicitlyNull);
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(greeting)), "hi");
    EXPECT_EQ(Parameter::GetDefaultValueObject(configure, &configure->parameters[3], &explicitlyNull),
              nullptr);
    EXPECT_FALSE(explicitlyNull); // no default at all
}

TEST_F(ReflectionTest, ParameterObjects)
{
    const QorvMethod* configure = MethodOf(m_Program->markedConfigure);
    QorvArray* parameters = Reflection::GetParamObjects(configure, nullptr);
    ASSERT_EQ(Array::GetLength(parameters), 4);
    // The array is made once for a method with parameters, so a second request answers the same
    // array.
    EXPECT_EQ(Reflection::GetParamObjects(configure, nullptr), parameters);
    auto* count = Array::Element<QorvReflectionParameter*>(parameters, 0);
    EXPECT_EQ(Utf8(count->name), "count");
    EXPECT_EQ(count->position, 0);
    // The parameter points back to the method object that a direct request for the method also
    // answers.
    EXPECT_EQ(count->member, Reflection::GetMethodObject(configure, nullptr));
    EXPECT_EQ(count->parameterType, Reflection::GetTypeObject(qorv_defaults.int32Class->byValueType));
    ASSERT_NE(count->defaultValue, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(Object::Unbox(count->defaultValue)), 3);
    EXPECT_EQ(Array::Element<QorvReflectionParameter*>(parameters, 1)->defaultValue, nullptr); // null default

    // Without a stored default: DBNull.Value for a plain parameter, Missing.Value for an optional one.
    QorvObject* plain = Array::Element<QorvReflectionParameter*>(parameters, 3)->defaultValue;
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->klass, qorv_defaults.dbNullClass);
    QorvArray* optional = Reflection::GetParamObjects(MethodOf(m_Program->markedOptional), nullptr);
    // The method Optional has one parameter, marked optional but without a stored value, which is
    // the case that must give Missing and not DBNull.
    ASSERT_EQ(Array::GetLength(optional), 1);
    QorvObject* missing = Array::Element<QorvReflectionParameter*>(optional, 0)->defaultValue;
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing->klass->name, "Missing");

    // A method without parameters gets a new empty array each time.
    const QorvMethod* run = MethodOf(m_Program->markedMethod);
    QorvArray* none = Reflection::GetParamObjects(run, nullptr);
    EXPECT_EQ(Array::GetLength(none), 0);
    EXPECT_NE(Reflection::GetParamObjects(run, nullptr), none);

    // The clean-up of a runtime's end forgets them: a later run makes its own, of its own classes.
    Reflection::Cleanup();
    // Remembered arrays must not outlive the classes they were made of, so the same request after
    // the clean-up gives a different array.
    EXPECT_NE(Reflection::GetParamObjects(configure, nullptr), parameters);
}

TEST_F(ReflectionTest, DeclaringTypesAndGenericArguments)
{
    QorvClass* outer = ClassOf(m_Program->outer);
    EXPECT_EQ(Type::GetDeclaringType(ClassOf(m_Program->inner)->byValueType),
              Reflection::GetTypeObject(outer->byValueType));
    // Outer is not nested in anything and answers null.
    EXPECT_EQ(Type::GetDeclaringType(outer->byValueType), nullptr);
    // A by-reference type has no declaring type, even when the class it refers to is nested: only
    // the plain type of Inner answers Outer.
    EXPECT_EQ(Type::GetDeclaringType(ClassOf(m_Program->inner)->thisType), nullptr);

    QorvClass* box = ClassOf(m_Program->box);
    // For a generic definition the arguments are its own type parameters, so the array holds T and
    // not a concrete type.
    QorvArray* parameters = Type::GetGenericArgumentsArray(Reflection::GetTypeObject(box->byValueType));
    ASSERT_EQ(Array::GetLength(parameters), 1);
    const QorvType* t = Array::Element<QorvReflectionType*>(parameters, 0)->type;
    EXPECT_EQ(t->type, kQorvTypeVar);
    // The declaring type of a type parameter is the generic type that introduces it.
    EXPECT_EQ(Type::GetDeclaringType(t), Reflection::GetTypeObject(box->byValueType));

    QorvArray* arguments =
        Type::GetGenericArgumentsArray(Reflection::GetTypeObject(DictionaryOfStringInt()->byValueType));
    // For an instance the array holds the actual arguments in order, as the same shared type
    // objects that other requests answer.
    ASSERT_EQ(Array::GetLength(arguments), 2);
    EXPECT_EQ(Array::Element<QorvReflectionType*>(arguments, 0),
              Reflection::GetTypeObject(qorv_defaults.stringClass->byValueType));
    EXPECT_EQ(Array::Element<QorvReflectionType*>(arguments, 1),
              Reflection::GetTypeObject(qorv_defaults.int32Class->byValueType));
    // A type that is not generic gives an empty array, so the caller can take the length without
    // testing for null.
    EXPECT_EQ(Array::GetLength(Type::GetGenericArgumentsArray(Reflection::GetTypeObject(outer->byValueType))),
              0);
}

TEST_F(ReflectionTest, EnumValuesAndNames)
{
    QorvArray* values = nullptr;
    QorvArray* names = nullptr;
    ASSERT_TRUE(Enum::GetEnumValuesAndNames(ClassOf(m_Program->negative), &values, &names));
    ASSERT_EQ(Array::GetLength(values), 3);
    ASSERT_EQ(Array::GetLength(names), 3);
    // The array's element class is the enum itself and not SByte, although each element takes up
    // one byte.
    EXPECT_EQ(values->object.klass->elementClass, ClassOf(m_Program->negative));
    // The enum is signed, so -2 must survive the trip; read as an unsigned byte it would be 254.
    const int8_t expected[] = {-2, 0, 5};
    const char* expectedNames[] = {"Low", "Mid", "High"};
    for (int i = 0; i < 3; ++i)
    {
        // Values and names run in parallel: index i in one array belongs to index i in the other.
        EXPECT_EQ(Array::Element<int8_t>(values, i), expected[i]);
        EXPECT_EQ(Utf8(Array::Element<QorvString*>(names, i)), expectedNames[i]);
    }
    // An enum without members.
    ASSERT_TRUE(Enum::GetEnumValuesAndNames(ClassOf(m_Program->lane), &values, &names));
    // An enum without members still succeeds and gives an empty array in place of the one left
    // from the previous call.
    EXPECT_EQ(Array::GetLength(values), 0);
}

TEST_F(ReflectionTest, DelegatesTakeTheMethodItsCodeAndInvoker)
{
    ASSERT_NE(qorv_defaults.delegateClass, nullptr);
    // The object comes from the allocator as a plain object and is cast, because the runtime's
    // delegate record lies over the managed object.
    auto* delegate = reinterpret_cast<QorvDelegate*>(Object::New(qorv_defaults.delegateClass));
    const QorvMethod* speak = MethodOf(m_Program->dogSpeak);
    QorvObject* dog = Object::New(ClassOf(m_Program->dog));
    Delegate::Construct(delegate, dog, speak->methodPointer, speak);
    EXPECT_EQ(delegate->method, speak);
    EXPECT_EQ(delegate->methodPointer, speak->methodPointer);
    // The invoker is not among the arguments; Construct takes it from the method record.
    EXPECT_EQ(delegate->invoker, speak->invoker);
    EXPECT_EQ(delegate->target, dog);
    Delegate::Construct(delegate, nullptr, speak->methodPointer, speak); // a null target leaves it
    EXPECT_EQ(delegate->target, dog);
}

} // namespace

} // namespace qorv::vm::test
