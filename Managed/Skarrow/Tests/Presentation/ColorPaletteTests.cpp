// The colour tables against the checked-in CSV of their values, the entries copied from the base
// colours or made from black and white, and the button colour schemes by style.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/BaseColors.h"
#include "Skarrow/ButtonColorScheme.h"
#include "Skarrow/ButtonStyle.h"
#include "Skarrow/ColorPalette.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/GameObject.h"

namespace ColorPaletteTests
{
// Every colour is reduced to eight upper-case hex digits in the order red, green, blue, alpha, so
// that table entries, copied fields and scheme parts can be compared as text and a mismatch prints
// both values. The rows of the CSV drive the table test, where the first cell of a row selects the
// lookup and the second its index. The other tests read the static fields and the schemes directly
// and hold their expected values in code.
std::string Hex(const ColorRGBA32& colour)
{
    // Two digits for each of four channels plus the terminating null; the zero padding keeps the
    // width fixed, so alpha 0 still gives "00".
    char text[9];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X", colour.r, colour.g, colour.b, colour.a);
    return text;
}

// One colour of an optional scheme part as the CSV writes it: "" for none.
template <class Optional> std::string Part(const Optional& part)
{
    // An absent part gives "", which stays distinct from a part that is present but fully
    // transparent black, "00000000".
    return part.hasValue ? Hex(part.value) : "";
}

struct Row
{
    std::string table;
    // A colour index in the base and palette rows, a button style in the scheme rows.
    int32_t index = 0;
    std::string rgba;
};

class ColorPaletteTest : public GameServicesTest
{
protected:
    static std::vector<Row> Rows()
    {
        std::istringstream in(FixtureBytes("ColorTables.csv"));
        std::string line;
        // The header has to be consumed here, because std::stoi in the loop would throw on the
        // word "index".
        std::getline(in, line);
        EXPECT_EQ(line, "table,index,rgba");
        std::vector<Row> rows;
        while (std::getline(in, line))
        {
            // Only the first two commas split the line. For "scheme.dark,14," they are at 11 and
            // 14, so the index is 14 and the last cell is the empty text that stands for an absent
            // part.
            const size_t first = line.find(',');
            const size_t second = line.find(',', first + 1);
            rows.push_back({line.substr(0, first), std::stoi(line.substr(first + 1, second - first - 1)),
                            line.substr(second + 1)});
        }
        return rows;
    }
    static std::vector<std::string> Scheme(int32_t style, VexelEngine_Object_t* context)
    {
        const Skarrow_ButtonColorScheme_t scheme = Skarrow_ColorPalette_GetScheme(style, context, nullptr);
        // This order must match kParts in the table test, which uses a part's position there as
        // the index into this list.
        return {Part(scheme.light), Part(scheme.dark), Part(scheme.disabled), Part(scheme.main)};
    }
};

TEST_F(ColorPaletteTest, BothTablesAndTheSchemesMatchTheCheckedInValues)
{
    // The counts are checked after the loop; without them a CSV that lost rows would still pass.
    int32_t base = 0, palette = 0, schemeParts = 0;
    static const char* const kParts[] = {"scheme.light", "scheme.dark", "scheme.disabled", "scheme.main"};
    for (const Row& row : Rows())
    {
        if (row.table == "base")
        {
            EXPECT_EQ(Hex(Skarrow_BaseColors_Get(row.index, nullptr)), row.rgba) << "base " << row.index;
            ++base;
        }
        else if (row.table == "palette")
        {
            EXPECT_EQ(Hex(Skarrow_ColorPalette_Get(row.index, nullptr)), row.rgba) << "palette " << row.index;
            ++palette;
        }
        else
        {
            // Ends at 4 when the table name matches no part, and the assertion then stops the test
            // before the four-element list is indexed out of range.
            int32_t part = 0;
            while (part < 4 && row.table != kParts[part])
                ++part;
            ASSERT_LT(part, 4) << row.table;
            EXPECT_EQ(Scheme(row.index, nullptr)[part], row.rgba) << row.table << " " << row.index;
            ++schemeParts;
        }
    }
    EXPECT_EQ(base, 40);
    EXPECT_EQ(palette, 388);
    EXPECT_EQ(schemeParts, 18 * 4);
    // One past the last palette entry: 388 entries have the indices 0 to 387.
    EXPECT_FALSE(RaisedBy([] { Skarrow_ColorPalette_Get(388, nullptr); }).empty());
    EXPECT_FALSE(RaisedBy([] { Skarrow_BaseColors_Get(-1, nullptr); }).empty());
}

TEST_F(ColorPaletteTest, TheFieldsHoldTheTablesCopiesAndEngineColours)
{
    auto* palette = Skarrow_ColorPalette_Statics(GameClass("ColorPalette"));
    auto* base = Skarrow_BaseColors_Statics(GameClass("BaseColors"));
    EXPECT_EQ(Hex(palette->color48), "00000080") << "semi-transparent black";
    EXPECT_EQ(Hex(palette->color58), "FFFFFF00");
    EXPECT_EQ(Hex(palette->color60), "FFFFFF00");
    EXPECT_EQ(base->color27.a, 0);
    EXPECT_EQ(Hex(palette->color10), "000000FF");
    EXPECT_EQ(Hex(palette->color11), "FFFFFFFF");
    EXPECT_EQ(Hex(palette->color12), "000000FF");
    EXPECT_EQ(Hex(palette->color20), "FFFFFFFF");
    EXPECT_EQ(Hex(palette->color387), "FCE208FF");
    const struct
    {
        ColorRGBA32 copy;
        ColorRGBA32 original;
    } copies[] = {{palette->color3, base->color0},  {palette->color7, base->color0},  {palette->color4, base->color1},
                  {palette->color8, base->color1},  {palette->color5, base->color2},  {palette->color6, base->color3},
                  {palette->color13, base->color0}, {palette->color14, base->color1}, {palette->color15, base->color2},
                  {palette->color16, base->color3}};
    for (const auto& c : copies)
        EXPECT_EQ(Hex(c.copy), Hex(c.original));
}

TEST_F(ColorPaletteTest, SchemesComeInTheirOrderAndAMissingStyleLogsAndAnswersTheEmptyScheme)
{
    QorvArray* styles = Skarrow_ColorPalette_GetSchemeStyles(nullptr);
    // Each style from 0 to 17 appears once, but not in numeric order, so the sequence itself is
    // under test.
    const std::vector<int32_t> expected = {0, 4, 8, 10, 9, 11, 5, 1, 6, 12, 2, 13, 3, 7, 14, 15, 16, 17};
    std::vector<int32_t> order;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(styles); ++i)
        order.push_back(qorv::codegen::ArrayElement<int32_t>(styles, i));
    EXPECT_EQ(order, expected);
    const std::vector<std::string> empty = {"", "", "", ""};
    // These styles are in the list above and still have no parts, so an empty scheme alone does
    // not mean an unknown style.
    for (int32_t style : {0, 6, 7})
        EXPECT_EQ(Scheme(style, nullptr), empty) << style;
    EXPECT_EQ(Scheme(14, nullptr), (std::vector<std::string>{"FFF9A4FF", "", "", "EBE065FF"}));
    GameObject* button = CreateGameObject("PlayButton", "Transform", nullptr);
    auto* context = reinterpret_cast<VexelEngine_Object_t*>(Scripting::GetOrCreateManagedObject(button));
    {
        LogCapture log;
        EXPECT_EQ(Scheme(18, context), empty);
        ASSERT_EQ(log.Count(kLogTypeError), 1u);
        EXPECT_TRUE(log.Contains("18")) << "the style";
        EXPECT_TRUE(log.Contains("PlayButton")) << "the context";
        // Drops the error logged for style 18, so the count below covers style 1 alone.
        log.Clear();
        EXPECT_EQ(Scheme(1, context).size(), 4u);
        EXPECT_EQ(log.Count(kLogTypeError), 0u);
    }
    DestroyObjectImmediate(button);
}
} // namespace ColorPaletteTests
