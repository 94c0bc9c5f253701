/*
 * Turns the items of diagnostic answers into rows of coloured text cells, with one view class per
 * kind of parameter. Constructors set placeholder titles, headers or rows; each DataParser call
 * then updates the rows in place and returns an empty string, or kUnexpectedFormat when tags or
 * item counts do not fit. Rows are reused between answers, and surplus ones are hidden rather than
 * removed, which is why visible is set again on each pass. Availability flags and type codes come
 * from the caller and decide, in the views that use them, which rows show and which take a value.
 */
#include "features/diagnostics/diag_views.h"

#include "core/helpers/device_text.h"
#include "texts/text_tables.h"

#include <algorithm>
#include <string_view>

namespace diag {

namespace {

QString D(int i) { return texts::diagnostic(i); }
QString tr(const char* english) { return texts::translate(english); }
const QString kDash = QStringLiteral("--");

constexpr std::size_t kMaxPartitionName = 20;  // the device's partition-name field
constexpr std::size_t kMaxValueText = 255;     // the device's value-text field

DCell unknownFormat() { return {D(6), DColour::IndianRed}; }

// An index past the end of the list counts as unavailable, so an empty list hides the rows that
// depend on it.
bool available(const DAvailability& a, std::size_t i) { return i < a.size() && a[i]; }

// The limit counts bytes of the octet string, before ZoneNameUnicode turns them into text.
QString octetText(const DiagItem& item, std::size_t limit, int unicodeBase) {
    const std::size_t n = std::min(item.octets.size(), limit);
    return ZoneNameUnicode(std::string_view(reinterpret_cast<const char*>(item.octets.data()), n), unicodeBase);
}

// True for an empty list as well: the list views that rely on it accept an answer without items
// and simply hide their rows.
bool allOf(const DItems& items, ItemTag tag) {
    return std::all_of(items.begin(), items.end(), [tag](const DiagItem& i) { return i.tag == tag; });
}

QString fixed3(double v) { return QString::number(v, 'f', 3); }

// The model-name texts of the bus and keypad kinds 2..11 and the number-list types.
QString modelName(const char* name) { return tr(name); }

// Fills the XX in the text with the slot number, so n = 3 puts #3 there.
QString keypadSlot(int n) { return QStringLiteral(" (") + D(104).replace(QStringLiteral("XX"), QStringLiteral("#%1").arg(n)) + ")"; }

QString unknownKind(std::uint32_t kind) { return D(101) + ". ID:" + QString::number(kind); }

} // namespace

// ---- base

int DParamView::height() const {
    // Title and header line take one row pitch each, and hidden rows take none. With a title,
    // headers and three visible rows the height is five pitches.
    int h = title.text.isEmpty() ? 0 : kListRowPitch;
    if (!headers.empty()) h += kListRowPitch;
    for (const DRow& r : rows)
        if (r.visible) h += kListRowPitch;
    // A view with nothing to show still reports 1, never 0.
    return std::max(h, 1);
}

// Grows the list on demand and leaves existing rows as they were, so a parser must reset whatever
// it depends on. Growing may move the rows, so the reference holds only until the next call that
// adds one.
DRow& DParamView::row(std::size_t i) {
    while (rows.size() <= i) rows.emplace_back();
    return rows[i];
}

DParamBaseOneRowInfo::DParamBaseOneRowInfo(const QString& name) {
    DRow r;
    r.name = name + ":";
    r.cells.push_back({kDash, DColour::Neutral});
    rows.push_back(r);
}

// Gives the item only when the answer is exactly one item of the wanted tag. Otherwise it has
// already put the unknown-format text into the cell, and the caller just returns
// kUnexpectedFormat.
const DiagItem* DParamBaseOneRowInfo::single(const DItems& items, ItemTag tag) {
    if (items.size() != 1 || items[0].tag != tag) {
        value() = unknownFormat();
        return nullptr;
    }
    return &items[0];
}

DParamBaseBool::DParamBaseBool(const QString& name, QString trueText, QString falseText, bool inverted)
    : DParamBaseOneRowInfo(name), true_(std::move(trueText)), false_(std::move(falseText)), inverted_(inverted) {}

QString DParamBaseBool::DataParser(const DItems& items, const DAvailability& availability, int, const DTypes&) {
    const DiagItem* item = single(items, TagBoolean);
    if (!item) return kUnexpectedFormat;
    // The format is checked first, so a malformed answer shows as such even for an unavailable
    // parameter.
    if (!available(availability, 0)) {
        value() = {kDash, DColour::Neutral};
        shownValues = DAvailability{false};
        return {};
    }
    // Inversion is applied before text, colour and shownValues are chosen: with inverted_ set, a
    // received true shows false_ in red and stores false.
    const bool v = inverted_ ? !item->boolean : item->boolean;
    value() = v ? DCell{true_, DColour::Green} : DCell{false_, DColour::IndianRed};
    shownValues = DAvailability{v};
    return {};
}

DParamBaseFloat::DParamBaseFloat(const QString& name, QString unit) : DParamBaseOneRowInfo(name), unit_(std::move(unit)) {}

// The button starts with both flags off; DataParser shows it once the parameter is available and
// enables it on an answer of type ValuesWithMethod.
void DParamBaseFloat::AddButtonForMethod() {
    hasMethod_ = true;
    rows[0].button = {D(53), false, false};
}

QString DParamBaseFloat::DataParser(const DItems& items, const DAvailability& availability, int answerType, const DTypes&) {
    const bool avail = available(availability, 0);
    // Handled before the value is checked, so the button follows the answer even if its item is
    // malformed. Enabling is one-way here: a later answer of type Values leaves an enabled button
    // enabled.
    if (hasMethod_) {
        rows[0].button.visible = avail;
        if (answerType == int(DiagAnsType_e::ValuesWithMethod)) rows[0].button.enabled = true;
    }
    const DiagItem* item = single(items, TagReal);
    if (!item) return kUnexpectedFormat;
    value() = avail ? DCell{QString::number(double(item->real), 'f', 2) + " " + unit_, DColour::Neutral}
                    : DCell{kDash, DColour::Neutral};
    return {};
}

DParamBaseInt::DParamBaseInt(const QString& name, QString unit, int divisor, QString trueText, QString falseText)
    : DParamBaseOneRowInfo(name), unit_(std::move(unit)), divisor_(divisor), true_(std::move(trueText)),
      false_(std::move(falseText)) {}

QString DParamBaseInt::DataParser(const DItems& items, const DAvailability& availability, int, const DTypes&) {
    const DiagItem* item = single(items, TagInteger);
    if (!item) return kUnexpectedFormat;
    if (!available(availability, 0)) {
        value() = {kDash, DColour::Neutral};
        return {};
    }
    const std::uint32_t v = item->integer;
    QString text;
    // If either text is set, the value is treated as a yes/no and the unit is ignored. Otherwise
    // only a divisor of 1000 scales, so 12345 becomes 12.345; with other divisors the plain
    // integer is shown.
    if (!true_.isEmpty() || !false_.isEmpty()) text = v != 0 ? true_ : false_;
    else if (divisor_ == 1000) text = fixed3(double(v) / 1000.0) + " " + unit_;
    else text = QString::number(v) + " " + unit_;
    value() = {text, DColour::Neutral};
    return {};
}

DParamBaseString::DParamBaseString(const QString& name, int unicodeBase)
    : DParamBaseOneRowInfo(name), unicodeBase_(unicodeBase) {}

// Availability is not consulted here; only an empty text gives the dash.
QString DParamBaseString::DataParser(const DItems& items, const DAvailability&, int, const DTypes&) {
    const DiagItem* item = single(items, TagOctetString);
    if (!item) return kUnexpectedFormat;
    const QString text = octetText(*item, kMaxValueText, unicodeBase_);
    value() = {text.isEmpty() ? kDash : text, DColour::Neutral};
    return {};
}

// ---- list views

DOutputStateListObj::DOutputStateListObj(const QString& t) { title = {t}; }

// A wrong tag spoils just its own row, which gets a disabled-looking N/A button text, while the
// other rows are still filled; the return value reports the error for the whole answer. The button
// offers the opposite of the state: D(56) for an output that is on, D(55) for one that is off.
QString DOutputStateListObj::DataParser(const DItems& items, const DAvailability& availability, int, const DTypes&) {
    const bool ok = allOf(items, TagBoolean);
    for (std::size_t i = 0; i < items.size(); ++i) {
        DRow& r = row(i);
        r.cells.resize(1);
        r.visible = available(availability, i);
        if (items[i].tag != TagBoolean) {
            r.cells[0] = unknownFormat();
            r.button = {QStringLiteral("N/A"), true, false};
        } else if (items[i].boolean) {
            r.cells[0] = {D(57), DColour::Green};
            r.button = {D(56), true, true};
        } else {
            r.cells[0] = {D(58), DColour::IndianRed};
            r.button = {D(55), true, true};
        }
    }
    // An earlier answer may have been longer; its extra rows stay in the list but must not be
    // shown.
    for (std::size_t i = items.size(); i < rows.size(); ++i) rows[i].visible = false;
    return ok ? QString() : QString(kUnexpectedFormat);
}

// The action is read back from the button text instead of a stored flag, so D(55) has to give the
// same text here as it did during parsing. Rows with N/A and indexes out of range give false.
bool DOutputStateListObj::turnsOn(std::size_t i) const { return i < rows.size() && rows[i].button.text == D(55); }

DZoneStateListObj::DZoneStateListObj(const QString& t) { title = {t}; }

QString DZoneStateListObj::DataParser(const DItems& items, const DAvailability& availability, int, const DTypes&) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        DRow& r = row(i);
        r.cells.resize(1);
        r.visible = available(availability, i);
        // The colours are the reverse of the output list: true is red here and false is green.
        if (items[i].tag != TagBoolean) r.cells[0] = unknownFormat();
        else r.cells[0] = items[i].boolean ? DCell{D(59), DColour::IndianRed} : DCell{D(60), DColour::Green};
    }
    for (std::size_t i = items.size(); i < rows.size(); ++i) rows[i].visible = false;
    return allOf(items, TagBoolean) ? QString() : QString(kUnexpectedFormat);
}

