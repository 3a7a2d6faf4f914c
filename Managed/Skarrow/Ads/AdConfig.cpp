// Skarrow.AdConfig, AdConfigTable and the providers (AdConfig.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Ads/AdConfigRules.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/AdConfigProvider.h"
#include "Skarrow/AdConfigTable.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/DebugFlags.h"
#include "VexelEngine/Application.h"
#include "Skarrow/AdConfigIos.h"
#include "Skarrow/AdConfigIosTest.h"
#include "Skarrow/AdConfigIosRestricted.h"
#include "Skarrow/AdConfigAndroidVariantA.h"
#include "Skarrow/AdConfigAndroidVariantATest.h"
#include "Skarrow/AdConfigAndroidVariantARestricted.h"
#include "Skarrow/AdConfigAndroidVariantB.h"
#include "Skarrow/AdConfigAndroidVariantBTest.h"
#include "Skarrow/AdConfigAndroidVariantBRestricted.h"
#include "Skarrow/AdConfigAndroidOther.h"
#include "Skarrow/AdConfigAndroidOtherTest.h"
#include "Skarrow/AdConfigAndroidOtherRestricted.h"
#include "Skarrow/AdConfigWindowsStore.h"
#include "Skarrow/AdConfigWindowsStoreTest.h"
#include "Skarrow/AdConfigWindowsStoreRestricted.h"
#include "Skarrow/AdConfigFallback.h"
#include "Skarrow/AdConfig.usages.h"

// The build's identifier text; empty in the repository.
#ifndef SKARROW_AD_IDENTIFIERS
#define SKARROW_AD_IDENTIFIERS ""
#endif

using qorv::codegen::CallInterface;
using Table = Skarrow_AdConfigTable_t;

namespace
{
// Null becomes an empty text, so Identifier can join owner and name without testing them. The
// stored length is used, not a closing zero.
std::string AdConfigUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The variant of an Android device, asking B only when A answered false.
adconfigrules::AndroidVariant CurrentAndroidVariant()
{
    // The letters of the flag and of the variant differ: flag B gives variant A. As it is asked
    // first, a device that answers true to both flags is variant A.
    if (Skarrow_DeviceUtility_IsAndroidFlagB(nullptr))
        return adconfigrules::AndroidVariant::kA;
    // Flag C gives variant B, and only for a device without flag B.
    if (Skarrow_DeviceUtility_IsAndroidFlagC(nullptr))
        return adconfigrules::AndroidVariant::kB;
    // Neither flag is set. Callers also use this value as the filler on platforms that are not
    // asked for a variant.
    return adconfigrules::AndroidVariant::kOther;
}
} // namespace

// --- AdConfigTable ---------------------------------------------------------------------------------

extern "C" void Skarrow_AdConfigTable_ctor(Table* self, QorvString* providerName, const QorvMethod*)
{
    // The name is the only thing that tells one provider from another: all of them share the
    // getters below, and the name selects whose entries those read.
    qorv::codegen::NullCheck(self)->providerName = providerName;
}

extern "C" QorvString* Skarrow_AdConfigTable_get_ProviderName(Table* self, const QorvMethod*)
{
    // The same text that stands before the dot in each lookup this table makes.
    return qorv::codegen::NullCheck(self)->providerName;
}

