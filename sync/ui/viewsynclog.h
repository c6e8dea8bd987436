#pragma once

#include <QStringList>
#include <QTextBlockFormat>
#include <QWidget>

class QLabel;
class QMovie;
class QPushButton;
class QTextEdit;

// The live pane of a synchronisation: a loading animation, the status line, a stop button and,
// when the program was started with "-view-sync-log", the running HTML log.
class ViewSyncLog : public QWidget
{
    Q_OBJECT
public:
    // The log is shown when the application's arguments hold the switch.
    explicit ViewSyncLog(QWidget *parent = nullptr);
    // The same with the given arguments in place of the application's.
    ViewSyncLog(const QStringList &arguments, QWidget *parent = nullptr);

    static QString logSwitch() { return QStringLiteral("-view-sync-log"); }
    bool isLogEnabled() const { return m_logEnabled; }
    bool isWaiting() const;

signals:
    void stopSync();

public slots:
    void clearSyncLog();
    void writeToSyncLog(const QString &html);
    void updateSyncStatus(const QString &text);
    void startWait();
    void stopWait();

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_waitLabel;
    QMovie *m_waitMovie;
    QLabel *m_statusLabel;
    QPushButton *m_stopButton;
    QTextEdit *m_logView;
    QTextBlockFormat m_blockFormat;
    bool m_logEnabled;
};
