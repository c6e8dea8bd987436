/*
 * Builds the math editor's window and drives it: tables and Octave sources stacked in a splitter,
 * a console and a command line, all served by one connection to an Octave server. Loading turns
 * document items into widgets through setData(), and saving collects them back through data().
 * Code goes out as "exec" actions through the connection's writer; what comes back through the
 * reader lands in the console, except while the variable dialog is open and takes the actions
 * instead. Dialogs run nested event loops in which the editor itself may be destroyed, so the
 * slots guard themselves with QPointer and read a dialog's answers before deleting it. A refused
 * connection to a loopback address can start a server through the launcher, after which the
 * connection is tried again.
 */
#include "mathedit.h"

#include "adddatafromcsvdialog.h"
#include "getoctvardialog.h"
#include "grapheditwidget.h"
#include "graphicformats.h"
#include "graphicstranslator.h"
#include "iconchangingbutton.h"
#include "idocumentsstoragemanager.h"
#include "mathresources.h"
#include "matheditgraphicitem.h"
#include "matheditoctaveeditor.h"
#include "octaveiodevicereader.h"
#include "octaveiodevicewriter.h"
#include "octaveserverconnection.h"
#include "octaveserverlauncher.h"
#include "octvartypesselect.h"
#include "setoctvardialog.h"
#include "verticalonlyscrollarea.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("MathEdit", source);
}

// Returned by reference so that setFileChooser() can replace the stored function; being static, it
// is shared by every editor in the process.
MathEdit::FileChooser &fileChooser()
{
    // The titles are looked up inside the lambda, at each call, so they follow the current
    // language rather than the one in use when the static was made.
    static MathEdit::FileChooser chooser = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, text("Csv file"), QDir::currentPath(),
                                            text("Csv file (*.csv)"));
    };
    return chooser;
}

// A whole number of 0 or more, digits only.
bool wholeNumber(const QByteArray &digits, int &value)
{
    if (digits.isEmpty())
        return false;
    // toInt() alone would accept a sign or surrounding spaces, such as "+3" or " 3"; the loop
    // refuses them first.
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
    }
    bool ok = false;
    // Digits can still overflow: "99999999999" passes the loop, but toInt() clears ok and the text
    // is refused.
    value = digits.toInt(&ok);
    return ok;
}

// A warning box on the heap: the editor may go while it waits, and take the box with it.
void warn(QWidget *parent, const QString &title, const QString &message)
{
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, title, message,
                                                QMessageBox::Ok, parent);
    box->exec();
    // If the parent was destroyed while the box waited, the QPointer is null by now and the delete
    // does nothing.
    delete box;
}

// Leaves the parameters empty; sendNumbered() adds the command number where one is wanted.
OctaveAction exec(const QByteArray &code)
{
    OctaveAction action;
    action.command = "exec";
    action.body = code;
    return action;
}

} // namespace

void MathEdit::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

