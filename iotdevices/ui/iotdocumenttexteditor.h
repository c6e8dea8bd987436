#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QAction;
class QPushButton;
class QTextBrowser;

// The small rich-text editor of a dashboard's text item: bold, italic, underline, undo and
// redo, pictures and links. The HTML it hands out is self-contained: the pictures inserted
// while it was open are embedded as JPEG data URLs.
class IotDocumentTextEditor : public QWidget
{
    Q_OBJECT
public:
    // Asks for a picture file: (parent, caption, filter) -> path, empty when none was chosen.
    using ImageFileChooser =
        std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
    // Replaces the open-file dialog of "add image" for every editor; an empty function brings
    // the dialog back.
    static void setImageFileChooser(ImageFileChooser chooser);

    explicit IotDocumentTextEditor(QWidget *parent = nullptr);

    void setHtml(const QByteArray &html);
    QByteArray html() const;

    // The HTML with every "img" whose source names one of `images` embedded as a JPEG data
    // URL; every other source stays as it is. Bytes that do not parse come back unchanged.
    static QByteArray embedImages(const QByteArray &html, const QMap<QString, QImage> &images);

    QTextBrowser *browser() const { return m_browser; }
    QPushButton *undoButton() const { return m_undoButton; }
    QPushButton *redoButton() const { return m_redoButton; }
    QAction *boldAction() const { return m_boldAction; }
    QAction *italicAction() const { return m_italicAction; }
    QAction *underlineAction() const { return m_underlineAction; }
    QAction *addImageAction() const { return m_addImageAction; }
    QAction *addLinkAction() const { return m_addLinkAction; }
    // Names of the pictures inserted since the last setHtml, in the form "internal://N.img".
    QStringList addedImageNames() const { return m_addedImages.keys(); }

signals:
    void linkClicked(QUrl u);
    void textChanged();

public slots:
    void onAddImageClicked();
    void onAddLinkTriggered();
    void onUndoAvailable(bool e);
    void onRedoAvailable(bool e);

private:
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    QString unusedImageName() const;

    QTextBrowser *m_browser;
    QPushButton *m_undoButton;
    QPushButton *m_redoButton;
    QAction *m_boldAction;
    QAction *m_italicAction;
    QAction *m_underlineAction;
    QAction *m_addImageAction;
    QAction *m_addLinkAction;
    // Pictures inserted in this editing session: the only ones html() embeds, so a source
    // that came with the text (a path, a web address) never pulls a file of this disk in.
    QMap<QString, QImage> m_addedImages;
};
