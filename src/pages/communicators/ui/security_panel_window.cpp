/*
 * Carries the security-panel settings between the fixed-size fields of MAIN, a plain value struct
 * and the widgets. Reading goes through securityPanelFromMain and load, writing through save and
 * securityPanelToMain. The account's "Enabled" box has no flag in the values: an empty account
 * stands for unchecked in both directions. While load fills the widgets, loading_ keeps the check
 * boxes and radio buttons from reporting a change.
 */
#include "pages/communicators/ui/security_panel_window.h"

#include "pages/communicators/yarlo_conversions.h"
#include "pages/communicators/yarlo_main.h"
#include "texts/text_tables.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

QString tr(const char* english) { return texts::translate(english); }

// strnlen stops at the field's size, so a field filled to its last byte without a terminating zero
// is still read within its bounds.
QString textOf(const char* p, std::size_t size) { return QString::fromLatin1(p, qsizetype(strnlen(p, size))); }

// Clears the whole field first, so nothing of a longer earlier text remains. At most size - 1
// bytes are copied, which leaves a closing zero: a 5-byte account holds 4 characters.
void storeText(char* p, std::size_t size, const QString& text) {
    std::memset(p, 0, size);
    const QByteArray b = text.toLatin1().left(qsizetype(size - 1));
    std::memcpy(p, b.constData(), std::size_t(b.size()));
}

} // namespace

SecurityPanelValues securityPanelFromMain(const CIDMsgObjYarlo_MAIN& m) {
    SecurityPanelValues v;
    // The type later picks one of four radio buttons, so a value above 3 is read as 1.
    v.type = m.PanelType <= 3 ? m.PanelType : 1;
    v.phoneEnabled = m.PanelPhoneEnabled != 0;
    v.phone = textOf(m.PanelPhone, 16);
    v.account = textOf(m.Account, 5);
    v.replaceZeroWithA = m.ReplaceZeroWithA != 0;
    for (int i = 0; i < 4; ++i) {
        v.rules[std::size_t(i)].enabled = m.AccountRules[i].Enabled != 0;
        v.rules[std::size_t(i)].oldAccount = textOf(m.AccountRules[i].OldAccount, 5);
        v.rules[std::size_t(i)].newAccount = textOf(m.AccountRules[i].NewAccount, 5);
    }
    return v;
}

// Writes just the panel's own fields; the rest of MAIN stays as the caller passed it in.
void securityPanelToMain(const SecurityPanelValues& v, CIDMsgObjYarlo_MAIN& m) {
    m.PanelType = std::uint8_t(v.type);
    m.PanelPhoneEnabled = v.phoneEnabled ? 1 : 0;
    QString phone = v.phone;
    // Spaces go before the cut to 15 characters, otherwise they would take the place of digits at
    // the end.
    phone.remove(QLatin1Char(' '));
    storeText(m.PanelPhone, 16, phone.left(15));
    storeText(m.Account, 5, v.account);
    m.ReplaceZeroWithA = v.replaceZeroWithA ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        m.AccountRules[i].Enabled = v.rules[std::size_t(i)].enabled ? 1 : 0;
        storeText(m.AccountRules[i].OldAccount, 5, v.rules[std::size_t(i)].oldAccount);
        storeText(m.AccountRules[i].NewAccount, 5, v.rules[std::size_t(i)].newAccount);
    }
}

