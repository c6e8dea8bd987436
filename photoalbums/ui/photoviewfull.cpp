/*
 * Shows one photo at a time over the full screen and steps through the others by button, key or
 * timer. Three slots hold the previous, current and next pictures, and m_slotIndex records which
 * photo each slot holds. A step first changes m_index, then rotates the slots, loads a neighbour
 * ahead, and reloads the current slot if it does not match the index. refresh then brings links,
 * title and buttons in line with m_index. While a step lets events run, m_stepping turns other
 * steps away.
 */
#include "photoviewfull.h"

#include "albumparams.h"
#include "imageviewwidget.h"
#include "iphotoesdataprovider.h"
#include "photoalbumrules.h"
#include "photoalbumsresources.h"
#include "photoviewfullkeyseventcatcher.h"
#include "slideshowbtn.h"
#include "slideshowconfigwidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace PhotoAlbums {

namespace {

IPhotoesDataProvider *providerOf(const AlbumParams *params)
{
    return params ? params->dataProvider : nullptr;
}

SlideShowBtn *makeButton(const QString &picture, QWidget *parent, QHBoxLayout *layout)
{
    auto *button = new SlideShowBtn(parent);
    button->setImage(QImage(picture));
    layout->addWidget(button);
    return button;
}

} // namespace

PhotoViewFull::PhotoViewFull(const Photos &photos, int startIndex, const QString &albumId,
                             const AlbumParams *params, QWidget *parent)
    : QDialog(parent), m_params(params), m_photos(photos), m_albumId(albumId),
      m_index(startIndex), m_timer(new QTimer(this)),
      m_random([](int n) { return int(QRandomGenerator::global()->bounded(n)); })
{
    registerPhotoAlbumsResources();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setContentsMargins(0, 0, 0, 0);
    QPalette dark = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive,
                                             QPalette::Disabled})
        dark.setColor(group, QPalette::Window, Qt::darkGray);
    setPalette(dark);
    setAutoFillBackground(true);

    m_timer->setInterval(m_config.delay);
    m_placeholder = QPixmap(QStringLiteral(":/photoalbums/no_preview.png"));
    m_current = m_next = m_prev = m_placeholder;

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setPalette(dark);
    m_scroll->viewport()->setPalette(dark);
    m_scroll->viewport()->setAutoFillBackground(true);
    // The widget is given the address of m_current, so a step must put the new pixmap into that
    // same member.
    m_picture = new ImageViewWidget(&m_current);
    m_picture->setLinksVisible(true);
    m_scroll->setWidget(m_picture);
    // A scroll area uses arrow keys for its own scrolling, so the filter gets its events first.
    m_scroll->installEventFilter(new PhotoViewFullKeysEventCatcher(this));
    if (hasPhoto())
        loadInto(Current, m_index);

    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignHCenter);
    strip->addWidget(m_title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(strip);
    layout->addWidget(m_scroll, 1);

    // The bar is in no layout: it floats over the picture, and resizeEvent places it.
    m_bar = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_prevBtn = makeButton(QStringLiteral(":/photoalbums/prev_hrez.png"), m_bar, buttons);
    m_timerBtn = makeButton(QStringLiteral(":/photoalbums/timer_hrez.png"), m_bar, buttons);
    m_settingsBtn = makeButton(QStringLiteral(":/photoalbums/settings_hrez.png"), m_bar, buttons);
    m_nextBtn = makeButton(QStringLiteral(":/photoalbums/next_hrez.png"), m_bar, buttons);
    m_bar->adjustSize();
    m_bar->raise();

    connect(m_prevBtn, &SlideShowBtn::clicked, this, &PhotoViewFull::showPrevManually);
    connect(m_nextBtn, &SlideShowBtn::clicked, this, &PhotoViewFull::showNextManually);
    connect(m_timerBtn, &SlideShowBtn::clicked, this, &PhotoViewFull::onStartTimerClicked);
    connect(m_settingsBtn, &SlideShowBtn::clicked, this, &PhotoViewFull::onSettingsClicked);
    connect(m_timer, &QTimer::timeout, this, &PhotoViewFull::onTimer);
    connect(m_picture, &ImageViewWidget::linkClicked, this,
            &PhotoViewFull::onPictureLinkClicked);

    setFocus();
    refresh();
}

// Replaces the global generator. It is called with n and stands in for bounded(n), which gives 0
// to n - 1.
void PhotoViewFull::setRandomSource(std::function<int(int)> randomBelow)
{
    m_random = std::move(randomBelow);
}

void PhotoViewFull::setConfiguration(const SlideShowConfig &config)
{
    m_config = config;
    // If the timer is running, Qt restarts it with the new delay, so the current photo's wait
    // begins again.
    m_timer->setInterval(m_config.delay);
}

bool PhotoViewFull::isSlideShowRunning() const
{
    return m_timer->isActive();
}

QString PhotoViewFull::titleText() const
{
    return m_title->text();
}

