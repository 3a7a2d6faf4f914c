#pragma once
// Test hook of the property-name table (ShaderPropertyName.h): called by a thread that did not
// find a name under the read lock, after it released that lock and before it takes the write
// lock, so that a test can let a second thread miss the same name at that point.
using PropertyNameInsertHook = void (*)();
void SetPropertyNameInsertHook(PropertyNameInsertHook hook);
