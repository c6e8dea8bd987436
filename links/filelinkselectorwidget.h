#pragma once

#include "simplelinkselectorwidget.h"

#include <QList>

class FileLinkSelector;
class IFileUploadPlugin;
class QAction;
class QToolBar;

namespace QBrows {
class FSBrowser;
}

// Picks a local file in a file-system browser: a double click on a file takes its "file" URL.
// The toolbar holds one action per upload plugin, which uploads the chosen file and takes the
// address of the uploaded copy instead.
class FileLinkSelectorWidget : public SimpleLinkSelectorWidget
{
    Q_OBJECT
public:
    FileLinkSelectorWidget(FileLinkSelector *selector, const QList<IFileUploadPlugin *> &plugins,
                           QWidget *parent = nullptr);

    // Takes a "file" URL the selector accepts and shows the folder that holds it; other links
    // change nothing.
    void setLink(const QString &link) override;

    QToolBar *toolBar() const { return m_toolBar; }
    QList<QAction *> uploadActions() const { return m_actions; }
    QBrows::FSBrowser *browser() const { return m_browser; }

private:
    void upload(int index);

    QList<IFileUploadPlugin *> m_plugins;
    QList<QAction *> m_actions;
    QToolBar *m_toolBar;
    QBrows::FSBrowser *m_browser;
};
