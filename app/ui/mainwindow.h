#pragma once

#include <QMainWindow>

class ApplicationContext;

// The application's one window: it owns the module controllers, pages, toolbars and editor
// areas that are built into it. The run routine shows it maximised once a user is logged in.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(ApplicationContext *app, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Set when the window asked to end the application while it was being built (an
    // accepted update offer); the run routine then neither shows it nor runs the event loop.
    bool isQuitRequested() const { return m_quitRequested; }

public slots:
    // A later start of the program asked for this window.
    void onRaiseWindow();
    void onToggleMaximized();

protected:
    // Ends the application: at once when its event loop runs, before it starts otherwise.
    void requestQuit();

private:
    void updateWindowTitle();

    ApplicationContext *m_app;
    bool m_quitRequested = false;
};
