/*
 * Builds internal pages by name and decides what kind of element an address opens. Makers of the
 * built-in pages sit in one process-wide table, while each registry holds small delegates that
 * consult that table when a page is requested.
 */
#include "customwidgetsfactory.h"

#include "idownloadspagesource.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace QBrows {

namespace {

// A function-local static is constructed on first use, so makers can be registered even during
// static initialisation of another source file.
QHash<QString, CustomWidgetsFactory::PageMaker> &builtInPages()
{
    static QHash<QString, CustomWidgetsFactory::PageMaker> pages;
    return pages;
}

CustomWidgetsFactory::PageMaker builtInDelegate(const QString &name)
{
    // Looked up when the page is asked for, so a registry made before the widget library
    // registered its makers still builds the page.
    return [name](BrowserParams *owner, QWidget *parent) -> ICustomWidget * {
        const CustomWidgetsFactory::PageMaker maker = CustomWidgetsFactory::builtInPage(name);
        return maker ? maker(owner, parent) : nullptr;
    };
}

} // namespace

CustomWidgetsFactory::CustomWidgetsFactory()
{
    registerPage(QStringLiteral("settings"), builtInDelegate(QStringLiteral("settings")));
    registerPage(QStringLiteral("bookmarks"), builtInDelegate(QStringLiteral("bookmarks")));
}

void CustomWidgetsFactory::registerBuiltInPage(const QString &name, PageMaker maker)
{
    builtInPages().insert(name, std::move(maker));
}

// An unknown name gives an empty maker, which the delegate tests before calling.
CustomWidgetsFactory::PageMaker CustomWidgetsFactory::builtInPage(const QString &name)
{
    return builtInPages().value(name);
}

// The downloads page comes first, so its name wins over a registered page of the same name; parent
// is not used for it. An empty maker gives null, as calling it would throw.
ICustomWidget *CustomWidgetsFactory::createWidget(const QString &name, QWidget *parent) const
{
    if (m_downloadManager && name == m_downloadManager->downloadsPageName())
        return m_downloadManager->downloadsPage();
    const auto found = m_pages.constFind(name);
    if (found == m_pages.constEnd() || !found.value())
        return nullptr;
    return found.value()(m_owner, parent);
}

ElementType CustomWidgetsFactory::classifyAddress(QString &address, QString &scheme) const
{
    if (address.startsWith(QLatin1Char('/'))) {
        scheme = QStringLiteral("file");
        return FileSystem;
    }
    if (address.startsWith(QLatin1String("./")) || address.startsWith(QLatin1String("../"))) {
        scheme = QStringLiteral("file");
        return FileSystem;
    }
    const int separator = address.indexOf(QLatin1String(":/"));
    if (separator < 0) {
        address = QStringLiteral("http://") + address;
        scheme = QStringLiteral("http");
        return Web;
    }
    scheme = address.left(separator);
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
        || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return Web;
    if (scheme.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0)
        return Ftp;
    const QUrl url(address);
    if (url.isLocalFile()) {
        address = url.toLocalFile();
        const QFileInfo info(address);
        const QString suffix = info.suffix();
        if (info.isFile() && (suffix == QLatin1String("html") || suffix == QLatin1String("htm")))
            return Web;
        return FileSystem;
    }
    if (scheme.compare(QLatin1String("filesearch"), Qt::CaseInsensitive) == 0)
        return FileSystem;
    if (m_downloadManager && scheme == m_downloadManager->downloadsPageName())
        return Custom;
    return hasPage(scheme) ? Custom : None;
}

} // namespace QBrows
