#include "mainwindow.h"

#include "applicationcontext.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QWidget>

MainWindow::MainWindow(ApplicationContext *app, QWidget *parent)
    : QMainWindow(parent), m_app(app)
{
    updateWindowTitle();
    setWindowIcon(QIcon(QStringLiteral(":/velmeditor/style/main_icon.ico")));

    auto *central = new QWidget(this);
    central->setProperty("styleCommonWidget", true);
    setCentralWidget(central);

    auto *toggleMaximized = new QAction(this);
    toggleMaximized->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    connect(toggleMaximized, &QAction::triggered, this, &MainWindow::onToggleMaximized);
    addAction(toggleMaximized);
}

MainWindow::~MainWindow() = default;

void MainWindow::updateWindowTitle()
{
    // The current service host and user name follow once a user can be logged in.
    setWindowTitle(m_app->applicationName + QStringLiteral(" main window"));
}

void MainWindow::onRaiseWindow()
{
    showMaximized();
    raise();
    activateWindow();
}

void MainWindow::onToggleMaximized()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void MainWindow::requestQuit()
{
    m_quitRequested = true;
    close();
    QCoreApplication::quit();
}
