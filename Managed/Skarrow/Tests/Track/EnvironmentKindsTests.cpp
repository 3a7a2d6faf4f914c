// The environment kinds, their definitions and the segment keys (Managed/Skarrow/Track/TrackPieces.decl,
// bodies in EnvironmentKinds.cpp) in the running engine, as case tables.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Skarrow/EnvironmentDefinition.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentSegmentKey.h"
#include "Skarrow/EnvironmentSlot.h"

namespace
{
// Checks the kind, definition and segment key functions against literal expected values. KindOf
// builds kinds with the real constructor and the tests hand them by value or pointer to the
// function under test, while TextOf makes managed strings comparable. Calls that must raise go
// through RaisedBy, which yields text led by the exception's type; calls that only complain are
// counted in the inherited log, whose count keeps growing within a test.
class GameEnvironmentKinds : public SkarrowEngineTest
{
protected:
    // The constructor stores the pair as given: the table below needs 1/0 to stay invalid until it
    // is normalised.
    static Skarrow_EnvironmentKind_t KindOf(int32_t type, int32_t variant)
    {
        Skarrow_EnvironmentKind_t kind{};
        Skarrow_EnvironmentKind_ctor(&kind, type, variant, nullptr);
        return kind;
    }
    static std::string TextOf(QorvString* text)
    {
        return qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text));
    }
};
} // namespace

TEST_F(GameEnvironmentKinds, ValidityNormalisingAndHashing)
{
    // A valid pair normalises to itself. An invalid one keeps its type and takes another variant:
    // 2/2 becomes 2/0, and 1/0 and 1/3 both become 1/1. Valid variants need not be consecutive, as
    // 1/4 passes and 1/3 does not.
    struct
    {
        int32_t type, variant;
        bool valid;
        int32_t normalType, normalVariant;
    } const table[] = {{1, 0, false, 1, 1}, {2, 2, false, 2, 0}, {1, 4, true, 1, 4},
                       {1, 3, false, 1, 1}, {4, 0, true, 4, 0},  {0, 0, true, 0, 0}};
    for (const auto& row : table)
    {
        Skarrow_EnvironmentKind_t kind = KindOf(row.type, row.variant);
        EXPECT_EQ(Skarrow_EnvironmentKind_IsValid(kind, nullptr), row.valid)
            << row.type << "/" << row.variant;
        const Skarrow_EnvironmentKind_t normal = Skarrow_EnvironmentKind_get_Normalized(&kind, nullptr);
        EXPECT_EQ(normal.type, row.normalType) << row.type << "/" << row.variant;
        EXPECT_EQ(normal.variant, row.normalVariant) << row.type << "/" << row.variant;
    }
    // rfind from position 0 can match only at index 0, so this is a starts-with test: the type
    // name must lead and a message may follow.
    EXPECT_EQ(RaisedBy([this] { Skarrow_EnvironmentKind_IsValid(KindOf(64, 0), nullptr); })
                  .rfind("System.ArgumentException", 0),
              0u);
    EXPECT_EQ(RaisedBy([] { Skarrow_EnvironmentKind_DefaultVariant(64, nullptr); })
                  .rfind("System.ArgumentException", 0),
              0u);
    Skarrow_EnvironmentKind_t kind = KindOf(1, 1);
    EXPECT_EQ(Skarrow_EnvironmentKind_GetHashCode(&kind, nullptr), 1 * 29 + 1 + 14297);
    EXPECT_TRUE(Skarrow_EnvironmentKind_get_IsBaseType(&kind, nullptr));
    EXPECT_FALSE(Skarrow_EnvironmentKind_Equals(&kind, nullptr, nullptr));
}

