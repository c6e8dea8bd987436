#pragma once

#include "iphotoalbumviewer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class EditorWidgetPage;
class ImagesDatabase;
class JsExecScript;
class LXmlHtmlDocument;
class QPrinter;
class QTemporaryFile;
class QWebEngineProfile;
class QWebEngineView;
class SimpleTagSelector;
class StoryPhotosDataProvider;

// The application side of the rich-text editing page: sets and reads the document's HTML
// (rewriting image sources between the images database's files and the page), runs every
// editing command as a page script, copies to the clipboard, zooms, shows the read-only view,
// prints and exports PDF. HTML that reaches either page is cleaned of script first.
class EditorWidget final : public QStackedWidget
{
    Q_OBJECT
public:
    // The stack's pages.
    enum { EditPage = 0, ViewPage = 1 };
    // Longest wait for a read from the page.
    static constexpr int defaultReadTimeoutMsecs = 30000;
    // From this size on an insertion takes the page's one-pass route, under a wait cursor
    // until the page has taken it (or this long has passed); a document from this size on
    // reaches the page as Base64.
    static constexpr int longInsertionBytes = 64 * 1024;
    static constexpr int longInsertionTimeoutMsecs = 600000;

    // A null profile takes the web engine's default one.
    EditorWidget(ImagesDatabase *images, int bodyFontSize, QWidget *parent = nullptr,
                 QWebEngineProfile *profile = nullptr);
    ~EditorWidget() override;

    EditorWidgetPage *editorPage() const { return m_page; }
    QWebEngineView *editView() const { return m_editView; }
    QWebEngineView *viewView() const { return m_viewView; }
    bool isReady() const { return m_ready; }
    // Whether the page has taken the last document sent to it: until then the component
    // resets its undo history, and so forgets any edit made before.
    bool isDocumentShown() const { return m_ready && m_documentShown; }
    QString lastError() const { return m_lastError; }
    void setReadTimeoutMsecs(int msecs);

    // Asked for the PDF's file name (empty: cancelled), and to set up a printer (false:
    // cancelled). Both default to the standard dialogs.
    void setPdfFileChooser(std::function<QString(QWidget *parent)> chooser);
    void setPrintDialog(std::function<bool(QPrinter *printer, QWidget *parent)> dialog);

    // Reads. False, with lastError, when the page does not answer with a document (render
    // process gone, time-out, a script that gives no text): a caller saving the document must
    // then keep what it has rather than store an outdated text.
    bool html(QByteArray &out);
    // The page's change count at the last read by html(): a saver keeps it with the text it
    // stored and hands it to markSaved once the text is stored. -1 before any read.
    qint64 lastReadChanges() const { return m_lastReadChanges; }
    bool bodyHtml(QByteArray &out);
    // Empty when there is no selection or the read fails. User input goes on during the wait,
    // so the widget may be deleted before this returns: callers check a QPointer after it.
    QString selectedHtml();
    bool canUndo();
    bool canRedo();
    // Whether the page's text differs from the one it last loaded or that markSaved named,
    // told from the text itself and not from the undo history. True also when the page cannot
    // tell: a save is then tried and reports its failure.
    bool isModified();
    // The text the page had at that change count (from lastReadChanges) is stored: it becomes
    // the clean state. What was typed since still counts as a change.
    void markSaved(qint64 changes);
    // The page's text as it is when this reaches the page becomes the clean state.
    void markUnmodified();

    QByteArray blocksHtml(const SimpleTagSelector &selector);
    QByteArray ideaBlockContents(const QString &title);
    QStringList ideaTitles();
    bool isViewMode() const { return currentIndex() == ViewPage; }
    int zoomStep() const { return m_zoomStep; }
    // Whether the album actions have a viewer to show them; hide them otherwise.
    static bool canShowPhotoAlbums();

    void setHtml(const QByteArray &html);
    void clear();
    void setReadOnly(bool ro);
    bool isReadOnly() const { return m_readOnly; }
    QByteArray pendingHtml() const { return m_pendingHtml; }

    void setSelectionAlignment(Qt::Alignment alignment);
    void setTextColor(const QColor &color);
    void setBGColor(const QColor &color);
    void insertTable(int cols, int rows);
    void surroundSelectionWith(const QString &tagName, const QString &style,
                               const QString &className, const QString &blockType,
                               const QMap<QString, QString> &attrs);
    void insertBookmark();
    void setCurrentLink(const QString &href);
    void setFontName(const QString &) {}
    void setFontSize(int) {}
    // The clipboard's plain text, as insertPlainText does. It never runs the page's own paste
    // action: that action reports to pasteFromBuffer, whose handlers end up here for text.
    void paste();
    // Text as escaped paragraphs (blank lines part them, single line breaks stay breaks).
    void insertPlainText(const QString &text);
    // Every insertion is cleaned of script before it reaches the page. None is waited for; a
    // long one (from longInsertionBytes on) shows a wait cursor until the page has taken it.
    // The page runs scripts in order, so a read made after the call sees the insertion.
    void insertHtml(const QString &html);
    void insertImage(const QString &url, bool insertBr);
    void insertImage(const QString &url, int width, int height, bool insertBr);
    void insertImage(const QString &url, qint64 id, bool insertBr);
    void insertLink(const QString &src);
    void insertLink(const QString &text, const QString &src);
    void insertIframe(const QString &src);
    void insertIframe(const QString &src, int width, int height, bool widthInPx);
    void insertVideo(const QString &url);
    void insertVideo(const QString &url, int width, int height, bool widthInPx);
    void insertAudio(const QString &url);
    void insertDelimeter();
    void makeLineBreak();
    void setCurrentImage(qint64 id);
    void setFontFamilyAndSize(const QString &family, int size);
    // False for an index that is no integer, or one the page does not find.
    bool scrollToHeader(const QString &index);
    bool scrollToBookmark(const QString &index);
    void setFocus();
    void toggleEditViewMode();
    // False when cancelled or when the engine could not write the file.
    bool export2Pdf();
    void printAll();
    bool printOnPrinter(QPrinter *printer);

