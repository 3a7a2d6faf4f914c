#pragma once
// A small managed program declared with the metadata builder: two assemblies ("mscorlib" with
// the core types, "Game" with a class hierarchy, an interface, an enum, a struct of every
// primitive kind, a generic class and one instance of it), static fields, constants, default
// values, string literals, usages and attributes. The tests check what Build() makes of it
// against numbers worked out by hand; a build step also compiles its generated registration.
#include <memory>
#include <string>
#include "Tools/qorvmeta/BuiltMetadata.h"
#include "Tools/qorvmeta/MetadataBuilder.h"

namespace qorv::meta::fixture
{

struct MetadataFixture
{
    MetadataFixture();

    MetadataBuilder builder;
    AssemblyId corlib, game;

    // mscorlib
    TypeDefId object, valueType, enumType, voidType, boolean, charType, sbyte, byte, int16, uint16, int32,
        uint32, int64, uint64, single, doubleType, intPtr, uintPtr, string, attribute, disposable;
    MethodId objectCtor, objectEquals, objectFinalize, objectGetHashCode, objectToString, disposableDispose;
    FieldId stringLength, stringFirstChar, stringEmpty;

    // Game
    TypeDefId lane, fastAttribute, runner, animal, dog, collar, puppy, allPrimitives, box, intBox;
    FieldId laneValue, laneLeft, laneMiddle, laneRight;
    FieldId animalName, animalLegs, animalCount, animalDefaultName, animalMaxLegs, animalTick;
    FieldId dogIsGood, dogLane, dogBox, collarSize, puppyAge;
    FieldId primitiveFields[16]; // bool, char, sbyte, byte, short, ushort, int, uint, long, ulong, float,
                                 // double, IntPtr, UIntPtr, string, object
    FieldId boxTag, boxValue, boxCreated, intBoxExtra;
    MethodId runnerRun, runnerGetScore;
    MethodId animalCtor, animalCctor, animalToString, animalSpeak, animalGetName, animalFeed, animalAddSpoke,
        animalRemoveSpoke;
    MethodId dogSpeak, dogRun, dogGetScore, dogDispose;
    MethodId puppySpeak, puppyRun, puppyDispose;
    MethodId boxGet, boxSet, boxConvert, intBoxGet;
    PropertyId runnerScore, animalNameProperty, dogScore;
    EventId animalSpoke;
    TypeId boxOfInt;
    MethodInstanceId convertToString;

    int32_t literalHello, literalWoof, literalEmpty, literalRunner;
    int32_t animalAttributes;
    int32_t usageListSpeak, usageListBark;
    int32_t slotDogClass, slotWoof, slotSpeak, slotLegs, slotConvert, slotBoxType, slotHello;
    int32_t runnerInterfaceIdentifier;

    std::unique_ptr<BuiltMetadata> Build();
};

} // namespace qorv::meta::fixture
