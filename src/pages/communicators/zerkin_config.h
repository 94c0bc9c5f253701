#pragma once
// The Zerkin configuration: the parameter-list read (blob check, item load, items -> MAIN), the
// whole-image read, the write build of either form, and the .CFG files (always whole images).
#include "core/device_page_record.h"
#include "pages/common/page_host.h"
#include "pages/communicators/wendar_config.h"
#include "pages/communicators/zerkin_blob.h"
#include "pages/communicators/zerkin_main.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct ZerkinContext {
    SharedBuffer& buf;
    CIDMsgObjZerkin_MAIN& main;
    PageHost& host;
    WendarSections* sections = nullptr;  // the page's seven loaders and savers; null headless
    // The tag an old-format write carries (the new format sends back the stored one).
    std::uint32_t oldFormatTag = 0;
    // The item lists of connection 0 (USB) and 1 (remote), from one loaded read to the next.
    ParamList m_usbParamList;
    ParamList m_remoteParamList;
    // A read's items until the copy into MAIN succeeded, and the decoded length of its blob.
    ParamList pending[2];
    bool pendingLoaded[2] = {false, false};
    std::size_t decodedLength[2] = {0, 0};
    bool notFromDevice = false;

    ParamList& list(int connection) { return connection == kRemoteRecord ? m_remoteParamList : m_usbParamList; }
};

inline constexpr int kZerkinCode = 22;

// The device's escaped chunks unescaped into the cleared receive area; the decoded length
// (remembered for the header check of connection 0).
int decodeZerkinChunks(ZerkinContext& ctx, std::span<const std::uint8_t> escaped);

// The blob in the receive area: header within the decoded bytes, CRC-32 of the covered bytes.
// A mismatch shows "Config crc is corrupted. Please try to reconnect device." and posts state 20.
// The tag goes to the record's ParamListTag when the blob holds.
bool parseParamConfigData(ZerkinContext& ctx, int connection);

// The blob's items into the connection's pending list (the shown list changes only when the
// copy into MAIN succeeds). False for no items or a malformed list (logged).
bool loadParamList(ZerkinContext& ctx, int connection);

// The remote read of a parameter list: the received blob (record 1's AnnouncedSize bytes, bounded
// by the receive area, no line escapes) already in the receive area, checked and loaded into the
// pending list. A list that does not load shows "Unable to load config."; false on any failure.
bool loadRemoteParamBlob(ZerkinContext& ctx);

// The read copy of the connection: a parameter list (WriteProtocol 0 or 1) goes through the map
// into a scratch MAIN, committed with its list only when the map succeeded; a whole image is
// size-checked against its layout. Then the section loaders and ValueChangeAuto 3. 0 on success.
int zerkin_VarOut(ZerkinContext& ctx, int layoutIndex, int connection);

// The whole-image write build: savers, MAIN -> TransmitArea and the connection's ConfigImage.
// The size, 0 outside 0..5.
int ConfigToDataBufZerkin(ZerkinContext& ctx, int layoutIndex, int connection);

// The list-form write build: savers, MAIN -> items, then the blob of the modified items into
// the cleared receive area. The blob length, 0 when nothing is to be written.
int prepareWriteableZerkinParams(ZerkinContext& ctx, int connection);

// The write build of the connection's form: the whole image, or the list blob, escaped into the
// transmit area for USB and put into ConfigImage for the remote write. The size, 0 for nothing.
int buildZerkinWrite(ZerkinContext& ctx, int connection);

// The configuration file: "dev=22;" "ver=" "verFw=" "con=" + the whole image of the index.
void save_config_zerkin(ZerkinContext& ctx);
void load_config_zerkin(ZerkinContext& ctx);
bool saveZerkinConfigTo(ZerkinContext& ctx, const QString& path, QString* error);
void loadZerkinConfigBytes(ZerkinContext& ctx, const QByteArray& bytes, qint64 fileSize = -1);
std::optional<int> zerkinFileLayout(const QByteArray& bytes);
