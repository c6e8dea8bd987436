#pragma once

#include <QString>

// The application record: what the entry point fills and the rest of the shell reads. It
// lives in the entry point's frame for the whole run; the main window gets a pointer to it.
class ApplicationContext
{
public:
    QString settingsDir;       // absolute, ends with "/"; set through setSettingsDir
    QString applicationName;   // also the name of the single-instance guard
    QString serverUrl;         // base https URL of the service's IoT site, ends with "/"
    QString aboutText;         // rich text of the About dialog

    // Stores the absolute, clean form of the path, ending with exactly one "/".
    void setSettingsDir(const QString &path);

    // -1 when the run routine is to follow; otherwise the exit code to return at once:
    // 0 when another process of the program runs (it has been woken), 1 without SQLite.
    int startUp();

    // Shows the splash while the main window is built, then the window, and runs the event
    // loop; 0 at once when nobody is logged in or the application was asked to end.
    int run();
};

// Fills the record as the program's entry point does.
void fillApplicationContext(ApplicationContext &context);

// The About text: program version, build number, Qt version and the projects used.
QString applicationAboutText();
