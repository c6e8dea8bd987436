#include "dialoganswerer.h"
#include "getoctvardialog.h"
#include "graphicitemtypeselect.h"
#include "mathedit.h"
#include "matheditgraphicitem.h"
#include "octaveserverconnection.h"
#include "octaveserverprocess.h"
#include "testhome.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

DialogAnswerer::Handler pickVariables(const QStringList &names)
{
    return [names](QDialog *base) {
        auto *dialog = qobject_cast<GetOctVarDialog *>(base);
        if (!dialog || !QTest::qWaitFor([dialog] { return !dialog->isWaiting(); }, 30000)) {
            base->reject();
            return;
        }
        for (const QString &name : names) {
            const QList<QListWidgetItem *> found = dialog->list()->findItems(name, Qt::MatchExactly);
            if (!found.isEmpty())
                found.first()->setSelected(true);
        }
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };
}

DialogAnswerer::Handler allReal()
{
    return [](QDialog *dialog) {
        for (GraphicItemTypeSelect *selector : dialog->findChildren<GraphicItemTypeSelect *>())
            selector->setType(GraphicData::REAL);
        dialog->accept();
    };
}

GraphicData reals(const QVector<QVariantList> &rows)
{
    GraphicData data;
    for (int c = 0; c < rows.first().size(); ++c) {
        data.columnTypes.append(GraphicData::REAL);
        data.columnTitles.append(QStringLiteral("c%1").arg(c));
    }
    data.rows = rows;
    return data;
}

} // namespace

// The math editor against Debian's Octave behind the server that ships with the program: code
// typed into the command line runs there, and tables go there and come back.
class TestMathEditOctave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
        m_editor.reset(new MathEdit(QHostAddress(QHostAddress::LocalHost), m_server.port(), StoragesSet(),
                                    nullptr, nullptr));
        m_editor->resize(900, 700);
        m_editor->show();
        QTRY_COMPARE_WITH_TIMEOUT(m_editor->connectButton()->text(), QStringLiteral("Disconnect"), 30000);
    }
    void cleanupTestCase()
    {
        m_editor.reset();
        m_server.stop();
    }
    void cleanup()
    {
        QCOMPARE(m_answers.unexpectedCount(), 0);
    }

    void typedCodeRunsThere()
    {
        type(QStringLiteral("x = [1 2; 3 4]; x * 2"));
        QTRY_VERIFY_WITH_TIMEOUT(console().contains(QLatin1String("COMMAND DONE: 0")), 30000);
        QVERIFY(console().contains(QLatin1String("COMMAND EXECUTING: x = [1 2; 3 4]; x * 2\n")));
        QVERIFY2(console().contains(QLatin1String("   2   4\n   6   8")), qPrintable(console()));

        // Octave's errors and markup in its output are shown as written; the editor goes on.
        type(QStringLiteral("y = [1 2"));
        type(QStringLiteral("disp('<b>bold</b>')"));
        QTRY_VERIFY_WITH_TIMEOUT(console().contains(QLatin1String("COMMAND DONE: 2")), 30000);
        QVERIFY(console().contains(QLatin1String("parse error")));
        QVERIFY(console().contains(QLatin1String("<b>bold</b>\n")));
    }

    void variableComesBackAsATable()
    {
        type(QStringLiteral("x = [1 2; 3 4];"));
        const QList<MathEditGraphicItem *> before = graphicItems();
        fetch({QStringLiteral("x")});
        QCOMPARE(graphicItems().size(), before.size() + 1);
        QCOMPARE(graphicItems().last()->graphicData().rows, (QVector<QVariantList>{{1.0, 2.0}, {3.0, 4.0}}));
    }

    void tableGoesThereAndBack()
    {
        m_editor->onExportGraphicPart(reals({{1.5, -2.0}, {0.1, 1e-20}}));
        MathEditGraphicItem *item = graphicItems().last();
        m_answers.handle([](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("varNameEdit"))->setText(QStringLiteral("m"));
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QTest::mouseClick(item->findChild<QPushButton *>(QStringLiteral("mathItemLoadToOctave")), Qt::LeftButton);
        QVERIFY(m_answers.waitUntilAnswered(30000));
        QCOMPARE(item->variablesText(), QStringLiteral("m"));
        type(QStringLiteral("m10 = m * 10;"));
        fetch({QStringLiteral("m10")});
        QCOMPARE(graphicItems().last()->graphicData().rows,
                 (QVector<QVariantList>{{1.5 * 10, -2.0 * 10}, {0.1 * 10, 1e-20 * 10}}));
    }

    void twoVariablesSideBySide()
    {
        type(QStringLiteral("a = [1; 2; 3]; b = [4 5; 6 7; 8 9];"));
        fetch({QStringLiteral("a"), QStringLiteral("b")});
        const GraphicData data = graphicItems().last()->graphicData();
        QCOMPARE(data.columnTypes.size(), 3);
        QCOMPARE(data.rows, (QVector<QVariantList>{{1.0, 4.0, 5.0}, {2.0, 6.0, 7.0}, {3.0, 8.0, 9.0}}));
    }

private:
    QString console() const { return m_editor->console()->toPlainText(); }

    void type(const QString &command)
    {
        QTest::keyClicks(m_editor->commandLine(), command);
        QTest::keyClick(m_editor->commandLine(), Qt::Key_Return);
    }

    QList<MathEditGraphicItem *> graphicItems() const
    {
        QList<MathEditGraphicItem *> items;
        for (MathEditItem *item : m_editor->items()) {
            if (auto *graphic = qobject_cast<MathEditGraphicItem *>(item))
                items.append(graphic);
        }
        return items;
    }

    // "Get var from octave" for the names, every column read as a real number.
    void fetch(const QStringList &names)
    {
        m_answers.handle(pickVariables(names)).handle(allReal());
        QTest::mouseClick(m_editor->findChild<QPushButton *>(QStringLiteral("mathGetVarButton")), Qt::LeftButton);
        QVERIFY(m_answers.waitUntilAnswered(30000));
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 30000);
    }

    OctaveServerProcess m_server;
    DialogAnswerer m_answers;
    std::unique_ptr<MathEdit> m_editor;
};

LUMENHALL_TEST_MAIN(TestMathEditOctave)
#include "tst_matheditoctave.moc"
