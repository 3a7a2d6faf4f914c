// The recording callbacks of the character-model loader and UI manager tests
// (CharacterModelLoaderSteps.decl).
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterModelLoaded.h"
#include "Skarrow/CharacterModelLoader.h"
#include "SkarrowTests/CharacterModelLoaderSteps.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/CharacterModelLoaderSteps.usages.h"

// Collects the answers of the character model loader and counts two kinds of UI notification, all
// in static fields of one class. Reset must run first, since it creates the array that
// ModelReceived fills. Two one-shot flags make the callback itself queue another load or destroy
// the loader, which exercises the loader while it is in the middle of answering. The recorder
// methods wrap the static receivers in delegates.
extern "C" void SkarrowTests_CharacterModelLoaderSteps_ModelReceived(Skarrow_CharacterModelData_t* model,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_CharacterModelLoaderSteps_ModelReceived);
    auto* statics =
        SkarrowTests_CharacterModelLoaderSteps_Statics(QORV_CLASS("SkarrowTests.CharacterModelLoaderSteps"));
    // The limit matches the array of 8 that Reset allocates. Answers 1 to 8 go to slots 0 to 7; a
    // ninth is counted but not stored, and without an array answers are only counted.
    if (statics->received != nullptr && statics->answerCount < 8)
        qorv::codegen::ArrayElement<Skarrow_CharacterModelData_t*>(statics->received, statics->answerCount) =
            model;
    // Counting before the flags are handled means that an answer arriving from within the nested
    // Load takes the next slot instead of overwriting this one.
    ++statics->answerCount;
    if (statics->requeueOnce)
    {
        // Cleared before Load is called: should the load answer before returning, this method runs
        // again, and a flag still set would queue load after load.
        statics->requeueOnce = false;
        Skarrow_CharacterModelLoader_Load(qorv::codegen::NewString("1"), 0,
                                          SkarrowTests_CharacterModelLoaderSteps_Recorder(nullptr), nullptr);
    }
    if (statics->destroyLoaderOnce)
    {
        // Cleared first for the same reason, so that an answer caused by the destruction cannot
        // start a second one. With both flags set, the new load is requested before the loader
        // goes.
        statics->destroyLoaderOnce = false;
        // The loader is looked up afresh, and if there is none the step is skipped.
        // DestroyImmediate removes it during this callback instead of at the end of the frame, so
        // the loader's code resumes after its own object is gone.
        if (Skarrow_CharacterModelLoader_t* loader = Skarrow_CharacterModelLoader_get_Instance(nullptr))
            VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
                reinterpret_cast<VexelEngine_Object_t*>(loader), nullptr);
    }
}

extern "C" Skarrow_CharacterModelLoaded_t*
SkarrowTests_CharacterModelLoaderSteps_Recorder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_CharacterModelLoaderSteps_Recorder);
    auto* made =
        qorv::codegen::New<Skarrow_CharacterModelLoaded_t>(QORV_CLASS("Skarrow.CharacterModelLoaded"));
    // ModelReceived is static, so there is no target, and all recorders add to the same array and
    // count.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), nullptr,
                                     QORV_METHOD("SkarrowTests.CharacterModelLoaderSteps::ModelReceived"));
    return made;
}

extern "C" void SkarrowTests_CharacterModelLoaderSteps_SelectionAppliedReceived(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_CharacterModelLoaderSteps_SelectionAppliedReceived);
    // Only the number of notifications is kept, separately from modelChanged, so their order
    // relative to each other is not known.
    ++SkarrowTests_CharacterModelLoaderSteps_Statics(QORV_CLASS("SkarrowTests.CharacterModelLoaderSteps"))
          ->selectionApplied;
}

extern "C" void SkarrowTests_CharacterModelLoaderSteps_ModelChangedReceived(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_CharacterModelLoaderSteps_ModelChangedReceived);
    ++SkarrowTests_CharacterModelLoaderSteps_Statics(QORV_CLASS("SkarrowTests.CharacterModelLoaderSteps"))
          ->modelChanged;
}

extern "C" System_Action_t*
SkarrowTests_CharacterModelLoaderSteps_SelectionAppliedRecorder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_CharacterModelLoaderSteps_SelectionAppliedRecorder);
    auto* made = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    qorv::codegen::ConstructDelegate(
        reinterpret_cast<QorvDelegate*>(made), nullptr,
        QORV_METHOD("SkarrowTests.CharacterModelLoaderSteps::SelectionAppliedReceived"));
    return made;
}

extern "C" System_Action_t*
SkarrowTests_CharacterModelLoaderSteps_ModelChangedRecorder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_CharacterModelLoaderSteps_ModelChangedRecorder);
    auto* made = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    qorv::codegen::ConstructDelegate(
        reinterpret_cast<QorvDelegate*>(made), nullptr,
        QORV_METHOD("SkarrowTests.CharacterModelLoaderSteps::ModelChangedReceived"));
    return made;
}

extern "C" void SkarrowTests_CharacterModelLoaderSteps_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_CharacterModelLoaderSteps_Reset);
    auto* statics =
        SkarrowTests_CharacterModelLoaderSteps_Statics(QORV_CLASS("SkarrowTests.CharacterModelLoaderSteps"));
    // A new array is allocated each time, so one fetched before the reset keeps its old contents.
    // Its length must stay equal to the limit checked in ModelReceived.
    statics->received = qorv::codegen::NewArray(QORV_CLASS("Skarrow.CharacterModelData"), 8);
    statics->answerCount = 0;
    // Both flags are lowered so that a request left unused by one test does not fire in the next
    // one's first answer.
    statics->requeueOnce = false;
    statics->destroyLoaderOnce = false;
    statics->selectionApplied = 0;
    statics->modelChanged = 0;
}
