#pragma once
// The Velmora, Sokira and Ferlan configuration files: the bare image of a layout (no header). Save builds
// the page's layout; load finds the layout by the marker at size - 4 and copies it into MAIN.
#include "pages/wireless_panels/ferlan_model.h"
#include "pages/wireless_panels/wireless_config.h"

#include <QByteArray>
#include <QString>

// The menu's Save and Load (file dialogs, errors shown and logged).
void save_config_Velmora(VelmoraContext& ctx, int connection);
void load_config_Velmora(VelmoraContext& ctx, int connection);
void save_config_Sokira(SokiraContext& ctx, int connection);
void load_config_Sokira(SokiraContext& ctx, int connection);

// The steps without dialogs. Save: false with the reason in `error`. Load: the bytes of the file
// (at most 20,480 are looked at); a Sokira image whose CRC does not match changes nothing.
bool saveVelmoraConfigTo(VelmoraContext& ctx, int connection, const QString& path, QString* error);
bool saveSokiraConfigTo(SokiraContext& ctx, int connection, const QString& path, QString* error);
void loadVelmoraConfigBytes(VelmoraContext& ctx, int connection, const QByteArray& bytes);
void loadSokiraConfigBytes(SokiraContext& ctx, int connection, const QByteArray& bytes);

// The Ferlan's files, the same way (no CRC; the markers tried in ferlanCfgRules' order).
void save_config_Ferlan(FerlanContext& ctx, int connection);
void load_config_Ferlan(FerlanContext& ctx, int connection);
bool saveFerlanConfigTo(FerlanContext& ctx, int connection, const QString& path, QString* error);
void loadFerlanConfigBytes(FerlanContext& ctx, int connection, const QByteArray& bytes);
