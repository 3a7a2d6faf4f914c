#pragma once
// The script warnings of a player's output that a test does not expect. A script's warning is
// printed as its message, the script stack trace (one "Class:Method(...)" frame a line) and the
// "(Filename: ...)" line; a build that keeps VexelEngine.Debug's frames (a debug or sanitizer
// build) shows "VexelEngine.Debug:LogWarning..." at the top of the trace, an optimised build may
// not. The warnings are found by that frame and told apart by their message, so that one the run
// is meant to log (the ad mediation's missing app key, in every build) is no fault in any build.
#include <sstream>
#include <string>
#include <vector>

namespace PlayerScriptWarnings
{
// The warnings every run of the game logs in this test setup: the start of their message.
inline const std::vector<std::string>& ExpectedInEveryRun()
{
    static const std::vector<std::string> expected = {
        "SupersonicAds: no app key is configured for this build"};
    return expected;
}

// A stack trace frame: "Namespace.Class:Method(arguments)", no space before the parenthesis.
inline bool IsFrame(const std::string& line)
{
    const size_t open = line.find('(');
    return open != std::string::npos && !line.empty() && line.back() == ')' &&
           line.find(' ') > open && line.find(':') < open;
}

// The messages of the script warnings in the output whose message starts with none of `expected`.
inline std::vector<std::string> Unexpected(const std::string& output,
                                           const std::vector<std::string>& expected = ExpectedInEveryRun())
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    std::vector<std::string> unexpected;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].rfind("VexelEngine.Debug:LogWarning", 0) != 0)
            continue;
        size_t at = i;
        while (at > 0 && IsFrame(lines[at - 1]))
            --at;
        const std::string message = at > 0 ? lines[at - 1] : std::string();
        bool known = false;
        for (const std::string& start : expected)
            known = known || message.rfind(start, 0) == 0;
        if (!known)
            unexpected.push_back(message);
    }
    return unexpected;
}
} // namespace PlayerScriptWarnings