MathEdit::MathEdit(const QHostAddress &octaveHost, quint16 octavePort, const StoragesSet &storages,
                   DocEditorsControllersFactory *factory, IDocEditorsController *controller,
                   QWidget *parent)
    : IDocEditor(storages, factory, controller, parent), m_octaveHost(octaveHost),
      m_octavePort(octavePort), m_connection(new OctaveServerConnection(octaveHost, octavePort, this))
{
    // Comes before the buttons, whose pixmaps are read from ":/math/" resource paths.
    registerMathResources();
    auto *layout = new QVBoxLayout(this);

    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(0, 0, 0, 0);
    m_addSource = new IconChangingButton(StatePixmaps(":/math/add_source.png"), this);
    m_addSource->setObjectName(QStringLiteral("mathAddSourceButton"));
    m_addEmpty = new IconChangingButton(StatePixmaps(":/math/add_empty.png"), this);
    m_addEmpty->setObjectName(QStringLiteral("mathAddEmptyDataButton"));
    m_addCsv = new IconChangingButton(StatePixmaps(":/math/add_csv.png"), this);
    m_addCsv->setObjectName(QStringLiteral("mathAddCsvButton"));
    m_addSensor = new IconChangingButton(StatePixmaps(":/math/add_sensor.png"), this);
    m_addSensor->setObjectName(QStringLiteral("mathAddSensorDataButton"));
    m_connect = new IconChangingButton(StatePixmaps(":/math/connect.png"), this);
    m_connect->setObjectName(QStringLiteral("mathConnectButton"));
    m_connect->setShowText(true);
    m_help = new QLabel(this);
    m_help->setObjectName(QStringLiteral("mathOctaveHelpLabel"));
    m_help->setTextFormat(Qt::RichText);
    m_help->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // With external links on, QLabel would open the link itself and not emit linkActivated, which
    // showCindermoorHelp is connected to below.
    m_help->setOpenExternalLinks(false);
    toolbar->addWidget(m_addSource);
    toolbar->addWidget(m_addEmpty);
    toolbar->addWidget(m_addCsv);
    toolbar->addWidget(m_addSensor);
    toolbar->addWidget(m_connect);
    toolbar->addStretch();
    toolbar->addWidget(m_help);
    layout->addLayout(toolbar);

    m_scroll = new VerticalOnlyScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("mathItemsArea"));
    m_splitter = new QSplitter(Qt::Vertical);
    m_splitter->setObjectName(QStringLiteral("mathItemsSplitter"));
    // Keeps the user from dragging an item down to nothing, where it would look removed but still
    // be saved.
    m_splitter->setChildrenCollapsible(false);
    m_scroll->setWidget(m_splitter);
    layout->addWidget(m_scroll, 3);

    m_console = new QTextEdit(this);
    m_console->setObjectName(QStringLiteral("mathOctaveConsole"));
    m_console->setReadOnly(true);
    layout->addWidget(m_console, 1);

    auto *commandRow = new QHBoxLayout;
    commandRow->setContentsMargins(0, 0, 0, 0);
    m_send = new QPushButton(this);
    m_send->setObjectName(QStringLiteral("mathSendCommandButton"));
    m_command = new QLineEdit(this);
    m_command->setObjectName(QStringLiteral("mathCommandLine"));
    m_getVar = new QPushButton(this);
    m_getVar->setObjectName(QStringLiteral("mathGetVarButton"));
    commandRow->addWidget(m_send);
    commandRow->addWidget(m_command, 1);
    commandRow->addWidget(m_getVar);
    layout->addLayout(commandRow);

    connect(m_addSource, &QPushButton::clicked, this, &MathEdit::onAddMathEditClicked);
    connect(m_addEmpty, &QPushButton::clicked, this, &MathEdit::onAddEmptySensorDataClicked);
    connect(m_addCsv, &QPushButton::clicked, this, &MathEdit::onAddDataFromCsvClicked);
    connect(m_addSensor, &QPushButton::clicked, this, &MathEdit::onAddSensorDataClicked);
    connect(m_connect, &QPushButton::clicked, this, &MathEdit::onConnectBtnClicked);
    connect(m_send, &QPushButton::clicked, this, &MathEdit::onSendCommandClicked);
    connect(m_command, &QLineEdit::returnPressed, this, &MathEdit::onSendCommandClicked);
    connect(m_getVar, &QPushButton::clicked, this, &MathEdit::onGetVarFromOctaveClicked);
    connect(m_connection, &OctaveServerConnection::connected, this, &MathEdit::onOctaveConnected);
    connect(m_connection, &OctaveServerConnection::disconnected, this, &MathEdit::onOctaveDisonnected);
    connect(m_connection, &OctaveServerConnection::error, this, &MathEdit::onConnectionError);
    connect(m_connection->reader(), &OctaveIODeviceReader::newPendingAction, this,
            &MathEdit::onOctaveAction);
    connect(m_help, &QLabel::linkActivated, this, &MathEdit::showCindermoorHelp);

    // Started only after the signals are connected, so that an early result of the attempt is not
    // missed. retranslate() comes last and gives the Connect button its first text from the state
    // the attempt has reached.
    m_connection->connectToServer();
    retranslate();
}

MathEdit::~MathEdit()
{
    // The order matters: saving reads the items' widgets, so it has to come before they are
    // deleted. It is also done here rather than left to the base destructor, where the overrides
    // of this class, saveData() among them, would no longer be reached.
    closeChildEditors();
    save();
    removeAllItems();
    // The threads end here, while the editor is whole: nothing reaches a half-destroyed one.
    delete m_connection;
    m_connection = nullptr;
}

