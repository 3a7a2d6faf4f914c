#pragma once
// RuntimeProgramTest over the default program with classes of the test's own added to it before
// the runtime starts.
#include <sys/stat.h>
#include <functional>
#include <string>
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

class ExtendedProgramTest : public RuntimeProgramTest
{
protected:
    // Declares the default program, lets `extend` add to it, and starts the runtime over it.
    bool StartExtended(const std::function<void(RuntimeProgram&)>& extend)
    {
        m_Program = std::make_unique<RuntimeProgram>();
        extend(*m_Program);
        m_Built = m_Program->Build();
        if (m_Built == nullptr)
            return false;
        const std::string folder = m_Temp / "Metadata";
        mkdir(folder.c_str(), 0755);
        std::string error;
        EXPECT_TRUE(m_Built->WriteFile(folder + "/global-metadata.dat", error)) << error;
        SetPendingRegistration(m_Built.get());
        return Runtime::Init("QORV Root Domain");
    }
};

} // namespace qorv::vm::test
