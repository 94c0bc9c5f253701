#pragma once
// The Ubrel's text protocol and configuration file, without a port or a window: the read answer's
// check and decoding, the write lines, the identification answer, the file's bytes.
#include "pages/communicators/ubrel_main.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace ubrel {

inline constexpr int kImageSize = int(sizeof(CIDMsgObj));
inline constexpr int kEepromAddress = 260;
inline constexpr int kWriteLineBytes = 16;
inline constexpr int kFileSize = kImageSize + 5; // the image, "ubrl" and a NUL
inline constexpr char kFileMagic[] = "ubrl";
inline constexpr int kFileMaxRead = 20480;

QByteArray versionCommand();    // "getvertion\r"
QByteArray readCommand();       // "readeep:260,1124\r"
QByteArray refreshCommand();    // "refreshobj\r"
QByteArray resetCommand();      // "formatrecords\r"

// An identification answer starts with "TEL" and holds a blank.
bool isVersionAnswer(const QByteArray& line);
// The answer without its line end, cut to 19 characters.
QByteArray versionText(const QByteArray& line);

// A read answer: "readeep:" and exactly 2,248 hex digits before a CR. The decoded image, or
// none when the answer has another shape (it is ignored).
std::optional<QByteArray> parseReadAnswer(const QByteArray& line);

// The image as write lines: "writeeep:" address "," count "," upper-case hex "\r", 16 bytes a
// line from address 260 (the last line the 4 remaining bytes at 1380).
QList<QByteArray> writeLines(const CIDMsgObj& image);

// The configuration file: the image, "ubrl" and a NUL.
QByteArray fileBytes(const CIDMsgObj& image);
// The image of a file's bytes (at most 20,480 read), when "ubrl" follows its first 1,124 bytes.
std::optional<QByteArray> fileImage(const QByteArray& bytes);

} // namespace ubrel
