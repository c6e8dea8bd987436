#pragma once

#include "commandtool.h"
#include "linkertask.h"

class ILinkSelector;

// Adds, edits or deletes the link areas of the picture: an added area is the stroke's
// rectangle (at least 20 x 20), an edit or delete takes the last area holding the release
// point. The link and its title are asked for in dialogs. Link edits change no pixels.
class ToolLinker : public CommandTool
{
    Q_OBJECT
public:
    ToolLinker(const QList<ILinkSelector *> &selectors, ToolSettings *settings, QObject *parent);

    QString id() const override;
    QString name() const override;
    // The tool takes the task the new widget shows.
    QWidget *attributesWidget(QWidget *parent) override;
    ImagePiece execute(QPoint &start, QPoint &to) override;
    ImagePiece finish(QList<ImageLink> *links, QPoint &start, QPoint &to, bool *changed) override;

    LinkerTask task() const { return m_task; }

signals:
    void linkClicked(QString link);

public slots:
    void onChangeLinkerTask(LinkerTask task);

private:
    bool askLink(QString *link, QString *title);

    LinkerTask m_task = AddLink;
    QList<ILinkSelector *> m_selectors;
    bool m_strokeLogged = false;
};
