#pragma once

#include <QLabel>
#include <QPoint>
#include <QString>

class QCheckBox;
class QToolButton;

namespace PhotoAlbums {

struct AlbumParams;

// A tile's picture, 128 x 128: the photo's preview fitted on black, with the copy button and,
// as the parameters say, the edit and delete buttons and a check box, shown while the pointer
// is over it. The add tile has no controls.
class PhotoWidget final : public QLabel
{
    Q_OBJECT
public:
    PhotoWidget(const AlbumParams *params, bool isAddTile, const QString &photoId,
                QWidget *parent = nullptr);

    QString photoId() const { return m_photoId; }
    bool isAddTile() const { return m_isAddTile; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *copyButton() const { return m_copy; }
    QCheckBox *checkBox() const { return m_check; }

signals:
    void delClicked(const QString &photoId);
    void editClicked(const QString &photoId);
    void clicked(const QString &photoId);
    void copyClicked(const QString &photoId);

public slots:
    void setImage(const QPixmap &preview);
    void onEditClicked();
    void onDeleteClicked();
    void onCopyClicked();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QToolButton *makeButton(const QString &icon, int x, int y);
    void setControlsVisible(bool visible);
    void retranslate();

    const AlbumParams *m_params;
    QString m_photoId;
    bool m_isAddTile;
    QPoint m_pressPos;
    bool m_pressed = false;
    QToolButton *m_edit = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_copy = nullptr;
    QCheckBox *m_check = nullptr;
};

} // namespace PhotoAlbums
