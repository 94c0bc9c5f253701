/*
 * Builds the label for a Wendar layout index and parses an identification answer into a device
 * record, logging a text it cannot split.
 */
#include "pages/communicators/wendar_versions.h"

#include "core/error_log.h"

#include <QString>

QString wendarVersionLabel(int layoutIndex, bool lowerCaseV) {
    if (layoutIndex < 0 || layoutIndex > 11 || layoutIndex == 7) return {};
    // Index 7 has no layout, so later minors sit one lower: 8 gives "V4.07.xx", 11 gives
    // "V4.10.xx".
    const int minor = layoutIndex < 7 ? layoutIndex : layoutIndex - 1;
    return QString(lowerCaseV ? QStringLiteral("v4.") : QStringLiteral("V4.")) +
           QStringLiteral("%1.xx").arg(minor, 2, 10, QLatin1Char('0'));
}

bool VersionParserWendar(std::string_view answer, DevicePageRecord& record, bool usbConnection) {
    if (!parseFwVersion(answer))
        ErrorToFile("VersionParserWendar: version not understood: " +
                    QString::fromLatin1(answer.data(), qsizetype(answer.size())).trimmed());
    return parseVersionInto(answer, Vertions_Wendar, record, usbConnection, [](int, const FwVersion&) {});
}
