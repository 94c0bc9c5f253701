#include "pages/tundel/ui/tundel_page.h"

#include "core/dataset/data_table.h"
#include "core/pump/pump_texts.h"
#include "texts/text_tables.h"
#include "core/dispatch/dispatch_table.h"
#include "pages/common/page_host.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>

namespace wn = wl_names;
namespace tn = td_names;

namespace {

// The controls only the Tundel's page shows.
const char* const kOwnControls[] = {
    "gbTdAlarmCall", "gbTdLostTimeout", "gbTdDevice", "chkTdZone1TamperEnabled", "chkTdZone1Force", "chkTdZone1Stay",
    "lblTdZone1Bypass", "tbTdZone1Bypass", "chkTdZone2TamperEnabled", "chkTdZone2Force", "chkTdZone2Stay",
    "lblTdZone2Bypass", "tbTdZone2Bypass", "checkBox114", "checkBox113", "chkTdRetry0", "chkTdRetry1", "chkTdRetry2",
    "chkTdRetry3", "gbTdSmsForwarding", "chkTdArmingLost", "btnTdFirmware"};

} // namespace

TundelPage::TundelPage(TundelContext& ctx, ControlAccess& controls, ControlBuilder* builder, DataSet* dataSet,
                       WirelessSectionEnv env, TundelSectionEnv tundelEnv, PageHost* host, QObject* parent)
    : QObject(parent), c_(controls), builder_(builder), host_(host), firmwareCheck_(tundelEnv.firmwareCheck),
      sections_(std::make_unique<TundelPageSections>(ctx, controls, dataSet, std::move(env), std::move(tundelEnv))) {
    connectHandlers();
}

TundelPage::~TundelPage() = default;

template <class T> T* TundelPage::control(const QString& name) const {
    return builder_ ? qobject_cast<T*>(builder_->widget(name)) : nullptr;
}

void TundelPage::connectHandlers() {
    auto toggled = [this](const QString& name, std::function<void()> fn) {
        if (auto* b = control<QAbstractButton>(name)) connect(b, &QAbstractButton::toggled, this, [fn] { fn(); });
    };
    toggled(tn::kLostCustom, [this] { sections_->lostTimeoutChanged(); });
    toggled(tn::kLostGrade2, [this] { sections_->lostTimeoutChanged(); });
    if (auto* e = control<QLineEdit>(tn::kLostSeconds))
        connect(e, &QLineEdit::textChanged, this, [this] { sections_->lostTimeoutChanged(); });
    toggled(tn::kParallel, [this] { sections_->parallelChanged(); });
    for (int s = 0; s < 3; ++s) toggled(tn::serverEnabled(s), [this, s] { sections_->serverEnabledChanged(s); });
    toggled(QStringLiteral("chkTdForward3"), [this] { sections_->forwardingChanged(); });
    for (int p = 1; p <= 3; ++p)
        if (auto* c = control<QComboBox>(wn::channel(p)))
            connect(c, &QComboBox::currentIndexChanged, this, [this, p] { sections_->backupChanged(p); });
    if (auto* b = control<QAbstractButton>(QStringLiteral("btnTdFirmware")))
        connect(b, &QAbstractButton::clicked, this, [this] { checkFirmware(); });
}

void TundelPage::showOwnControls(bool tundelPage) {
    for (const char* n : kOwnControls) c_.setVisible(QString::fromLatin1(n), tundelPage);
    for (int s = 1; s < 3; ++s)
        for (const QString& n : {tn::serverEnabled(s)}) c_.setVisible(n, tundelPage);
}

void TundelPage::pageShown(bool configPresent) {
    const int row = sections_->row();
    auto maxLength = [this](const QString& name, int n) {
        if (auto* e = control<QLineEdit>(name)) e->setMaxLength(n);
    };
    for (int z = 1; z <= 2; ++z) maxLength(wn::zoneTamper(z), row >= 5 ? 24 : 16);
    maxLength(tn::kDeviceName, 17);
    maxLength(QStringLiteral("tbWlPirLevel"), 3);
    for (int s = 0; s < 3; ++s) {
        maxLength(tn::serverIp(s), 63);
        maxLength(tn::account(s), 4);
        maxLength(tn::unitId(s), 4);
    }
    c_.setText(QStringLiteral("lblWlPirLevel"), texts::translate("PIR Detector Level (20...200)"));
    gridColumns(row);
    if (configPresent) sections_->applyLayout();
    sections_->lostTimeoutChanged();
    sections_->forwardingChanged();
    for (int s = 0; s < 3; ++s) sections_->serverEnabledChanged(s);
    variantUserRow();
}

// The columns and choices the Tundel's grids show for its row.
void TundelPage::gridColumns(int row) {
    const QStringList types = tundelZoneTypes(row);
    struct Column {
        const char* grid;
        const char* column;
        bool shown;
        QStringList items;
        int maxLength;
    };
    const Column columns[] = {
        {"dataGridView45", "AllowArmT37", row >= 7, {}, 0},
        {"dataGridView45", "AllowDisarmT37", row >= 7, {}, 0},
        {"dataGridView2", "Zone Type", true, types, 0},
        {"dataGridView2", "TamperStateT2", row >= 7, {}, 0},
        {"dataGridView2", "AlarmCountT2", row >= 3, {}, 3},
        {"dataGridView2", "Tamper Name", true, {}, row >= 5 ? 24 : 16},
        {"dataGridView26", "Type", true, types, 0},
    };
    for (const Column& c : columns) {
        auto* g = control<DataGridView>(QString::fromLatin1(c.grid));
        GridColumnModel* m = g ? g->columns() : nullptr;
        if (!m || !m->table()) continue;
        const int col = m->gridColumn(m->table()->columnIndex(QString::fromLatin1(c.column)));
        if (col < 0) continue;
        g->setColumnHidden(col, !c.shown);
        if (!c.items.isEmpty() && m->items(col) != c.items) m->setItems(col, c.items);
        if (c.maxLength > 0) m->setMaxLength(col, c.maxLength);
    }
}

// The variant's user 10 is reserved: grey and read-only.
void TundelPage::variantUserRow() {
    auto* grid = control<DataGridView>(QStringLiteral("dataGridView45"));
    GridColumnModel* m = grid ? grid->columns() : nullptr;
    if (!m || m->rowCount() < 10) return;
    const bool reserved = sections_->variant();
    for (int c = 0; c < m->columnCount(); ++c) {
        m->setCellReadOnly(9, c, reserved || m->columnReadOnly(c));
        m->setCellBackground(9, c, reserved ? QColor(Qt::lightGray) : QColor());
    }
}

void TundelPage::nstReply(const QByteArray& line) {
    const qsizetype at = line.indexOf("usernst:");
    if (at < 0) return;
    const QByteArray value = line.mid(at + 8).trimmed();
    if (value.startsWith("Err")) return;
    bool ok = false;
    const qint64 ms = value.toLongLong(&ok);
    if (!ok || ms < 0) return;
    sections_->setNstSeconds(int(std::min<qint64>(ms / 1000, std::numeric_limits<int>::max())));
}

void TundelPage::checkFirmware() {
    if (firmwareCheck_) firmwareCheck_();
}
