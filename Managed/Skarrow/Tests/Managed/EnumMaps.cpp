// The closed instances of the enumeration-keyed maps and enumeration helpers that the tests run,
// written with the steps of Managed/Skarrow/Data/EnumMapSteps.h (EnumMaps.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Data/EnumMapSteps.h"
#include "Skarrow/EnumMapFormatter.h"
#include "Skarrow/EnumMapParser.h"
#include "Skarrow/EnumMapReader.h"
#include "Skarrow/EnumMapWriter.h"
#include "Skarrow/EnumUtil.h"
#include "Skarrow/FlagsUtil.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/EnumMaps.usages.h"

namespace
{
using FruitIntMap = System_Collections_Generic_Dictionary_2_SkarrowTests_Fruit_Int32_t;
using FruitTextMap = System_Collections_Generic_Dictionary_2_SkarrowTests_Fruit_String_t;
using FruitBoolMap = System_Collections_Generic_Dictionary_2_SkarrowTests_Fruit_Boolean_t;
using FruitArrayMap = System_Collections_Generic_Dictionary_2_SkarrowTests_Fruit_Int32Array_t;
} // namespace

// One closed instance of a generic method; the type after the double underscore is its type
// argument. The wrapper's own job is to fix the map type and the storage type and to resolve the
// classes. int32_t must match the width in which Fruit values are stored.
extern "C" FruitIntMap*
Skarrow_EnumMapReader_ReadIntMap__SkarrowTests_Fruit(Skarrow_ProfileBinaryReader_t* reader,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumMapReader_ReadIntMap__SkarrowTests_Fruit);
    // Two classes go in: the enumeration for its keys, and the closed dictionary type for the map
    // that is returned.
    return SkarrowEnumMaps::ReadIntMap<FruitIntMap, int32_t>(
        reader, QORV_CLASS("SkarrowTests.Fruit"),
        QORV_CLASS("System.Collections.Generic.Dictionary<SkarrowTests.Fruit,System.Int32>"));
}

// Differs from ReadIntMap in the value type alone. The C++ map type and the dictionary class named
// in the lookup have to change together, because the template fixes the layout and the class fixes
// the runtime type.
extern "C" FruitTextMap*
Skarrow_EnumMapReader_ReadStringMap__SkarrowTests_Fruit(Skarrow_ProfileBinaryReader_t* reader,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumMapReader_ReadStringMap__SkarrowTests_Fruit);
    return SkarrowEnumMaps::ReadStringMap<FruitTextMap, int32_t>(
        reader, QORV_CLASS("SkarrowTests.Fruit"),
        QORV_CLASS("System.Collections.Generic.Dictionary<SkarrowTests.Fruit,System.String>"));
}

// The map comes from the caller, so only the enumeration class is looked up. Its template
// arguments have to agree with those of ReadIntMap for a map to survive being written and read
// back.
extern "C" void Skarrow_EnumMapWriter_WriteIntMap__SkarrowTests_Fruit(Skarrow_ProfileBinaryWriter_t* writer,
                                                                      FruitIntMap* map,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumMapWriter_WriteIntMap__SkarrowTests_Fruit);
    SkarrowEnumMaps::WriteIntMap<FruitIntMap, int32_t>(writer, map, QORV_CLASS("SkarrowTests.Fruit"));
}

// Counterpart of ReadStringMap, with the same map type and key storage; a change to one needs the
// same change in the other.
extern "C" void
Skarrow_EnumMapWriter_WriteStringMap__SkarrowTests_Fruit(Skarrow_ProfileBinaryWriter_t* writer,
                                                         FruitTextMap* map, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumMapWriter_WriteStringMap__SkarrowTests_Fruit);
    SkarrowEnumMaps::WriteStringMap<FruitTextMap, int32_t>(writer, map, QORV_CLASS("SkarrowTests.Fruit"));
}

// Parses text instead of reading a binary stream. The result is a FruitBoolMap, the type that
// FormatBoolMap takes, so a test can turn text into a map and back.
extern "C" FruitBoolMap* Skarrow_EnumMapParser_ParseBoolMap__SkarrowTests_Fruit(QorvString* text,
                                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumMapParser_ParseBoolMap__SkarrowTests_Fruit);
    return SkarrowEnumMaps::ParseBoolMap<FruitBoolMap, int32_t>(
        text, QORV_CLASS("SkarrowTests.Fruit"),
        QORV_CLASS("System.Collections.Generic.Dictionary<SkarrowTests.Fruit,System.Boolean>"));
}

// Returns the same map type as ReadIntMap, so a map parsed from text can also be given to the
// binary writer.
extern "C" FruitIntMap* Skarrow_EnumMapParser_ParseIntMap__SkarrowTests_Fruit(QorvString* text,
                                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumMapParser_ParseIntMap__SkarrowTests_Fruit);
    return SkarrowEnumMaps::ParseIntMap<FruitIntMap, int32_t>(
        text, QORV_CLASS("SkarrowTests.Fruit"),
        QORV_CLASS("System.Collections.Generic.Dictionary<SkarrowTests.Fruit,System.Int32>"));
}

// The values are whole arrays, so the dictionary class names System.Int32[] as its value type, and
// each value in the map is a reference to an array.
extern "C" FruitArrayMap* Skarrow_EnumMapParser_ParseIntArrayMap__SkarrowTests_Fruit(QorvString* text,
                                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumMapParser_ParseIntArrayMap__SkarrowTests_Fruit);
    return SkarrowEnumMaps::ParseIntArrayMap<FruitArrayMap, int32_t>(
        text, QORV_CLASS("SkarrowTests.Fruit"),
        QORV_CLASS("System.Collections.Generic.Dictionary<SkarrowTests.Fruit,System.Int32[]>"));
}

