/*
 * Declares the modal editor of one photo's properties, which takes a value in and gives a value
 * back, leaving the storing to its caller.
 */
#pragma once

#include "photoproperties.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace PhotoAlbums {

// A photo's keywords, comment and place; the place is chosen by the host on a map.
class PhotoPropertiesDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit PhotoPropertiesDialog(const PhotoProperties &properties, QWidget *parent = nullptr);

    PhotoProperties properties() const;
    QLineEdit *keywordsEdit() const { return m_keywords; }
    QPlainTextEdit *commentEdit() const { return m_comment; }
    QLabel *placeLabel() const { return m_place; }
    QPushButton *mapButton() const { return m_mapButton; }

signals:
    // The arguments are in and out: the receiver overwrites them before emit returns, so it has to
    // be connected directly, not queued.
    void mapClicked(double &xPos, double &yPos, bool &isSet);

public slots:
    void onMapClicked();

private:
    void showPlace();

    QLineEdit *m_keywords;
    QPlainTextEdit *m_comment;
    QLabel *m_place;
    QPushButton *m_mapButton;
    double m_xPos;
    double m_yPos;
    bool m_isSet;
};

} // namespace PhotoAlbums
