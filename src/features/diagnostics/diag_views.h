#pragma once
// The value views of the diagnostic objects, without widgets: each view turns an answer's items
// into rows of (text, colour) cells, row visibility and buttons, which the window draws as they
// are. Availability comes from another object (a Bool's shown value, a number list's presence),
// types from a number list's type bytes.
#include "features/diagnostics/diag_packet.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace diag {

enum class DColour { Neutral, Green, IndianRed, Blue };

struct DCell {
    QString text;
    DColour colour = DColour::Neutral;
};

struct DButton {
    QString text;
    bool visible = false;
    bool enabled = false;
};

struct DRow {
    QString name;              // the row's label (empty for a bare column)
    std::vector<DCell> cells;  // its values, one per column
    bool visible = true;
    int lines = 1;             // a trouble row grows with its lines
    DButton button;
};

using DItems = std::vector<DiagItem>;
using DAvailability = std::vector<bool>;
using DTypes = std::vector<std::uint8_t>;

inline constexpr int kOneRowHeight = 23;
inline constexpr int kListRowPitch = 23;  // a 13 pixel label and 10 pixels to the next
inline constexpr int kTroubleLinePitch = 14;
inline constexpr char kUnexpectedFormat[] = "Unexpected format";

// One view. DataParser takes an answer's items and returns "Unexpected format" when they do not
// have the view's form (the text is not shown), else an empty text.
class DParamView {
public:
    virtual ~DParamView() = default;
    virtual QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                               const DTypes& types) = 0;
    virtual bool oneRow() const { return false; }
    // The height the view needs in its panel.
    virtual int height() const;

    DCell title;  // the line on top of a list (empty: none)
    std::vector<QString> headers;  // column headers under the title (empty: none)
    std::vector<DRow> rows;
    // What the view remembers for the objects that take their availability and types from it.
    std::optional<DAvailability> shownValues;
    DTypes types;

protected:
    DRow& row(std::size_t i);  // created on demand and kept
};

// ---- one-row views: a name label and a value label ("--" until the first answer)
class DParamBaseOneRowInfo : public DParamView {
public:
    explicit DParamBaseOneRowInfo(const QString& name);
    bool oneRow() const override { return true; }
    int height() const override { return kOneRowHeight; }
    DCell& value() { return rows[0].cells[0]; }
    const DCell& value() const { return rows[0].cells[0]; }

protected:
    // Exactly one item of the tag, else "-unknown format-" in indian red; nullptr then.
    const DiagItem* single(const DItems& items, ItemTag tag);
};

class DParamBaseBool final : public DParamBaseOneRowInfo {
public:
    DParamBaseBool(const QString& name, QString trueText, QString falseText, bool inverted);
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;

private:
    QString true_, false_;
    bool inverted_;
};

class DParamBaseFloat final : public DParamBaseOneRowInfo {
public:
    DParamBaseFloat(const QString& name, QString unit);
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;
    // The Refresh button of the object's method (0x103).
    void AddButtonForMethod();
    bool hasMethod() const { return hasMethod_; }

private:
    QString unit_;
    bool hasMethod_ = false;
};

class DParamBaseInt final : public DParamBaseOneRowInfo {
public:
    // divisor 1000 shows thousandths; true/false texts replace the number.
    DParamBaseInt(const QString& name, QString unit, int divisor, QString trueText = {}, QString falseText = {});
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;

private:
    QString unit_;
    int divisor_;
    QString true_, false_;
};

class DParamBaseString final : public DParamBaseOneRowInfo {
public:
    DParamBaseString(const QString& name, int unicodeBase);
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;

private:
    int unicodeBase_;
};

// ---- list views: a title line, optional headers, one row per entry
class DOutputStateListObj final : public DParamView {
public:
    explicit DOutputStateListObj(const QString& title);
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;
    // The new state a click on row i asks for: true when its button reads Turn ON.
    bool turnsOn(std::size_t i) const;
};

class DZoneStateListObj final : public DParamView {
public:
    explicit DZoneStateListObj(const QString& title);
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;
};

// Presence (BOOLEAN list) or types (one OCTET STRING); both are remembered.
class DZoneNumberListObj final : public DParamView {
public:
    DZoneNumberListObj(const QString& title, QString prefix);
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;

private:
    void applyTypes();
    QString prefix_;
};

class DZoneVoltageListObj final : public DParamView {
public:
    explicit DZoneVoltageListObj(const QString& title);
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;
};

class DOutputVoltageListObj final : public DParamView {
public:
    DOutputVoltageListObj(const QString& title, QString unit);
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;

private:
    QString unit_;
};

class DOutputFaultsListObj final : public DParamView {
public:
    explicit DOutputFaultsListObj(const QString& title);
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;
};

// Temperatures in tenths of a degree, signed; -850 means no sensor.
class DParamArrayInt final : public DParamView {
public:
    DParamArrayInt(QString rowName, QString groupText, QString unit);
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;

private:
    QString rowName_, group_, unit_;
};

class DPartitionStateListObj final : public DParamView {
public:
    explicit DPartitionStateListObj(int unicodeBase);
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;

private:
    int unicodeBase_;
};

class DPartitionCountDownListObj final : public DParamView {
public:
    DPartitionCountDownListObj();
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;
};

class DPartitionAlarmStateListObj final : public DParamView {
public:
    DPartitionAlarmStateListObj();
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;
};

class DParamTroublesList final : public DParamView {
public:
    DParamTroublesList();
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;
    int height() const override;
};

class DParamDataTransfer final : public DParamView {
public:
    DParamDataTransfer();
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;
};

class DParamSocketConnectionState final : public DParamView {
public:
    DParamSocketConnectionState();
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;
};

class DRS485deviceInfo final : public DParamView {
public:
    DRS485deviceInfo();
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;
};

class DKeypadsInfo final : public DParamView {
public:
    DKeypadsInfo();
    QString DataParser(const DItems& items, const DAvailability& availability, int answerType,
                       const DTypes& types) override;
};

// " (" + text + ")" of a number-list type byte; empty for type 0 (the row is left as it is).
QString numberListTypeText(std::uint8_t type);
// The "* text." lines of a trouble bit set, or "No Faults detected." for zero.
QString troubleLines(std::uint32_t bits, int* lineCount = nullptr);

} // namespace diag
