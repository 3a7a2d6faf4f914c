// The bodies of the tests' linked parts (LinkedParts.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/DoomingAsset.h"
#include "SkarrowTests/LinkedPart.h"
#include "SkarrowTests/PartLinks.h"
#include "SkarrowTests/LinkedParts.usages.h"

// Builds small groups of linked parts for tests and provides an asset that destroys another object
// when it wakes. ListOf puts two parts into a managed list, while LinksOf stores one part in a
// field and two more in an array. Arguments are handed on in order, without a check for null or
// repeated parts.
extern "C" System_Collections_Generic_List_1_SkarrowTests_LinkedPart_t*
SkarrowTests_LinkedPart_ListOf(SkarrowTests_LinkedPart_t* first, SkarrowTests_LinkedPart_t* second,
                               const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_LinkedPart_ListOf);
    using Ops = qorv::corlib::ListOps<System_Collections_Generic_List_1_SkarrowTests_LinkedPart_t,
                                      SkarrowTests_LinkedPart_t*>;
    auto* list = Ops::New(QORV_CLASS("System.Collections.Generic.List<SkarrowTests.LinkedPart>"));
    Ops::Add(list, first);
    Ops::Add(list, second);
    return list;
}

extern "C" SkarrowTests_PartLinks_t* SkarrowTests_LinkedPart_LinksOf(SkarrowTests_LinkedPart_t* part,
                                                                     SkarrowTests_LinkedPart_t* first,
                                                                     SkarrowTests_LinkedPart_t* second,
                                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_LinkedPart_LinksOf);
    auto* links = qorv::codegen::New<SkarrowTests_PartLinks_t>(QORV_CLASS("SkarrowTests.PartLinks"));
    links->part = part;
    // The length of 2 matches the two stores below, at indexes 0 and 1; adding a part means
    // changing both.
    links->parts = qorv::codegen::NewArray(QORV_CLASS("SkarrowTests.LinkedPart"), 2);
    qorv::codegen::ArrayElement<SkarrowTests_LinkedPart_t*>(links->parts, 0) = first;
    qorv::codegen::ArrayElement<SkarrowTests_LinkedPart_t*>(links->parts, 1) = second;
    return links;
}

extern "C" void SkarrowTests_DoomingAsset_Awake(SkarrowTests_DoomingAsset_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DoomingAsset_Awake);
    // A null asset fails here, whereas a null victim is allowed and simply means there is nothing
    // to destroy.
    auto* victim = reinterpret_cast<VexelEngine_Object_t*>(qorv::codegen::NullCheck(self)->victim);
    // Two tests are needed because a reference can be non-null and still count as null to the
    // engine's comparison. The plain test comes first, so the comparison is given a real
    // reference, and only a victim that passes both is destroyed.
    if (victim != nullptr && !IsNullByEngineComparison(victim))
        qorv::codegen::CallMethod<void>(
            QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object,System.Boolean)"), victim, true);
}
