// Skarrow.BoardUpgradeIntroScreen and Skarrow.TextPopup (BoardUpgradeIntroScreen.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardUpgradeIntroScreen.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/GameObjectExtensions.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PreviewPlacementRoutine.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextPopup.h"
#include "Skarrow/TierEventPlacement.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/BoardUpgradeIntroScreen.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowBoardUpgradeIntro
{
using Intro = Skarrow_BoardUpgradeIntroScreen_t;
using WidgetList = System_Collections_Generic_List_1_Skarrow_UIWidget_t;
using WidgetListOps = qorv::corlib::ListOps<WidgetList, Skarrow_UIWidget_t*>;

// String ids matched to labels by position: labels[0] shows string 1124 and labels[3] shows 1097.
// Setup loops to a literal 4, so the table and that bound have to change together.
constexpr int32_t kIntroTexts[] = {1124, 1125, 1098, 1097};
// Palette indices for frameWidgets, one per slot. The pattern 81, 81, 80 repeats three times, so
// slots 2, 5 and 8 take colour 80. Setup's loop bound of 9 has to match the length.
constexpr int32_t kFrameColours[] = {81, 81, 80, 81, 81, 80, 81, 81, 80};
constexpr int32_t kMoreColour = 79;
constexpr int32_t kPopupTexts[] = {129, 130, 1453};

// Offset, Euler angles and scale of each preview.
const Vector3f kPlacements[4][3] = {
    {Vector3f(0, 0, 0), Vector3f(35, -120, 49), Vector3f(18, 18, 18)},
    {Vector3f(0, 4, 0), Vector3f(30, -133, 43), Vector3f(20, 20, 20)},
    {Vector3f(0, 4, 0), Vector3f(31, -119, 45.5f), Vector3f(20, 20, 20)},
    {Vector3f(0, 11, 0), Vector3f(22, -131, 30), Vector3f(29, 29, 29)},
};

// Scales each channel from 0..255 to 0..1, so 51 becomes 0.2 and 255 becomes 1. The float divisor
// keeps the fraction that an integer division would drop.
ColorRGBAf PaletteColour(int32_t index)
{
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(index, nullptr);
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// A widget that is not alive is skipped before the palette is read, so gaps in the widget arrays
// are allowed.
void Paint(Skarrow_UIWidget_t* widget, int32_t colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(widget, PaletteColour(colour), nullptr);
}

void SetText(Skarrow_UILabel_t* label, int32_t text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, Skarrow_Strings_Get(text, nullptr), nullptr);
}

// Turns a null array or an index past its end into nullptr, which callers treat as a slot to skip.
// Only the upper bound is tested, so i must not be negative, and T has to match what the array
// really holds.
template <class T> T* At(QorvArray* array, int32_t i)
{
    return array != nullptr && i < ArrayLength(array) ? ArrayElement<T*>(array, i) : nullptr;
}
} // namespace SkarrowBoardUpgradeIntro

using namespace SkarrowBoardUpgradeIntro;

extern "C" void Skarrow_BoardUpgradeIntroScreen_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeIntroScreen_cctor);
    // Four placements of three vectors laid out flat: vector j of placement k sits at k * 3 + j,
    // so the scale of placement 2 is element 8. PlacementOf reads with the same formula.
    QorvArray* table = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Vector3"), 12);
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t j = 0; j < 3; ++j)
            ArrayElement<Vector3f>(table, k * 3 + j) = kPlacements[k][j];
    // Stored only once filled, so a reader of the static field gets a complete table.
    Skarrow_BoardUpgradeIntroScreen_Statics(QORV_CLASS("Skarrow.BoardUpgradeIntroScreen"))->placementTable = table;
}

extern "C" void Skarrow_BoardUpgradeIntroScreen_ctor(Intro* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeIntroScreen_ctor);
    // The fields are set before the base constructor runs, so whatever it does with this object
    // already finds them in place. The four preview slots start out null and are filled by
    // ShowPreviews.
    NullCheck(self)->previews = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), 4);
    self->moreWidgets = WidgetListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.UIWidget>"));
    self->closeToPopup = QORV_STRING("BoardUpgradeIntroScreen");
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