DZoneNumberListObj::DZoneNumberListObj(const QString& t, QString prefix) : prefix_(std::move(prefix)) {
    title = {t};
    // applyTypes dereferences shownValues, so it needs a value even before presence flags have
    // arrived.
    shownValues = DAvailability{};
}

// Two kinds of answer feed this view, in either order: one octet string with a type code per zone,
// or one BOOLEAN per zone for its presence. Each is stored and applyTypes joins them, so types
// that come first take effect when the presence flags follow.
QString DZoneNumberListObj::DataParser(const DItems& items, const DAvailability&, int, const DTypes&) {
    if (items.size() == 1 && items[0].tag == TagOctetString) {
        types.assign(items[0].octets.begin(), items[0].octets.end());
        applyTypes();
        return {};
    }
    if (!allOf(items, TagBoolean)) return kUnexpectedFormat;
    DAvailability presence;
    for (std::size_t i = 0; i < items.size(); ++i) {
        DRow& r = row(i);
        r.cells.resize(1);
        presence.push_back(items[i].boolean);
        r.visible = items[i].boolean;
        // A label containing " (" already carries a type text and is kept; others, including the
        // empty cell of a new row, get the plain number. This depends on numberListTypeText
        // starting its non-empty results with " (".
        if (!r.cells[0].text.contains(QStringLiteral(" (")))
            r.cells[0] = {prefix_ + QString::number(i + 1) + ":", DColour::Neutral};
    }
    for (std::size_t i = items.size(); i < rows.size(); ++i) rows[i].visible = false;
    // Must be set before applyTypes, which reads the presence flags from here.
    shownValues = presence;
    applyTypes();
    return {};
}

