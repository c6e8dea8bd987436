/*
 * Carries calls from the page's script to C++ listeners without interpreting them: strings such as
 * image sources and links pass through unchanged, and each call becomes a signal at once. The undo
 * and redo flags are the only state kept, so they can be asked for later as well as listened to.
 */
#pragma once

#include <QObject>
#include <QString>

// The object the editing page reaches as "qtbridge": every slot the page calls re-emits one
// signal for the editor widget.
class JSQtBridge final : public QObject
{
    Q_OBJECT
public:
    explicit JSQtBridge(QObject *parent = nullptr);

    // Returns what the page last reported; the page is not asked.
    bool canUndo() const { return m_canUndo; }
    bool canRedo() const { return m_canRedo; }

signals:
    void editImage(QString src);
    void saveImage(QString src);
    void editLink(QString href);
    void openLink(QString link);
    void startSlideShow(QString src);
    void updateUndoRedo(bool canUndo, bool canRedo);
    void copy();
    void paste();
    void cut();
    void forceChanged();
    void makeDocFragment();
    void dataReady();
    void instanceReady();
    void contentChanged();
    void fastInsertLink();
    void focusCaptured();
    void zoomUp();
    void zoomDown();
    void copyAsText();

public slots:
    void jsEditImage(const QString &src) { emit editImage(src); }
    void jsSaveImage(const QString &src) { emit saveImage(src); }
    void jsEditLink(const QString &href) { emit editLink(href); }
    void jsOpenLink(const QString &href) { emit openLink(href); }
    void jsStartSlideShow(const QString &src) { emit startSlideShow(src); }
    // The one slot that also stores its arguments, so its body is in the source file.
    void jsUpdateUndoRedo(bool canUndo, bool canRedo);
    void jsCopy() { emit copy(); }
    void jsCut() { emit cut(); }
    void jsPaste() { emit paste(); }
    void jsForceChanged() { emit forceChanged(); }
    // Here the slot and signal names differ: a quote request from the page arrives as
    // makeDocFragment.
    void jsMakeQuote() { emit makeDocFragment(); }
    void jsDataReady() { emit dataReady(); }
    void jsInstanceReady() { emit instanceReady(); }
    void jsContentChanged() { emit contentChanged(); }
    void jsFocusCaptured() { emit focusCaptured(); }
    void jsZoomUp() { emit zoomUp(); }
    void jsZoomDown() { emit zoomDown(); }
    void jsCopyAsText() { emit copyAsText(); }

private:
    // Both stay false until the page's first report.
    bool m_canUndo = false;
    bool m_canRedo = false;
};