// Returns Rejected at once when there is no photo. The neighbours are loaded only after the window
// is up, so the first photo does not wait for them. At either end of the list the missing
// neighbour is skipped.
int PhotoViewFull::exec()
{
    if (!hasPhoto())
        return QDialog::Rejected;
    // Modal from the moment it shows: a window shown first would stay modeless in exec.
    if (windowModality() == Qt::NonModal)
        setWindowModality(Qt::ApplicationModal);
    showFullScreen();
    QPointer<PhotoViewFull> self(this);
    if (m_index > 0)
        loadInto(Prev, m_index - 1);
    if (m_index < m_photos.size() - 1)
        loadInto(Next, m_index + 1);
    if (!self)
        return QDialog::Rejected;
    return QDialog::exec();
}

void PhotoViewFull::loadInto(Slot slot, int index)
{
    QPixmap *target = slot == Current ? &m_current : slot == Next ? &m_next : &m_prev;
    IPhotoesDataProvider *provider = providerOf(m_params);
    QPixmap loaded;
    if (provider && index >= 0 && index < m_photos.size())
        provider->photo(m_albumId, m_photos.at(index).second, loaded);
    // A photo that does not load shows the placeholder; the provider's answer says no more.
    *target = loaded.isNull() ? m_placeholder : loaded;
    // Recorded even when the load failed, so the placeholder counts as that photo and a step does
    // not fetch it again.
    m_slotIndex[slot] = index;
}

