#pragma once
// The native values the constructors of the serialization tests' wrapper classes made
// (AnimationCurve, Gradient, RectOffset and the GUI style stand-in): a test releases them when it
// ends, before the script runtime stops. Main thread.

// Deletes every native value made since the last release; the wrappers then point at nothing.
void ReleaseSerializationFixtureValues();
// The number of native values made since the last release.
int SerializationFixtureValueCount();
