#include "pages/alarm_panels/talvane_audio.h"

#include "core/error_log.h"
#include "texts/text_tables.h"

#include <algorithm>

namespace {

bool validConnection(int c) { return c == TalvaneAudioLists::kUsb || c == TalvaneAudioLists::kRemote; }

void sortNumerically(QStringList& l) {
    std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
}

} // namespace

TalvaneAudioLists& talvaneAudioLists() {
    static TalvaneAudioLists lists;
    return lists;
}

const QStringList& TalvaneAudioLists::list(int connection) const {
    static const QStringList none;
    return validConnection(connection) ? lists_[std::size_t(connection)] : none;
}

void TalvaneAudioLists::PrepareFullAudioList(int connection) {
    if (!validConnection(connection)) return;
    try {
        QStringList& l = lists_[std::size_t(connection)];
        l.clear();
        for (int n = 1; n <= kMessages; ++n) l << QString::number(n);
        RenewColumnAudioList(connection);
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("PrepareFullAudioList: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TalvaneAudioLists::RenewColumnAudioList(int connection) {
    if (!validConnection(connection) || !page_.columns) return;
    try {
        page_.columns(connection, lists_[std::size_t(connection)]);
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("RenewColumnAudioList: %1").arg(QString::fromUtf8(e.what())));
    }
}

void TalvaneAudioLists::RenewAudioList(int action, int messageIndex, int connection) {
    if (!validConnection(connection) || messageIndex < 0 || messageIndex >= kMessages) return;
    if (!page_.deviceCode || page_.deviceCode(connection) != 14) return;
    try {
        QStringList& l = lists_[std::size_t(connection)];
        const QString number = QString::number(messageIndex + 1);
        if (action == 1) {
            if (!l.contains(number)) l << number;
            sortNumerically(l);
            RenewColumnAudioList(connection);
        } else if (action == 0) {
            l.removeAll(number);
            RenewColumnAudioList(connection);
            const bool shown = page_.shownConnection && page_.shownConnection() == connection &&
                               page_.talvaneShown && page_.talvaneShown();
            if (shown && page_.clearCells) page_.clearCells(number);
        }
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("RenewAudioList: %1").arg(QString::fromUtf8(e.what())));
    }
}

int TalvaneAudioLists::LetAudioToDelete(int messageIndex) {
    if (!page_.talvaneShown || !page_.talvaneShown() || !page_.zonesUsing) return 1;
    const std::vector<int> zones = page_.zonesUsing(QString::number(messageIndex + 1));
    if (zones.empty()) return 1;
    QStringList numbers;
    for (int z : zones) numbers << QString::number(z);
    const QString text = texts::field("audioIsUsed_str") + QStringLiteral(": ") + numbers.join(QStringLiteral(", ")) +
                         QStringLiteral(". ") + QStringLiteral("\n\n") + texts::field("proceed_str");
    if (!page_.askYesNo) return 1;
    return page_.askYesNo(text, texts::field("information_str")) ? 1 : 0;
}
