#pragma once

#include <QImage>
#include <QWidget>

class QTimer;

namespace PhotoAlbums {

// A picture button of the full view that fades out when shown and comes back the nearer the
// pointer comes to its centre; grey while disabled.
class SlideShowBtn final : public QWidget
{
    Q_OBJECT
public:
    explicit SlideShowBtn(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    // How far faded: 0 opaque, 1 invisible.
    double fade() const { return m_fade; }
    bool isButtonEnabled() const { return m_enabled; }
    QImage renderedImage() const { return m_rendered; }
    bool isFading() const;

signals:
    void clicked();

public slots:
    void setEnabled(bool en);
    void setDisabled(bool dis);
    void onFadeTimer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void render();

    QImage m_source;
    QImage m_rendered;
    QTimer *m_fadeTimer;
    bool m_enabled = true;
    double m_fade = 1.0;
};

} // namespace PhotoAlbums
