/*
 * Tests the document properties form, mostly inside its dialog and sometimes as a bare widget. The
 * usual path is to load a descriptor, act on the controls, call saveToDescr() and compare what
 * comes out. Saving into a copy of the loaded descriptor shows what the form leaves alone, while
 * saving into a blank one shows what it writes itself. Nested modal dialogs are handled by a
 * DialogAnswerer, whose answers must be queued before the click that opens the dialog. The
 * managers, the template source and the map controller may be null, so a test passes just those it
 * needs.
 */
#include "categorypropertiesdialog.h"
#include "categoryselect.h"
#include "commonstranslator.h"
#include "dialoganswerer.h"
#include "documentlanguages.h"
#include "documentpropertiesdialog.h"
#include "filepropertiesdialog.h"
#include "hashtagsedit.h"
#include "hidingbox.h"
#include "idocumenttemplatesource.h"
#include "keywordsedit.h"
#include "manualcoordinatesdialog.h"
#include "overridingeditor.h"
#include "pickersfixture.h"
#include "recordingmapscontroller.h"
#include "testhome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Hands out one combo box per chooser; the template is the box's current index.
class TestTemplateSource : public IDocumentTemplateSource
{
public:
    // The box is new on each call and has no parent, so the caller takes over its ownership.
    QWidget *createSelectWidget() override
    {
        auto *box = new QComboBox;
        box->addItems({"none", "first", "second"});
        return box;
    }
    // Index 0, "none", gives -1. So do a null widget and one that is not a combo box, since
    // qobject_cast returns null for both. "second" at index 2 gives 2 * 10 = 20.
    qint64 selectedTemplateId(QWidget *widget) override
    {
        auto *box = qobject_cast<QComboBox *>(widget);
        return box && box->currentIndex() > 0 ? box->currentIndex() * 10 : -1;
    }
};

} // namespace

// Creating a document or editing its properties over real storages: field rules, categories,
// dates, the map seam, the publish question and the module pages.
class TestDocumentPropertiesDialog : public QObject
{
    Q_OBJECT
private slots:
    void languageTable();
    void fieldRules_data();
    void fieldRules();
    void untouchedFieldsSurvive();
    void newDocumentDefaults();
    void categories_data();
    void categories();
    void childDocumentHidesCategoriesButSavesThem();
    void dates_data();
    void dates();
    void dateSwitchesAndCorrections();
    void publishQuestion_data();
    void publishQuestion();
    void mapButtonNeedsAPicker();
    void mapPickerIsCentredAndTakenOnlyWhenAccepted();
    void manualPositionKeepsZoomAndClearKeepsCoordinates();
    void createCategory_data();
    void createCategory();
    void keywordsDialog_data();
    void keywordsDialog();
    void additionalEditorsRunLastOnce();
    void readOnlyReachesControlsAndEditors();
    void knownHashtagsAndTemplates();
    void summaryLinksShowCategories();
    void russianInterfaceTranslatesAndPicksRussian();
};

