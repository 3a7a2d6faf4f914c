// Compiles the header of Mirror.Pair, whose engine mirror swaps its fields.
#include "Mirror/Pair.h"

int main()
{
    return 0;
}
