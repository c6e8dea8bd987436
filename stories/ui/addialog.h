#pragma once

#include "editorcontrollerparams.h"

#include <QDialog>
#include <QImage>
#include <QList>

#include <functional>

class EditorController;
class ImagesDatabase;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

// A one-page advertisement of a document on the service: free text beside a live print
// preview, with the QR code of the document's web link to insert, save as a picture and print.
class AdDialog : public QDialog
{
    Q_OBJECT
public:
    // The print set-up (true: accepted), the file to save the code into (empty: none) and the
    // code size in percent (false: cancelled); tests answer without dialogs.
    using PrintSetup = std::function<bool(QPrinter *printer, QWidget *parent)>;
    using SaveFileChooser = std::function<QString(QWidget *parent)>;
    using SizeAsker = std::function<bool(QWidget *parent, int &percent)>;

    AdDialog(const EditorControllerParams &editorParams, qint64 serverId, ImagesDatabase *images,
             QWidget *parent = nullptr);
    ~AdDialog() override;

    // Runs the print set-up and prepares the code; 1 when the set-up was accepted.
    int setupPage();

    QString link() const;
    QImage qrCode() const { return m_qrCode; }
    int maxWidth() const { return m_maxWidth; }
    QPrinter *printer() const { return m_printer; }
    EditorController *editorController() const { return m_editor; }
    QPrintPreviewWidget *preview() const { return m_preview; }
    QPushButton *insertCodeButton() const { return m_insertButton; }
    QPushButton *saveCodeButton() const { return m_saveButton; }
    QPushButton *printButton() const { return m_printButton; }
    QPushButton *closeButton() const { return m_closeButton; }

    void setPrintSetup(PrintSetup setup) { m_printSetup = std::move(setup); }
    void setSaveFileChooser(SaveFileChooser chooser) { m_saveChooser = std::move(chooser); }
    void setSizeAsker(SizeAsker asker) { m_sizeAsker = std::move(asker); }
    // For tests: the size of the last inserted code, 0 before any.
    int lastInsertedSize() const { return m_lastInsertedSize; }

public slots:
    void onSaveCodeClicked();
    void onPrintClicked();
    void onPrintOnPreview(QPrinter *printer);
    void onDocChanged();
    void onInsertQrCodeClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    qint64 m_serverId;
    ImagesDatabase *m_images;
    QPrinter *m_printer;
    EditorController *m_editor;
    QPrintPreviewWidget *m_preview;
    QImage m_qrCode;
    int m_maxWidth = 0;
    int m_lastInsertedSize = 0;
    // Pictures stored for the advertisement's text, which itself is never stored.
    QList<qint64> m_insertedImages;
    QPushButton *m_insertButton;
    QPushButton *m_saveButton;
    QPushButton *m_printButton;
    QPushButton *m_closeButton;
    PrintSetup m_printSetup;
    SaveFileChooser m_saveChooser;
    SizeAsker m_sizeAsker;
};