void TestDocumentPropertiesDialog::languageTable()
{
    const auto &languages = documentLanguages();
    QCOMPARE(languages.size(), 43);
    QCOMPARE(languages.first().first, QStringLiteral("en"));
    QCOMPARE(languages.last().first, QStringLiteral("uz"));
    QSet<QString> codes;
    for (const auto &row : languages)
        codes.insert(row.first);
    // A set drops duplicates, so 43 codes from 43 rows prove that no code is listed twice.
    QCOMPARE(codes.size(), 43);
    DocumentPropertiesWidget form(nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(form.languageBox()->count(), 43);
    QCOMPARE(form.defaultLanguageIndex(), 0);   // the test home runs in English
    // Fixes the position in the table as well as the format, which is the English name followed by
    // the language's own name in brackets.
    QCOMPARE(form.languageBox()->itemText(33), QStringLiteral("Russian (Русский)"));
}

// A row gives the stored values, the keywords and hashtags typed over them, and what must be shown
// and saved.
void TestDocumentPropertiesDialog::fieldRules_data()
{
    QTest::addColumn<QString>("storedTitle");
    QTest::addColumn<QString>("typedKeywords");
    QTest::addColumn<QString>("typedHashtags");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("storedLanguage");
    QTest::addColumn<int>("storedAccess");
    QTest::addColumn<int>("storedPriority");
    QTest::addColumn<QString>("savedTitle");
    QTest::addColumn<QStringList>("savedKeywords");
    QTest::addColumn<QStringList>("savedHashtags");
    QTest::addColumn<bool>("selfDocument");
    QTest::addColumn<QString>("savedLanguage");
    QTest::addColumn<int>("savedAccess");
    // Shown and saved priority are separate columns because the box limits what it displays, while
    // an untouched stored value has to come back unchanged.
    QTest::addColumn<int>("shownPriority");
    QTest::addColumn<int>("savedPriority");

    // The line break vanishes without leaving a space, so "first\nsecond" becomes "firstsecond".
    // In " a , b,, a ,  " the parts are trimmed, and the empty ones and the second a are dropped.
    // A hashtag without "#" gets one, "#y" is not given a second, and the repeated x collapses
    // into one "#x".
    QTest::newRow("title trimmed, line break dropped")
        << "  first\nsecond  " << " a , b,, a ,  " << "x, #y ,, x" << "" << "ru" << 0 << 5
        << "firstsecond" << QStringList{"a", "b"} << QStringList{"#x", "#y"} << true << "ru" << 0
        << 5 << 5;
    // Two spaces are kept as they are and count as a source, so selfDocument is false. The empty
    // language is replaced by "en", the language of the test interface.
    QTest::newRow("blank source is a source") << "t" << "" << "" << "  " << "" << 1 << 0 << "t"
                                              << QStringList() << QStringList() << false << "en"
                                              << 1 << 0 << 0;
    // "K" and "k" both stay, so duplicates are compared with case. "#a b" remains one hashtag
    // despite its space. The unknown language "xx" turns into "en", and access 3 counts as public
    // and is saved as 1.
    QTest::newRow("unknown language and odd access")
        << "t" << "K,k" << "#a b" << "web" << "xx" << 3 << 0 << "t" << QStringList{"K", "k"}
        << QStringList{"#a b"} << false << "en" << 1 << 0 << 0;
    // The box stops at 1000, yet the stored 5000 is saved as long as nobody edits the box.
    QTest::newRow("priority above the box kept")
        << "t" << "" << "" << "" << "de" << 0 << 5000 << "t" << QStringList() << QStringList()
        << true << "de" << 0 << 1000 << 5000;
    // The same rule at the lower end: -7 is shown as 0 and saved as -7.
    QTest::newRow("negative priority kept") << "t" << "" << "" << "" << "" << 0 << -7 << "t"
                                            << QStringList() << QStringList() << true << "en" << 0
                                            << 0 << -7;
}

void TestDocumentPropertiesDialog::fieldRules()
{
    QFETCH(QString, storedTitle);
    QFETCH(QString, typedKeywords);
    QFETCH(QString, typedHashtags);
    QFETCH(QString, source);
    QFETCH(QString, storedLanguage);
    QFETCH(int, storedAccess);
    QFETCH(int, storedPriority);
    QFETCH(QString, savedTitle);
    QFETCH(QStringList, savedKeywords);
    QFETCH(QStringList, savedHashtags);
    QFETCH(bool, selfDocument);
    QFETCH(QString, savedLanguage);
    QFETCH(int, savedAccess);
    QFETCH(int, shownPriority);
    QFETCH(int, savedPriority);

    PickersFixture f;
    QVERIFY(f.isReady());
    BaseDocumentDescr descr;
    descr.title = storedTitle;
    descr.keywords = QStringList{"k1", "k2"};
    descr.source = source;
    descr.language = storedLanguage;
    descr.access = storedAccess;
    descr.priority = storedPriority;
    // The literal is split because a hex escape takes in all hex digits that follow, and "b" is
    // one. The text mixes control characters with CR LF, which a plain text editor does not hand
    // back as it was. An untouched description must still be saved exactly as stored.
    descr.description = QStringLiteral("a\x01\x1b" "b\r\n");
    DocumentPropertiesDialog dialog(descr, nullptr, nullptr, &f.categories, &f.documents);
    DocumentPropertiesWidget *form = dialog.form();
    // The title is already cleaned up on loading, so the edit shows the very text that will be
    // saved.
    QCOMPARE(form->titleEdit()->text(), savedTitle);
    QCOMPARE(form->keywordsEdit()->text(), QStringLiteral("k1,k2"));
    QCOMPARE(form->priorityBox()->value(), shownPriority);
    // Any access other than 0 is shown as public, including 3.
    QCOMPARE(form->isPublic(), storedAccess != 0);

    form->keywordsEdit()->setText(typedKeywords);
    form->hashtagsEdit()->setText(typedHashtags);
    // Starting from the stored descriptor keeps the fields the form does not write, so the result
    // is what an edit would really store.
    BaseDocumentDescr saved = descr;
    dialog.saveToDescr(saved);
    QCOMPARE(saved.title, savedTitle);
    QCOMPARE(saved.keywords, savedKeywords);
    QCOMPARE(saved.hashtags, savedHashtags);
    QCOMPARE(saved.source, source);
    QCOMPARE(saved.selfDocument, selfDocument);
    QCOMPARE(saved.language, savedLanguage);
    QCOMPARE(saved.access, savedAccess);
    QCOMPARE(saved.priority, savedPriority);
    QCOMPARE(saved.description, descr.description);
}

void TestDocumentPropertiesDialog::untouchedFieldsSurvive()
{
    PickersFixture f;
    // Fills fields that have no control in the form, such as type, counter and moreAttribs, to
    // prove that saving passes over them.
    BaseDocumentDescr descr;
    descr.id = 42;
    descr.type = 3;
    descr.parentId = -1;
    descr.counter = 9;
    descr.moreAttribs.insert("shell", "kept");
    descr.createdAt = QDateTime::fromString("2020-01-02T03:04:05Z", Qt::ISODate);
    descr.geoPos = GeoPos{true, 200.5, -95.25, 7};   // outside the globe: shown and kept
    DocumentPropertiesDialog dialog(descr, nullptr, nullptr, &f.categories, &f.documents);
    // GeoPos is filled with flag, longitude, latitude and zoom, but the label names the latitude
    // first. The letters N and E are fixed and the sign stays on the number, so -95.25 is shown as
    // "N -95.25".
    QCOMPARE(dialog.form()->mapLabelText(), QStringLiteral("Map pos: N -95.25; E 200.5"));
    BaseDocumentDescr saved = descr;
    dialog.saveToDescr(saved);
    QCOMPARE(saved.id, qint64(42));
    QCOMPARE(saved.type, qint64(3));
    QCOMPARE(saved.counter, quint64(9));
    QCOMPARE(saved.moreAttribs, descr.moreAttribs);
    QCOMPARE(saved.createdAt, descr.createdAt);
    QVERIFY(saved.geoPos == descr.geoPos);
    // A document without categories is not saved that way: it goes to the root, -1.
    QCOMPARE(saved.categories, QList<qint64>{-1});
}

void TestDocumentPropertiesDialog::newDocumentDefaults()
{
    PickersFixture f;
    DocumentPropertiesDialog dialog(nullptr, nullptr, &f.categories, &f.documents);
    QVERIFY(!dialog.form()->isCategoriesColumnShown());   // until a descriptor says where
    BaseDocumentDescr saved;
    // Category 5 and the set position are there to be overwritten. With no descriptor loaded, the
    // form must put its own defaults over whatever the target holds.
    saved.categories = {5};
    saved.geoPos = GeoPos{true, 1, 2, 3};
    dialog.saveToDescr(saved);
    QCOMPARE(saved.title, QString());
    QCOMPARE(saved.access, 0);
    QCOMPARE(saved.priority, 0);
    QCOMPARE(saved.language, QStringLiteral("en"));
    QVERIFY(saved.selfDocument);
    QVERIFY(saved.date1.isNull());
    QVERIFY(saved.date2.isNull());
    QVERIFY(saved.geoPos == GeoPos());
    QCOMPARE(saved.categories, QList<qint64>{-1});
    QVERIFY(saved.hashtags.isEmpty());
}

void TestDocumentPropertiesDialog::categories_data()
{
    QTest::addColumn<QStringList>("stored");   // names of the sample categories, "root" = -1
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QString>("summary");

    QTest::newRow("empty list") << QStringList() << QStringList{"root"} << "/";
    // The stored order b, root, a is not kept; root, a, b is saved, the same order in which the
    // summary names them.
    QTest::newRow("root with others") << QStringList{"b", "root", "a"}
                                      << QStringList{"root", "a", "b"} << "/; A; B";
    QTest::newRow("deleted category dropped") << QStringList{"a", "deleted"} << QStringList{"a"}
                                              << "A";
    // The summary has no title for the orphan, but its id is saved all the same. Otherwise merely
    // opening and saving a document would remove it from that category.
    QTest::newRow("category the picker cannot show kept")
        << QStringList{"orphan"} << QStringList{"orphan"} << "";
    // Once the deleted id is dropped the list would be empty, so the root is saved instead. The
    // summary does not show that fallback.
    QTest::newRow("only a deleted one") << QStringList{"deleted"} << QStringList{"root"} << "";
}

void TestDocumentPropertiesDialog::categories()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, saved);
    QFETCH(QString, summary);

    PickersFixture f;
    const BaseCategoryDescr a = f.addCategory("A");
    const BaseCategoryDescr b = f.addCategory("B");
    // Adding and then deleting gives an id that was once valid but is no longer in the storage.
    const BaseCategoryDescr gone = f.addCategory("Gone");
    QVERIFY(f.categories.deleteObject(gone.id));
    // Its parent is missing from the storage, so the picker has no entry for it.
    const BaseCategoryDescr orphan = f.addCategory("Orphan", 987654);
    const QMap<QString, qint64> ids{
        {"root", -1}, {"a", a.id}, {"b", b.id}, {"deleted", gone.id}, {"orphan", orphan.id}};
    // The rows use names because the ids are known only after the categories have been added.
    auto toIds = [&](const QStringList &names) {
        QList<qint64> list;
        for (const QString &name : names)
            list.append(ids.value(name));
        return list;
    };

    BaseDocumentDescr descr;
    descr.categories = toIds(stored);
    DocumentPropertiesDialog dialog(descr, nullptr, nullptr, &f.categories, &f.documents);
    QVERIFY(!dialog.form()->categorySelect()->categoryItem(orphan.id));
    QVERIFY(dialog.form()->isCategoriesColumnShown());
    const QString text = dialog.form()->categoriesSummary()->toPlainText();
    // Compared as a prefix, so that the summary may carry more text after the names.
    QVERIFY2(text.startsWith(QStringLiteral("Document will be saved to categories: ") + summary),
             qPrintable(text));
    BaseDocumentDescr result = descr;
    dialog.saveToDescr(result);
    QCOMPARE(result.categories, toIds(saved));
}

