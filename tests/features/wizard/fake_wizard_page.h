/*
 * Stands in for the settings page behind the guide, so the guide's logic runs with no window or
 * device. Tests fill the public members that the getters read and inspect the ones that the
 * setters fill. Names, zone types and keypad codes are read and written in the same place, so a
 * written value is read back; parameters are not, as SetParamFromWizard leaves params alone.
 * Nothing here calls the guide back: the test itself reports a finished write, clock or enrolment.
 */
#pragma once
// A page for the wizard's logic tests: it answers GetQuentaBasicParams from a map and records
// every setter, clock, enrolment and write it is asked for.
#include "features/wizard/wizard_page.h"

#include <QList>
#include <QMap>
#include <QPair>

namespace wizardtest {

struct FakeWizardPage : wizard::WizardPage {
    // Filled by position, so a member added in the middle of WizardPageInfo would shift these
    // values.
    wizard::WizardPageInfo pageInfo{19, 0, 1, 13, true, "1111", "2222", "1234"};
    QVariantMap params;
    QMap<int, QVariant> setParams;
    QMap<int, QString> telNumbers;
    QList<QPair<int, int>> infoAlarms;
    QMap<QString, QString> zoneNames, outputNames;  // "rfid/n"
    QMap<QString, int> zoneTypes;
    QStringList keypad = {"1234", "", "", "", "", "", "", "", "", ""};
    QList<QList<int>> clocks;
    // Like enrolAccepted, this is just the result handed back; the call is recorded either way.
    bool clockSent = true;
    QStringList enrolAgain;
    bool enrolAccepted = true;
    int writes = 0;
    QList<bool> cloudWrites;
    QList<QByteArray> sent;
    bool linkUp = true;
    int remoteIdRequests = 0;
    QList<bool> wizardActive;
    QList<int> states;

    FakeWizardPage() {
        // The defaults form a setup with which the guide can be walked to its last step. A test
        // spoils one value before showing the guide to reach a refusal.
        params = {{"LangList", QStringList{"lt", "ru", "en"}},
                  {"SelectedLang", 2},
                  {"SMSPass", "4321"},
                  {"AdminPassOn", 1},
                  {"AdminPass", "1357"},
                  {"UserCount", 10},
                  {"User1", "+37060012345"},
                  {"User2", "+37060054321"},
                  {"InfoFreq", "0"},
                  {"InfoTime", "6"},
                  {"ZoneMsg", "Zone 1"},
                  {"PlumetOn", false},
                  {"Apn", "internet"},
                  {"UserName", ""},
                  {"Password", ""},
                  {"TimeZone", "14"}};
    }
    // key("0B123456", 0) gives "0B123456/0". The map compares case, so a test must store its
    // values under the upper-case id that the guide uses.
    static QString key(const QString& id, int n) { return id + "/" + QString::number(n); }

    wizard::WizardPageInfo info() const override { return pageInfo; }
    QVariantMap GetQuentaBasicParams() override { return params; }
    void SetParamFromWizard(int id, const QVariant& value) override { setParams[id] = value; }
    void SetTelNumber(const QString& number, int position) override { telNumbers[position] = number; }
    void SetInfoAlarm(int f, int t) override { infoAlarms << qMakePair(f, t); }
    QString GetZoneNameForRf(const QString& id, int n) override { return zoneNames.value(key(id, n)); }
    void SetZoneNameForRf(const QString& id, int n, const QString& t) override { zoneNames[key(id, n)] = t; }
    QString GetOutputNameForRf(const QString& id, int n) override { return outputNames.value(key(id, n)); }
    void SetOutputNameForRf(const QString& id, int n, const QString& t) override { outputNames[key(id, n)] = t; }
    // A zone without an entry reads as type 0, and a name without one as an empty string.
    int GetZoneType(const QString& id, int n) override { return zoneTypes.value(key(id, n), 0); }
    void SetZoneType(const QString& id, int n, int type) override { zoneTypes[key(id, n)] = type; }
    QStringList GetKeypadPasswords() override { return keypad; }
    void SetKeypadPasswords(const QStringList& codes) override { keypad = codes; }
    bool SetTimeFromWizard(int y, int mo, int d, int h, int mi) override {
        clocks << QList<int>{y, mo, d, h, mi};
        return clockSent;
    }
    bool AddRemoveRFobject(const QString& id) override {
        enrolAgain << id;
        return enrolAccepted;
    }
    void writeSettings() override { ++writes; }
    bool UpdatePlumetStateOnDevice(bool on) override {
        cloudWrites << on;
        // True says that the request was taken, not that the write is done.
        return true;
    }
    bool sendUsb(const QByteArray& line) override {
        // With the link down the line is refused and not recorded, so sent holds accepted lines
        // only.
        if (!linkUp) return false;
        sent << line;
        return true;
    }
    bool usbLinkUp() const override { return linkUp; }
    bool requestRemoteCloudId() override {
        ++remoteIdRequests;
        return true;
    }
    void setWizardActive(bool on) override { wizardActive << on; }
    void postPageState(int code) override { states << code; }
};

} // namespace wizardtest
