#pragma once
// ControlAccess over real widgets: controls are found below a root widget with findChild by
// objectName (the first match wins; names are unique in the window).
#include "core/helpers/control_access.h"

#include <QPointer>
#include <QWidget>

class QtControlAccess : public ControlAccess {
public:
    explicit QtControlAccess(QWidget* root) : root_(root) {}

    QWidget* widget(const QString& name) const;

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
    QPointer<QWidget> root_;
};