void TestDocumentPropertiesDialog::childDocumentHidesCategoriesButSavesThem()
{
    PickersFixture f;
    const BaseCategoryDescr a = f.addCategory("A");
    BaseDocumentDescr descr;
    // The parent id makes this a child document. Its category column is hidden, but the stored
    // categories must still pass through a save.
    descr.parentId = 5;
    descr.categories = {a.id};
    DocumentPropertiesDialog dialog(descr, nullptr, nullptr, &f.categories, &f.documents);
    QVERIFY(!dialog.form()->isCategoriesColumnShown());
    // A blank target is needed for the parentId check: a copy of descr would hold 5 whether the
    // form wrote it or not.
    BaseDocumentDescr saved;
    dialog.saveToDescr(saved);
    QCOMPARE(saved.categories, QList<qint64>{a.id});
    QCOMPARE(saved.parentId, qint64(-1));   // never written by the form
}

void TestDocumentPropertiesDialog::dates_data()
{
    QTest::addColumn<QDate>("date1");
    QTest::addColumn<QDate>("date2");

    QTest::newRow("both") << QDate(2020, 1, 1) << QDate(2020, 2, 1);
    // A stored end before its start is left alone. The correction that keeps the two in order is
    // for edits and must not alter a document on loading.
    QTest::newRow("end before start") << QDate(2021, 5, 1) << QDate(2020, 1, 1);
    QTest::newRow("end without start") << QDate() << QDate(2020, 3, 3);
    QTest::newRow("start only") << QDate(2020, 3, 3) << QDate();
    QTest::newRow("none") << QDate() << QDate();
    // There is no 31 February and no month 13, so QDate is invalid for both. They are treated like
    // missing dates: switches off and null dates saved.
    QTest::newRow("invalid dates") << QDate(2020, 2, 31) << QDate(2020, 13, 1);
}

