/*
 * Builds forms and compares the resulting bytes with what a multipart/form-data body must look
 * like. The boundary is random, so a test reads it back from the Content-Type header that build()
 * sets on the request and puts it into the expected text. Where a particular boundary is needed, a
 * seed makes the draw repeatable. The tests share no state: each one makes its own form and
 * request, and the helpers are static.
 */
#include "multipartformdata.h"
#include "testhome.h"

#include <QApplication>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

class TestMultipartFormData : public QObject
{
    Q_OBJECT
private:
    // Gives an empty array when the header doesn't start with the exact prefix, so a wrong content
    // type shows up as a failed comparison in the tests that check the length or the text of the
    // boundary.
    static QByteArray boundaryOf(const QNetworkRequest &request)
    {
        const QByteArray type = request.header(QNetworkRequest::ContentTypeHeader).toByteArray();
        const QByteArray prefix = "multipart/form-data; boundary=";
        return type.startsWith(prefix) ? type.mid(prefix.size()) : QByteArray();
    }
    // Uses a throwaway request for tests that don't look at the headers. The boundary is lost with
    // that request unless the caller passes a pointer to receive it.
    static QByteArray build(const MultipartFormData &form, QByteArray *boundary = nullptr)
    {
        QNetworkRequest request;
        const QByteArray body = form.build(request);
        if (boundary)
            *boundary = boundaryOf(request);
        return body;
    }
    // Finds the first such line in the body and returns it without its line break, so for a form
    // with several parts it shows the first part only.
    static QByteArray dispositionLine(const QByteArray &body)
    {
        const int start = body.indexOf("Content-Disposition:");
        return body.mid(start, body.indexOf("\r\n", start) - start);
    }

private slots:
    void textAndFilePartsAreWrittenByteForByte()
    {
        MultipartFormData form;
        form.addTextPart("document[title]", "Notes");
        form.addFilePart("file[file]", "a.bin", "xyz");
        QNetworkRequest request;
        const QByteArray body = form.build(request);
        const QByteArray b = boundaryOf(request);
        QCOMPARE(b.size(), 32);

        // The two kinds of part differ: the file part puts filename before name and adds a
        // transfer encoding line. Content-Length counts the data alone, 5 for "Notes" and 3 for
        // "xyz", not the line break that follows it.
        const QByteArray expected =
            "--" + b + "\r\n"
            "Content-Disposition: form-data; name=\"document[title]\";\r\n"
            "Content-Type: text/plain; charset: utf-8\r\n"
            "Content-Length: 5\r\n"
            "\r\n"
            "Notes\r\n"
            "--" + b + "\r\n"
            "Content-Disposition: form-data; filename=\"a.bin\"; name=\"file[file]\";\r\n"
            "Content-Type: application/octet-stream\r\n"
            "Content-Length: 3\r\n"
            "Content-Transfer-Encoding: binary\r\n"
            "\r\n"
            "xyz\r\n"
            "--" + b + "--\r\n";
        QCOMPARE(body, expected);
        QCOMPARE(request.header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                 "multipart/form-data; boundary=" + b);
        QCOMPARE(request.header(QNetworkRequest::ContentLengthHeader).toLongLong(),
                 qint64(expected.size()));
    }

    void emptyFormIsTheClosingDelimiterAlone()
    {
        QByteArray b;
        QNetworkRequest request;
        const QByteArray body = MultipartFormData().build(request);
        b = boundaryOf(request);
        QCOMPARE(body, "--" + b + "--\r\n");
        // Two dashes, 32 letters, two dashes and a line break: 2 + 32 + 2 + 2 = 38.
        QCOMPARE(body.size(), 38);
        QCOMPARE(request.header(QNetworkRequest::ContentLengthHeader).toLongLong(), qint64(38));
    }

    void emptyPartHasLengthZeroAndItsLineBreak()
    {
        MultipartFormData form;
        form.addFilePart("file[file]", "t", QByteArray());
        QByteArray b;
        const QByteArray body = build(form, &b);
        // One line break ends the headers and the next belongs to the empty data, so two empty
        // lines' worth of breaks stand before the delimiter.
        QVERIFY(body.contains("Content-Length: 0\r\nContent-Transfer-Encoding: binary\r\n\r\n\r\n--"
                              + b + "--\r\n"));
    }

