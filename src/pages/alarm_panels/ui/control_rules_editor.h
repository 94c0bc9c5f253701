#pragma once
// The tile editor of "Control / Scheduler" on the alarm-panel pages: a column of tiles per page
// (16 control rules, 16 schedulers, 4 additional conditions), each with its one-line summary, and
// a detail panel that opens under the chosen tile with its controls laid out as a sentence. The
// editor works on the data set's tables (Table8, Table44, Table21; the system-control grid shows
// Table30): the family's loaders fill them, the editor's change handlers write the active row,
// the savers read them. The Morvik and Talvane pages share it.
#include "pages/alarm_panels/control_rules_tables.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class DataGridView;

namespace control_rules {

// One tile: its summary on a dark background; a text wider than the tile scrolls while hovered.
class ControlTile final : public QWidget {
    Q_OBJECT
public:
    explicit ControlTile(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    void setActive(bool active);
    int textOffset() const { return offset_; }
    // One step of the hover scroll (2 ms timer): one pixel to the left until the text's end is in.
    void scrollStep();
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QString text_;
    bool active_ = false;
    int offset_ = 0;
    QTimer scroll_;
};

// What the editor needs of the page shown.
struct ControlEditorEnv {
    QWidget* window = nullptr;  // finds the tab pages and the system-control grid
    DataSet* dataSet = nullptr;
    std::function<SummaryContext()> summary;
    std::function<QStringList()> zones;    // "Z<n>" of the zones in use
    std::function<QStringList()> outputs;  // "C<n>" of the outputs in use
    std::function<bool()> configPresent;
    std::function<void()> valueChanged;    // a user's change (Write blinks)
};

class ControlRulesEditor final : public QObject {
    Q_OBJECT
public:
    enum class Page { Rules, Schedulers, Conditions };

    explicit ControlRulesEditor(ControlEditorEnv env, QObject* parent = nullptr);
    ~ControlRulesEditor() override;

    // The loaders filled the tables: every tile again (LoadingControls set), the system-control
    // grid's choices and descriptions.
    void load();
    // A language change: the summaries, choices and descriptions in the new texts.
    void retranslate();

    void ShowControlInfo(int slot);
    void ShowSchedulersInfo(int slot);
    void ShowAddConditionsInfo(int slot);
    // A click on a tile (or its panel): the slot becomes active and the panel closes and reopens.
    void selectTile(Page page, int slot);
    // One 2 ms step of the panel animation; false when it has finished.
    bool animationStep();

    ControlTile* tile(Page page, int slot) const;
    QFrame* panel(Page page) const;
    const std::vector<RuleRow>& rules() const { return rules_; }
    const std::vector<SchedulerRow>& schedulers() const { return schedulers_; }
    const std::vector<ConditionRow>& conditions() const { return conditions_; }

    int ActiveControlSlot = 0;
    int ActiveSchedulersSlot = 0;
    int ActiveAddCondSlot = 0;
    bool LoadingControls = false;
    QString MainLabel;
    bool FlClosing = false;
    bool FlOpening = false;

private:
    struct Column;
    struct RulePanel;
    struct SchedulerPanel;
    struct ConditionPanel;
    void build();
    void buildRulePanel();
    void buildSchedulerPanel();
    void buildConditionPanel();
    void buildSystemControl();
    void fillChoices();
    Column& column(Page page) const;
    void handle(const char* name, const std::function<void()>& change);
    void storeRules();
    void storeSchedulers();
    void storeConditions();
    void refreshSchedulerChoices();
    void refreshRuleTiles();
    void fillRulePanel(const RuleRow& r);
    void fillSchedulerPanel(const SchedulerRow& s);
    void fillConditionPanel(const ConditionRow& c);
    void showRuleParts(const RuleRow& r);
    void showSchedulerWarning(const SchedulerRow& s);
    void addSystemControl();
    void systemControlEdited();
    int activeSlot(Page page) const;

    ControlEditorEnv env_;
    std::unique_ptr<ControlTables> tables_;
    std::vector<RuleRow> rules_;
    std::vector<SchedulerRow> schedulers_;
    std::vector<ConditionRow> conditions_;
    std::unique_ptr<Column> columns_[3];
    std::unique_ptr<RulePanel> rule_;
    std::unique_ptr<SchedulerPanel> scheduler_;
    std::unique_ptr<ConditionPanel> condition_;
    QTimer panelTimer_;
    Page animated_ = Page::Rules;
    QPointer<DataGridView> systemGrid_;
    QPointer<QPushButton> addSystem_;
    bool built_ = false;
};

} // namespace control_rules