void TestDocumentPropertiesDialog::dates()
{
    QFETCH(QDate, date1);
    QFETCH(QDate, date2);

    BaseDocumentDescr descr;
    descr.date1 = date1;
    descr.date2 = date2;
    DocumentPropertiesDialog dialog(descr, nullptr, nullptr, nullptr, nullptr);
    DocumentPropertiesWidget *form = dialog.form();
    QCOMPARE(form->date1Switch()->isChecked(), date1.isValid());
    QCOMPARE(form->date2Switch()->isChecked(), date2.isValid());
    QCOMPARE(form->date1Edit()->isEnabled(), date1.isValid());
    QCOMPARE(form->date2Edit()->isEnabled(), date2.isValid());
    BaseDocumentDescr saved;
    dialog.saveToDescr(saved);
    QCOMPARE(saved.date1, date1.isValid() ? date1 : QDate());
    QCOMPARE(saved.date2, date2.isValid() ? date2 : QDate());
}

void TestDocumentPropertiesDialog::dateSwitchesAndCorrections()
{
    DocumentPropertiesWidget form(nullptr, nullptr, nullptr, nullptr);
    QVERIFY(!form.date1Edit()->isEnabled());
    // The edit holds today's date although its switch is off. Saving therefore has to go by the
    // switch, which is why date1 is still null below.
    QCOMPARE(form.date1Edit()->date(), QDate::currentDate());
    // The end may be switched on alone, without switching on the start.
    form.date2Switch()->click();
    QVERIFY(form.date2Edit()->isEnabled());
    QVERIFY(!form.date1Switch()->isChecked());
    BaseDocumentDescr saved;
    form.saveToDescr(saved);
    QVERIFY(saved.date1.isNull());
    QVERIFY(saved.date2.isValid());

    // The start is off at this point, so the first click turns it on and the second one turns it
    // off again.
    form.date1Switch()->click();
    form.date1Switch()->click();   // unchecking the start unchecks the end
    QVERIFY(!form.date2Switch()->isChecked());
    QVERIFY(!form.date2Edit()->isEnabled());

    // Both switches are off here, so the correction between the two dates works without regard to
    // them.
    form.date1Edit()->setDate(QDate(2030, 1, 1));
    form.date2Edit()->setDate(QDate(2030, 6, 1));
    // The date edited last wins and pulls the other one along. A start of 2031-01-01 moves the end
    // up from 2030-06-01, and then an end of 2029-01-01 moves the start back.
    form.date1Edit()->setDate(QDate(2031, 1, 1));
    QCOMPARE(form.date2Edit()->date(), QDate(2031, 1, 1));
    form.date2Edit()->setDate(QDate(2029, 1, 1));
    QCOMPARE(form.date1Edit()->date(), QDate(2029, 1, 1));
}

