/*
 * Decides whether a page may be written by testing the SMS password, first its form and then that
 * it differs from the factory value; a failed test selects the main tab, shows its reason and
 * returns false.
 */
#include "pages/gsm_controllers/controller_validation.h"

#include "core/helpers/device_text.h"
#include "core/pump/pump_texts.h"
#include "pages/gsm_controllers/controller_parser.h"

bool isFourCharacterSmsPassword(const QString& password) {
    // The length is taken from the encoded bytes, since those are what the device gets.
    return isSendableSmsPassword(password) && SaveZoneNameUnicode(password, 128).size() == 4;
}

bool SarnetConfigValidation(const SmsPasswordCheck& check, PageHost& host, const std::function<void()>& selectMainTab) {
    if (!isFourCharacterSmsPassword(check.password)) {
        if (selectMainTab) selectMainTab();
        host.showMessage(pumpText("It is necessarry to use 4-digit XX.").replace(QStringLiteral("XX"), check.label),
                         pumpText("Error"), MsgIcon::Error);
        return false;
    }
    if (check.password == check.factory) {
        if (selectMainTab) selectMainTab();
        host.showMessage(pumpText("It is necessary to change default 4-digit SMS password."), pumpText("Error"),
                         MsgIcon::Error);
        return false;
    }
    return true;
}
