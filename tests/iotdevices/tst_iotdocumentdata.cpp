/*
 * Exercises the dashboard document by building or parsing one, writing it out again and comparing
 * bytes or single fields. Three kinds of input feed the tests: fillDocument builds a document in
 * memory, fixture loads a stored one and nestedGroups generates one of a chosen depth. A slot
 * ending in _data fills a table, and the slot of the same name then runs once per row and fetches
 * the columns by name. XML comparisons go through xmlOf and are exact, so a change of indentation
 * or attribute order in the writer shows up as a failure against the fixtures. Test slots share
 * nothing but the two constant device ids, so they can run alone or in any order.
 */
#include "iotdocumentdata.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// Two distinct device ids let a test notice when an item comes back with the id of its neighbour.
const QUuid lamp(QStringLiteral("{6a1f2c3d-0000-4000-8000-000000000001}"));
const QUuid relay(QStringLiteral("{6a1f2c3d-0000-4000-8000-000000000002}"));

QByteArray fixture(const QString &name)
{
    // DASHBOARDS_DATA has to be defined by the build as a string literal, because it is joined to
    // the slash at compile time.
    QFile file(QStringLiteral(DASHBOARDS_DATA "/") + name);
    // A missing file ends the whole run instead of yielding empty bytes. Empty input is itself
    // refused by parseXml, so the bad-input tests would otherwise pass without having read their
    // fixture.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QByteArray xmlOf(const IotDocumentData &document)
{
    QByteArray out;
    // QVERIFY cannot be used here: on failure it returns without a value, which a function
    // returning QByteArray does not allow. Aborting also keeps a failed write from being compared
    // as if it were output.
    if (!document.toXml(out))
        qFatal("toXml failed");
    return out;
}

QImage smallImage()
{
    // Width and height differ, and one off-centre pixel is half transparent, so swapped axes or a
    // lost alpha channel change the picture and fail a comparison.
    QImage image(5, 4, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 255));
    image.setPixelColor(1, 2, QColor(255, 0, 0, 128));
    return image;
}

// A dashboard with every item kind, built as the editor would.
void fillDocument(IotDocumentData &document)
{
    // Items are created with new and handed over through addItem; nothing in this function deletes
    // them. The order of the addItem calls is relied on by the tests, which find the command at
    // index 0, the control at 1, the inner group at 2, the text at 3 and the label at 4. New items
    // belong at the end.
    IotDocumentDataItemGroup &root = document.root;
    // The ampersand and the quotes have to be escaped in an XML attribute, so a writer that skips
    // escaping produces a document that does not read back as this title.
    root.title = QStringLiteral("Garden & \"yard\"");
    root.layout = IotDocumentDataItemGroup::FIXED;
    root.fixedLayoutSize = QSize(800, 600);
    root.bgImage = smallImage();

    auto *command = new IotDocumentDataItemCommand;
    command->deviceId = lamp;
    command->deviceName = "Lamp <1>";
    command->pos = QRect(10, 20, 300, 200);
    command->control.command = "setLevel";
    command->control.title = "Level";
    command->control.forceBtn = true;
    command->control.layout = Qt::Horizontal;
    ControlParam level;
    level.title = "level";
    level.type = ControlParam::DIAL;
    // A negative bound checks that attribute values travel as plain text, sign included.
    level.attributes = {{"min", "-5"}, {"max", "5"}};
    // This parameter has a type but no title and no attributes, which covers a parameter with
    // nearly everything left at its default.
    ControlParam hidden;
    hidden.type = ControlParam::HIDDEN;
    command->control.params = {level, hidden};
    root.addItem(command);

    auto *control = new IotDocumentDataItemControl;
    control->deviceId = lamp;
    control->controls.title = "Lamp";
    auto *power = new CommandControl;
    power->command = "setPower";
    power->title = "Power";
    // The control is wrapped in an Element before it joins the list, since the elements of a
    // ControlsGroup are stored in that form.
    control->controls.elements.append(ControlsGroup::Element(power));
    root.addItem(control);

    auto *inner = new IotDocumentDataItemGroup;
    inner->layout = IotDocumentDataItemGroup::GRID;
    inner->showTitle = false;
    // The negative left edge is deliberate: positions may lie outside the parent and must survive
    // the round trip.
    inner->pos = QRect(-3, 4, 50, 60);
    auto *view = new IotDocumentDataItemView;
    view->deviceId = relay;
    // A name outside ASCII shows whether text is encoded as UTF-8 on writing and decoded the same
    // way on reading.
    view->sensorName = QStringLiteral("температура");
    view->serverId = QUuid(QStringLiteral("{0b5e7a90-1111-4222-8333-444455556666}"));
    view->config = {{"mode", "graphic"}, {"legend", "a&b"}};
    inner->addItem(view);
    auto *userCommand = new IotDocumentDataItemUserCommand;
    userCommand->deviceId = relay;
    userCommand->command = "blink";
    userCommand->buttonText = "Blink";
    // The empty argument in the middle must keep its place. If it were dropped, "fast" would move
    // from third to second position.
    userCommand->args = {"1", "", "fast"};
    inner->addItem(userCommand);
    root.addItem(inner);

    auto *text = new IotDocumentDataItemText;
    // The text holds tags, an entity, quotes and a line break. It has to come back as the same
    // bytes, so the entity must not be decoded into a bare ampersand on the way.
    text->text = "<p>Hello <b>there</b> &amp; \"you\"</p>\n<p>second</p>";
    text->title = QStringLiteral("<i>note</i>");
    root.addItem(text);
    auto *label = new IotDocumentDataItemLabel;
    label->title = QStringLiteral("Just a label");
    root.addItem(label);
}