void TestDocumentPropertiesDialog::publishQuestion_data()
{
    QTest::addColumn<int>("storedAccess");
    QTest::addColumn<bool>("makePublic");
    QTest::addColumn<QString>("answer");   // "" none expected, "yes", "no", "close"
    QTest::addColumn<bool>("accepted");

    // Only the step from private to public raises the question; a document stored as public is
    // saved without it.
    QTest::newRow("private stays private") << 0 << false << "" << true;
    QTest::newRow("already public") << 1 << true << "" << true;
    QTest::newRow("publish, yes") << 0 << true << "yes" << true;
    QTest::newRow("publish, no") << 0 << true << "no" << false;
    // Closing the question without an answer counts as No.
    QTest::newRow("publish, closed") << 0 << true << "close" << false;
}

void TestDocumentPropertiesDialog::publishQuestion()
{
    QFETCH(int, storedAccess);
    QFETCH(bool, makePublic);
    QFETCH(QString, answer);
    QFETCH(bool, accepted);

    BaseDocumentDescr descr;
    descr.title = "Doc";
    descr.access = storedAccess;
    DocumentPropertiesDialog dialog(descr, nullptr, nullptr, nullptr, nullptr);
    if (makePublic)
        dialog.form()->publicButton()->setChecked(true);
    // Rows that expect no question queue no answer. The zero unexpected count and the empty list
    // of seen dialogs then prove that none came up.
    DialogAnswerer answerer;
    if (answer == "yes")
        answerer.pressButton(QMessageBox::Yes);
    else if (answer == "no")
        answerer.pressButton(QMessageBox::No);
    else if (answer == "close")
        answerer.handle([](QDialog *d) { d->close(); });
    // The dialog is shown and not executed, so the slot can be called directly and isVisible()
    // tells whether it closed the dialog.
    dialog.show();
    dialog.onSaveAndSyncCLicked();
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.seen().size(), answer.isEmpty() ? 0 : 1);
    if (!answer.isEmpty()) {
        QCOMPARE(answerer.lastSeen().title, QStringLiteral("Warning!"));
        QCOMPARE(answerer.lastSeen().text,
                 QStringLiteral("Do you want to publish private document?"));
    }
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    // A refusal leaves the dialog open, with the title and the choice of public as the user had
    // them.
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(dialog.form()->titleEdit()->text(), QStringLiteral("Doc"));
    QCOMPARE(dialog.form()->isPublic(), makePublic);
    // This is set even when the question was refused, so a caller has to look at the dialog result
    // as well.
    QVERIFY(dialog.isSaveAndSync());
    dialog.hide();
}

void TestDocumentPropertiesDialog::mapButtonNeedsAPicker()
{
    DocumentPropertiesWidget none(nullptr, nullptr, nullptr, nullptr);
    QVERIFY(!none.mapButton());
    QCOMPARE(none.mapLabelText(), QStringLiteral("Map pos: not set"));
    // A controller without a picker counts like no controller at all: the button is not created
    // and mapButton() returns null.
    RecordingMapsController noPicker;
    noPicker.pickerAvailable = false;
    DocumentPropertiesWidget withoutPicker(nullptr, &noPicker, nullptr, nullptr);
    QVERIFY(!withoutPicker.mapButton());
    RecordingMapsController maps;
    DocumentPropertiesWidget withPicker(nullptr, &maps, nullptr, nullptr);
    QVERIFY(withPicker.mapButton());
    // Building the form may ask whether a picker exists, but it must neither open nor move the
    // map.
    QVERIFY(maps.calls.isEmpty());
}

