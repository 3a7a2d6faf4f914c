// Skarrow.ModelAttachment, Skarrow.DelayedAttachment and its swap routine (ModelAttachments.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/CharacterItem.h"
#include "Skarrow/CharacterPartsMap.h"
#include "Skarrow/DelayedAttachment.h"
#include "Skarrow/DelayedAttachmentSwap.h"
#include "Skarrow/ModelAttachment.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/WaitForSeconds.h"
#include "Skarrow/ModelAttachments.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowModelAttachments
{
constexpr int32_t kSecondAnchorKind = 7;

// The cast goes through void, so the compiler does not check it. It holds for types whose layout
// begins with the CharacterItem fields, and a null is caught before the cast.
Skarrow_CharacterItem_t* AsItem(void* self)
{
    return static_cast<Skarrow_CharacterItem_t*>(NullCheck(self));
}

// Gives null for a missing or destroyed rig; PlaceOn receives that null as its anchor.
VexelEngine_Transform_t* SecondAnchor(Skarrow_CharacterPartsMap_t* rig)
{
    return Alive(rig) ? Skarrow_CharacterPartsMap_GetAttachPoint(rig, kSecondAnchorKind, nullptr) : nullptr;
}
} // namespace SkarrowModelAttachments

using namespace SkarrowModelAttachments;

extern "C" void Skarrow_ModelAttachment_ctor(Skarrow_ModelAttachment_t* self, const QorvMethod*)
{
    Skarrow_CharacterItem_ctor(AsItem(self), nullptr);
}

extern "C" void Skarrow_ModelAttachment_Attach(Skarrow_ModelAttachment_t* self, Skarrow_CharacterPartsMap_t* partsMap,
                                               const QorvMethod*)
{
    Skarrow_ModelAttachment_AttachTo(self, partsMap, nullptr);
}

extern "C" void Skarrow_ModelAttachment_AttachTo(Skarrow_ModelAttachment_t* self, Skarrow_CharacterPartsMap_t* rig,
                                                 const QorvMethod*)
{
    // PlaceOn is called in either case, with a null anchor when the rig is missing or destroyed.
    Skarrow_CharacterItem_PlaceOn(AsItem(self),
                                  Alive(rig) ? Skarrow_CharacterPartsMap_get_AttachPoint(rig, nullptr) : nullptr,
                                  nullptr);
}

extern "C" void Skarrow_DelayedAttachment_ctor(Skarrow_DelayedAttachment_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DelayedAttachment_ctor);
    // In seconds, since MoveNext copies it into a WaitForSeconds. The fields are set before the
    // base constructor runs, the order C# uses for field initializers.
    NullCheck(self)->delay = 0.2f;
    self->clipName = QORV_STRING("");
    Skarrow_CharacterItem_ctor(AsItem(self), nullptr);
}

extern "C" void Skarrow_DelayedAttachment_Attach(Skarrow_DelayedAttachment_t* self,
                                                 Skarrow_CharacterPartsMap_t* partsMap, const QorvMethod*)
{
    // The plain form takes the delayed way: the renderers are swapped by the routine, not within
    // this call.
    Skarrow_DelayedAttachment_AttachTo(self, partsMap, false, nullptr);
}

extern "C" void Skarrow_DelayedAttachment_AttachTo(Skarrow_DelayedAttachment_t* self, Skarrow_CharacterPartsMap_t* rig,
                                                   bool immediate, const QorvMethod*)
{
    // Stored first because the routine started below reads the rig from this object each time it
    // looks for the animation.
    NullCheck(self)->rig = rig;
    Skarrow_CharacterItem_PlaceOn(AsItem(self), SecondAnchor(rig), nullptr);
    // Placing the item may run scripts that destroy it, and a coroutine cannot be started on a
    // destroyed object.
    if (!Alive(self))
        return;
    if (immediate)
    {
        // The immediate form shows the renderer at once and returns without starting a routine.
        if (Alive(self->shownRenderer))
            VexelEngine_Renderer_set_enabled_Wrapper(self->shownRenderer, true, nullptr);
        return;
    }
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), Skarrow_DelayedAttachment_WaitAndSwap(self, nullptr),
        nullptr);
}