void DZoneNumberListObj::applyTypes() {
    const DAvailability& presence = *shownValues;
    for (std::size_t i = 0; i < types.size() && i < rows.size(); ++i) {
        // Type 0 has no text, so the label stays as it is. For a present third zone with type 1,
        // the label becomes the prefix, 3, the D(100) text in brackets and a colon.
        if (!available(presence, i) || types[i] == 0) continue;
        rows[i].cells.resize(1);
        rows[i].cells[0] = {prefix_ + QString::number(i + 1) + numberListTypeText(types[i]) + ":", DColour::Neutral};
    }
}

DZoneVoltageListObj::DZoneVoltageListObj(const QString& t) { title = {t}; }

// Values arrive only for some zones, so they are dealt out in order to the rows that take one.
// With types 1, 3, 1, all available, and values 3300 and 0, the rows show 3.300 V, a dash and a
// red 0.000 V.
QString DZoneVoltageListObj::DataParser(const DItems& items, const DAvailability& availability, int, const DTypes& types) {
    if (!allOf(items, TagInteger)) return kUnexpectedFormat;
    const std::size_t ones = std::size_t(std::count(types.begin(), types.end(), std::uint8_t(1)));
    // Rows from h / 2 up to h - 1 show a dash and use up no value. Up to 12 zones of type 1 give
    // rows 6-11; 16 of them give rows 8-15.
    const std::size_t h = std::max<std::size_t>(ones, 12);
    std::size_t next = 0;
    for (std::size_t i = 0; i < availability.size(); ++i) {
        DRow& r = row(i);
        r.cells.resize(1);
        r.visible = availability[i];
        // Hidden rows are skipped before a value is taken, so they do not shift the values of the
        // rows after them.
        if (!r.visible) continue;
        if (i >= types.size() || (i >= h / 2 && i < h)) {
            r.cells[0] = {kDash, DColour::Neutral};
            continue;
        }
        const std::uint8_t t = types[i];
        if (t == 1 || (t >= 15 && t <= 26)) {
            // With fewer values than matching rows, the remaining ones get a dash.
            if (next >= items.size()) {
                r.cells[0] = {kDash, DColour::Neutral};
                continue;
            }
            const std::uint32_t v = items[next++].integer;
            r.cells[0] = v != 0 ? DCell{fixed3(double(v) / 1000.0) + " V", DColour::Neutral}
                                : DCell{QStringLiteral("0.000 V"), DColour::IndianRed};
        } else {
            r.cells[0] = {kDash, DColour::Neutral};
        }
    }
    for (std::size_t i = availability.size(); i < rows.size(); ++i) rows[i].visible = false;
    return {};
}

