// The offer framework and the Android-only ad network's facade in the running engine: inert and
// silent on the iPhone, the provider choice and forwarding where the framework runs, the offers
// request's address, and the facade's one error on a platform nobody serves.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AndroidAdNetworkBridge.h"
#include "Skarrow/AndroidAdNetworkPlugin.h"
#include "Skarrow/CurrencyClaimedHandler.h"
#include "Skarrow/OffersLoadedHandler.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OfferManager.h"
#include "Skarrow/OfferRequest.h"
#include "SkarrowTests/OfferEventProbe.h"
#include "SkarrowTests/ProbeOfferProvider.h"
#include "SkarrowTests/ProbeOfferSettings.h"

namespace
{
using ProviderList = System_Collections_Generic_List_1_Skarrow_IOfferProvider_t;
using ProviderListOps = qorv::corlib::ListOps<ProviderList, QorvObject*>;

QorvString* OfferText(const char* text)
{
    return qorv::codegen::NewString(text);
}

// Each UTF-16 unit is cut down to one char, which is right for ASCII text only. A null string
// gives an empty result, so this helper cannot tell null from empty.
std::string OfferUtf8(QorvString* text)
{
    std::string out;
    for (int32_t i = 0; text != nullptr && i < text->length; ++i)
        out += char(text->chars[i]);
    return out;
}

// The facade keeps its implementation and its handlers in static state, so it is reset both before
// and after each test. Without that, a bridge made by the Android test would still be there for
// the tests that expect none.
class OfferFrameworkTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        Skarrow_AndroidAdNetworkPlugin_ResetForTests(nullptr);
    }
    void TearDown() override
    {
        Skarrow_AndroidAdNetworkPlugin_ResetForTests(nullptr);
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    // Swapping with an empty string returns the record and clears it in one step, so each
    // expectation sees only the calls made since the one before.
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
    // The three handlers are added before the caller runs Init. That order matters, because a
    // provider gets the handler lists as they are when it is chosen. Each handler records under
    // the word given here, as in "claimed(250);".
    static Skarrow_OfferManager_t* NewManager()
    {
        auto* manager = qorv::codegen::New<Skarrow_OfferManager_t>(GameClass("OfferManager"));
        Skarrow_OfferManager_ctor(manager, nullptr);
        Skarrow_OfferManager_add_OffersLoaded(manager, SkarrowTests_OfferEventProbe_Loaded(OfferText("loaded"), nullptr),
                                              nullptr);
        Skarrow_OfferManager_add_OffersFailed(manager, SkarrowTests_OfferEventProbe_Failed(OfferText("failed"), nullptr),
                                              nullptr);
        Skarrow_OfferManager_add_CurrencyClaimed(manager, SkarrowTests_OfferEventProbe_Claimed(OfferText("claimed"), nullptr),
                                                 nullptr);
        return manager;
    }
    static SkarrowTests_ProbeOfferSettings_t* NewSettings()
    {
        auto* settings = qorv::codegen::New<SkarrowTests_ProbeOfferSettings_t>(TestClass("ProbeOfferSettings"));
        SkarrowTests_ProbeOfferSettings_ctor(settings, nullptr);
        return settings;
    }
    // The name becomes the prefix of the provider's entries in the record, and the kind is what
    // makes one provider differ from another when the manager is given a new one.
    static SkarrowTests_ProbeOfferProvider_t* NewProvider(const char* name, int32_t kind)
    {
        auto* provider = qorv::codegen::New<SkarrowTests_ProbeOfferProvider_t>(TestClass("ProbeOfferProvider"));
        SkarrowTests_ProbeOfferProvider_ctor(provider, OfferText(name), kind, nullptr);
        return provider;
    }
    // The list holds plain object references, so each provider is added through its object header.
    // The order of the arguments is the order of choice: the manager takes the first.
    static ProviderList* ListOf(std::initializer_list<SkarrowTests_ProbeOfferProvider_t*> providers)
    {
        ProviderList* list = SkarrowTests_OfferEventProbe_NewProviderList(nullptr);
        for (auto* provider : providers)
            ProviderListOps::Add(list, &provider->object);
        return list;
    }
};
} // namespace

