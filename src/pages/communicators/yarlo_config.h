#pragma once
// The Yarlo configuration: the read copy with its size check, the write build into the record's
// image, and the .CFG files with their text header.
#include "core/device_page_record.h"
#include "pages/common/page_host.h"
#include "pages/communicators/wendar_config.h"
#include "pages/communicators/yarlo_main.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct YarloContext {
    SharedBuffer& buf;
    CIDMsgObjYarlo_MAIN& main;
    PageHost& host;
    WendarSections* sections = nullptr;  // the page's seven loaders and savers; null headless
    // Set while the section loaders run for a file or for the page refresh after a build: the
    // loaded configuration password is then not taken as the remembered one.
    bool notFromDevice = false;
};

inline constexpr int kYarloCode = 15;

// ReceiveArea -> MAIN for the layout, after the size check against the shown record's
// AnnouncedSize (every layout, the remote page too); then the section loaders and
// ValueChangeAuto 3. 0 on success, 1 when the size does not match (nothing changes; the box
// names the expected size on the USB page).
int yarlo_VarOut(YarloContext& ctx, int layoutIndex);

// The section savers, then MAIN -> TransmitArea and into the ConfigImage of the connection's
// record; the image size, 0 outside 0..19 (nothing copied). For 18 and 19 the built image is
// read back into MAIN and the page, so that it shows what will be written.
int ConfigToDataBufYarlo(YarloContext& ctx, int layoutIndex, int connection);

// Channel bytes of an image of `fromLayout` as `toLayout` stores them: layout 0 keeps 0 "IP"
// and 1 "CSD", the later ones 2 "IP 1" and 6 "CSD".
void convertYarloChannels(CIDMsgObjYarlo_MAIN& main, int fromLayout, int toLayout);

// The configuration file: "dev=15;" "ver=" "verFw=" "con=" + image. A headerless file is tried
// newest layout first.
void save_config_yarlo(YarloContext& ctx);
void load_config_yarlo(YarloContext& ctx);
bool saveYarloConfigTo(YarloContext& ctx, const QString& path, QString* error);
void loadYarloConfigBytes(YarloContext& ctx, const QByteArray& bytes, qint64 fileSize = -1);
// The layout the file's bytes are, if any (the header's index only, else newest first).
std::optional<int> yarloFileLayout(const QByteArray& bytes);