namespace {
// Rows of an output list that take a value: those of type 34, in order; others show "--".
template <typename Text>
QString typedOutputRows(DParamView& view, std::vector<DRow>& rows, const DItems& items,
                        const DAvailability& availability, const DTypes& types, Text text) {
    if (!allOf(items, TagInteger)) return kUnexpectedFormat;
    std::size_t next = 0;
    // Covers rows left from a longer earlier answer too; they have no availability flag and are
    // therefore hidden.
    const std::size_t n = std::max(availability.size(), rows.size());
    (void)view;
    for (std::size_t i = 0; i < n; ++i) {
        if (rows.size() <= i) rows.emplace_back();
        DRow& r = rows[i];
        r.cells.resize(1);
        r.visible = available(availability, i);
        // The value is taken whether or not the row is visible, unlike in the zone voltage list,
        // so a hidden output of type 34 still uses up its item.
        if (i < types.size() && types[i] == 34 && next < items.size()) r.cells[0] = text(items[next++].integer);
        else r.cells[0] = {kDash, DColour::Neutral};
    }
    return {};
}
} // namespace

DOutputVoltageListObj::DOutputVoltageListObj(const QString& t, QString unit) : unit_(std::move(unit)) { title = {t}; }

QString DOutputVoltageListObj::DataParser(const DItems& items, const DAvailability& availability, int, const DTypes& types) {
    return typedOutputRows(*this, rows, items, availability, types, [this](std::uint32_t v) {
        if (v == 0) return DCell{"0 " + unit_, DColour::IndianRed};
        // The unit text selects the scale: with "A" the value is in thousandths, so 1500 shows as
        // 1.500 A, while other units show the integer unchanged.
        if (unit_ == QLatin1String("A")) return DCell{fixed3(double(v) / 1000.0) + " " + unit_, DColour::Neutral};
        return DCell{QString::number(v) + " " + unit_, DColour::Neutral};
    });
}

DOutputFaultsListObj::DOutputFaultsListObj(const QString& t) { title = {t}; }

