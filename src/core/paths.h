#pragma once
// Where the program keeps its files: the program folder holds Resources/ and Log Files/.
// A portable install uses the executable's folder; when that folder is not writable (a system
// install) a per-user folder is used instead, filled from the installed Resources on first start.
#include <QString>

namespace paths {

// Decide the program folder once at start-up (call after QCoreApplication exists).
void initProgramFolder();

// Tests and tools point the program at a folder of their own.
void setProgramFolder(const QString& folder);

QString programFolder();
// "Resources/<name>" inside the program folder; names keep their spelling and case.
QString resourcePath(const QString& name);
QString resourcesFolder();

} // namespace paths