YarloSecurityPanel::YarloSecurityPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("yarloSecurityPanel"));
    auto* v = new QVBoxLayout(this);
    auto* typeBox = new QGroupBox(tr("Security Panel Type"), this);
    auto* tl = new QVBoxLayout(typeBox);
    // The order here is the order on screen. The buttons are stored by value, so the first one
    // shown goes to slot 3 of types_.
    const struct {
        int value;
        const char* text;
    } kTypes[] = {{3, "CTA3B Sirsen Dialler"}, {2, "DSC"}, {1, "Other Panels"}, {0, "Manual"}};
    for (const auto& t : kTypes) {
        auto* r = new QRadioButton(tr(t.text), typeBox);
        r->setObjectName(QStringLiteral("rbPanelType%1").arg(t.value));
        types_[std::size_t(t.value)] = r;
        tl->addWidget(r);
        // Choosing another type toggles two buttons, the one left and the one entered, so
        // ParamsChanged is emitted twice.
        connect(r, &QRadioButton::toggled, this, [this] {
            if (!loading_) emit ParamsChanged();
        });
    }
    v->addWidget(typeBox);
    auto* panel = new QGroupBox(tr("Security Panel"), this);
    auto* f = new QFormLayout(panel);
    phoneEnabled_ = new QCheckBox(tr("Enabled"), panel);
    phone_ = new QLineEdit(panel);
    phone_->setMaxLength(15);
    accountEnabled_ = new QCheckBox(tr("Enabled"), panel);
    account_ = new QLineEdit(panel);
    account_->setMaxLength(4);
    replace_ = new QCheckBox(tr("Replace '0' with 'A' in Account Number"), panel);
    f->addRow(phoneEnabled_);
    f->addRow(tr("MS Tel.Number:"), phone_);
    f->addRow(accountEnabled_);
    f->addRow(tr("Account"), account_);
    f->addRow(replace_);
    v->addWidget(panel);
    auto* rulesBox = new QGroupBox(tr("Account Replace Rules"), this);
    auto* g = new QGridLayout(rulesBox);
    g->addWidget(new QLabel(tr("Old Account"), rulesBox), 0, 1);
    g->addWidget(new QLabel(tr("New Account"), rulesBox), 0, 2);
    for (int i = 0; i < 4; ++i) {
        RuleRow& r = rules_[std::size_t(i)];
        r.enabled = new QCheckBox(QString::number(i + 1), rulesBox);
        r.oldAccount = new QLineEdit(rulesBox);
        r.newAccount = new QLineEdit(rulesBox);
        r.oldAccount->setMaxLength(4);
        r.newAccount->setMaxLength(4);
        g->addWidget(r.enabled, i + 1, 0);
        g->addWidget(r.oldAccount, i + 1, 1);
        g->addWidget(r.newAccount, i + 1, 2);
        // textEdited reports typing but not setText, so the text fields need no loading_ check.
        for (QLineEdit* e : {r.oldAccount, r.newAccount})
            connect(e, &QLineEdit::textEdited, this, &YarloSecurityPanel::ParamsChanged);
        connect(r.enabled, &QCheckBox::toggled, this, [this] {
            if (!loading_) emit ParamsChanged();
        });
    }
    v->addWidget(rulesBox);
    v->addStretch(1);
    for (QCheckBox* c : {phoneEnabled_, accountEnabled_, replace_})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!loading_) emit ParamsChanged();
        });
    for (QLineEdit* e : {phone_, account_}) connect(e, &QLineEdit::textEdited, this, &YarloSecurityPanel::ParamsChanged);
    // These two connections don't look at loading_, so the fields also follow their check boxes
    // during a load.
    connect(phoneEnabled_, &QCheckBox::toggled, phone_, &QLineEdit::setEnabled);
    connect(accountEnabled_, &QCheckBox::toggled, account_, &QLineEdit::setEnabled);
}

// Fills the window without emitting ParamsChanged, so showing stored settings doesn't count as an
// edit.
void YarloSecurityPanel::load(const SecurityPanelValues& v, bool replaceShown) {
    loading_ = true;
    // Checking one button unchecks the others, since they share a parent and are exclusive by
    // default.
    if (QRadioButton* r = types_[std::size_t(std::clamp(v.type, 0, 3))]) r->setChecked(true);
    phoneEnabled_->setChecked(v.phoneEnabled);
    phone_->setText(v.phone);
    // Set directly because toggled is not emitted when the box already has the wanted state. In a
    // new window the box is unchecked while the field is enabled, and loading "not enabled" would
    // leave it so.
    phone_->setEnabled(v.phoneEnabled);
    // An empty account is not used: four zeros shown, "Enabled" cleared.
    accountEnabled_->setChecked(!v.account.isEmpty());
    account_->setText(v.account.isEmpty() ? QStringLiteral("0000") : v.account);
    account_->setEnabled(!v.account.isEmpty());
    replace_->setChecked(v.replaceZeroWithA);
    // A hidden option keeps its check mark, so save returns the value that was loaded.
    replace_->setVisible(replaceShown);
    for (int i = 0; i < 4; ++i) {
        const SecurityPanelValues::Rule& r = v.rules[std::size_t(i)];
        rules_[std::size_t(i)].enabled->setChecked(r.enabled);
        rules_[std::size_t(i)].oldAccount->setText(r.oldAccount);
        rules_[std::size_t(i)].newAccount->setText(r.newAccount);
    }
    loading_ = false;
}

// Reads the widgets without changing them. If no type button is checked, the struct's default type
// 1 remains.
SecurityPanelValues YarloSecurityPanel::save() const {
    SecurityPanelValues v;
    for (int t = 0; t < 4; ++t)
        if (types_[std::size_t(t)]->isChecked()) v.type = t;
    v.phoneEnabled = phoneEnabled_->isChecked();
    v.phone = phone_->text();
    // An unchecked account is returned empty, whatever the field shows. securityPanelToMain then
    // stores zeros, and the next load finds the account unused again. The accounts in the rules
    // are taken as typed, without padding.
    v.account = accountEnabled_->isChecked() ? yarlo_conv::padAccount(account_->text()) : QString();
    v.replaceZeroWithA = replace_->isChecked();
    for (int i = 0; i < 4; ++i) {
        v.rules[std::size_t(i)].enabled = rules_[std::size_t(i)].enabled->isChecked();
        v.rules[std::size_t(i)].oldAccount = rules_[std::size_t(i)].oldAccount->text();
        v.rules[std::size_t(i)].newAccount = rules_[std::size_t(i)].newAccount->text();
    }
    return v;
}
