#pragma once
// The draw order of a renderer's particles: keys by depth along the view axis (mode 1, farthest
// first; particles on or behind the camera plane get -2^-23 and come last), by remaining life
// (mode 2, youngest first) or by age (mode 3, oldest first), sorted descending as unsigned
// integers, and padded with copies of the last pair to a multiple of four pairs.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Rendering/ParticleRenderAttributes.h"

class Matrix4x4f;

// -2^-23, bits 0xB4000000: the key of particles on, behind or just in front of the camera plane.
constexpr float kParticleSortCameraPlaneKey = -1.1920929e-7f;

// One pair per live particle in storage order; a plane (n, w) gives the signed depth of mode 1.
void ComputeParticleSortKeys(ParticleSortPair* pairs, const float plane[4], const ParticleArrays& particles,
                             uint16_t sortMode);
// Sorts [first, last) descending by key: insertion sort up to 31 pairs, median-of-three or
// ninther partitioning while the budget lasts, heap sort after.
void SortParticleKeys(ParticleSortPair* first, ParticleSortPair* last, ptrdiff_t budget);
// Fills attributes.sortOrder for the live particles (sortMode 1 to 3) and pads it.
void SortParticlesForRendering(const Matrix4x4f& systemToView, const Matrix4x4f& inverseSystemToView,
                               const ParticleArrays& particles, uint16_t sortMode,
                               ParticleRenderAttributes& attributes);
