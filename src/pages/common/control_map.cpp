#include "pages/common/control_map.h"

#include "core/error_log.h"
#include "core/helpers/device_text.h"
#include "pages/common/page_helpers.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

bool LayoutContext::shows(const ControlMapRow& row) const {
    if ((row.flags & AudioOnly) && !audio) return false;
    if ((row.flags & NoAudio) && audio) return false;
    if ((row.flags & SlOnly) && !slFlag) return false;
    if (row.feature == Feature::Zero && featureLevel != 0) return false;
    if (row.feature == Feature::AboveZero && featureLevel <= 0) return false;
    if (row.feature == Feature::AtLeast2 && featureLevel < 2) return false;
    if (row.feature == Feature::AtLeast3 && featureLevel < 3) return false;
    return row.shown.contains(layout);
}

std::int64_t readNumber(const std::uint8_t* base, const FieldRef& f) {
    const std::uint8_t* p = base + f.offset;
    switch (f.type) {
    case FieldType::U8: return *p;
    case FieldType::I8: return std::int8_t(*p);
    case FieldType::U16: { std::uint16_t v; std::memcpy(&v, p, 2); return v; }
    case FieldType::I32: { std::int32_t v; std::memcpy(&v, p, 4); return v; }
    case FieldType::U32: { std::uint32_t v; std::memcpy(&v, p, 4); return v; }
    case FieldType::Bytes: return *p;
    }
    return 0;
}

void writeNumber(std::uint8_t* base, const FieldRef& f, std::int64_t value) {
    std::uint8_t* p = base + f.offset;
    value = std::clamp(value, fieldMin(f), fieldMax(f));
    switch (f.type) {
    case FieldType::U8: case FieldType::Bytes: *p = std::uint8_t(value); break;
    case FieldType::I8: *p = std::uint8_t(std::int8_t(value)); break;
    case FieldType::U16: { const std::uint16_t v = std::uint16_t(value); std::memcpy(p, &v, 2); break; }
    case FieldType::I32: { const std::int32_t v = std::int32_t(value); std::memcpy(p, &v, 4); break; }
    case FieldType::U32: { const std::uint32_t v = std::uint32_t(value); std::memcpy(p, &v, 4); break; }
    }
}

std::int64_t fieldMin(const FieldRef& f) {
    switch (f.type) {
    case FieldType::I8: return -128;
    case FieldType::I32: return INT32_MIN;
    default: return 0;
    }
}

std::int64_t fieldMax(const FieldRef& f) {
    switch (f.type) {
    case FieldType::I8: return 127;
    case FieldType::U16: return 65535;
    case FieldType::I32: return INT32_MAX;
    case FieldType::U32: return UINT32_MAX;
    default: return 255;
    }
}

QByteArray readBytesText(const std::uint8_t* base, const FieldRef& f) {
    const char* p = reinterpret_cast<const char*>(base + f.offset);
    std::size_t n = 0;
    while (n < f.size && p[n] != '\0') ++n;
    return QByteArray(p, qsizetype(n));
}

void writeBytesText(std::uint8_t* base, const FieldRef& f, const QByteArray& text) {
    if (f.size == 0) return;
    std::uint8_t* p = base + f.offset;
    std::memset(p, 0, f.size);
    std::memcpy(p, text.constData(), std::min<std::size_t>(std::size_t(text.size()), f.size - 1));
}

std::optional<std::int64_t> parseDecimal(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 12) return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return std::int64_t(v);
}