extern "C" QorvString* Skarrow_AdConfigTable_get_FlurryAdsKey(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_FlurryAdsKey);
    // The lookup key is the provider's name, a dot and the identifier's name: for AdConfigIos it
    // is "AdConfigIos.FlurryAdsKey". Nothing is kept in the table, so a change through
    // set_Identifiers shows at the next read.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("FlurryAdsKey"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_AdColonyAppId(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_AdColonyAppId);
    // The AdColony video provider reads this through AdConfig; an empty result makes its
    // IsAvailable answer false.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("AdColonyAppId"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_AdColonyZoneId(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_AdColonyZoneId);
    // Looked up under the same provider name as the application id, so the two cannot come from
    // different sets.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("AdColonyZoneId"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_OfferWallValue1(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_OfferWallValue1);
    // The three offer wall values are separate entries, each looked up by itself; none of them
    // stands in for another.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("OfferWallValue1"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_OfferWallValue2(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_OfferWallValue2);
    // The number is part of the entry's name, so this value is found wherever it stands in
    // relation to the first.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("OfferWallValue2"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_OfferWallValue3(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_OfferWallValue3);
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("OfferWallValue3"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_ChartboostAppId(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_ChartboostAppId);
    // This and the signature below are two independent lookups, so one can have an entry while the
    // other has none.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("ChartboostAppId"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_ChartboostAppSignature(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_ChartboostAppSignature);
    // Has to belong to the same application as the id above; the shared provider name in both keys
    // keeps them paired.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("ChartboostAppSignature"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_InMobiAccountId(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_InMobiAccountId);
    // One account entry per provider, while the interstitial and the video placements below each
    // have their own.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("InMobiAccountId"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_InMobiInterstitialPlacementId(Table* self,
                                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_InMobiInterstitialPlacementId);
    // The entry's name must match the literal exactly, since it is joined into the key as it
    // stands.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("InMobiInterstitialPlacementId"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_InMobiVideoPlacementId(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_InMobiVideoPlacementId);
    // Kept apart from the interstitial placement, so either can be changed in the identifiers
    // without touching the other.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("InMobiVideoPlacementId"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_VungleAppId(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_VungleAppId);
    // As with the other getters, the text is searched on every call and the result is a new string
    // object.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("VungleAppId"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_MdotMKey(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_MdotMKey);
    // The literal is the entry's name in the identifiers, so renaming it here means renaming it
    // there under every provider.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName, QORV_STRING("MdotMKey"),
                                       nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_SupersonicAppKey(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_SupersonicAppKey);
    // Test and restricted providers use this same getter; only their stored name leads to a
    // different entry.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("SupersonicAppKey"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_SpareValue(Table* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_SpareValue);
    // Takes the same path as the named networks, so an entry for it is needed under each provider
    // that should have a value.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("SpareValue"), nullptr);
}

extern "C" QorvString* Skarrow_AdConfigTable_get_AudienceNetworkPlacementId(Table* self,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigTable_get_AudienceNetworkPlacementId);
    // On Android each device variant has its own provider name, so this placement can differ
    // between variants of one platform.
    return Skarrow_AdConfig_Identifier(qorv::codegen::NullCheck(self)->providerName,
                                       QORV_STRING("AudienceNetworkPlacementId"), nullptr);
}

// --- the providers ---------------------------------------------------------------------------------

extern "C" void Skarrow_AdConfigIos_ctor(Skarrow_AdConfigIos_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigIos_ctor);
    // The literal does two jobs: it is the first part of every lookup key, and it repeats the name
    // by which SelectProvider picks this class. Change it only together with the entries in the
    // identifiers. The cast relies on the provider's layout beginning with the table's fields.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigIos"), nullptr);
}

extern "C" void Skarrow_AdConfigIosTest_ctor(Skarrow_AdConfigIosTest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigIosTest_ctor);
    // A set of its own, "AdConfigIosTest.…", with no fall back in this code to the entries of
    // AdConfigIos.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigIosTest"), nullptr);
}

extern "C" void Skarrow_AdConfigIosRestricted_ctor(Skarrow_AdConfigIosRestricted_t* self,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigIosRestricted_ctor);
    // Chosen through the age gate, which SelectProvider asks only when the test switch is off.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigIosRestricted"), nullptr);
}

extern "C" void Skarrow_AdConfigAndroidVariantA_ctor(Skarrow_AdConfigAndroidVariantA_t* self,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigAndroidVariantA_ctor);
    // Meant for devices that answer true to flag B, see CurrentAndroidVariant.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigAndroidVariantA"),
                               nullptr);
}

extern "C" void Skarrow_AdConfigAndroidVariantATest_ctor(Skarrow_AdConfigAndroidVariantATest_t* self,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigAndroidVariantATest_ctor);
    // The variant stays part of the name in the test set, so each variant needs test entries of
    // its own.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigAndroidVariantATest"),
                               nullptr);
}

extern "C" void
Skarrow_AdConfigAndroidVariantARestricted_ctor(Skarrow_AdConfigAndroidVariantARestricted_t* self,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigAndroidVariantARestricted_ctor);
    // Here the device variant and the age gate both shape the name, so these entries are separate
    // from those of the plain and the test set.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self),
                               QORV_STRING("AdConfigAndroidVariantARestricted"), nullptr);
}

extern "C" void Skarrow_AdConfigAndroidVariantB_ctor(Skarrow_AdConfigAndroidVariantB_t* self,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigAndroidVariantB_ctor);
    // For devices with flag C but not flag B; a device with both gets the variant A names.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigAndroidVariantB"),
                               nullptr);
}

