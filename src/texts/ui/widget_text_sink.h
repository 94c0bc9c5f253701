#pragma once
// Puts the texts of a section on the controls of a window: every caption whose English default
// is a section text gets that text in the active language. Covers actions and menus, buttons,
// check boxes, labels, group boxes, tab captions, combo-box items, table-widget column headers,
// tool tips and window titles. The English default of each place is remembered on first sight,
// so switching languages again (or back to English) finds it. Grids backed by a model of their
// own translate their headers with texts::translate().
#include "texts/language_loader.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace texts {

class WidgetTextSink : public TextSink {
public:
    explicit WidgetTextSink(QWidget* root);

    void applyCaption(Section section, const QString& english, const QString& text) override;
    void sectionApplied(Section section, const TextTables& tables) override;

    // Called after each section (the window hands the Mavlet and Korvin texts to an open device
    // window, and sets its title after the main section).
    using SectionHook = std::function<void(Section, const TextTables&)>;
    void setSectionHook(SectionHook hook) { m_hook = std::move(hook); }

    // Finds the controls again (after controls were added or captions changed by a page).
    void rescan();

private:
    enum class Kind { Text, Title, ToolTip, WindowTitle, Tab, ComboItem, HeaderItem };
    struct Place {
        QPointer<QObject> object;
        Kind kind;
        int index;
    };
    void add(QObject* object, Kind kind, int index, const QString& current);

    QPointer<QWidget> m_root;
    SectionHook m_hook;
    bool m_scanned = false;
    QHash<QString, std::vector<Place>> m_places;
};

} // namespace texts