QString DOutputFaultsListObj::DataParser(const DItems& items, const DAvailability& availability, int, const DTypes& types) {
    static const char* const kFaults[] = {"High Current", "High Voltage", "Low Voltage", "Relay Fault", "Temp. Fault"};
    return typedOutputRows(*this, rows, items, availability, types, [](std::uint32_t v) {
        // Codes 0-4 index the table directly, 5 shows a dash, and anything higher is marked in red
        // as unknown.
        if (v < 5) return DCell{tr(kFaults[v]), DColour::Neutral};
        if (v == 5) return DCell{kDash, DColour::Neutral};
        return DCell{" (" + D(101) + ")", DColour::IndianRed};
    });
}

DParamArrayInt::DParamArrayInt(QString rowName, QString groupText, QString unit)
    : rowName_(std::move(rowName)), group_(std::move(groupText)), unit_(std::move(unit)) {
    title = {D(112) + "..."};
    headers = {D(50) + ":"};
}

QString DParamArrayInt::DataParser(const DItems& items, const DAvailability&, int, const DTypes&) {
    if (!allOf(items, TagInteger)) return kUnexpectedFormat;
    bool anyShown = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        DRow& r = row(i);
        // Values are signed tenths sent in an unsigned field: 235 shows as 23.5, and 0xFFFFFFCE is
        // -50 and shows as -5.
        const auto v = std::int32_t(items[i].integer);
        r.name = rowName_ + QString::number(i + 1) + ":";
        // The raw value -850 marks an entry without a reading, and its row is hidden.
        r.visible = v != -850;
        anyShown = anyShown || r.visible;
        r.cells = {{QString::number(double(v) / 10.0) + " " + unit_, DColour::Neutral}};
    }
    for (std::size_t i = items.size(); i < rows.size(); ++i) rows[i].visible = false;
    // Title and headers depend on whether some row is shown. The headers are rebuilt when values
    // return, because an answer without any clears them.
    title = {anyShown ? group_ : D(54)};
    if (!anyShown) headers.clear();
    else headers = {D(50) + ":"};
    return {};
}

DPartitionStateListObj::DPartitionStateListObj(int unicodeBase) : unicodeBase_(unicodeBase) {
    headers = {D(107), D(108), D(109)};
}

QString DPartitionStateListObj::DataParser(const DItems& items, const DAvailability&, int, const DTypes&) {
    // Three items make a row: state, name and mode. Items left over after the last full triple are
    // not shown but make the answer count as malformed: 7 items fill two rows and still return
    // kUnexpectedFormat.
    const std::size_t n = items.size() / 3;
    bool ok = items.size() % 3 == 0;
    for (std::size_t i = 0; i < n; ++i) {
        const DiagItem& state = items[3 * i];
        const DiagItem& name = items[3 * i + 1];
        const DiagItem& mode = items[3 * i + 2];
        DRow& r = row(i);
        r.visible = true;
        r.cells.assign(3, {});
        // A bad triple marks its three cells and parsing goes on with the next, so one damaged
        // partition does not hide the others.
        if (state.tag != TagInteger || name.tag != TagOctetString || mode.tag != TagInteger) {
            r.cells = {unknownFormat(), unknownFormat(), unknownFormat()};
            ok = false;
            continue;
        }
        const QString text = octetText(name, kMaxPartitionName, unicodeBase_);
        r.cells[0] = {text.isEmpty() ? kDash : text, DColour::Neutral};
        switch (state.integer) {
        case 0: r.cells[1] = {D(61), DColour::IndianRed}; break;
        case 1: r.cells[1] = {D(62), DColour::Green}; break;
        case 2: r.cells[1] = {D(63), DColour::Blue}; break;
        case 3: r.cells[1] = {D(64), DColour::Blue}; break;
        default: r.cells[1] = {D(65), DColour::IndianRed}; break;
        }
        // Modes 0-8 map to the consecutive texts D(66) to D(74), so that run of texts must stay
        // unbroken.
        r.cells[2] = mode.integer <= 8 ? DCell{D(66 + int(mode.integer)), DColour::Neutral} : DCell{D(65), DColour::IndianRed};
    }
    for (std::size_t i = n; i < rows.size(); ++i) rows[i].visible = false;
    return ok ? QString() : QString(kUnexpectedFormat);
}

DPartitionCountDownListObj::DPartitionCountDownListObj() { title = {D(110)}; }

