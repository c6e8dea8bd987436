#pragma once

#include "iobjectadditionalpropertieseditor.h"

#include <QImage>

#include <functional>

class InetBookmarkData;
class QLabel;
class QPushButton;

// The preview page of a bookmark's properties: a picture of at most 320 by 240 pixels, set
// from a file or the clipboard, kept in the bookmark's data as JPEG bytes.
class InetBookmarkPreviewPropertyEdit : public IObjectAdditionalPropertiesEditor
{
    Q_OBJECT
public:
    using OpenFileChooser = std::function<QString(QWidget *parent, const QString &filter)>;

    static constexpr int previewWidth = 320;
    static constexpr int previewHeight = 240;

    explicit InetBookmarkPreviewPropertyEdit(QWidget *parent = nullptr);

    void setFromData(const InetBookmarkData &data);
    void saveToData(InetBookmarkData &data);

    // The preview travels in the data, not in the descriptor.
    void setDescr(BaseDescr &) override {}
    void saveToDescr(BaseDescr &) override {}
    void setReadOnly(bool readOnly) override;

    bool hasPreview() const { return m_previewSet; }
    QImage preview() const { return m_preview; }
    QLabel *previewLabel() const { return m_previewLabel; }
    QPushButton *setButton() const { return m_setButton; }
    QPushButton *clearButton() const { return m_clearButton; }
    QPushButton *pasteButton() const { return m_pasteButton; }
    void setOpenFileChooser(OpenFileChooser chooser) { m_openFile = std::move(chooser); }

    // The decoder of stored and chosen pictures: it refuses headers that claim a size too
    // large to decode safely.
    static QImage decodePicture(const QByteArray &bytes);
    static QImage fitPicture(const QImage &image);

public slots:
    void onSetClicked();
    void onClearClicked();
    void onPasteClicked();

private:
    void showPreview(const QImage &image);
    void showNoPreview();

    QImage m_preview;
    bool m_previewSet = false;
    QLabel *m_caption;
    QLabel *m_previewLabel;
    QPushButton *m_setButton;
    QPushButton *m_clearButton;
    QPushButton *m_pasteButton;
    OpenFileChooser m_openFile;
};
