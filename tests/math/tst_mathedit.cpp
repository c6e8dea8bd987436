/*
 * Drives the MathEdit widget against a ScriptedOctaveServer on the local host and checks both
 * ends: the frames that reach the server and the state the widget is left in. A typical test
 * builds a Rig, waits for connected(), acts through the real buttons found by object name, and
 * compares what the server received or what the editor shows. Dialogs are answered by handlers
 * that must be given to the DialogAnswerer before the click that opens them, after which the test
 * waits for the answer. To show that something was not sent, a test sends a marker command and
 * looks at what arrived before it. The file chooser, the translator and the document registration
 * are shared by the whole process, so tests that change them put them back.
 */
#include "dialoganswerer.h"
#include "formsdatakind.h"
#include "getoctvardialog.h"
#include "grapheditwidget.h"
#include "graphicitemtypeselect.h"
#include "graphicstranslator.h"
#include "idocumentsstoragemanager.h"
#include "managersfixture.h"
#include "mathedit.h"
#include "matheditgraphicitem.h"
#include "matheditoctaveeditor.h"
#include "moduledocuments.h"
#include "octaveserverconnection.h"
#include "octvartypesselect.h"
#include "scriptedoctaveserver.h"
#include "setoctvardialog.h"
#include "testhome.h"
#include "zadetypesconfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

using Frame = ScriptedOctaveServer::Frame;
using Server = ScriptedOctaveServer;

// Cell values encode their place as row * 10 + column, so expected text can be worked out by hand:
// row 2, column 1 holds 21. With 0 rows the result still has its column types and titles.
GraphicData table(int columns, int rows)
{
    GraphicData data;
    for (int c = 0; c < columns; ++c) {
        data.columnTypes.append(GraphicData::REAL);
        data.columnTitles.append(QStringLiteral("c%1").arg(c));
    }
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row.append(double(r * 10 + c));
        data.rows.append(row);
    }
    return data;
}

// The search goes through all descendants, so buttons that exist once per item (the mathItem...
// names) must be looked up on the item and not on the editor. A missing button fails the test, but
// QVERIFY2 returns only from this helper and the caller carries on.
void click(QWidget *parent, const char *name)
{
    auto *button = parent->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Keeps the order of arrival and leaves out other commands such as list_oct_vars, so an index into
// the result is the position among the exec frames alone.
QList<Frame> execs(const Server &server)
{
    QList<Frame> frames;
    for (const Frame &frame : server.received()) {
        if (frame.command == "exec")
            frames.append(frame);
    }
    return frames;
}

// The class is fixed to double. The dimension is passed on as given and not derived from the
// value, which lets tests announce a size that the body does not have.
QByteArray varReply(const QByteArray &name, const QByteArray &dimension, const QByteArray &value,
                    const QByteArray &complex = "0")
{
    return Server::reply("oct_var", {{"name", name}, {"class", "double"}, {"dimension", dimension},
                                     {"isComplex", complex}},
                         value);
}

// Picks the named variables in the fetch dialog once its list is there and presses Ok.
DialogAnswerer::Handler pickVariables(const QStringList &names)
{
    // The names are captured by value because the handler runs after this function has returned.
    return [names](QDialog *base) {
        auto *dialog = qobject_cast<GetOctVarDialog *>(base);
        // The list arrives from the server through the event loop, so there is nothing to select
        // until the wait ends. On a wrong dialog or a timeout the dialog is rejected, so that it
        // does not stay open and block the test.
        if (!dialog || !QTest::qWaitFor([dialog] { return !dialog->isWaiting(); }, 10000)) {
            base->reject();
            return;
        }
        for (const QString &name : names) {
            // A name that is not in the list is skipped; the test then notices it by its result.
            const QList<QListWidgetItem *> found = dialog->list()->findItems(name, Qt::MatchExactly);
            if (!found.isEmpty())
                found.first()->setSelected(true);
        }
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };
}

// Gives every column of the types dialog the type and accepts.
DialogAnswerer::Handler allTypes(qint32 type)
{
    // The selectors are found by class and not by name, so this works for whatever number of
    // columns the dialog shows.
    return [type](QDialog *dialog) {
        for (GraphicItemTypeSelect *selector : dialog->findChildren<GraphicItemTypeSelect *>())
            selector->setType(type);
        dialog->accept();
    };
}

// The editor on a scripted server, connected, shown.
struct Rig
{
    // The order of the members matters: the editor's initializer asks the server for its port, so
    // the server must be constructed first. Destruction runs backwards, so the editor is gone
    // before the server it talks to.
    Server server;
    std::unique_ptr<MathEdit> editor;
    DialogAnswerer answers;

    // With the default argument the editor gets an empty StoragesSet, which is enough for all
    // tests but the one on documents.
    explicit Rig(const StoragesSet &storages = StoragesSet())
        : editor(new MathEdit(QHostAddress(QHostAddress::LocalHost), server.port(), storages, nullptr, nullptr))
    {
        editor->resize(900, 700);
        editor->show();
    }
    bool connected()
    {
        // Both ends are checked because the client may see the connection before the server has
        // taken it, and a test that writes from the server needs a client there. The wait runs the
        // event loop; the result must be checked by the caller.
        return QTest::qWaitFor([this] { return editor->connection()->isConnected() && server.hasClient(); },
                               10000);
    }
    // A command typed into the command line and sent with the return key.
    void type(const QString &command)
    {
        // Keys are added to whatever the line already holds, so this relies on the editor clearing
        // the line after each command.
        QTest::keyClicks(editor->commandLine(), command);
        QTest::keyClick(editor->commandLine(), Qt::Key_Return);
    }
    // Everything sent before it reached the server first: frames are written in order.
    bool marked()
    {
        // The marker is an ordinary command: it adds one exec frame to the count and takes a
        // number from the editor's counter. Tests that count frames include it, so "nothing was
        // sent" reads as exactly one exec frame.
        type(QStringLiteral("mark"));
        return QTest::qWaitFor([this] {
            const QList<Frame> sent = execs(server);
            return !sent.isEmpty() && sent.last().body == "mark\n";
        }, 10000);
    }
    MathEditGraphicItem *graphicItem(int index) const
    {
        // Gives null both for an index out of range, where value() returns a null pointer, and for
        // an item that is not a table, such as an Octave source.
        return qobject_cast<MathEditGraphicItem *>(editor->items().value(index));
    }
};

} // namespace

