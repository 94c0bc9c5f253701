/*
 * Compares a command with the cloud service's three, answers from the struct's fields and returns
 * false for anything else, so that the owning model can go on to its other handlers.
 */
#include "devsim/models/wireless_cloud.h"

#include "devsim/sim_device.h"

namespace devsim {

bool WirelessCloud::handle(SimDevice& device, const QByteArray& command) {
    if (command == "EXTCOMAND=7") {
        device.answer("EXTCOMAND=7,1,0,0,0,0,0,0," + gsmOperator + ",0");
        return true;
    }
    if (command.startsWith("gprstest:")) {
        lastGprsTest = command;
        for (const QByteArray& a : gprsAnswers) device.answer("gprstest:" + a);
        return true;
    }
    if (command == "smart id") {
        device.answer("Plumet ID: " + cloudId);
        return true;
    }
    return false;
}

} // namespace devsim
