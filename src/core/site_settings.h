#pragma once
// Installation values of this build: update folder, relay server, USB ids, factory-default
// passwords, key material and the update-signing public key. They live in
// "Resources/site.dat" (key=value lines), are read once and are never written to any log.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class SiteSettings {
public:
    // Parses key=value lines (UTF-8, optional byte-order mark, CR LF or LF, '#' comments).
    static SiteSettings parse(const QByteArray& content);
    // Reads a site.dat file; a missing, unreadable or oversize file gives no values.
    static SiteSettings loadFromFile(const QString& path);

    // The installation's values, read from Resources/site.dat on first use.
    static const SiteSettings& instance();
    // Tests and tools: replace the loaded values (or reload from the program folder).
    static void setInstance(const SiteSettings& settings);
    static void reload();

    QString value(const QString& key, const QString& fallback = {}) const;
    // The keys the program reads, in the order of the shipped file (a new use adds its key).
    static const QStringList& requiredKeys();
    // Required keys that the file does not give (or gives empty).
    QStringList missingKeys() const;
    // What was wrong with the file itself: missing, unreadable or too large ("" when read), and
    // the numbers of lines that are not key=value text (never their contents: they may be secret).
    QString fileProblem() const { return m_fileProblem; }
    const QList<int>& badLines() const { return m_badLines; }
    bool contains(const QString& key) const { return m_values.contains(key); }

    QString updateFolder() const { return value("UpdateFolder"); }
    QString relayServer() const { return value("RelayServer"); }
    QString navroVid() const { return value("NavroVid"); }
    QString navroPid() const { return value("NavroPid"); }
    QString firstPassHid() const { return value("FirstPassHID"); }
    QString secondPassHid() const { return value("SecondPassHID"); }
    // The communicators' default SIA IP key (16 characters from 32 hex digits); empty when the
    // value is not that.
    QByteArray defaultEncryptionKey() const;
    // The tag of a Zerkin old-format list write; 0 when not given.
    std::uint32_t zerkinOldListTag() const;
    // The update-signing public key as PEM text (the file holds its base64 body on one line).
    QByteArray updatePublicKeyPem() const { return publicKeyPem("UpdateSigningKey"); }
    // The public key of a key holding a PEM body on one line; empty when the key is not given.
    QByteArray publicKeyPem(const QString& key) const;

private:
    QHash<QString, QString> m_values;
    QString m_fileProblem;
    QList<int> m_badLines;
};
