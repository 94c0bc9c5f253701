#pragma once
// The Korvin window's logic without widgets: the shared device-window protocol with the Korvin's
// layouts, its version answer, its output, reset and temperature-sensor commands, and the routing
// of its live answers to its view (KorvinView), so it runs headless against a fake clock.
#include "pages/device_windows/dev_window_logic.h"
#include "pages/device_windows/korvin_main.h"
#include "pages/device_windows/korvin_status.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

using KorvinEnv = DevWindowEnv;

// The widgets side: the four section loaders and savers, and the live displays.
class KorvinView {
public:
    virtual ~KorvinView() = default;
    virtual void setLayout(int layout) = 0;
    // MAIN -> controls (the four loaders).
    virtual void loadSections(const ConfigKorvin& main) = 0;
    // Controls -> MAIN (the four savers); false when a value was refused (the saver has shown
    // its message and selected the page).
    virtual bool saveSections(ConfigKorvin& main) = 0;
    virtual void resetStatus() = 0;
    virtual void showInOut(const std::array<int, 6>& values) = 0;
    virtual void showDiag(const std::optional<std::array<int, 9>>& values) = 0;
    virtual void appendEvent(const QString& line) = 0;
    virtual void showTemperature(int tenths) = 0;
    virtual bool sensorUsed() const = 0;
    // The row after Remove: "Not used", "DALLAS 1", 20 to 30, disabled.
    virtual void clearSensorRow() = 0;
    virtual bool peripheralTabShown() const = 0;
    virtual void showVersion(const QString& text) = 0;
};

class KorvinManagement final : public DevWindowLogic {
public:
    KorvinManagement(KorvinEnv env, KorvinView& view);
    ~KorvinManagement() override;

    // ---- the window's buttons ----
    void outputButton(bool turnOn);
    void resetToDefault();
    void refreshTemperatures();
    void removeSensor();
    void replaceSensor();
    // The Peripheral Devices tab was opened.
    void peripheralTabOpened();

    void CheckVertion(const QByteArray& answer);

    ConfigKorvin& ConfigKorvinMain() { return *main_; }
    const ConfigKorvin& ConfigKorvinMain() const { return *main_; }

    static constexpr int kPollMs = 3000;

protected:
    bool modelAnswer(const QByteArray& line) override;
    std::optional<int> layoutSize(int layout) const override;
    DevImageCheck takeImage(std::span<const std::uint8_t> image) override;
    void loadSections() override { view_.loadSections(*main_); }
    bool buildImage(QByteArray& image) override;
    void readTaken() override { view_.resetStatus(); }
    int pollMs() const override { return kPollMs; }
    bool sensorPageShown() const override { return view_.peripheralTabShown(); }
    void versionTaken(int layout, const QString& fwText) override;

private:
    KorvinView& view_;
    std::unique_ptr<ConfigKorvin> main_;
};
