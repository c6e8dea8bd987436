/*
 * Drives AddLinkDialog from code: a test puts text into a tab's line edit, calls onOkBtnClicked,
 * then checks the result, the current tab and link(). The early tests use WordSelector, whose
 * accepting and fixing rules are plain prefixes; the last three use the object selectors over a
 * PickersFixture. Where a warning is expected, the DialogAnswerer is prepared before OK, since the
 * box has to be answered while it is open.
 */
#include "addlinkdialog.h"
#include "commonstranslator.h"
#include "dialoganswerer.h"
#include "localobjectlinks.h"
#include "newobjectlinkselector.h"
#include "objectlinkselector.h"
#include "objectlinkselectorwidget.h"
#include "objectstree.h"
#include "pickersfixture.h"
#include "simplelinkselectorwidget.h"
#include "statepixmaps.h"
#include "testhome.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

// A selector of the test: takes links that start with its word, fixes links that start with
// its fix word into its own form, and can be told to make widgets that refuse every link.
class WordSelector final : public ILinkSelector
{
public:
    WordSelector(const QString &word, const QString &fixWord = QString(), bool widgetRefuses = false)
        : m_word(word), m_fixWord(fixWord), m_widgetRefuses(widgetRefuses)
    {
    }
    StatePixmaps icon() override { return StatePixmaps(); }
    QString title() override { return m_word + QStringLiteral(" links"); }
    QString shortName() override { return m_word; }
    ILinkSelectorWidget *createWidget(QWidget *parent) override
    {
        // A parent widget owns the new widget; the list only borrows the pointer, so don't read it
        // after the dialog is gone.
        auto *widget = new Widget(this, m_widgetRefuses, parent);
        widgets << widget;
        return widget;
    }
    bool acceptsLink(const QString &link) override
    {
        ++acceptCalls;
        return link.startsWith(m_word + QLatin1Char(':'));
    }
    bool fixLink(QString &link) override
    {
        ++fixCalls;
        // An empty prefix matches, so without the isEmpty check a selector made with no fix word
        // would claim every link. On false the link is left unchanged.
        if (m_fixWord.isEmpty() || !link.startsWith(m_fixWord))
            return false;
        link = m_word + QLatin1Char(':') + link.mid(m_fixWord.size());
        return true;
    }
    void openLink(const QString &, QWidget *) override {}

    class Widget final : public SimpleLinkSelectorWidget
    {
    public:
        Widget(ILinkSelector *selector, bool refuses, QWidget *parent)
            : SimpleLinkSelectorWidget(selector, true, QStringLiteral("test"), parent), m_refuses(refuses)
        {
        }
        void setLink(const QString &link) override
        {
            // A refusing widget drops the link silently and keeps whatever was typed into it
            // before.
            if (!m_refuses)
                SimpleLinkSelectorWidget::setLink(link);
        }
        bool m_refuses;
    };

    QList<Widget *> widgets;
    int acceptCalls = 0;
    int fixCalls = 0;

private:
    QString m_word;
    QString m_fixWord;
    bool m_widgetRefuses;
};

void typeLink(AddLinkDialog &dialog, int tab, const QString &text)
{
    // OK judges the link of the current tab, so the tab is switched along with the typing. After
    // several calls the last one decides which link is validated.
    dialog.tabWidget()->setCurrentIndex(tab);
    // The cast is unchecked: use this only on tabs whose widget derives from
    // SimpleLinkSelectorWidget, as those of WordSelector do.
    auto *widget = static_cast<SimpleLinkSelectorWidget *>(dialog.selectorWidget(tab));
    widget->linkEdit()->setText(text);
}

} // namespace

// The add-link dialog: one tab per selector in list order, a typed link validated in that order.
class TestAddLinkDialog : public QObject
{
    Q_OBJECT
private slots:
    void tabsFollowTheList();
    void emptyListWarnsOfAnEmptyUrl();
    void emptyLinkWarns();
    void unknownLinkWarns();
    void warningsAreTranslated();
    void firstAcceptingSelectorWins();
    void fixedLinkIsReturned();
    void refusingWidgetGivesItsOwnText();
    void setLinkPicksTheFirstAcceptingTab();
    void ownObjectTabTakesALocalLink();
    void newObjectTabCreatesAndLinks();
    void cancelledCreationLeavesTheDialogOpen();
};