// Each item is a count in seconds and always gets a visible row, zero included.
QString DPartitionCountDownListObj::DataParser(const DItems& items, const DAvailability&, int, const DTypes&) {
    if (!allOf(items, TagInteger)) return kUnexpectedFormat;
    for (std::size_t i = 0; i < items.size(); ++i) {
        DRow& r = row(i);
        r.visible = true;
        r.cells = {{QString::number(items[i].integer) + " sec.", DColour::Neutral}};
    }
    for (std::size_t i = items.size(); i < rows.size(); ++i) rows[i].visible = false;
    return {};
}

DPartitionAlarmStateListObj::DPartitionAlarmStateListObj() { title = {D(111)}; }

// Items come in pairs of alarm flag and kind. An odd count or a wrong tag is refused before any
// row is touched, so the previous contents stay on view.
QString DPartitionAlarmStateListObj::DataParser(const DItems& items, const DAvailability&, int, const DTypes&) {
    if (items.size() % 2 != 0 || !allOf(items, TagInteger)) return kUnexpectedFormat;
    const std::size_t n = items.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        bool flag = items[2 * i].integer != 0;
        QString kind;
        switch (items[2 * i + 1].integer) {
        case 0: kind = " (" + D(75) + ")"; break;
        case 1: kind = " (" + D(76) + ")"; break;
        case 2: kind = QStringLiteral(" "); break;
        case 3: kind = " (" + D(78) + ")"; break;
        case 4: kind = " (" + D(79) + ")"; break;
        // Kind 5 cancels the flag: the row shows the green D(81) text even when the flag item was
        // not zero.
        case 5: flag = false; break;
        case 6: kind = " (" + D(80) + ")"; break;
        // A kind without its own case adds no text but leaves the flag in force.
        default: break;
        }
        DRow& r = row(i);
        r.visible = true;
        r.cells = {flag ? DCell{D(77).toUpper() + kind, DColour::IndianRed} : DCell{D(81), DColour::Green}};
    }
    for (std::size_t i = n; i < rows.size(); ++i) rows[i].visible = false;
    return {};
}

// Bit b selects kBits[b], so the order of the table is the bit layout and entries must not be
// moved. For bits 0x102, bits 1 and 8 are set: the text has one line for the low battery and one
// for the high zones, and lineCount becomes 2. The pointer may be null when the count is not
// needed.
QString troubleLines(std::uint32_t bits, int* lineCount) {
    static const char* const kBits[] = {
        "Main Power Loss", "Low Battery", "Battery Dead or Missing", "Battery Failed", "Wired Siren Failed",
        "Jammer Detected", "Tamper Alarm", "Date/Time Not Set", nullptr, "GSM Connection Failed",
        "GSM Antenna Failed", "Wireless Antenna Failed", "Communication Bus Failed", "Partition Locked",
        "Critical CO Level", "Wireless Power Socket Fault", "Wireless Device Low Battery",
        "Communication to MS Failed",
    };
    if (lineCount) *lineCount = 1;
    if (bits == 0) return D(82);
    QStringList lines;
    for (int b = 0; b < int(std::size(kBits)); ++b) {
        if (!(bits & (1u << b))) continue;
        // The null entry at bit 8 stands for this fixed text, which does not go through the
        // translation.
        lines << (kBits[b] ? "* " + tr(kBits[b]) + "." : QStringLiteral("* Hi Zones Fault."));
    }
    if (lineCount) *lineCount = std::max<int>(1, int(lines.size()));
    return lines.join('\n');
}

DParamTroublesList::DParamTroublesList() {
    DRow r;
    r.cells = {{D(112) + "...", DColour::Neutral}};
    rows.push_back(r);
}

QString DParamTroublesList::DataParser(const DItems& items, const DAvailability&, int, const DTypes&) {
    if (!allOf(items, TagInteger)) return kUnexpectedFormat;
    for (std::size_t i = 0; i < items.size(); ++i) {
        DRow& r = row(i);
        r.visible = true;
        r.name = D(52) + " " + QString::number(i + 1) + " " + D(18) + ": ";
        int lines = 1;
        const QString text = troubleLines(items[i].integer, &lines);
        r.cells = {{text, items[i].integer == 0 ? DColour::Green : DColour::IndianRed}};
        // height() depends on this count, so text and line count must come from the same
        // troubleLines call.
        r.lines = lines;
    }
    for (std::size_t i = items.size(); i < rows.size(); ++i) rows[i].visible = false;
    return {};
}

