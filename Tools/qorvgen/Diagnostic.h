#pragma once
// Errors of the declaration generator, each at a place in a declaration file. Messages read like
// a compiler's: "Game/Coin.decl:12:5: error: unknown type 'Coins'".
#include <cstdint>
#include <string>
#include <vector>

namespace qorv::gen
{

// A place in a declaration file: the file's index in SourceFiles, 1-based line and column (bytes).
struct SourcePosition
{
    int32_t file = -1;
    int32_t line = 0;
    int32_t column = 0;
};

struct Diagnostic
{
    std::string path; // the declaration file, as given
    int32_t line = 0;
    int32_t column = 0;
    std::string message;

    // "path:line:column: error: message" (or "error: message" without a position).
    std::string ToString() const;
};

// The files of one generator run (paths by file index) and the errors found in them. The
// generator keeps going after an error to report more, up to kMaximumErrors.
class Diagnostics
{
public:
    static constexpr size_t kMaximumErrors = 200;

    int32_t AddFile(const std::string& path);
    const std::string& Path(int32_t file) const;

    void Error(const SourcePosition& at, const std::string& message);
    void Error(const std::string& message); // not tied to a declaration
    bool HasErrors() const { return !m_Errors.empty(); }
    bool Full() const { return m_Errors.size() >= kMaximumErrors; }
    const std::vector<Diagnostic>& Errors() const { return m_Errors; }
    // All errors, one per line.
    std::string Text() const;

private:
    std::vector<std::string> m_Paths;
    std::vector<Diagnostic> m_Errors;
};

} // namespace qorv::gen
