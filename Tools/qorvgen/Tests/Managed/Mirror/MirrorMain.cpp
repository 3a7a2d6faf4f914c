// Compiles the headers of Mirror.Pair, whose engine mirror swaps its fields, and of Mirror.Cells,
// whose second field names an element its engine mirror lacks.
#include "Mirror/Cells.h"
#include "Mirror/Pair.h"

int main()
{
    return 0;
}