extern "C" QorvObject* Skarrow_DelayedAttachment_WaitAndSwap(Skarrow_DelayedAttachment_t* self, const QorvMethod* method)
{
    // Builds the routine and runs none of it; the steps happen when the engine calls MoveNext.
    QORV_METHOD_PROLOGUE(Skarrow_DelayedAttachment_WaitAndSwap);
    auto* routine = qorv::codegen::New<Skarrow_DelayedAttachmentSwap_t>(QORV_CLASS("Skarrow.DelayedAttachmentSwap"));
    Skarrow_DelayedAttachmentSwap_ctor(routine, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" void Skarrow_DelayedAttachmentSwap_ctor(Skarrow_DelayedAttachmentSwap_t* self,
                                                   Skarrow_DelayedAttachment_t* attachment, const QorvMethod*)
{
    NullCheck(self)->attachment = attachment;
    self->step = 0;
}

extern "C" QorvObject* Skarrow_DelayedAttachmentSwap_get_Current(Skarrow_DelayedAttachmentSwap_t* self,
                                                                 const QorvMethod*)
{
    // What MoveNext left for the engine to wait on: null for the next frame, or the timed wait.
    return NullCheck(self)->current;
}

extern "C" void Skarrow_DelayedAttachmentSwap_Reset(Skarrow_DelayedAttachmentSwap_t*, const QorvMethod*)
{
    // The routine runs forward once; another swap needs a new routine from WaitAndSwap.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" bool Skarrow_DelayedAttachmentSwap_MoveNext(Skarrow_DelayedAttachmentSwap_t* self, const QorvMethod* method)
{
    // A state machine in step. Step 0 polls until the clip plays, step 1 is the end of the timed
    // wait, step 2 is finished. With a delay of 0.2 and a clip that starts on the third call, the
    // first two calls return true with a null current, the third returns the 0.2 second wait, and
    // the fourth swaps the renderers and returns false.
    QORV_METHOD_PROLOGUE(Skarrow_DelayedAttachmentSwap_MoveNext);
    // Cleared on each call so that the earlier wait is not handed to the engine a second time.
    NullCheck(self)->current = nullptr;
    Skarrow_DelayedAttachment_t* attachment = self->attachment;
    // The attachment may be destroyed during a wait. The routine then finishes for good instead of
    // touching it.
    if (self->step >= 2 || !Alive(attachment))
    {
        self->step = 2;
        return false;
    }
    if (self->step == 0)
    {
        Skarrow_CharacterPartsMap_t* rig = attachment->rig;
        VexelEngine_Animation_t* animation = Alive(rig) ? rig->bodyAnimation : nullptr;
        // A missing rig or animation counts as not playing yet, so polling goes on until one turns
        // up or the attachment is destroyed. There is no time limit.
        if (!Alive(animation) || !VexelEngine_Animation_IsPlaying_Wrapper(animation, attachment->clipName, nullptr))
            return true;
        // Moved on before the wait is returned, so the next call does the swap even if the clip
        // has stopped by then.
        self->step = 1;
        auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        wait->m_Seconds = attachment->delay;
        self->current = reinterpret_cast<QorvObject*>(wait);
        return true;
    }
    // Set before the renderers are touched, so a further call ends at once and cannot swap twice.
    self->step = 2;
    if (Alive(attachment->hiddenRenderer))
        VexelEngine_Renderer_set_enabled_Wrapper(attachment->hiddenRenderer, false, nullptr);
    // The attachment is tested again because the renderer call in between may have let it be
    // destroyed.
    if (Alive(attachment) && Alive(attachment->shownRenderer))
        VexelEngine_Renderer_set_enabled_Wrapper(attachment->shownRenderer, true, nullptr);
    return false;
}
