#pragma once
// "Schematics - Zone Type": the five zone-type wiring pictures of the on-board and module
// pages, with a "Close" button. One window per click, not modal, freed when closed.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

// The captions in order; `text` maps each fixed caption to the page's text-table entry.
QStringList zoneSchematicsCaptions();

class ZoneSchematicsWindow : public QDialog {
    Q_OBJECT
public:
    using TextLookup = std::function<QString(const QString& fixed)>;
    explicit ZoneSchematicsWindow(const TextLookup& text = {}, QWidget* parent = nullptr);

    // Opens a new window beside the others and returns it.
    static ZoneSchematicsWindow* open(QWidget* parent, const TextLookup& text = {});
};
