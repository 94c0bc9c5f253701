#pragma once
// Whether the PC can reach a remote peer: loopback targets always can; otherwise some interface
// that is up, running and not loopback has an address.
#include <QString>

namespace ConnectionManagement {

bool CheckInternetConnection(const QString& target);

} // namespace ConnectionManagement
