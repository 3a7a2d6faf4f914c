#pragma once
// The player profile's saved copies as a test found them: the screens' tests save the profile (a
// granted reward saves at once, the main screen's show saves a changed profile), and the copies
// live in the device's user data folder, which outlives the test. The end of the scope writes back
// the copies that were there and removes the ones the test made.
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/PlayerProfile.h"

class ProfileFilesScope
{
public:
    ProfileFilesScope()
    {
        QorvString* path = nullptr;
        if (!Skarrow_PlayerProfile_TryGetSavePath(&path, nullptr) || path == nullptr)
            return;
        for (char16_t c : qorv::codegen::StringView(path))
            m_Base += char(c);
        for (size_t slot = 0; slot < m_Copies.size(); ++slot)
        {
            std::ifstream file(Copy(slot), std::ios::binary);
            if (file.good())
                m_Copies[slot] = std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        }
    }
    ~ProfileFilesScope()
    {
        if (m_Base.empty())
            return;
        for (size_t slot = 0; slot < m_Copies.size(); ++slot)
        {
            std::error_code error;
            if (m_Copies[slot].has_value())
                std::ofstream(Copy(slot), std::ios::binary | std::ios::trunc) << *m_Copies[slot];
            else
                std::filesystem::remove(Copy(slot), error);
        }
    }
    ProfileFilesScope(const ProfileFilesScope&) = delete;
    ProfileFilesScope& operator=(const ProfileFilesScope&) = delete;

private:
    std::string Copy(size_t slot) const { return m_Base + "." + std::to_string(slot); }

    std::string m_Base;
    std::array<std::optional<std::string>, 5> m_Copies;
};
