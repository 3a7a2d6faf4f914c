// Skarrow.AdNetworksStartup (AdNetworksStartup.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AdNetworksStartup.h"
#include "Skarrow/AndroidAdAdapter.h"
#include "Skarrow/InMobiInterstitialProvider.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/InterstitialProvider.h"
#include "Skarrow/MediationInterstitialAdapter.h"
#include "Skarrow/SocialAdsInterstitialProvider.h"
#include "Skarrow/AdNetworksStartup.usages.h"

extern "C" void Skarrow_AdNetworksStartup_ctor(Skarrow_AdNetworksStartup_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_AdNetworksStartup_RegisterNetworks(const QorvMethod*)
{
    Skarrow_InterstitialManager_RegisterProvider(
        reinterpret_cast<Skarrow_InterstitialProvider_t*>(
            Skarrow_MediationInterstitialAdapter_get_Instance(nullptr)),
        1, 1, nullptr);
    Skarrow_InterstitialManager_RegisterProvider(
        reinterpret_cast<Skarrow_InterstitialProvider_t*>(
            Skarrow_SocialAdsInterstitialProvider_get_Instance(nullptr)),
        2, 1, nullptr);
    Skarrow_InterstitialManager_RegisterProvider(
        reinterpret_cast<Skarrow_InterstitialProvider_t*>(
            Skarrow_InMobiInterstitialProvider_get_Instance(nullptr)),
        3, 1, nullptr);
    Skarrow_InterstitialManager_RegisterProvider(
        reinterpret_cast<Skarrow_InterstitialProvider_t*>(Skarrow_AndroidAdAdapter_get_Instance(nullptr)), 4, 1,
        nullptr);
}

extern "C" void Skarrow_AdNetworksStartup_Awake(Skarrow_AdNetworksStartup_t*, const QorvMethod*)
{
    Skarrow_AdNetworksStartup_RegisterNetworks(nullptr);
    Skarrow_InterstitialManager_Start(Skarrow_InterstitialManager_get_Instance(nullptr), nullptr);
}
