#pragma once

#include <QByteArray>
#include <QList>

// The parts in order with the separator between each two; empty for an empty list.
QByteArray joinByteArrays(const QList<QByteArray> &parts, const QByteArray &separator);

// The pieces between occurrences of a one-byte separator, in order, the last one running to
// the end; with skipEmpty, empty pieces are dropped. A separator that is not exactly one byte
// long never occurs, so the whole input is then its one piece.
QList<QByteArray> splitByteArray(const QByteArray &bytes, const QByteArray &separator, bool skipEmpty);
