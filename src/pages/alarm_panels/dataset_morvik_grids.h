#pragma once
// MorvikGrids over the main window's data set: each table of the Morvik page is a DataTable of
// "NewDataSet", addressed by its column names. Choice cells keep their code in the code role and
// their text as the value, so what the grid shows and what is saved are one and the same row.
#include "core/dataset/data_table.h"
#include "pages/alarm_panels/morvik_sections.h"

#include <QStringList>

class DataSetMorvikGrids : public MorvikGrids {
public:
    explicit DataSetMorvikGrids(DataSet& dataSet) : ds_(dataSet) {}

    // Runs before every save (a grid that is being edited commits it).
    std::function<void()> onCommitEdits;

    void commitEdits() override { if (onCommitEdits) onCommitEdits(); }
    void setZones(morvik_tables::ZoneTable table, int keypad, const std::vector<morvik_tables::ZoneRow>& rows) override;
    std::vector<morvik_tables::ZoneRow> zones(morvik_tables::ZoneTable table, int keypad) const override;
    void setOutputs(morvik_tables::OutputTable table, const std::vector<morvik_tables::OutputRow>& rows) override;
    std::vector<morvik_tables::OutputRow> outputs(morvik_tables::OutputTable table) const override;
    void setRules(const std::vector<morvik_tables::RuleRow>& rows) override;
    std::vector<morvik_tables::RuleRow> rules() const override;
    void setSchedulers(const std::vector<morvik_tables::SchedulerRow>& rows) override;
    std::vector<morvik_tables::SchedulerRow> schedulers() const override;
    void setConditions(const std::vector<morvik_tables::ConditionRow>& rows) override;
    std::vector<morvik_tables::ConditionRow> conditions() const override;
    void setUserCodes(const std::vector<UserCode>& rows) override;
    std::vector<UserCode> userCodes() const override;
    void setNotificationBits(const std::vector<bool>& rows) override;
    std::vector<bool> notificationBits() const override;
    void setCidBits(const std::vector<bool>& rows) override;
    std::vector<bool> cidBits() const override;
    void setWirelessIds(const QStringList& ids) override { wirelessIds_ = ids; }
    void setSensorSettings(const std::vector<morvik_tables::SensorSettingsRow>& motion,
                           const std::vector<morvik_tables::SensorSettingsRow>& smoke) override;
    std::vector<morvik_tables::SensorSettingsRow> sensorSettings(bool smoke) const override;
    void setPartitionChoices(const QStringList& names) override { partitions_ = names; }

    const QStringList& wirelessIds() const { return wirelessIds_; }
    const QStringList& partitionChoices() const { return partitions_; }

    // The data-set table of a zone table ("Table4", "Table10".."Table13", "Table14", "Table19", "Table5").
    static QString zoneTableName(morvik_tables::ZoneTable table, int keypad);
    // The columns of a zone table that a zone-type change touches.
    struct TypeColumns {
        QString number, type, entryDelay, alarmCount;
    };
    static TypeColumns typeColumns(morvik_tables::ZoneTable table, int keypad);

private:
    DataSet& ds_;
    QStringList wirelessIds_;
    QStringList partitions_;
};

// English row texts of the SMS notification grid (14) and the Contact ID event grid (11).
const QStringList& morvikNotificationEvents();
const QStringList& morvikCidEvents();
