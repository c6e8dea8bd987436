#pragma once

#include "mainwindow.h"
#include "moduletranslator.h"
#include "moduletranslators.h"
#include "selfmaintoolbar.h"
#include "widthfitscrollarea.h"
#include "zadeeditorsettings.h"
#include "zadeeditorsettingswidget.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>

// The module translators follow the settings' language as the start-up has them do, for as
// long as the object lives; English again afterwards.
class TranslatorsFollowingSettings
{
public:
    TranslatorsFollowingSettings() : m_translators(moduleTranslators())
    {
        for (ModuleTranslator *translator : qAsConst(m_translators)) {
            m_connections << QObject::connect(ZADEEditorSettings::instance(),
                                              &ZADEEditorSettings::setLocaleSignal, translator,
                                              &ModuleTranslator::setLocale);
        }
    }
    ~TranslatorsFollowingSettings()
    {
        for (const QMetaObject::Connection &connection : qAsConst(m_connections))
            QObject::disconnect(connection);
        for (ModuleTranslator *translator : qAsConst(m_translators))
            translator->setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    }
    TranslatorsFollowingSettings(const TranslatorsFollowingSettings &) = delete;
    TranslatorsFollowingSettings &operator=(const TranslatorsFollowingSettings &) = delete;

private:
    QList<ModuleTranslator *> m_translators;
    QList<QMetaObject::Connection> m_connections;
};

// Opens the settings page with its toolbar button and moves the language box to the entry
// named language with the arrow keys, as a person does; false when there is no such entry.
inline bool chooseLanguageOnTheSettingsPage(MainWindow *window, const QString &language)
{
    QTest::mouseClick(window->selfMainToolbar()->settingsButton(), Qt::LeftButton);
    if (window->contentStack()->currentWidget() != window->settingsPage())
        return false;
    QComboBox *languages = nullptr;
    for (QComboBox *box : window->settingsWidget()->findChildren<QComboBox *>()) {
        if (box->findText(language) >= 0)
            languages = box;
    }
    if (!languages)
        return false;
    languages->setFocus();
    QElapsedTimer timer;
    timer.start();
    while (!languages->hasFocus() && timer.elapsed() < 10000)
        QTest::qWait(20);
    const int target = languages->findText(language);
    for (int i = 0; i < languages->count() && languages->currentIndex() != target; ++i)
        QTest::keyClick(languages, languages->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    return languages->currentIndex() == target;
}
