// SkarrowTests.QualityChangeRecorder and ShownCounter (TrackDeviceProbes.decl).
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/QualityChangedEventArgs.h"
#include "Skarrow/QualityChangedHandler.h"
#include "Skarrow/QualitySettingsManager.h"
#include "SkarrowTests/QualityChangeRecorder.h"
#include "SkarrowTests/ShownCounter.h"
#include "SkarrowTests/TrackDeviceProbes.usages.h"

extern "C" void SkarrowTests_QualityChangeRecorder_Listen(SkarrowTests_QualityChangeRecorder_t* self,
                                                          Skarrow_QualitySettingsManager_t* manager, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_QualityChangeRecorder_Listen);
    auto* handler = qorv::codegen::New<Skarrow_QualityChangedHandler_t>(QORV_CLASS("Skarrow.QualityChangedHandler"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("SkarrowTests.QualityChangeRecorder::OnQualityChanged"));
    Skarrow_QualitySettingsManager_add_QualityChanged(manager, handler, nullptr);
}

extern "C" void SkarrowTests_QualityChangeRecorder_OnQualityChanged(SkarrowTests_QualityChangeRecorder_t* self,
                                                                    QorvObject* sender,
                                                                    Skarrow_QualityChangedEventArgs_t* args,
                                                                    const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->count;
    self->lastSender = sender;
    self->lastLowQuality = Skarrow_QualityChangedEventArgs_get_IsLowQuality(args, nullptr);
}

extern "C" void SkarrowTests_ShownCounter_OnShown(SkarrowTests_ShownCounter_t* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->shown;
}
