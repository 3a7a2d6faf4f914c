#pragma once
// Runs another program of the build (the player, the data builder) from a test and collects what
// it prints.
#include <string>
#include <vector>

struct ProgramRunResult
{
    int exitCode = -1; // -1 when the program could not be started or did not exit normally
    std::string output; // stdout and stderr together
};

// The text in single quotes for the shell, its own single quotes escaped.
std::string ShellQuoted(const std::string& text);

// Runs the program with the arguments (each passed as one word, whatever it holds) and waits for it.
ProgramRunResult RunProgramCapturingOutput(const std::string& program, const std::vector<std::string>& arguments);