void TestAddLinkDialog::tabsFollowTheList()
{
    // The dialog gets plain addresses of the selectors, so they are declared first and outlive it.
    WordSelector web(QStringLiteral("web")), wiki(QStringLiteral("wiki"));
    AddLinkDialog dialog({&web, &wiki});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select link from one of sources or enter manually"));
    QVERIFY(dialog.property("styleExDialog").toBool());
    QVERIFY(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    QTabWidget *tabs = dialog.tabWidget();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->iconSize(), QSize(16, 16));
    QCOMPARE(tabs->tabText(0), QStringLiteral("web"));
    QCOMPARE(tabs->tabToolTip(1), QStringLiteral("wiki links"));
    QCOMPARE(tabs->currentIndex(), 0);
    // createWidget appends to this list on each call, so a size of 1 shows that the dialog asked
    // for one widget only.
    QCOMPARE(web.widgets.size(), 1);
    QCOMPARE(dialog.selectorWidget(1), wiki.widgets.first());
}

void TestAddLinkDialog::emptyListWarnsOfAnEmptyUrl()
{
    AddLinkDialog dialog({});
    QCOMPARE(dialog.tabWidget()->count(), 0);
    QVERIFY(dialog.link().isEmpty());
    // With no tab there is no widget to hold the link, so it is dropped and OK still reports an
    // empty one.
    dialog.setLink(QStringLiteral("web:x"));
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    dialog.onOkBtnClicked();
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Warning!"));
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("Empty url!"));
    // Rejected is also the value a QDialog starts with, so this shows that the dialog was not
    // accepted, not that it was closed.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestAddLinkDialog::emptyLinkWarns()
{
    WordSelector web(QStringLiteral("web"));
    AddLinkDialog dialog({&web});
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    dialog.onOkBtnClicked();
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("Empty url!"));
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestAddLinkDialog::unknownLinkWarns()
{
    WordSelector web(QStringLiteral("web")), wiki(QStringLiteral("wiki"));
    AddLinkDialog dialog({&web, &wiki});
    typeLink(dialog, 0, QStringLiteral("gopher:x"));
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    dialog.onOkBtnClicked();
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Warning!"));
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("Invalid url entered"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The refused text stays in the field, so the user can correct it.
    QCOMPARE(dialog.link(), QStringLiteral("gopher:x"));
}

void TestAddLinkDialog::warningsAreTranslated()
{
    CommonsTranslator::instance()->setLocale(QLocale(QLocale::Russian));
    WordSelector web(QStringLiteral("web"));
    AddLinkDialog dialog({&web});
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    dialog.onOkBtnClicked();
    const DialogAnswerer::Seen seen = answerer.lastSeen();
    // The translator is one shared instance. It is reset before the comparisons because a failing
    // QCOMPARE leaves the function at once, and later tests would then run in Russian.
    CommonsTranslator::instance()->reset();
    QCOMPARE(seen.title, QString::fromUtf8("Внимание!"));
    QCOMPARE(seen.text, QString::fromUtf8("Пустая ссылка!"));
}

void TestAddLinkDialog::firstAcceptingSelectorWins()
{
    // The later selector would fix the link, but the earlier one accepts it as it is.
    WordSelector first(QStringLiteral("web"));
    WordSelector second(QStringLiteral("wiki"), QStringLiteral("web:"));
    AddLinkDialog dialog({&first, &second});
    // Typed on tab 1 on purpose: ending on tab 0 shows that OK moved the link to the selector that
    // accepted it.
    typeLink(dialog, 1, QStringLiteral("web:page"));
    dialog.onOkBtnClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.tabWidget()->currentIndex(), 0);
    QCOMPARE(dialog.link(), QStringLiteral("web:page"));
    // Had the second selector been asked to fix the link, "web:page" would have become
    // "wiki:page".
    QCOMPARE(second.fixCalls, 0);
}

void TestAddLinkDialog::fixedLinkIsReturned()
{
    WordSelector first(QStringLiteral("web"), QStringLiteral("www."));
    WordSelector second(QStringLiteral("wiki"), QStringLiteral("www."));
    AddLinkDialog dialog({&first, &second});
    typeLink(dialog, 1, QStringLiteral("www.example.org"));
    dialog.onOkBtnClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.tabWidget()->currentIndex(), 0);
    QCOMPARE(dialog.link(), QStringLiteral("web:example.org"));
}

void TestAddLinkDialog::refusingWidgetGivesItsOwnText()
{
    WordSelector first(QStringLiteral("web"), QString(), true);
    WordSelector second(QStringLiteral("wiki"));
    AddLinkDialog dialog({&first, &second});
    typeLink(dialog, 0, QStringLiteral("its own text"));
    typeLink(dialog, 1, QStringLiteral("web:page"));
    dialog.onOkBtnClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.tabWidget()->currentIndex(), 0);
    // The first selector accepts "web:page" from tab 1, but its widget ignores setLink. The dialog
    // then returns what that widget holds, not the link it validated.
    QCOMPARE(dialog.link(), QStringLiteral("its own text"));
}

