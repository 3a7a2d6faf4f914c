// Skarrow.UpgradeLevelIndicator (UpgradeLevelIndicator.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UpgradeLevelIndicator.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UpgradeLevelIndicator.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowLevelIndicator
{
// Draws a row of level sprites for one item type and answers whether the player has reached its
// top level. SetItemType stores the type, compares the catalogue's level count with the profile's
// level and adds a background, empty slots and filled marks as child sprites. IsAtMaximum is more
// than a query: it destroys the existing children and builds the bar again through SetItemType
// before it compares the levels. The stored itemType is the state that links the two, so
// SetItemType has to run first for a meaningful answer.
int32_t ProfileLevel(int32_t type)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Without a profile the level counts as 0, so the bar shows its slots but no filled marks.
    return profile != nullptr ? Skarrow_PlayerProfile_GetUpgradeLevel(profile, type, nullptr) : 0;
}

// The catalogue's number of levels of the type; -1 without an entry.
int32_t LevelCount(int32_t type)
{
    // The -1 lets IsAtMaximum tell a missing entry from an entry with 0 levels; SetItemType treats
    // both alike.
    if (!Skarrow_ItemCatalog_Has(type, nullptr))
        return -1;
    return NullCheck(Skarrow_ItemCatalog_Get(type, nullptr))->LevelCount;
}

// One sprite of the atlas under the indicator, named, pivoted bottom-left before it is placed (the
// pivot setter moves the transform; the explicit position wins), sized and layered.
void AddIndicatorSprite(Skarrow_UpgradeLevelIndicator_t* self, const char* sprite, const std::string& name,
                        const Vector3f& at, int32_t width, int32_t height, int32_t depth, bool pixelPerfect)
{
    Skarrow_UISprite_t* made = Skarrow_PLIXTools_AddWidget__Skarrow_UISprite(SkarrowUI::GameObjectOf(self), nullptr);
    // The indicator is tested as well as the new sprite, because its atlas is read next.
    if (!SkarrowUI::Alive(made) || !SkarrowUI::Alive(self))
        return;
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(made);
    Skarrow_UISprite_set_atlas(made, self->atlas, nullptr);
    Skarrow_UISprite_set_spriteName(made, qorv::codegen::NewString(sprite), nullptr);
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(made)),
                                        qorv::codegen::NewString(name.c_str()), nullptr);
    Skarrow_UIWidget_set_pivot(widget, 6, nullptr);
    VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(made), at, nullptr);
    Skarrow_UIWidget_set_width(widget, width, nullptr);
    Skarrow_UIWidget_set_height(widget, height, nullptr);
    Skarrow_UIWidget_set_depth(widget, depth, nullptr);
    // Runs last, after the explicit width and height, and through the virtual slot so that an
    // override in the sprite's class is the one called.
    if (pixelPerfect)
        qorv::codegen::CallVirtual<void>(widget, Skarrow_UIWidget_MakePixelPerfect_Slot);
}
} // namespace SkarrowLevelIndicator

extern "C" void Skarrow_UpgradeLevelIndicator_ctor(Skarrow_UpgradeLevelIndicator_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Adds sprites without removing earlier ones; IsAtMaximum clears the children before it calls
// this.
extern "C" void Skarrow_UpgradeLevelIndicator_SetItemType(Skarrow_UpgradeLevelIndicator_t* self, int32_t type,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UpgradeLevelIndicator_SetItemType);
    NullCheck(self)->itemType = type;
    // A type without an entry, or whose entry has no levels, has no bar to draw.
    const int32_t count = SkarrowLevelIndicator::LevelCount(type);
    if (count < 1)
        return;
    const int32_t level = SkarrowLevelIndicator::ProfileLevel(type);
    // The width leaves 20 units per upgrade step plus a margin: 5 levels give 20 * 5 - 10 = 90.
    // Depths 11, 12 and 13 layer background, slots and marks.
    SkarrowLevelIndicator::AddIndicatorSprite(self, "LevelBack", "Background", Vector3f(0.0f, 0.0f, 0.0f),
                                              20 * count - 10, 16, 11, false);
    // One slot fewer than there are levels, since level 0 needs none: 5 levels give slots at x =
    // 5, 25, 45 and 65. A single level gives a background without slots.
    for (int32_t i = 0; i + 2 <= count && SkarrowUI::Alive(self); ++i)
        SkarrowLevelIndicator::AddIndicatorSprite(self, "LevelSlot", "Slot" + std::to_string(i + 1),
                                                  Vector3f(float(20 * i + 5), 3.0f, 0.0f), 16, 10, 12, true);
    // Each mark starts one unit left of its slot and is two wider, so it covers the slot's width:
    // mark 1 is placed at 4 with width 18, slot 1 at 5 with width 16.
    for (int32_t i = 0; i < level && SkarrowUI::Alive(self); ++i)
        SkarrowLevelIndicator::AddIndicatorSprite(self, "LevelFill", "Owned" + std::to_string(i + 1),
                                                  Vector3f(float(20 * i + 4), 3.0f, 0.0f), 18, 9, 13, true);
}

extern "C" bool Skarrow_UpgradeLevelIndicator_IsAtMaximum(Skarrow_UpgradeLevelIndicator_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UpgradeLevelIndicator_IsAtMaximum);
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(NullCheck(self));
    // The old sprites stay children until the end of the frame: the walk goes by index over the
    // count taken before the new build adds any.
    const int32_t children = VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr);
    // The second test reads the live count again, so the index stays in range if the number of
    // children shrinks during the walk.
    for (int32_t i = 0; i < children && i < VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr); ++i)
        VexelEngine_Object_Destroy_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(
                SkarrowUI::GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(transform, i, nullptr))),
            nullptr);
    const int32_t type = self->itemType;
    Skarrow_UpgradeLevelIndicator_SetItemType(self, type, nullptr);
    const int32_t count = SkarrowLevelIndicator::LevelCount(type);
    // Levels count from 0, so with 5 levels the top is level 4. A type without an entry gives
    // false.
    return count >= 0 && SkarrowLevelIndicator::ProfileLevel(type) >= count - 1;
}

extern "C" ColorRGBAf Skarrow_UpgradeLevelIndicator_GetStateColor(Skarrow_UpgradeLevelIndicator_t*, int32_t state,
                                                                  const QorvMethod*)
{
    // States 1 to 5 give opaque red, any other value opaque white; the indicator itself is not
    // consulted.
    return state >= 1 && state <= 5 ? ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}
