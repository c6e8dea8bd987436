/*
 * Asks the Octave server for its variable names, lets the user choose some, and fetches their
 * values before it closes. The constructor sends the list request; the reply fills the list, and
 * OK or a double click leads to request(), which sends one query per name. Replies come through
 * onEvalAction(), which accepts the dialog once m_pending is empty. The loading page shows while
 * an answer is awaited, and isWaiting() reads its state from that page.
 */
#include "getoctvardialog.h"

#include "graphicstranslator.h"
#include "mathresources.h"
#include "octaveiodevicereader.h"
#include "octaveiodevicewriter.h"
#include "octaveserverconnection.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("GetOctVarDialog", source);
}

} // namespace

GetOctVarDialog::GetOctVarDialog(OctaveServerConnection *connection, QWidget *parent)
    : QDialog(parent), m_connection(connection)
{
    registerMathResources();
    setWindowTitle(text("Select octave variable"));
    auto *layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    m_loading = new QLabel(m_pages);
    m_loading->setObjectName(QStringLiteral("octVarLoading"));
    m_loading->setAlignment(Qt::AlignCenter);
    m_animation = new QMovie(QStringLiteral(":/math/loading.gif"), QByteArray(), this);
    m_loading->setMovie(m_animation);
    m_pages->addWidget(m_loading);

    m_list = new QListWidget(m_pages);
    m_list->setObjectName(QStringLiteral("octVarList"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_pages->addWidget(m_list);
    setSingleSelection(false);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    // Connected before the list request is sent, so its reply cannot come in unnoticed.
    connect(m_connection->reader(), &OctaveIODeviceReader::newPendingAction, this,
            &GetOctVarDialog::onEvalAction);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &GetOctVarDialog::onListItemDClicked);
    // OK starts the fetch instead of closing: accept() follows when the last value has arrived.
    connect(buttons, &QDialogButtonBox::accepted, this, &GetOctVarDialog::onAcceptRequested);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    OctaveAction list;
    list.command = "list_oct_vars";
    m_connection->writer()->send(list);
    showLoading();
}

GetOctVarDialog::~GetOctVarDialog() = default;

void GetOctVarDialog::setSingleSelection(bool single)
{
    m_list->setSelectionMode(single ? QAbstractItemView::SingleSelection
                                    : QAbstractItemView::MultiSelection);
}

bool GetOctVarDialog::isWaiting() const
{
    return m_pages->currentWidget() == m_loading;
}

void GetOctVarDialog::showLoading()
{
    m_pages->setCurrentWidget(m_loading);
    m_animation->start();
}

void GetOctVarDialog::showList()
{
    m_animation->stop();
    m_pages->setCurrentWidget(m_list);
}

// Needs at least one name, since only a reply to a pending name leads to accept(). The result
// lists get an empty entry per name first, so replies can be stored by index in whatever order
// they come.
void GetOctVarDialog::request(const QList<QByteArray> &names)
{
    m_names = names;
    m_values = QList<QByteArray>();
    m_classes = QList<QByteArray>();
    m_dimensions = QList<QByteArray>();
    for (int i = 0; i < names.size(); ++i) {
        m_values.append(QByteArray());
        m_classes.append(QByteArray());
        m_dimensions.append(QByteArray());
    }
    // Filled before the queries go out, because onEvalAction() ignores names that are not in it.
    m_pending = QSet<QByteArray>(names.cbegin(), names.cend());
    showLoading();
    for (const QByteArray &name : names) {
        OctaveAction get;
        get.command = "get_oct_var";
        get.params.insert("name", name);
        m_connection->writer()->send(get);
    }
}

void GetOctVarDialog::onAcceptRequested()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QList<QByteArray> names;
    for (const QListWidgetItem *item : selected)
        names.append(item->text().toUtf8());
    request(names);
}

void GetOctVarDialog::onListItemDClicked(QListWidgetItem *item)
{
    if (item)
        request({item->text().toUtf8()});
}

void GetOctVarDialog::onEvalAction()
{
    // Takes one action per signal, even one of another kind, which is then dropped.
    const OctaveAction action = m_connection->reader()->takeAction();
    if (action.command == "oct_vars_list") {
        m_list->clear();
        // Names are separated by '|' and empty parts are skipped, so "x|y|" gives x and y.
        const QStringList names = QString::fromUtf8(action.body).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        m_list->addItems(names);
        showList();
    } else if (action.command == "oct_var") {
        const QByteArray name = action.params.value("name");
        // Late, repeated or unasked replies change nothing.
        if (name.isEmpty() || !m_pending.contains(name))
            return;
        // For names a and b, a reply for b arriving first goes to index 1 and leaves a pending;
        // the reply for a then fills index 0 and ends the wait.
        const int index = m_names.indexOf(name);
        m_values[index] = action.body;
        m_classes[index] = action.params.value("class");
        m_dimensions[index] = action.params.value("dimension");
        m_pending.remove(name);
        if (m_pending.isEmpty()) {
            // Stops the animation and leaves the loading page, so isWaiting() is already false
            // when accept() signals the end.
            showList();
            accept();
        }
    }
}
