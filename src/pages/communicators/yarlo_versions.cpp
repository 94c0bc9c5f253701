/*
 * Builds version texts from a layout index and fills a device record from an identification
 * answer. The texts and the parser share one version table; the parser takes the variant marks out
 * of the third version part itself and leaves matching a row to parseVersionInto.
 */
#include "pages/communicators/yarlo_versions.h"

#include "core/error_log.h"

QString yarloVersionLabel(int layoutIndex) {
    if (layoutIndex < 0 || layoutIndex >= int(Vertions_Yarlo.size())) return {};
    return QStringLiteral("V01.%1.xx").arg(layoutIndex, 2, 10, QLatin1Char('0'));
}

QString yarloFirmwareText(int layoutIndex) {
    if (layoutIndex < 0 || layoutIndex >= int(Vertions_Yarlo.size())) return {};
    return QStringLiteral("v1.%1.xx").arg(layoutIndex, 2, 10, QLatin1Char('0'));
}

bool VersionParserYarlo(std::string_view answer, DevicePageRecord& record, bool usbConnection) {
    // Only logged: parsing goes on, and the result is what parseVersionInto returns.
    if (!parseFwVersion(answer))
        ErrorToFile("VersionParserYarlo: version not understood: " +
                    QString::fromLatin1(answer.data(), qsizetype(answer.size())).trimmed());
    // The third part of the version names the hardware variant and the SL build.
    const std::string_view after = versionTextAfterV(answer);
    const QString text = QString::fromLatin1(after.data(), qsizetype(after.size()));
    const QString third = text.section(QLatin1Char('.'), 2, 2);
    record.HwVariant = third.contains(QLatin1String("HW3")) ? 3 : third.contains(QLatin1String("HW6")) ? 6 : 0;
    record.SlFlag = third.contains(QLatin1String("SL")) ? 1 : 0;
    return parseVersionInto(answer, Vertions_Yarlo, record, usbConnection, [&record](int row, const FwVersion& v) {
        // Row 12 with build 1 gives 1; row 13 gives 0 for any build.
        record.FeatureLevel = (row == 12 || row >= 19) && v.build >= 1 ? 1 : 0;
    });
}
