// VexelEngine.RectTransform (RectTransform.decl): the engine's call to apply driven properties
// again reaches the script handler when one is set.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/RectTransform.h"
#include "VexelEngine/RectTransform.usages.h"

extern "C" void VexelEngine_RectTransform_SendReapplyDrivenProperties(VexelEngine_RectTransform_t* driven,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_RectTransform_SendReapplyDrivenProperties);
    VexelEngine_RectTransform_ReapplyDrivenProperties_t* handler =
        VexelEngine_RectTransform_Statics(QORV_CLASS("VexelEngine.RectTransform"))->reapplyDrivenProperties;
    if (handler != nullptr)
        qorv::codegen::CallMethod<void>(
            QORV_METHOD("VexelEngine.RectTransform/ReapplyDrivenProperties::Invoke"), handler, driven);
}
