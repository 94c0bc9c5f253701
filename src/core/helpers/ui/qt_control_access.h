#pragma once
// ControlAccess over real widgets, by objectName. A page gives it the name -> widget map kept
// since its controls were built (ControlBuilder::widget), so a fill or a save looks each name
// up in a hash; given only a root widget it searches below it with findChild (the first match
// wins; names are unique in the window).
#include "core/helpers/control_access.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QtControlAccess : public ControlAccess {
public:
    using Lookup = std::function<QWidget*(const QString& name)>;
    explicit QtControlAccess(QWidget* root) : root_(root) {}
    explicit QtControlAccess(Lookup lookup) : lookup_(std::move(lookup)) {}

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
    Lookup lookup_;
};
