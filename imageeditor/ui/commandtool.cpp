/*
 * Defaults for a tool without settings: no widget, an arrow cursor, and a final piece made by the
 * tool's own execute.
 */
#include "commandtool.h"

CommandTool::CommandTool(ToolSettings *settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
}

QWidget *CommandTool::attributesWidget(QWidget *)
{
    return nullptr;
}

QCursor CommandTool::cursor()
{
    return QCursor(Qt::ArrowCursor);
}

// Reports a change on every release, even for a click without movement.
ImagePiece CommandTool::finish(QList<ImageLink> *, QPoint &start, QPoint &to, bool *changed)
{
    if (changed)
        *changed = true;
    return execute(start, to);
}

bool CommandTool::noRepaintOnFinish() const
{
    return false;
}
