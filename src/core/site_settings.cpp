#include "core/site_settings.h"

#include "core/paths.h"

#include <QFile>
#include <QMutex>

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

SiteSettings loadFromProgramFolder() {
    QFile f(paths::resourcePath("site.dat"));
    if (!f.open(QIODevice::ReadOnly)) return SiteSettings::parse({});
    return SiteSettings::parse(f.read(64 * 1024));
}

} // namespace

SiteSettings SiteSettings::parse(const QByteArray& content) {
    SiteSettings s;
    QByteArray text = content;
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    for (const QByteArray& line : text.split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        if (l.isEmpty() || l.startsWith('#')) continue;
        const qsizetype eq = l.indexOf('=');
        if (eq <= 0) continue;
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

QString SiteSettings::value(const QString& key, const QString& fallback) const {
    return m_values.value(key, fallback);
}

QByteArray SiteSettings::updatePublicKeyPem() const {
    const QByteArray body = value("UpdateSigningKey").toLatin1();
    if (body.isEmpty()) return {};
    QByteArray pem = "-----BEGIN PUBLIC KEY-----\n";
    for (qsizetype i = 0; i < body.size(); i += 64) pem += body.mid(i, 64) + "\n";
    pem += "-----END PUBLIC KEY-----\n";
    return pem;
}
