#pragma once
// The Quenta's sections on the wireless-panel controls: main settings, management, zones and the
// monitoring-station settings, each a control map over QuentaSettings plus the rules a map cannot
// say. The controls are reached through ControlAccess, the users table through QuentaSectionEnv.
#include "core/device_page_record.h"
#include "core/helpers/control_access.h"
#include "pages/common/control_map.h"
#include "pages/legacy/quenta_image.h"

#include <QStringList>

#include <functional>
#include <span>
#include <vector>

struct QuentaSectionEnv {
    std::function<DevicePageRecord&()> record;
    std::function<bool()> loadingConfig = {};
    // The five user numbers of the users table, as shown, and back.
    std::function<void(const QStringList& numbers)> setUsers = {};
    std::function<QStringList()> users = {};
    std::function<void(const QString& tabPage, bool shown)> showTab = {};
    QString factorySmsPassword;
};

// The SMS languages of the Quenta.
inline constexpr const char* kQuentaLanguages = ":lt,ru,en,ee,lv,de,fi,fr,sp,sk,cz,is";

class QuentaSections {
public:
    QuentaSections(QuentaSettings& s, ControlAccess& controls, QuentaSectionEnv env);

    // quenta_RefreshValues / quenta_RenewVaiables: main settings, management, zones, MS settings.
    void loadAll();
    void saveAll();

    static std::span<const ControlMapRow> rows();

private:
    int layout() const;
    BindContext bind() const;
    QuentaSettings& s_;
    ControlAccess& c_;
    QuentaSectionEnv env_;
};
