#include "texts/ui/language_dialogs.h"

#include "texts/language_slots.h"
#include "texts/text_tables.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace texts {

namespace {

LanguageWarningHook& warningHook() {
    static LanguageWarningHook hook;
    return hook;
}

// Warns about a missing name; true when the name may be used.
bool checkName(QWidget* dialog, const QString& name) {
    if (isAcceptableLanguageName(name)) return true;
    const QString title = translate("Warning");
    const QString text = translate("Please provide language name to proceed.");
    if (const auto& hook = warningHook())
        hook(dialog, title, text);
    else
        QMessageBox::warning(dialog, title, text);
    return false;
}

// Modal, no maximise box.
void setDialogFrame(QDialog* d, const QString& title) {
    d->setWindowTitle(title);
    d->setModal(true);
    d->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

QHBoxLayout* buttonRow(QPushButton* cont, QPushButton* close) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cont);
    row->addWidget(close);
    cont->setDefault(true);
    cont->setAutoDefault(true);
    close->setAutoDefault(false);
    return row;
}

} // namespace

void setLanguageWarningHook(LanguageWarningHook hook) { warningHook() = std::move(hook); }

CreateNewLanguage::CreateNewLanguage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CreateNewLanguage"));
    setDialogFrame(this, translate("Creating New Language..."));
    auto* prompt = new QLabel(translate("Enter language name: "), this);
    auto* example = new QLabel(translate("(for example:  English)"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("textBox1"));
    m_continue = new QPushButton(translate("Continue"), this);
    m_continue->setObjectName(QStringLiteral("button1"));
    m_close = new QPushButton(translate("Close"), this);
    m_close->setObjectName(QStringLiteral("button2"));

    auto* layout = new QVBoxLayout(this);
    auto* promptRow = new QHBoxLayout;
    promptRow->addWidget(prompt);
    promptRow->addWidget(example);
    promptRow->addStretch();
    layout->addLayout(promptRow);
    layout->addWidget(m_name);
    layout->addLayout(buttonRow(m_continue, m_close));

    connect(m_continue, &QPushButton::clicked, this, &CreateNewLanguage::onContinue);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void CreateNewLanguage::onContinue() {
    const QString name = m_name->text();
    if (!checkName(this, name)) return;
    NewLanuage_str = name;
    accept();
}

EditLanguage::EditLanguage(const QStringList& names, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EditLanguage"));
    setDialogFrame(this, translate("Editing Language..."));
    m_current = new QComboBox(this);
    m_current->setObjectName(QStringLiteral("comboBox1"));
    const int n = std::min<int>(static_cast<int>(names.size()), kLanguageSlotCount);
    for (int slot = 0; slot < n; ++slot) {
        const QString& name = names[slot];
        if (name.isEmpty() || name == QLatin1String(kEmptyLanguageName)) continue;
        m_current->addItem(name);
        m_slots.push_back(slot);
    }
    if (m_current->count() > 0) m_current->setCurrentIndex(0);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("textBox1"));
    m_continue = new QPushButton(translate("Continue"), this);
    m_continue->setObjectName(QStringLiteral("button1"));
    m_continue->setEnabled(!m_slots.empty());  // nothing to rename
    m_close = new QPushButton(translate("Close"), this);
    m_close->setObjectName(QStringLiteral("button2"));

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(translate("Current Language Name:"), this), 0, 0);
    grid->addWidget(m_current, 0, 1);
    grid->addWidget(new QLabel(translate("New Language Name:"), this), 1, 0);
    grid->addWidget(m_name, 1, 1);
    layout->addLayout(grid);
    layout->addLayout(buttonRow(m_continue, m_close));

    connect(m_continue, &QPushButton::clicked, this, &EditLanguage::onContinue);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void EditLanguage::onContinue() {
    const int chosen = m_current->currentIndex();
    if (chosen < 0 || chosen >= static_cast<int>(m_slots.size())) return;
    const QString name = m_name->text();
    if (!checkName(this, name)) return;
    LangIndex = m_slots[static_cast<size_t>(chosen)];
    NewLanuage_str = name;
    accept();
}

} // namespace texts
