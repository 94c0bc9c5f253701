#pragma once
// RFManagement: the wireless device window of one device and connection, embedded in the page's
// wireless tab. One tile (RfTileWidget) per device; the id box, add/remove, test and reset act on
// the chosen device; the table, radar and tiles views show the filtered tiles. The logic lives in
// rf::RfManager; the main window's helpers (WirelessWindows) answer the window's events.
#include "features/wireless/rf_manager.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QWidget>

#include <functional>
#include <optional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;

// One device's tile.
class RfTileWidget final : public QFrame {
    Q_OBJECT
public:
    explicit RfTileWidget(const QString& id, QWidget* parent = nullptr);
    void display(const rf::RfTile& tile, std::int64_t nowMs, bool compact);
    const QString& id() const { return id_; }
    static QSize compactSize() { return {190, 62}; }

signals:
    void clicked(const QString& id);
    void doubleClicked(const QString& id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString id_;
    int picture_ = 0;
    bool selected_ = false;
    bool enrolled_ = false;
    QLabel *name_, *description_, *state_, *signal_, *values_, *repeater_, *updated_, *warning_;
};

// Where the tiles are drawn: the radar view paints its rings behind them.
class RfTileArea final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool radar = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class RFManagement final : public QWidget {
    Q_OBJECT
public:
    // What the window's actions ask of the main window; each answers whether it went ahead.
    struct Handlers {
        std::function<bool()> connected;   // a connected record (says so itself when not)
        std::function<bool(const QString& id, bool remove, bool custom)> AddOrRemove;
        std::function<void(const QString& id, int conn)> TestClicked;
        std::function<void(const QString& id, int conn)> ResetClicked;
        std::function<void()> RefreshRadar;
        std::function<void(const QString& title, const QString& text)> message;
        // EnableOrDisableRF: the panel's wireless mode switched (true: the switch went ahead).
        std::function<bool(bool on)> EnableOrDisableRF;
        // In the wizard view, a double click on an enrolled device's tile asks for its settings.
        std::function<void(const QString& id)> SettingsAsked;
    };

    RFManagement(std::uint8_t deviceOwner, int connection, bool withReset, usb::TimerFactory& timers,
                 const Clock& clock, rf::RfManagerEvents events, QWidget* parent = nullptr);
    ~RFManagement() override;

    rf::RfManager& manager() { return *m_; }
    const rf::RfManager& manager() const { return *m_; }
    Handlers handlers;

    // The status pump's outcomes of an action.
    void AddResult(bool ok);
    void RemoveResult(bool ok, const QString& removedId);
    void RFmodeResult();
    // The wireless-mode switch of a panel that has one (nullopt: hidden), without an event.
    void setWirelessMode(std::optional<bool> on);
    // The Velmora's notice that the panel needs its radio module to serve wireless devices.
    void showAccessPointNotice(bool shown);
    QCheckBox* wirelessModeSwitch() const { return mode_; }
    void ConnectionLostEventRF();
    // The id box, as a user types it: an approved id selects its tile.
    void setTypedId(const QString& text);
    void setViewMode(rf::ViewMode mode);
    // The captions in the active language (after a language switch).
    void retranslate();
    // Rebuilds the shown tiles (GenerateRFwindow); while the window is hidden, when it is shown.
    void rebuild();
    RfTileWidget* tileWidget(const QString& id) const { return tiles_.value(id); }
    // The id the buttons act on: a valid typed id, else the selected tile's.
    QString actionId() const;

    // Button handlers (a click runs these).
    void onAddRemove();
    void onTest();
    void onReset();
    void onSearch();
    void onRefreshRadar();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void startBusy(rf::Action action);
    void endBusy();
    void updateButtons();
    void tileChanged(const QString& id);
    void layoutTiles();
    void refillModelFilter();
    bool requireConnection();

    std::unique_ptr<rf::RfManager> m_;
    QHash<QString, RfTileWidget*> tiles_;
    QLineEdit *idBox_, *searchBox_;
    QCheckBox* custom_;
    QCheckBox* mode_ = nullptr;
    QLabel* apNotice_ = nullptr;
    QPushButton *addRemove_, *test_, *reset_, *prev_, *next_, *refresh_;
    QComboBox *view_, *filter_, *model_;
    QLabel* page_;
    QProgressBar* busy_;
    QScrollArea* scroll_;
    RfTileArea* area_;
    QTimer* progressTimer_;
    bool rebuildWhenShown_ = false;
    const Clock& clock_;
    bool rebuilding_ = false;
};
