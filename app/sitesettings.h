#pragma once
// Host-specific values of this installation, read once from
// ./ruvonet/site.json. A missing file or key gives the caller's default, so
// every subsystem names its own keys where it uses them.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class SiteSettings
{
public:
    static SiteSettings &instance();

    // Re-reads the file (tests change it between cases).
    void reload();

    bool boolValue(const QString &key, bool defaultValue) const;
    int intValue(const QString &key, int defaultValue) const;
    QString stringValue(const QString &key, const QString &defaultValue) const;
    QStringList stringList(const QString &key, const QStringList &defaultValue) const;
    bool contains(const QString &key) const;

    // Commands that change the host run only when this is on.
    bool liveSystemCommands() const { return boolValue(QStringLiteral("liveSystemCommands"), false); }

    static QString filePath();

    // Writes a file that holds a secret: readable and writable by its owner only.
    static bool writeSecretFile(const QString &path, const QByteArray &data);

private:
    SiteSettings();
    QJsonObject m_values;
};
