/*
 * Judges from the target text and the local interface list alone; nothing is sent, so true does
 * not prove that the peer answers.
 */
#include "link/remote/network_check.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace ConnectionManagement {

bool CheckInternetConnection(const QString& target) {
    // A host name gives a null address here, so it goes on to the interface scan unless it is
    // "localhost".
    const QHostAddress address(target);
    if (target.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        (!address.isNull() && address.isLoopback()))
        return true;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (!i.addressEntries().isEmpty()) return true;
    }
    return false;
}

} // namespace ConnectionManagement
