#pragma once

#include "imagelink.h"
#include "imagepiece.h"

#include <QCursor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <QVector>

class QWidget;

// The widths and colours the tools of one editor share, by settings key.
using ToolSettings = QMap<QString, QVariant>;

// A drawing tool: turns a stroke (its start and current point, in picture pixels) into a piece
// that the canvas shows and later burns into the current layer. The controller calls execute
// on press and on every move and finish on release.
class CommandTool : public QObject
{
    Q_OBJECT
public:
    CommandTool(ToolSettings *settings, QObject *parent);

    // The tool's key in the registry and the object name of its button.
    virtual QString id() const = 0;
    virtual QString name() const = 0;
    // A new settings widget, owned by the caller; null for a tool without settings.
    virtual QWidget *attributesWidget(QWidget *parent);
    virtual QCursor cursor();
    // The piece for the stroke so far; a tool may move the points.
    virtual ImagePiece execute(QPoint &start, QPoint &to) = 0;
    // The final piece; a tool that changed something sets *changed. `links` may be null.
    virtual ImagePiece finish(QList<ImageLink> *links, QPoint &start, QPoint &to, bool *changed);
    // True when every piece of a stroke is to be committed at once.
    virtual bool noRepaintOnFinish() const;

    // Slot 0 holds the tool's icon; the others stay empty.
    QVector<QPixmap> icons = QVector<QPixmap>(5);

signals:
    void cursorChanged();

protected:
    ToolSettings *m_settings;
};

// Opaque black for a colour that was never set.
inline QColor paintColor(const QColor &color)
{
    return color.isValid() ? color : QColor(Qt::black);
}
