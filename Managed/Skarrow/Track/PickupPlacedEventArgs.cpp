// Skarrow.PickupPlacedEventArgs (PickupPlacedEventArgs.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PickupDefinition.h"
#include "Skarrow/PickupPlacedEventArgs.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/PickupPlacedEventArgs.usages.h"

using qorv::codegen::NullCheck;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
using DurationMap = System_Collections_Generic_Dictionary_2_Int32_Single_t;
using DurationMapOps = qorv::corlib::DictionaryOps<DurationMap, int32_t, float>;

extern "C" void Skarrow_PickupPlacedEventArgs_ctor(Skarrow_PickupPlacedEventArgs_t* self,
                                                   Skarrow_PickupDefinition_t* definition, const QorvMethod*)
{
    NullCheck(self)->definition = definition;
}
