#pragma once
// Files module: how engine code names, reads and writes files.
//   PathNameUtility.h     path arithmetic, normalisation, joins that stay inside a folder
//   FileSystem.h          the process-wide file system, mounted handlers, the data folder
//   FileSystemHandler.h   the handler interface; HandlerChain.h several handlers as one
//   LocalFileSystemHandler.h  the local disk and the special folders (Posix, iPhone)
//   FileEntryData.h       a named file; FileAccessor.h an open one; IFile.h byte streams as files
//   MemoryFileSystem.h    files in memory under "mem:"; MemoryFile.h an open memory file
//   MemoryFileData.h      shared bytes of memory files; RingBufferMemoryFileData.h streamed ones
//   File.h                positioned reads and writes of one file, with open retries
//   FileUtilities.h       one-call questions and changes by path; crash-safe whole-file writes
//   ApplicationFolders.h  data, persistent data and temporary cache folders
//   PlayerDataFolder.h    the player's data folder from "-data-folder", and its check
//   AsyncReadManager.h    byte ranges read on the "AsyncReadManager" thread
//   StreamedResource.h    a serialized byte range of a file
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
