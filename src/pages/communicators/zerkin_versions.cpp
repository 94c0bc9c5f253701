/*
 * Turns Zerkin layout indexes into display texts and fills a device record from an identification
 * answer. The table match runs first; the fallback to index 5 runs when no row matched.
 */
#include "pages/communicators/zerkin_versions.h"

#include "core/error_log.h"

QString zerkinVersionLabel(int layoutIndex) {
    if (layoutIndex < 0 || layoutIndex >= int(Vertions_Zerkin.size())) return {};
    // Index 3 gives "V01.03.xx": the number is two digits wide, filled with zeros.
    return QStringLiteral("V01.%1.xx").arg(layoutIndex, 2, 10, QLatin1Char('0'));
}

QString zerkinFirmwareText(int layoutIndex) {
    if (layoutIndex < 0 || layoutIndex >= int(Vertions_Zerkin.size())) return {};
    return QStringLiteral("v1.%1.xx").arg(layoutIndex, 2, 10, QLatin1Char('0'));
}

bool VersionParserZerkin(std::string_view answer, DevicePageRecord& record, bool usbConnection) {
    const auto version = parseFwVersion(answer);
    if (!version)
        ErrorToFile("VersionParserZerkin: version not understood: " +
                    QString::fromLatin1(answer.data(), qsizetype(answer.size())).trimmed());
    const std::string_view after = versionTextAfterV(answer);
    record.ModelVariant = after.find("2G") != std::string_view::npos ? 1 : 0;
    record.SlFlag = 0;
    bool matched = parseVersionInto(answer, Vertions_Zerkin, record, usbConnection, [&record](int row, const FwVersion& v) {
        record.FeatureLevel = row >= 1 && v.minor >= 3 && v.build >= 1 ? 1 : 0;
    });
    // The test of version stands before its use, since an answer that could not be parsed holds no
    // value to read. A parsed 1.0.2 without a matching row stays refused.
    if (!matched && version && (version->major > 1 || version->minor > 0 || version->build >= 3)) {
        record.LayoutIndex = 5;
        record.VersionKnown = 1;
        matched = true;
    }
    return matched;
}
