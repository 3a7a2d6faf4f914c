#pragma once
// Software decoding of ASTC textures (formats 48-53 without and 54-59 with alpha, square blocks of
// side 4, 5, 6, 8, 10 and 12 in both runs) through the ARM ASTC codec (libastcenc), as 8-bit R, G,
// B, A in the LDR profile.
//
// Thread rules: the codec keeps its decoder tables and the progress of the image it decodes in a
// context per block size. Each context is created once, on the first decode of its block size,
// under one process-wide mutex (flag tested, mutex taken, flag tested again), and published
// through an atomic pointer; a decode holds its block size's own mutex while the codec works in
// the context. Decodes of other block sizes run in parallel.
#include <cstddef>
#include <cstdint>

// Decodes a width x height image (blocks per row and column rounded up) into a codec image of
// width x height, then copies min(destinationHeight, height) rows of width x 4 bytes into the
// destination, rows destinationRowLength pixels apart. False (nothing written) for another format,
// a size that is not positive, a destination row shorter than the width, a source shorter than the
// blocks, no memory for the decoded image (reported as "ASTC: no memory to decode a <w>x<h>
// image\n"), or a codec failure (reported as "ASTCenc: Internal error: File=%s Line=%d\n" on the
// console).
bool DecodeASTCImage(int32_t format, const uint8_t* source, size_t sourceSize, int32_t width, int32_t height,
                     uint8_t* destination, int32_t destinationRowLength, int32_t destinationHeight);
