#pragma once
// The script runtime's operating-system layer, on POSIX. It never raises: failures are Win32
// or Windows-sockets codes (ErrorCodes.h) through an error argument, and waits answer
// 0 signalled, 1 failed, 2 timed out.
// - Threads and waits: Thread (with asynchronous procedure calls), Event, Mutex, Semaphore,
//   Handle, FastMutex, ThreadLocalValue;
// - Files: File, Directory, MemoryMappedFile, Path;
// - Sockets: Socket, SocketHandleTable, Dns;
// - Errors: Error (errno translation, last socket error), Messages;
// - Time, TimeZone, Environment, Locale, Encoding, Cryptography (random source), Memory (the
//   runtime's allocation table), WindowsRuntime (absent on this platform).
#include "Libraries/libqorv/os/Cryptography.h"
#include "Libraries/libqorv/os/Directory.h"
#include "Libraries/libqorv/os/Dns.h"
#include "Libraries/libqorv/os/Encoding.h"
#include "Libraries/libqorv/os/Environment.h"
#include "Libraries/libqorv/os/Error.h"
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/Event.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/File.h"
#include "Libraries/libqorv/os/Handle.h"
#include "Libraries/libqorv/os/Locale.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/os/MemoryMappedFile.h"
#include "Libraries/libqorv/os/Messages.h"
#include "Libraries/libqorv/os/Mutex.h"
#include "Libraries/libqorv/os/Path.h"
#include "Libraries/libqorv/os/Semaphore.h"
#include "Libraries/libqorv/os/Socket.h"
#include "Libraries/libqorv/os/SocketHandleTable.h"
#include "Libraries/libqorv/os/Thread.h"
#include "Libraries/libqorv/os/ThreadLocalValue.h"
#include "Libraries/libqorv/os/Time.h"
#include "Libraries/libqorv/os/TimeZone.h"
#include "Libraries/libqorv/os/WaitObject.h"
#include "Libraries/libqorv/os/WindowsRuntime.h"
