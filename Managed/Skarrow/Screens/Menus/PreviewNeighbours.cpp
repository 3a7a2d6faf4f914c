// Skarrow.PreviewScreen, the stand-in of PreviewNeighbours.decl.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/PreviewScreen.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/PreviewNeighbours.usages.h"

// Holds the state shared by preview screens: the number, size and offset are recorded in fields,
// and a backdrop object is switched off and on under a flag. Construction sets the number to -1
// before the base constructor runs, and setup fetches the UI manager once the base setup has left
// the object alive. Restoring the backdrop depends on an earlier hide, because it acts only while
// the flag is set.
extern "C" void Skarrow_PreviewScreen_ctor(Skarrow_PreviewScreen_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->previewNumber = -1;
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_PreviewScreen_Setup(Skarrow_PreviewScreen_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self)), nullptr);
    if (SkarrowUI::Alive(self))
        self->uiManager = Skarrow_UIManager_get_Instance(nullptr);
}

extern "C" void Skarrow_PreviewScreen_ShowPreview(Skarrow_PreviewScreen_t* self, int32_t number, int32_t size,
                                                  const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->previewNumber = number;
    self->previewSize = size;
}

extern "C" void Skarrow_PreviewScreen_HideBackdrop(Skarrow_PreviewScreen_t* self, const QorvMethod*)
{
    // The flag is set even when there is no live backdrop, so it tells that a hide was requested,
    // not that an object was switched off.
    qorv::codegen::NullCheck(self)->backdropHidden = true;
    if (SkarrowUI::Alive(self->backdrop))
        VexelEngine_GameObject_SetActive_Wrapper(self->backdrop, false, nullptr);
}

extern "C" void Skarrow_PreviewScreen_RestoreBackdrop(Skarrow_PreviewScreen_t* self, const QorvMethod*)
{
    // Without a preceding hide, or on a second restore, the backdrop keeps whatever active state
    // it has.
    if (!qorv::codegen::NullCheck(self)->backdropHidden)
        return;
    self->backdropHidden = false;
    if (SkarrowUI::Alive(self->backdrop))
        VexelEngine_GameObject_SetActive_Wrapper(self->backdrop, true, nullptr);
}

extern "C" void Skarrow_PreviewScreen_ShowPreviewAt(Skarrow_PreviewScreen_t* self, int32_t number,
                                                    Vector2f offset, int32_t size, const QorvMethod*)
{
    // This call also null-checks self, which is why the offset can be written directly after it.
    Skarrow_PreviewScreen_ShowPreview(self, number, size, nullptr);
    self->previewOffset = offset;
}
