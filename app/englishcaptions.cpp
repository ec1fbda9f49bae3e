/*
 * Installs or removes one library's English translator to match g_languageIndex. The translator is
 * loaded on the first switch to English and reused for later ones.
 */
#include "app/englishcaptions.h"

#include "app/params/sysparams.h"

#include <QCoreApplication>
#include <QTranslator>

EnglishCaptions::EnglishCaptions(const QString &qmPath, const char *owner)
    : m_path(qmPath), m_owner(owner)
{
}

void EnglishCaptions::followLanguage()
{
    const bool english = g_languageIndex == 1;
    // Repeated calls in the same language end here.
    if (english == m_installed || !QCoreApplication::instance())
        return;
    if (english) {
        if (!m_english) {
            // Kept for the run: the application holds it while installed.
            m_english = new QTranslator;
            if (!m_english->load(m_path))
                qWarning("%s: English captions missing from the program", m_owner);
        }
        // Stays false when Qt refuses the translator, so the next call tries again without loading
        // anew.
        m_installed = QCoreApplication::installTranslator(m_english);
    } else {
        QCoreApplication::removeTranslator(m_english);
        m_installed = false;
    }
}
