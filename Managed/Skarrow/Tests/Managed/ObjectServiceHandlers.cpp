// The tests' handlers of the shared game services (ObjectServiceHandlers.decl).
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/AnimationPlayer.h"
#include "Skarrow/CombinedMeshCache.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ModelInfo.h"
#include "SkarrowTests/CommandListener.h"
#include "SkarrowTests/ObjectServiceHandlers.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/Object.h"
#include "mscorlib/GenericInstances.h"
#include "SkarrowTests/ObjectServiceHandlers.usages.h"

namespace
{
// Adds the closing semicolon itself, so callers pass the bare entry text.
void Record(const std::string& entry)
{
    SkarrowTestRecord::Calls() += entry + ";";
}

// Null becomes "null" while an empty string stays empty, which lets the record tell the two apart.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string("null")
                           : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Goes from the collider to its game object and returns that object's name. A null collider gives
// "null" without any engine call.
std::string OwnerName(VexelEngine_Collider_t* other)
{
    if (other == nullptr)
        return "null";
    VexelEngine_GameObject_t* owner = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(other), nullptr);
    return Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(owner), nullptr));
}

// Identifies a model by the vertex count of its mesh: 24 vertices give "model24", and a null model
// gives "modelnull". The model's mesh is handed to the engine without a test of its own.
std::string ModelText(Skarrow_ModelInfo_t* model)
{
    if (model == nullptr)
        return "modelnull";
    return "model" + std::to_string(VexelEngine_Mesh_get_vertexCount_Wrapper(model->mesh, nullptr));
}

// Allocates a delegate and runs its constructor before returning it. D appears only in the return
// type and must be named by the caller, while Construct is deduced from the constructor passed in.
// Class and method come in as arguments, so the QORV_ macros stay in the exported functions, after
// their prologue. The null target fits only handlers without an instance argument.
template <class D, class Construct>
D* DelegateOver(QorvClass* klass, const QorvMethod* target, Construct construct)
{
    auto* made = qorv::codegen::New<D>(klass);
    construct(made, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    return made;
}
} // namespace

// Three fixed decimals make the entry predictable: 0.25 is recorded as "progress0.250;".
extern "C" void SkarrowTests_ObjectServiceHandlers_Progress(float fraction, const QorvMethod*)
{
    char text[32];
    // The size argument bounds the write: a very large fraction is cut at 31 characters plus the
    // terminator.
    std::snprintf(text, sizeof(text), "progress%.3f", double(fraction));
    Record(text);
}

extern "C" System_Action_1_Single_t* SkarrowTests_ObjectServiceHandlers_ProgressHandler(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ObjectServiceHandlers_ProgressHandler);
    return DelegateOver<System_Action_1_Single_t>(QORV_CLASS("System.Action<System.Single>"),
                                                  QORV_METHOD("SkarrowTests.ObjectServiceHandlers::Progress"),
                                                  System_Action_1_ctor_Single);
}

// Entered and Exited differ only in the leading word; a collider on an object named Door gives
// "enteredDoor;" here.
extern "C" void SkarrowTests_ObjectServiceHandlers_Entered(VexelEngine_Collider_t* other, const QorvMethod*)
{
    Record("entered" + OwnerName(other));
}

extern "C" void SkarrowTests_ObjectServiceHandlers_Exited(VexelEngine_Collider_t* other, const QorvMethod*)
{
    Record("exited" + OwnerName(other));
}

extern "C" System_Action_1_VexelEngine_Collider_t*
SkarrowTests_ObjectServiceHandlers_EnteredHandler(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ObjectServiceHandlers_EnteredHandler);
    return DelegateOver<System_Action_1_VexelEngine_Collider_t>(
        QORV_CLASS("System.Action<VexelEngine.Collider>"),
        QORV_METHOD("SkarrowTests.ObjectServiceHandlers::Entered"),
        System_Action_1_ctor_VexelEngine_Collider);
}

// The delegate type is the same as in EnteredHandler, so the compiler cannot notice if the two
// method names are swapped.
extern "C" System_Action_1_VexelEngine_Collider_t*
SkarrowTests_ObjectServiceHandlers_ExitedHandler(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ObjectServiceHandlers_ExitedHandler);
    return DelegateOver<System_Action_1_VexelEngine_Collider_t>(
        QORV_CLASS("System.Action<VexelEngine.Collider>"),
        QORV_METHOD("SkarrowTests.ObjectServiceHandlers::Exited"), System_Action_1_ctor_VexelEngine_Collider);
}

extern "C" void SkarrowTests_ObjectServiceHandlers_Model(Skarrow_ModelInfo_t* model, const QorvMethod*)
{
    Record(ModelText(model));
}

// A variant of Model that calls back into the mesh cache while the handler is still running. The
// prologue is needed here, unlike in Model, because of the QORV_STRING literal.
extern "C" void SkarrowTests_ObjectServiceHandlers_ModelMarksAgain(Skarrow_ModelInfo_t* model,
                                                                   const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ObjectServiceHandlers_ModelMarksAgain);
    // Marking comes before recording, so the "again" entry shows that MarkPending has returned.
    // For a null model that entry is "againmodelnull;".
    Skarrow_CombinedMeshCache_MarkPending(QORV_STRING("again"), nullptr);
    Record("again" + ModelText(model));
}

// Chooses the handler by number: 0 gives Model, 1 gives ModelMarksAgain.
extern "C" System_Action_1_Skarrow_ModelInfo_t*
SkarrowTests_ObjectServiceHandlers_ModelHandler(int32_t which, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ObjectServiceHandlers_ModelHandler);
    // The order of this array is the meaning of which. The index is used unchecked, so callers
    // must pass 0 or 1, and a new handler belongs at the end.
    const QorvMethod* targets[] = {QORV_METHOD("SkarrowTests.ObjectServiceHandlers::Model"),
                                   QORV_METHOD("SkarrowTests.ObjectServiceHandlers::ModelMarksAgain")};
    return DelegateOver<System_Action_1_Skarrow_ModelInfo_t>(QORV_CLASS("System.Action<Skarrow.ModelInfo>"),
                                                             targets[which],
                                                             System_Action_1_ctor_Skarrow_ModelInfo);
}

// The listener and the player are ignored; only the two texts are recorded, as in "play:walk;".
// Null texts appear as "null".
extern "C" void SkarrowTests_CommandListener_OnAnimationCommand(SkarrowTests_CommandListener_t*,
                                                                Skarrow_AnimationPlayer_t*,
                                                                QorvString* command, QorvString* name,
                                                                const QorvMethod*)
{
    Record(Utf8(command) + ":" + Utf8(name));
}
