#pragma once

#include <QChar>
#include <QObject>

// One state of the CSV reader: it takes one character at a time and says by its signals what
// it found; transitions and the machine act on those signals.
class CsvParserState : public QObject
{
    Q_OBJECT
public:
    explicit CsvParserState(QObject *parent = nullptr);

    virtual void processChar(QChar c) = 0;

    void enter();
    void leave();
    bool isActive() const { return m_active; }
    void setSeparator(QChar separator) { m_separator = separator; }

signals:
    void entered();
    void leaved();

protected:
    virtual void onEntry() {}
    virtual void onExit() {}

    QChar m_separator{QLatin1Char(',')};

private:
    bool m_active = false;
};
