#pragma once

#include "servicexml.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

// The texts of one object element's child elements, by field index: the first child element
// of each name counts, as the element readers of the service's replies expect.
class ServiceFields
{
public:
    explicit ServiceFields(int count) : m_texts(count), m_present(count, false) {}

    bool has(int field) const { return m_present.at(field); }
    // Empty when the element is absent.
    const QString &text(int field) const { return m_texts.at(field); }
    // Keeps the text of the first element of a name.
    void set(int field, const QString &text)
    {
        if (m_present.at(field))
            return;
        m_present[field] = true;
        m_texts[field] = text;
    }
    void clear()
    {
        for (int f = 0; f < m_texts.size(); ++f) {
            m_texts[f].clear();
            m_present[f] = false;
        }
    }

private:
    QVector<QString> m_texts;
    QVector<bool> m_present;
};

// The date-times of one reply. Each conversion to local time asks the system for its time
// zone anew, which costs more than the rest of an object's reading; a text already seen in
// the same reply (the creation and change times of an unchanged object, a time shared by a
// batch of objects) is converted once.
class ServiceTimes
{
public:
    QDateTime dateTime(const QString &text)
    {
        if (text.isEmpty())
            return QDateTime();
        const auto it = m_seen.constFind(text);
        if (it != m_seen.constEnd())
            return *it;
        if (m_seen.size() >= maxRemembered)
            m_seen.clear();
        const QDateTime time = ServiceXml::readDateTime(text);
        m_seen.insert(text, time);
        return time;
    }
    QDate date(const QString &text) { return dateTime(text).date(); }

private:
    static constexpr int maxRemembered = 256;
    QHash<QString, QDateTime> m_seen;
};
