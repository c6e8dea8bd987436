/*
 * Checks three dialogs through their public getters and their child widgets. The fetch dialog
 * talks over a real socket to a scripted server, whose handler returns the reply to each frame, or
 * an empty array to stay silent. Where the order of replies matters, the handler leaves the value
 * requests unanswered and the test writes the replies itself. The column type and sending dialogs
 * need no server and are read directly after construction or a change to a widget.
 */
#include "getoctvardialog.h"
#include "graphicdata.h"
#include "graphicitemtypeselect.h"
#include "octaveserverconnection.h"
#include "octvartypesselect.h"
#include "scriptedoctaveserver.h"
#include "setoctvardialog.h"
#include "testhome.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

namespace {

using Frame = ScriptedOctaveServer::Frame;

// Builds one variable reply with the value as its body. The class is fixed to double and the
// complex flag to 0, so tests vary just the name, dimension and value.
QByteArray varReply(const QByteArray &name, const QByteArray &dimension, const QByteArray &value)
{
    return ScriptedOctaveServer::reply("oct_var", {{"name", name}, {"class", "double"},
                                                   {"dimension", dimension}, {"isComplex", "0"}},
                                       value);
}

// Names from the value requests in the order they arrived, repeats included, so a comparison also
// shows a variable that was asked for twice.
QList<QByteArray> requestedNames(const ScriptedOctaveServer &server)
{
    QList<QByteArray> names;
    for (const Frame &frame : server.received()) {
        if (frame.command == "get_oct_var")
            names.append(frame.params.value("name"));
    }
    return names;
}

// A connection to the scripted server, connected before the test goes on.
struct Link
{
    // The order of these two members matters: the connection reads the server's port while it is
    // being built, and is destroyed before the server.
    ScriptedOctaveServer server;
    OctaveServerConnection connection{QHostAddress::LocalHost, server.port()};
    bool open()
    {
        connection.connectToServer();
        // Both ends are checked, since the client can see itself connected before the server has
        // taken up the connection, and the tests write from the server's side.
        return QTest::qWaitFor([this] { return connection.isConnected() && server.hasClient(); }, 10000);
    }
};

} // namespace

