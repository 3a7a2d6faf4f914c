// The game's small helpers (GameUtils in ComponentQueries.decl) and the holder set (HolderSet.decl)
// through the script runtime.
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/HolderSet.h"
#include "SkarrowTests/HolderProbe.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace GameUtilsTesting
{
// Calls the generated helper functions with script strings and engine transforms and compares the
// returned values, raised exceptions and recorded callback text. Text makes a script string from a
// literal, Utf8 turns a result back for comparison, and TransformOf gives the script-side object
// of a native transform. The value tests run through tables of independent cases. The holder test
// instead takes one set through two phases and clears the shared call record before each, so that
// each phase is compared with its own callbacks alone.
class GameUtilsTest : public SkarrowUIScreenTest
{
protected:
    static QorvString* Text(const char* text) { return qorv::codegen::NewString(text); }
    // Each UTF-16 unit becomes one char by a plain cast, so expected texts have to stay within
    // ASCII.
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
    static VexelEngine_Transform_t* TransformOf(GameObject* go)
    {
        return Managed<VexelEngine_Transform_t>(go->GetTransform());
    }
};

TEST_F(GameUtilsTest, CompareVersionsGivesTheFirstDifferenceOrRaises)
{
    struct Case
    {
        const char* a;
        const char* b;
        int32_t result;
    };
    // Parts compare as numbers: 10 beats 9 in the first row, where a text comparison would put
    // "1.10" before "1.9". Parts that one side lacks count as zero, so "2" equals "2.0.0" while
    // "9.0.1" is above "9.0".
    const Case cases[] = {{"1.10", "1.9", 1}, {"2", "2.0.0", 0}, {"1.77.1", "1.78", -1}, {"1.77.1", "1.77", 1},
                          {"9.0.1", "9.0", 1}, {"8.4", "9.0", -1}, {"3.2", "3.2", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " against " + c.b);
        EXPECT_EQ(Skarrow_GameUtils_CompareVersions(Text(c.a), Text(c.b), nullptr), c.result);
    }
    for (const char* bad : {"1.a", "1..2", ""})
    {
        SCOPED_TRACE(bad);
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test that leaves the rest of the message open.
        EXPECT_EQ(RaisedBy([&] { Skarrow_GameUtils_CompareVersions(Text(bad), Text("1.0"), nullptr); }).rfind(
                      "System.FormatException", 0),
                  0u);
    }
}

TEST_F(GameUtilsTest, CountDigitsCountsTheMagnitude)
{
    // The sign is not a digit, and zero still has one. INT_MIN is the edge case: its magnitude
    // 2147483648 does not fit an int32_t, so a count that negates first would overflow.
    const std::pair<int32_t, int32_t> cases[] = {{0, 1},   {-9, 1},  {9, 1},       {10, 2},
                                                 {-10, 2}, {100, 3}, {INT_MAX, 10}, {INT_MIN, 10}};
    for (auto [n, digits] : cases)
        EXPECT_EQ(Skarrow_GameUtils_CountDigits(n, nullptr), digits) << n;
}

TEST_F(GameUtilsTest, MaskKeyStaysInRangeAndMaskingTwiceGivesTheValueBack)
{
    const int32_t key = Skarrow_GameUtils_get_MaskKey(nullptr);
    // Zero has to stay out of the range, since XOR with it would leave every value unmasked.
    EXPECT_GE(key, 1);
    EXPECT_LE(key, 9999);
    EXPECT_EQ(Skarrow_GameUtils_get_MaskKey(nullptr), key) << "fixed for the process";
    for (int32_t value : {0, -1, 1, INT_MAX, INT_MIN, 12345})
    {
        SCOPED_TRACE(value);
        const int32_t masked = Skarrow_GameUtils_MaskValue(value, nullptr);
        // XOR undoes itself, (value ^ key) ^ key == value, for negative and extreme values too.
        // The value 0 masks to the key itself.
        EXPECT_EQ(masked, value ^ key);
        EXPECT_EQ(Skarrow_GameUtils_MaskValue(masked, nullptr), value);
    }
}

TEST_F(GameUtilsTest, RegionFromLocaleIsTheSecondOfExactlyTwoParts)
{
    // Both '-' and '_' separate, outer blanks are dropped and the region comes back in lower case.
    // "zh-Hant-TW" has three parts, so its "TW" is not taken.
    const std::pair<const char*, const char*> cases[] = {{"en-US", "us"}, {" pt_BR ", "br"}, {"de", ""},
                                                         {"zh-Hant-TW", ""}, {"", ""},     {"en-", ""}};
    for (auto [locale, region] : cases)
        EXPECT_EQ(Utf8(Skarrow_GameUtils_GetRegionFromLocale(Text(locale), nullptr)), region) << locale;
    EXPECT_EQ(Utf8(Skarrow_GameUtils_GetRegionFromLocale(nullptr, nullptr)), "");
}

TEST_F(GameUtilsTest, PathAndLayersFollowTheHierarchy)
{
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", root);
    GameObject* leaf = Make("Leaf", child);
    EXPECT_EQ(Utf8(Skarrow_GameUtils_GetPath(TransformOf(leaf), nullptr)), "/Root/Child/Leaf");
    EXPECT_EQ(Utf8(Skarrow_GameUtils_GetPath(TransformOf(root), nullptr)), "/Root");
    EXPECT_EQ(Utf8(Skarrow_GameUtils_GetPath(nullptr, nullptr)), "");

    // Starting at the middle object shows the direction: the leaf below changes, the root above
    // keeps layer 0.
    Skarrow_GameUtils_SetLayerRecursively(TransformOf(child), 9, nullptr);
    EXPECT_EQ(root->GetLayer(), 0);
    EXPECT_EQ(child->GetLayer(), 9);
    EXPECT_EQ(leaf->GetLayer(), 9);
}

TEST_F(GameUtilsTest, ComparisonModesAreInvariant)
{
    // In .NET's StringComparison, 2 is InvariantCulture and 3 is InvariantCultureIgnoreCase.
    EXPECT_EQ(Skarrow_GameUtils_get_InvariantComparison(nullptr), 2);
    EXPECT_EQ(Skarrow_GameUtils_get_IgnoreCaseComparison(nullptr), 3);
}

// A holder added twice counts once: one removal empties the set, and the callback hears each
// change of the flag once.
TEST_F(GameUtilsTest, HolderSetIsActiveWhileAnyHolderIsIn)
{
    auto* set = qorv::codegen::New<Skarrow_HolderSet_t>(GameClass("HolderSet"));
    Skarrow_HolderSet_ctor(set, nullptr);
    set->ActiveChanged = SkarrowTests_HolderProbe_Handler(nullptr);
    SkarrowTestRecord::Calls().clear();
    QorvObject* holder = reinterpret_cast<QorvObject*>(Text("jetpack"));
    Skarrow_HolderSet_Add(set, holder, nullptr);
    Skarrow_HolderSet_Add(set, holder, nullptr);
    // A separate string object with equal text is the same holder. If holders were told apart by
    // reference, the single removal below would leave this one in and the flag set.
    Skarrow_HolderSet_Add(set, reinterpret_cast<QorvObject*>(Text("jetpack")), nullptr);
    EXPECT_TRUE(Skarrow_HolderSet_get_IsActive(set, nullptr));
    Skarrow_HolderSet_Remove(set, holder, nullptr);
    EXPECT_FALSE(Skarrow_HolderSet_get_IsActive(set, nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "active:true;active:false;");

    SkarrowTestRecord::Calls().clear();
    Skarrow_HolderSet_Add(set, holder, nullptr);
    Skarrow_HolderSet_Add(set, reinterpret_cast<QorvObject*>(Text("magnet")), nullptr);
    // Removing one of two holders must not reach the callback; the one "active:false" expected
    // below comes from Clear.
    Skarrow_HolderSet_Remove(set, reinterpret_cast<QorvObject*>(Text("magnet")), nullptr);
    EXPECT_TRUE(Skarrow_HolderSet_get_IsActive(set, nullptr));
    Skarrow_HolderSet_Clear(set, nullptr);
    EXPECT_FALSE(Skarrow_HolderSet_get_IsActive(set, nullptr));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "active:true;active:false;");
}
} // namespace GameUtilsTesting