bool PhotoViewFull::runPendingEvents()
{
    QPointer<PhotoViewFull> self(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !self.isNull();
}

// m_index must already name the new photo. Going from photo 1 to 2 of five, the slots holding 0,
// 1, 2 become 1, 2, 0, and then photo 3 is loaded over the 0. Returns false if the view was
// destroyed while events ran, with no member touched after that.
bool PhotoViewFull::advance(int preload)
{
    std::swap(m_prev, m_current);   // prev = old current, current = old prev
    std::swap(m_current, m_next);   // current = old next, next = old prev
    std::swap(m_slotIndex[Prev], m_slotIndex[Current]);
    std::swap(m_slotIndex[Current], m_slotIndex[Next]);
    // Set before events run, since a timer tick may be among them.
    m_stepping = true;
    if (!runPendingEvents())
        return false;
    const int count = m_photos.size();
    // A preload of -1 means none. On the last photo nothing is loaded either, and Next keeps what
    // the rotation left there.
    if (preload >= 0 && preload < count && m_index < count - 1)
        loadInto(Next, preload);
    // The rotation brings forward what an earlier step loaded; when that is not the photo the
    // index names (a jump, a single photo), the shown picture is loaded instead.
    if (m_slotIndex[Current] != m_index)
        loadInto(Current, m_index);
    m_stepping = false;
    refresh();
    return true;
}

// The mirror of advance: from photo 2 to 1, the slots holding 1, 2, 3 become 3, 1, 2, and photo 0
// is loaded over the 3. At photo 0 the preload is -1 and Prev keeps its leftover, which is not
// reached because stepping back stops at 0.
bool PhotoViewFull::goBack(int preload)
{
    std::swap(m_next, m_current);   // next = old current, current = old next
    std::swap(m_current, m_prev);   // current = old prev, prev = old next
    std::swap(m_slotIndex[Next], m_slotIndex[Current]);
    std::swap(m_slotIndex[Current], m_slotIndex[Prev]);
    m_stepping = true;
    if (!runPendingEvents())
        return false;
    if (preload >= 0 && preload < m_photos.size())
        loadInto(Prev, preload);
    if (m_slotIndex[Current] != m_index)
        loadInto(Current, m_index);
    m_stepping = false;
    refresh();
    return true;
}

void PhotoViewFull::refresh()
{
    if (!hasPhoto()) {
        m_prevEnabled = m_nextEnabled = false;
        m_picture->setLinks({});
        m_picture->updateSize();
        m_title->clear();
        setButtonsAsRemembered();
        return;
    }
    // The flags are kept up to date during a slide show too, but reach the buttons only when the
    // timer is idle; stopTimer applies them later.
    m_prevEnabled = m_index != 0;
    m_nextEnabled = m_index != m_photos.size() - 1;
    QList<ImageLink> links;
    IPhotoesDataProvider *provider = providerOf(m_params);
    if (!provider || !provider->photoLinks(m_albumId, m_photos.at(m_index).second, links))
        links.clear();
    m_picture->setLinks(links);
    m_picture->updateSize();
    m_title->setText(m_photos.at(m_index).first);
    if (!m_timer->isActive())
        setButtonsAsRemembered();
}

void PhotoViewFull::setButtonsAsRemembered()
{
    m_nextBtn->setEnabled(m_nextEnabled);
    m_prevBtn->setEnabled(m_prevEnabled);
}

void PhotoViewFull::showNextManually()
{
    if (m_stepping || !hasPhoto() || m_index >= m_photos.size() - 1)
        return;
    ++m_index;
    advance(m_index + 1);
}

void PhotoViewFull::showPrevManually()
{
    if (m_stepping || !hasPhoto() || m_index <= 0)
        return;
    --m_index;
    goBack(m_index - 1);
}

void PhotoViewFull::stopTimer()
{
    m_timer->stop();
    setButtonsAsRemembered();
}

// Works as a toggle for both the button and the space key. Manual stepping is shut off while the
// timer runs.
void PhotoViewFull::onStartTimerClicked()
{
    if (!m_timer->isActive()) {
        m_timer->start(m_config.delay);
        m_nextBtn->setEnabled(false);
        m_prevBtn->setEnabled(false);
    } else {
        stopTimer();
    }
}

void PhotoViewFull::onTimer()
{
    // A tick that comes while a step waits for its events is dropped: steps never nest.
    if (m_stepping || !hasPhoto())
        return;
    const int count = m_photos.size();
    switch (m_config.mode) {
    // With three photos the index runs 0, 1, 2, 0 and so on until the timer is stopped.
    case SlideShowConfig::Repeat: {
        if (count < 2)
            return; // a single photo stays
        int preload;
        if (m_index < count - 1) {
            ++m_index;
            preload = m_index == count - 1 ? 0 : m_index + 1;
        } else {
            m_index = 0;
            preload = 1;
        }
        advance(preload);
        return;
    }
    case SlideShowConfig::Random: {
        if (count < 2)
            return;
        const int target = randomOtherIndex(m_index, count, m_random);
        m_index = target;
        // The rotation brings Next to the front, so the target goes there first. At photo 1 with
        // target 4 and photo 2 in Next, 4 is loaded over 2 and advance then shows it.
        if (m_slotIndex[Next] != target)
            loadInto(Next, target);
        // The next random photo is chosen at the next tick.
        advance(-1);
        return;
    }
    default:
        if (m_index >= count - 1)
            return;
        ++m_index;
        // Stopped before the step, so that the refresh inside advance finds the timer idle and
        // sets the buttons for the last photo.
        if (m_index == count - 1)
            stopTimer();
        advance(m_index + 1);
        return;
    }
}

// The dialog runs its own event loop, so a running slide show goes on behind it, and the view may
// be gone when it returns. The new settings take effect only if the dialog was accepted.
void PhotoViewFull::onSettingsClicked()
{
    SlideShowConfigWidget dialog(m_config, m_settingsParent);
    QPointer<PhotoViewFull> self(this);
    const int result = dialog.exec();
    if (!self || result != QDialog::Accepted)
        return;
    setConfiguration(dialog.configuration());
}

void PhotoViewFull::applyZoom()
{
    // The loaded pictures are painted at the zoom: none is scaled or loaded again.
    m_picture->setZoomStep(m_zoomStep);
    refresh();
}

// Both limits are inclusive. The step is not reset when another photo is shown, so the zoom
// carries over.
void PhotoViewFull::zoomUp()
{
    if (m_zoomStep >= m_config.zoomMax)
        return;
    ++m_zoomStep;
    applyZoom();
}

void PhotoViewFull::zoomDown()
{
    if (m_zoomStep <= m_config.zoomMin)
        return;
    --m_zoomStep;
    applyZoom();
}

void PhotoViewFull::processKey(int key, Qt::KeyboardModifiers modifiers)
{
    // True only when Ctrl is the sole modifier; Ctrl with Shift acts like a plain arrow key.
    const bool ctrl = modifiers == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Space:
        onStartTimerClicked();
        break;
    case Qt::Key_Escape:
        accept();
        break;
    // Keys do not pass through the disabled buttons, so left and right check the timer themselves.
    case Qt::Key_Left:
        if (ctrl)
            m_scroll->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (!m_timer->isActive() && m_index > 0)
            showPrevManually();
        break;
    case Qt::Key_Right:
        if (ctrl)
            m_scroll->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (!m_timer->isActive())
            showNextManually();
        break;
    case Qt::Key_Up:
        if (ctrl)
            m_scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else
            zoomUp();
        break;
    case Qt::Key_Down:
        if (ctrl)
            m_scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else
            zoomDown();
        break;
    default:
        break;
    }
}

void PhotoViewFull::keyPressEvent(QKeyEvent *event)
{
    // Handling the key may close the view, and its owner may delete it then, so the pointer is
    // checked before the base class is called.
    QPointer<PhotoViewFull> self(this);
    processKey(event->key(), event->modifiers());
    // Escape has closed the view already; the dialog's own Escape would reject it.
    if (!self || event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// A release that reaches the dialog itself closes the view as accepted.
void PhotoViewFull::mouseReleaseEvent(QMouseEvent *event)
{
    QDialog::mouseReleaseEvent(event);
    accept();
}

void PhotoViewFull::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_bar->adjustSize();
    // Centred along the top edge: in a view 1000 wide, a bar 200 wide starts at 400.
    m_bar->move((width() - m_bar->width()) / 2, 0);
    m_bar->raise();
}

void PhotoViewFull::onPictureLinkClicked(const QString &link)
{
    // Closed first, so that whatever the host opens for the link is not covered by the full-screen
    // window.
    accept();
    emit linkClicked(link);
}

} // namespace PhotoAlbums
