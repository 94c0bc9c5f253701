#pragma once
// The two modal dialogs that name a language slot, opened by the manager tool.
//   CreateNewLanguage: asks for the name of a new language; NewLanuage_str is empty unless the
//     user continued with a name.
//   EditLanguage(names): lists the named slots (not empty, not "-empty-", in slot order, the first
//     selected) and asks for a new name; LangIndex is the chosen slot (255 when closed) and
//     NewLanuage_str the new name (empty when closed).
// "Continue" with an empty name or a single blank warns "Please provide language name to
// proceed." (titled "Warning") and stays open; "Close" and the window's close box leave the
// results as they were.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace texts {

// Shows a warning box; tests replace it to stay non-modal.
using LanguageWarningHook = std::function<void(QWidget* parent, const QString& title, const QString& text)>;
void setLanguageWarningHook(LanguageWarningHook hook);  // empty: the standard message box

class CreateNewLanguage : public QDialog {
    Q_OBJECT
public:
    explicit CreateNewLanguage(QWidget* parent = nullptr);

    QString NewLanuage_str;

    QLineEdit* nameBox() const { return m_name; }
    QPushButton* continueButton() const { return m_continue; }
    QPushButton* closeButton() const { return m_close; }

private:
    void onContinue();

    QLineEdit* m_name = nullptr;
    QPushButton* m_continue = nullptr;
    QPushButton* m_close = nullptr;
};

class EditLanguage : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClosed = 255;

    explicit EditLanguage(const QStringList& names, QWidget* parent = nullptr);

    int LangIndex = kClosed;
    QString NewLanuage_str;

    QComboBox* currentNames() const { return m_current; }
    QLineEdit* nameBox() const { return m_name; }
    QPushButton* continueButton() const { return m_continue; }
    QPushButton* closeButton() const { return m_close; }

private:
    void onContinue();

    std::vector<int> m_slots;  // slot number of each listed name
    QComboBox* m_current = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_continue = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace texts
