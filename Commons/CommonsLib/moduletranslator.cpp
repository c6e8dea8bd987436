#include "moduletranslator.h"

#include <QTranslator>

ModuleTranslator::ModuleTranslator(const QString &englishFile, const QString &russianFile,
                                   QObject *parent)
    : QObject(parent), m_englishFile(englishFile), m_russianFile(russianFile)
{
}

ModuleTranslator::~ModuleTranslator()
{
    delete m_english;
    delete m_russian;
}

void ModuleTranslator::reset()
{
    delete m_english;
    m_english = nullptr;
    delete m_russian;
    m_russian = nullptr;
    m_locale = QLocale(QLocale::English, QLocale::AnyCountry);
}

void ModuleTranslator::setLocale(const QLocale &locale)
{
    m_locale = locale;
}

QString ModuleTranslator::translate(const char *className, const char *sourceText)
{
    if (!m_english) {
        beforeFirstLoad();
        // A missing file leaves an empty translator; loading is never retried.
        m_english = new QTranslator;
        m_english->load(m_englishFile);
        m_russian = new QTranslator;
        m_russian->load(m_russianFile);
    }
    QString result;
    switch (m_locale.language()) {
    case QLocale::English:
        result = m_english->translate(className, sourceText, nullptr, -1);
        break;
    case QLocale::Russian:
        result = m_russian->translate(className, sourceText, nullptr, -1);
        break;
    default:
        break;
    }
    return result.isEmpty() ? QString::fromUtf8(sourceText) : result;
}
