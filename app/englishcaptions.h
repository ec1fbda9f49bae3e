#pragma once

#include <QString>

class QTranslator;

// The English captions of one library's screens, compiled into its
// resources: installed while language 1 is chosen, removed otherwise.
class EnglishCaptions
{
public:
    // `owner` names the screens in the log line when the file is missing.
    EnglishCaptions(const QString &qmPath, const char *owner);

    // Call when the library's screens are made or the language changes.
    void followLanguage();

private:
    QString m_path;
    const char *m_owner;
    QTranslator *m_english = nullptr;
    bool m_installed = false;
};
