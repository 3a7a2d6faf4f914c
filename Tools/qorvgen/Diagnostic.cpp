#include "Tools/qorvgen/Diagnostic.h"

namespace qorv::gen
{

std::string Diagnostic::ToString() const
{
    if (path.empty())
        return "error: " + message;
    return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error: " + message;
}

int32_t Diagnostics::AddFile(const std::string& path)
{
    m_Paths.push_back(path);
    return static_cast<int32_t>(m_Paths.size() - 1);
}

const std::string& Diagnostics::Path(int32_t file) const
{
    static const std::string kNone;
    return file >= 0 && file < static_cast<int32_t>(m_Paths.size()) ? m_Paths[file] : kNone;
}

void Diagnostics::Error(const SourcePosition& at, const std::string& message)
{
    if (Full())
        return;
    m_Errors.push_back({Path(at.file), at.line, at.column, message});
}

void Diagnostics::Error(const std::string& message)
{
    if (Full())
        return;
    m_Errors.push_back({std::string(), 0, 0, message});
}

std::string Diagnostics::Text() const
{
    std::string text;
    for (const Diagnostic& d : m_Errors)
        text += d.ToString() + "\n";
    return text;
}

} // namespace qorv::gen