// On the iPhone the framework stores what Init gets and does nothing else, without a log line; the
// Android-only facade has no implementation, answers false and null, and logs nothing either.
TEST_F(OfferFrameworkTest, OnTheIPhoneBothStayInertAndSilent)
{
    SetRuntimePlatformForTests(8);
    Skarrow_OfferManager_t* manager = NewManager();
    auto* settings = NewSettings();
    auto* provider = NewProvider("tapjoy", 1);
    ProviderList* providers = ListOf({provider});
    Skarrow_OfferManager_Init(manager, &settings->object, providers, nullptr);
    Skarrow_OfferManager_RequestOffers(manager, true, nullptr);
    Skarrow_OfferManager_ClaimCurrency(manager, false, nullptr);
    // The same pointers come back, so the manager keeps the objects it was given and not copies of
    // them.
    EXPECT_EQ(Skarrow_OfferManager_get_Settings(manager, nullptr), &settings->object);
    EXPECT_EQ(Skarrow_OfferManager_get_Providers(manager, nullptr), providers);
    EXPECT_EQ(Skarrow_OfferManager_get_CurrentProvider(manager, nullptr), nullptr);
    // Not even "settings:IsDisabled" is recorded, so on this platform the manager stops before it
    // asks the settings.
    EXPECT_EQ(TakeCalls(), "") << "no provider was chosen or called";

    // With this handler added, an event raised by the facade would show up in the record as
    // "a(...)", which gives the empty record at the end its meaning.
    Skarrow_AndroidAdNetworkPlugin_add_EventA(SkarrowTests_OfferEventProbe_Android(OfferText("a"), nullptr), nullptr);
    Skarrow_AndroidAdNetworkPlugin_Init(&OfferText("app-key")->object, nullptr);
    EXPECT_FALSE(Skarrow_AndroidAdNetworkPlugin_IsInitialized(nullptr));
    EXPECT_FALSE(Skarrow_AndroidAdNetworkPlugin_QueryB(nullptr));
    EXPECT_FALSE(Skarrow_AndroidAdNetworkPlugin_ActionA(nullptr));
    EXPECT_EQ(Skarrow_AndroidAdNetworkPlugin_QueryC(nullptr), nullptr);
    Skarrow_AndroidAdNetworkPlugin_SetD(3, nullptr);
    // On Android Init makes one object of this name, so a count of zero means that no bridge was
    // made.
    EXPECT_EQ(CountGameObjectsNamed("AndroidAdNetworkPlugin"), 0);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    EXPECT_EQ(m_Log.Count(kLogTypeWarning), 0u);
    EXPECT_EQ(TakeCalls(), "");
}

TEST_F(OfferFrameworkTest, TheFacadeLogsOnceOnAPlatformNobodyServesAndMakesNothing)
{
    SetRuntimePlatformForTests(2);
    Skarrow_AndroidAdNetworkPlugin_Init(&OfferText("app-key")->object, nullptr);
    EXPECT_FALSE(Skarrow_AndroidAdNetworkPlugin_IsInitialized(nullptr));
    size_t errors = 0;
    // Only entries with this text are counted, each adding 0 or 1, so other lines the engine logs
    // do not disturb the result. The count covers Init and the IsInitialized call after it.
    for (const CapturedLog& entry : m_Log.Messages())
        errors += entry.message.find("AndroidAdNetworkPlugin: the Android ad network does not serve this platform") !=
                  std::string::npos;
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(CountGameObjectsNamed("AndroidAdNetworkPlugin"), 0);
}

// On Android the facade makes its bridge and re-raises the bridge's events as its own.
TEST_F(OfferFrameworkTest, OnAndroidTheFacadeRaisesTheBridgesEvents)
{
    SetRuntimePlatformForTests(11);
    // Only event C gets a handler, so that a raised event with a listener can be compared with one
    // that has none.
    Skarrow_AndroidAdNetworkPlugin_add_EventC(SkarrowTests_OfferEventProbe_Android(OfferText("c"), nullptr), nullptr);
    Skarrow_AndroidAdNetworkPlugin_Init(&OfferText("app-key")->object, nullptr);
    ASSERT_TRUE(Skarrow_AndroidAdNetworkPlugin_IsInitialized(nullptr));
    EXPECT_EQ(CountGameObjectsNamed("AndroidAdNetworkPlugin"), 1);
    EXPECT_FALSE(Skarrow_AndroidAdNetworkPlugin_QueryB(nullptr)) << "the bridge's bodies are empty here";
    // The facade's static field holds the implementation under a more general type. The cast is
    // valid because platform 11 makes this bridge class, and the assertion above has ensured that
    // there is an implementation.
    auto* bridge = reinterpret_cast<Skarrow_AndroidAdNetworkBridge_t*>(
        Skarrow_AndroidAdNetworkPlugin_Statics(GameClass("AndroidAdNetworkPlugin"))->implementation);
    Skarrow_AndroidAdNetworkBridge_RaiseEventC(bridge, OfferText("shown"), nullptr);
    // Event A has no handler on the facade, so the raise passes without a record and without
    // failing.
    Skarrow_AndroidAdNetworkBridge_RaiseEventA(bridge, OfferText("nobody"), nullptr);
    EXPECT_EQ(TakeCalls(), "c(shown);");
}