void TestDocumentPropertiesDialog::mapPickerIsCentredAndTakenOnlyWhenAccepted()
{
    RecordingMapsController maps;
    BaseDocumentDescr descr;
    // Coordinates are present but the flag is false, so they must not be used to centre the map.
    descr.geoPos = GeoPos{false, 10, 20, 3};
    DocumentPropertiesDialog dialog(descr, nullptr, &maps, nullptr, nullptr);
    DocumentPropertiesWidget *form = dialog.form();

    maps.answer = {false, 1, 2, 9};
    form->mapButton()->click();   // not set: the map is not moved; cancelled: nothing taken
    QCOMPARE(maps.calls, QStringList{"picker 640x480"});
    QVERIFY(!form->geoPos().isSet);

    // The answer holds the accepted flag, longitude, latitude and zoom, in the same order as
    // GeoPos.
    maps.answer = {true, 30.5, 59.9, 12};
    form->mapButton()->click();
    QVERIFY(form->geoPos() == (GeoPos{true, 30.5, 59.9, 12}));
    QCOMPARE(form->mapLabelText(), QStringLiteral("Map pos: N 59.9; E 30.5"));

    maps.calls.clear();
    maps.answer = {false, 0, 0, 0};
    form->mapButton()->click();
    // With a position set, the map is moved there before the picker opens, so the user starts from
    // the current place.
    QCOMPARE(maps.calls, (QStringList{"goTo 30.5 59.9", "picker 640x480"}));
    // The cancelled answer carried zeros; taking them would have lost the earlier position.
    QVERIFY(form->geoPos() == (GeoPos{true, 30.5, 59.9, 12}));
}

void TestDocumentPropertiesDialog::manualPositionKeepsZoomAndClearKeepsCoordinates()
{
    RecordingMapsController maps;
    BaseDocumentDescr descr;
    descr.geoPos = GeoPos{true, 30.5, 59.9, 12};
    DocumentPropertiesDialog dialog(descr, nullptr, &maps, nullptr, nullptr);
    DocumentPropertiesWidget *form = dialog.form();

    DialogAnswerer answerer;
    QString prefilled;
    // The handlers are used in the order they are queued: the first click meets the one that
    // rejects, the second click the one that fills in new values.
    answerer
        .handle([&](QDialog *d) {
            auto *coords = qobject_cast<ManualCoordinatesDialog *>(d);
            QVERIFY(coords);
            coords->reject();
        })
        .handle([&](QDialog *d) {
            auto *coords = qobject_cast<ManualCoordinatesDialog *>(d);
            QVERIFY(coords);
            prefilled = coords->latitudeEdit()->text();
            coords->latitudeEdit()->setText("-33.5");
            coords->longitudeEdit()->setText("151.25");
            coords->okButton()->click();
        });
    form->manualMapButton()->click();
    QVERIFY(form->geoPos() == (GeoPos{true, 30.5, 59.9, 12}));
    form->manualMapButton()->click();
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.unexpectedCount(), 0);
    // Only the beginning is compared, as the edit may show more decimals than 59.9 has.
    QVERIFY(prefilled.startsWith("59.9"));
    // The typed longitude and latitude replace the old ones, while zoom 12 is carried over from
    // the previous position.
    QVERIFY(form->geoPos() == (GeoPos{true, 151.25, -33.5, 12}));
    QVERIFY(maps.calls.isEmpty());

    // Clearing resets only the flag. Coordinates and zoom are still saved, so {true, 151.25,
    // -33.5, 12} becomes {false, 151.25, -33.5, 12}.
    form->clearMapButton()->click();
    QCOMPARE(form->mapLabelText(), QStringLiteral("Map pos: not set"));
    BaseDocumentDescr saved;
    dialog.saveToDescr(saved);
    QVERIFY(saved.geoPos == (GeoPos{false, 151.25, -33.5, 12}));
}

// Creation needs an accepted dialog, a title and a storage that takes the object. If one of them
// is lacking, nothing is stored and the ticks stay as they were.
void TestDocumentPropertiesDialog::createCategory_data()
{
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("created");

    QTest::newRow("created and ticked") << "Fresh" << true << false << true;
    QTest::newRow("empty title") << "" << true << false << false;
    QTest::newRow("manager refuses") << "Fresh" << true << true << false;
    QTest::newRow("cancelled") << "Fresh" << false << false << false;
}

