/*
 * Declares a stroke tool whose point list lives from the first execute to finish; only the colour
 * can be set.
 */
#pragma once

#include "commandtool.h"

#include <QColor>

// Freehand thin lines.
class ToolPen : public CommandTool
{
    Q_OBJECT
public:
    ToolPen(ToolSettings *settings, QObject *parent);

    QString id() const override;
    QString name() const override;
    ImagePiece execute(QPoint &start, QPoint &to) override;
    ImagePiece finish(QList<ImageLink> *links, QPoint &start, QPoint &to, bool *changed) override;

public slots:
    void setPenColor(QColor color);

private:
    QColor m_color;
    QVector<QPoint> m_points;
};