extern "C" void Skarrow_AdConfigAndroidVariantBTest_ctor(Skarrow_AdConfigAndroidVariantBTest_t* self,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigAndroidVariantBTest_ctor);
    // Differs from the plain variant B provider in the stored name alone; the getters are the
    // same.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigAndroidVariantBTest"),
                               nullptr);
}

extern "C" void
Skarrow_AdConfigAndroidVariantBRestricted_ctor(Skarrow_AdConfigAndroidVariantBRestricted_t* self,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigAndroidVariantBRestricted_ctor);
    // A wrong literal here would still compile and would quietly read the entries of another
    // provider.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self),
                               QORV_STRING("AdConfigAndroidVariantBRestricted"), nullptr);
}

extern "C" void Skarrow_AdConfigAndroidOther_ctor(Skarrow_AdConfigAndroidOther_t* self,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigAndroidOther_ctor);
    // For devices with neither flag, which makes it the catch-all among the Android sets.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigAndroidOther"), nullptr);
}

extern "C" void Skarrow_AdConfigAndroidOtherTest_ctor(Skarrow_AdConfigAndroidOtherTest_t* self,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigAndroidOtherTest_ctor);
    // The test switch is read when the provider is selected, so turning it on later does not bring
    // in this set by itself.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigAndroidOtherTest"),
                               nullptr);
}

extern "C" void Skarrow_AdConfigAndroidOtherRestricted_ctor(Skarrow_AdConfigAndroidOtherRestricted_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigAndroidOtherRestricted_ctor);
    // The last of the nine Android names: three device variants, each with a plain, a test and a
    // restricted set.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigAndroidOtherRestricted"),
                               nullptr);
}

extern "C" void Skarrow_AdConfigWindowsStore_ctor(Skarrow_AdConfigWindowsStore_t* self,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigWindowsStore_ctor);
    // No device variant is involved here, so the platform has three sets, as iOS does.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigWindowsStore"), nullptr);
}

extern "C" void Skarrow_AdConfigWindowsStoreTest_ctor(Skarrow_AdConfigWindowsStoreTest_t* self,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigWindowsStoreTest_ctor);
    // The name must equal the one compared in SelectProvider letter by letter; the comparison
    // there respects case.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigWindowsStoreTest"),
                               nullptr);
}

extern "C" void Skarrow_AdConfigWindowsStoreRestricted_ctor(Skarrow_AdConfigWindowsStoreRestricted_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigWindowsStoreRestricted_ctor);
    // Like the other constructors it only stores the name; no identifier is read until a getter is
    // called.
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigWindowsStoreRestricted"),
                               nullptr);
}

extern "C" void Skarrow_AdConfigFallback_ctor(Skarrow_AdConfigFallback_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfigFallback_ctor);
    // The one provider without a test or restricted counterpart. Its identifiers are looked up the
    // same way, under "AdConfigFallback.".
    Skarrow_AdConfigTable_ctor(reinterpret_cast<Table*>(self), QORV_STRING("AdConfigFallback"), nullptr);
}

// --- AdConfig --------------------------------------------------------------------------------------

extern "C" void Skarrow_AdConfig_ctor(Skarrow_AdConfig_t* self, const QorvMethod*)
{
    // The provider is chosen once, while the object is made. Later changes to the test switch or
    // the age gate have no effect on this object; Forget followed by get_Instance makes a new
    // choice.
    Skarrow_AdConfig_SelectProvider(qorv::codegen::NullCheck(self), nullptr);
}

extern "C" Skarrow_AdConfig_t* Skarrow_AdConfig_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_Instance);
    auto* statics = Skarrow_AdConfig_Statics(QORV_CLASS("Skarrow.AdConfig"));
    // Created on first use, and again on the first use after Forget.
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_AdConfig_t>(QORV_CLASS("Skarrow.AdConfig"));
        Skarrow_AdConfig_ctor(made, nullptr);
        // Stored only after the constructor has chosen a provider, so a raise during the selection
        // leaves the field null and the next call starts over.
        Skarrow_AdConfig_Statics(QORV_CLASS("Skarrow.AdConfig"))->instance = made;
    }
    return Skarrow_AdConfig_Statics(QORV_CLASS("Skarrow.AdConfig"))->instance;
}