// Rows here span several lines, so the base calculation does not fit. Each visible row takes its
// lines plus one extra pitch: two faults take three pitches, a row without faults two.
int DParamTroublesList::height() const {
    int h = 0;
    for (const DRow& r : rows)
        if (r.visible) h += kTroubleLinePitch * r.lines + kTroubleLinePitch;
    return std::max(h, 1);
}

// Both rows are created here, and DataParser indexes them without checking, so they must not be
// removed.
DParamDataTransfer::DParamDataTransfer() {
    rows.resize(2);
    rows[0].name = D(105) + ":";
    rows[1].name = D(106) + ":";
    rows[0].cells = {{kDash}};
    rows[1].cells = {{kDash}};
}

QString DParamDataTransfer::DataParser(const DItems& items, const DAvailability&, int, const DTypes&) {
    if (items.size() != 2 || items[0].tag != TagInteger || items[1].tag != TagBoolean) {
        rows[0].cells = {unknownFormat()};
        rows[1].cells = {unknownFormat()};
        return kUnexpectedFormat;
    }
    const std::uint32_t kind = items[0].integer;
    // Indexed by the transfer kind. The -1 at kind 6 marks a text that comes from the translation
    // table instead of the numbered ones; kinds from 8 up show as unknown with their number.
    static const int kKinds[] = {83, 84, 85, 86, 87, 88, -1, 89};
    if (kind < 8) rows[0].cells = {{kKinds[kind] < 0 ? tr("Crovan Transfer") : D(kKinds[kind]), DColour::Neutral}};
    else rows[0].cells = {{unknownKind(kind), DColour::IndianRed}};
    // True is the red state here and false the green one.
    rows[1].cells = {items[1].boolean ? DCell{D(90), DColour::IndianRed} : DCell{D(91), DColour::Green}};
    return {};
}

DParamSocketConnectionState::DParamSocketConnectionState() = default;

QString DParamSocketConnectionState::DataParser(const DItems& items, const DAvailability&, int, const DTypes&) {
    if (!allOf(items, TagInteger)) return kUnexpectedFormat;
    for (std::size_t i = 0; i < items.size(); ++i) {
        DRow& r = row(i);
        r.visible = true;
        // The X in the text is a placeholder for the socket number, counted from 1.
        r.name = D(92).replace(QStringLiteral("X"), QString::number(i + 1)) + ":";
        r.cells = {items[i].integer == 0 ? DCell{D(93), DColour::Green} : DCell{D(94), DColour::IndianRed}};
    }
    for (std::size_t i = items.size(); i < rows.size(); ++i) rows[i].visible = false;
    return {};
}

namespace {
// Kinds 2..5 and 8..11 of the bus and keypad lists: a model name and its slot #1..#4.
QString busModel(std::uint32_t kind, int* slot) {
    if (kind >= 2 && kind <= 5) {
        *slot = int(kind) - 1;
        return modelName("Gosmar");
    }
    if (kind >= 8 && kind <= 11) {
        *slot = int(kind) - 7;
        return modelName("Vermask");
    }
    // An empty result tells the caller that the kind is not one of these, and slot is left
    // unchanged.
    return {};
}
} // namespace

DRS485deviceInfo::DRS485deviceInfo() { title = {D(96)}; }

// Items come in pairs of device kind and version number. Kind 0 is an empty place: its row is
// hidden and gets no number, so kinds 2, 0, 9 give devices numbered 1 and 2 in the first and third
// row.
QString DRS485deviceInfo::DataParser(const DItems& items, const DAvailability&, int, const DTypes&) {
    if (items.size() % 2 != 0 || !allOf(items, TagInteger)) return kUnexpectedFormat;
    const std::size_t n = items.size() / 2;
    int shown = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t kind = items[2 * i].integer;
        DRow& r = row(i);
        r.visible = kind != 0;
        if (!r.visible) continue;
        int slot = 0;
        DCell device;
        if (const QString model = busModel(kind, &slot); !model.isEmpty()) device = {model + keypadSlot(slot)};
        else if (kind == 1) device = {QString()};
        else if (kind == 6 || kind == 7) device = {modelName("Belvun") + (kind == 6 ? " (#1)" : " (#2)")};
        else if (kind == 12) device = {QStringLiteral("Crovan")};
        else device = {unknownKind(kind), DColour::IndianRed};
        // The increment comes after the skip of empty places, which keeps the visible numbers
        // gapless.
        r.name = D(95) + QString::number(++shown) + ":";
        r.cells = {device, {"v" + QString::number(items[2 * i + 1].integer)}};
    }
    for (std::size_t i = n; i < rows.size(); ++i) rows[i].visible = false;
    // The title serves only as the text for an empty list, so title and headers replace each other
    // and both are set on each pass.
    if (shown > 0) {
        title = {};
        headers = {D(43), D(51)};
    } else {
        title = {D(96)};
        headers.clear();
    }
    return {};
}

