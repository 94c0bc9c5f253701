#pragma once
// QuentaConfigValidation: the checks of the shared wireless-panel pages before a write to a
// Velmora (6), Sokira (16) or Tundel (19), as one rule table over a snapshot of the page's values.
// The first rule that fails names the tabs to select and the message to show; nothing else changes.
#include "core/msg_icon.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

struct QuentaValidationInput {
    int deviceCode = 6;
    int layoutIndex = 0;
    int featureLevel = 0;
    bool singleItemWrite = false;
    QString factorySmsPassword;        // site.dat SmsPassDefault
    QString smsPassword;
    QString smsPasswordCaption = QStringLiteral("SMS Password");
    QString adminPassword;
    QString adminPasswordCaption = QStringLiteral("Administrator Password");
    QString zone1Name;                 // on-board zone 1
    struct ZoneRow {
        QString number, name, tamper;  // "Zone Number", "Zone Name", "Tamper Name"
    };
    std::vector<ZoneRow> wirelessZones;
    std::vector<std::pair<QString, QString>> virtualZones;  // "Number", "ZoneName"
    std::vector<std::pair<QString, QString>> outputs;       // "Output Number", "Output Name"
    QString unitId;
    QStringList keypadCodes;           // "CodeT36" of rows 0-9
    bool msMode = false;
    // The chosen item of the Primary, Backup1 and Backup2 combos: 0 IP server, 1 voice calls, 2 SMS
    // (the items' order, whatever language shows them); -1 none.
    int channels[3] = {-1, -1, -1};
    QString serverIp;                  // IP Server1
    QString msPhone;                   // monitoring-station phone number 1
    QString indicationPeriod;
    QString temperatureMin, temperatureMax;
    bool customLostTimeout = false;    // Tundel: "Custom" Wireless Device Lost Timeout
    QString lostTimeout;
    QString lostTimeoutCaption = QStringLiteral("Wireless Device Lost Timeout");
    QString accounts[3];               // Tundel: main account, IP Server2 and IP Server3 accounts
};

struct QuentaValidationFailure {
    int rule = 0;
    QStringList tabs;                  // tab pages to select, outermost first
    QString message;
    QString title = QStringLiteral("Warning");
    MsgIcon icon = MsgIcon::Information;
};

// True when some non-empty entry occurs more than once.
bool ArraySearchForSameValues(const QStringList& values);

// The first failing rule, or nothing when the write may go on.
std::optional<QuentaValidationFailure> QuentaConfigValidation(const QuentaValidationInput& in);

// The administrator password is the password of the next write (so it must be four digits):
// always on the Sokira and Tundel, on the Velmora above layout 9 or at 9 with the feature level.
bool adminPasswordIsConfigPassword(int deviceCode, int layoutIndex, int featureLevel);
