#pragma once

#include <QString>
#include <QStringList>

// What a photo album keeps about one photo besides the picture: its place, a comment and
// keywords.
struct PhotoProperties
{
    double xPos = -1;   // longitude
    double yPos = -1;   // latitude
    bool isSet = false; // the place above is set
    QString comment;
    QStringList keywords;
};
