#pragma once
// The daily USB connection log: "Log Files/Log/USB_Log_<yyyy>.<mm>.<dd>.txt" in the program
// folder. Each write appends "HH:MM:SS->   " and the whole text handed over; a failed write is
// ignored (the log must never stop the link).
#include <QDateTime>
#include <QString>

QString usbLogFolder();
QString usbLogFileName(const QDate& day);
QString usbLogLinePrefix(const QTime& time);

void appendToUsbLogFile(const QString& text, const QDateTime& when);
