#pragma once
// The stepped clock of the chunk scheduler tests (TrackJobHandlers.ReadSteppedClock): each read
// answers Now() and then adds Step() to it.
namespace SkarrowTrackJobClock
{
float& Now();
float& Step();
} // namespace SkarrowTrackJobClock
