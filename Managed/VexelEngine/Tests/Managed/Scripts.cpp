// The bodies of the tests' script classes that do something (Scripts.decl).
#include "EngineTests/DetachOnDisable.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Transform.h"

extern "C" void EngineTests_DetachOnDisable_OnDisable(EngineTests_DetachOnDisable_t* self, const QorvMethod*)
{
    auto* transform = VexelEngine_Component_get_transform_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    VexelEngine_Transform_DetachChildren_Wrapper(qorv::codegen::NullCheck(transform), nullptr);
}