    // The script-literal form of a text: every UTF-16 unit as \uXXXX (lower-case hex).
    static QString escapeForScript(const QString &text);
    static QString attrMapToScript(const QMap<QString, QString> &attrs);
    // A text for an attribute value in double quotes, or for element content.
    static QString escapeHtml(const QString &text);
    // Plain text as HTML that shows exactly that text, in paragraphs.
    static QString plainTextAsHtml(const QString &text);

public slots:
    void setBold();
    void setItalic();
    void setUnderline();
    void setStrike();
    void selectOrderedList();
    void selectUnorderedList();
    void removeFormatting();
    void onPasteAsText();
    void undo();
    void redo();
    void makeHiddenBlock();
    void makeHidden2Block();
    void makeAuthorBlock();
    void makeIdeaBlock();
    void onInsertLink(const QString &text, const QString &link);
    void clearUndoStack();
    void collectImages(QList<qint64> &ids);
    void viewPhotoAlbum();
    // Waits for the page's pictures, then opens the full view at that picture. The page's own
    // request goes through onPageStartsSlideShow, which does not wait.
    void onStartSlideShow(const QString &src);
    void onCopyToBuffer();
    void onCutToBuffer();
    void editSource();
    void onZoomPlus();
    void onZoomMinus();
    void onLinkClicked(const QString &url);
    void onJsEditorDataReady();
    void onReloadPage();

signals:
    void focusCaptured();
    void linkClicked(QUrl url);
    void undoAvailable(bool b);
    void redoAvailable(bool b);
    void pasteFromBuffer();
    void contentChanged();
    void editImage(QString src);
    void saveImage(QString src);
    void editLink(QString href);
    void updateUndoRedo(bool canUndo, bool canRedo);
    void forceModified();
    void makeDocFragment();

private slots:
    void onJsEditorInstanceReady();
    // The page's double-click on a picture: reads the page without waiting, then opens the
    // full view from an event of its own.
    void onPageStartsSlideShow(const QString &src);
    // The page's copy and cut commands: read the selection without waiting.
    void onPageCopies();
    void onPageCuts();
    void onPrintRequested();

private:
    bool canEdit() const { return m_ready && !m_readOnly; }
    void runScript(const QString &script);
    void call(const QString &function, const QString &escapedArgs = QString());
    // Waits for the page's value; invalid, with lastError, when it gives none.
    QVariant read(const QString &script, bool excludeUserInput);
    bool fail(const QString &text);
    // Cleans the parsed document and points its local images at their current previews.
    void prepareImages(LXmlHtmlDocument &doc);
    QString previewUrl(qint64 id) const;
    qint64 imageIdOfSource(const QByteArray &src) const;
    // The selection as a whole document with full-size image files; false when empty.
    bool selectionForClipboard(QByteArray &full, QByteArray &text);
    bool clipboardOfSelection(const QByteArray &html, QByteArray &full, QByteArray &text) const;
    // Reads the selection without waiting and puts it on the clipboard, deleting it from an
    // editable page when cut.
    void copySelectionFromPage(bool cut);
    // A read started right after one of the page's web channel messages gets no answer while
    // it waits, so what the page asks of the rest of the window runs from a timer's event.
    void afterPageMessage(std::function<void()> request);
    // A long insertion the page has taken, failed or outlived: true when it was still pending.
    // The wait cursor goes with the last pending one; endLongInsertions drops them all.
    bool endLongInsertion(quint64 id);
    void endLongInsertions();
    bool fillPhotos(StoryPhotosDataProvider &provider);
    // The images database's pictures among the document's images, in order.
    QList<qint64> imageIdsOfHtml(const QByteArray &html) const;
    void showSlideShow(const QList<qint64> &ids, qint64 startId);
    // Hands a link pressed in an album view to onLinkClicked while this editor lives.
    PhotoAlbums::LinkHandler linkHandler();
    void applyZoom();
    void sendPendingHtml();
    void sendReadOnly();

    ImagesDatabase *m_images;
    QWebEngineView *m_editView;
    QWebEngineView *m_viewView;
    EditorWidgetPage *m_page;
    QString m_title;
    bool m_ready = false;
    bool m_documentShown = false;
    bool m_renderProcessGone = false;
    qint64 m_lastReadChanges = -1;
    // A slide show asked for by the page waits for the page's document.
    bool m_slideShowPending = false;
    // A copy or cut asked for by the page waits for the page's selection.
    bool m_copyPending = false;
    // Long insertions sent to the page and not answered yet.
    QSet<quint64> m_pendingInsertions;
    quint64 m_lastInsertionId = 0;
    // The last given HTML could not be parsed, so it was never shown: reads hand it back
    // unchanged rather than the empty page.
    bool m_pendingUnshown = false;
    qint8 m_zoomStep = 0;
    QString m_editorPageHtml;
    JsExecScript *m_scriptRunner;
    int m_bodyFontSize;
    bool m_readOnly = false;
    QByteArray m_pendingHtml;
    QString m_lastError;
    std::unique_ptr<QTemporaryFile> m_viewFile;
    std::function<QString(QWidget *)> m_pdfChooser;
    std::function<bool(QPrinter *, QWidget *)> m_printDialog;
};
