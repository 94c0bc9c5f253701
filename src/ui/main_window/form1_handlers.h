#pragma once
// Handlers of the main window's menus, shell tabs and status strip, and the shared change
// handlers of the configuration controls. Commands that belong to other parts of the program
// (device pages, the USB and remote links, settings, texts, help) are reached through the named
// seams of Form1Commands; an unset seam does nothing.
#include "ui/controls/control_builder.h"

#include <QMessageBox>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <vector>

struct Form1Ui;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QMainWindow;

struct Form1Commands {
    // Device pages and commands.
    std::function<void(int deviceCode)> selectDevice; // a "Select Device" item: that model's page, no device
    std::function<void()> CommandLOADFILE_Click;
    std::function<void()> CommandSAVEFILE_Click;
    std::function<void()> CommandHOME_Click;
    std::function<void()> CommandINFO_Click;
    std::function<void()> CommandLOG_Click;
    std::function<void()> CommandWIZARD_Click;
    std::function<void()> CommandCLOCK_Click;
    std::function<void()> CommandLOGREAD_Click;
    std::function<void()> CommandLOGDELETE_Click;
    std::function<void()> toolStripButton1_Click; // SMS
    std::function<void()> checkFirmwareUpdatesToolStripMenuItem_Click;
    std::function<void()> CommandDISCON_Click;
    std::function<void()> CommandREAD_Click;
    std::function<void()> CommandWRITE_Click;
    std::function<void()> quickStartbutton_Click;
    std::function<void()> DTmenuItem_Click;
    std::function<void(int displayMode)> setDisplayMode; // 1 advanced, 0 standard
    // Links and windows.
    std::function<void()> toolStripSplitButton1_ButtonClick_1; // USB connection log
    std::function<void()> toolStripSplitButton1_ButtonClick;   // remote manager window
    std::function<void()> helpToolStripMenuItem_Click;
    std::function<void()> ReleaseNotes_label_Click;
    std::function<void()> RunUpdate_label_Click;
    std::function<void()> OpenHelp_label_Click;
    std::function<void()> openManagerTool;
    std::function<bool()> anyConfigurationLoaded; // either record holds a configuration
    std::function<QString()> cloudPageAddress;    // cloud web page (a setting); "" = none
    std::function<QString()> cloudProductWord;    // the "?ref=" value of the cloud page
    // Settings and texts.
    std::function<void(int slot)> setActiveLanguage;
    std::function<void()> ShowTarvikSettings;
    std::function<void()> UpdateText;
    // Change tracking.
    std::function<void()> ValueChanged;
    std::function<bool()> pageBeingFilled;  // a page is being filled: control events are no changes
    std::function<int()> shownLayoutIndex;  // layout index of the shown record
};

class Form1Handlers : public QObject, public ChangeSink {
    Q_OBJECT
public:
    Form1Handlers(QMainWindow* window, Form1Ui& ui);

    Form1Commands commands;
    // Message boxes go through here so tests can watch them.
    std::function<void(QMessageBox::Icon, const QString& title, const QString& text)> showMessage;

    // Connects every menu item, tool-strip item, status-strip item and shell control.
    void wire();
    // Connects the grids' own handlers (entering a grid, the notification grids' rules); for the
    // grids of an outline built later as well.
    void wireGrids(const std::vector<DataGridView*>& grids);

    // Menu and shell handlers.
    void englishToolStripMenuItem_Click(int slot);
    void checkLanguageItem(int slot);
    void exitToolStripMenuItem_Click();
    void ConfigButton_Click();
    void SetupButton_Click();
    void UpdateButton_Click();
    void HelpButton_Click();
    void shellTabShown(int index); // checks the matching View item
    void QSGuide_label_Click();
    void OpenManager_label_Click();
    void pictureBox12_Click();

    // The display names of the models the distribution settings switch on, in menu order (the
    // visible "Select Device" items once the settings are applied).
    QStringList GetDeviceList() const;
    // A validation warning's tab on the controller page: 0 main settings, 1 inputs/outputs,
    // 2 GPRS, 3 output schedulers; 4 the system tab on Sarnet/Pemalo (13) and Jastel (21).
    void ShowTabFromWarningsTable(int tab, int deviceCode);

    // Status strip: set the texts through these so the spacers follow.
    void setUsbStateText(const QString& text);
    void setDisplayModeText(const QString& text);
    void resizeUsbSpacer();
    void resizeDisplaySpacer();
    // Whether the start page draws the separator between the USB and remote panels.
    void setRemotePanelOffered(bool offered);

    // Shared change handlers.
    void ValueChanged();
    void TextValue_Changed(QObject* sender) override;
    void CheckValue_Changed(QObject* sender) override;
    void CellValue_Changed(DataGridView* grid, int row, int column) override;
    void Account_Changed(QObject* sender);

    // Rules that pages register for the shared handlers.
    void addClearWhileEmpty(QLineEdit* passwordBox);                     // shown in clear while empty
    void addChoiceLocksCheck(QComboBox* choice, QAbstractButton* check); // first entry, "2" or "3" lock it on
    void addCheckEnables(QAbstractButton* check, std::vector<QWidget*> boxes);
    void addAccountMirror(QLineEdit* source, QLineEdit* target);
    void addPasswordReveal(QAbstractButton* button, QLineEdit* box);     // button_MouseDown / button_MouseUp
    void addHint(QAbstractButton* check, QWidget* box, QWidget* icon, QWidget* text);
    void addRadioEnablesPanel(QAbstractButton* radio, QWidget* panel);
    // The two notification grids: header double click inverts a column, hand cursor over cells.
    void setupNotificationGrid(DataGridView* grid);
    void columnHeaderDoubleClick(DataGridView* grid, int column);

private:
    bool filling() const;
    void call(const std::function<void()>& f) const {
        if (f) f();
    }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintStartPageSeparator(QWidget* draft);
    void notificationRuleForWirelessZones(DataGridView* grid, int row, int column);

    QMainWindow* window_;
    Form1Ui& ui_;
    bool remotePanelOffered_ = false;
    QString headerPicturePath_;
    QPixmap headerPicture_;
    struct ChoiceLock { QPointer<QComboBox> choice; QPointer<QAbstractButton> check; };
    struct CheckEnables { QPointer<QAbstractButton> check; std::vector<QPointer<QWidget>> boxes; };
    struct Mirror { QPointer<QLineEdit> source; QPointer<QLineEdit> target; };
    std::vector<QPointer<QLineEdit>> clearWhileEmpty_;
    std::vector<ChoiceLock> choiceLocks_;
    std::vector<CheckEnables> checkEnables_;
    std::vector<Mirror> mirrors_;
};