void TestAddLinkDialog::setLinkPicksTheFirstAcceptingTab()
{
    WordSelector web(QStringLiteral("web")), wiki(QStringLiteral("wiki")), more(QStringLiteral("wiki"));
    AddLinkDialog dialog({&web, &wiki, &more});
    // No selector accepts this link, so the tab does not change and none of the widgets receives
    // the text.
    dialog.setLink(QStringLiteral("gopher:x"));
    QCOMPARE(dialog.tabWidget()->currentIndex(), 0);
    for (int i = 0; i < 3; ++i)
        QVERIFY(static_cast<SimpleLinkSelectorWidget *>(dialog.selectorWidget(i))->link().isEmpty());
    dialog.setLink(QStringLiteral("wiki:Moon"));
    QCOMPARE(dialog.tabWidget()->currentIndex(), 1);
    QCOMPARE(dialog.link(), QStringLiteral("wiki:Moon"));
    // The third selector uses the same word and would accept the link too, but only the first
    // match gets it.
    QVERIFY(static_cast<SimpleLinkSelectorWidget *>(dialog.selectorWidget(2))->link().isEmpty());
}

void TestAddLinkDialog::ownObjectTabTakesALocalLink()
{
    PickersFixture f;
    const auto d = f.addDocument(QStringLiteral("d"), {-1});
    ObjectsTreeSettings settings;
    settings.storages = f.storages();
    // addDocument gives type 1 unless told otherwise, so the document passes this filter and the
    // tree has a row to select.
    settings.documentTypes = {1};
    settings.categoryTypes = {0};
    WordSelector web(QStringLiteral("web"));
    ObjectLinkSelector own(settings);
    NewObjectLinkSelector creator(settings);
    AddLinkDialog dialog({&web, &own, &creator});
    const QString link = LocalObjectLinks::link(LocalObjectLinks::Document, d.id);
    // Typed on the web tab, which accepts only "web:" links, so OK has to go on to the own-object
    // tab.
    typeLink(dialog, 0, link);
    dialog.onOkBtnClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.tabWidget()->currentIndex(), 1);
    QCOMPARE(dialog.link(), link);
    auto *widget = qobject_cast<ObjectLinkSelectorWidget *>(dialog.selectorWidget(1));
    // Checks the tree's selection as well as the text: the link must have been resolved to the
    // document's row.
    QCOMPARE(widget->objectsTree()->selectedDocumentId(), d.id);
}

void TestAddLinkDialog::newObjectTabCreatesAndLinks()
{
    PickersFixture f;
    ObjectsTreeSettings settings;
    settings.storages = f.storages();
    settings.documentTypes = {1};
    settings.categoryTypes = {0};
    ObjectLinkSelector own(settings);
    NewObjectLinkSelector creator(settings);
    qint64 created = -1;
    // The signal hands over its id by reference and the handler answers by writing the new id into
    // it. That needs a direct call, which Qt uses when sender and receiver live in the same
    // thread.
    connect(&creator, &NewObjectLinkSelector::createDocument, this, [&](qint64 &id) {
        id = created = f.addDocument(QStringLiteral("new"), {-1}).id;
    });
    AddLinkDialog dialog({&own, &creator});
    dialog.tabWidget()->setCurrentIndex(1);
    auto *button = dialog.selectorWidget(1)->findChild<QPushButton *>();
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Create"));
    // Creating the object finishes the dialog by itself; OK is not pressed in this test.
    button->click();
    QVERIFY(created != -1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The own-object tab takes the new link and its tree, following the manager, selects it.
    QCOMPARE(dialog.tabWidget()->currentIndex(), 0);
    QCOMPARE(dialog.link(), LocalObjectLinks::link(LocalObjectLinks::Document, created));
    auto *widget = qobject_cast<ObjectLinkSelectorWidget *>(dialog.selectorWidget(0));
    QCOMPARE(widget->objectsTree()->selectedDocumentId(), created);
}

void TestAddLinkDialog::cancelledCreationLeavesTheDialogOpen()
{
    PickersFixture f;
    ObjectsTreeSettings settings;
    settings.storages = f.storages();
    ObjectLinkSelector own(settings);
    NewObjectLinkSelector creator(settings);
    AddLinkDialog dialog({&own, &creator});
    dialog.tabWidget()->setCurrentIndex(1);
    // No handler is connected to creator here, so nobody supplies an id. That counts as a
    // cancelled creation: the dialog stays on this tab and holds no link.
    dialog.selectorWidget(1)->onButtonClicked();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.link().isEmpty());
    QCOMPARE(dialog.tabWidget()->currentIndex(), 1);
}

LUMENHALL_TEST_MAIN(TestAddLinkDialog)
#include "tst_addlinkdialog.moc"
