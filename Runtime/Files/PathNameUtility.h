#pragma once
// Path arithmetic: pure functions on path texts with '/' as the separator. Nothing here touches
// the file system; symbolic links are not looked at.
//
//   AppendPathName("a/", "/b")              -> "a/b"
//   DeleteLastPathNameComponent("/a/b/")    -> "/a"
//   NormalizePathName("a/./b/../c")         -> "a/c"
//   AppendPathNameInsideFolder(cache, name, out)   refuses a name such as "../../etc"
//
// Results are new strings under the default string label. Null C texts count as empty.
#include <cstddef>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"

// a when b is empty, b when a is empty; otherwise a and b joined by exactly one '/' (when a ends
// with '/' and b begins with '/', b's first character is dropped).
EngineString AppendPathName(const EngineString& a, const EngineString& b);
// path when the extension is empty, else path + "." + extension.
EngineString AppendPathNameExtension(const EngineString& path, const EngineString& extension);
// The text after the last '.' of the last component; empty when that component has none.
EngineString GetPathNameExtension(const EngineString& path);
// The path up to its last '.', unless there is none or a '/' follows it: then the whole path.
EngineString DeletePathNameExtension(const EngineString& path);
// The text after the last '/', or the whole path when it has none.
EngineString GetLastPathNameComponent(const EngineString& path);
// The same inside a C text, '\\' taken as the separator when there is no '/'; null for null.
const char* FindFileNameInPath(const char* path);
// The parent folder: trailing separators, the last component and the separators before it are
// dropped; "/" when only the root remains; empty when the path has no separator.
EngineString DeleteLastPathNameComponent(const EngineString& path);
// The text after the first '/', empty when there is none.
EngineString GetPathAfterFirstSeparator(const EngineString& path);
// Without the first character when the path begins with exactly one '/' and is longer than one
// character; otherwise the path.
EngineString StripSingleLeadingSeparator(const EngineString& path);
// Every '\\' replaced by '/', in place.
void ConvertSeparatorsToForward(char* path);
// exact: the text after the prefix when the path begins with it, else the path. Otherwise: the
// text after the first occurrence of the prefix, or the path when it does not occur. The '/'
// characters that follow a found prefix are skipped too.
EngineString SkipPathPrefix(const EngineString& path, const EngineString& prefix, bool exact);
// path moved from below oldBase to below newBase ('\\' read as '/' in all three). The path must
// lie inside oldBase (the same path, or below it at a separator) and the part after oldBase must
// not climb out of newBase with ".." parts, and no text may hold a 0 byte; otherwise the error
// is logged and the result is empty, so that a caller never writes outside the new base.
EngineString RebasePath(const EngineString& path, const EngineString& oldBase, const EngineString& newBase);
// Appends the non-empty pieces between separators to pieces (several separators in a row give
// no empty pieces).
void SplitPath(const char* path, char separator, dynamic_array<EngineString>& pieces);

// The lexical normal form: repeated separators and "." parts removed, each ".." part taken back
// with the part before it, no trailing separator. A ".." at the root of an absolute path stays at
// the root; leading ".." parts of a relative path are kept. An absolute path that empties gives
// "/", a relative one ".".
EngineString NormalizePathName(const EngineString& path);
// Whether path, once normalised, is folder itself or lies below it: both are normalised and
// compared component by component, and the path may not climb above the folder ("../../x" is
// not inside ".."). An absolute path is never inside a relative folder, nor the reverse; a text
// holding a 0 byte is inside nothing.
bool IsPathInsideFolder(const EngineString& path, const EngineString& folder);
// out = the normalised join of folder and relativePath, when that stays inside folder. A path
// that climbs out ("..", "a/../../b") or a text holding a 0 byte is refused: the error is
// logged, out is left as it was and the answer is false. Join names that come from outside
// (downloads, bundle names) with this.
bool AppendPathNameInsideFolder(const EngineString& folder, const EngineString& relativePath,
                                EngineString& out);