void TestDocumentPropertiesDialog::createCategory()
{
    QFETCH(QString, typedTitle);
    QFETCH(bool, accept);
    QFETCH(bool, refuse);
    QFETCH(bool, created);

    PickersFixture f;
    const BaseCategoryDescr a = f.addCategory("A");
    // The fault is set only after A has been added, because adding A through the same storage
    // would fail too.
    if (refuse)
        f.categoriesLocal.faults().failOn(FaultyLocalStorage<ICategoriesStorage>::AddObject);
    BaseDocumentDescr descr;
    descr.categories = {a.id};
    DocumentPropertiesDialog dialog(descr, nullptr, nullptr, &f.categories, &f.documents);
    DialogAnswerer answerer;
    // Queued before the click, since the nested dialog is modal and the click does not return
    // until it is closed.
    answerer.handle([&](QDialog *d) {
        auto *nested = qobject_cast<CategoryPropertiesDialog *>(d);
        QVERIFY(nested);
        nested->form()->titleEdit()->setText(typedTitle);
        accept ? nested->accept() : nested->reject();
    });
    dialog.form()->createCategoryButton()->click();
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.unexpectedCount(), 0);

    QList<BaseCategoryDescr> all;
    // Read through categoriesSql and not through the manager the form works with, so the count
    // does not depend on the form's own view.
    QVERIFY(f.categoriesSql.getObjects(all));
    QCOMPARE(all.size(), created ? 2 : 1);
    BaseDocumentDescr saved;
    dialog.saveToDescr(saved);
    QList<qint64> expected{a.id};
    // A was added first, so the last object read is taken as the new one. It must be ticked in
    // addition to A, not in its place.
    if (created)
        expected.append(all.last().id);
    QCOMPARE(saved.categories, expected);
    if (created)
        QVERIFY(dialog.form()->categoriesSummary()->toPlainText().contains("A; Fresh"));
}

void TestDocumentPropertiesDialog::keywordsDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("closed") << false;
}

void TestDocumentPropertiesDialog::keywordsDialog()
{
    QFETCH(bool, accept);
    DocumentPropertiesWidget form(nullptr, nullptr, nullptr, nullptr);
    form.keywordsEdit()->setText("one, two");
    DialogAnswerer answerer;
    answerer.handle([&](QDialog *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Edit keywords"));
        auto *editor = d->findChild<KeywordsEdit *>();
        QVERIFY(editor);
        // "one, two" must arrive as two separate keywords.
        QCOMPARE(editor->tree()->topLevelItemCount(), 2);
        // This edit stays inside the nested dialog; the form's text may change only on acceptance.
        editor->tree()->topLevelItem(1)->setText(0, "three");
        // The search is limited to direct children so that it finds the dialog's own button and
        // not one nested in the keywords editor.
        if (accept)
            d->findChild<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)->click();
        else
            d->close();
    });
    form.editKeywordsButton()->click();
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.unexpectedCount(), 0);
    // Accepting rewrites the text with bare commas. Closing keeps the typed text as it was,
    // including the space after the comma.
    QCOMPARE(form.keywordsEdit()->text(), accept ? QStringLiteral("one,three")
                                                 : QStringLiteral("one, two"));
}

void TestDocumentPropertiesDialog::additionalEditorsRunLastOnce()
{
    PickersFixture f;
    DocumentPropertiesDialog dialog(nullptr, nullptr, &f.categories, &f.documents);
    auto *editor = new OverridingEditor;
    dialog.form()->addAdditionalEditor(editor, 0);
    // Adding the same editor again must neither move it from index 0 nor register it twice, or the
    // call counts below would be 2.
    dialog.form()->addAdditionalEditor(editor, 3);
    QCOMPARE(dialog.form()->basePageLayout()->indexOf(editor), 0);
    BaseDocumentDescr descr;
    descr.title = "  Mine ";
    descr.hashtags = QStringList{"#kept"};
    dialog.setDescr(descr);
    QCOMPARE(editor->setCalls, 1);
    BaseDocumentDescr saved;
    dialog.saveToDescr(saved);
    QCOMPARE(editor->saveCalls, 1);
    // The editor's values win over the form's own, so it runs after the form has written its
    // fields. Nothing is normalised afterwards either, as access 7 would then have become 1.
    QCOMPARE(saved.title, QStringLiteral("editor title"));
    QCOMPARE(saved.access, 7);
    QCOMPARE(saved.priority, 777);
    QCOMPARE(saved.hashtags, QStringList{"#editor"});
    QCOMPARE(saved.moreAttribs.value("page").toInt(), 1);
}

void TestDocumentPropertiesDialog::readOnlyReachesControlsAndEditors()
{
    PickersFixture f;
    RecordingMapsController maps;
    DocumentPropertiesWidget form(nullptr, &maps, &f.categories, &f.documents);
    auto *editor = new OverridingEditor;
    // The editor is added before the mode changes, so it has to be told of each switch along with
    // the form's own controls.
    form.addAdditionalEditor(editor, 0);
    form.setReadOnly(true);
    QVERIFY(form.titleEdit()->isReadOnly());
    QVERIFY(form.descriptionEdit()->isReadOnly());
    QVERIFY(!form.publicButton()->isEnabled());
    QVERIFY(!form.mapButton()->isEnabled());
    // isHidden() is asked because the form is never shown, and isVisible() would be false for all
    // its controls anyway.
    QVERIFY(form.editKeywordsButton()->isHidden());
    QVERIFY(form.createCategoryButton()->isHidden());
    QVERIFY(form.categorySelect()->isReadOnly());
    QVERIFY(!form.sourceEdit()->isReadOnly());
    QVERIFY(editor->readOnly);
    form.setReadOnly(false);
    QVERIFY(!form.titleEdit()->isReadOnly());
    QVERIFY(!editor->readOnly);
}