void MathEdit::setServerLauncher(OctaveServerLauncher *launcher)
{
    // Cuts the previous launcher off, and keeps a second call with the same launcher from
    // connecting the slots twice, which would run them twice per signal.
    if (m_launcher)
        m_launcher->disconnect(this);
    // Not owned: the QPointer turns null when the launcher is destroyed elsewhere, and
    // startServer() then declines.
    m_launcher = launcher;
    if (!launcher)
        return;
    connect(launcher, &OctaveServerLauncher::ready, this, &MathEdit::onServerReady);
    connect(launcher, &OctaveServerLauncher::failed, this, &MathEdit::onServerFailed);
}

// Sets every text that depends on the language, so the constructor and a language change share one
// path. A new button or label needs its text set here too, or it keeps its old language.
void MathEdit::retranslate()
{
    m_addSource->setButtonText(text("Add octave source editor"));
    m_addEmpty->setButtonText(text("Add empty data"));
    m_addCsv->setButtonText(text("Add data from csv document"));
    m_addSensor->setButtonText(text("Add senor data"));
    // The label shows rich text, so the translation is escaped: a "&" or "<" in it would otherwise
    // be read as markup.
    m_help->setText(QStringLiteral("<a href=\"help\">%1</a>")
                        .arg(text("Cindermoor help for octave").toHtmlEscaped()));
    m_send->setText(text("Send command"));
    m_getVar->setText(text("Get var from octave"));
    updateConnectButton();
}

void MathEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    IDocEditor::changeEvent(event);
}

QPushButton *MathEdit::connectButton() const
{
    return m_connect;
}

void MathEdit::updateConnectButton()
{
    // The launch is tested first because the connection is idle while the server starts, and the
    // button would otherwise offer "Connect".
    if (m_startingServer || m_connection->isConnecting())
        m_connect->setButtonText(text("Connecting"));
    else if (m_connection->isConnected())
        m_connect->setButtonText(text("Disconnect"));
    else
        m_connect->setButtonText(text("Connect"));
}

// Asks the splitter rather than m_items, because the splitter's order is the one shown and
// therefore the one data() saves.
QList<MathEditItem *> MathEdit::items() const
{
    QList<MathEditItem *> shown;
    for (int i = 0; i < m_splitter->count(); ++i) {
        if (auto *item = qobject_cast<MathEditItem *>(m_splitter->widget(i)))
            shown.append(item);
    }
    return shown;
}

void MathEdit::removeAllItems()
{
    // The member list is emptied before the deletions, so code that runs while an item is
    // destroyed finds no pointer to a deleted one.
    const QList<MathEditItem *> items = m_items;
    m_items.clear();
    qDeleteAll(items);
}

void MathEdit::setData(const MathData &data)
{
    removeAllItems();
    for (const MathDataItem &item : data.items) {
        if (item.isGraphic())
            addGraphicItem(item.graphic(), item.title);
        else if (item.isSource())
            addSourceItem(item.source(), item.title);
    }
    // Needed for the sources: addSourceItem() leaves the resizing to its caller, while
    // addGraphicItem() does its own.
    resizeSplitter();
}

// The casts rely on isGraphic() being true just for MathEditGraphicItem and isOctaveSource() just
// for MathEditOctaveEditor. A new kind of item needs a branch here and in setData(), or it is
// silently left out of the document.
MathData MathEdit::data() const
{
    MathData data;
    for (const MathEditItem *item : items()) {
        if (item->isGraphic()) {
            const auto *graphic = static_cast<const MathEditGraphicItem *>(item);
            data.items.append(MathDataItem(graphic->graphicData(), graphic->title()));
        } else if (item->isOctaveSource()) {
            const auto *source = static_cast<const MathEditOctaveEditor *>(item);
            data.items.append(MathDataItem(source->sourceText(), source->title()));
        }
    }
    return data;
}

MathEditGraphicItem *MathEdit::addGraphicItem(const GraphicData &data, const QString &title)
{
    auto *item = new MathEditGraphicItem(data);
    // The item is made without a parent; the splitter adopts it here and owns it from then on.
    m_splitter->addWidget(item);
    m_items.append(item);
    item->setTitle(title);
    connect(item, &MathEditGraphicItem::addToOctave, this, &MathEdit::onAddDataToOctaveClicked);
    connect(item, &MathEditGraphicItem::removeMe, this, &MathEdit::onRemoveItemClicked);
    connect(item, &MathEditGraphicItem::exportToSeparatedDocument, this, &MathEdit::onExportGraphicClicked);
    connect(item, &MathEditGraphicItem::makeCopy, this, &MathEdit::onMakeGraphicCopyClicked);
    connect(item, &MathEditGraphicItem::exportGraphicPart, this, &MathEdit::onExportGraphicPart);
    // Resized before scrolling, so that the scroll area brings the item into view at its final
    // place.
    resizeSplitter();
    m_scroll->ensureWidgetVisible(item, 50, 50);
    return item;
}

