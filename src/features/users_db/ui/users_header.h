#pragma once
// The users grid's header: two bands, the group captions over runs of columns ("Schedulers No."
// over the eight scheduler columns, "Valid Until" and "Valid From" over their five time columns)
// and each column's own caption below ("1".."8", year ... minute); other columns span both bands.
// A group without sub-captions is one merged caption over its columns (the Lorvik page's Contact
// ID code columns).
#include <QHeaderView>
#include <QList>
#include <QString>
#include <QStringList>

namespace users_db {

class GroupedHeader final : public QHeaderView {
    Q_OBJECT
public:
    struct Group {
        QString caption;           // English default
        QList<int> columns;        // logical grid columns, in order
        QStringList subCaptions;   // English defaults, one per column; all empty: one merged
                                   // caption over the columns' whole height
        bool merged() const;
    };
    explicit GroupedHeader(QWidget* parent = nullptr);
    void setGroups(QList<Group> groups);
    const QList<Group>& groups() const { return groups_; }
    // The group caption over a column ("" when none).
    QString groupOf(int logical) const;
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    const Group* find(int logical, int* position) const;
    QList<Group> groups_;
};

} // namespace users_db
