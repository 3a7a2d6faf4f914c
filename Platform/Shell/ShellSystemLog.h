#pragma once
// The device's system log, kept by the shell: a bounded record of the console texts the engine
// printed while standard output had no position (a pipe or a terminal, not a file), where the
// device sends them to the system log as well.
//
// At process entry InstallSystemLogConsoleHook writes a newline to the stream; when the stream's
// position cannot be read (ftell < 0) it installs a console hook that appends every console text
// to the record and lets the text go on to the stream, so nothing printed is lost either way.
//
// Invariant: the record holds at most kSystemLogCapacity texts, each one whole, in the order their
// appends took the record's lock (the oldest go first when it is full).
//
// Thread rules: install on the main thread at process entry; any thread may print, read or clear.
#include <cstdio>
#include <string>
#include <vector>

constexpr size_t kSystemLogCapacity = 1024;

// Writes the newline and installs the hook when `stream`'s position cannot be read; answers
// whether it did.
bool InstallSystemLogConsoleHook(FILE* stream);
// Takes the hook out (when it is the installed one).
void RemoveSystemLogConsoleHook();

// Appends one text (cut to 4,095 bytes).
void AppendToSystemLog(const char* text);
std::vector<std::string> GetSystemLogTexts();
void ClearSystemLog();
