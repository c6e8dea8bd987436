/*
 * Shows the application's About text in a rich-text label and turns its links into actions. The
 * label only reports an activated link; onLinkActivated treats two fixed strings as commands and
 * passes every other link to the desktop.
 */
#include "infodialog.h"

#include "applicationcontext.h"
#include "zadeeditortranslator.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

InfoDialog::InfoDialog(ApplicationContext *app, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(ZADEEditorTranslator::text("InfoDialog", "About"));
    setProperty("styleExDialog", true);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::RichText);
    // With this on, the label would open links itself without emitting linkActivated, and the two
    // command links would not reach onLinkActivated.
    m_label->setOpenExternalLinks(false);
    m_label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_label->setText(app ? app->aboutText : QString());
    auto *ok = new QPushButton(ZADEEditorTranslator::text("InfoDialog", "Ok"), this);
    ok->setProperty("styleExButton", true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(ok);
    connect(m_label, &QLabel::linkActivated, this, &InfoDialog::onLinkActivated);
}

void InfoDialog::onLinkActivated(const QString &link)
{
    if (link == QLatin1String("update://start")) {
        // Set before accept() ends exec(), so the caller can read isUpdateRequested() as soon as
        // exec() returns.
        m_updateRequested = true;
        accept();
        return;
    }
    if (link == QLatin1String("about:qt")) {
        QApplication::aboutQt();
        return;
    }
    // Mail links go to the mail program, web links to the browser; the system decides.
    QDesktopServices::openUrl(QUrl(link));
}
