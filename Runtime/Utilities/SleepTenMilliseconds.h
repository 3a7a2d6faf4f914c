#pragma once
// The short wait of polling loops (the preload manager waits with it).
#include "Runtime/Threads/Thread.h"

inline void SleepTenMilliseconds()
{
    Thread::Sleep(0.01);
}