// Builds a new placement object on each call, so changing the result leaves the shared table as it
// was.
extern "C" Skarrow_TierEventPlacement_t* Skarrow_BoardUpgradeIntroScreen_PlacementOf(int32_t k, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeIntroScreen_PlacementOf);
    QorvArray* table =
        Skarrow_BoardUpgradeIntroScreen_Statics(QORV_CLASS("Skarrow.BoardUpgradeIntroScreen"))->placementTable;
    auto* placement = qorv::codegen::New<Skarrow_TierEventPlacement_t>(QORV_CLASS("Skarrow.TierEventPlacement"));
    Skarrow_TierEventPlacement_ctor(placement, nullptr);
    // Tests the last of the three elements, which covers the other two: k = 3 needs element 11 of
    // 12 and passes, k = 4 would need 14 and fails. On failure the placement keeps the values its
    // constructor gave it.
    if (table != nullptr && k >= 0 && k * 3 + 2 < ArrayLength(table))
    {
        placement->offset = ArrayElement<Vector3f>(table, k * 3);
        placement->eulerAngles = ArrayElement<Vector3f>(table, k * 3 + 1);
        placement->scale = ArrayElement<Vector3f>(table, k * 3 + 2);
    }
    return placement;
}

extern "C" void Skarrow_BoardUpgradeIntroScreen_Setup(Intro* self, const QorvMethod*)
{
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // Alive(self) is tested again before every pass, because the calls in the body can run engine
    // code and the fields of a destroyed screen must not be read.
    for (int32_t i = 0; i < 4 && Alive(self); ++i)
        SetText(At<Skarrow_UILabel_t>(self->labels, i), kIntroTexts[i]);
    for (int32_t i = 0; i < 9 && Alive(self); ++i)
        Paint(At<Skarrow_UIWidget_t>(self->frameWidgets, i), kFrameColours[i]);
    // The count is read afresh on each pass, so the index stays within the list even if painting a
    // widget changes it.
    for (int32_t i = 0; Alive(self) && self->moreWidgets != nullptr && i < WidgetListOps::Count(self->moreWidgets);
         ++i)
        Paint(WidgetListOps::Get(self->moreWidgets, i), kMoreColour);
    if (Alive(self))
        Skarrow_BoardUpgradeIntroScreen_ShowPreviews(self, nullptr);
}

extern "C" void Skarrow_BoardUpgradeIntroScreen_ShowPreviews(Intro* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeIntroScreen_ShowPreviews);
    NullCheck(self);
    // The loop below indexes previews directly instead of through At, so slots 0 to 3 must exist
    // before it starts.
    if (self->previews == nullptr || ArrayLength(self->previews) < 4)
        self->previews = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), 4);
    for (int32_t k = 0; k < 4; ++k)
    {
        if (!Alive(self))
            return;
        VexelEngine_GameObject_t* preview = ArrayElement<VexelEngine_GameObject_t*>(self->previews, k);
        Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
        // Without a live container root is null: a preview that already exists is still shown and
        // placed, but a missing one cannot be created.
        VexelEngine_GameObject_t* root = Alive(manager) && Alive(manager->modelContainer) ? manager->modelContainer
                                                                                          : nullptr;
        // Hide only deactivates previews, so showing the screen again reuses the stored object. A
        // slot whose object is null or destroyed takes the other branch and is overwritten with a
        // new instance.
        if (Alive(preview))
            VexelEngine_GameObject_SetActive_Wrapper(preview, true, nullptr);
        else
        {
            VexelEngine_GameObject_t* prefab = At<VexelEngine_GameObject_t>(self->previewPrefabs, k);
            if (root == nullptr || !Alive(prefab))
                continue;
            preview = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(root, prefab, nullptr);
            // Creating the child may have destroyed this screen, so it is checked before the slot
            // is written.
            if (!Alive(self))
                return;
            if (!Alive(preview))
                continue;
            ArrayElement<VexelEngine_GameObject_t*>(self->previews, k) = preview;
        }
        // Applies to reused previews as well as new ones, so each takes the container's current
        // layer, children included. The root is checked again because activation or creation has
        // run since it was fetched.
        if (root != nullptr && Alive(root) && Alive(preview))
            Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(
                preview, VexelEngine_GameObject_get_layer_Wrapper(root, nullptr), nullptr);
        Skarrow_UIWidget_t* anchor = At<Skarrow_UIWidget_t>(self->anchors, k);
        // A missing anchor skips only the placement: the preview stays active, and the loop goes
        // on to the next one.
        if (!Alive(self) || !Alive(preview) || !Alive(anchor))
            continue;
        auto* routine =
            qorv::codegen::New<Skarrow_PreviewPlacementRoutine_t>(QORV_CLASS("Skarrow.PreviewPlacementRoutine"));
        // Preview, anchor and placement all come from the same k, so the order of prefabs, anchors
        // and table rows must agree.
        Skarrow_PreviewPlacementRoutine_ctor(routine, VexelEngine_GameObject_get_transform_Wrapper(preview, nullptr),
                                             SkarrowUI::TransformOf(anchor),
                                             Skarrow_BoardUpgradeIntroScreen_PlacementOf(k, nullptr), false, nullptr);
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
    }
}

