// Skarrow.CharacterPopup (CharacterPopup.decl): the previews by display kind.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CharacterPopup.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

using qorv::codegen::NullCheck;

namespace SkarrowCharacterPopup
{
// PlacePreview and get_ShownPreview both fetch through here, so a missing list, an index outside
// it and a destroyed object all come back as null and the callers need a single test. The initial
// kind of -1 fails the index < 0 check.
VexelEngine_GameObject_t* PreviewAt(QorvArray* previews, int32_t index)
{
    if (previews == nullptr || index < 0 || index >= qorv::codegen::ArrayLength(previews))
        return nullptr;
    auto* preview = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(previews, index);
    return SkarrowUI::Alive(preview) ? preview : nullptr;
}
} // namespace SkarrowCharacterPopup

extern "C" void Skarrow_CharacterPopup_ctor(Skarrow_CharacterPopup_t* self, const QorvMethod*)
{
    // -1 matches no list position, so get_ShownPreview gives null until PlacePreview has stored a
    // kind.
    NullCheck(self)->displayKind = -1;
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_CharacterPopup_PlacePreview(Skarrow_CharacterPopup_t* self, int32_t displayKind,
                                                    Vector3f position, Vector3f rotation, float size,
                                                    const QorvMethod*)
{
    // Stored before the list is looked at, so the getter follows the new kind even if the loop
    // below ends early.
    NullCheck(self)->displayKind = displayKind;
    QorvArray* previews = self->previews;
    // A null list counts as 0 entries: the kind is still recorded and the loop is skipped.
    const int32_t count = previews == nullptr ? 0 : qorv::codegen::ArrayLength(previews);
    // Activation runs the previews' scripts, which may change the list: each entry is read again.
    for (int32_t i = 0; i < count; ++i)
    {
        // The SetActive call of the turn before may have destroyed the popup or given it another
        // list; going on would switch objects of a list it no longer holds.
        if (!SkarrowUI::Alive(self) || self->previews != previews)
            return;
        VexelEngine_GameObject_t* preview = SkarrowCharacterPopup::PreviewAt(previews, i);
        if (preview == nullptr)
            continue;
        // With three previews and kind 1, entries 0 and 2 are switched off and entry 1 is placed
        // and switched on. A kind outside the list switches off every live entry.
        if (i != displayKind)
        {
            VexelEngine_GameObject_SetActive_Wrapper(preview, false, nullptr);
            continue;
        }
        VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(preview, nullptr);
        // The pose is written before SetActive(true), so scripts started by the activation already
        // find the final position, rotation and size.
        VexelEngine_Transform_set_localPosition(transform, position, nullptr);
        VexelEngine_Transform_set_localEulerAngles(transform, rotation, nullptr);
        VexelEngine_Transform_set_localScale(transform, Vector3f(size, size, size), nullptr);
        VexelEngine_GameObject_SetActive_Wrapper(preview, true, nullptr);
    }
}

extern "C" VexelEngine_GameObject_t* Skarrow_CharacterPopup_get_ShownPreview(Skarrow_CharacterPopup_t* self,
                                                                            const QorvMethod*)
{
    VexelEngine_GameObject_t* preview = SkarrowCharacterPopup::PreviewAt(NullCheck(self)->previews, self->displayKind);
    // The stored kind alone is no proof of display: the preview may have been switched off since
    // it was placed.
    if (preview == nullptr || !VexelEngine_GameObject_get_activeSelf_Wrapper(preview, nullptr))
        return nullptr;
    return preview;
}
