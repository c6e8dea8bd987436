#pragma once

#include <QString>

// The dialogs ZADEAuth asks for without knowing widgets: the proxy credentials prompt, the
// warning box of the automatic login and the chooser of a download's file. The shell calls
// install() once before ZADEAuth::setup.
class AuthUiHooks final
{
public:
    static void install();

    static void showWarning(const QString &title, const QString &text);
    static QString chooseDownloadPath(const QString &fileName);
};
