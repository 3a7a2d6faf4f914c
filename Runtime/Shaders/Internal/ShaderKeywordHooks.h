#pragma once
// Test hook of the keyword table (ShaderKeyword.h): called by a thread that did not find a name
// under the read lock, after it released that lock and before it takes the write lock, so that a
// test can let a second thread miss a name at that point.
using ShaderKeywordInsertHook = void (*)();
void SetShaderKeywordInsertHook(ShaderKeywordInsertHook hook);