namespace {

bool rangeOf(const ControlMapRow& row, std::int64_t& lo, std::int64_t& hi) {
    lo = fieldMin(row.field);
    hi = fieldMax(row.field);
    if (row.a != 0 || row.b != 0) {
        lo = std::max<std::int64_t>(lo, row.a);
        hi = std::min<std::int64_t>(hi, row.b);
    }
    return lo <= hi;
}

QString hexKey(const std::uint8_t* key6) {
    QString s;
    for (int i = 5; i >= 0; --i) s += QStringLiteral("%1").arg(key6[i], 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

void loadRow(const ControlMapRow& r, const std::uint8_t* main, ControlAccess& c, const BindContext& ctx) {
    const QString& n = r.control;
    const std::int64_t v = r.field.type == FieldType::Bytes ? 0 : readNumber(main, r.field);
    switch (r.conv) {
    case Conv::Text8: case Conv::LowerText: case Conv::TextKeepIfEmpty:
        c.setText(n, QString::fromLatin1(readBytesText(main, r.field)));
        break;
    case Conv::DeviceText: {
        const QByteArray b = readBytesText(main, r.field);
        c.setText(n, ZoneNameUnicode(std::string_view(b.constData(), std::size_t(b.size())), ctx.unicodeBase));
        break;
    }
    case Conv::Phone: {
        const QByteArray b = readBytesText(main, r.field);
        c.setText(n, b.startsWith('#') ? QString() : ParseTelNumber(ctx.nationalFormat, QString::fromLatin1(b)));
        break;
    }
    case Conv::PhoneNoHash: {
        const QByteArray b = readBytesText(main, r.field);
        c.setText(n, b.isEmpty() ? QString() : ParseTelNumber(ctx.nationalFormat, QString::fromLatin1(b)));
        break;
    }
    case Conv::CheckNonZero: case Conv::CheckFlagKeep: c.setChecked(n, v != 0); break;
    case Conv::CheckInverted: c.setChecked(n, v == 0); break;
    case Conv::CheckValue: c.setChecked(n, v == r.a); break;
    case Conv::CheckBit: c.setChecked(n, (std::uint64_t(readNumber(main, r.field)) >> r.a) & 1u); break;
    case Conv::Number: case Conv::NumberKeepIfEmpty: case Conv::NumberOneIfZero: case Conv::NumberZeroIfNeg:
        c.setText(n, QString::number(v));
        break;
    case Conv::ChoiceIndex: {
        const int count = int(c.items(n).size());
        if (v < 0 || v >= count)
            ErrorToFile(QStringLiteral("%1: no entry %2 among %3; the first is selected").arg(n).arg(v).arg(count));
        c.setIndex(n, v >= 0 && v < count ? int(v) : 0);
        break;
    }
    case Conv::PartitionChoice: c.setIndex(n, v == 1 ? 1 : 0); break;
    case Conv::TimeZoneChoice: {
        const int count = int(c.items(n).size());
        const std::int64_t i = v + 12;
        if (i >= 0 && i < count) c.setIndex(n, int(i));
        break;
    }
    case Conv::OutputChoice: {
        const QStringList items = c.items(n);
        const QString t = v == 0 ? QStringLiteral("N/A") : QStringLiteral("C%1").arg(v);
        c.setIndex(n, std::max<qsizetype>(0, items.indexOf(t)));
        break;
    }
    case Conv::RadioValue: c.setChecked(n, v == r.a); break;
    case Conv::HexAccount: c.setText(n, QString::fromLatin1(readBytesText(main, r.field))); break;
    case Conv::UnitIdHex: {
        const std::uint8_t* p = main + r.field.offset;
        c.setText(n, QStringLiteral("%1%2%3%4").arg(p[3], 0, 16).arg(p[2], 0, 16).arg(p[1], 0, 16).arg(p[0], 0, 16));
        break;
    }
    case Conv::IButtonKey: {
        const std::uint8_t* p = main + r.field.offset;
        c.setText(n, p[0] ? hexKey(p + 1) : QString());
        break;
    }
    case Conv::ShownOnly: break;
    }
}

// Refills a box with the stored value (the saver rejected what it holds).
void refill(const ControlMapRow& r, const std::uint8_t* main, ControlAccess& c, const BindContext& ctx,
            QStringList& refilled) {
    loadRow(r, main, c, ctx);
    refilled << r.control;
}

void saveNumber(const ControlMapRow& r, std::uint8_t* main, ControlAccess& c, const BindContext& ctx,
                QStringList& refilled) {
    const QString t = c.text(r.control).trimmed();
    std::int64_t lo, hi;
    rangeOf(r, lo, hi);
    std::optional<std::int64_t> v = parseDecimal(t);
    if (r.conv == Conv::NumberOneIfZero && (t.isEmpty() || v == 0)) v = 1;
    if (r.conv == Conv::NumberZeroIfNeg && (t.isEmpty() || (v && *v < 0))) v = 0;
    if (!v || *v < lo || *v > hi) {
        refill(r, main, c, ctx, refilled);
        return;
    }
    writeNumber(main, r.field, *v);
}

void saveRow(const ControlMapRow& r, std::uint8_t* main, ControlAccess& c, const BindContext& ctx,
             QStringList& refilled) {
    const QString& n = r.control;
    switch (r.conv) {
    case Conv::Text8: writeBytesText(main, r.field, c.text(n).toLatin1()); break;
    case Conv::LowerText: writeBytesText(main, r.field, c.text(n).toLower().toLatin1()); break;
    case Conv::TextKeepIfEmpty:
        if (c.text(n).isEmpty()) refill(r, main, c, ctx, refilled);
        else writeBytesText(main, r.field, c.text(n).toLatin1());
        break;
    case Conv::DeviceText: {
        const std::string s = SaveZoneNameUnicode(c.text(n), ctx.unicodeBase);
        writeBytesText(main, r.field, QByteArray(s.data(), qsizetype(s.size())));
        break;
    }
    case Conv::Phone: {
        const QString t = c.text(n);
        writeBytesText(main, r.field, (t.trimmed().isEmpty() ? QStringLiteral("#") : ParseTelNumber(ctx.nationalFormat, t)).toLatin1());
        break;
    }
    case Conv::PhoneNoHash: {
        const QString t = c.text(n);
        QByteArray out = t.trimmed().isEmpty() ? QByteArray() : ParseTelNumber(ctx.nationalFormat, t).toLatin1();
        if (r.b > 0) out.truncate(r.b);
        writeBytesText(main, r.field, out);
        break;
    }
    case Conv::CheckNonZero: writeNumber(main, r.field, c.checked(n) ? 1 : 0); break;
    case Conv::CheckFlagKeep: {
        const std::int64_t old = readNumber(main, r.field);
        writeNumber(main, r.field, c.checked(n) ? (old != 0 ? old : 1) : 0);
        break;
    }
    case Conv::CheckInverted: writeNumber(main, r.field, c.checked(n) ? 0 : r.a); break;
    case Conv::CheckValue: writeNumber(main, r.field, c.checked(n) ? r.a : r.b); break;
    case Conv::CheckBit: {
        std::uint64_t v = std::uint64_t(readNumber(main, r.field));
        v &= ~(std::uint64_t(1) << r.a);
        if (c.checked(n)) v |= std::uint64_t(1) << r.a;
        writeNumber(main, r.field, std::int64_t(v));
        break;
    }
    case Conv::Number: case Conv::NumberOneIfZero: case Conv::NumberZeroIfNeg: saveNumber(r, main, c, ctx, refilled); break;
    case Conv::NumberKeepIfEmpty:
        if (c.text(n).trimmed().isEmpty()) refill(r, main, c, ctx, refilled);
        else saveNumber(r, main, c, ctx, refilled);
        break;
    case Conv::ChoiceIndex: writeNumber(main, r.field, std::max(0, c.index(n))); break;
    case Conv::PartitionChoice: writeNumber(main, r.field, c.index(n) == 1 ? 1 : 0); break;
    case Conv::TimeZoneChoice:
        if (c.index(n) >= 0) writeNumber(main, r.field, c.index(n) - 12);
        break;
    case Conv::OutputChoice: {
        const QString t = c.text(n);
        writeNumber(main, r.field, t == QLatin1String("N/A") || t.isEmpty() ? 0 : parseDecimal(t.mid(1)).value_or(0));
        break;
    }
    case Conv::RadioValue: if (c.checked(n)) writeNumber(main, r.field, r.a); break;
    case Conv::HexAccount: {
        const QString t = c.text(n);
        static const QRegularExpression lower(QStringLiteral("[a-z]"));
        if (t.isEmpty() || t.contains(lower)) refill(r, main, c, ctx, refilled);
        else writeBytesText(main, r.field, t.toLatin1());
        break;
    }
    case Conv::UnitIdHex: {
        const std::string t = c.text(n).toStdString();
        std::uint8_t* p = main + r.field.offset;
        for (int i = 0; i < 4; ++i) p[3 - i] = std::uint8_t(parinktas_id(t, i));
        break;
    }
    case Conv::IButtonKey: case Conv::ShownOnly: break;
    }
}

} // namespace

void loadRows(std::span<const ControlMapRow> rows, const std::uint8_t* main, ControlAccess& controls,
              const BindContext& ctx) {
    for (const ControlMapRow& r : rows)
        if (ctx.where.shows(r)) loadRow(r, main, controls, ctx);
}

QStringList saveRows(std::span<const ControlMapRow> rows, std::uint8_t* main, ControlAccess& controls,
                     const BindContext& ctx) {
    QStringList refilled;
    for (const ControlMapRow& r : rows) {
        if (!ctx.where.shows(r) || (r.flags & (LoadOnly | ReadOnly))) continue;
        saveRow(r, main, controls, ctx, refilled);
    }
    return refilled;
}

void applyVisibility(std::span<const ControlMapRow> rows, ControlAccess& controls, const LayoutContext& where) {
    QHash<QString, bool> shown;
    QHash<QString, bool> readOnly;
    for (const ControlMapRow& r : rows) {
        bool& s = shown[r.control];
        if (where.shows(r)) {
            s = true;
            readOnly[r.control] = (r.flags & ReadOnly) != 0;
        }
    }
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        controls.setVisible(it.key(), it.value());
        if (it.value()) controls.setEnabled(it.key(), !readOnly.value(it.key()));
    }
}
