#include "core/site_settings.h"

#include "core/paths.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

struct Holder {
    QMutex mutex;
    bool loaded = false;
    SiteSettings settings;
};

Holder& holder() {
    static Holder h;
    return h;
}

// site.dat holds a few dozen short lines; a larger file is not one of ours.
constexpr qint64 kMaxSiteFile = 64 * 1024;

} // namespace

SiteSettings SiteSettings::loadFromFile(const QString& path) {
    QFile f(path);
    if (!f.exists()) {
        SiteSettings s;
        s.m_fileProblem = QStringLiteral("site.dat is missing");
        return s;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        SiteSettings s;
        s.m_fileProblem = QStringLiteral("site.dat: ") + f.errorString();
        return s;
    }
    const QByteArray content = f.read(kMaxSiteFile + 1);
    if (content.size() > kMaxSiteFile) {
        SiteSettings s;
        s.m_fileProblem = QStringLiteral("site.dat: file too large");
        return s;
    }
    return parse(content);
}

namespace {

SiteSettings loadFromProgramFolder() { return SiteSettings::loadFromFile(paths::resourcePath("site.dat")); }

} // namespace

SiteSettings SiteSettings::parse(const QByteArray& content) {
    SiteSettings s;
    QByteArray text = content;
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    const QList<QByteArray> lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString l = QString(utf8(lines[n])).trimmed();
        if (l.isEmpty() || l.startsWith('#')) continue;
        const qsizetype eq = l.indexOf('=');
        if (utf8.hasError() || eq <= 0) {
            s.m_badLines << n + 1;
            continue;
        }
        s.m_values.insert(l.left(eq).trimmed(), l.mid(eq + 1).trimmed());
    }
    return s;
}

const SiteSettings& SiteSettings::instance() {
    Holder& h = holder();
    QMutexLocker lock(&h.mutex);
    if (!h.loaded) {
        h.settings = loadFromProgramFolder();
        h.loaded = true;
    }
    return h.settings;
}

void SiteSettings::setInstance(const SiteSettings& settings) {
    Holder& h = holder();
    QMutexLocker lock(&h.mutex);
    h.settings = settings;
    h.loaded = true;
}

void SiteSettings::reload() { setInstance(loadFromProgramFolder()); }

const QStringList& SiteSettings::requiredKeys() {
    static const QStringList keys = {"UpdateFolder",  "RelayServer",    "NavroVid",       "NavroPid",
                                      "FirstPassHID",  "SecondPassHID",  "FirstPassHID6",  "SecondPassHID6",
                                      "SmsPassDefault", "UpdateSigningKey", "CloudIdSentinel"};
    return keys;
}

QStringList SiteSettings::missingKeys() const {
    QStringList missing;
    for (const QString& key : requiredKeys())
        if (value(key).isEmpty()) missing << key;
    return missing;
}

QString SiteSettings::value(const QString& key, const QString& fallback) const {
    return m_values.value(key, fallback);
}

QByteArray SiteSettings::defaultEncryptionKey() const {
    const QString text = value("DefaultEncryptionKey");
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    if (!hex32.match(text).hasMatch()) return {};
    return QByteArray::fromHex(text.toLatin1());
}

std::uint32_t SiteSettings::zerkinOldListTag() const {
    bool ok = false;
    const std::uint32_t tag = value("ZerkinOldListTag").toUInt(&ok, 16);
    return ok ? tag : 0;
}

QByteArray SiteSettings::publicKeyPem(const QString& key) const {
    const QByteArray body = value(key).toLatin1();
    if (body.isEmpty()) return {};
    QByteArray pem = "-----BEGIN PUBLIC KEY-----\n";
    for (qsizetype i = 0; i < body.size(); i += 64) pem += body.mid(i, 64) + "\n";
    pem += "-----END PUBLIC KEY-----\n";
    return pem;
}
