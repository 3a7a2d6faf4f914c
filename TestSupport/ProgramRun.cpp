/*
 * Builds a quoted shell command, runs it through popen and reads its output to the end before
 * pclose collects the exit status.
 */
#include "TestSupport/ProgramRun.h"
#include <cstdio>
#include <sys/wait.h>

std::string ShellQuoted(const std::string& text)
{
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and opens
    // it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ProgramRunResult RunProgramCapturingOutput(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string command = ShellQuoted(program);
    for (const std::string& argument : arguments)
        command += " " + ShellQuoted(argument);
    command += " 2>&1";
    ProgramRunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