extern "C" void Skarrow_AdConfig_SelectProvider(Skarrow_AdConfig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_SelectProvider);
    qorv::codegen::NullCheck(self);
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    const bool testAds = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->testAds;
    // The value for every platform but 11; it gives the name rules a defined variant where the
    // device is not asked.
    adconfigrules::AndroidVariant variant = adconfigrules::AndroidVariant::kOther;
    // The device flags are asked on this platform only.
    if (platform == 11)
        variant = CurrentAndroidVariant();
    // The gate is asked only where a restricted set exists and the switch is off.
    const bool restricted = !testAds && adconfigrules::HasRestrictedSet(platform) &&
                            Skarrow_AgeRestriction_get_IsRestricted(nullptr);
    // The rules turn the four inputs into a class name. The test switch wins over the age gate:
    // with it on, restricted is always false, so the rules never see both set.
    const std::string chosen = adconfigrules::ProviderName(platform, variant, testAds, restricted);
    // Stays null when no branch below matches. A new name in the rules therefore needs a branch
    // here, a class and a constructor.
    QorvObject* made = nullptr;
    // Each branch ties a name to a struct type and a class record, both of which have to be
    // spelled out in the code; that is why this is a chain of comparisons and not a lookup. All
    // three must be changed together.
    if (chosen == "AdConfigIos")
    {
        auto* provider = qorv::codegen::New<Skarrow_AdConfigIos_t>(QORV_CLASS("Skarrow.AdConfigIos"));
        // New only makes the object; this call gives it the name that its lookups start with, so
        // it must run before the provider is used.
        Skarrow_AdConfigIos_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigIosTest")
    {
        // The type and the class record must describe the same class: the type sets how the code
        // sees the object, the record what the runtime takes it for.
        auto* provider = qorv::codegen::New<Skarrow_AdConfigIosTest_t>(QORV_CLASS("Skarrow.AdConfigIosTest"));
        Skarrow_AdConfigIosTest_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigIosRestricted")
    {
        auto* provider =
            qorv::codegen::New<Skarrow_AdConfigIosRestricted_t>(QORV_CLASS("Skarrow.AdConfigIosRestricted"));
        // The constructor has to be the one of this very class; a neighbour's would store another
        // name and so lead to another set of identifiers.
        Skarrow_AdConfigIosRestricted_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigAndroidVariantA")
    {
        // The comparison is on the whole name, so the longer names that begin the same way do not
        // match this branch and the order of the branches is free.
        auto* provider = qorv::codegen::New<Skarrow_AdConfigAndroidVariantA_t>(
            QORV_CLASS("Skarrow.AdConfigAndroidVariantA"));
        Skarrow_AdConfigAndroidVariantA_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigAndroidVariantATest")
    {
        auto* provider = qorv::codegen::New<Skarrow_AdConfigAndroidVariantATest_t>(
            QORV_CLASS("Skarrow.AdConfigAndroidVariantATest"));
        Skarrow_AdConfigAndroidVariantATest_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigAndroidVariantARestricted")
    {
        auto* provider = qorv::codegen::New<Skarrow_AdConfigAndroidVariantARestricted_t>(
            QORV_CLASS("Skarrow.AdConfigAndroidVariantARestricted"));
        // All branches end alike, with the provider held as a plain object; from then on it is
        // reached through the AdConfigProvider interface.
        Skarrow_AdConfigAndroidVariantARestricted_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigAndroidVariantB")
    {
        auto* provider = qorv::codegen::New<Skarrow_AdConfigAndroidVariantB_t>(
            QORV_CLASS("Skarrow.AdConfigAndroidVariantB"));
        Skarrow_AdConfigAndroidVariantB_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigAndroidVariantBTest")
    {
        auto* provider = qorv::codegen::New<Skarrow_AdConfigAndroidVariantBTest_t>(
            QORV_CLASS("Skarrow.AdConfigAndroidVariantBTest"));
        Skarrow_AdConfigAndroidVariantBTest_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigAndroidVariantBRestricted")
    {
        auto* provider = qorv::codegen::New<Skarrow_AdConfigAndroidVariantBRestricted_t>(
            QORV_CLASS("Skarrow.AdConfigAndroidVariantBRestricted"));
        Skarrow_AdConfigAndroidVariantBRestricted_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigAndroidOther")
    {
        // Picked for Android devices outside both variants when neither the test switch nor the
        // age gate asks for another set.
        auto* provider =
            qorv::codegen::New<Skarrow_AdConfigAndroidOther_t>(QORV_CLASS("Skarrow.AdConfigAndroidOther"));
        Skarrow_AdConfigAndroidOther_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigAndroidOtherTest")
    {
        auto* provider = qorv::codegen::New<Skarrow_AdConfigAndroidOtherTest_t>(
            QORV_CLASS("Skarrow.AdConfigAndroidOtherTest"));
        Skarrow_AdConfigAndroidOtherTest_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigAndroidOtherRestricted")
    {
        auto* provider = qorv::codegen::New<Skarrow_AdConfigAndroidOtherRestricted_t>(
            QORV_CLASS("Skarrow.AdConfigAndroidOtherRestricted"));
        Skarrow_AdConfigAndroidOtherRestricted_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigWindowsStore")
    {
        auto* provider =
            qorv::codegen::New<Skarrow_AdConfigWindowsStore_t>(QORV_CLASS("Skarrow.AdConfigWindowsStore"));
        Skarrow_AdConfigWindowsStore_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigWindowsStoreTest")
    {
        auto* provider = qorv::codegen::New<Skarrow_AdConfigWindowsStoreTest_t>(
            QORV_CLASS("Skarrow.AdConfigWindowsStoreTest"));
        Skarrow_AdConfigWindowsStoreTest_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigWindowsStoreRestricted")
    {
        auto* provider = qorv::codegen::New<Skarrow_AdConfigWindowsStoreRestricted_t>(
            QORV_CLASS("Skarrow.AdConfigWindowsStoreRestricted"));
        Skarrow_AdConfigWindowsStoreRestricted_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    else if (chosen == "AdConfigFallback")
    {
        auto* provider =
            qorv::codegen::New<Skarrow_AdConfigFallback_t>(QORV_CLASS("Skarrow.AdConfigFallback"));
        // An ordinary branch for its own name and not an else: a name that is not known does not
        // end up here.
        Skarrow_AdConfigFallback_ctor(provider, nullptr);
        made = reinterpret_cast<QorvObject*>(provider);
    }
    // Written once at the end, so a raise while the provider is being made leaves the earlier
    // value in place.
    self->provider = made;
}

// Returned as a plain object; a caller that wants an identifier from it has to go through the
// interface, as the getters below do.
extern "C" QorvObject* Skarrow_AdConfig_get_Provider(Skarrow_AdConfig_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->provider;
}

extern "C" QorvString* Skarrow_AdConfig_get_FlurryAdsKey(Skarrow_AdConfig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_FlurryAdsKey);
    // The call goes through the interface slot to the chosen provider, whose getter builds the key
    // and searches the identifiers. The slot must match the getter's name: they all return
    // strings, so a wrong one would compile and return another network's value.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_FlurryAdsKey_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_AdColonyAppId(Skarrow_AdConfig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_AdColonyAppId);
    // Used by the AdColony provider twice over, for its availability test and for configuring the
    // network.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_AdColonyAppId_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_AdColonyZoneId(Skarrow_AdConfig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_AdColonyZoneId);
    // Asked of the same provider object as the application id, so both follow the one choice made
    // in SelectProvider.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_AdColonyZoneId_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_OfferWallValue1(Skarrow_AdConfig_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_OfferWallValue1);
    // Like all these getters it keeps no copy, so each call searches the identifiers as they are
    // at that moment.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_OfferWallValue1_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_OfferWallValue2(Skarrow_AdConfig_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_OfferWallValue2);
    // Numbered slots are easy to mix up; the number in the slot must be the one in the method's
    // name.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_OfferWallValue2_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_OfferWallValue3(Skarrow_AdConfig_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_OfferWallValue3);
    // The class given here is the interface and not the provider's own class, which is why one
    // call serves every provider.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_OfferWallValue3_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_ChartboostAppId(Skarrow_AdConfig_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_ChartboostAppId);
    // A provider must have been selected before this is called; get_Instance sees to that, since
    // the constructor does the selection.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_ChartboostAppId_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_ChartboostAppSignature(Skarrow_AdConfig_t* self,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_ChartboostAppSignature);
    // Comes from a second lookup that is independent of the application id, though under the same
    // provider name.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_ChartboostAppSignature_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_InMobiAccountId(Skarrow_AdConfig_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_InMobiAccountId);
    // The result is a new string object on every call, so compare its contents and not the
    // reference.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_InMobiAccountId_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_InMobiInterstitialPlacementId(Skarrow_AdConfig_t* self,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_InMobiInterstitialPlacementId);
    // Has its own slot beside the video placement, so the two kinds of ad are never served from
    // one entry by this path.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_InMobiInterstitialPlacementId_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_InMobiVideoPlacementId(Skarrow_AdConfig_t* self,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_InMobiVideoPlacementId);
    // To add a further identifier, the interface, the table and this class each need a getter, and
    // the identifiers need an entry per provider.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_InMobiVideoPlacementId_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_VungleAppId(Skarrow_AdConfig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_VungleAppId);
    // The answer follows the provider chosen earlier, even if the test switch has changed since.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_VungleAppId_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_MdotMKey(Skarrow_AdConfig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_MdotMKey);
    // The entry searched for is "MdotMKey" under the selected provider's name, for example
    // "AdConfigAndroidOther.MdotMKey".
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_MdotMKey_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_SupersonicAppKey(Skarrow_AdConfig_t* self,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_SupersonicAppKey);
    // Which set this reads, plain, test or restricted, was settled by SelectProvider and is not
    // looked at again here.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_SupersonicAppKey_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_SpareValue(Skarrow_AdConfig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_SpareValue);
    // Passed through like the named identifiers, without any special treatment.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_SpareValue_Slot);
}

extern "C" QorvString* Skarrow_AdConfig_get_AudienceNetworkPlacementId(Skarrow_AdConfig_t* self,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_AudienceNetworkPlacementId);
    // The end of the same path: interface slot, table getter, Identifier, then the search in the
    // text.
    return CallInterface<QorvString*>(qorv::codegen::NullCheck(self)->provider,
                                      QORV_CLASS("Skarrow.AdConfigProvider"),
                                      Skarrow_AdConfigProvider_get_AudienceNetworkPlacementId_Slot);
}

// Static and independent of the chosen provider: platform, variant and test switch are read afresh
// on each call, so a change of the switch shows here at once. The age gate plays no part.
extern "C" QorvString* Skarrow_AdConfig_get_AnalyticsKey(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_AnalyticsKey);
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    const bool testAds = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->testAds;
    // Uses the same platform test and the same filler as SelectProvider, so both see a device as
    // the same variant.
    const adconfigrules::AndroidVariant variant =
        platform == 11 ? CurrentAndroidVariant() : adconfigrules::AndroidVariant::kOther;
    const std::string key = adconfigrules::AnalyticsKeyName(platform, variant, testAds);
    // An empty name means the rules have no key for this combination; the search is skipped and an
    // empty string is returned, not null.
    if (key.empty())
        return qorv::codegen::NewString("");
    // The owner is the fixed word "Analytics" instead of a provider's name, so these entries stand
    // apart from the ad sets.
    return Skarrow_AdConfig_Identifier(QORV_STRING("Analytics"), qorv::codegen::NewString(key.c_str()),
                                       nullptr);
}

extern "C" QorvString* Skarrow_AdConfig_get_Identifiers(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_get_Identifiers);
    auto* statics = Skarrow_AdConfig_Statics(QORV_CLASS("Skarrow.AdConfig"));
    // Null means "not set yet": the build's text is turned into a managed string on the first read
    // and kept. An empty text that was set on purpose is not null and stays.
    if (statics->identifiers == nullptr)
        statics->identifiers = qorv::codegen::NewString(SKARROW_AD_IDENTIFIERS);
    return statics->identifiers;
}

extern "C" void Skarrow_AdConfig_set_Identifiers(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_set_Identifiers);
    // Replaces the text for all later lookups, with no need to make the configuration anew.
    // Setting null brings back the build's text at the next read.
    Skarrow_AdConfig_Statics(QORV_CLASS("Skarrow.AdConfig"))->identifiers = value;
}

extern "C" QorvString* Skarrow_AdConfig_Identifier(QorvString* owner, QorvString* name,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_Identifier);
    // Owner and name are joined with a dot: "AdConfigIos" and "VungleAppId" give
    // "AdConfigIos.VungleAppId". The whole text is converted and searched on every call, which is
    // why changes are seen at once.
    const std::string value = adconfigrules::Lookup(AdConfigUtf8(Skarrow_AdConfig_get_Identifiers(nullptr)),
                                                    AdConfigUtf8(owner) + "." + AdConfigUtf8(name));
    return qorv::codegen::NewString(value.c_str());
}

extern "C" void Skarrow_AdConfig_Forget(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdConfig_Forget);
    // Drops only the configuration object, so the next get_Instance selects a provider again. The
    // identifiers stay as they are, and whoever still holds the old object keeps its old provider.
    Skarrow_AdConfig_Statics(QORV_CLASS("Skarrow.AdConfig"))->instance = nullptr;
}
