// Skarrow.EffectWindowToggle (EffectWindowToggle.decl).
//
// Activating a game object runs its scripts, which may change the lists or destroy the toggle:
// the lists are walked by index, read again from the toggle at every step.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BoardPresenter.h"
#include "Skarrow/EffectWindowToggle.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Renderer.h"
#include "mscorlib/Action.h"
#include "Skarrow/EffectWindowToggle.usages.h"

namespace
{
using EffectToggle = Skarrow_EffectWindowToggle_t;
using RendererList = System_Collections_Generic_List_1_VexelEngine_Renderer_t;
using RendererListOps = qorv::corlib::ListOps<RendererList, VexelEngine_Renderer_t*>;
using ComponentList = System_Collections_Generic_List_1_VexelEngine_Component_t;
using ComponentListOps = qorv::corlib::ListOps<ComponentList, VexelEngine_Component_t*>;

// Takes a pointer to the member, not the list itself, so a list that is replaced during the walk
// is picked up at the next step. The walk ends when the toggle is dead, the list is null or the
// index has reached the current count. Dead entries are passed over.
template <class Ops, class List, class Visit>
void EffectWalk(EffectToggle* self, List* EffectToggle::*field, Visit visit)
{
    // Liveness is tested before every read of the field, since the previous visit may have
    // destroyed the toggle.
    for (int32_t i = 0; SkarrowUI::Alive(self); ++i)
    {
        List* list = self->*field;
        if (list == nullptr || i >= Ops::Count(list))
            return;
        if (auto* entry = Ops::Get(list, i); SkarrowUI::Alive(entry))
            visit(entry);
    }
}

// Both lists get the same state. If the toggle dies during the first walk, the second ends before
// its first step.
void EffectShowRenderers(EffectToggle* self, bool shown)
{
    auto show = [shown](VexelEngine_Renderer_t* renderer)
    { VexelEngine_Renderer_set_enabled_Wrapper(renderer, shown, nullptr); };
    EffectWalk<RendererListOps>(self, &EffectToggle::renderersA, show);
    EffectWalk<RendererListOps>(self, &EffectToggle::renderersB, show);
}

void EffectActivateObjects(EffectToggle* self, bool active)
{
    EffectWalk<ComponentListOps>(self, &EffectToggle::objects,
                                 [active](VexelEngine_Component_t* component)
                                 {
                                     // The list holds components, but it is the game object of
                                     // each that is switched.
                                     VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(component);
                                     if (SkarrowUI::Alive(go))
                                         VexelEngine_GameObject_SetActive_Wrapper(go, active, nullptr);
                                 });
}
} // namespace

extern "C" void Skarrow_EffectWindowToggle_ctor(EffectToggle*, const QorvMethod*) {}

extern "C" void Skarrow_EffectWindowToggle_OnEnable(EffectToggle* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EffectWindowToggle_OnEnable);
    // The effect's renderers start hidden, whether or not a presenter is found below, and stay so
    // until ShowEffect runs.
    EffectShowRenderers(qorv::codegen::NullCheck(self), false);
    // A stored presenter means the handlers are already added, and adding them again would make
    // each event act twice.
    if (!SkarrowUI::Alive(self) || self->presenter != nullptr)
        return;
    Skarrow_BoardPresenter_t* presenter = Skarrow_BoardPresenter_get_Instance(nullptr);
    // Fetching the presenter can run other code, so the toggle is tested again as well. With no
    // presenter nothing is stored, and the next OnEnable tries again.
    if (!SkarrowUI::Alive(presenter) || !SkarrowUI::Alive(self))
        return;
    auto* show = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(show, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.EffectWindowToggle::ShowEffect")),
                       nullptr);
    auto* hide = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(hide, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.EffectWindowToggle::HideEffect")),
                       nullptr);
    // The presenter and both handlers are stored before subscribing, so that OnDisable finds
    // exactly what it has to remove.
    self->presenter = presenter;
    self->showHandler = show;
    self->hideHandler = hide;
    Skarrow_BoardPresenter_add_EffectBegan(presenter, show, nullptr);
    Skarrow_BoardPresenter_add_EffectEnded(presenter, hide, nullptr);
}

// A destroyed presenter took its handlers with it: only a live one is left.
extern "C" void Skarrow_EffectWindowToggle_OnDisable(EffectToggle* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_BoardPresenter_t* presenter = self->presenter;
    System_Action_t* show = self->showHandler;
    System_Action_t* hide = self->hideHandler;
    // Cleared before the early return, even for a dead presenter: a presenter left here would keep
    // the next OnEnable from subscribing.
    self->presenter = nullptr;
    self->showHandler = nullptr;
    self->hideHandler = nullptr;
    if (!SkarrowUI::Alive(presenter))
        return;
    Skarrow_BoardPresenter_remove_EffectBegan(presenter, show, nullptr);
    Skarrow_BoardPresenter_remove_EffectEnded(presenter, hide, nullptr);
}

extern "C" void Skarrow_EffectWindowToggle_ShowEffect(EffectToggle* self, const QorvMethod*)
{
    // Switching objects off can destroy the toggle. The renderer walk tests for that itself, so no
    // check is needed between the two calls.
    EffectActivateObjects(qorv::codegen::NullCheck(self), false);
    EffectShowRenderers(self, true);
}

// Mirrors ShowEffect and leaves the renderers as OnEnable set them: hidden.
extern "C" void Skarrow_EffectWindowToggle_HideEffect(EffectToggle* self, const QorvMethod*)
{
    EffectActivateObjects(qorv::codegen::NullCheck(self), true);
    EffectShowRenderers(self, false);
}
