// The hoverboard count and purchase widget (Managed/Skarrow/Screens/Run/HoverboardBuyCounter.decl) in
// the running engine over the profile and the in-game purchase handler.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/AnalyticsRecording.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/HoverboardBuyCounter.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Transform.h"

namespace HoverboardBuyCounterTesting
{
// Checks a widget that shows how many hoverboards the player owns and buys another one on a press.
// Each test builds the widget on an inactive object and then activates it, which fills its labels
// and starts its listening to the profile. Changes are made through the profile or by calling the
// widget's handlers directly, and the label text and recorded analytics events are read back. The
// device's resolution flag is shared beyond the fixture, so its value is saved during set-up and
// put back afterwards.
class HoverboardBuyCounterTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        m_WasHighResolution = Skarrow_DeviceInfo_get_IsHighResolution(Skarrow_DeviceInfo_get_Instance(nullptr), nullptr);
        // Recording starts before a counter exists, so that the events of its presses are all
        // counted.
        SkarrowAnalyticsRecording::Start();
    }
    void TearDown() override
    {
        Skarrow_DeviceInfo_set_IsHighResolution(Skarrow_DeviceInfo_get_Instance(nullptr), m_WasHighResolution, nullptr);
        Skarrow_PurchaseHandler_Discard(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    // Turns managed UTF-16 text into UTF-8 for comparing; a null string counts as empty.
    static std::string Utf8(QorvString* text)
    {
        return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    }
    // A counter with its two labels on an inactive object, activated (its OnEnable runs).
    Skarrow_HoverboardBuyCounter_t* NewCounter()
    {
        m_Object = MakeWithPanel("HoverboardCounter");
        m_Object->SetActive(false);
        auto* counter = AddScript<Skarrow_HoverboardBuyCounter_t>(m_Object, GameClass("HoverboardBuyCounter"));
        // Both labels must be set before the object is activated, because OnEnable already writes
        // to them.
        counter->countLabel = AddScript<Skarrow_UILabel_t>(Make("Count", m_Object), GameClass("UILabel"));
        counter->priceLabel = AddScript<Skarrow_UILabel_t>(Make("Price", m_Object), GameClass("UILabel"));
        m_Object->SetActive(true);
        return counter;
    }
    std::string CountText(Skarrow_HoverboardBuyCounter_t* counter)
    {
        return Utf8(Skarrow_UILabel_get_text(counter->countLabel, nullptr));
    }
    // Reads the count of consumable type 1 from the profile itself, so that the label is compared
    // with its source.
    int32_t Hoverboards() const { return Skarrow_PlayerProfile_GetConsumableCount(m_Profile, 1, nullptr); }
    static size_t PressEvents()
    {
        size_t count = 0;
        // Searching backwards from position 0 can only match at the very start, so this counts the
        // events that begin with the given text.
        for (const std::string& event : SkarrowAnalyticsRecording::Events())
            count += event.rfind("LogEvent(HoverboardBuyPressed", 0) == 0 ? 1 : 0;
        return count;
    }
    // Taken from the catalog, so the tests keep working if the price of item 1 changes.
    static int32_t Price() { return Skarrow_ItemCatalogEntry_GetPrice(Skarrow_ItemCatalog_Get(1, nullptr), 0, nullptr); }

    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    GameObject* m_Object = nullptr;
    bool m_WasHighResolution = false;
};

// A press while a purchase runs is ignored; the purchase's answer lets the next press buy again.
// Each started purchase sends one analytics event.
TEST_F(HoverboardBuyCounterTest, APressWhileAPurchaseRunsStartsNoOther)
{
    // Coins for five purchases, so the first presses cannot fail for lack of money. After the
    // single purchase that goes through, four prices are left.
    Skarrow_PlayerProfile_set_Coins(m_Profile, Price() * 5, nullptr);
    Skarrow_HoverboardBuyCounter_t* counter = NewCounter();
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(counter->priceLabel, nullptr)), std::to_string(Price()));
    const int32_t owned = Hoverboards();
    EXPECT_EQ(CountText(counter), std::to_string(owned));
    // A purchase that has not answered.
    counter->buying = true;
    Skarrow_HoverboardBuyCounter_OnBuy(counter, nullptr);
    Skarrow_HoverboardBuyCounter_OnBuy(counter, nullptr);
    EXPECT_EQ(Hoverboards(), owned);
    EXPECT_EQ(PressEvents(), 0u);
    // The failure answer is given by hand, since no real purchase is running. It clears the buying
    // flag, without which the next press would be ignored as well.
    Skarrow_HoverboardBuyCounter_OnPurchaseFailed(counter, nullptr);
    EXPECT_FALSE(counter->buying);
    Skarrow_HoverboardBuyCounter_OnBuy(counter, nullptr);
    EXPECT_EQ(Hoverboards(), owned + 1);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), Price() * 4);
    EXPECT_EQ(CountText(counter), std::to_string(owned + 1)) << "the profile's notification";
    EXPECT_EQ(PressEvents(), 1u);
    EXPECT_FALSE(counter->buying) << "the coin purchase answered at once";
}

// Another consumable's count change leaves the label; a change of type 1 shows.
TEST_F(HoverboardBuyCounterTest, AnotherConsumablesChangeLeavesTheLabel)
{
    Skarrow_HoverboardBuyCounter_t* counter = NewCounter();
    const std::string shown = CountText(counter);
    Skarrow_PlayerProfile_AddConsumables(m_Profile, 3, 4, nullptr);
    EXPECT_EQ(CountText(counter), shown);
    // Calls the handler directly with type 2 and a count of 77; a widget that ignored the type
    // would now show 77.
    Skarrow_HoverboardBuyCounter_OnConsumableChanged(counter, 2, 77, nullptr);
    EXPECT_EQ(CountText(counter), shown);
    Skarrow_PlayerProfile_AddConsumables(m_Profile, 1, 2, nullptr);
    EXPECT_EQ(CountText(counter), std::to_string(Hoverboards()));
    m_Object->SetActive(false);
    Skarrow_PlayerProfile_AddConsumables(m_Profile, 1, 1, nullptr);
    // One more was added while the object was inactive, so the label stays one behind the profile.
    EXPECT_EQ(CountText(counter), std::to_string(Hoverboards() - 1)) << "disabled: no longer listening";
}

// On a high-resolution device the count label moves 1 to the right once per component, however
// often it is enabled again.
TEST_F(HoverboardBuyCounterTest, ReEnablingOnAHighResolutionDeviceShiftsOnce)
{
    // The flag has to be set before the counter is made, because the shift happens when the widget
    // is enabled.
    Skarrow_DeviceInfo_set_IsHighResolution(Skarrow_DeviceInfo_get_Instance(nullptr), true, nullptr);
    Skarrow_HoverboardBuyCounter_t* counter = NewCounter();
    VexelEngine_Transform_t* label = SkarrowUI::TransformOf(counter->countLabel);
    const float first = VexelEngine_Transform_get_localPosition(label, nullptr).x;
    EXPECT_FLOAT_EQ(first, 1.0f);
    for (int32_t i = 0; i < 2; ++i)
    {
        m_Object->SetActive(false);
        m_Object->SetActive(true);
    }
    // A count change rewrites the label's text, and that must not move the label a second time
    // either.
    Skarrow_PlayerProfile_AddConsumables(m_Profile, 1, 1, nullptr);
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(label, nullptr).x, first);
}
} // namespace HoverboardBuyCounterTesting