// The math editor on a scripted Octave server: what it sends, what its console shows, the
// variable exchange with its dialogs, the item actions, and documents read and written
// through the real storages and the program's types table.
class TestMathEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // itemActions reads a GraphicData out of a QSignalSpy, which stores arguments as QVariant
        // and so needs the type known to the meta-type system.
        registerGraphicDataMetaType();
        // The chooser is static and applies to every editor in the process. An empty path stands
        // for a user who chose no file, and no real file dialog gets in the way of the tests.
        MathEdit::setFileChooser([](QWidget *) { return QString(); });
    }

    // The return key, the send button and a source item's load button share one counter, so the
    // three commands carry 0, 1 and 2 in the order they were sent. Each body is the text with a
    // line feed added.
    void commandsCarryTheEditorsNumbers()
    {
        Rig rig;
        QVERIFY(rig.connected());
        rig.type(QStringLiteral("disp(1)"));
        QVERIFY(rig.editor->commandLine()->text().isEmpty());
        // Set directly, without key events, so that this command leaves through the button and not
        // through the return key.
        rig.editor->commandLine()->setText(QStringLiteral("y = 2"));
        click(rig.editor.get(), "mathSendCommandButton");

        click(rig.editor.get(), "mathAddSourceButton");
        auto *source = qobject_cast<MathEditOctaveEditor *>(rig.editor->items().value(0));
        QVERIFY(source);
        source->sourceEdit()->setPlainText(QStringLiteral("z = 3;\nw = 'é'"));
        click(source, "mathItemLoadToOctave");
        // Frames arrive through the socket some time after the clicks. The list is copied only
        // once all three are there, so the checks below work on a complete snapshot.
        QTRY_COMPARE_WITH_TIMEOUT(execs(rig.server).size(), 3, 10000);
        const QList<Frame> sent = execs(rig.server);
        // Compares the whole map and not just the one value: cmd_id must be the only parameter of
        // the frame.
        QCOMPARE(sent.at(0).params, (QMap<QByteArray, QByteArray>{{"cmd_id", "0"}}));
        QCOMPARE(sent.at(0).body, QByteArray("disp(1)\n"));
        QCOMPARE(sent.at(1).params.value("cmd_id"), QByteArray("1"));
        QCOMPARE(sent.at(1).body, QByteArray("y = 2\n"));
        QCOMPARE(sent.at(2).params.value("cmd_id"), QByteArray("2"));
        // The accented letter takes two bytes in UTF-8, so a body encoded or measured in
        // characters would not match here.
        QCOMPARE(sent.at(2).body, QStringLiteral("z = 3;\nw = 'é'\n").toUtf8());

        // A new editor counts from 0 again.
        Rig other;
        // The first editor is still alive at this point, so a counter shared between editors would
        // give 3 and not 0.
        QVERIFY(other.connected());
        other.type(QStringLiteral("a"));
        QTRY_COMPARE_WITH_TIMEOUT(execs(other.server).size(), 1, 10000);
        QCOMPARE(execs(other.server).first().params.value("cmd_id"), QByteArray("0"));
    }

    // Text from the server may look like markup and must still appear letter for letter. Echo and
    // completion frames get a prefix, output and error text is shown as it is, and the stray
    // variable list leaves no trace.
    void consoleShowsTheServersTextAsWritten()
    {
        Rig rig;
        QVERIFY(rig.connected());
        const QByteArray bytes = Server::reply("exec_echo", {}, "a = '<b>'\n")
                                 + Server::reply("raw_out", {}, "a = <b>not bold</b> &amp;\n")
                                 + Server::reply("raw_err", {}, "error: <i>x</i>\n")
                                 + Server::reply("oct_vars_list", {}, "dropped")
                                 + Server::reply("exec_done", {{"cmd_id", "7"}});
        // Split anywhere: the same text.
        rig.server.write(bytes.left(11));
        // The three writes cover the stream without gap or overlap: bytes 0 to 10 at once, the
        // next 40 one by one, and the rest from 51 on. Frame borders fall anywhere inside them, so
        // the reader has to keep partial frames between reads.
        rig.server.writeByteByByte(bytes.mid(11, 40));
        rig.server.write(bytes.mid(51));
        const QString expected = QStringLiteral("COMMAND EXECUTING: a = '<b>'\na = <b>not bold</b> &amp;\n"
                                                "error: <i>x</i>\nCOMMAND DONE: 7");
        QTRY_COMPARE_WITH_TIMEOUT(rig.editor->console()->toPlainText(), expected, 10000);
        // The plain text alone could match by accident of formatting; in the HTML the angle
        // brackets must be escaped.
        QVERIFY(!rig.editor->console()->toHtml().contains(QLatin1String("<b>not")));
        // The cursor has to sit at the end of the text. characterCount() includes the final
        // paragraph separator, so the last valid position is one less: an empty document counts 1
        // and its only position is 0.
        QCOMPARE(rig.editor->console()->textCursor().position(),
                 rig.editor->console()->document()->characterCount() - 1);
    }

    void connectButtonFollowsTheConnection()
    {
        Rig rig;
        QVERIFY(rig.connected());
        QPushButton *button = rig.editor->connectButton();
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("Disconnect"), 10000);
        // Puts something into the console, as the check for an empty one after reconnecting would
        // otherwise prove nothing.
        rig.server.write(Server::reply("raw_out", {}, "old text"));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.editor->console()->toPlainText().isEmpty(), 10000);

        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("Connect"), 10000);
        QVERIFY(!rig.editor->connection()->isConnected());

        QTest::mouseClick(button, Qt::LeftButton);
        // Either text is right just after the click, since a local connection may be complete
        // before the label is read. "Connect" would mean that the click had no effect.
        QVERIFY(button->text() == QStringLiteral("Connecting") || button->text() == QStringLiteral("Disconnect"));
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("Disconnect"), 10000);
        // A new connection starts with an empty console.
        QTRY_VERIFY_WITH_TIMEOUT(rig.editor->console()->toPlainText().isEmpty(), 10000);
        // One connection from the constructor and one from the second click; no extra attempt was
        // made in between. A disconnect the user asked for must not raise an error dialog either.
        QCOMPARE(rig.server.connectionCount(), 2);
        QCOMPARE(rig.answers.seen().size(), 0);
    }

    // A frame no server sends drops the connection and is shown; the editor stays usable.
    void protocolErrorIsShownAndTheEditorGoesOn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("negative header") << Server::lengths(-8, 0);
        // The header announces 2 bytes and gets them as "x?", while the body of 0x7fffffff =
        // 2147483647 bytes never follows. The error therefore has to come from the announced
        // length, not from waiting for the data.
        QTest::newRow("2 GiB body") << Server::lengths(2, 0x7fffffff) + "x?";
    }
    void protocolErrorIsShownAndTheEditorGoesOn()
    {
        QFETCH(QByteArray, bytes);
        Rig rig;
        QVERIFY(rig.connected());
        // Registered before the bad bytes are written, because the message box may open as soon as
        // the event loop runs.
        rig.answers.pressButton(QMessageBox::Ok);
        rig.server.write(bytes);
        QVERIFY(rig.answers.waitUntilAnswered(10000));
        QCOMPARE(rig.answers.lastSeen().title, QStringLiteral("Octave error"));
        QVERIFY2(rig.answers.lastSeen().text.contains(QLatin1String("protocol error")),
                 qPrintable(rig.answers.lastSeen().text));
        // The label going back to "Connect" shows that the editor itself has left the connected
        // state, so the next click starts a new connection and does not end the old one.
        QTRY_COMPARE_WITH_TIMEOUT(rig.editor->connectButton()->text(), QStringLiteral("Connect"), 10000);

        QTest::mouseClick(rig.editor->connectButton(), Qt::LeftButton);
        QVERIFY(rig.connected());
        rig.server.write(Server::reply("raw_out", {}, "fresh"));
        // An exact match: nothing from the broken frame may linger in the reader or the console of
        // the new connection.
        QTRY_COMPARE_WITH_TIMEOUT(rig.editor->console()->toPlainText(), QStringLiteral("fresh"), 10000);
        QCOMPARE(rig.answers.unexpectedCount(), 0);
    }

    void refusedConnectionIsShown()
    {
        // A port nobody listens on is obtained by letting a temporary server take a free one and
        // then destroying it at the end of the inner block. The number stays known while
        // connections to it are refused.
        quint16 port = 0;
        {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            port = closed.serverPort();
        }
        DialogAnswerer answers;
        answers.pressButton(QMessageBox::Ok);
        // The editor starts to connect from its constructor, so the answer is prepared above.
        // Being declared after the answerer, the editor is also destroyed before it.
        MathEdit editor(QHostAddress(QHostAddress::LocalHost), port, StoragesSet(), nullptr, nullptr);
        QVERIFY(answers.waitUntilAnswered(10000));
        QCOMPARE(answers.lastSeen().title, QStringLiteral("Octave error"));
        QVERIFY(!answers.lastSeen().text.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(editor.connectButton()->text(), QStringLiteral("Connect"), 10000);
    }

    // What the user sends while not connected is never written later by surprise.
    void nothingSentLaterBySurprise()
    {
        Rig rig;
        QVERIFY(rig.connected());
        // The source item is added while connected, so that its load button can be used later
        // without a connection.
        click(rig.editor.get(), "mathAddSourceButton");
        QTest::mouseClick(rig.editor->connectButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.editor->connection()->isConnected(), 10000);

        // Three kinds of request are tried while disconnected: a typed command, a source item and
        // a variable list.
        rig.type(QStringLiteral("early"));
        click(rig.editor->items().first(), "mathItemLoadToOctave");
        // The fetch dialog opens and waits; Cancel closes it.
        rig.answers.handle([](QDialog *dialog) {
            // Leaves time for a wrong answer to show up. With no connection no list can come, so
            // the dialog must still be waiting when it is cancelled.
            QTest::qWait(200);
            QVERIFY(qobject_cast<GetOctVarDialog *>(dialog)->isWaiting());
            dialog->reject();
        });
        click(rig.editor.get(), "mathGetVarButton");
        QVERIFY(rig.answers.waitUntilAnswered(10000));
        // The answer may be recorded while the dialog is still closing. Going on before the modal
        // window is gone could let it swallow the click on the connect button.
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);

        QTest::mouseClick(rig.editor->connectButton(), Qt::LeftButton);
        QVERIFY(rig.connected());
        QVERIFY(rig.marked());
        // All commands the server got, of whatever kind, amount to the marker alone. A queued
        // "early", source text or list request would appear before it.
        QCOMPARE(rig.server.receivedCommands(), QList<QByteArray>{"exec"});
        // The one item is the source added above; the cancelled fetch added no table.
        QCOMPARE(rig.editor->items().size(), 1);
        QCOMPARE(rig.answers.unexpectedCount(), 0);
    }

    void tableAsOneVariable_data()
    {
        // The columns to untick are counted from 0, while the row names count from 1: unticking
        // {1} leaves columns 1 and 3. An empty expected text means that nothing may be sent.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("untick");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("all columns") << "m" << QList<int>{} << 3 << QByteArray("m=[0,1,2;10,11,12;20,21,22]\n");
        // Two rows of table(3, 2) are 0,1,2 and 10,11,12; without the middle column they become
        // 0,2 and 10,12. Commas separate columns and semicolons separate rows.
        QTest::newRow("columns 1 and 3") << "m" << QList<int>{1} << 2 << QByteArray("m=[0,2;10,12]\n");
        // A table without rows is still sent, as an empty matrix, unlike one with no name or no
        // column ticked.
        QTest::newRow("no rows") << "m" << QList<int>{} << 0 << QByteArray("m=[]\n");
        QTest::newRow("empty name") << "" << QList<int>{} << 3 << QByteArray();
        QTest::newRow("no column ticked") << "m" << QList<int>{0, 1, 2} << 3 << QByteArray();
    }
    void tableAsOneVariable()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, untick);
        QFETCH(int, rows);
        QFETCH(QByteArray, sent);
        Rig rig;
        QVERIFY(rig.connected());
        rig.editor->onExportGraphicPart(table(3, rows));
        MathEditGraphicItem *item = rig.graphicItem(0);
        QVERIFY(item);
        rig.answers.handle([=](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("varNameEdit"))->setText(name);
            for (int column : untick)
                dialog->findChild<QCheckBox *>(QStringLiteral("columnCheck%1").arg(column))->setChecked(false);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        click(item, "mathItemLoadToOctave");
        QVERIFY(rig.answers.waitUntilAnswered(10000));
        QCOMPARE(rig.answers.lastSeen().className, QStringLiteral("SetOctVarDialog"));
        // Without the marker a frame that should not exist could simply be late. Once the marker
        // has arrived, the list of frames before it is final.
        QVERIFY(rig.marked());
        const QList<Frame> frames = execs(rig.server);
        if (sent.isEmpty()) {
            // Only the marker arrived, and the item must not claim a variable that was never sent.
            QCOMPARE(frames.size(), 1);
            QVERIFY(item->variablesText().isEmpty());
            return;
        }
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.first().body, sent);
        // A whole table carries no number, and takes none from the counter.
        QVERIFY(frames.first().params.isEmpty());
        QCOMPARE(frames.last().params.value("cmd_id"), QByteArray("0"));
        QCOMPARE(item->variablesText(), name);
    }

    void columnsAsSeparateVariables()
    {
        Rig rig;
        QVERIFY(rig.connected());
        // Column 1 becomes an int32 column, and its first cell gets the value 5, which differs
        // from the pattern. The rows from 2 on leave that cell out, so a 5 in the sent text would
        // mean a wrong first row.
        GraphicData data = table(3, 3);
        data.columnTypes[1] = GraphicData::INT32;
        data.rows[0][1] = 5;
        rig.editor->onExportGraphicPart(data);
        MathEditGraphicItem *item = rig.graphicItem(0);
        rig.answers.handle([](QDialog *dialog) {
            // Switches from one matrix to a variable per column. Column 0 is left without a name
            // and is skipped, not reported as an error.
            dialog->findChild<QRadioButton *>(QStringLiteral("separatedVarsRadio"))->click();
            dialog->findChild<QLineEdit *>(QStringLiteral("columnVarName0"))->clear();
            dialog->findChild<QLineEdit *>(QStringLiteral("columnVarName1"))->setText(QStringLiteral("a"));
            dialog->findChild<QLineEdit *>(QStringLiteral("columnVarName2"))->setText(QStringLiteral("b"));
            // Rows are counted from 1 here: a minimum of 2 drops the row with index 0 and keeps
            // 11, 21 and 12, 22.
            dialog->findChild<QSpinBox *>(QStringLiteral("minRowIndex"))->setValue(2);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        click(item, "mathItemLoadToOctave");
        QVERIFY(rig.answers.waitUntilAnswered(10000));
        QTRY_COMPARE_WITH_TIMEOUT(execs(rig.server).size(), 2, 10000);
        const QList<Frame> frames = execs(rig.server);
        // The int32 conversion is written around each element, while the REAL column below has
        // plain numbers. Unlike a whole table, each column sent takes its own number from the
        // counter.
        QCOMPARE(frames.at(0).body, QByteArray("a=[int32(11);int32(21)]\n"));
        QCOMPARE(frames.at(0).params.value("cmd_id"), QByteArray("0"));
        QCOMPARE(frames.at(1).body, QByteArray("b=[12;22]\n"));
        QCOMPARE(frames.at(1).params.value("cmd_id"), QByteArray("1"));
        // The item lists columns counted from 1, so the columns with index 1 and 2 appear as 2 and
        // 3.
        QCOMPARE(item->variablesText(), QStringLiteral("2 - a,3 - b"));
    }

    void tablesThatCannotBeSentOpenNothing()
    {
        Rig rig;
        QVERIFY(rig.connected());
        GraphicData data = table(1, 2);
        // Two titles for one column type make the table inconsistent. The load button must then do
        // nothing, not even open the dialog.
        data.columnTitles.append(QStringLiteral("extra"));
        rig.editor->onExportGraphicPart(data);
        click(rig.graphicItem(0), "mathItemLoadToOctave");
        // Rejected Cancel: nothing either.
        rig.editor->onExportGraphicPart(table(2, 2));
        rig.answers.handle([](QDialog *dialog) { dialog->reject(); });
        click(rig.graphicItem(1), "mathItemLoadToOctave");
        QVERIFY(rig.answers.waitUntilAnswered(10000));
        QVERIFY(rig.marked());
        QCOMPARE(execs(rig.server).size(), 1);
        // The only dialog seen belongs to the second table, which is well formed but was
        // cancelled. The single exec frame above is the marker.
        QCOMPARE(rig.answers.seen().size(), 1);
    }

    // Fetched variables side by side, or nothing at all when they do not fit together.
    void fetchedVariables_data()
    {
        // Only the reply for b changes from row to row; a is fixed at 3x2. typesAsked tells
        // whether the fetch gets as far as the types dialog, and added whether a table comes out
        // of it.
        QTest::addColumn<QByteArray>("dimensionB");
        QTest::addColumn<QByteArray>("valueB");
        QTest::addColumn<QByteArray>("complexB");
        QTest::addColumn<bool>("typesAsked");
        QTest::addColumn<bool>("added");
        QTest::newRow("3x2 beside 3x1") << QByteArray("3x1") << QByteArray("\n7\n8\n9\n") << QByteArray("0") << true << true;
        QTest::newRow("4 rows beside 3") << QByteArray("4x1") << QByteArray("\n7\n8\n9\n1\n") << QByteArray("0") << false << false;
        // 3x2 promises six values and the body holds three, so the fetch stops before types are
        // asked.
        QTest::newRow("dimension not borne out") << QByteArray("3x2") << QByteArray("\n7\n8\n9\n") << QByteArray("0") << false << false;
        // The dimension speaks of 300 million values while the body has three, so the announced
        // size must not be believed before it is compared with the data.
        QTest::newRow("huge dimension, short body") << QByteArray("3x100000000") << QByteArray("\n7\n8\n9\n") << QByteArray("0") << false << false;
        QTest::newRow("three parts") << QByteArray("3x1x1") << QByteArray("\n7\n8\n9\n") << QByteArray("0") << false << false;
        QTest::newRow("one part") << QByteArray("3") << QByteArray("\n7\n8\n9\n") << QByteArray("0") << false << false;
        QTest::newRow("signed") << QByteArray("+3x1") << QByteArray("\n7\n8\n9\n") << QByteArray("0") << false << false;
        // The shape fits, so the types dialog does open; the values cannot become REAL cells, and
        // after accepting it no table is added.
        QTest::newRow("complex") << QByteArray("3x1") << QByteArray("\n7+1i\n8\n9-2i\n") << QByteArray("1") << true << false;
    }
    void fetchedVariables()
    {
        QFETCH(QByteArray, dimensionB);
        QFETCH(QByteArray, valueB);
        QFETCH(QByteArray, complexB);
        QFETCH(bool, typesAsked);
        QFETCH(bool, added);
        Rig rig;
        QVERIFY(rig.connected());
        // The captured values are declared before the rig and so outlive the server that keeps
        // this handler. The list also offers c, which is never picked.
        rig.server.setHandler([&](const Frame &frame) {
            if (frame.command == "list_oct_vars")
                return Server::reply("oct_vars_list", {}, "a|b|c");
            if (frame.command == "get_oct_var" && frame.params.value("name") == "a")
                return varReply("a", "3x2", "\n1 2\n3 4\n5 6\n");
            if (frame.command == "get_oct_var" && frame.params.value("name") == "b")
                return varReply("b", dimensionB, valueB, complexB);
            return QByteArray();
        });
        // Handlers are used up in order: the fetch dialog comes first, then the types dialog if
        // one is expected. Where none is expected no handler is added, so a dialog that opens
        // anyway counts as unexpected.
        rig.answers.handle(pickVariables({QStringLiteral("a"), QStringLiteral("b")}));
        if (typesAsked)
            rig.answers.handle(allTypes(GraphicData::REAL));
        click(rig.editor.get(), "mathGetVarButton");
        QVERIFY(rig.answers.waitUntilAnswered(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
        QCOMPARE(rig.answers.unexpectedCount(), 0);
        QCOMPARE(rig.answers.seen().size(), typesAsked ? 2 : 1);
        if (typesAsked)
            QCOMPARE(rig.answers.seen().last().className, QStringLiteral("OctVarTypesSelect"));
        if (!added) {
            QVERIFY(rig.editor->items().isEmpty());
            return;
        }
        QCOMPARE(rig.editor->items().size(), 1);
        MathEditGraphicItem *item = rig.graphicItem(0);
        QVERIFY(item->title().isEmpty());
        const GraphicData data = item->graphicData();
        QCOMPARE(data.columnTypes, (QList<qint32>{GraphicData::REAL, GraphicData::REAL, GraphicData::REAL}));
        QCOMPARE(data.columnTitles.size(), 3);
        QCOMPARE(data.rows.size(), 3);
        // Columns of a come first, then those of b: the first row joins 1 2 with 7, the last one 5
        // 6 with 9.
        QCOMPARE(data.rows.at(0), (QVariantList{1.0, 2.0, 7.0}));
        QCOMPARE(data.rows.at(2), (QVariantList{5.0, 6.0, 9.0}));
    }

    // While the fetch dialog is open its actions are its own: the console shows none of them.
    void consoleIsQuietWhileFetching()
    {
        Rig rig;
        QVERIFY(rig.connected());
        // No reply handler is set on the server, so the list request stays open until this handler
        // writes the frames itself, in the order the check needs.
        rig.answers.handle([&rig](QDialog *dialog) {
            // The list comes after the text, so once it shows the text has been taken too.
            rig.server.write(Server::reply("raw_out", {}, "hidden") + Server::reply("oct_vars_list", {}, "v"));
            auto *fetch = qobject_cast<GetOctVarDialog *>(dialog);
            // The result is kept and checked only after the dialog is closed: a failing QVERIFY
            // leaves the lambda at once and would otherwise leave the dialog open.
            const bool listed = QTest::qWaitFor([fetch] { return !fetch->isWaiting(); }, 10000);
            dialog->reject();
            QVERIFY(listed);
        });
        click(rig.editor.get(), "mathGetVarButton");
        QVERIFY(rig.answers.waitUntilAnswered(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
        rig.server.write(Server::reply("raw_out", {}, "shown"));
        // The console works again after the dialog has closed. The exact match also shows that
        // "hidden" was not merely put off until then.
        QTRY_COMPARE_WITH_TIMEOUT(rig.editor->console()->toPlainText(), QStringLiteral("shown"), 10000);
        QCOMPARE(rig.answers.unexpectedCount(), 0);
    }

    void itemActions()
    {
        Rig rig;
        QVERIFY(rig.connected());
        click(rig.editor.get(), "mathAddEmptyDataButton");
        QCOMPARE(rig.editor->items().size(), 1);
        QVERIFY(rig.graphicItem(0)->graphicData().columnTypes.isEmpty());

        // "Add senor data": the receiver fills the table before the signal returns.
        int filled = 0;
        // The table is passed by reference and the slot runs directly, so the editor can read it
        // when the emit returns. Only the first call fills it; the second leaves it empty, and
        // that click must add no item.
        connect(rig.editor.get(), &MathEdit::selectGraphicData, this, [&filled](GraphicData &data) {
            if (filled++ == 0)
                data = table(2, 2);
        });
        click(rig.editor.get(), "mathAddSensorDataButton");
        click(rig.editor.get(), "mathAddSensorDataButton");
        QCOMPARE(filled, 2);
        QCOMPARE(rig.editor->items().size(), 2);
        // From here the items are: 0 the empty table, 1 the sensor data, 2 the source, 3 the copy,
        // 4 the exported part.
        MathEditGraphicItem *sensor = rig.graphicItem(1);
        QCOMPARE(sensor->graphicData(), table(2, 2));
        sensor->setTitle(QStringLiteral("sensor"));

        click(rig.editor.get(), "mathAddSourceButton");
        QCOMPARE(rig.editor->items().size(), 3);
        QVERIFY(rig.editor->items().at(2)->isOctaveSource());

        // A copy goes to the end, not beside its source.
        click(sensor, "mathItemMakeCopy");
        QCOMPARE(rig.editor->items().size(), 4);
        QCOMPARE(rig.graphicItem(3)->graphicData(), table(2, 2));
        QCOMPARE(rig.graphicItem(3)->title(), QStringLiteral("sensor"));

        QSignalSpy exported(rig.editor.get(), &MathEdit::exportGraphic);
        click(sensor, "mathItemExport");
        QCOMPARE(exported.size(), 1);
        QCOMPARE(exported.first().first().value<GraphicData>(), table(2, 2));

        // The signal is emitted by hand in place of a selection made in the graph. The editor adds
        // the part as a new untitled table at the end.
        emit sensor->editWidget()->exportGraphicPart(table(1, 1));
        QCOMPARE(rig.editor->items().size(), 5);
        QCOMPARE(rig.graphicItem(4)->graphicData(), table(1, 1));
        QVERIFY(rig.graphicItem(4)->title().isEmpty());

        // A QPointer turns null when its object is destroyed. The item leaves the list at once,
        // but its own button is still handling the click, so the wait below allows for the object
        // to be deleted later.
        QPointer<MathEditItem> removed = rig.editor->items().at(0);
        click(removed, "mathItemRemove");
        QCOMPARE(rig.editor->items().size(), 4);
        QTRY_VERIFY(!removed);
        // With item 0 gone the sensor table is first, in the data collected for saving as well as
        // on the screen.
        QCOMPARE(rig.editor->data().items.first().title, QStringLiteral("sensor"));

        QSignalSpy help(rig.editor.get(), &MathEdit::showCindermoorHelp);
        auto *label = rig.editor->findChild<QLabel *>(QStringLiteral("mathOctaveHelpLabel"));
        // The label must not open the link by itself: activation has to end up in the editor's
        // signal, which the emit below triggers without a mouse position.
        QVERIFY(!label->openExternalLinks());
        QCOMPARE(label->textInteractionFlags(), Qt::LinksAccessibleByMouse);
        emit label->linkActivated(QStringLiteral("help"));
        QCOMPARE(help.size(), 1);
    }

    void csvImportAddsATable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("values.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("t,v\n1,2.5\n2,3.5\n");
        // Closing writes out the buffered text; the import opens the file by its path and would
        // otherwise find it incomplete.
        file.close();
        Rig rig;
        MathEdit::setFileChooser([path](QWidget *) { return path; });
        rig.answers.handle([](QDialog *dialog) {
            // Counted from 1: the first line gives the titles t and v, which leaves two rows of
            // data.
            dialog->findChild<QSpinBox *>(QStringLiteral("headerRowNumber"))->setValue(1);
            for (int column : {0, 1}) {
                dialog->findChild<QCheckBox *>(QStringLiteral("includeColumn%1").arg(column))->setChecked(true);
                // The two columns get different types to show that each selector acts on its own
                // column: 1 and 2 are read as integers, 2.5 and 3.5 as reals.
                dialog->findChild<GraphicItemTypeSelect *>(QStringLiteral("columnType%1").arg(column))
                    ->setType(column == 0 ? GraphicData::INT32 : GraphicData::REAL);
            }
            dialog->accept();
        });
        click(rig.editor.get(), "mathAddCsvButton");
        // Put back before any check that could leave the test early, as the static chooser would
        // otherwise serve later tests too.
        MathEdit::setFileChooser([](QWidget *) { return QString(); });
        QVERIFY(rig.answers.waitUntilAnswered(10000));
        QCOMPARE(rig.editor->items().size(), 1);
        MathEditGraphicItem *item = rig.graphicItem(0);
        QCOMPARE(item->title(), QStringLiteral("Imported from csv"));
        const GraphicData data = item->graphicData();
        QCOMPARE(data.columnTitles, (QStringList{QStringLiteral("t"), QStringLiteral("v")}));
        QCOMPARE(data.rows.size(), 2);
        QCOMPARE(data.rows.at(1), (QVariantList{2, 3.5}));

        // No file chosen, or one that is not there: nothing.
        click(rig.editor.get(), "mathAddCsvButton");
        // The path lies in the temporary directory but was never created, so the import fails on
        // opening it. Neither this click nor the one without a path may add an item or open a
        // dialog.
        MathEdit::setFileChooser([&dir](QWidget *) { return dir.filePath(QStringLiteral("missing.csv")); });
        click(rig.editor.get(), "mathAddCsvButton");
        MathEdit::setFileChooser([](QWidget *) { return QString(); });
        QCOMPARE(rig.editor->items().size(), 1);
    }

    void documentsLoadReloadAndSave()
    {
        // The registration outlives a single test, so whatever is there is dropped first to let
        // the call below succeed; the end of the test drops it again.
        unregisterModuleDocuments();
        QVERIFY(registerModuleDocuments());
        ZADETypesConfig types;
        // The types table and the managers need each other: the managers are built with the
        // address of the table, and the table then gets the storages they created. Declared first,
        // the table outlives them.
        ManagersFixture managers{&types};
        types.setStorages(managers.storages());
        IDocumentsStorageManager *documents = managers.storages().documentsManager;
        BaseDocumentDescr descr;
        descr.type = MathEdit::mathType;
        descr.title = QStringLiteral("Math");
        QVERIFY(documents->addObject(descr));
        // Three items, the last of them empty, and a comment. They show what a load and a save
        // keep, skip or drop.
        MathData start;
        start.items.append(MathDataItem(QStringLiteral("a = 1"), QStringLiteral("source")));
        start.items.append(MathDataItem(table(2, 3), QStringLiteral("table")));
        start.items.append(MathDataItem());
        start.comment = QStringLiteral("kept elsewhere");
        QVERIFY(documents->setObjectData(descr, &start));
        {
            Rig rig(managers.storages());
            // Gives the editor an item of its own, so that the count of 2 after loading proves
            // replacement and not just addition.
            rig.editor->onAddMathEditClicked();
            QVERIFY2(rig.editor->openDocument(descr.id), qPrintable(rig.editor->lastError()));
            // Loaded over what the editor showed; the empty item is skipped.
            QCOMPARE(rig.editor->items().size(), 2);
            QVERIFY(rig.editor->items().at(0)->isOctaveSource());
            QCOMPARE(rig.editor->items().at(1)->title(), QStringLiteral("table"));
            // Reloading the same document must replace the items again; appending would give 4.
            QVERIFY(rig.editor->onDocDataChanged());
            QCOMPARE(rig.editor->items().size(), 2);

            // The splitter's order is the document's.
            rig.editor->splitter()->insertWidget(0, rig.editor->items().at(1));
            QVERIFY(rig.editor->save());
        }
        MathData stored;
        // Read back through the storage after the editor is gone, so the result comes from what
        // was saved and not from the widget.
        QVERIFY(documents->getObjectData(descr, &stored));
        QCOMPARE(stored.items.size(), 2);
        QVERIFY(stored.items.at(0).isGraphic());
        QCOMPARE(stored.items.at(0).graphic(), table(2, 3));
        QCOMPARE(stored.items.at(0).title, QStringLiteral("table"));
        QCOMPARE(stored.items.at(1).source(), QStringLiteral("a = 1"));
        // The editor writes its items only: the comment stored at the start is empty after the
        // save.
        QVERIFY(stored.comment.isEmpty());

        BaseDocumentDescr note;
        note.type = 4;
        note.title = QStringLiteral("Note");
        QVERIFY(documents->addObject(note));
        Rig wrong(managers.storages());
        // Opening a document that the editor does not accept returns false and leaves the editor
        // without items.
        QVERIFY(!wrong.editor->openDocument(note.id));
        QVERIFY(wrong.editor->items().isEmpty());
        unregisterModuleDocuments();
    }

    void textsFollowTheLanguage()
    {
        Rig rig;
        QVERIFY(rig.connected());
        // The button's text depends on the connection as well as the language, so the state must
        // be settled before texts are compared.
        QTRY_COMPARE_WITH_TIMEOUT(rig.editor->connectButton()->text(), QStringLiteral("Disconnect"), 10000);
        rig.editor->onAddEmptySensorDataClicked();
        GraphicsTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        // sendEvent delivers at once, so the new texts can be checked without waiting. The item is
        // sent its own event besides the editor's.
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(rig.editor.get(), &change);
        QApplication::sendEvent(rig.graphicItem(0), &change);
        QCOMPARE(rig.editor->connectButton()->text(), QStringLiteral("Отключиться"));
        QCOMPARE(rig.editor->findChild<QPushButton *>(QStringLiteral("mathGetVarButton"))->text(),
                 QStringLiteral("Получить переменную из octave"));
        QCOMPARE(rig.graphicItem(0)->findChild<QPushButton *>(QStringLiteral("mathItemMakeCopy"))->text(),
                 QStringLiteral("Сделать копию"));
        // The translator is a single shared instance, and other tests compare English texts, so it
        // has to be reset here.
        GraphicsTranslator::instance()->reset();
        QApplication::sendEvent(rig.editor.get(), &change);
        QCOMPARE(rig.editor->connectButton()->text(), QStringLiteral("Disconnect"));
    }

    // Has no checks of its own: it passes when no round crashes or hangs. Editors are deleted at
    // different stages of connecting, with a command already issued.
    void editorsComeAndGoQuickly()
    {
        Server server;
        for (int i = 0; i < 20; ++i) {
            auto *editor = new MathEdit(QHostAddress(QHostAddress::LocalHost), server.port(), StoragesSet(),
                                        nullptr, nullptr);
            editor->commandLine()->setText(QStringLiteral("disp(%1)").arg(i));
            editor->onSendCommandClicked();
            // The two conditions mix over six rounds: round 0 only waits, 1 only writes, 2 does
            // neither and 3 does both. Without the wait the editor is deleted before the event
            // loop has had a turn.
            if (i % 2)
                server.write(Server::reply("raw_out", {}, "x"));
            if (i % 3 == 0)
                QTest::qWait(1);
            delete editor;
        }
    }
};

// The generated moc code is included after the class because a Q_OBJECT class declared in a source
// file has no header for moc output to include.
LUMENHALL_TEST_MAIN(TestMathEdit)
#include "tst_mathedit.moc"
