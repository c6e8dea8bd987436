#pragma once

#include "iimageeditor.h"

#include <QLabel>
#include <QPointer>

// An image editor that gives back what the test set beforehand, and remembers what it was
// given. Register it with registerImageEditorMaker(FakeImageEditor::maker()).
class FakeImageEditor final : public IImageEditor
{
public:
    struct Answer
    {
        QImage result;
        QPixmap preview;
        QList<ImageLink> links;
    };
    // What every editor made from now on returns; what the last one was given.
    static Answer &answer()
    {
        static Answer value;
        return value;
    }
    static QImage &lastImage()
    {
        static QImage value;
        return value;
    }
    static QList<ImageLink> &lastLinks()
    {
        static QList<ImageLink> value;
        return value;
    }
    static int &made()
    {
        static int count = 0;
        return count;
    }
    static ImageEditorMaker maker()
    {
        return [](const ImageEditorParams &, QObject *) -> IImageEditor * {
            ++made();
            lastLinks().clear();
            return new FakeImageEditor;
        };
    }

    ~FakeImageEditor() override { delete m_widget.data(); }

    void setImage(const QImage &image) override { lastImage() = image; }
    void setLinks(const QList<ImageLink> &links) override { lastLinks() = links; }
    QWidget *widget() override
    {
        if (!m_widget)
            m_widget = new QLabel(QStringLiteral("fake image editor"));
        return m_widget;
    }
    QImage resultImage() override { return answer().result; }
    QPixmap previewPixmap(const QSize &) override { return answer().preview; }
    QList<ImageLink> links() override { return answer().links; }

private:
    QPointer<QWidget> m_widget;
};
