/*
 * Draws a horizontal table header in two bands, with captions translated as they are painted.
 * Painting takes two passes: the base class calls paintSection per section, which draws a plain
 * section or a column's sub-caption in the lower half, and paintEvent then lays the group captions
 * over the result. Both passes and the size hint read the same group list, so replacing it has to
 * trigger a new layout and a repaint.
 */
#include "features/users_db/ui/users_header.h"

#include "texts/text_tables.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionHeader>

#include <algorithm>

namespace users_db {

GroupedHeader::GroupedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

// The size hint depends on the groups' sub-captions, so the layout is told as well as the
// viewport.
void GroupedHeader::setGroups(QList<Group> groups) {
    groups_ = std::move(groups);
    updateGeometry();
    viewport()->update();
}

// The first group listing the column wins. `position` may be null and stays untouched without a
// match; the returned pointer is into groups_ and must not be kept across setGroups.
const GroupedHeader::Group* GroupedHeader::find(int logical, int* position) const {
    for (const Group& g : groups_) {
        const qsizetype at = g.columns.indexOf(logical);
        if (at >= 0) {
            if (position) *position = int(at);
            return &g;
        }
    }
    return nullptr;
}

bool GroupedHeader::Group::merged() const {
    return std::all_of(subCaptions.cbegin(), subCaptions.cend(), [](const QString& c) { return c.isEmpty(); });
}

QString GroupedHeader::groupOf(int logical) const {
    const Group* g = find(logical, nullptr);
    return g ? g->caption : QString();
}

QSize GroupedHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // An empty group list passes this test too, and the base height is then enough.
    if (std::all_of(groups_.cbegin(), groups_.cend(), [](const Group& g) { return g.merged(); })) return s;
    // Two bands of one text line each, and room for a wrapped caption of the plain columns.
    s.setHeight(std::max(s.height(), 2 * (fontMetrics().height() + 8)));
    return s;
}

void GroupedHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
    int position = 0;
    const Group* g = find(logical, &position);
    if (!g) {
        QHeaderView::paintSection(painter, rect, logical);
        return;
    }
    if (g->merged()) return;  // the group's caption covers the whole height
    // The lower band: the column's own caption.
    const int band = rect.height() / 2;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    // Taking the rest of the height leaves no gap at odd sizes: 51 pixels split into 25 above and
    // 26 below.
    opt.rect = QRect(rect.left(), rect.top() + band, rect.width(), rect.height() - band);
    opt.section = logical;
    opt.textAlignment = Qt::AlignCenter;
    opt.text = texts::translate(g->subCaptions.value(position));
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
}

void GroupedHeader::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    // The upper band: one caption over each group's visible columns.
    QPainter painter(viewport());
    for (const Group& g : groups_) {
        const int band = g.merged() ? viewport()->height() : viewport()->height() / 2;
        int left = -1, right = -1;
        for (int c : g.columns) {
            if (isSectionHidden(c)) continue;
            const int x = sectionViewportPosition(c);
            if (left < 0 || x < left) left = x;
            right = std::max(right, x + sectionSize(c));
        }
        if (left < 0) continue;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = QRect(left, 0, right - left, band);
        opt.textAlignment = Qt::AlignCenter;
        opt.text = texts::translate(g.caption);
        opt.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &opt, &painter, this);
    }
}

} // namespace users_db
