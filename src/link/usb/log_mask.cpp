#include "link/usb/log_mask.h"

#include <algorithm>

namespace usb {
namespace {

// Commands whose value is a password, a PIN or a code, in any letter case.
constexpr const char* kSecretPrefixes[] = {
    "cfgpsw:", "EnterPin:", "tampclear:", "disarm:", "iButton:", "usernst:", "SMSPassword:", "gprstest:",
};

// The controllers' commands carry their SMS password first ("ropen:<pw>,system.log"): the value
// ends at a "," or the line end ("ropen:" carries one only before its ","). Their answers
// ("getdata:psw", "writeconfig:ok") are whole words.
constexpr const char* kControllerPrefixes[] = {
    "getdata:", "writeconfig:", "ropen:", "clearlog:", "diag_log_clear:", "writeparam:",
};
constexpr const char* kControllerAnswers[] = {"ok", "psw", "wrong psw", "error"};

// Values that are a device's result, not a secret.
constexpr const char* kResultWords[] = {"ok", "OK", "error", "ERROR", "Err", "new"};

bool isResult(const QString& s, int at) {
    for (const char* w : kResultWords)
        if (s.mid(at).startsWith(QLatin1String(w))) return true;
    return false;
}

bool lineEnd(QChar c) { return c == '\r' || c == '\n' || c == QChar(0); }

void maskControllerPassword(QString& out, const char* prefix) {
    const QLatin1String p(prefix);
    int from = 0;
    while ((from = out.indexOf(p, from, Qt::CaseInsensitive)) >= 0) {
        const int start = from + p.size();
        int end = start;
        while (end < out.size() && !lineEnd(out[end]) && out[end] != ',') ++end;
        // "ropen:system.log" of the panels names a file, no password.
        const bool fileOnly = p == QLatin1String("ropen:") && (end >= out.size() || out[end] != ',');
        bool answer = fileOnly;
        const QString value = out.mid(start, end - start);
        for (const char* w : kControllerAnswers) answer = answer || value == QLatin1String(w);
        // The users database's "writeparam:" n "," password (two fields) carries the password
        // second; the count stays readable.
        if (p == QLatin1String("writeparam:") && end < out.size() && out[end] == ',' && !answer) {
            int last = end + 1;
            while (last < out.size() && !lineEnd(out[last]) && out[last] != ',') ++last;
            if (last > end + 1 && (last >= out.size() || out[last] != ',')) {
                out.replace(end + 1, last - end - 1, QStringLiteral("***"));
                from = end + 4;
                continue;
            }
        }
        if (end > start && !answer) out.replace(start, end - start, QStringLiteral("***"));
        from = start;
    }
}

// Lines that carry configuration-image bytes, and with them the image's passwords and codes:
// the read dump's hex chunks (the last one too), the parameter-list read's chunks, the hex-line
// write and the two block writes. What comes before the
// data (chunk index, offset and count, block size) stays readable; the data is masked. A block
// write announces its byte count, so raw bytes that happen to be line ends are masked too.
struct ImageLine {
    const char* prefix;
    char dataAfter;   // the character that ends the line's header
    bool counted;     // the header's number is the data's byte count
};
constexpr ImageLine kImageLines[] = {
    {"hidcf:", ':', false}, {"hiden:", ':', false}, {"PFW:", '<', false}, {"icfgwa:", ':', true}, {"DSC:", ':', true},
    // The parameter-list read's chunks and last chunks ("hidic:" n ":" n bytes).
    {"hidic:", ':', true},  {"icfgrn:", ':', true}, {"hidec:", ':', true},  {"icfgre:", ':', true}};

void maskImageData(QString& out, const ImageLine& line) {
    const QLatin1String p(line.prefix);
    int from = 0;
    while ((from = out.indexOf(p, from, Qt::CaseInsensitive)) >= 0) {
        const int header = from + p.size();
        int start = header;
        while (start < out.size() && out[start] != QLatin1Char(line.dataAfter) && out[start] != '\r' &&
               out[start] != '\n')
            ++start;
        if (start >= out.size() || out[start] != QLatin1Char(line.dataAfter)) {
            from = header;
            continue;
        }
        ++start;
        int end = start;
        bool ok = false;
        const int count = line.counted ? out.mid(header, start - 1 - header).toInt(&ok) : 0;
        if (ok && count >= 0) end = std::min<int>(out.size(), start + count);
        else
            while (end < out.size() && out[end] != '\r' && out[end] != '\n' && out[end] != QChar(0)) ++end;
        if (end > start) out.replace(start, end - start, QStringLiteral("***"));
        from = start;
    }
}

} // namespace

QString maskSecrets(const QString& text) {
    QString out = text;
    for (const char* prefix : kSecretPrefixes) {
        const QLatin1String p(prefix);
        int from = 0;
        while ((from = out.indexOf(p, from, Qt::CaseInsensitive)) >= 0) {
            const int start = from + p.size();
            int end = start;
            while (end < out.size() && out[end] != '\r' && out[end] != '\n' && out[end] != QChar(0)) ++end;
            if (end > start && !isResult(out, start)) out.replace(start, end - start, QStringLiteral("***"));
            from = start;
        }
    }
    for (const char* prefix : kControllerPrefixes) maskControllerPassword(out, prefix);
    for (const ImageLine& line : kImageLines) maskImageData(out, line);
    return out;
}

QByteArray maskSecrets(const QByteArray& text) {
    return maskSecrets(QString::fromLatin1(text)).toLatin1();
}

QString loggedLine(std::string_view line, int maxChars) {
    const QString masked = maskSecrets(QString::fromLatin1(line.data(), qsizetype(line.size()))).trimmed();
    return maxChars < 0 ? masked : masked.left(maxChars);
}

} // namespace usb
