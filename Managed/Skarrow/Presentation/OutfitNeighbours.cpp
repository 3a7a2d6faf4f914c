// The stand-ins of the two face controllers and the outfit's extra component
// (OutfitNeighbours.decl): each call is recorded.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterPartsMap.h"
#include "Skarrow/ExpressionFace.h"
#include "Skarrow/OutfitExtra.h"
#include "Skarrow/VariantFace.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/SkinnedMeshRenderer.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/OutfitNeighbours.usages.h"

using qorv::codegen::NullCheck;

namespace OutfitNeighbourBodies
{
// Builds a readable trace on each face object: the face methods below first store their arguments
// in fields, then append their name here. The reference parameter lets the caller's field be
// replaced, because each call makes a new string from the old text, the call and a semicolon. With
// "SetUp;" already held, adding "ShowExpression(3)" leaves "SetUp;ShowExpression(3);". The text is
// never trimmed, so it grows with every call and keeps their order.
void Record(QorvString*& calls, const std::string& call)
{
    calls = qorv::codegen::NewString((SkarrowRoute::Utf8(calls) + call + ";").c_str());
}
} // namespace OutfitNeighbourBodies

// --- ExpressionFace -------------------------------------------------------------------------------

extern "C" void Skarrow_ExpressionFace_ctor(Skarrow_ExpressionFace_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ExpressionFace_ctor);
    NullCheck(self);
    // -1 stands for no expression chosen; ResetFace goes back to the same value.
    self->expression = -1;
    self->calls = qorv::codegen::NewString("");
}

extern "C" void Skarrow_ExpressionFace_SetUp(Skarrow_ExpressionFace_t* self, VexelEngine_Object_t* ownedAsset,
                                             VexelEngine_Transform_t* anchor, VexelEngine_Object_t* valueA,
                                             VexelEngine_Object_t* valueB, VexelEngine_Object_t* valueC,
                                             VexelEngine_Object_t* valueD,
                                             VexelEngine_SkinnedMeshRenderer_t* faceRenderer,
                                             VexelEngine_Object_t* faceData, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ExpressionFace_SetUp);
    // NullCheck hands back the pointer it was given, so one check on the first access covers the
    // plain uses of self that follow.
    NullCheck(self)->ownedAsset = ownedAsset;
    self->anchor = anchor;
    // A new managed array is made on every call, so a repeated SetUp replaces partValues instead
    // of writing into the array someone may already hold. The order is fixed: valueA lands at
    // index 0 and valueD at index 3. The length 4 must match both the list of given values and the
    // loop bound.
    QorvArray* values = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Object"), 4);
    VexelEngine_Object_t* given[] = {valueA, valueB, valueC, valueD};
    for (int32_t i = 0; i < 4; ++i)
        qorv::codegen::ArrayElement<VexelEngine_Object_t*>(values, i) = given[i];
    self->partValues = values;
    self->faceRenderer = faceRenderer;
    self->faceData = faceData;
    OutfitNeighbourBodies::Record(self->calls, "SetUp");
}

extern "C" void Skarrow_ExpressionFace_ShowExpression(Skarrow_ExpressionFace_t* self, int32_t expression,
                                                      const QorvMethod*)
{
    // The number is stored without a range check. Passing -1 leaves the same field value as
    // ResetFace, and only the recorded text tells the two apart.
    NullCheck(self)->expression = expression;
    OutfitNeighbourBodies::Record(self->calls, "ShowExpression(" + std::to_string(expression) + ")");
}

extern "C" void Skarrow_ExpressionFace_ResetFace(Skarrow_ExpressionFace_t* self, const QorvMethod*)
{
    // Only the expression is cleared; the asset, anchor, values, renderer and face data from SetUp
    // stay in place.
    NullCheck(self)->expression = -1;
    OutfitNeighbourBodies::Record(self->calls, "ResetFace");
}

// --- VariantFace ----------------------------------------------------------------------------------

extern "C" void Skarrow_VariantFace_ctor(Skarrow_VariantFace_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VariantFace_ctor);
    NullCheck(self);
    // As with the expression face, -1 means that no variant has been set.
    self->variant = -1;
    self->calls = qorv::codegen::NewString("");
}

extern "C" void Skarrow_VariantFace_Initialise(Skarrow_VariantFace_t* self,
                                               Skarrow_CharacterModelData_t* model, const QorvMethod*)
{
    // Keeps the reference only; nothing is read from the model here, so a null model is accepted.
    NullCheck(self)->model = model;
    OutfitNeighbourBodies::Record(self->calls, "Initialise");
}

extern "C" void Skarrow_VariantFace_SetVariant(Skarrow_VariantFace_t* self, int32_t variant,
                                               const QorvMethod*)
{
    NullCheck(self)->variant = variant;
    OutfitNeighbourBodies::Record(self->calls, "SetVariant(" + std::to_string(variant) + ")");
}

extern "C" void Skarrow_VariantFace_ActionA(Skarrow_VariantFace_t* self, const QorvMethod*)
{
    // The three actions leave variant and model alone, so their names in the trace are their only
    // effect.
    OutfitNeighbourBodies::Record(NullCheck(self)->calls, "ActionA");
}

extern "C" void Skarrow_VariantFace_ActionB(Skarrow_VariantFace_t* self, const QorvMethod*)
{
    OutfitNeighbourBodies::Record(NullCheck(self)->calls, "ActionB");
}

extern "C" void Skarrow_VariantFace_ActionC(Skarrow_VariantFace_t* self, const QorvMethod*)
{
    OutfitNeighbourBodies::Record(NullCheck(self)->calls, "ActionC");
}

extern "C" void Skarrow_VariantFace_ResetFace(Skarrow_VariantFace_t* self, const QorvMethod*)
{
    // Forgets the variant but keeps the model, so SetVariant can follow without another
    // Initialise.
    NullCheck(self)->variant = -1;
    OutfitNeighbourBodies::Record(self->calls, "ResetFace");
}

// --- OutfitExtra ----------------------------------------------------------------------------------

extern "C" void Skarrow_OutfitExtra_SetUp(Skarrow_OutfitExtra_t* self, Skarrow_CharacterPartsMap_t* partsMap,
                                          bool inPreviewPopup, const QorvMethod*)
{
    // Unlike the faces, this component keeps no text: the latest arguments overwrite the earlier
    // ones, and the counter shows how often that happened.
    NullCheck(self)->partsMap = partsMap;
    self->inPreviewPopup = inPreviewPopup;
    ++self->setUpCount;
}
