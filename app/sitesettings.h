#pragma once
// Host-specific values of this installation, read once from
// ./ruvonet/site.json. A missing file or key gives the caller's default, so
// every subsystem names its own keys where it uses them. Each key has one
// JSON type (and, for numbers, a range): a value of another type or out of
// range gives the default too, with one log line naming the key.

#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <climits>

class SiteSettings
{
public:
    static SiteSettings &instance();

    // Re-reads the file (tests change it between cases).
    void reload();

    // Only the JSON values true and false.
    bool boolValue(const QString &key, bool defaultValue) const;
    // Only a JSON number that is a whole number within [minimum, maximum].
    int intValue(const QString &key, int defaultValue, int minimum = INT_MIN, int maximum = INT_MAX) const;
    // Only a JSON string.
    QString stringValue(const QString &key, const QString &defaultValue) const;
    // Only a JSON array of strings.
    QStringList stringList(const QString &key, const QStringList &defaultValue) const;
    bool contains(const QString &key) const;

    // Commands that change the host run only when this is on.
    bool liveSystemCommands() const { return boolValue(QStringLiteral("liveSystemCommands"), false); }

    static QString filePath();

    // Writes a file that holds a secret: readable and writable by its owner only.
    static bool writeSecretFile(const QString &path, const QByteArray &data);

private:
    SiteSettings();
    // Logs once per key and file reading that the value is not taken.
    void rejected(const QString &key, const QString &why) const;

    QJsonObject m_values;
    mutable QMutex m_loggedMutex;
    mutable QSet<QString> m_logged;
};
