#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The languages a document can be marked with: (ISO 639-1 code, "English name (own name)").
const QList<QPair<QString, QString>> &documentLanguages();
