/*
 * Displays one help page as HTML, with a box that stores whether it is to be shown again.
 * showPage() reads the record and the content from the database, loads them into the view and sets
 * the box; onCheckClicked() writes the box back.
 */
#include "helpdialog.h"

#include "commonstranslator.h"
#include "helpdatabase.h"

#include <QCheckBox>
#include <QEvent>
#include <QVBoxLayout>
#include <QWebEngineView>

HelpDialog::HelpDialog(HelpDatabase *db, QWidget *parent)
    : QDialog(parent), m_db(db)
{
    m_view = new QWebEngineView(this);
    m_dontShow = new QCheckBox(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addWidget(m_dontShow);
    // clicked comes only from the user, so the setChecked() calls below write nothing back to the
    // database.
    connect(m_dontShow, &QCheckBox::clicked, this, &HelpDialog::onCheckClicked);
    setTexts();
}

QUrl HelpDialog::baseUrlFor(const QString &filePath)
{
    if (filePath.isEmpty())
        return QUrl();
    // ":/help/a.html" becomes "qrc:/help/a.html", the URL form of a resource path.
    if (filePath.startsWith(QLatin1String(":/")))
        return QUrl(QStringLiteral("qrc") + filePath);
    if (filePath.startsWith(QLatin1String("qrc:")))
        return QUrl(filePath);
    return QUrl::fromLocalFile(filePath);
}

void HelpDialog::showPage(const QString &pageId)
{
    // A copy: showing the current page again passes a reference to the record reset below.
    const QString id = pageId;
    // Tells a page with an empty id from no page at all, which event() must not load.
    m_pageChosen = true;
    m_page = HelpPageInfo();
    m_page.id = id;
    if (!m_db)
        return;
    m_db->findPage(m_page);
    QByteArray content;
    QString filePath;
    m_db->pageContent(id, content, filePath);
    m_baseUrl = baseUrlFor(filePath);
    m_view->setHtml(QString::fromUtf8(content), m_baseUrl);
    m_dontShow->setChecked(!m_db->isShowPage(id));
}

void HelpDialog::onCheckClicked(bool checked)
{
    if (!m_db)
        return;
    m_db->setShowPage(!checked, m_page.id);
    m_db->findPage(m_page);
    // Read back, so that the box shows what the database holds even if the change was not stored.
    m_dontShow->setChecked(!m_db->isShowPage(m_page.id));
}

bool HelpDialog::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        setTexts();
        if (m_pageChosen)
            showPage(m_page.id);
    }
    return QDialog::event(event);
}

void HelpDialog::setTexts()
{
    setWindowTitle(CommonsTranslator::text("HelpDialog", "Help"));
    m_dontShow->setText(CommonsTranslator::text("HelpDialog", "Don't show again"));
}
