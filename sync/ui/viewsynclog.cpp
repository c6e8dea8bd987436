/*
 * Shows the progress of a synchronisation that runs elsewhere: callers push status texts and HTML
 * lines in and start or stop the animation. A click on the stop button goes out as the stopSync
 * signal. Log lines are dropped unless the switch was among the arguments at construction.
 */
#include "viewsynclog.h"

#include "mainmoduleresources.h"
#include "zadeeditortranslator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QVariant>

ViewSyncLog::ViewSyncLog(QWidget *parent) : ViewSyncLog(QCoreApplication::arguments(), parent) {}

// The switch must be a whole argument in the same letter case: "-View-Sync-Log" or
// "-view-sync-log=1" leaves the log off.
ViewSyncLog::ViewSyncLog(const QStringList &arguments, QWidget *parent)
    : QWidget(parent), m_logEnabled(arguments.contains(logSwitch(), Qt::CaseSensitive))
{
    // Comes before the movie below, which reads its GIF from a resource path.
    registerMainModuleResources();

    m_waitLabel = new QLabel(this);
    m_waitLabel->setObjectName(QStringLiteral("waitLabel"));
    m_waitLabel->setAlignment(Qt::AlignCenter);
    m_waitMovie = new QMovie(QStringLiteral(":/velmeditor/loading.gif"), QByteArray(), m_waitLabel);
    m_waitLabel->setMovie(m_waitMovie);

    // Status texts carry object titles, which are shown as typed.
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setTextFormat(Qt::PlainText);

    m_stopButton = new QPushButton(QStringLiteral("stop"), this);
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_stopButton->setProperty("styleExButton", true);
    // Joins signal to signal; the pane stops nothing itself.
    connect(m_stopButton, &QPushButton::clicked, this, &ViewSyncLog::stopSync);

    m_logView = new QTextEdit(this);
    m_logView->setObjectName(QStringLiteral("logView"));
    m_logView->setReadOnly(true);
    // Kept for writeToSyncLog, so that log blocks follow each other without gaps.
    m_blockFormat = m_logView->textCursor().blockFormat();
    m_blockFormat.setTopMargin(0);
    m_blockFormat.setBottomMargin(0);
    m_blockFormat.setLeftMargin(0);
    m_blockFormat.setRightMargin(0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_waitLabel);
    layout->addWidget(m_statusLabel);
    layout->addWidget(m_stopButton);
    layout->addWidget(m_logView, 1);
}

bool ViewSyncLog::isWaiting() const
{
    return m_waitMovie->state() == QMovie::Running;
}

void ViewSyncLog::clearSyncLog()
{
    m_logView->clear();
}

void ViewSyncLog::writeToSyncLog(const QString &html)
{
    if (!m_logEnabled)
        return;
    // This is a copy of the view's cursor, so appending at the end leaves the user's own cursor
    // where it was.
    QTextCursor cursor = m_logView->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertHtml(html);
    // Opens a new block, so the next entry starts on its own line.
    cursor.insertBlock(m_blockFormat);
}

void ViewSyncLog::updateSyncStatus(const QString &text)
{
    m_statusLabel->setText(text);
}

void ViewSyncLog::startWait()
{
    m_waitMovie->start();
}

void ViewSyncLog::stopWait()
{
    m_waitMovie->stop();
}

void ViewSyncLog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_stopButton->setText(ZADEEditorTranslator::text("ViewSyncLog", "Stop sync"));
    QWidget::changeEvent(event);
}
