#pragma once

#include "sensorstorage.h"

#include <QByteArrayList>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QComboBox;
class QTextEdit;
class RangeSelectWithGDate;

// The log of a text sensor over a selected range: one line per value, its time and its texts
// joined by "|". Storages of other values are not shown; a storage that goes away empties it.
class SensorDataViewText final : public QWidget
{
    Q_OBJECT
public:
    explicit SensorDataViewText(ISensorStorage *storage, QWidget *parent = nullptr);

    ISensorStorage *storage() const { return m_storage; }
    RangeSelectWithGDate *range() const { return m_range; }
    QTextEdit *textEdit() const { return m_textEdit; }
    QComboBox *sessionSelect() const { return m_sessionSelect; }

public slots:
    void onSessionSelected();
    void onRangeChanged();
    void onNewValue();

private:
    QPointer<ISensorStorage> m_storage;
    RangeSelectWithGDate *m_range = nullptr;
    QTextEdit *m_textEdit = nullptr;
    bool m_handlingNewValue = false;
    QComboBox *m_sessionSelect = nullptr;
    QList<QUuid> m_sessionIds;
    QByteArrayList m_sessionTitles;
};
