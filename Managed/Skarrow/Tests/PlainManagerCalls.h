#pragma once
// The inline form of Singleton<PlainManager>.get_Instance (Managed/Skarrow/Framework/SingletonCalls.h) for
// the tests and benchmarks that read the tests' plain manager; Managers.cpp, which defines the
// instance's bodies, does not include it.
#include "Managed/Skarrow/Framework/SingletonCalls.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/PlainManager.h"

SKARROW_SINGLETON_INLINE_CALLS(SkarrowTests_PlainManager)
