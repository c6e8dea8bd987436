#pragma once

#include "slideshowconfig.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>

#include <functional>

class QLabel;
class QScrollArea;
class QTimer;

namespace PhotoAlbums {

struct AlbumParams;
class ImageViewWidget;
class SlideShowBtn;

// One photo of an album at a time, full screen on a dark background: next and previous by the
// fading buttons or the arrow keys, zoom in steps, a slide show in three modes, and the photo's
// clickable areas, where a press closes the view and tells the link. Pictures are loaded from
// the provider one step ahead (the photos before and after the shown one are kept), and
// pending events run between loads without user input.
class PhotoViewFull final : public QDialog
{
    Q_OBJECT
public:
    using Photos = QList<QPair<QString, QString>>; // (title, photo id)

    PhotoViewFull(const Photos &photos, int startIndex, const QString &albumId,
                  const AlbumParams *params, QWidget *parent = nullptr);

    // Full screen and modal; opens nothing (answers Rejected) when the start index names no
    // photo.
    int exec() override;
    bool hasPhoto() const { return m_index >= 0 && m_index < m_photos.size(); }

    int currentIndex() const { return m_index; }
    int zoomStep() const { return m_zoomStep; }
    const QPixmap &currentPicture() const { return m_current; }
    QString titleText() const;
    SlideShowConfig configuration() const { return m_config; }
    void setConfiguration(const SlideShowConfig &config);
    bool isSlideShowRunning() const;
    ImageViewWidget *pictureWidget() const { return m_picture; }
    QScrollArea *scrollArea() const { return m_scroll; }
    SlideShowBtn *prevButton() const { return m_prevBtn; }
    SlideShowBtn *nextButton() const { return m_nextBtn; }
    SlideShowBtn *timerButton() const { return m_timerBtn; }
    SlideShowBtn *settingsButton() const { return m_settingsBtn; }
    QWidget *buttonBar() const { return m_bar; }
    // The source of the Random mode: answers a number from 0 to n - 1.
    void setRandomSource(std::function<int(int)> randomBelow);
    // Runs the settings dialog; tests answer it through their dialog answerer.
    void setSettingsParent(QWidget *parent) { m_settingsParent = parent; }

signals:
    void linkClicked(const QString &link);

public slots:
    void showNextManually();
    void showPrevManually();
    void onTimer();
    void onStartTimerClicked();
    void onSettingsClicked();
    void zoomUp();
    void zoomDown();
    void processKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum Slot { Prev, Current, Next };

    void loadInto(Slot slot, int index);
    // The three-picture rotation; preload names the photo to load into the freed slot.
    bool advance(int preload);
    bool goBack(int preload);
    void refresh();
    void setButtonsAsRemembered();
    void stopTimer();
    void applyZoom();
    void onPictureLinkClicked(const QString &link);
    // Lets pending events run, user input excluded; false when this view went meanwhile.
    bool runPendingEvents();

    const AlbumParams *m_params;
    Photos m_photos;
    QString m_albumId;
    int m_index;
    QPixmap m_current;
    QPixmap m_next;
    QPixmap m_prev;
    QPixmap m_placeholder;
    int m_slotIndex[3] = {-1, -1, -1}; // which photo each picture holds; -1 the placeholder
    int m_zoomStep = 0;
    bool m_nextEnabled = true;
    bool m_prevEnabled = true;
    bool m_stepping = false; // a step is between its loads: another one waits its turn
    QTimer *m_timer;
    SlideShowConfig m_config;
    ImageViewWidget *m_picture;
    QScrollArea *m_scroll;
    QLabel *m_title;
    QWidget *m_bar;
    SlideShowBtn *m_prevBtn;
    SlideShowBtn *m_timerBtn;
    SlideShowBtn *m_settingsBtn;
    SlideShowBtn *m_nextBtn;
    QWidget *m_settingsParent = nullptr;
    std::function<int(int)> m_random;
};

} // namespace PhotoAlbums