// Only the enumeration class is passed, as the map already exists and the result is a string.
extern "C" QorvString* Skarrow_EnumMapFormatter_FormatBoolMap__SkarrowTests_Fruit(FruitBoolMap* map,
                                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumMapFormatter_FormatBoolMap__SkarrowTests_Fruit);
    return SkarrowEnumMaps::FormatBoolMap<FruitBoolMap, int32_t>(map, QORV_CLASS("SkarrowTests.Fruit"));
}

// Accepts any FruitIntMap, whether it came from the parser or from the binary reader.
extern "C" QorvString* Skarrow_EnumMapFormatter_FormatIntMap__SkarrowTests_Fruit(FruitIntMap* map,
                                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumMapFormatter_FormatIntMap__SkarrowTests_Fruit);
    return SkarrowEnumMaps::FormatIntMap<FruitIntMap, int32_t>(map, QORV_CLASS("SkarrowTests.Fruit"));
}

// Takes the map type that ParseIntArrayMap returns, which closes the round trip for array values.
extern "C" QorvString*
Skarrow_EnumMapFormatter_FormatIntArrayMap__SkarrowTests_Fruit(FruitArrayMap* map, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumMapFormatter_FormatIntArrayMap__SkarrowTests_Fruit);
    return SkarrowEnumMaps::FormatIntArrayMap<FruitArrayMap, int32_t>(map, QORV_CLASS("SkarrowTests.Fruit"));
}

// No argument carries the enumeration type, so the class lookup is what selects Fruit.
extern "C" QorvArray* Skarrow_EnumUtil_GetIntValues__SkarrowTests_Fruit(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumUtil_GetIntValues__SkarrowTests_Fruit);
    return SkarrowEnumMaps::GetIntValues<int32_t>(QORV_CLASS("SkarrowTests.Fruit"));
}

extern "C" QorvArray* Skarrow_EnumUtil_GetIntValues__SkarrowTests_Small(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumUtil_GetIntValues__SkarrowTests_Small);
    // Small is held in one byte, as its HasAny instance below also shows, so the storage type is
    // uint8_t. With int32_t, each read of a value would take in three neighbouring bytes.
    return SkarrowEnumMaps::GetIntValues<uint8_t>(QORV_CLASS("SkarrowTests.Small"));
}

// The value arrives as an object reference, that is, boxed, whereas GetValueAt deals in the bare
// number.
extern "C" int32_t Skarrow_EnumUtil_IndexOfValue__SkarrowTests_Fruit(QorvObject* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumUtil_IndexOfValue__SkarrowTests_Fruit);
    return SkarrowEnumMaps::IndexOfValue<int32_t>(value, QORV_CLASS("SkarrowTests.Fruit"));
}

// Goes the other way from IndexOfValue: a position comes in and the enumeration value comes back
// as its int32_t storage.
extern "C" int32_t Skarrow_EnumUtil_GetValueAt__SkarrowTests_Fruit(int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumUtil_GetValueAt__SkarrowTests_Fruit);
    return SkarrowEnumMaps::GetValueAt<int32_t>(index, QORV_CLASS("SkarrowTests.Fruit"));
}

// Both the default and the result are bare int32_t numbers, the form in which a Fruit value is
// passed between these functions.
extern "C" int32_t Skarrow_EnumUtil_ParseEnum__SkarrowTests_Fruit(QorvString* text, int32_t defaultValue,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnumUtil_ParseEnum__SkarrowTests_Fruit);
    return SkarrowEnumMaps::ParseEnum<int32_t>(text, defaultValue, QORV_CLASS("SkarrowTests.Fruit"));
}

extern "C" int32_t Skarrow_EnumUtil_FromInt__SkarrowTests_Fruit(int32_t value, const QorvMethod*)
{
    // Needs no class lookup, as the number alone is enough, so this wrapper has no prologue and
    // leaves its method parameter unnamed.
    return SkarrowEnumMaps::FromInt<int32_t>(value);
}

// The value and the flags to test come as bare int32_t numbers, so the class has to be passed for
// the shared step to know which enumeration they belong to.
extern "C" bool Skarrow_FlagsUtil_HasAny__SkarrowTests_Flags(int32_t value, int32_t flags,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlagsUtil_HasAny__SkarrowTests_Flags);
    return SkarrowEnumMaps::HasAny<int32_t>(value, flags, QORV_CLASS("SkarrowTests.Flags"));
}

// The byte-sized instance of the same test. The parameters are uint8_t as well as the template
// argument, because the signature has to match how a Small value is passed.
extern "C" bool Skarrow_FlagsUtil_HasAny__SkarrowTests_Small(uint8_t value, uint8_t flags,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlagsUtil_HasAny__SkarrowTests_Small);
    return SkarrowEnumMaps::HasAny<uint8_t>(value, flags, QORV_CLASS("SkarrowTests.Small"));
}

// Takes the address of the caller's variable and changes it in place; there is no return value, so
// the pointer has to refer to storage of the full int32_t width.
extern "C" void Skarrow_FlagsUtil_Set__SkarrowTests_Flags(int32_t* value, int32_t flags,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlagsUtil_Set__SkarrowTests_Flags);
    SkarrowEnumMaps::Set<int32_t>(value, flags, QORV_CLASS("SkarrowTests.Flags"));
}

// Has no flags argument, unlike Set: which bits to set has to follow from the enumeration class
// and the storage type. The result is again written through the pointer.
extern "C" void Skarrow_FlagsUtil_SetAll__SkarrowTests_Flags(int32_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlagsUtil_SetAll__SkarrowTests_Flags);
    SkarrowEnumMaps::SetAll<int32_t>(value, QORV_CLASS("SkarrowTests.Flags"));
}
