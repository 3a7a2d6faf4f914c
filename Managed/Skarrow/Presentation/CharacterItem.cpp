// The character items and the attach-point placements (CharacterItem.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AttachPointItem.h"
#include "Skarrow/AttachPointItemTwin.h"
#include "Skarrow/AttachToCharacterPoint.h"
#include "Skarrow/AttachToFixedPointA.h"
#include "Skarrow/AttachToFixedPointB.h"
#include "Skarrow/CharacterItem.h"
#include "Skarrow/CharacterPartsMap.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/CharacterItem.usages.h"

namespace
{
// Attach-point kinds as the part map takes them. kPointCount is an exclusive bound: a kind of 11
// passes the range test in Skarrow_AttachToCharacterPoint_Attach and 12 does not.
enum : int32_t
{
    kItemPoint = 0,
    kHeadPoint = 1,
    kBackPoint = 4,
    kPointCount = 12,
};

// The part map's point of that kind; a missing map or point is logged (the item keeps its parent).
VexelEngine_Transform_t* PointOrLogged(Skarrow_CharacterItem_t* item, Skarrow_CharacterPartsMap_t* partsMap,
                                       int32_t kind)
{
    // The map has to be tested before it is asked for a point. Both failures end as nullptr, which
    // Skarrow_CharacterItem_PlaceOn reads as "keep the present parent", so a caller needs no error
    // path of its own.
    if (!SkarrowUI::Alive(partsMap))
    {
        SkarrowRoute::LogError("CharacterItem: no part map to attach to", item);
        return nullptr;
    }
    VexelEngine_Transform_t* point = Skarrow_CharacterPartsMap_GetAttachPoint(partsMap, kind, nullptr);
    if (point == nullptr)
        SkarrowRoute::LogError(
            "CharacterItem: the part map has no attach point of kind " + std::to_string(kind), item);
    return point;
}

// The shared body of the Attach methods that look up a point. self comes as void* so that each
// item type can pass itself without a cast; it must therefore point to an object that can be used
// as a Skarrow_CharacterItem_t.
void AttachTo(void* self, Skarrow_CharacterPartsMap_t* partsMap, int32_t kind)
{
    auto* item = static_cast<Skarrow_CharacterItem_t*>(qorv::codegen::NullCheck(self));
    // The placement runs even when no point was found, so the item's local position, rotation and
    // scale are reset under its old parent in that case too.
    Skarrow_CharacterItem_PlaceOn(item, PointOrLogged(item, partsMap, kind), nullptr);
}
} // namespace

extern "C" void Skarrow_CharacterItem_ctor(Skarrow_CharacterItem_t*, const QorvMethod*) {}

// The plain item attaches to nothing: the part map is ignored and the item stays where it is. The
// null check on self is the whole effect.
extern "C" void Skarrow_CharacterItem_Attach(Skarrow_CharacterItem_t* self, Skarrow_CharacterPartsMap_t*,
                                             const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Puts the item exactly on the point, or, with a null or dead point, resets it in place under the
// parent it has. An item without a live transform is left alone.
extern "C" void Skarrow_CharacterItem_PlaceOn(Skarrow_CharacterItem_t* self, VexelEngine_Transform_t* point,
                                              const QorvMethod*)
{
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(qorv::codegen::NullCheck(self));
    if (!SkarrowUI::Alive(transform))
        return;
    // With the parent set first, the local values written below are measured from the point, so
    // the item takes over its position, rotation and scale.
    if (SkarrowUI::Alive(point))
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, point, false,
                                                                              nullptr);
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    // The components are x, y, z, w; with w at 1 this is the identity, no turn relative to the
    // parent.
    VexelEngine_Transform_set_localRotation(transform, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
    VexelEngine_Transform_set_localScale(transform, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
}

extern "C" void Skarrow_AttachPointItem_ctor(Skarrow_AttachPointItem_t* self, const QorvMethod*)
{
    Skarrow_CharacterItem_ctor(reinterpret_cast<Skarrow_CharacterItem_t*>(self), nullptr);
}

extern "C" void Skarrow_AttachPointItem_Attach(Skarrow_AttachPointItem_t* self,
                                               Skarrow_CharacterPartsMap_t* partsMap, const QorvMethod*)
{
    AttachTo(self, partsMap, kItemPoint);
}

extern "C" void Skarrow_AttachPointItemTwin_ctor(Skarrow_AttachPointItemTwin_t* self, const QorvMethod*)
{
    Skarrow_CharacterItem_ctor(reinterpret_cast<Skarrow_CharacterItem_t*>(self), nullptr);
}

extern "C" void Skarrow_AttachPointItemTwin_Attach(Skarrow_AttachPointItemTwin_t* self,
                                                   Skarrow_CharacterPartsMap_t* partsMap, const QorvMethod*)
{
    AttachTo(self, partsMap, kItemPoint);
}

extern "C" void Skarrow_AttachToCharacterPoint_ctor(Skarrow_AttachToCharacterPoint_t* self, const QorvMethod*)
{
    Skarrow_CharacterItem_ctor(reinterpret_cast<Skarrow_CharacterItem_t*>(self), nullptr);
}

// A kind outside 0 to 11 names no point: the item keeps its parent without a log.
extern "C" void Skarrow_AttachToCharacterPoint_Attach(Skarrow_AttachToCharacterPoint_t* self,
                                                      Skarrow_CharacterPartsMap_t* partsMap,
                                                      const QorvMethod*)
{
    // The null check is needed here because the field is read before AttachTo makes its own check.
    const int32_t kind = qorv::codegen::NullCheck(self)->attachPointKind;
    // Kinds 0 and 11 go on to the lookup. With -1 or 12 the map is not asked at all, but the local
    // transform is still reset by the call below.
    if (kind >= 0 && kind < kPointCount)
        AttachTo(self, partsMap, kind);
    else
        Skarrow_CharacterItem_PlaceOn(reinterpret_cast<Skarrow_CharacterItem_t*>(self), nullptr, nullptr);
}

extern "C" void Skarrow_AttachToFixedPointA_ctor(Skarrow_AttachToFixedPointA_t* self, const QorvMethod*)
{
    Skarrow_CharacterItem_ctor(reinterpret_cast<Skarrow_CharacterItem_t*>(self), nullptr);
}

extern "C" void Skarrow_AttachToFixedPointA_Attach(Skarrow_AttachToFixedPointA_t* self,
                                                   Skarrow_CharacterPartsMap_t* partsMap, const QorvMethod*)
{
    AttachTo(self, partsMap, kHeadPoint);
}

extern "C" void Skarrow_AttachToFixedPointB_ctor(Skarrow_AttachToFixedPointB_t* self, const QorvMethod*)
{
    Skarrow_CharacterItem_ctor(reinterpret_cast<Skarrow_CharacterItem_t*>(self), nullptr);
}

extern "C" void Skarrow_AttachToFixedPointB_Attach(Skarrow_AttachToFixedPointB_t* self,
                                                   Skarrow_CharacterPartsMap_t* partsMap, const QorvMethod*)
{
    AttachTo(self, partsMap, kBackPoint);
}
