/*
 * Feeds raw bytes to the IoT readers and aborts when what was read does not survive being written,
 * copied or read again. The functions at the end parse their input into messages, sensors,
 * controls, a value or a dashboard. Sensors, controls and values then go on to a writeOut
 * overload, which runs their writers and comparisons; messages and dashboards are compared where
 * they are parsed. Input that a reader refuses is a normal outcome, and nothing here is kept
 * between calls.
 */
#include "iotfuzztargets.h"

#include "controlsdescription.h"
#include "iotdocumentdata.h"
#include "sensordef.h"
#include "sensorvalue.h"
#include "streamparser.h"

#include <cstdlib>
#include <memory>

namespace IotFuzz {

namespace {

// A size of 0 or less pushes everything at once. Otherwise 7 bytes with size 3 go in as 3, 3 and
// 1, as mid() stops at the end. The slot runs inside pushData, so the list is complete on return;
// an unfinished last message is not in it.
QList<Message> parseAll(const QByteArray &bytes, int pieceSize)
{
    StreamParser parser;
    QList<Message> messages;
    QObject::connect(&parser, &StreamParser::newMessage,
                     [&messages](const Message &m) { messages.append(m); });
    if (pieceSize <= 0) {
        parser.pushData(bytes);
    } else {
        for (int at = 0; at < bytes.size(); at += pieceSize)
            parser.pushData(bytes.mid(at, pieceSize));
    }
    return messages;
}

// A value that read is written in every form; its text form must read back the same.
void writeOut(const SensorValue &value)
{
    const QByteArrayList args = value.toMessageArgs();
    (void)value.elementsAsText();
    (void)value.rawData();
    const quint32 dim = value.type().dim;
    // Four packets of four elements bound the time a large value takes: dim 3 with 10 packets
    // reads 12 elements. The bound also keeps the casts to int in range.
    for (quint32 p = 0; p < value.packetCount() && p < 4; ++p) {
        for (quint32 d = 0; d < dim && d < 4; ++d) {
            (void)value.elementText(int(d), int(p));
            (void)value.elementToDouble(int(d), int(p));
        }
    }
    std::unique_ptr<SensorValue> copy(value.clone());
    if (!copy || !copy->equals(value))
        std::abort();
    std::unique_ptr<SensorValue> again(SensorValue::createSensorValue(value.type()));
    // Arguments that are refused here pass; only accepted ones that give a different value abort.
    if (again->parseMsgArgs(args) && !again->equals(value))
        std::abort();
}

void writeOut(const QList<SensorDef> &sensors)
{
    QByteArray out;
    SensorDef::dumpToXml(out, sensors, false);
    SensorDef::dumpToXml(out, sensors, true);
    for (const SensorDef &sensor : sensors) {
        (void)sensor.type.toString();
        // Making the value checks the factory's bound; writing out millions of elements of a
        // large but allowed type only makes the run slow.
        std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(sensor.type));
        // The factory may return null for a type, which is then skipped.
        if (value && sensor.type.dim <= 4096)
            writeOut(*value);
    }
}

void writeOut(const ControlsGroup &group)
{
    QByteArray out;
    ControlsDescription::dumpXml(out, group, true);
    ControlsDescription::dumpXml(out, group, false);
    // Tests copying and operator== together: a field that one handles and the other loses shows up
    // here.
    const ControlsGroup copy = group;
    if (!(copy == group))
        std::abort();
}

// Splits at the first newline only, so later ones stay in `rest` as data. Null means no newline,
// an unreadable type or a type the factory turned down; `rest` is set only once the type has been
// read.
std::unique_ptr<SensorValue> valueOf(const QByteArray &bytes, QByteArray &rest)
{
    const int end = bytes.indexOf('\n');
    if (end < 0)
        return nullptr;
    SensorDef::Type type;
    if (!type.fromString(bytes.left(end)))
        return nullptr;
    rest = bytes.mid(end + 1);
    return std::unique_ptr<SensorValue>(SensorValue::createSensorValue(type));
}

} // namespace

void stream(const QByteArray &bytes)
{
    const QList<Message> whole = parseAll(bytes, 0);
    // The same messages whatever the pieces, and each written line reads back as itself.
    if (parseAll(bytes, 3) != whole || parseAll(bytes, 1) != whole)
        std::abort();
    QByteArray written;
    for (const Message &m : whole)
        m.dumpTo(written);
    if (parseAll(written, 0) != whole)
        std::abort();
}

void sensorsXml(const QByteArray &bytes)
{
    QList<SensorDef> sensors;
    // The result is ignored on purpose of coverage: whatever reached the list is written out, even
    // after a refusal.
    SensorDef::parseXmlDescription(bytes, sensors);
    writeOut(sensors);
}

void sensorsJson(const QByteArray &bytes)
{
    QList<SensorDef> sensors;
    SensorDef::parseJsonDescription(bytes, sensors);
    writeOut(sensors);
}

void controlsXml(const QByteArray &bytes)
{
    ControlsGroup group;
    ControlsDescription::parseXml(bytes, group);
    writeOut(group);
}

void controlsJson(const QByteArray &bytes)
{
    ControlsGroup group;
    ControlsDescription::parseJson(bytes, group);
    writeOut(group);
}

void valueText(const QByteArray &bytes)
{
    QByteArray rest;
    std::unique_ptr<SensorValue> value = valueOf(bytes, rest);
    // Splitting an empty array would give one empty argument, so no text is passed as no
    // arguments. "a||b" still gives three, the middle one empty.
    if (value && value->parseMsgArgs(rest.isEmpty() ? QByteArrayList() : rest.split('|')))
        writeOut(*value);
}

void valueBinary(const QByteArray &bytes)
{
    QByteArray rest;
    std::unique_ptr<SensorValue> value = valueOf(bytes, rest);
    if (!value || !value->parseBinary(rest))
        return;
    // The raw data leaves out the 8 timestamp bytes: of 20 bytes with a timestamp, the last 12
    // must match.
    if (value->rawData() != rest.mid(value->type().hasTimestamp() ? 8 : 0))
        std::abort();
    writeOut(*value);
}

// A dashboard that reads is written as XML and HTML, and its XML reads back to the same bytes;
// one that does not read leaves the document as it was made.
void dashboardXml(const QByteArray &bytes)
{
    IotDocumentData document;
    QByteArray xml;
    document.toXml(xml);
    // Kept as the baseline for a failed read. `xml` is reused without clearing, so the comparisons
    // rely on toXml replacing what it held.
    const QByteArray empty = xml;
    if (!document.parseXml(bytes)) {
        document.toXml(xml);
        if (xml != empty)
            std::abort();
        return;
    }
    document.toXml(xml);
    QByteArray html;
    document.toHtml(html, 17);
    IotDocumentData again;
    QByteArray xmlAgain;
    // Compares the two written forms, not the input, which may be laid out differently and still
    // be valid.
    if (!again.parseXml(xml) || !again.toXml(xmlAgain) || xmlAgain != xml)
        std::abort();
    const std::unique_ptr<IotDocumentDataItemBase> copy(document.root.clone());
    IotDocumentData copied;
    // Only the root's contents move into the new document, so equal XML shows that the clone is
    // complete.
    copied.root.swapContents(*copy->asGroup());
    copied.toXml(xmlAgain);
    if (xmlAgain != xml)
        std::abort();
}

} // namespace IotFuzz
