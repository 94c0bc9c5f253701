#pragma once
// The security-panel window of Yarlo (from layout 11) and Zerkin: the panel the communicator
// serves, its phone number and account, the "Replace '0' with 'A'" option and four
// account-replace rules. Created once and shown on the page's "Security Panel Settings" tab.
#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;
struct CIDMsgObjYarlo_MAIN;

// The window's values, as MAIN holds them.
struct SecurityPanelValues {
    int type = 1;                 // 3 CTA3B, 2 DSC, 1 Other Panels, 0 Manual
    bool phoneEnabled = false;
    QString phone;
    QString account;              // empty: not used
    bool replaceZeroWithA = false;
    struct Rule {
        bool enabled = false;
        QString oldAccount, newAccount;
    };
    std::array<Rule, 4> rules{};
};

SecurityPanelValues securityPanelFromMain(const CIDMsgObjYarlo_MAIN& main);
void securityPanelToMain(const SecurityPanelValues& v, CIDMsgObjYarlo_MAIN& main);

class YarloSecurityPanel final : public QWidget {
    Q_OBJECT
public:
    explicit YarloSecurityPanel(QWidget* parent = nullptr);

    // Window <-> values; `replaceShown` says whether the "Replace '0' with 'A'" option is offered.
    void load(const SecurityPanelValues& v, bool replaceShown);
    SecurityPanelValues save() const;

    QLineEdit* accountBox() const { return account_; }
    QCheckBox* accountEnabledBox() const { return accountEnabled_; }

signals:
    void ParamsChanged();

private:
    std::array<QRadioButton*, 4> types_{};  // index = type value
    QCheckBox* phoneEnabled_;
    QLineEdit* phone_;
    QCheckBox* accountEnabled_;
    QLineEdit* account_;
    QCheckBox* replace_;
    struct RuleRow {
        QCheckBox* enabled;
        QLineEdit* oldAccount;
        QLineEdit* newAccount;
    };
    std::array<RuleRow, 4> rules_{};
    bool loading_ = false;
};
