// Skarrow.DebugFlags (DebugFlags.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DebugFlags.usages.h"

extern "C" void Skarrow_DebugFlags_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugFlags_Reset);
    auto* flags = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"));
    flags->useDebugOverrides = false;
    flags->showDebugInfo = false;
    flags->debugLevel = 3;
    flags->debugStep = 1;
    flags->debugShort = 0;
    flags->debugByte = 0;
    flags->debugText = qorv::codegen::NewString("");
    flags->unlockAll = false;
    flags->unlockAllBoards = false;
    flags->offerAllBoards = false;
    flags->forceMysteryBoard = false;
    flags->fixedDailyWord = false;
    flags->simulateVideoAds = false;
    flags->forceSocialLogin = false;
    flags->ignoreFirstRunMenu = false;
    flags->forceAdNetworks = false;
    flags->forceAdNetwork1 = false;
    flags->forceAdNetwork2 = false;
    flags->forceAdNetwork3 = false;
    flags->forceAdNetwork4 = false;
    flags->forceAdNetwork5 = false;
    flags->useSettingOverrides = false;
    flags->simulateHitches = false;
    flags->ignoreLayerPairCollision = false;
    flags->overrideFeaturedBoard = false;
    flags->debugSwitch1 = false;
    flags->debugSwitch2 = false;
    flags->debugValue1 = 0;
    flags->debugValue2 = 0;
    flags->debugValue3 = 0;
    flags->debugValue4 = 0;
    flags->featuredBoard = 0;
    flags->releaseBehaviour = false;
    flags->testAds = false;
    flags->freePurchases = false;
    flags->overrideFeaturedCharacter = false;
    flags->featuredCharacter = 0;
    flags->forceBoardOffer = false;
    flags->forceCharacterOffer = false;
}

extern "C" bool Skarrow_DebugFlags_get_InEffect(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugFlags_get_InEffect);
    return qorv::codegen::CallMethod<bool>(QORV_METHOD("VexelEngine.Debug::get_isDebugBuild")) &&
           !Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->releaseBehaviour;
}

extern "C" void Skarrow_DebugFlags_cctor(const QorvMethod* method)
{
    Skarrow_DebugFlags_Reset(nullptr);
}