TEST_F(GameEnvironmentKinds, DefinitionUnitsLengthsAndPieceSnapping)
{
    Skarrow_EnvironmentDefinition_t* type4 = Skarrow_EnvironmentDefinition_Get(KindOf(4, 0), nullptr);
    Skarrow_EnvironmentDefinition_t* type2 = Skarrow_EnvironmentDefinition_Get(KindOf(2, 0), nullptr);
    Skarrow_EnvironmentDefinition_t* type32 = Skarrow_EnvironmentDefinition_Get(KindOf(32, 0), nullptr);
    EXPECT_EQ(Skarrow_EnvironmentDefinition_GetUnits(type4, 1, nullptr), 1);
    EXPECT_EQ(Skarrow_EnvironmentDefinition_GetUnits(type4, 2, nullptr), 2);
    EXPECT_EQ(Skarrow_EnvironmentDefinition_GetUnits(type2, 3, nullptr), 2);
    EXPECT_EQ(Skarrow_EnvironmentDefinition_get_MaxLength(type32, nullptr), 36720);
    EXPECT_EQ(Skarrow_EnvironmentDefinition_get_LengthWithEnds(type32, nullptr), 1080);
    EXPECT_EQ(qorv::codegen::ArrayLength(Skarrow_EnvironmentDefinition_get_AllDefinitions(nullptr)), 9);
    struct
    {
        // Snapping goes both ways: for type 32 a 5 rises to 12 and a 13 falls to 12, and for type
        // 2 a 1 rises to 2 and a 7 falls to 6.
        int32_t type, length, snapped;
    } const pieces[] = {{32, 5, 12}, {2, 7, 6}, {2, 1, 2}, {32, 13, 12}, {8, 9, 8}};
    for (const auto& row : pieces)
        EXPECT_EQ(Skarrow_EnvironmentDefinition_SnapPieceLength(KindOf(row.type, 0), row.length, nullptr),
                  row.snapped)
            << row.type << "/" << row.length;
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(GameEnvironmentKinds, AnUnknownKindAndTooManyBlocksAreLogged)
{
    // An unknown type does not raise: the lookup logs one error and still returns a definition
    // that can be read, with 0 block units.
    Skarrow_EnvironmentDefinition_t* unknown = Skarrow_EnvironmentDefinition_Get(KindOf(3, 0), nullptr);
    EXPECT_EQ(Skarrow_EnvironmentDefinition_get_BlockUnits(unknown, nullptr), 0);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 1u);
    auto* made = qorv::codegen::New<Skarrow_EnvironmentDefinition_t>(GameClass("EnvironmentDefinition"));
    // 101 blocks are logged but not clamped, as the getter gives 101 back. The log is not cleared
    // in between, so the count of 2 below means one new error.
    Skarrow_EnvironmentDefinition_ctor(made, KindOf(2, 0), false, false, false, false, 101, 2, 0, nullptr);
    EXPECT_EQ(Skarrow_EnvironmentDefinition_get_MaxBlocks(made, nullptr), 101);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 2u);
}

TEST_F(GameEnvironmentKinds, SegmentKeysCompareHashAndAreNamedByValue)
{
    // Slot index 4 and the slot built from 2, 1, 1 are the same slot, so keys made from either
    // must agree in equality, hash and name.
    Skarrow_EnvironmentSegmentKey_t a{}, b{};
    Skarrow_EnvironmentSegmentKey_ctor(&a, Skarrow_EnvironmentSlot_Get(4, nullptr), 1, nullptr);
    Skarrow_EnvironmentSlot_t slot{};
    Skarrow_EnvironmentSlot_ctor(&slot, 2, 1, 1, nullptr);
    Skarrow_EnvironmentSegmentKey_ctor(&b, slot, 1, nullptr);
    EXPECT_TRUE(Skarrow_EnvironmentSegmentKey_Same(&a, b, nullptr));
    EXPECT_EQ(Skarrow_EnvironmentSegmentKey_GetHashCode(&a, nullptr),
              Skarrow_EnvironmentSegmentKey_GetHashCode(&b, nullptr));
    EXPECT_EQ(TextOf(Skarrow_EnvironmentSegmentKey_GetName(a, nullptr)), "Segment K5");
    EXPECT_EQ(TextOf(Skarrow_EnvironmentSegmentKey_GetName(b, nullptr)), "Segment K5");
    Skarrow_EnvironmentSegmentKey_t outside{};
    Skarrow_EnvironmentSegmentKey_ctor(&outside, slot, 3, nullptr);
    EXPECT_EQ(TextOf(Skarrow_EnvironmentSegmentKey_GetName(outside, nullptr)), "Segment");
    for (int32_t i = 0; i < 22; ++i)
        EXPECT_EQ(TextOf(Skarrow_EnvironmentSegmentKey_GetName(Skarrow_EnvironmentSegmentKey_Get(i, nullptr),
                                                               nullptr)),
                  "Segment K" + std::to_string(i));
    // The three slot values are folded with 29, and 841 is 29 * 29: 1682 + 29 + 1 + 414613 =
    // 416325.
    EXPECT_EQ(Skarrow_EnvironmentSlot_GetHashCode(&slot, nullptr), 2 * 841 + 1 * 29 + 1 + 414613);
    EXPECT_EQ(RaisedBy([] { Skarrow_EnvironmentSegmentKey_Get(22, nullptr); })
                  .rfind("System.IndexOutOfRangeException", 0),
              0u);
}
