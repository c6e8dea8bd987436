#pragma once

#include <QString>
#include <QStringList>

// Field rules shared by the property forms.
namespace PropertyFields {

// A comma-separated line as keywords: parts trimmed, empty ones dropped, repeats dropped
// (case-sensitive, the first occurrence kept, in typed order).
QStringList splitKeywords(const QString &line);

} // namespace PropertyFields
