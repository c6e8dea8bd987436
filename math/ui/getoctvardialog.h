#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QSet>

class OctaveServerConnection;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMovie;
class QStackedWidget;

// Asks the Octave server for its variables, lets the user pick some and fetches their values.
// While it exists it takes every action the connection's reader announces.
class GetOctVarDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit GetOctVarDialog(OctaveServerConnection *connection, QWidget *parent = nullptr);
    ~GetOctVarDialog() override;

    // True: one variable at a time; false: every click toggles an item.
    void setSingleSelection(bool single);

    // After acceptance, one entry per requested variable, in request order.
    QList<QByteArray> names() const { return m_names; }
    QList<QByteArray> values() const { return m_values; }
    QList<QByteArray> classes() const { return m_classes; }
    QList<QByteArray> dimensions() const { return m_dimensions; }

    QListWidget *list() const { return m_list; }
    // The busy page is shown while the list or the values are awaited.
    bool isWaiting() const;

public slots:
    void onEvalAction();
    void onListItemDClicked(QListWidgetItem *item);
    void onAcceptRequested();

private:
    void request(const QList<QByteArray> &names);
    void showLoading();
    void showList();

    OctaveServerConnection *m_connection;
    QStackedWidget *m_pages;
    QLabel *m_loading;
    QMovie *m_animation;
    QListWidget *m_list;
    QList<QByteArray> m_names;
    QList<QByteArray> m_values;
    QList<QByteArray> m_classes;
    QList<QByteArray> m_dimensions;
    QSet<QByteArray> m_pending;
};