MathEditOctaveEditor *MathEdit::addSourceItem(const QString &source, const QString &title)
{
    auto *item = new MathEditOctaveEditor(source);
    item->setTitle(title);
    m_splitter->addWidget(item);
    m_items.append(item);
    connect(item, &MathEditOctaveEditor::loadToOctave, this, &MathEdit::onAddCodeToOctaveClicked);
    connect(item, &MathEditOctaveEditor::removeMe, this, &MathEdit::onRemoveItemClicked);
    return item;
}

// Gives the items half as much height again as they ask for: a hint of 400 becomes 600.
// adjustSize() goes back to the hint first, so repeated calls do not pile up, and the width it may
// change is restored from the saved one.
void MathEdit::resizeSplitter()
{
    const int width = m_splitter->width();
    m_splitter->adjustSize();
    m_splitter->resize(width, m_splitter->height() * 3 / 2);
}

void MathEdit::sendNumbered(const QByteArray &code)
{
    OctaveAction action = exec(code);
    // Numbers start at 0 and run on across reconnections, since nothing here resets the counter.
    // The console prints the cmd_id found in an "exec_done", which lets the user match it to a
    // command.
    action.params.insert("cmd_id", QByteArray::number(m_commandCounter++));
    m_connection->writer()->send(action);
}

