#pragma once
// Test access to the gizmo bindings, which draw nothing in this engine.
#include "Runtime/Math/Vector3f.h"

// Called with each line a script draws through Gizmos.DrawLine or DrawRay; null stops the calls.
void SetGizmoLineObserverForTests(void (*observer)(const Vector3f& from, const Vector3f& to));
