#pragma once
// The Talvane voice-message track lists: per connection (0 USB, 1 remote) the numbers "1".."16"
// of the messages the panel holds, kept in numeric order. The track columns of the zone grids
// offer none and these numbers; the page shown registers how its columns and cells follow.
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class TalvaneAudioLists {
public:
    static constexpr int kUsb = 0;
    static constexpr int kRemote = 1;
    static constexpr int kMessages = 16;

    const QStringList& list(int connection) const;

    // Every message present, then the columns rebuilt.
    void PrepareFullAudioList(int connection);
    // The track columns' choices from the connection's list.
    void RenewColumnAudioList(int connection);
    // Action 1: message index + 1 is present; 0: it is gone (its cells on the page shown become
    // none). Only for a Talvane on that connection.
    void RenewAudioList(int action, int messageIndex, int connection);
    // 1: go on with deleting message index + 1; 0: the user stopped it.
    int LetAudioToDelete(int messageIndex);

    // What the page and window supply (unset: nothing follows).
    struct Page {
        std::function<int(int connection)> deviceCode;       // the connection record's DeviceCode
        std::function<int()> shownConnection;                // the connection the page shows
        std::function<bool()> talvaneShown;                  // the page shown is a Talvane's
        std::function<void(int connection, const QStringList& numbers)> columns;
        std::function<void(const QString& number)> clearCells;
        std::function<std::vector<int>(const QString& number)> zonesUsing;
        std::function<bool(const QString& text, const QString& title)> askYesNo;
        const void* owner = nullptr;
    };
    void setPage(Page page) { page_ = std::move(page); }
    // Forgets the page when `owner` set it.
    void clearPage(const void* owner) {
        if (page_.owner == owner) page_ = Page{};
    }

private:
    std::array<QStringList, 2> lists_;
    Page page_;
};

// The lists of the running program; the window's start-up fills both.
TalvaneAudioLists& talvaneAudioLists();