void MathEdit::appendToConsole(const QString &output)
{
    // The server's text is shown as written: markup in it is never interpreted.
    QTextCursor cursor(m_console->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(output);
    // Moves the visible cursor to the end as well, so the newest output is in view; a selection
    // the user had made in the console is lost.
    m_console->setTextCursor(cursor);
    m_console->ensureCursorVisible();
}

// The document is read into a local first and shown only on success, so a failed load leaves the
// current items as they were.
bool MathEdit::loadDocument()
{
    if (descr().type != mathType) {
        m_lastError = text("not a math document");
        return false;
    }
    IDocumentsStorageManager *documents = storages().documentsManager;
    MathData data;
    if (!documents || !documents->getObjectData(descr(), &data)) {
        m_lastError = documents ? documents->lastError() : QString();
        return false;
    }
    setData(data);
    return true;
}

bool MathEdit::saveData()
{
    IDocumentsStorageManager *documents = storages().documentsManager;
    if (!documents)
        return false;
    MathData collected = data();
    BaseDocumentDescr target = descr();
    if (!documents->setObjectData(target, &collected)) {
        m_lastError = documents->lastError();
        return false;
    }
    return true;
}

void MathEdit::clearDocument()
{
    setData(MathData());
}

void MathEdit::onAddMathEditClicked()
{
    addSourceItem(QString(), QString());
    resizeSplitter();
}

void MathEdit::onAddEmptySensorDataClicked()
{
    addGraphicItem(GraphicData(), QString());
}

void MathEdit::onAddSensorDataClicked()
{
    GraphicData data;
    // Whoever answers the signal may open a dialog, and the editor can be gone when emit returns;
    // self is therefore tested before any member is used. Rows left empty, as when nobody answers,
    // add no item.
    QPointer<MathEdit> self(this);
    emit selectGraphicData(data);
    if (self && !data.rows.isEmpty())
        addGraphicItem(data, QString());
}

void MathEdit::onAddDataFromCsvClicked()
{
    QPointer<MathEdit> self(this);
    const QString path = fileChooser()(this);
    if (!self || path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    if (file.size() > GraphicEditWidget::maxCsvBytes) {
        warn(this, text("Warning!"), text("The file is too large to import (more than 256 MB)."));
        return;
    }
    // Asks for one byte more than allowed: a file that grew after the size check, or whose size
    // was reported too small, then shows itself by exceeding the limit.
    const QByteArray bytes = file.read(GraphicEditWidget::maxCsvBytes + 1);
    if (bytes.size() > GraphicEditWidget::maxCsvBytes || file.error() != QFile::NoError)
        return;
    file.close();

    // On the heap: the editor may go while the dialog waits, and take the dialog with it.
    QPointer<AddDataFromCsvDialog> dialog = new AddDataFromCsvDialog(bytes, this);
    const int result = dialog->exec();
    if (!self || !dialog)
        return;
    QList<QStringList> rows;
    QList<qint32> types;
    // Everything is copied out while the dialog exists, and the result is judged only after it is
    // deleted, so each way out below leaves no dialog behind.
    dialog->getResult(rows, types);
    const int dateMode = dialog->dateFormatKind();
    const QString customFormat = dialog->customDateFormat();
    delete dialog;
    if (result != QDialog::Accepted || rows.isEmpty() || rows.first().isEmpty())
        return;
    // The first row holds the column titles and is taken out of the data: three rows from the
    // dialog give one row of titles and two of values.
    const QStringList titles = rows.takeFirst();
    GraphicData data;
    if (graphicDataFromCsv(data, rows, types, titles, dateMode, customFormat))
        addGraphicItem(data, text("Imported from csv"));
}

void MathEdit::onRemoveItemClicked()
{
    auto *item = qobject_cast<MathEditItem *>(sender());
    // An item already taken out may still deliver a click before its deferred deletion; it is no
    // longer in the list and is ignored.
    if (!item || !m_items.contains(item))
        return;
    m_items.removeAll(item);
    // Out of the splitter at once; deleted once its button has finished the click.
    item->hide();
    // items() walks the splitter, so a save that comes before the deferred deletion already leaves
    // this item out.
    item->setParent(nullptr);
    item->deleteLater();
    resizeSplitter();
}

void MathEdit::onExportGraphicClicked()
{
    if (auto *item = qobject_cast<MathEditGraphicItem *>(sender()))
        emit exportGraphic(item->graphicData());
}

// The copy goes to the end of the splitter, not next to the item it was made from.
void MathEdit::onMakeGraphicCopyClicked()
{
    if (auto *item = qobject_cast<MathEditGraphicItem *>(sender()))
        addGraphicItem(item->graphicData(), item->title());
}

void MathEdit::onExportGraphicPart(GraphicData data)
{
    addGraphicItem(data, QString());
}

void MathEdit::onAddCodeToOctaveClicked()
{
    auto *item = qobject_cast<MathEditOctaveEditor *>(sender());
    if (!item || !m_connection->isConnected())
        return;
    // The added newline ends the last line of the source; the whole text goes out as one numbered
    // command.
    sendNumbered((item->sourceText() + QLatin1Char('\n')).toUtf8());
}

void MathEdit::onSendCommandClicked()
{
    // Sent whatever the state: the connection writes nothing while it is not connected, and a
    // new connection drops what was left, so nothing goes out later by surprise.
    sendNumbered((m_command->text() + QLatin1Char('\n')).toUtf8());
    m_command->clear();
}

void MathEdit::onAddDataToOctaveClicked()
{
    QPointer<MathEditGraphicItem> item = qobject_cast<MathEditGraphicItem *>(sender());
    if (!item || !m_connection->isConnected())
        return;
    // Copied before the dialog opens, so the columns and rows chosen there are applied to the very
    // table they were chosen from, even if the item changes meanwhile.
    const GraphicData data = item->graphicData();
    if (data.columnTitles.size() != data.columnTypes.size())
        return;

    QPointer<MathEdit> self(this);
    QPointer<SetOctVarDialog> dialog = new SetOctVarDialog(data.columnTitles, data.rows.size(), this);
    const int result = dialog->exec();
    if (!self || !dialog)
        return;
    const bool oneVar = dialog->isOneVarAsTable();
    const QString name = dialog->varName();
    const QList<int> columns = dialog->selectedColumns();
    const QMap<int, QString> columnNames = dialog->columnVarNames();
    const int firstRow = dialog->minRowIndex();
    const int lastRow = dialog->maxRowIndex();
    const bool forceReal = dialog->forceRealForDate();
    delete dialog;
    // The item is watched apart from the editor: it can be removed while the dialog waits, and its
    // variables text is set further down.
    if (result != QDialog::Accepted || !item)
        return;

    // Two ways out of here: the chosen columns as one matrix under a single name, or a separate
    // variable for each named column.
    if (oneVar) {
        QByteArray literal;
        if (name.isEmpty() || columns.isEmpty()
            || !graphicDataToOctaveMatrix(data, columns, firstRow, lastRow, forceReal, literal))
            return;
        // A whole table carries no command number.
        m_connection->writer()->send(exec(name.toUtf8() + '=' + literal + '\n'));
        item->setVariablesText(name);
        return;
    }
    QStringList shown;
    // A column that cannot be converted is skipped and the others are still sent; only those sent
    // are listed on the item.
    for (auto it = columnNames.cbegin(); it != columnNames.cend(); ++it) {
        QByteArray literal;
        if (!graphicDataToOctaveMatrix(data, {it.key()}, firstRow, lastRow, false, literal))
            continue;
        sendNumbered(it.value().toUtf8() + '=' + literal + '\n');
        // Keys count from 0 but are shown from 1: column 0 as x and column 2 as y give "1 - x,3 -
        // y".
        shown.append(QString::number(it.key() + 1) + QLatin1String(" - ") + it.value());
    }
    item->setVariablesText(shown.join(QLatin1Char(',')));
}

void MathEdit::onGetVarFromOctaveClicked()
{
    QPointer<MathEdit> self(this);
    QList<QByteArray> names;
    QList<QByteArray> values;
    QList<QByteArray> dimensions;
    // The dialog works on the same connection and needs its replies. With this off,
    // onOctaveAction() leaves each action in the reader for the dialog; it has to be on again on
    // every path where the editor survives, or the console stays silent.
    m_handleActions = false;
    QPointer<GetOctVarDialog> dialog = new GetOctVarDialog(m_connection, this);
    dialog->setSingleSelection(false);
    const int result = dialog->exec();
    if (!self)
        return;
    if (dialog) {
        names = dialog->names();
        values = dialog->values();
        dimensions = dialog->dimensions();
    }
    // Gone before the editor takes actions again, so that each is taken by one of them.
    delete dialog;
    m_handleActions = true;
    if (result != QDialog::Accepted || names.isEmpty())
        return;

    // -1 marks that no variable has been read yet, since 0 is a valid number of rows.
    int rowCount = -1;
    QList<int> columnCounts;
    for (int i = 0; i < names.size(); ++i) {
        // "3x2" gives 3 rows and 2 columns. "2x3x4" splits into three parts and is refused, as is
        // a missing dimension, which value() returns as an empty array.
        const QList<QByteArray> parts = dimensions.value(i).split('x');
        int rows = 0;
        int columns = 0;
        if (parts.size() != 2 || !wholeNumber(parts.at(0), rows) || !wholeNumber(parts.at(1), columns))
            return;
        // The first variable sets the row count and the others must match it, because they are
        // joined side by side: 3x2 and 3x1 make a table of 3 rows and 3 columns, while 3x1 and 4x1
        // end the import.
        if (rowCount < 0)
            rowCount = rows;
        else if (rows != rowCount)
            return;
        // A dimension the value does not bear out (say 1x100000000 over a few bytes) ends here,
        // before a selector is made for every column it claims.
        if (!octaveValueHasShape(values.value(i), rows, columns))
            return;
        columnCounts.append(columns);
    }

    QStringList varNames;
    QList<QStringList> titles;
    for (int i = 0; i < names.size(); ++i) {
        varNames.append(QString::fromUtf8(names.at(i)));
        // Octave values bring no column titles, so the dialog gets one empty title for each
        // column.
        QStringList empty;
        for (int c = 0; c < columnCounts.at(i); ++c)
            empty.append(QString());
        titles.append(empty);
    }
    QPointer<OctVarTypesSelect> typesDialog =
        new OctVarTypesSelect(names.size(), columnCounts, varNames, titles, this);
    const int typesResult = typesDialog->exec();
    if (!self || !typesDialog)
        return;
    QList<QList<qint32>> types;
    for (int i = 0; i < names.size(); ++i)
        types.append(typesDialog->columnTypes(i));
    delete typesDialog;
    if (typesResult != QDialog::Accepted)
        return;

    // Built up in a local and added only when every variable has converted, so a failure halfway
    // adds no partial table.
    GraphicData joined;
    // The empty rows are made up front; each variable then appends its cells to the row of the
    // same index.
    joined.rows.resize(rowCount);
    for (int i = 0; i < names.size(); ++i) {
        if (types.at(i).size() != columnCounts.at(i))
            return;
        GraphicData table;
        // The row count is checked again because the loop below indexes table.rows up to rowCount.
        if (!graphicDataFromOctaveValue(table, values.at(i), rowCount, columnCounts.at(i), types.at(i))
            || table.rows.size() != rowCount)
            return;
        joined.columnTitles += table.columnTitles;
        joined.columnTypes += table.columnTypes;
        for (int r = 0; r < rowCount; ++r)
            joined.rows[r] += table.rows.at(r);
    }
    addGraphicItem(joined, QString());
}

// One button for three states: it stops waiting for a starting server, drops a connection or an
// attempt, or begins a new attempt.
void MathEdit::onConnectBtnClicked()
{
    if (m_startingServer) {
        // The server goes on starting; this editor no longer waits for it.
        m_startingServer = false;
    } else if (m_connection->isConnecting() || m_connection->isConnected()) {
        m_connection->disconnectFromServer();
    } else {
        // A new attempt by the user may start a server once more, even if the last try failed.
        m_serverStartTried = false;
        m_connection->connectToServer();
    }
    updateConnectButton();
}

void MathEdit::onConnectionError(QAbstractSocket::SocketError error)
{
    // Only a refusal, meaning that nothing accepts connections at the address, leads to a start;
    // the warning is then held back, since the attempt goes on.
    if (error == QAbstractSocket::ConnectionRefusedError && startServer())
        return;
    onOctaveError();
}

bool MathEdit::startServer()
{
    if (!m_launcher || m_serverStartTried || m_startingServer || !m_octaveHost.isLoopback())
        return false;
    // Set before the call, so a start that fails at once also counts as the one try. It is cleared
    // by a successful connection or by the user pressing Connect.
    m_serverStartTried = true;
    if (!m_launcher->start(m_octaveHost, m_octavePort))
        return false;
    // onServerReady() and onServerFailed() ignore signals until this is set, so they count only
    // when they arrive after start() has returned.
    m_startingServer = true;
    appendToConsole(text("Starting the Octave server...") + QLatin1Char('\n'));
    updateConnectButton();
    return true;
}

void MathEdit::onServerReady(const QHostAddress &address, quint16 port)
{
    // The launcher may report on servers meant for other editors, so the address and port must be
    // this editor's. A report that comes after the user stopped waiting is dropped here too.
    if (!m_startingServer || address != m_octaveHost || port != m_octavePort)
        return;
    m_startingServer = false;
    // m_serverStartTried is still true, so if this connection is refused as well, the user gets
    // the warning instead of a second start.
    m_connection->connectToServer();
    updateConnectButton();
}

void MathEdit::onServerFailed(const QHostAddress &address, quint16 port, const QString &message)
{
    if (!m_startingServer || address != m_octaveHost || port != m_octavePort)
        return;
    m_startingServer = false;
    appendToConsole(message + QLatin1Char('\n'));
    // Done before the warning, which blocks until it is closed; the button would otherwise read
    // "Connecting" behind it. It is refreshed afterwards because the state may have changed in the
    // meantime.
    updateConnectButton();
    QPointer<MathEdit> self(this);
    warn(this, text("Octave error"), message);
    if (self)
        updateConnectButton();
}

void MathEdit::onOctaveConnected()
{
    m_serverStartTried = false;
    // Output from before this connection, including the note about starting the server, is cleared
    // so the console shows just the new session.
    m_console->clear();
    updateConnectButton();
}

void MathEdit::onOctaveDisonnected()
{
    updateConnectButton();
}

void MathEdit::onOctaveError()
{
    QPointer<MathEdit> self(this);
    warn(this, text("Octave error"), m_connection->errorString());
    if (self)
        updateConnectButton();
}

void MathEdit::onOctaveAction()
{
    if (!m_handleActions)
        return;
    // Takes one action for each signal. An action with a command not listed below is still removed
    // from the reader and shows nothing.
    const OctaveAction action = m_connection->reader()->takeAction();
    if (action.command == "raw_out" || action.command == "raw_err")
        appendToConsole(QString::fromUtf8(action.body));
    else if (action.command == "exec_echo")
        appendToConsole(text("COMMAND EXECUTING: ") + QString::fromUtf8(action.body));
    else if (action.command == "exec_done")
        appendToConsole(text("COMMAND DONE: ") + QString::fromUtf8(action.params.value("cmd_id")));
}
