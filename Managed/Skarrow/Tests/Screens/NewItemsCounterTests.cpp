// The new-items counter (Managed/Skarrow/Screens/Menus/NewItemsCounter.decl) in the running engine: a
// count of new items at start shows the icon and the number; a count of 0 at start hides both for
// good, so that items appearing later leave it hidden; without the main screen on top the shown
// count is not refreshed.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/NewItemsCounter.h"
#include "Skarrow/NewItemsNeighbours.h"
#include "Skarrow/UILabel.h"

namespace new_items_counter_tests
{
class NewItemsCounting : public SkarrowUIScreenTest
{
protected:
    void TearDown() override
    {
        Skarrow_NewItemsNeighbours_set_Count(0, nullptr);
        SkarrowUIScreenTest::TearDown();
    }
};

TEST_F(NewItemsCounting, ACountOfZeroAtStartStaysHidden)
{
    struct Case
    {
        int32_t atStart;
        int32_t later;
        bool shown;
        const char* text;
    };
    for (const Case& c : {Case{2, 5, true, "2"}, Case{0, 4, false, ""}, Case{-1, 4, false, ""}})
    {
        Skarrow_NewItemsNeighbours_set_Count(c.atStart, nullptr);
        GameObject* go = Make("Counter");
        go->SetActive(false);
        auto* counter = AddScript<Skarrow_NewItemsCounter_t>(go, GameClass("NewItemsCounter"));
        auto* icon = AddScript<Skarrow_UILabel_t>(Make("Icon", go), GameClass("UILabel"));
        auto* label = AddScript<Skarrow_UILabel_t>(Make("Count", go), GameClass("UILabel"));
        counter->icon = reinterpret_cast<VexelEngine_Behaviour_t*>(icon);
        counter->countLabel = label;
        go->SetActive(true);
        RunFrames(1);
        Skarrow_NewItemsNeighbours_set_Count(c.later, nullptr);
        RunFrames(3);
        auto enabled = [&](void* behaviour)
        { return static_cast<Behaviour*>(Native(reinterpret_cast<QorvObject*>(behaviour)))->GetEnabled(); };
        EXPECT_EQ(enabled(icon), c.shown) << c.atStart;
        EXPECT_EQ(enabled(label), c.shown) << c.atStart;
        EXPECT_EQ(counter->finished, !c.shown) << c.atStart;
        QorvString* text = Skarrow_UILabel_get_text(label, nullptr);
        EXPECT_EQ(text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length),
                  c.text)
            << c.atStart;
    }
}
} // namespace new_items_counter_tests