void TestDocumentPropertiesDialog::knownHashtagsAndTemplates()
{
    PickersFixture f;
    BaseDocumentDescr doc = f.addDocument("Doc", {-1});
    doc.hashtags = QStringList{"#sea", "#sun"};
    // The hashtags are stored before the dialog is built, so they are there when the form gathers
    // the known ones.
    QVERIFY(f.documents.setObjectDescr(doc));
    TestTemplateSource templates;
    DocumentPropertiesDialog dialog(&templates, nullptr, &f.categories, &f.documents);
    QStringList known = dialog.form()->hashtagsEdit()->knownHashtags();
    // Sorted because the order of the known hashtags is not part of what is tested.
    known.sort();
    QCOMPARE(known, (QStringList{"#sea", "#sun"}));
    // Both extras stay hidden until the caller asks for them.
    QVERIFY(!dialog.form()->isTemplateSelectShown());
    QVERIFY(!dialog.form()->isDontSyncShown());
    dialog.setTemplateSelectVisible(true);
    dialog.setDontSyncVisible(true);
    QVERIFY(dialog.form()->isTemplateSelectShown());
    QVERIFY(dialog.form()->isDontSyncShown());
    dialog.setDontSyncChecked(true);
    QVERIFY(dialog.isDontSyncChecked());
    QCOMPARE(dialog.selectedTemplateId(), qint64(-1));
    qobject_cast<QComboBox *>(dialog.form()->templateBox()->widget())->setCurrentIndex(2);
    QCOMPARE(dialog.selectedTemplateId(), qint64(20));

    DocumentPropertiesDialog bare(nullptr, nullptr, nullptr, nullptr);
    // Without a template source there is nothing to choose from, and the answer is the same -1 as
    // for "none".
    QCOMPARE(bare.selectedTemplateId(), qint64(-1));
    QCOMPARE(bare.windowTitle(), QStringLiteral("Document properties"));
}

void TestDocumentPropertiesDialog::summaryLinksShowCategories()
{
    PickersFixture f;
    const BaseCategoryDescr top = f.addCategory("Top");
    const BaseCategoryDescr leaf = f.addCategory("Leaf", top.id);
    BaseDocumentDescr descr;
    descr.categories = {leaf.id};
    DocumentPropertiesDialog dialog(descr, nullptr, nullptr, &f.categories, &f.documents);
    const QString html = dialog.form()->categoriesSummary()->toHtml();
    // The link target is the bare category id, which the slot called below turns back into a
    // number.
    QVERIFY(html.contains(QStringLiteral("href=\"%1\"").arg(leaf.id)));
    QVERIFY(html.contains(QStringLiteral("#008000")));   // Qt's dark green, links too
    // Calls the slot directly with the kind of URL a click on that link would deliver. The
    // category must end up selected in the tree.
    dialog.form()->onLinkClickedFromCatsSummary(QUrl(QString::number(leaf.id)));
    QVERIFY(dialog.form()->categorySelect()->categoryItem(leaf.id)->isSelected());
    dialog.form()->onLinkClickedFromCatsSummary(QUrl("not-a-number"));   // ignored
}

void TestDocumentPropertiesDialog::russianInterfaceTranslatesAndPicksRussian()
{
    // Texts and the default language are fixed when a dialog is built, so all three are made while
    // Russian is set.
    CommonsTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    DocumentPropertiesDialog dialog(nullptr, nullptr, nullptr, nullptr);
    CategoryPropertiesDialog category(nullptr, nullptr);
    BaseFileDescr file;
    FilePropertiesDialog fileDialog(file, nullptr);
    // The translator is shared by the whole process. It is set back before the checks because a
    // failing QCOMPARE returns at once and would leave Russian on for whatever runs next.
    CommonsTranslator::instance()->setLocale(QLocale(QLocale::English));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Свойства документа"));
    QCOMPARE(category.windowTitle(), QStringLiteral("Свойства категории"));
    QCOMPARE(fileDialog.windowTitle(), QStringLiteral("Свойства файла"));
    QCOMPARE(dialog.form()->mapLabelText(), QStringLiteral("Положение на карте: не задано"));
    QCOMPARE(dialog.form()->languageBox()->currentData().toString(), QStringLiteral("ru"));
    BaseDocumentDescr saved;
    dialog.saveToDescr(saved);
    QCOMPARE(saved.language, QStringLiteral("ru"));
}

LUMENHALL_TEST_MAIN(TestDocumentPropertiesDialog)
#include "tst_documentpropertiesdialog.moc"
