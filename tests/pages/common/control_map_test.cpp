// The binder's choice-index rows: a stored index the choice lacks selects the first entry and
// says so in the error log.
#include "pages/common/control_map.h"

#include "core/error_log.h"
#include "core/helpers/control_access.h"
#include "core/paths.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(ControlMapChoiceIndex, AStoredIndexTheChoiceLacksSelectsTheFirstAndIsLogged) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    const ControlMapRow rows[] = {{"cmbKeypadPartition", FieldRef{0, 1, FieldType::U8}, LayoutSet::all(), Conv::ChoiceIndex}};
    const struct {
        std::uint8_t stored;
        int shown;
        bool logged;
    } kCases[] = {{1, 1, false}, {2, 0, true}, {255, 0, true}};
    for (const auto& c : kCases) {
        MapControlAccess controls;
        controls.addChoice("cmbKeypadPartition", {"Partition 1", "Partition 2"});
        const std::array<std::uint8_t, 1> main{c.stored};
        QFile::remove(errorLogFileName(QDateTime::currentDateTime()));
        loadRows(rows, main.data(), controls, BindContext{});
        EXPECT_EQ(controls.index("cmbKeypadPartition"), c.shown) << int(c.stored);
        QFile f(errorLogFileName(QDateTime::currentDateTime()));
        const QString log = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        EXPECT_EQ(log.contains("cmbKeypadPartition: no entry " + QString::number(c.stored)), c.logged) << log.toStdString();
    }
}

} // namespace
