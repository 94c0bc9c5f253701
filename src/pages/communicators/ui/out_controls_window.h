#pragma once
// The output-control window of Yarlo (from layout 11) and Zerkin: sixteen rule tiles, each a
// sentence "if a condition, then an action on output C1..C3", shown in view mode and edited in
// place. Created once and shown on the page's "Output Control" tab.
#include "pages/communicators/output_rules.h"

#include <QFrame>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// One rule tile (ControlRecord).
class ControlRecord final : public QFrame {
    Q_OBJECT
public:
    ControlRecord(int number, QWidget* parent = nullptr);

    void upload(const out_rules::ControlRecordValues& v);
    const out_rules::ControlRecordValues& values() const { return values_; }
    bool dataLoaded() const { return loaded_; }
    bool inEditMode() const { return editing_; }
    int number() const { return number_; }

    void beginEdit();
    void accept();
    void cancel();
    void remove();

    QComboBox* conditionBox() const { return condition_; }
    QComboBox* actionBox() const { return action_; }
    QComboBox* outputBox() const { return output_; }
    QComboBox* zoneBox() const { return zone_; }
    QLineEdit* pulseBox() const { return pulse_; }
    QLineEdit* codeBox() const { return code_; }
    QCheckBox* enabledBox() const { return enabled_; }
    QString headerText() const;

signals:
    void changed();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    // The edit list's entry of a condition and input state; -1 when the model lacks it.
    int choiceOf(int condition, int inputState) const;
    void fillActions();
    void showHeader();
    void showEditors(bool on);

    int number_;
    out_rules::ControlRecordValues values_;
    bool loaded_ = false;
    bool editing_ = false;
    QLabel* header_;
    QToolButton* edit_;
    QWidget* editor_;
    QCheckBox* enabled_;
    QComboBox* condition_;
    QComboBox* zone_;
    QComboBox* action_;
    QComboBox* output_;
    QLineEdit* pulse_;
    QLineEdit* code_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* delete_;
    struct Choice {
        int condition;
        int inputState;
    };
    QList<Choice> choices_;
};

class YarloOutControls final : public QWidget {
    Q_OBJECT
public:
    explicit YarloOutControls(QWidget* parent = nullptr);

    // No tile in edit mode.
    bool IsAllSaved() const;
    void UploadRecord(int i, const out_rules::ControlRecordValues& v);
    out_rules::ControlRecordValues GetRecord(int i) const;
    ControlRecord* tile(int i) const { return tiles_[std::size_t(i)]; }

signals:
    void ValueChanged();

private:
    std::array<ControlRecord*, out_rules::kTiles> tiles_{};
};
