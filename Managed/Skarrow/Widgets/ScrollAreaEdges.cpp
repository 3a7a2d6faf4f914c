// Skarrow.ScrollAreaEdges (ScrollAreaEdges.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/ScrollAreaEdges.h"
#include "Skarrow/ScrollAreaEdges.usages.h"

// Supplies ScrollAreaEdges with a constructor that does nothing and sets no field.
extern "C" void Skarrow_ScrollAreaEdges_ctor(Skarrow_ScrollAreaEdges_t*, const QorvMethod*) {}
