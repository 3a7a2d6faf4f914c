// System.Security.SecurityManager: code-access security is always off.
namespace qorv::icalls::mscorlib::System::Security::SecurityManager
{

bool get_SecurityEnabled()
{
    return false;
}

} // namespace qorv::icalls::mscorlib::System::Security::SecurityManager
