#pragma once
// Two-level segregated-fit pools: the constant-time allocator of that name in its
// single-pool form, the control structure at the start of the pool's memory.
//
// 64-bit form. The 32-bit form's numbers follow from 4-byte pointers and size words; here they are
// derived from the same rules with 8-byte ones ("was" gives the 32-bit figure):
//   size alignment          8 bytes (was 4): payloads hold the 8-byte free-list links
//   second level            32 subdivisions per class (log2 5)
//   small sizes             below 256 bytes (was 128), one list per 8 bytes
//   first-level classes     23 (was 24): log2(largest block) 30 - (5 + 3) + 1
//   least block             24 bytes of payload (was 12): two links and the next block's
//                           previous-block pointer
//   largest request         2^30 - 1 bytes (unchanged)
//   block header overhead   8 bytes (the size word; the previous-block pointer lies in the
//                           previous block's payload), payload = header address + 16
//   split threshold         a block is split when it exceeds the request by a whole header
//                           (32 bytes; was 16)
// tlsf_size(), tlsf_pool_overhead() and the limits below give the exact figures.
#include <cstddef>
#include <cstdint>

using tlsf_t = void*;

// Bytes of the control structure at the start of a pool.
size_t tlsf_size();
// Bytes of a pool spent outside the control structure and the first free block (the first
// block's size word and the end block's size word).
size_t tlsf_pool_overhead();
size_t tlsf_align_size();
size_t tlsf_block_size_min();
size_t tlsf_block_size_max();
// Valid pool sizes for tlsf_create.
size_t tlsf_pool_size_min();
size_t tlsf_pool_size_max();

// Formats bytes of memory (8-byte aligned) as one pool; null (with a message on standard
// output) when the size is outside [tlsf_pool_size_min(), tlsf_pool_size_max()].
tlsf_t tlsf_create(void* mem, size_t bytes);
void tlsf_release_pool(tlsf_t tlsf);

// An alignment of tlsf_align_size() or less is a plain allocation. Size 0 or at least
// tlsf_block_size_max() gives null.
void* tlsf_allocate_aligned(tlsf_t tlsf, size_t alignment, size_t size);
void tlsf_release(tlsf_t tlsf, void* ptr);
void* tlsf_resize(tlsf_t tlsf, void* ptr, size_t alignment, size_t size);
size_t tlsf_payload_size(const void* ptr);

// 0 when consistent, otherwise minus the number of problems found.
int tlsf_verify(tlsf_t tlsf);
using tlsf_walker = void (*)(void* ptr, size_t size, int used, void* user);
// Calls the walker for every block of the pool (the default walker prints each block).
void tlsf_visit_blocks(tlsf_t tlsf, tlsf_walker walker, void* user);

// For the heap that owns the pool (pool memory of poolBytes bytes at tlsf): true when ptr lies in
// the pool's block area. It says which pool a block came from; it does not tell a block's start
// from an interior pointer.
bool tlsf_pool_contains(tlsf_t tlsf, size_t poolBytes, const void* ptr);
