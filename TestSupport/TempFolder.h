#pragma once
// A fresh folder under the system temporary directory, removed with everything in it when the
// fixture ends. Tests never touch the real home folder.
#include <gtest/gtest.h>
#include <string>

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    // Path of a name inside the folder.
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }
    // Writes the bytes as the file `name` in the folder (a failure fails the test) and returns its
    // path.
    std::string WriteFile(const std::string& name, const std::string& bytes) const;

private:
    std::string m_Path;
};

class TempFolderTest : public ::testing::Test
{
protected:
    TempFolder m_Temp;
};
