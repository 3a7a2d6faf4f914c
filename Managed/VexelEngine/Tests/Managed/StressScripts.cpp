// The bodies of StressScripts.decl: each Wrecker method runs WreckerHook() with its name.
#include "Managed/VexelEngine/Tests/Managed/StressScripts.h"
#include "EngineTests/StressScripts.usages.h"
#include "EngineTests/Wrecker.h"
#include "EngineTests/WreckerSteps.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/RenderTexture.h"

std::function<void(const char* call, QorvObject* wrecker)>& WreckerHook()
{
    static std::function<void(const char*, QorvObject*)> s_Hook;
    return s_Hook;
}

namespace
{
void Run(const char* call, QorvObject* wrecker)
{
    if (WreckerHook())
        WreckerHook()(call, wrecker);
}
} // namespace

extern "C" void EngineTests_Wrecker_Awake(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("Awake", &self->object);
}

extern "C" void EngineTests_Wrecker_OnEnable(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnEnable", &self->object);
}

extern "C" void EngineTests_Wrecker_Start(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("Start", &self->object);
}

extern "C" void EngineTests_Wrecker_Update(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("Update", &self->object);
}

extern "C" void EngineTests_Wrecker_LateUpdate(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("LateUpdate", &self->object);
}

extern "C" void EngineTests_Wrecker_FixedUpdate(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("FixedUpdate", &self->object);
}

extern "C" void EngineTests_Wrecker_OnDisable(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnDisable", &self->object);
}

extern "C" void EngineTests_Wrecker_OnAnimationEvent(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnAnimationEvent", &self->object);
}

extern "C" void EngineTests_Wrecker_OnDestroy(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnDestroy", &self->object);
}

extern "C" void EngineTests_Wrecker_OnPreCull(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnPreCull", &self->object);
}

extern "C" void EngineTests_Wrecker_OnPreRender(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnPreRender", &self->object);
}

extern "C" void EngineTests_Wrecker_OnPostRender(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnPostRender", &self->object);
}

extern "C" void EngineTests_Wrecker_OnRenderObject(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnRenderObject", &self->object);
}

extern "C" void EngineTests_Wrecker_OnWillRenderObject(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnWillRenderObject", &self->object);
}

extern "C" void EngineTests_Wrecker_OnBecameVisible(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnBecameVisible", &self->object);
}

extern "C" void EngineTests_Wrecker_OnBecameInvisible(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnBecameInvisible", &self->object);
}

extern "C" void EngineTests_Wrecker_Receive(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("Receive", &self->object);
}

extern "C" void EngineTests_Wrecker_OnRenderImage(EngineTests_Wrecker_t* self, VexelEngine_RenderTexture_t*,
                                                  VexelEngine_RenderTexture_t*, const QorvMethod*)
{
    Run("OnRenderImage", &self->object);
}

extern "C" QorvObject* EngineTests_Wrecker_Steps(EngineTests_Wrecker_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_Wrecker_Steps);
    auto* steps = qorv::codegen::New<EngineTests_WreckerSteps_t>(QORV_CLASS("EngineTests.WreckerSteps"));
    steps->owner = self;
    return &steps->object;
}

extern "C" QorvObject* EngineTests_WreckerSteps_get_Current(EngineTests_WreckerSteps_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" bool EngineTests_WreckerSteps_MoveNext(EngineTests_WreckerSteps_t* self, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->moves;
    if (self->owner != nullptr)
        Run("MoveNext", &self->owner->object);
    return self->moves <= 3;
}

extern "C" void EngineTests_WreckerSteps_Reset(EngineTests_WreckerSteps_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->moves = 0;
}
