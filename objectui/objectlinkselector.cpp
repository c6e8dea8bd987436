#include "objectlinkselector.h"

#include "commonstranslator.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "objectlinkselectorwidget.h"
#include "objectslistcontroller.h"
#include "objectstree.h"
#include "statepixmaps.h"

#include <QRegularExpression>

namespace {

QString kindWord(LocalObjectLinks::Kind kind)
{
    switch (kind) {
    case LocalObjectLinks::Document:
        return QStringLiteral("documents");
    case LocalObjectLinks::Category:
        return QStringLiteral("categories");
    case LocalObjectLinks::File:
        break;
    }
    return QStringLiteral("files");
}

const LocalObjectLinks::Kind allKinds[] = {LocalObjectLinks::Document, LocalObjectLinks::Category,
                                           LocalObjectLinks::File};

// Looks the record up in the manager of the object's kind; false when there is none.
template <class Lookup>
bool findRecord(const StoragesSet &storages, LocalObjectLinks::Kind kind, SyncObject &record,
                Lookup lookup)
{
    switch (kind) {
    case LocalObjectLinks::Document:
        return storages.documentsManager && lookup(storages.documentsManager, record);
    case LocalObjectLinks::Category:
        return storages.categoriesManager && lookup(storages.categoriesManager, record);
    case LocalObjectLinks::File:
        return storages.filesManager && lookup(storages.filesManager, record);
    }
    return false;
}

} // namespace

ObjectLinkSelector::ObjectLinkSelector(const ObjectsTreeSettings &settings, QObject *parent)
    : ILinkSelector(parent), m_settings(settings)
{
}

StatePixmaps ObjectLinkSelector::icon()
{
    return StatePixmaps(QStringLiteral(":/commons/story.png"));
}

QString ObjectLinkSelector::title()
{
    return CommonsTranslator::text("ObjectLinkSelector", "Select link to object");
}

QString ObjectLinkSelector::shortName()
{
    return CommonsTranslator::text("ObjectLinkSelector", "My object");
}

ILinkSelectorWidget *ObjectLinkSelector::createWidget(QWidget *parent)
{
    return new ObjectLinkSelectorWidget(this, m_settings, parent);
}

bool ObjectLinkSelector::acceptsLink(const QString &link)
{
    LocalObjectLinks::Kind kind;
    qint64 id;
    return LocalObjectLinks::parse(link, kind, id);
}

bool ObjectLinkSelector::fixLink(QString &link)
{
    return acceptsLink(link);
}

void ObjectLinkSelector::openLink(const QString &link, QWidget *)
{
    LocalObjectLinks::Kind kind;
    qint64 id = -1;
    if (!LocalObjectLinks::parse(link, kind, id) || id < 0)
        return;
    switch (kind) {
    case LocalObjectLinks::Document:
        emit openDocument(id);
        break;
    case LocalObjectLinks::Category:
        emit openCategory(id);
        break;
    case LocalObjectLinks::File:
        emit openFile(id);
        break;
    }
}

bool ObjectLinkSelector::parseServerLink(const QString &serverUrl, const QString &link,
                                         LocalObjectLinks::Kind kind, qint64 &serverId)
{
    serverId = -1;
    const QString tail = QRegularExpression::escape(QLatin1Char('/') + kindWord(kind) + QLatin1Char('/'))
        + QStringLiteral("([0-9]+)") + QRegularExpression::escape(QStringLiteral(".html"))
        + QLatin1Char('$');
    const QString host = QRegularExpression::escape(serverUrl);
    const QString word = QRegularExpression::escape(kindWord(kind) + QLatin1Char('/'));
    const QString digits = QStringLiteral("([0-9]+)") + QRegularExpression::escape(QStringLiteral(".html"))
        + QLatin1Char('$');
    struct Form
    {
        QString pattern;
        int capture;
        bool withHost;
    };
    const Form forms[] = {
        {QLatin1Char('^') + host + word + digits, 1, true},
        {QLatin1Char('^') + tail, 1, false},
        {QLatin1Char('^') + host + QStringLiteral("([a-z]+)") + tail, 2, true},
        {QStringLiteral("^\\/([a-z]+)") + tail, 2, false},
    };
    for (const Form &form : forms) {
        // Without a host the host forms would take links relative to the page.
        if (form.withHost && serverUrl.isEmpty())
            continue;
        const QRegularExpressionMatch match = QRegularExpression(form.pattern).match(link);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qint64 id = match.captured(form.capture).toLongLong(&ok);
        if (!ok)
            return false;
        serverId = id;
        return true;
    }
    return false;
}

QString ObjectLinkSelector::serverLink(const QString &serverUrl, LocalObjectLinks::Kind kind,
                                       qint64 serverId)
{
    return serverUrl + kindWord(kind) + QLatin1Char('/') + QString::number(serverId)
        + QStringLiteral(".html");
}

bool ObjectLinkSelector::isServerObjectLink(const QString &serverUrl, const QString &link)
{
    qint64 id;
    for (LocalObjectLinks::Kind kind : allKinds) {
        if (parseServerLink(serverUrl, link, kind, id))
            return true;
    }
    return false;
}

bool ObjectLinkSelector::localToServerLink(const QString &serverUrl, const QString &localLink,
                                           QString &serverLinkOut)
{
    LocalObjectLinks::Kind kind;
    qint64 id = -1;
    if (!LocalObjectLinks::parse(localLink, kind, id) || id < 0)
        return false;
    SyncObject record;
    record.localId = id;
    const bool found = findRecord(m_settings.storages, kind, record, [](auto *manager, SyncObject &r) {
        return manager->getSyncObjectByLocalId(r);
    });
    if (!found || record.localId != id || record.serverId == -1)
        return false;
    serverLinkOut = serverLink(serverUrl, kind, record.serverId);
    return true;
}

bool ObjectLinkSelector::serverToLocalLink(const QString &serverUrl, const QString &serverLinkIn,
                                           QString &localLink)
{
    for (LocalObjectLinks::Kind kind : allKinds) {
        qint64 serverId = -1;
        if (!parseServerLink(serverUrl, serverLinkIn, kind, serverId))
            continue;
        SyncObject record;
        record.serverId = serverId;
        const bool found = findRecord(m_settings.storages, kind, record, [](auto *manager, SyncObject &r) {
            return manager->getSyncObjectByServerId(r);
        });
        if (!found || record.serverId != serverId || record.localId == -1)
            return false;
        localLink = LocalObjectLinks::link(kind, record.localId);
        return true;
    }
    return false;
}

ObjectLinkSelector *ObjectLinkSelector::forPane(ObjectsListController *pane)
{
    auto *selector = new ObjectLinkSelector(pane->settings().treeSettings);
    connect(selector, &ObjectLinkSelector::openDocument, pane,
            &ObjectsListController::onOpenDocumentFromSelector);
    connect(selector, &ObjectLinkSelector::openCategory, pane->tree(),
            &ObjectsTree::setCurrentCategory);
    connect(selector, &ObjectLinkSelector::openFile, pane,
            &ObjectsListController::onOpenServiceFileFromSelector);
    return selector;
}
