#pragma once
// Opening a path that is read from or written to. A plain open(2) of a FIFO waits until the other
// side opens it, and one of a terminal or device may wait too, so a reader or writer handed such a
// path would hang. Every engine reader and writer of a path opens through OpenRegularFile: it opens
// without blocking, then checks the opened descriptor (fstat), so the object checked is the object
// used, and gives the descriptor back in blocking mode.
#include <sys/types.h>

// Opens path with the open(2) flags (O_CLOEXEC is added; O_CREAT takes mode). Answers the
// descriptor, or -1 with errno set: the system's error; EISDIR for a folder (not logged: readers
// probe folders); EINVAL for any other object that is not a regular file, refused with the logged
// error "Refused to read '<path>': it is <a FIFO, a character device, ...>, not a regular file"
// ("Refused to write" for flags that open for writing only). A FIFO opened for writing is refused
// whether or not a reader has it open.
int OpenRegularFile(const char* path, int flags, mode_t mode = 0644);
