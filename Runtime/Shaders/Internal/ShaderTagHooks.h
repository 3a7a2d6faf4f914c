#pragma once
// Test hook of the tag registry (ShaderTags.h): called by a thread that did not find a string
// under the read lock, after it released that lock and before it takes the write lock, so that a
// test can let a second thread miss the same string at that point.
using ShaderTagInsertHook = void (*)();
void SetShaderTagInsertHook(ShaderTagInsertHook hook);
