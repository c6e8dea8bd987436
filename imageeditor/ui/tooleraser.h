#pragma once

#include "commandtool.h"

// Clears the current layer along a freehand stroke; every piece is committed at once, so
// pixels already cleared stay cleared.
class ToolEraser : public CommandTool
{
    Q_OBJECT
public:
    ToolEraser(ToolSettings *settings, QObject *parent);

    QString id() const override;
    QString name() const override;
    QWidget *attributesWidget(QWidget *parent) override;
    QCursor cursor() override;
    ImagePiece execute(QPoint &start, QPoint &to) override;
    ImagePiece finish(QList<ImageLink> *links, QPoint &start, QPoint &to, bool *changed) override;
    bool noRepaintOnFinish() const override;

    int width() const { return m_width; }

signals:
    void setCursorToShowCursor(QPixmap pixmap);

public slots:
    void onSetPenWidth(int width);

private:
    int m_width = 20;
    QVector<QPoint> m_points;
};
