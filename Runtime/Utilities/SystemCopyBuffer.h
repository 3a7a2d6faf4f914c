#pragma once
// The process-wide copy buffer of the immediate-mode GUI's text fields (no platform clipboard is
// involved). Any thread may call these.
#include "Runtime/Memory/EngineString.h"

EngineString GetSystemCopyBuffer();
void SetSystemCopyBuffer(const char* text);