// Where the framework runs it chooses the first provider, hands it the relay, the handler lists of
// the moment and the settings, and forwards; a provider of another kind replaces it, and the old
// one loses the manager's handlers and is shut down.
TEST_F(OfferFrameworkTest, TheFirstProviderIsChosenAndAnotherKindReplacesIt)
{
    SetRuntimePlatformForTests(11);
    Skarrow_OfferManager_t* manager = NewManager();
    auto* settings = NewSettings();
    auto* first = NewProvider("first", 1);
    auto* second = NewProvider("second", 2);
    Skarrow_OfferManager_Init(manager, &settings->object, ListOf({first, second}), nullptr);
    // The settings are asked first, then the provider gets its relay and at last the settings. The
    // second provider does not appear, so it is not touched while the first one is in use.
    EXPECT_EQ(TakeCalls(), "settings:IsDisabled;first:add OffersLoaded;first:SetSettings;");
    EXPECT_EQ(Skarrow_OfferManager_get_CurrentProvider(manager, nullptr), &first->object);

    Skarrow_OfferManager_RequestOffers(manager, true, nullptr);
    Skarrow_OfferManager_ClaimCurrency(manager, false, nullptr);
    // The settings are asked again before each forwarded call, so disabling them takes effect at
    // once. The flags true and false arrive unchanged.
    EXPECT_EQ(TakeCalls(), "settings:IsDisabled;first:RequestOffers(true);settings:IsDisabled;first:ClaimCurrency(false);");

    // The provider's results reach the manager's handlers; one added later does not.
    Skarrow_OfferManager_add_CurrencyClaimed(manager, SkarrowTests_OfferEventProbe_Claimed(OfferText("late"), nullptr),
                                             nullptr);
    // Calling the provider's own handler fields stands for a result from its network. Adding a
    // handler to a delegate makes a new one, so the provider still holds the list without "late";
    // otherwise "late(250);" would follow in the record.
    Skarrow_CurrencyClaimedHandler_Invoke(first->currencyClaimed, 250, nullptr);
    Skarrow_OffersLoadedHandler_Invoke(first->offersLoaded, nullptr, true, nullptr);
    EXPECT_EQ(TakeCalls(), "claimed(250);loaded(null,cached);");

    // The kinds are 1 and 2, so the provider is replaced. The old one is stripped and shut down
    // before the new one gets anything, so the two are never connected at the same time.
    Skarrow_OfferManager_SetProvider(manager, &second->object, nullptr);
    EXPECT_EQ(TakeCalls(), "first:remove OffersLoaded;first:Shutdown;second:add OffersLoaded;second:SetSettings;");
    // The manager's list contains "late" by now, which this provider never received. Its field
    // must still end up null, so the removal may not depend on the two lists being equal.
    EXPECT_EQ(first->currencyClaimed, nullptr) << "the old provider keeps none of the manager's handlers";
    EXPECT_EQ(first->offersLoaded, nullptr);

    // Disabled settings stop the framework where it would run.
    settings->disabled = true;
    Skarrow_OfferManager_RequestOffers(manager, false, nullptr);
    // The settings are asked and the call ends there, with no entry from the second provider.
    EXPECT_EQ(TakeCalls(), "settings:IsDisabled;");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(OfferFrameworkTest, TheOffersAddressEndsWithOneWhateverTheRequest)
{
    // The rows cover a plain token, one with a blank and a separator in it, and an empty token
    // with a negative value.
    const struct
    {
        const char* token;
        int32_t value;
    } cases[] = {{"tok", 14}, {"a b&c", 0}, {"", -3}};
    for (const auto& c : cases)
    {
        auto* request = qorv::codegen::New<Skarrow_OfferRequest_t>(GameClass("OfferRequest"));
        Skarrow_OfferRequest_ctor(request, OfferText("app"), OfferText("dev"), OfferText("adv"), OfferText(c.token),
                                  OfferText("1700000000"), OfferText("ABCD"), OfferText("1.2"), OfferText("dev"),
                                  OfferText("17.1"), c.value, nullptr);
        const std::string address = OfferUtf8(Skarrow_OfferRequest_ToString(request, nullptr));
        SCOPED_TRACE(address);
        EXPECT_EQ(address.rfind("https://offers.skarrow.example/v1/offers?app_id=app&", 0), 0u);
        // The value has a field of its own in the middle of the address. With 14 the address holds
        // "&value=14&" and still ends with "=1".
        EXPECT_EQ(address.substr(address.size() - 2), "=1");
        // The closing "&" makes the match exact, so 14 would not pass for 1, and it shows that
        // another field follows the value.
        EXPECT_NE(address.find("&value=" + std::to_string(c.value) + "&"), std::string::npos);
        EXPECT_NE(address.find("&platform=Android&"), std::string::npos);
        // The token "a b&c" is the one value that contains a blank, so the second row is the one
        // that puts this check to work.
        EXPECT_EQ(address.find(' '), std::string::npos) << "values are escaped";
    }
}
