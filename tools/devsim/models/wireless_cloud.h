#pragma once
// The cloud-service answers of the simulated wireless panels: the extended status with the GSM
// operator ("EXTCOMAND=7"), the GPRS test ("gprstest:apn;user;password") and the cloud id
// ("smart id"). Each model holds one of these and hands it its commands first.
#include <QByteArray>
#include <QList>

namespace devsim {

class SimDevice;

struct WirelessCloud {
    QByteArray gsmOperator = "Telia LT";  // field 8 of the extended status; empty: no SIM yet
    // The answers to the next GPRS test, in order ("gprstest:" and each); none: no answer.
    QList<QByteArray> gprsAnswers = {"1", "success"};
    QByteArray lastGprsTest;              // the last "gprstest:" command, as received
    QByteArray cloudId = "C0DE-1234-ABCD-5678";
    bool handle(SimDevice& device, const QByteArray& command);
};

} // namespace devsim
