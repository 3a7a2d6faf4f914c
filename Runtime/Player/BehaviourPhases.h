#pragma once
// The object model's phases of the player loop: scripts' FixedUpdate (slot 35), Update (50) and
// LateUpdate (62) through the behaviour managers, and the delayed-call passes (26 with the
// start-up mask, 42 fixed, 52 and 68 dynamic, and the end-of-frame pass inside the end-of-frame
// calls). Filled by RegisterPlayerLoopCallbacks.
void RegisterBehaviourPlayerLoopCallbacks();

// The delayed calls of the end-of-frame pass (mode mask 32).
void RunEndOfFrameDelayedCalls();
