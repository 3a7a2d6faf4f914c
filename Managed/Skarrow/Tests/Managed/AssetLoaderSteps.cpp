// The recording callbacks of the outfit loading tests (AssetLoaderSteps.decl).
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AssetArrived.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/MaterialArrived.h"
#include "Skarrow/ModelArrived.h"
#include "SkarrowTests/AssetLoaderSteps.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/AssetLoaderSteps.usages.h"

// Records what the outfit loading hands to its callbacks. A test passes in a delegate from one of
// the Recorder methods; when it is called, the matching Received method raises a counter and keeps
// the argument in the class's static fields, where the test reads them. Assets, models and
// materials have separate fields, so the three kinds do not disturb one another. Nothing here
// resets the fields, so counts go on from earlier calls.
extern "C" void SkarrowTests_AssetLoaderSteps_AssetReceived(VexelEngine_Object_t* asset,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AssetLoaderSteps_AssetReceived);
    auto* statics = SkarrowTests_AssetLoaderSteps_Statics(QORV_CLASS("SkarrowTests.AssetLoaderSteps"));
    // Counted whatever the argument is: after a call with null the count is 1 and lastAsset null,
    // while without a call the count stays 0. The count is thus what tells a failed load reported
    // as null from a callback that never came.
    ++statics->assetCount;
    statics->lastAsset = asset;
}

extern "C" void SkarrowTests_AssetLoaderSteps_ModelReceived(Skarrow_CharacterModelData_t* model,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AssetLoaderSteps_ModelReceived);
    auto* statics = SkarrowTests_AssetLoaderSteps_Statics(QORV_CLASS("SkarrowTests.AssetLoaderSteps"));
    ++statics->modelCount;
    // Only the latest model is kept: after two calls modelCount has risen by 2 and the first model
    // is no longer held here.
    statics->lastModel = model;
}

extern "C" void SkarrowTests_AssetLoaderSteps_MaterialReceived(VexelEngine_Material_t* material,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AssetLoaderSteps_MaterialReceived);
    auto* statics = SkarrowTests_AssetLoaderSteps_Statics(QORV_CLASS("SkarrowTests.AssetLoaderSteps"));
    ++statics->materialCount;
    statics->lastMaterial = material;
}

extern "C" Skarrow_AssetArrived_t* SkarrowTests_AssetLoaderSteps_AssetRecorder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AssetLoaderSteps_AssetRecorder);
    auto* made = qorv::codegen::New<Skarrow_AssetArrived_t>(QORV_CLASS("Skarrow.AssetArrived"));
    // Bound without a target, since AssetReceived is static; two recorders therefore feed the same
    // counter.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), nullptr,
                                     QORV_METHOD("SkarrowTests.AssetLoaderSteps::AssetReceived"));
    return made;
}

extern "C" Skarrow_ModelArrived_t* SkarrowTests_AssetLoaderSteps_ModelRecorder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AssetLoaderSteps_ModelRecorder);
    auto* made = qorv::codegen::New<Skarrow_ModelArrived_t>(QORV_CLASS("Skarrow.ModelArrived"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), nullptr,
                                     QORV_METHOD("SkarrowTests.AssetLoaderSteps::ModelReceived"));
    return made;
}

extern "C" Skarrow_MaterialArrived_t* SkarrowTests_AssetLoaderSteps_MaterialRecorder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AssetLoaderSteps_MaterialRecorder);
    auto* made = qorv::codegen::New<Skarrow_MaterialArrived_t>(QORV_CLASS("Skarrow.MaterialArrived"));
    // The casts hide the signature from the compiler, so the method named here has to take the one
    // material that the delegate type passes.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), nullptr,
                                     QORV_METHOD("SkarrowTests.AssetLoaderSteps::MaterialReceived"));
    return made;
}
