/*
 * Lets the user pick a local file in an embedded browser and, with one toolbar button per upload
 * plugin, upload it and link to the resulting address instead. The link field is the shared state:
 * a chosen file is written there as a "file" URL, and upload reads the path back from it. setLink
 * goes the other way and moves the browser to the folder of a given link.
 */
#include "filelinkselectorwidget.h"

#include "editortranslator.h"
#include "filelinkselector.h"
#include "fsbrowser.h"
#include "ifileuploadplugin.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

FileLinkSelectorWidget::FileLinkSelectorWidget(FileLinkSelector *selector,
                                               const QList<IFileUploadPlugin *> &plugins,
                                               QWidget *parent)
    : SimpleLinkSelectorWidget(
          selector, false,
          EditorTranslator::text("QObject", "Link to local file (WARNING: will not work on other device!"),
          parent),
      m_plugins(plugins)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(content);
    layout->addWidget(m_toolBar);
    m_browser = new QBrows::FSBrowser(QList<QBrows::CustomAction>(), content);
    // A double click on a file picks it instead of opening it.
    m_browser->setOpenExternally(false);
    layout->addWidget(m_browser, 1);
    setContentWidget(content);

    for (int i = 0; i < m_plugins.size(); ++i) {
        IFileUploadPlugin *plugin = m_plugins.at(i);
        auto *action = new QAction(QIcon(plugin->icon()), plugin->shortName(), this);
        action->setToolTip(plugin->description());
        m_toolBar->addAction(action);
        m_actions << action;
        // The index is captured by value, since the loop variable is gone by the time the action
        // is triggered.
        connect(action, &QAction::triggered, this, [this, i] { upload(i); });
    }
    connect(m_browser, &QBrows::FSBrowser::openFile, this,
            [this](const QString &path) { setLinkText(QUrl::fromLocalFile(path).toString()); });
}

void FileLinkSelectorWidget::setLink(const QString &link)
{
    const QUrl url(link);
    // A refused link, such as an "ftp" address, changes neither the field nor the browser's
    // folder.
    if (!url.isLocalFile() || !selector() || !selector()->acceptsLink(link))
        return;
    setLinkText(link);
    m_browser->setDirectory(QFileInfo(url.toLocalFile()).absoluteDir());
}

void FileLinkSelectorWidget::upload(int index)
{
    IFileUploadPlugin *plugin = m_plugins.value(index);
    // toLocalFile is empty for anything but a "file" URL. Once an upload has put an "ftp" address
    // in the field, pressing a button again does nothing until a file is chosen anew.
    const QString path = QUrl(link()).toLocalFile();
    if (!plugin || path.isEmpty())
        return;
    QString address;
    // A plugin that fails, or succeeds without an address, leaves the chosen file's link.
    if (plugin->upload(path, address) && !address.isEmpty())
        setLinkText(address);
}