    void contentLengthCountsUtf8Bytes()
    {
        MultipartFormData form;
        // Seven Cyrillic letters of two bytes each make 14; a count of characters would give 7.
        form.addTextPart("document[title]", QStringLiteral("Заметки").toUtf8());
        QVERIFY(build(form).contains("Content-Length: 14\r\n"));
    }

    void boundariesAreLettersAToYOnly()
    {
        QSet<char> seen;
        MultipartFormData form;
        // 300 boundaries of 32 letters are 9600 draws, enough for each of the 25 letters to turn
        // up with near certainty.
        for (int i = 0; i < 300; ++i) {
            QByteArray b;
            build(form, &b);
            QCOMPARE(b.size(), 32);
            for (const char c : qAsConst(b)) {
                QVERIFY2(c >= 'a' && c <= 'y', b.constData());
                seen.insert(c);
            }
        }
        QCOMPARE(seen.size(), 25);
    }

    void boundaryIsRedrawnWhileItOccursInData()
    {
        // The same seed draws the same first boundary; a part that contains it forces a redraw.
        MultipartFormData probe;
        // The probe never contains its own boundary, so its build keeps the first draw for this
        // seed. That draw is then planted in the file data of the second form.
        probe.setSeed(7);
        probe.addTextPart("a", "-");
        QByteArray first;
        build(probe, &first);

        MultipartFormData form;
        form.setSeed(7);
        form.addTextPart("a", "-");
        form.addFilePart("b", "c", "before " + first + " after");
        QByteArray drawn;
        const QByteArray body = build(form, &drawn);
        // The second form starts from the same seed, so without a check against the data it would
        // end up with the planted boundary again.
        QVERIFY(drawn != first);
        for (const MultipartFormData::Part &part : form.parts())
            QVERIFY(!part.data.contains(drawn));
        QVERIFY(body.endsWith("--" + drawn + "--\r\n"));
    }

    void buildsInTheSameSecondDrawDifferentBoundaries()
    {
        // Boundaries come from a generator of their own, not from a clock-seeded sequence.
        MultipartFormData form;
        form.addTextPart("a", "b");
        // The same form is built twice without a seed, so only the generator can make the two
        // boundaries differ.
        QByteArray one, two;
        build(form, &one);
        build(form, &two);
        QVERIFY(one != two);
    }

    void dispositionValuesAreEscaped_data()
    {
        QTest::addColumn<QByteArray>("filename");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << QByteArray("report.pdf") << QByteArray("report.pdf");
        QTest::newRow("quote") << QByteArray("say \"hi\".txt") << QByteArray("say %22hi%22.txt");
        // Written as it is, this name would close its quotes, add a second name and end the
        // headers. Quotes, carriage returns and line feeds become %22, %0D and %0A, which keeps it
        // all inside one value on one line.
        QTest::newRow("injected field")
            << QByteArray("x\"; name=\"document[access]\"\r\n\r\n1")
            << QByteArray("x%22; name=%22document[access]%22%0D%0A%0D%0A1");
        QTest::newRow("lone line feed") << QByteArray("a\nb") << QByteArray("a%0Ab");
        QTest::newRow("utf-8 and percent stay")
            << QStringLiteral("Отчёт 100%.txt").toUtf8() << QStringLiteral("Отчёт 100%.txt").toUtf8();
    }
    void dispositionValuesAreEscaped()
    {
        QFETCH(QByteArray, filename);
        QFETCH(QByteArray, written);
        MultipartFormData form;
        // The data holds the same characters that are escaped in the file name, to show that the
        // escaping stops at the header.
        form.addFilePart("file[file]", filename, "line one\r\nline \"two\"");
        const QByteArray body = build(form);
        QCOMPARE(dispositionLine(body),
                 "Content-Disposition: form-data; filename=\"" + written + "\"; name=\"file[file]\";");
        // The data itself is sent as it is.
        QVERIFY(body.contains("\r\n\r\nline one\r\nline \"two\"\r\n--"));
    }
};

LUMENHALL_TEST_MAIN(TestMultipartFormData)
#include "tst_multipartformdata.moc"
