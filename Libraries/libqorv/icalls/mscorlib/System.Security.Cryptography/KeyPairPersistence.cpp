// System.Security.Cryptography.KeyPairPersistence: key files are never protected here.
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace qorv::icalls::mscorlib::System::Security::Cryptography::KeyPairPersistence
{

bool _CanSecure(QorvString*)
{
    return false;
}

bool _IsMachineProtected(QorvString*)
{
    return false;
}

bool _IsUserProtected(QorvString*)
{
    return false;
}

bool _ProtectMachine(QorvString*)
{
    return false;
}

bool _ProtectUser(QorvString*)
{
    return false;
}

} // namespace qorv::icalls::mscorlib::System::Security::Cryptography::KeyPairPersistence
