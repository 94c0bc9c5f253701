#pragma once
// The SMS command builder's logic (ConfigureSMS), without widgets: the parameter rows the Mavlet
// window's settings give (Paramslist, built by DevParametersList), the output command
// (Commandslist row 0), the selection rules, the packing of the selected items into SMS texts
// below 160 characters that each start with the password, and the QR code of a text.
#include "core/helpers/control_access.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct SmsParameter {
    QString section;  // the group or tab page that holds the setting
    QString name;     // the label of its control
    QString value;    // "--" when there is none
    QString code;     // the SMS code
};

struct SmsCommand {
    QString name;
    QString code;
    QString value;
    QString duration;  // "0" without a timer
};

inline constexpr int kSmsParamRows = 200;
inline constexpr int kSmsMaxLength = 160;  // a message stays below this
inline constexpr const char* kNoValue = "--";

// What the lists are made of besides the controls.
struct SmsListEnv {
    int layout = 4;
    QString factorySms;
    QDateTime now;
    std::function<QString(const char* english)> tr;
};

// Appends a row ("--" for an empty value); at most kSmsParamRows rows.
void AddParameterToSMSList(QList<SmsParameter>& list, const QString& section, const QString& name,
                           const QString& value, const QString& code);

// The Mavlet window's parameter rows, in the builder's order.
QList<SmsParameter> DevParametersList(const ControlAccess& c, const SmsListEnv& env);
// Row 0 of the command list: output C1 switched to the other state.
SmsCommand DevCommandsList(const ControlAccess& c, const SmsListEnv& env);

// Why a row may not be selected (English text), or empty when it may.
std::optional<const char*> selectionRefusal(const SmsParameter& p, const QString& factorySms, const QString& smsPassword);

// The messages of the selected rows, in list order ("code:value", joined by ", ", each message
// "<password> " first and shorter than 160 characters); rows whose value became "--" are
// skipped and dropped from `selected`. An empty list gives one message with no item.
QStringList RenewSMSmessages(const QString& smsPassword, const QList<SmsParameter>& list, QList<int>& selected);

// The texts the message boxes show: the first one reads "no parameters selected." while it holds
// no item.
QStringList shownMessages(const QString& smsPassword, const QStringList& messages,
                          const std::function<QString(const char* english)>& tr = {});

// The command text: "<password> C1:<value>", with ":<duration>" when it is not "0".
QString commandText(const QString& smsPassword, const SmsCommand& c);

// The QR code of a text: byte mode, symbol version 8, level L, 4 px per module with a quiet zone
// of 4 modules (228 x 228 px); the reason when it can not be made (a version-8 symbol holds at
// most 192 bytes).
struct QrResult {
    QImage image;
    QString error;
};
QrResult GenerateQrCode(const QString& text);
inline constexpr int kQrVersion = 8;
inline constexpr int kQrModulePixels = 4;
inline constexpr int kQrQuietModules = 4;
