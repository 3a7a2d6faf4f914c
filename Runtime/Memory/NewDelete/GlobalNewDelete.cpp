// Global operator new/delete. Stand-in until the memory manager lands: the system heap.
#include <cstdlib>
#include <new>
