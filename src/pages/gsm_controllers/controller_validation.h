#pragma once
// SarnetConfigValidation: the pre-write check of the Vitrol, Sarnet/Pemalo and Jastel pages. It
// checks the SMS password alone (the other values are kept in range by the controls and savers).
#include "pages/common/page_host.h"

#include <QString>

#include <functional>

struct SmsPasswordCheck {
    QString password;      // the "SMS Password" box's text
    QString label;         // the text of the box's label
    QString factory;       // the factory-default SMS password
};

// True when the page may be written; otherwise the Main Settings tab is selected and the reason
// shown ("Error", error icon). The password must be exactly 4 bytes as sent to the device, of
// characters a command can carry (printable ASCII, no "," or ";"), and not the factory value.
bool SarnetConfigValidation(const SmsPasswordCheck& check, PageHost& host, const std::function<void()>& selectMainTab);

// The 4-character rule of the saver and the validation: 4 bytes through the device-text codec,
// every one a character a command can carry.
bool isFourCharacterSmsPassword(const QString& password);
