#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

class QTranslator;

// The shape every module translator shares: two compiled translation files (English and
// Russian) under the module's resource prefix, loaded lazily on the first lookup, chosen by
// the language of the stored locale, with the UTF-8 source text as the fall-back.
class ModuleTranslator : public QObject
{
    Q_OBJECT
public:
    ModuleTranslator(const QString &englishFile, const QString &russianFile,
                     QObject *parent = nullptr);
    ~ModuleTranslator() override;

    QLocale locale() const { return m_locale; }
    QString translate(const char *className, const char *sourceText);

    QString englishFile() const { return m_englishFile; }
    QString russianFile() const { return m_russianFile; }

    // Back to the state after construction (English, nothing loaded), so tests do not depend
    // on the locale or the files an earlier test left behind.
    void reset();

public slots:
    void setLocale(const QLocale &locale);

protected:
    // Called once before the files are loaded, so a module can register its resources.
    virtual void beforeFirstLoad() {}

private:
    QString m_englishFile;
    QString m_russianFile;
    QLocale m_locale{QLocale::English, QLocale::AnyCountry};
    QTranslator *m_english = nullptr;
    QTranslator *m_russian = nullptr;
};