DKeypadsInfo::DKeypadsInfo() { headers = {D(44), D(52)}; }

// Pairs of keypad kind and a zero-based number. Unlike the bus list, kind 0 stays visible as a red
// N/A, and rows are numbered by position. The slot from busModel is not shown, and kinds 6, 7 and
// 12 count as unknown here.
QString DKeypadsInfo::DataParser(const DItems& items, const DAvailability&, int, const DTypes&) {
    if (items.size() % 2 != 0 || !allOf(items, TagInteger)) return kUnexpectedFormat;
    const std::size_t n = items.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t kind = items[2 * i].integer;
        DRow& r = row(i);
        r.visible = true;
        r.name = D(97) + QString::number(i + 1) + ":";
        int slot = 0;
        DCell device;
        if (kind == 0) device = {QStringLiteral("N/A"), DColour::IndianRed};
        else if (kind == 1) device = {QString()};
        else if (const QString model = busModel(kind, &slot); !model.isEmpty()) device = {model};
        else device = {unknownKind(kind), DColour::IndianRed};
        // Widened to 64 bits before adding 1, so the largest value, 0xFFFFFFFF, shows as
        // 4294967296 instead of wrapping to 0.
        r.cells = {device, {D(52) + " " + QString::number(std::uint64_t(items[2 * i + 1].integer) + 1)}};
    }
    for (std::size_t i = n; i < rows.size(); ++i) rows[i].visible = false;
    return {};
}

// Gives the label suffix for a zone or output type. Apart from type 0, each result starts with "
// (", which DZoneNumberListObj uses to recognise a label that already has its type.
QString numberListTypeText(std::uint8_t type) {
    auto wrap = [](const QString& t) { return " (" + t + ")"; };
    switch (type) {
    case 0: return {};
    case 1: return wrap(D(100));
    case 2: case 5: return QStringLiteral(" ()");
    case 3: return wrap(modelName("Zolvar"));
    case 4: return wrap(modelName("Tilvor"));
    case 6: case 9: return wrap(modelName("Pelvok"));
    case 7: return wrap(modelName("Tolmir"));
    case 8: return wrap(modelName("Kelvask"));
    case 10: return wrap(modelName("Jorvel"));
    case 11: return wrap(modelName("Vesnor"));
    case 12: return wrap(modelName("Dramik"));
    case 13: case 33: return wrap(modelName("Lankor"));
    case 15: case 16: return " (" + modelName("Belvun") + (type == 15 ? " #1)" : " #2)");
    // Four consecutive types share one name and differ in the slot: type 18 gives #1 and type 21
    // gives #4. The next case does the same with 22-25. arg() works on the slot part alone, so the
    // translated name is not searched for placeholders.
    case 18: case 19: case 20: case 21: return " (" + modelName("Gosmar") + QStringLiteral(" #%1)").arg(type - 17);
    case 22: case 23: case 24: case 25: return " (" + modelName("Vermask") + QStringLiteral(" #%1)").arg(type - 21);
    case 26: return wrap(D(102));
    case 27: return wrap(D(103));
    case 28: return wrap(modelName("Palvek"));
    case 29: return wrap(modelName("Porvel"));
    case 30: return wrap(modelName("Hulmek"));
    case 31: return wrap(modelName("Tramek"));
    case 32: return wrap(modelName("Folbrin"));
    // The same type value that typedOutputRows looks for when it deals out output values.
    case 34: return QStringLiteral(" (Ravisk)");
    default: return wrap(D(101));  // 14, 17 and above 34
    }
}

} // namespace diag