// Returns a document with the given number of groups, each inside the one before. Depth 2 gives
// two opening tags followed by two closing tags, and the outermost group becomes the root of the
// document when it is parsed.
QString nestedGroups(int depth)
{
    QString xml = QStringLiteral("<iot_document>");
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("<group pos=\"0|0|1|1\">");
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("</group>");
    return xml + QStringLiteral("</iot_document>");
}

} // namespace

// The IoT dashboard document: its items and group operations, its XML form against named
// fixtures (written, read and written again byte for byte), its HTML form per layout, and the
// inputs it must refuse or read around without losing the document it holds.
class TestIotDocumentData : public QObject
{
    Q_OBJECT
private slots:
    // --- items ---

    void layoutText_data()
    {
        // The values streamed into a row must match these columns in order and type, and QFETCH
        // must use the same names. Layouts are stored as int, so the enum needs no registration
        // with the meta-type system.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("vert") << QByteArray("vert") << int(IotDocumentDataItemGroup::VERT) << QByteArray("vert");
        QTest::newRow("horiz") << QByteArray("horiz") << int(IotDocumentDataItemGroup::HORIZ) << QByteArray("horiz");
        QTest::newRow("grid") << QByteArray("grid") << int(IotDocumentDataItemGroup::GRID) << QByteArray("grid");
        QTest::newRow("fixed") << QByteArray("fixed") << int(IotDocumentDataItemGroup::FIXED) << QByteArray("fixed");
        QTest::newRow("auto") << QByteArray("auto") << int(IotDocumentDataItemGroup::AUTO) << QByteArray("auto");
        // This row and the next two fall back to VERT. The text written is then "vert" and not the
        // original input, so an unknown layout is not preserved when a document is saved again.
        QTest::newRow("empty") << QByteArray() << int(IotDocumentDataItemGroup::VERT) << QByteArray("vert");
        // Matching is case-sensitive: "Horiz" is not taken as "horiz" and gets the fallback.
        QTest::newRow("other case") << QByteArray("Horiz") << int(IotDocumentDataItemGroup::VERT) << QByteArray("vert");
        QTest::newRow("unknown") << QByteArray("spiral") << int(IotDocumentDataItemGroup::VERT) << QByteArray("vert");
    }
    void layoutText()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, layout);
        QFETCH(QByteArray, written);
        const auto read = IotDocumentDataItemGroup::layoutFromText(text);
        // The cast matches the int column, and a mismatch is then reported as two numbers.
        QCOMPARE(int(read), layout);
        QCOMPARE(IotDocumentDataItemGroup::layoutToText(read), written);
    }

    void rectFromText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("plain") << QByteArray("1|2|3|4") << true << QRect(1, 2, 3, 4);
        QTest::newRow("negative") << QByteArray("-1|-2|3|4") << true << QRect(-1, -2, 3, 4);
        // Empty parts are skipped before counting, so "||1||2|3|4||" still yields exactly the four
        // numbers 1, 2, 3 and 4.
        QTest::newRow("doubled separators") << QByteArray("||1||2|3|4||") << true << QRect(1, 2, 3, 4);
        // From here on each row must be refused: the count has to be exactly four, and each part
        // has to be a decimal integer that fits an int.
        QTest::newRow("three parts") << QByteArray("1|2|3") << false << QRect();
        QTest::newRow("five parts") << QByteArray("1|2|3|4|5") << false << QRect();
        QTest::newRow("a word") << QByteArray("1|two|3|4") << false << QRect();
        QTest::newRow("fraction") << QByteArray("1|2.5|3|4") << false << QRect();
        QTest::newRow("hexadecimal") << QByteArray("1|0x10|3|4") << false << QRect();
        // 99999999999 is larger than 2147483647, the greatest 32-bit int. The value must be
        // refused and not wrapped or clamped.
        QTest::newRow("beyond int") << QByteArray("1|2|3|99999999999") << false << QRect();
        QTest::newRow("empty") << QByteArray() << false << QRect();
        QTest::newRow("separators only") << QByteArray("||||") << false << QRect();
        // Without a bar the whole text counts as one part, which is too few.
        QTest::newRow("other separator") << QByteArray("1,2,3,4") << false << QRect();
    }
    void rectFromText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QRect, rect);
        // The start value differs from every expected rectangle, so a call that reports success
        // without filling in the result is caught.
        QRect read(7, 7, 7, 7);
        QCOMPARE(IotDocumentData::rectFromText(text, read), ok);
        if (ok) {
            QCOMPARE(read, rect);
            // Writing gives the normal form whatever the input looked like: "||1||2|3|4||" comes
            // out as "1|2|3|4". The third and fourth numbers are width and height, not the right
            // and bottom edges.
            QCOMPARE(IotDocumentData::rectToText(read),
                     QByteArray::number(rect.left()) + '|' + QByteArray::number(rect.top()) + '|'
                         + QByteArray::number(rect.width()) + '|' + QByteArray::number(rect.height()));
        }
    }

    void sizeFromText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QSize>("size");
        QTest::newRow("plain") << QByteArray("640|480") << true << QSize(640, 480);
        // Sizes follow the same rule as rectangles: empty parts are ignored, so the doubled and
        // the trailing bar do no harm.
        QTest::newRow("doubled") << QByteArray("640||480|") << true << QSize(640, 480);
        QTest::newRow("one part") << QByteArray("640") << false << QSize();
        QTest::newRow("three parts") << QByteArray("1|2|3") << false << QSize();
        QTest::newRow("words") << QByteArray("wide|high") << false << QSize();
    }
    void sizeFromText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QSize, size);
        // A default QSize is -1 by -1, which equals none of the sizes expected on success, so an
        // unfilled result would be noticed.
        QSize read;
        QCOMPARE(IotDocumentData::sizeFromText(text, read), ok);
        if (ok) {
            QCOMPARE(read, size);
            QCOMPARE(IotDocumentData::sizeToText(read),
                     QByteArray::number(size.width()) + '|' + QByteArray::number(size.height()));
        }
    }

    void kindsAnswerTheirOwnTests()
    {
        // The order here must match the order of the three arrays in the loop, because position i
        // is taken to be the kind that answers test number i. A new item kind has to be added in
        // all four places, and the two loop bounds raised from 7.
        const std::unique_ptr<IotDocumentDataItemBase> items[] = {
            std::make_unique<IotDocumentDataItemControl>(), std::make_unique<IotDocumentDataItemCommand>(),
            std::make_unique<IotDocumentDataItemUserCommand>(), std::make_unique<IotDocumentDataItemView>(),
            std::make_unique<IotDocumentDataItemGroup>(), std::make_unique<IotDocumentDataItemText>(),
            std::make_unique<IotDocumentDataItemLabel>()};
        for (int i = 0; i < 7; ++i) {
            IotDocumentDataItemBase *item = items[i].get();
            // Calling through a const pointer selects the const overloads of the casts, which are
            // separate functions and need their own check.
            const IotDocumentDataItemBase *constItem = item;
            const bool tests[] = {item->isControl(), item->isCommand(), item->isUserCommand(),
                                  item->isView(), item->isGroup(), item->isText(), item->isLabel()};
            const bool casts[] = {item->asControl() != nullptr, item->asCommand() != nullptr,
                                  item->asUserCommand() != nullptr, item->asView() != nullptr,
                                  item->asGroup() != nullptr, item->asText() != nullptr,
                                  item->asLabel() != nullptr};
            const bool constCasts[] = {constItem->asControl() != nullptr, constItem->asCommand() != nullptr,
                                       constItem->asUserCommand() != nullptr, constItem->asView() != nullptr,
                                       constItem->asGroup() != nullptr, constItem->asText() != nullptr,
                                       constItem->asLabel() != nullptr};
            for (int k = 0; k < 7; ++k) {
                // For each item just the entry with its own index may be true. For the view, i is
                // 3, so isView answers true while the other six tests answer false, and the casts
                // return null in the same pattern.
                QCOMPARE(tests[k], k == i);
                QCOMPARE(casts[k], k == i);
                QCOMPARE(constCasts[k], k == i);
            }
            // Defaults common to all kinds: a new item is 100 by 100 at the origin, shows its
            // title and belongs to no device.
            QCOMPARE(item->pos, QRect(0, 0, 100, 100));
            QVERIFY(item->showTitle);
            QVERIFY(item->deviceId.isNull());
        }
        // Index 4 is the group, which starts with the title "group", whereas the control at index
        // 0 starts with an empty one.
        QCOMPARE(items[4]->title, QStringLiteral("group"));
        QVERIFY(items[0]->title.isEmpty());
        // The default is an explicit 0 by 0, which differs from a default-constructed QSize of -1
        // by -1.
        QCOMPARE(items[4]->asGroup()->fixedLayoutSize, QSize(0, 0));
        QCOMPARE(items[4]->asGroup()->layout, IotDocumentDataItemGroup::VERT);
    }

    void validity()
    {
        // A control needs nothing beyond a device id.
        IotDocumentDataItemControl control;
        QVERIFY(!control.isValid());
        control.deviceId = lamp;
        QVERIFY(control.isValid());

        // A command needs both a device id and a command name. The id is set first and later
        // cleared again, so each requirement is seen to fail on its own.
        IotDocumentDataItemCommand command;
        command.deviceId = lamp;
        QVERIFY(!command.isValid());
        command.control.command = "go";
        QVERIFY(command.isValid());
        command.deviceId = QUuid();
        QVERIFY(!command.isValid());

        IotDocumentDataItemUserCommand userCommand;
        userCommand.deviceId = lamp;
        QVERIFY(!userCommand.isValid());
        userCommand.command = "go";
        QVERIFY(userCommand.isValid());

        // For a view the second requirement, next to the device id, is a sensor name.
        IotDocumentDataItemView view;
        view.deviceId = lamp;
        QVERIFY(!view.isValid());
        view.sensorName = QStringLiteral("t");
        QVERIFY(view.isValid());
        view.deviceId = QUuid();
        QVERIFY(!view.isValid());

        // Groups, texts and labels are valid as created, since they need no device.
        QVERIFY(IotDocumentDataItemGroup().isValid());
        QVERIFY(IotDocumentDataItemText().isValid());
        QVERIFY(IotDocumentDataItemLabel().isValid());
    }

    void groupOperations()
    {
        IotDocumentDataItemGroup group;
        auto *a = new IotDocumentDataItemLabel;
        auto *b = new IotDocumentDataItemText;
        auto *c = new IotDocumentDataItemLabel;
        // addItem returns the index of the new child, or -1 when it refuses. Adding the same item
        // twice is refused and leaves the count at 1.
        QCOMPARE(group.addItem(a), 0);
        QCOMPARE(group.addItem(a), -1);
        QCOMPARE(group.childCount(), 1);
        QCOMPARE(a->parentGroup(), &group);
        // Valid insert positions run from 0 to the child count. With one child, 2 is too far and
        // -1 too low, and a refused item must not be left with a parent.
        QVERIFY(!group.insertItem(2, b));
        QVERIFY(!group.insertItem(-1, b));
        QVERIFY(b->parentGroup() == nullptr);
        // Inserting at the front moves the existing child from index 0 to index 1.
        QVERIFY(group.insertItem(0, b));
        QVERIFY(!group.insertItem(0, b));
        // An index equal to the child count, here 2, is allowed and appends.
        QVERIFY(group.insertItem(2, c));
        QCOMPARE(group.indexOf(b), 0);
        QCOMPARE(group.indexOf(a), 1);
        QCOMPARE(group.itemAt(2), c);
        // Indexes outside the list give null, so callers can probe without checking the range
        // first.
        QVERIFY(group.itemAt(3) == nullptr);
        QVERIFY(group.itemAt(-1) == nullptr);

        // Removing detaches the item but does not delete it: the pointer is used again below and
        // added to another group. The caller is responsible for it in between.
        QVERIFY(group.removeItem(a));
        QVERIFY(!group.removeItem(a));
        QVERIFY(a->parentGroup() == nullptr);
        QCOMPARE(group.indexOf(a), -1);
        QCOMPARE(group.childCount(), 2);

        // Moving to another group keeps the links right; a group is never its own child.
        IotDocumentDataItemGroup other;
        QCOMPARE(other.addItem(a), 0);
        QCOMPARE(a->parentGroup(), &other);
        // The item is taken out of its old group before it is inserted into the new one, so it is
        // never listed in two groups at once.
        QVERIFY(group.removeItem(c));
        QVERIFY(other.insertItem(0, c));
        QCOMPARE(other.children(), (QList<IotDocumentDataItemBase *>{c, a}));
        QCOMPARE(group.addItem(&group), -1);

        // Deleting a child takes it out of its group first.
        delete c;
        // The group noticed the deletion by itself: its list shrank and the remaining child moved
        // up to index 0, with no dangling pointer left behind.
        QCOMPARE(other.childCount(), 1);
        QCOMPARE(other.itemAt(0), a);
    }

    void clearKeepsTheGroupsLook()
    {
        // Every field is set to something other than its default, so the checks below can tell a
        // field that was reset from one that was kept.
        IotDocumentDataItemGroup group;
        group.title = QStringLiteral("t");
        group.deviceName = "d";
        group.deviceId = lamp;
        group.pos = QRect(1, 2, 3, 4);
        group.layout = IotDocumentDataItemGroup::AUTO;
        group.showTitle = false;
        group.bgImage = smallImage();
        group.fixedLayoutSize = QSize(3, 4);
        group.addItem(new IotDocumentDataItemLabel);
        group.addItem(new IotDocumentDataItemGroup);
        group.clear();
        QCOMPARE(group.childCount(), 0);
        QVERIFY(group.title.isEmpty());
        QVERIFY(group.deviceName.isEmpty());
        QVERIFY(group.deviceId.isNull());
        // The position becomes an empty rectangle, not the 100 by 100 of a newly created group.
        QCOMPARE(group.pos, QRect(0, 0, 0, 0));
        // Layout, title visibility, background and fixed size stay as set. Code that needs a group
        // in its default state cannot rely on clear() for it.
        QCOMPARE(group.layout, IotDocumentDataItemGroup::AUTO);
        QVERIFY(!group.showTitle);
        QVERIFY(!group.bgImage.isNull());
        QCOMPARE(group.fixedLayoutSize, QSize(3, 4));
    }

    void cloneIsDeepAndUnattached()
    {
        IotDocumentData document;
        fillDocument(document);
        IotDocumentDataItemBase *command = document.root.itemAt(0);
        // Any non-null value serves as a mark here. The copy must not inherit it, because the link
        // belongs to the item shown in an editor and not to its clone.
        command->editorItem = reinterpret_cast<IotDocumentEditorItem *>(command);

        // The caller owns what clone() returns, and the copy starts without a parent even when its
        // source has one.
        const std::unique_ptr<IotDocumentDataItemBase> copy(document.root.clone());
        IotDocumentDataItemGroup *group = copy->asGroup();
        QVERIFY(group);
        QVERIFY(group->parentGroup() == nullptr);
        QCOMPARE(group->childCount(), document.root.childCount());
        for (int i = 0; i < group->childCount(); ++i) {
            QVERIFY(group->itemAt(i) != document.root.itemAt(i));
            // Children of the copy must point at the copy. A link left on the original group would
            // break once that group is gone.
            QCOMPARE(group->itemAt(i)->parentGroup(), group);
            QVERIFY(group->itemAt(i)->editorItem == nullptr);
        }
        // The same checks one level down show that nested groups are copied in depth and not
        // shared.
        IotDocumentDataItemGroup *inner = group->itemAt(2)->asGroup();
        QVERIFY(inner);
        QCOMPARE(inner->itemAt(0)->parentGroup(), inner);
        QVERIFY(inner->itemAt(0) != document.root.itemAt(2)->asGroup()->itemAt(0));
        QCOMPARE(group->bgImage, document.root.bgImage);

        // The copy writes as the original does, and lives on without it.
        IotDocumentData other;
        // After the swap the copied children live under other.root, and their parent links must
        // follow, since the two groups are different objects at different addresses.
        other.root.swapContents(*group);
        QCOMPARE(xmlOf(other), xmlOf(document));
        QCOMPARE(other.root.itemAt(2)->parentGroup(), &other.root);

        // inner was fetched before the swap and is still used here, so swapContents has to move
        // the items themselves and must not rebuild them.
        const std::unique_ptr<IotDocumentDataItemBase> single(inner->itemAt(1)->clone());
        QVERIFY(single->parentGroup() == nullptr);
        QCOMPARE(single->asUserCommand()->args, (QByteArrayList{"1", "", "fast"}));
    }

    // --- XML form ---

    void newDocumentWritesItsDefaults()
    {
        IotDocumentData document;
        QCOMPARE(xmlOf(document), fixture(QStringLiteral("new_document.xml")));
        IotDocumentData read;
        // The label is there to be removed: a successful read of an empty dashboard must leave no
        // earlier child behind.
        read.root.addItem(new IotDocumentDataItemLabel);
        QVERIFY(read.parseXml(fixture(QStringLiteral("new_document.xml"))));
        QCOMPARE(read.root.childCount(), 0);
        QCOMPARE(read.root.title, QStringLiteral("group"));
        QCOMPARE(read.root.pos, QRect(0, 0, 100, 100));
        QVERIFY(read.root.showTitle);
        QCOMPARE(read.root.layout, IotDocumentDataItemGroup::VERT);
        QVERIFY(read.root.bgImage.isNull());
    }

    void builtDocumentWritesReadsAndWritesAlike()
    {
        IotDocumentData document;
        fillDocument(document);
        const QByteArray first = xmlOf(document);
        // Written documents carry no XML declaration and indent by one space per level.
        QVERIFY(!first.startsWith("<?xml"));
        QVERIFY(first.startsWith("<iot_document>\n <group "));
        IotDocumentData read;
        QVERIFY(read.parseXml(first));
        // Comparing the second output with the first covers every field the writer emits. The
        // checks below cover what this cannot show, such as a value lost in the same way on both
        // writes.
        QCOMPARE(xmlOf(read), first);

        const IotDocumentDataItemGroup &root = read.root;
        QCOMPARE(root.title, QStringLiteral("Garden & \"yard\""));
        QCOMPARE(root.fixedLayoutSize, QSize(800, 600));
        // The decoded picture may use another pixel format, and QImage treats differing formats as
        // unequal, so it is converted before the comparison.
        QCOMPARE(root.bgImage.convertToFormat(QImage::Format_ARGB32), smallImage());
        const IotDocumentDataItemCommand *command = root.itemAt(0)->asCommand();
        QVERIFY(command);
        QCOMPARE(command->deviceName, QByteArray("Lamp <1>"));
        QCOMPARE(command->pos, QRect(10, 20, 300, 200));
        QCOMPARE(command->control.params.size(), 2);
        QCOMPARE(command->control.params.at(0).attributes, (QMap<QByteArray, QByteArray>{{"min", "-5"}, {"max", "5"}}));
        QCOMPARE(command->control.params.at(1).type, ControlParam::HIDDEN);
        QVERIFY(command->control.forceBtn);
        QCOMPARE(command->control.layout, Qt::Horizontal);
        const IotDocumentDataItemControl *control = root.itemAt(1)->asControl();
        QVERIFY(control);
        QCOMPARE(control->controls, document.root.itemAt(1)->asControl()->controls);
        const IotDocumentDataItemView *view = root.itemAt(2)->asGroup()->itemAt(0)->asView();
        QCOMPARE(view->sensorName, QStringLiteral("температура"));
        QCOMPARE(view->config, (QMap<QByteArray, QByteArray>{{"mode", "graphic"}, {"legend", "a&b"}}));
        QCOMPARE(view->serverId, QUuid(QStringLiteral("{0b5e7a90-1111-4222-8333-444455556666}")));
        QCOMPARE(root.itemAt(2)->asGroup()->pos, QRect(-3, 4, 50, 60));
        QVERIFY(!root.itemAt(2)->showTitle);
        // The expected text is taken from the source document, so editing fillDocument needs no
        // change here.
        QCOMPARE(root.itemAt(3)->asText()->text, document.root.itemAt(3)->asText()->text);
        QCOMPARE(root.itemAt(3)->title, QStringLiteral("<i>note</i>"));
        QVERIFY(root.itemAt(4)->isLabel());
    }

    // Fixtures in the written form come back byte for byte; the others are written in it.
    void fixturesWriteBack_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("written");
        // These names serve as both input and expected output, so each file must already be
        // exactly what toXml produces.
        for (const char *name : {"new_document", "every_item_kind", "layout_vert", "layout_horiz",
                                 "layout_grid", "layout_fixed", "layout_auto", "background_image",
                                 "markup_titles"})
            QTest::newRow(name) << QString::fromLatin1(name) + ".xml" << QString::fromLatin1(name) + ".xml";
        // These inputs are accepted but not in the written form. For example, fixed_size_zero.xml
        // is expected to come out as fixed_size_zero.written.xml.
        for (const char *name : {"control_short_form", "fixed_size_zero", "pos_doubled_separators",
                                 "show_title_other_text", "attributes_absent"})
            QTest::newRow(name) << QString::fromLatin1(name) + ".xml"
                                << QString::fromLatin1(name) + ".written.xml";
    }
    void fixturesWriteBack()
    {
        QFETCH(QString, input);
        QFETCH(QString, written);
        IotDocumentData document;
        QVERIFY(document.parseXml(fixture(input)));
        const QByteArray out = xmlOf(document);
        QCOMPARE(out, fixture(written));
        // The output is a fixed point: reading and writing it once more changes nothing, even
        // where the first input was written loosely.
        IotDocumentData again;
        QVERIFY(again.parseXml(out));
        QCOMPARE(xmlOf(again), out);
    }

    void lenientValuesRead()
    {
        IotDocumentData document;
        QVERIFY(document.parseXml(fixture(QStringLiteral("attributes_absent.xml"))));
        const IotDocumentDataItemGroup &root = document.root;
        QCOMPARE(root.layout, IotDocumentDataItemGroup::VERT);
        QVERIFY(root.title.isEmpty());
        // A title counts as visible when nothing says otherwise.
        QVERIFY(root.showTitle);
        QCOMPARE(root.childCount(), 6);
        QVERIFY(root.itemAt(0)->deviceId.isNull());
        QVERIFY(root.itemAt(1)->deviceId.isNull());
        // The expected list holds one empty argument, which is not the same as an empty list.
        QCOMPARE(root.itemAt(2)->asUserCommand()->args, QByteArrayList{QByteArray()});
        QCOMPARE(root.itemAt(3)->asUserCommand()->args, (QByteArrayList{"a", "", "b"}));
        QVERIFY(root.itemAt(4)->asView()->serverId.isNull());
        const IotDocumentDataItemCommand *command = root.itemAt(5)->asCommand();
        QCOMPARE(command->control.layout, Qt::Vertical);
        QVERIFY(!command->control.forceBtn);
        QCOMPARE(command->control.params.size(), 1);
        QCOMPARE(command->control.params.at(0).attributes, (QMap<QByteArray, QByteArray>{{"a", "1"}}));

        // The same document is reused, and each read replaces the children of the root. Item
        // pointers taken earlier, such as command, must not be used past this point, while the
        // reference to the root itself stays valid.
        QVERIFY(document.parseXml(fixture(QStringLiteral("pos_doubled_separators.xml"))));
        QCOMPARE(document.root.pos, QRect(1, 2, 3, 4));
        QCOMPARE(document.root.itemAt(0)->pos, QRect(-5, 6, 7, 8));

        QVERIFY(document.parseXml(fixture(QStringLiteral("show_title_other_text.xml"))));
        QVERIFY(!document.root.showTitle);
        QVERIFY(!document.root.itemAt(0)->showTitle);
        QVERIFY(!document.root.itemAt(1)->showTitle);
        QVERIFY(document.root.itemAt(2)->showTitle);

        QVERIFY(document.parseXml(fixture(QStringLiteral("markup_titles.xml"))));
        // Titles come back with their markup as literal characters. The model keeps them as plain
        // text and neither strips nor interprets tags.
        QCOMPARE(document.root.title, QStringLiteral("<b>bold</b> & \"quoted\""));
        QCOMPARE(document.root.itemAt(0)->title, QStringLiteral("<script>alert(1)</script>"));
        const IotDocumentDataItemUserCommand *say = document.root.itemAt(1)->asUserCommand();
        QCOMPARE(say->title, QStringLiteral("Привет, мир"));
        QCOMPARE(say->deviceName, QByteArray("<Lamp> & co"));
        QCOMPARE(say->args, (QByteArrayList{"a&b", "<c>"}));
        QCOMPARE(say->buttonText, QByteArray("<i>Say</i>"));
    }

    void largeTextItemsRoundTrip()
    {
        IotDocumentData document;
        auto *text = new IotDocumentDataItemText;
        QByteArray html = "<p>";
        // Grows the text to just over 12 MiB with tags, entities, line breaks and a two-byte UTF-8
        // letter, so a length limit or a character split between two buffers would show.
        while (html.size() < 12 * 1024 * 1024)
            html += "<b>line &amp; more</b> \xd0\xb6 <br/>\n";
        html += "</p>";
        text->text = html;
        document.root.addItem(text);
        const QByteArray xml = xmlOf(document);
        IotDocumentData read;
        QVERIFY(read.parseXml(xml));
        // Sizes are compared first for a short message. The contents use a plain comparison, so a
        // failure does not try to print megabytes of text.
        QCOMPARE(read.root.itemAt(0)->asText()->text.size(), html.size());
        QVERIFY(read.root.itemAt(0)->asText()->text == html);
    }

    // Characters XML cannot carry (controls but tab and line ends) would make the stored file
    // unreadable: they are left out, everything else stays.
    void charactersXmlCannotCarryAreLeftOut()
    {
        IotDocumentData document;
        // The literal is split because a hexadecimal escape takes in all the hex digits that
        // follow: without the gap, the letter b would become part of the escape.
        document.root.title = QStringLiteral("a\x01" "b\tc");
        auto *text = new IotDocumentDataItemText;
        text->text = QByteArray("<p>x\x0by\x1fz\r\n</p>");
        text->deviceName = QByteArray("dev\x02ice");
        document.root.addItem(text);
        auto *userCommand = new IotDocumentDataItemUserCommand;
        userCommand->deviceId = lamp;
        userCommand->command = "say";
        // The three bytes encode U+FFFE, a noncharacter that XML 1.0 excludes. Stripping it leaves
        // an empty argument that still keeps its place in the list.
        userCommand->args = {QByteArray("one\x07"), QByteArray("\xef\xbf\xbe")};
        document.root.addItem(userCommand);
        IotDocumentData read;
        QVERIFY(read.parseXml(xmlOf(document)));
        QCOMPARE(read.root.title, QStringLiteral("ab\tc"));
        // The carriage return must survive. XML parsers turn a literal CR LF into LF alone, so it
        // comes back just when the writer emits it as a character reference.
        QCOMPARE(read.root.itemAt(0)->asText()->text, QByteArray("<p>xyz\r\n</p>"));
        QCOMPARE(read.root.itemAt(0)->deviceName, QByteArray("device"));
        QCOMPARE(read.root.itemAt(1)->asUserCommand()->args, (QByteArrayList{"one", ""}));
    }

    // A picture that is no image, or one too large to decode, is dropped and the rest reads.
    void backgroundImagesDropped_data()
    {
        // The rows range from data that cannot be decoded at all to a picture that decodes but
        // exceeds the allowed dimension.
        QTest::addColumn<QString>("name");
        QTest::newRow("not Base64") << QStringLiteral("bg_image_not_base64.xml");
        QTest::newRow("not an image") << QStringLiteral("bg_image_not_image.xml");
        QTest::newRow("empty") << QStringLiteral("bg_image_empty.xml");
        QTest::newRow("header of a huge image") << QStringLiteral("bg_image_huge_header.xml");
        QTest::newRow("decodable but too wide") << QStringLiteral("bg_image_too_wide.xml");
    }
    void backgroundImagesDropped()
    {
        QFETCH(QString, name);
        IotDocumentData document;
        // A picture is set beforehand, so the null image below also proves that the old one does
        // not linger when the new one is dropped.
        document.root.bgImage = smallImage();
        QVERIFY(document.parseXml(fixture(name)));
        QVERIFY(document.root.bgImage.isNull());
        // The child titled "after" shows that reading went on past the bad picture.
        QCOMPARE(document.root.childCount(), 1);
        QCOMPARE(document.root.itemAt(0)->title, QStringLiteral("after"));
        QVERIFY(!xmlOf(document).contains("bgImage"));
    }

    void backgroundImageAtTheLimitsIsKept()
    {
        IotDocumentData document;
        // The limit is inclusive: a width of exactly maxImageDimension is kept. A height of 2
        // keeps the test image small in memory.
        document.root.bgImage = QImage(IotDocumentData::maxImageDimension, 2, QImage::Format_RGB32);
        document.root.bgImage.fill(Qt::blue);
        IotDocumentData read;
        QVERIFY(read.parseXml(xmlOf(document)));
        QCOMPARE(read.root.bgImage.size(), QSize(IotDocumentData::maxImageDimension, 2));

        QVERIFY(read.parseXml(fixture(QStringLiteral("background_image.xml"))));
        QCOMPARE(read.root.bgImage.size(), QSize(4, 3));
        QCOMPARE(read.root.bgImage.pixelColor(1, 2), QColor(40, 120, 128));
    }

    // Inputs that are no dashboard: the read fails and the document keeps what it held.
    void badInputChangesNothing_data()
    {
        // Each name is expanded to a file name, so "truncated" reads bad_truncated.xml.
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"not_xml", "truncated", "other_root", "no_root_group", "group_without_pos",
              "pos_three_parts", "pos_five_parts", "pos_with_words", "pos_with_fraction",
              "item_without_pos", "nested_group_without_pos", "fixed_size_one_part",
              "fixed_size_words", "comment_among_children", "stray_text_among_children",
              "processing_instruction_among_children", "unlisted_element",
              "control_without_device_id", "control_device_id_not_uuid",
              "control_not_a_description", "control_description_as_elements", "command_empty",
              "command_without_device_id", "command_unknown_param_type", "user_command_empty",
              "view_empty_sensor_name", "view_without_device_id", "doctype_entities",
              "item_deep_inside"})
            QTest::newRow(name) << QStringLiteral("bad_%1.xml").arg(QLatin1String(name));
    }
    void badInputChangesNothing()
    {
        QFETCH(QString, name);
        IotDocumentData document;
        fillDocument(document);
        IotDocumentDataItemBase *firstItem = document.root.itemAt(0);
        // The state is captured as XML before the failing read, so a partial change to any written
        // field would be seen afterwards.
        const QByteArray before = xmlOf(document);
        QVERIFY(!document.parseXml(fixture(name)));
        QCOMPARE(xmlOf(document), before);
        // The very items stay, so an editor showing them keeps valid pointers.
        QCOMPARE(document.root.itemAt(0), firstItem);
        QCOMPARE(firstItem->parentGroup(), &document.root);
    }

    void garbageBytesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        // The size has to be given, since a literal would end at its first NUL byte.
        QTest::newRow("nul bytes") << QByteArray(64, '\0');
        // The bytes FF and FE never occur in valid UTF-8, so the text cannot be decoded even
        // though the markup around them is well formed.
        QTest::newRow("invalid UTF-8") << QByteArray("<iot_document><group pos=\"0|0|1|1\" title=\"\xff\xfe\"/></iot_document>");
        QTest::newRow("two roots") << QByteArray("<iot_document><group pos=\"0|0|1|1\"/></iot_document><iot_document/>");
        // The fixture must stay longer than 700 bytes; otherwise nothing is cut off and the read
        // succeeds.
        QTest::newRow("cut in the middle") << fixture(QStringLiteral("every_item_kind.xml")).left(700);
    }
    void garbageBytesAreRefused()
    {
        QFETCH(QByteArray, data);
        IotDocumentData document;
        fillDocument(document);
        const QByteArray before = xmlOf(document);
        QVERIFY(!document.parseXml(data));
        QCOMPARE(xmlOf(document), before);
    }

    // Reading replaces the whole root: what the new dashboard lacks does not survive from the
    // old one.
    void readReplacesTheWholeRoot()
    {
        IotDocumentData document;
        fillDocument(document);
        QVERIFY(document.parseXml(fixture(QStringLiteral("layout_vert.xml"))));
        // The filled document had a picture and a fixed size of 800 by 600. Both must fall back to
        // their defaults and not keep the old values.
        QVERIFY(document.root.bgImage.isNull());
        QCOMPARE(document.root.fixedLayoutSize, QSize(0, 0));
        QCOMPARE(xmlOf(document), fixture(QStringLiteral("layout_vert.xml")));
        // Parent links must name the root of this document, whatever group held the children while
        // they were being parsed.
        for (IotDocumentDataItemBase *child : document.root.children())
            QCOMPARE(child->parentGroup(), &document.root);
    }

    void nestingIsBounded_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("ok");
        // The limit counts groups and is inclusive: maxGroupDepth groups are read, one more is
        // refused.
        QTest::newRow("at the limit") << IotDocumentData::maxGroupDepth << true;
        QTest::newRow("one beyond") << IotDocumentData::maxGroupDepth + 1 << false;
        // Far beyond the limit the read must still fail in the ordinary way, without running out
        // of stack.
        QTest::newRow("thousands deep") << 20000 << false;
    }
    void nestingIsBounded()
    {
        QFETCH(int, depth);
        QFETCH(bool, ok);
        IotDocumentData document;
        QCOMPARE(document.parseXml(nestedGroups(depth).toUtf8()), ok);
        if (!ok)
            return;
        // Counting starts at 1 because the root is itself the outermost group. For depth 3 the
        // loop steps to the first child twice and stops at the group without children, giving 3.
        int levels = 1;
        for (const IotDocumentDataItemBase *group = &document.root; group->asGroup()->childCount();
             group = group->asGroup()->itemAt(0))
            ++levels;
        QCOMPARE(levels, depth);
        // What was read is written back and read again.
        IotDocumentData again;
        // The writer must cope with the greatest depth the reader accepts, or a dashboard could be
        // loaded but not saved.
        QVERIFY(again.parseXml(xmlOf(document)));
    }

    void deepCommandParametersAtTheLimitRead()
    {
        // The deepest group may still hold a command with an attributed parameter.
        QString xml = QStringLiteral("<iot_document>");
        // The command, its param and the attr inside it add three element levels below the deepest
        // group. They must not count towards the group limit.
        for (int i = 0; i < IotDocumentData::maxGroupDepth; ++i)
            xml += QStringLiteral("<group pos=\"0|0|1|1\">");
        // arg() applies to this literal alone, before it is appended, so the text gathered so far
        // is not searched for place markers.
        xml += QStringLiteral("<command command=\"go\" deviceId=\"%1\" pos=\"0|0|1|1\"><param title=\"p\" "
                              "type=\"select\"><attr values=\"a|b\"/></param></command>")
                   .arg(lamp.toString());
        for (int i = 0; i < IotDocumentData::maxGroupDepth; ++i)
            xml += QStringLiteral("</group>");
        xml += QStringLiteral("</iot_document>");
        IotDocumentData document;
        QVERIFY(document.parseXml(xml.toUtf8()));
    }

    // --- HTML form ---

    void htmlPerLayout_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"new_document", "layout_vert", "layout_horiz", "layout_grid",
                                 "layout_fixed", "layout_auto", "every_item_kind"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void htmlPerLayout()
    {
        QFETCH(QString, name);
        IotDocumentData document;
        QVERIFY(document.parseXml(fixture(name + QStringLiteral(".xml"))));
        QByteArray html;
        // The second argument is the user id, which the HTML puts in front of each device id, so
        // the .html fixtures have to be generated with 17 as well.
        QVERIFY(document.toHtml(html, 17));
        QCOMPARE(html, fixture(name + QStringLiteral(".html")));
    }

    void htmlCarriesTheUserIdWholly()
    {
        IotDocumentData document;
        auto *command = new IotDocumentDataItemCommand;
        command->deviceId = lamp;
        // The two bytes are the UTF-8 form of one letter outside ASCII and must reach the HTML
        // unchanged.
        command->control.command = "p\xc3\xa4";
        document.root.addItem(command);
        QByteArray html;
        // The largest 64-bit value, 18446744073709551615, would come out negative or shortened if
        // the id passed through a signed or narrower type.
        QVERIFY(document.toHtml(html, std::numeric_limits<quint64>::max()));
        QVERIFY(html.contains("data-device-id=\"18446744073709551615{6a1f2c3d-0000-4000-8000-000000000001}\""));
        QVERIFY(html.contains("data-command=\"p\xc3\xa4\""));
    }

    void fixedChildrenGetTheirPlace()
    {
        IotDocumentData document;
        document.root.layout = IotDocumentDataItemGroup::FIXED;
        auto *label = new IotDocumentDataItemLabel;
        // QRect counts its right and bottom edges as the last pixel inside, so the style shows
        // right as 10 + 300 - 1 = 309 and bottom as 20 + 200 - 1 = 219.
        label->pos = QRect(10, 20, 300, 200);
        document.root.addItem(label);
        auto *group = new IotDocumentDataItemGroup;
        group->layout = IotDocumentDataItemGroup::HORIZ;
        // With a width and height of 1 both edges coincide: right is -4 + 1 - 1 = -4 and bottom is
        // 0 + 1 - 1 = 0.
        group->pos = QRect(-4, 0, 1, 1);
        document.root.addItem(group);
        QByteArray html;
        QVERIFY(document.toHtml(html, 1));
        // The children of the fixed root carry the position style, while the root's own div has
        // none. The horizontal group becomes a table whose single row stays, empty, even without
        // children.
        QCOMPARE(html, QByteArray("<div>\n"
                                  " <object style=\"position: relative; left: 10px; right: 309px; top: 20px; bottom: 219px;\"/>\n"
                                  " <table style=\"position: relative; left: -4px; right: -4px; top: 0px; bottom: 0px;\">\n"
                                  "  <tr/>\n"
                                  " </table>\n"
                                  "</div>\n"));
    }
};

// Runs on QCoreApplication, so no display is needed; QImage works without a GUI application. The
// .moc include below is required because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestIotDocumentData)
#include "tst_iotdocumentdata.moc"