// The three Octave variable dialogs: the fetch dialog against a scripted server, the column
// types and the choices of how a table is sent.
class TestOctVarDialogs : public QObject
{
    Q_OBJECT
private slots:
    void listReplyShowsItsNames()
    {
        Link link;
        QVERIFY(link.open());
        // The doubled and the trailing separator produce empty pieces, which must not become list
        // entries: two names remain.
        link.server.setHandler([](const Frame &frame) {
            return frame.command == "list_oct_vars"
                       ? ScriptedOctaveServer::reply("oct_vars_list", {}, "a||b|")
                       : QByteArray();
        });
        GetOctVarDialog dialog(&link.connection);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select octave variable"));
        // The dialog asks for the list as soon as it is built; it is never shown in this test.
        QVERIFY(dialog.isWaiting());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isWaiting(), 10000);
        QCOMPARE(dialog.list()->count(), 2);
        QCOMPARE(dialog.list()->item(0)->text(), QStringLiteral("a"));
        QCOMPARE(dialog.list()->item(1)->text(), QStringLiteral("b"));
        QCOMPARE(link.server.receivedCommands(), QList<QByteArray>{"list_oct_vars"});
        QVERIFY(link.server.received().first().params.isEmpty());
        QVERIFY(link.server.received().first().body.isEmpty());
    }

    // Names in the order the selection was made; the dialog closes only after every reply,
    // whatever their order, and ignores replies it did not ask for or already has.
    void selectionIsFetchedInOrder()
    {
        Link link;
        QVERIFY(link.open());
        // Value requests get no answer here, so that the test can decide when and in what order
        // the replies come.
        link.server.setHandler([](const Frame &frame) {
            return frame.command == "list_oct_vars"
                       ? ScriptedOctaveServer::reply("oct_vars_list", {}, "a|b|c")
                       : QByteArray();
        });
        GetOctVarDialog dialog(&link.connection);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isWaiting(), 10000);

        // Nothing selected: Ok does nothing.
        dialog.onAcceptRequested();
        QVERIFY(!dialog.isWaiting());
        QVERIFY(requestedNames(link.server).isEmpty());

        // Multiple selection: each click toggles.
        QListWidget *list = dialog.list();
        // Row 2 is clicked twice and ends up unselected, which leaves rows 1 and 0, that is b and
        // a.
        for (int row : {1, 2, 0, 2}) {
            const QRect rect = list->visualItemRect(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        }
        QCOMPARE(list->selectedItems().size(), 2);
        // The expected order is taken from the list itself before accepting, not assumed from the
        // clicks.
        const QList<QListWidgetItem *> selected = list->selectedItems();
        dialog.onAcceptRequested();
        QVERIFY(dialog.isWaiting());
        QTRY_COMPARE_WITH_TIMEOUT(requestedNames(link.server).size(), 2, 10000);
        QCOMPARE(requestedNames(link.server),
                 (QList<QByteArray>{selected.at(0)->text().toUtf8(), selected.at(1)->text().toUtf8()}));
        QCOMPARE(dialog.names(), requestedNames(link.server));

        // Both replies go out in one write, so the dialog may have to take two frames from one
        // read. The variable c was deselected and must be ignored; b is stored.
        link.server.write(varReply("c", "1x1", "9") + varReply("b", "1x2", "[1 2]"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog.values().contains("[1 2]"), 10000);
        QCOMPARE(accepted.size(), 0);
        // Answered again, and never asked: still waiting for a.
        link.server.write(varReply("b", "9x9", "late") + varReply("zz", "1x1", "3")
                          + ScriptedOctaveServer::reply("raw_out", {}, "noise"));
        // Nothing visible should happen, so there is no condition to wait for. The pause only lets
        // the extra replies arrive.
        QTest::qWait(100);
        QCOMPARE(accepted.size(), 0);
        QVERIFY(dialog.isWaiting());
        // The last missing value closes the dialog. Its line break must come through unchanged.
        link.server.write(varReply("a", "2x1", "[5\n6]"));
        QTRY_COMPARE_WITH_TIMEOUT(accepted.size(), 1, 10000);
        // Looked up by name, because the position depends on the order of selection.
        const int b = dialog.names().indexOf("b");
        // Still the first reply's value and, below, its dimension: the later one with 9x9 did not
        // overwrite them.
        QCOMPARE(dialog.values().at(b), QByteArray("[1 2]"));
        QCOMPARE(dialog.dimensions().at(b), QByteArray("1x2"));
        QCOMPARE(dialog.classes().at(b), QByteArray("double"));
        QCOMPARE(dialog.values().at(dialog.names().indexOf("a")), QByteArray("[5\n6]"));
    }

    void doubleClickFetchesThatOne()
    {
        Link link;
        QVERIFY(link.open());
        link.server.setHandler([](const Frame &frame) {
            if (frame.command == "list_oct_vars")
                return ScriptedOctaveServer::reply("oct_vars_list", {}, "x|y");
            // Echoes the requested name, so the reply matches whichever row the dialog asked for.
            if (frame.command == "get_oct_var")
                return varReply(frame.params.value("name"), "1x1", "4");
            return QByteArray();
        });
        GetOctVarDialog dialog(&link.connection);
        dialog.setSingleSelection(true);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isWaiting(), 10000);
        QListWidget *list = dialog.list();
        const QPoint centre = list->visualItemRect(list->item(1)).center();
        // A double click follows its first press, as the view expects.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        // The double click alone fetches the value and accepts, without the Ok button.
        QTRY_COMPARE_WITH_TIMEOUT(accepted.size(), 1, 10000);
        QCOMPARE(dialog.names(), QList<QByteArray>{"y"});
        QCOMPARE(dialog.values(), QList<QByteArray>{"4"});
        // One entry also shows that the two clicks sent a single request.
        QCOMPARE(requestedNames(link.server), QList<QByteArray>{"y"});
    }

    // No time-out of its own: a silent server leaves the busy page until Cancel.
    void silentServerWaitsForCancel()
    {
        Link link;
        QVERIFY(link.open());
        GetOctVarDialog dialog(&link.connection);
        // Set up before exec(), which blocks in its own event loop until the dialog closes. With
        // the dialog as context, the timer can't fire after it is gone.
        QTimer::singleShot(300, &dialog, [&dialog] {
            QVERIFY(dialog.isWaiting());
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(dialog.names().isEmpty());
    }

    void typesStartWithTheTimeColumn()
    {
        // Two variables, the first with two columns and the second with one; the column titles are
        // left empty.
        OctVarTypesSelect dialog(2, {2, 1}, {QStringLiteral("a"), QStringLiteral("b")},
                                 {{QString(), QString()}, {QString()}});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Types for columns"));
        const QList<QGroupBox *> boxes = dialog.findChildren<QGroupBox *>();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(0)->title(), QStringLiteral("a"));
        QStringList labels;
        for (QLabel *label : boxes.at(0)->findChildren<QLabel *>())
            labels.append(label->text());
        // Column numbers in the labels count from 1, while columnTypes() and selector() take
        // indexes from 0.
        QCOMPARE(labels, (QStringList{QStringLiteral("1 "), QStringLiteral("2 ")}));
        // The first column of each variable starts as a time and the others as real numbers, so
        // the single column of b is a time as well.
        QCOMPARE(dialog.columnTypes(0), (QList<qint32>{GraphicData::DATETIME, GraphicData::REAL}));
        QCOMPARE(dialog.columnTypes(1), QList<qint32>{GraphicData::DATETIME});
        // Variable 0, column 1: changes the second column of a and leaves its first alone.
        dialog.selector(0, 1)->setType(GraphicData::INT64);
        QCOMPARE(dialog.columnTypes(0), (QList<qint32>{GraphicData::DATETIME, GraphicData::INT64}));
        // An index past the last variable gives an empty list.
        QVERIFY(dialog.columnTypes(5).isEmpty());
    }

    void rowBoundsFollowEachOther_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("firstIndex");
        QTest::addColumn<int>("lastIndex");
        // The spin boxes count rows from 1 and the dialog returns indexes from 0, so rows 3 to 4
        // become 2 and 3. A 0 for minimum or maximum means that the spin box is left as it is.
        QTest::newRow("5 rows, 3 to 4") << 5 << 3 << 4 << 2 << 3;
        QTest::newRow("5 rows untouched") << 5 << 0 << 0 << 0 << 4;
        // Without rows both boxes stay fixed at 1, so both indexes are 0 and the result alone does
        // not tell that the table is empty.
        QTest::newRow("no rows") << 0 << 0 << 0 << 0 << 0;
    }
    void rowBoundsFollowEachOther()
    {
        QFETCH(int, rows);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, firstIndex);
        QFETCH(int, lastIndex);
        SetOctVarDialog dialog({QStringLiteral("t"), QStringLiteral("v")}, rows);
        // Found by object name, so these names must stay the same in the dialog; otherwise
        // findChild() returns null.
        auto *minSpin = dialog.findChild<QSpinBox *>(QStringLiteral("minRowIndex"));
        auto *maxSpin = dialog.findChild<QSpinBox *>(QStringLiteral("maxRowIndex"));
        if (rows == 0) {
            QCOMPARE(minSpin->minimum(), 1);
            QCOMPARE(minSpin->maximum(), 1);
            QCOMPARE(maxSpin->minimum(), 1);
            QCOMPARE(maxSpin->maximum(), 1);
        }
        // Each box limits the other, so the range can't be reversed: a minimum of 3 in 5 rows
        // leaves 3 to 5 for the maximum, and a maximum of 4 then leaves 1 to 4 for the minimum.
        if (minimum) {
            minSpin->setValue(minimum);
            QCOMPARE(maxSpin->minimum(), minimum);
            QCOMPARE(maxSpin->maximum(), rows);
        }
        if (maximum) {
            maxSpin->setValue(maximum);
            QCOMPARE(minSpin->minimum(), 1);
            QCOMPARE(minSpin->maximum(), maximum);
        }
        QCOMPARE(dialog.minRowIndex(), firstIndex);
        QCOMPARE(dialog.maxRowIndex(), lastIndex);
    }

    void modesAndNames()
    {
        SetOctVarDialog dialog({QStringLiteral("time"), QStringLiteral("a"), QStringLiteral("b")}, 3);
        auto *oneBox = dialog.findChild<QGroupBox *>(QStringLiteral("oneVarBox"));
        auto *separatedBox = dialog.findChild<QGroupBox *>(QStringLiteral("separatedVarsBox"));
        // One table for all columns is the default, and only the group box of the chosen mode is
        // enabled.
        QVERIFY(dialog.isOneVarAsTable());
        QVERIFY(oneBox->isEnabled());
        QVERIFY(!separatedBox->isEnabled());
        QVERIFY(!dialog.forceRealForDate());
        QVERIFY(dialog.varName().isEmpty());
        QCOMPARE(dialog.selectedColumns(), (QList<int>{0, 1, 2}));
        // The number in the object name is the column index from 0, so this unchecks a. The
        // remaining columns keep their own indexes, 0 and 2.
        dialog.findChild<QCheckBox *>(QStringLiteral("columnCheck1"))->setChecked(false);
        QCOMPARE(dialog.selectedColumns(), (QList<int>{0, 2}));

        dialog.findChild<QRadioButton *>(QStringLiteral("separatedVarsRadio"))->click();
        QVERIFY(!dialog.isOneVarAsTable());
        QVERIFY(!oneBox->isEnabled());
        QVERIFY(separatedBox->isEnabled());
        // Each name starts as its column's title; emptied, the column is left out.
        QCOMPARE(dialog.columnVarNames().value(2), QStringLiteral("b"));
        dialog.findChild<QLineEdit *>(QStringLiteral("columnVarName0"))->clear();
        // Column 1 is still here although its box was unchecked above: the check boxes apply to
        // the single table, the names to separate variables.
        QCOMPARE(dialog.columnVarNames().keys(), (QList<int>{1, 2}));
        // Switching back must enable and disable the boxes the other way round.
        dialog.findChild<QRadioButton *>(QStringLiteral("oneVarRadio"))->click();
        QVERIFY(oneBox->isEnabled());
        QVERIFY(!separatedBox->isEnabled());
    }
};

LUMENHALL_TEST_MAIN(TestOctVarDialogs)
#include "tst_octvardialogs.moc"
