#pragma once

#include "commandtool.h"

// Frames the part of the picture to keep and asks for the crop on release.
class CropTool : public CommandTool
{
    Q_OBJECT
public:
    CropTool(ToolSettings *settings, QObject *parent);

    QString id() const override;
    QString name() const override;
    ImagePiece execute(QPoint &start, QPoint &to) override;
    // Asks for the crop only when the frame has a width and a height.
    ImagePiece finish(QList<ImageLink> *links, QPoint &start, QPoint &to, bool *changed) override;

signals:
    void crop(QPoint topLeft, QPoint bottomRight);
};
