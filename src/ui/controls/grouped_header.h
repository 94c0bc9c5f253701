#pragma once
// A grid header of two bands: group captions over runs of columns (the users grid's "Schedulers
// No." over its eight scheduler columns; the SMS-event matrix's "Send SMS to User#" over its user
// columns) and each column's own caption below; other columns span both bands. A group without
// sub-captions is one merged caption over its columns (the Lorvik page's Contact ID code
// columns). A group may have its own colour and font.
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class GroupedHeader final : public QHeaderView {
    Q_OBJECT
public:
    struct Group {
        QString caption;           // English default
        QList<int> columns;        // logical grid columns, in order
        QStringList subCaptions;   // English defaults, one per column; all empty: one merged
                                   // caption over the columns' whole height
        QColor colour;             // invalid: the style's
        std::optional<QFont> font; // none: the header's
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
    void drawGroupCaption(QPainter* painter, QStyleOptionHeader opt, const Group& g) const;
    QList<Group> groups_;
};
