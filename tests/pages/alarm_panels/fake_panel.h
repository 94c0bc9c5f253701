#pragma once
// Fakes around AlarmPanelParser: the panel view, a line sender and a dump builder.
#include "fake_page_host.h"
#include "pages/alarm_panels/alarm_panel_parser.h"

#include <QByteArrayList>

class FakePanelView : public AlarmPanelView {
public:
    QByteArrayList sharedLines;
    std::vector<int> singleItems;
    int writeStarts = 0, audioLists = 0, fullReads = 0, languageUpdates = 0;
    QString imei;
    QStringList iButtons = QStringList(5, QString());
    QString modelDisplayName(int code) const override { return code == 7 ? QStringLiteral("Morvik") : QStringLiteral("Talvane"); }
    void runSharedParsers(const QByteArray& line) override { sharedLines << line; }
    void ParseServiceModeState(const QByteArray&) override {}
    void voiceAnswer(const QByteArray&) override {}
    void setImei(const QString& i) override { imei = i; }
    void UpdateLanguageList() override { ++languageUpdates; }
    void keypadStatus(const QByteArray&, bool) override {}
    void main_write_settings() override { ++writeStarts; }
    void PrepareFullAudioList() override { ++audioLists; }
    void afterFullRead() override { ++fullReads; }
    void singleItemWritten(int s) override { singleItems.push_back(s); }
    bool serverSettingsChanged() const override { return false; }
    bool lanSettingsChanged() const override { return false; }
    int iButtonRowCount() const override { return int(iButtons.size()); }
    QString iButtonCell(int row) const override { return iButtons[row]; }
    void setIButton(int row, const QString& t, bool, const std::array<std::uint8_t, 6>&) override { iButtons[row] = t; }
};

class FakeSender : public UsbLineSender {
public:
    QByteArrayList sent;
    bool connected = true;
    bool WriteToHid(const QByteArray& line) override {
        if (!connected) return false;
        sent << line;
        return true;
    }
};

// The dump lines of an image: "Max index=N", "hidcf:i:<36 hex>" ..., "hiden:i:<hex>".
inline QByteArrayList dumpLines(const QByteArray& image) {
    const QByteArray hex = image.toHex().toUpper();
    QByteArrayList out{"Max index=" + QByteArray::number(image.size()) + "\n"};
    const int chunks = int((hex.size() + 35) / 36);
    for (int i = 0; i < chunks; ++i)
        out << (i + 1 == chunks ? QByteArray("hiden:") : QByteArray("hidcf:")) + QByteArray::number(i) + ":" +
                   hex.mid(i * 36, 36) + "\n";
    return out;
}
