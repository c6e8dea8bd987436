#pragma once

#include "iimageeditor.h"
#include "imageeditwidget.h"
#include "imagehistory.h"

#include <QObject>
#include <QPicture>
#include <QPointer>

class CommandTool;
class IconChangingButton;
class ImageScaleWidget;
class MainImageEditorWidget;
class QLabel;
class QPushButton;
class ScrollAreaForImageWidget;
class SupportGridWidget;
class ToolbarMinimal;
class ToolRegistry;

// The image editor as the document editors see it: builds the editor window, turns the
// canvas's mouse events into tool strokes, turns the picture and keeps the undo history.
class ImageController : public QObject, public IImageEditor
{
    Q_OBJECT
public:
    // The largest picture opened, in bytes as ARGB32 (16,384 x 16,384).
    static constexpr qint64 maxDecodedBytes = qint64(1) << 30;

    ImageController(const ImageEditorParams &params, QObject *parent = nullptr);
    ~ImageController() override;

    // Registers the maker of the document editors' seam.
    static void registerMaker();

    void setImage(const QImage &image) override;
    void setLinks(const QList<ImageLink> &links) override;
    QWidget *widget() override;
    // Null when no picture could be opened.
    QImage resultImage() override;
    QPixmap previewPixmap(const QSize &max) override;
    // The link areas of the state shown.
    QList<ImageLink> links() override;
    bool savePackage(QIODevice *device);

    // Steps kept for undo, and the bytes they may hold; set before setImage, which otherwise
    // chooses at least 64 MiB and half the decoded picture.
    void setHistoryLimits(int steps, qint64 bytes);
    const ImageHistory &history() const { return m_history; }
    // Why the last picture was refused; empty when it was opened.
    QString refusal() const { return m_refusal; }

    ImageEditWidget *canvas() const { return m_canvas; }
    ScrollAreaForImageWidget *scrollArea() const { return m_scrollArea; }
    ToolbarMinimal *toolBar() const { return m_toolBar; }
    ToolRegistry *toolRegistry() const { return m_registry; }
    SupportGridSettings gridSettings() const { return m_grid; }

signals:
    void linkClicked(QString link);
    void pictureAccepted(QPicture picture);
    void pictureCancel();

public slots:
    void onMousePressed(QPoint point);
    void onMouseMoved(QPoint point);
    void onMouseReleased(QPoint point);
    void onUndo();
    void onRedo();
    void changeInHistoryPos(int delta);
    void changeInHistoryPos() { changeInHistoryPos(0); }
    void onRotateRight();
    void onRotateLeft();
    void onTurnAround();
    void onToolChanged();
    void onCursorChanged();
    void onSupportGridChanged();
    void onCropImage(QPoint topLeft, QPoint bottomRight);

private:
    void buildWindow();
    // The results are read once the host's dialog has closed: what the person did must be in
    // the picture by then, the stroke whose button is still down and the queued crop too.
    void finishPendingWork();
    QPoint snapped(QPoint point) const;
    CommandTool *currentTool() const;
    void turn(int quarterTurns, QPushButton *pressed);
    void refreshHistoryButtons();
    void refuse(const QString &why);

    ImageEditorParams m_params;
    ToolRegistry *m_registry;
    ImageHistory m_history;
    int m_historySteps = 100;
    qint64 m_historyBytes = -1;
    QPoint m_start;
    QPoint m_last;
    bool m_drawing = false;
    int m_currentLayerId = -1;
    SupportGridSettings m_grid;
    QString m_refusal;

    QPointer<MainImageEditorWidget> m_main;
    ScrollAreaForImageWidget *m_scrollArea = nullptr;
    ImageEditWidget *m_canvas = nullptr;
    ToolbarMinimal *m_toolBar = nullptr;
    SupportGridWidget *m_gridBox = nullptr;
    ImageScaleWidget *m_zoomBar = nullptr;
    IconChangingButton *m_turnLeft = nullptr;
    IconChangingButton *m_turnRight = nullptr;
    IconChangingButton *m_turnAround = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_redo = nullptr;
    QLabel *m_marker = nullptr;
    QLabel *m_toolIcon = nullptr;
    QLabel *m_toolName = nullptr;
};
