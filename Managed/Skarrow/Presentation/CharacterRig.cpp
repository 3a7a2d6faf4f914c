// The character rig's stand-in (CharacterRig.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/CharacterRig.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "Skarrow/CharacterRig.usages.h"

using qorv::codegen::NullCheck;

namespace
{
bool RigAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}
} // namespace

extern "C" void Skarrow_CharacterRig_Awake(Skarrow_CharacterRig_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_Awake);
    Skarrow_CharacterRig_Statics(QORV_CLASS("Skarrow.CharacterRig"))->instance = NullCheck(self);
}

extern "C" Skarrow_CharacterRig_t* Skarrow_CharacterRig_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterRig_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.CharacterRig");
    Skarrow_CharacterRig_t*& stored = Skarrow_CharacterRig_Statics(klass)->instance;
    if (RigAlive(stored))
        return stored;
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
    QorvObject* found =
        reinterpret_cast<QorvObject*>(VexelEngine_Object_FindObjectOfType_System_Type(type, nullptr));
    stored = RigAlive(found) ? qorv::codegen::IsInst<Skarrow_CharacterRig_t>(found, klass) : nullptr;
    return stored;
}

extern "C" VexelEngine_Renderer_t* Skarrow_CharacterRig_GetPartRenderer(Skarrow_CharacterRig_t* self,
                                                                        int32_t index, const QorvMethod*)
{
    QorvArray* parts = NullCheck(self)->partRenderers;
    if (parts == nullptr || index < 0 || index >= int32_t(qorv::codegen::ArrayLength(parts)))
        return nullptr;
    VexelEngine_Renderer_t* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(parts, index);
    return RigAlive(renderer) ? renderer : nullptr;
}

extern "C" void Skarrow_CharacterRig_ShowPart(Skarrow_CharacterRig_t* self, int32_t index, bool shown,
                                              const QorvMethod*)
{
    VexelEngine_Renderer_t* renderer = Skarrow_CharacterRig_GetPartRenderer(self, index, nullptr);
    if (renderer != nullptr)
        VexelEngine_Renderer_set_enabled_Wrapper(renderer, shown, nullptr);
}
