#pragma once
// File filters as the system writes them ("Config Files (*.CFG)|*.CFG|All Files (*.*)|*.*":
// caption and pattern pairs separated by "|") in the toolkit's form, and the extension a save
// adds to a name without one.
#include <QString>
#include <QStringList>

// One entry per caption: "Config Files (*.CFG *.cfg)", "All Files (*)". An extension matches in
// upper and lower case; "*.*" matches every file, also one without a dot.
QStringList nameFiltersOf(const QString& filter);
// The extension of the first entry ("CFG"); empty when it has none.
QString defaultSuffixOf(const QString& filter);
// The path with "." + suffix added when its file name has no extension.
QString withDefaultSuffix(const QString& path, const QString& suffix);