extern "C" void Skarrow_BoardUpgradeIntroScreen_Hide(Intro* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // Previews are children of the manager's modelContainer, not of this screen, so they are
    // switched off one by one. The slots keep their references for the next ShowPreviews.
    for (int32_t k = 0; k < 4 && Alive(self); ++k)
        if (VexelEngine_GameObject_t* preview = At<VexelEngine_GameObject_t>(self->previews, k); Alive(preview))
            VexelEngine_GameObject_SetActive_Wrapper(preview, false, nullptr);
}

extern "C" void Skarrow_BoardUpgradeIntroScreen_OnOpenShop(Intro* self, VexelEngine_GameObject_t*,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardUpgradeIntroScreen_OnOpenShop);
    NullCheck(self);
    // Read before the controller's calls, which may destroy the popup.
    QorvString* closeTo = self->closeToPopup;
    Skarrow_PlayerProfile_set_BoardUpgradeIntroShown(Skarrow_PlayerProfile_get_Instance(nullptr), true,
                                                     nullptr);
    Skarrow_BoardScreenState_t* shop = Skarrow_BoardScreenState_get_Instance(nullptr);
    // Both flags are set before ShowScreen at the end, so they are in place by the time
    // BoardScreen opens.
    Skarrow_BoardScreenState_set_openUpgrades(shop, true, nullptr);
    Skarrow_BoardScreenState_set_showUpgradeHint(shop, true, nullptr);
    if (Skarrow_ScreenController_get_InstanceExists(nullptr))
    {
        Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
        if (Alive(controller))
        {
            // Has to precede ClosePopupsUntil, the call that closes popups. It is set even when
            // closeTo is null and nothing gets closed here.
            controller->suppressAllPopupsClosedOnce = true;
            if (closeTo != nullptr)
                Skarrow_ScreenController_ClosePopupsUntil(controller, closeTo, nullptr);
        }
    }
    // Runs whether or not a controller instance was found above; only the closing of popups
    // depends on one.
    Skarrow_ScreenController_ShowScreen(QORV_STRING("BoardScreen"), nullptr);
}

// --- TextPopup ------------------------------------------------------------------------------------------

extern "C" void Skarrow_TextPopup_ctor(Skarrow_TextPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_TextPopup_Setup(Skarrow_TextPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // The base setup and each label change may end the popup's life, so it is checked again before
    // each label field is read.
    if (Alive(self))
        SetText(self->firstLabel, kPopupTexts[0]);
    if (Alive(self))
        SetText(self->secondLabel, kPopupTexts[1]);
    if (Alive(self))
        SetText(self->thirdLabel, kPopupTexts[2]);
}

extern "C" void Skarrow_TextPopup_Show(Skarrow_TextPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // A destroyed target is replaced by a real null, so AddCurrencyBar receives either a live
    // widget or nullptr, never a stale reference.
    Skarrow_UIWidget_t* target = Alive(self->calloutTarget) ? self->calloutTarget : nullptr;
    Skarrow_UIScreen_AddCurrencyBar(reinterpret_cast<Skarrow_UIScreen_t*>(self),
                                    reinterpret_cast<VexelEngine_Component_t*>(target), true, true, true, 0.0f, 0.0f,
                                    0.0f, nullptr);
}
