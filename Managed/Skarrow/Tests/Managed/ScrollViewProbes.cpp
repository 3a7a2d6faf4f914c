// SkarrowTests.CentringProbe (ScrollViewProbes.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/CentringProbe.h"
#include "SkarrowTests/ScrollViewProbes.usages.h"

// Appends "C;" to the shared test record, so a test can count and order the calls to
// CenterOnNearest.
extern "C" void SkarrowTests_CentringProbe_CenterOnNearest(SkarrowTests_CentringProbe_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "C;";
}
