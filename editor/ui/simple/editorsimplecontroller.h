#pragma once

#include "editorsimplecontrollersettings.h"

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>

class EditorDocument;
class EditorSimpleWidget;
class EditorToolbar;
class ImagesDatabase;
class QLabel;
class QMovie;
class QStackedWidget;
class QTextCharFormat;

// A small rich-text editor on a text edit, for short texts such as new quotes: the editor
// toolbar, links, lists, tables, colours, fonts, pictures kept in the images database and QR
// codes of links. Pictures added since the text was last stored are removed from the database
// again when they did not survive into the text.
class EditorSimpleController : public QWidget
{
    Q_OBJECT
public:
    // Asks for picture files: (parent, title, filter) -> the chosen paths.
    using FileChooser =
        std::function<QStringList(QWidget *parent, const QString &title, const QString &filter)>;

    EditorSimpleController(const EditorSimpleControllerSettings &settings, ImagesDatabase *images,
                           QWidget *parent = nullptr);
    ~EditorSimpleController() override;

    void saveToDocument(EditorDocument &document);
    void clear();
    void resetModified();
    bool isModified() const { return m_modified; }

    QList<qint64> newImageIds() const { return m_newImageIds; }
    const EditorSimpleControllerSettings &settings() const { return m_settings; }
    EditorToolbar *toolbar() const { return m_toolbar; }
    EditorSimpleWidget *textEdit() const { return m_textEdit; }
    QStackedWidget *stack() const { return m_stack; }
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

signals:
    void close();

public slots:
    void onInsertImage();
    void insertHtml(const QString &html);
    void insertHtmlWithParse(const QString &html);
    void insertImage(const QPixmap &picture);
    void onPasteFromBuffer();
    void onMakeBold();
    void onMakeUnderline();
    void onMakeItalic();
    void checkCurrentCharFormat(const QTextCharFormat &format);
    void onAddUrl();
    void onInsertQrCode();
    void onInsertNewImage();
    void onInsertOrderedList();
    void onInsertUnorderedList();
    void onInsertTable();
    void redoEnable(bool enabled);
    void undoEnable(bool enabled);
    void onSetAlignment(Qt::Alignment alignment);
    void onSetTextColor();
    void onSetTextBGColor();
    void onSetFontStyle();

private:
    // Inserts a stored picture between two line breaks; the image format names the preview
    // file, so no path is ever spelled into markup.
    void insertStoredImage(qint64 id);
    // The text as one escaped paragraph between two line breaks.
    void insertTextParagraph(const QString &text);
    // Imports HTML from outside (pictures into the database); false when it is no HTML.
    bool importHtml(QByteArray &html, QList<qint64> &newIds);
    void showBusy(bool busy);
    void dropOrphanImages();
    QList<qint64> imagesInText() const;
    void insertList(int style);

    EditorSimpleControllerSettings m_settings;
    QList<qint64> m_newImageIds;
    EditorToolbar *m_toolbar;
    QStackedWidget *m_stack;
    QLabel *m_busyLabel;
    QMovie *m_busyMovie;
    EditorSimpleWidget *m_textEdit;
    bool m_modified = false;
    ImagesDatabase *m_images;
    FileChooser m_fileChooser;
};
