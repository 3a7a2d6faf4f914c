/*
 * Creates a uniquely named folder and deletes it with its owner.
 */
#include "TestSupport/TempFolder.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one; otherwise the folder would land in the file
    // system root.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/skarrow-test-XXXXXX";
    // mkdtemp replaces the six X characters in place, so the pattern must be writable and
    // afterwards holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_Path = pattern;
}

TempFolder::~TempFolder()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

std::string TempFolder::WriteFile(const std::string& name, const std::string& bytes) const
{
    const std::string path = *this / name;
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr) << path;
    if (file != nullptr)
    {
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size()) << path;
        std::fclose(file);
    }
    return path;
}
