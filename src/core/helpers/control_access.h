#pragma once
// Access to the window's controls by objectName, so that section logic and the bit/byte helpers
// run the same against real widgets (ui/qt_control_access.h) and headless in tests (a map).
// A name that names no control reads as empty/unchecked/-1 and ignores writes.
#include <QHash>
#include <QString>
#include <QStringList>

class ControlAccess {
public:
    virtual ~ControlAccess() = default;

    virtual bool has(const QString& name) const = 0;

    // Text of a text box, label, button, or the current text of a choice box.
    virtual QString text(const QString& name) const = 0;
    // On a choice box that is not editable this selects the item with that text, if any.
    virtual void setText(const QString& name, const QString& value) = 0;

    virtual bool checked(const QString& name) const = 0;
    virtual void setChecked(const QString& name, bool value) = 0;

    // Current item of a choice box, list, or tab control; -1 when none.
    virtual int index(const QString& name) const = 0;
    virtual void setIndex(const QString& name, int value) = 0;

    // Items of a choice box or list.
    virtual QStringList items(const QString& name) const = 0;
    virtual void setItems(const QString& name, const QStringList& values) = 0;

    virtual bool enabled(const QString& name) const = 0;
    virtual void setEnabled(const QString& name, bool value) = 0;
    virtual bool visible(const QString& name) const = 0;
    virtual void setVisible(const QString& name, bool value) = 0;
};

// Headless controls: a map of named values. add() declares a control; a choice box (added with
// items) behaves like a non-editable one: setText selects a matching item, setIndex shows its text.
class MapControlAccess : public ControlAccess {
public:
    struct Control {
        QString text;
        bool checked = false;
        int index = -1;
        QStringList items;
        bool enabled = true;
        bool visible = true;
        bool isChoice = false;
    };

    void add(const QString& name);
    void addChoice(const QString& name, const QStringList& items, int index = -1);
    const Control* control(const QString& name) const;

    bool has(const QString& name) const override;
    QString text(const QString& name) const override;
    void setText(const QString& name, const QString& value) override;
    bool checked(const QString& name) const override;
    void setChecked(const QString& name, bool value) override;
    int index(const QString& name) const override;
    void setIndex(const QString& name, int value) override;
    QStringList items(const QString& name) const override;
    void setItems(const QString& name, const QStringList& values) override;
    bool enabled(const QString& name) const override;
    void setEnabled(const QString& name, bool value) override;
    bool visible(const QString& name) const override;
    void setVisible(const QString& name, bool value) override;

private:
    Control* find(const QString& name);
    QHash<QString, Control> controls_;
};
