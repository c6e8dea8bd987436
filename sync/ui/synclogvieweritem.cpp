/*
 * Builds one log row from a record and turns its button clicks into signals. The record's two ids
 * are copied at construction; the upload button sends the local id and the download button the
 * server id. The row transfers nothing itself and leaves that to whoever is connected.
 */
#include "synclogvieweritem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

namespace {

// Titles and messages come from objects and peers: shown as typed, never as markup.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Set before the text, since a label otherwise decides by itself whether a text is rich.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QPushButton *conflictButton(const QString &text, const QString &toolTip, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setToolTip(toolTip);
    button->setProperty("styleExButton", true);
    return button;
}

} // namespace

SyncLogViewerItem::SyncLogViewerItem(const SyncLogRecord &record, QWidget *parent)
    : QFrame(parent), m_localId(record.localId), m_serverId(record.serverId)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(plainLabel(record.typeName(), this));
    layout->addWidget(plainLabel(record.title, this));
    layout->addWidget(plainLabel(QStringLiteral("locaId: ") + QString::number(record.localId), this));
    layout->addWidget(plainLabel(QStringLiteral("serverId: ") + QString::number(record.serverId), this));
    layout->addWidget(plainLabel(record.message, this));
    // Rows of other types end here: they have no buttons, both button pointers stay null, and so
    // no click can emit upload or download.
    if (record.type != SyncLogRecord::CONFLICT)
        return;
    auto *buttons = new QWidget(this);
    auto *buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_uploadButton = conflictButton(QStringLiteral("U"), QStringLiteral("Upload"), buttons);
    m_downloadButton = conflictButton(QStringLiteral("D"), QStringLiteral("Download"), buttons);
    buttonsLayout->addWidget(m_uploadButton);
    buttonsLayout->addWidget(m_downloadButton);
    layout->addWidget(buttons);
    connect(m_uploadButton, &QPushButton::clicked, this, &SyncLogViewerItem::onUploadClicked);
    connect(m_downloadButton, &QPushButton::clicked, this, &SyncLogViewerItem::onDownloadClicked);
}

void SyncLogViewerItem::onUploadClicked()
{
    // The viewer rebuilds its rows during this signal and retires this one, so keep the emit as
    // the last step.
    emit upload(m_localId);
}

void SyncLogViewerItem::onDownloadClicked()
{
    emit download(m_serverId);
}
