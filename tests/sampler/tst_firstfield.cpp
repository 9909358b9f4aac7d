/*
 * Checks findFirstField, which finds the byte range of a file's first field. The field ends at a
 * comma or a line end. One leading UTF-8 byte-order mark is skipped, and a field in double quotes
 * runs to its closing quote. Each row is checked three ways: on the whole file, on the file handed
 * over in growing pieces, and against the pad's readFirstField reading the same bytes through a
 * QBuffer. In pieces, a NeedMore answer gives in its end the offset that the next call resumes
 * from.
 */
#include "firstfield/firstfield.h"
#include "pad/fieldreader.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QTest>

using Status = FirstField::Status;
// QTest::addColumn<Status> needs Status to be a registered metatype.
Q_DECLARE_METATYPE(Status)

namespace {

std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

// Reads as a reader that gets the file in pieces of `step` bytes does: asks again with more bytes
// while the answer is NeedMore, handing back how far the search got.
FirstField readInPieces(const QByteArray &bytes, qsizetype step)
{
    std::size_t searchedTo = 0;
    // The prefix grows by step and stops at the file's size. For 10 bytes and a step of 4, the
    // sizes are 0, 4, 8, 10. An empty file is at its end at once.
    for (qsizetype size = 0;; size = std::min(size + step, bytes.size())) {
        const bool atEnd = size == bytes.size();
        const FirstField field = findFirstField(view(bytes.first(size)), atEnd, searchedTo);
        if (field.status != Status::NeedMore)
            return field;
        // Once size has reached the end it no longer grows, so a further NeedMore would loop
        // forever.
        if (atEnd)
            qFatal("more bytes asked for at the end of the file");
        searchedTo = field.end;
    }
}

} // namespace

class TestFirstField : public QObject
{
    Q_OBJECT

private slots:
    void wholeFile_data();
    void wholeFile();
    void inPieces_data();
    void inPieces();
    void sameAsThePadsReader_data();
    void sameAsThePadsReader();
};

void TestFirstField::wholeFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Status>("status");
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("quoted");

    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    // An empty file, or a byte-order mark alone, holds no field.
    QTest::newRow("empty") << QByteArray() << Status::Missing << 0 << 0 << false;
    QTest::newRow("only a byte-order mark") << bom << Status::Missing << 0 << 0 << false;
    // An incomplete mark is not skipped; its two bytes are the field.
    QTest::newRow("part of a byte-order mark") << QByteArray("\xEF\xBB") << Status::Found << 0 << 2 << false;
    QTest::newRow("line feed") << QByteArray("TV on    Volume up\nrest") << Status::Found << 0 << 18 << false;
    QTest::newRow("CR LF") << QByteArray("TV on\r\nrest") << Status::Found << 0 << 5 << false;
    QTest::newRow("CR alone") << QByteArray("TV on\rrest") << Status::Found << 0 << 5 << false;
    QTest::newRow("comma") << QByteArray("TV on,rest\n") << Status::Found << 0 << 5 << false;
    QTest::newRow("no line end") << QByteArray("TV on") << Status::Found << 0 << 5 << false;
    // An empty first line is a field of zero bytes that is found, not missing.
    QTest::newRow("blank first line") << QByteArray("\nTV on") << Status::Found << 0 << 0 << false;
    QTest::newRow("comma first") << QByteArray(",TV on") << Status::Found << 0 << 0 << false;
    QTest::newRow("byte-order mark") << bom + "TV on,x" << Status::Found << 3 << 8 << false;
    // Only the first mark is skipped; the second is three bytes of the field, so it ends at 7.
    QTest::newRow("two byte-order marks") << bom + bom + "x" << Status::Found << 3 << 7 << false;
    // begin is past the opening quote and end is at the closing quote (byte 18). The CR LF and the
    // comma inside the quotes stay in the field.
    QTest::newRow("quoted over two lines")
        << QByteArray("\"TV on\r\nVolume, up\",x\n") << Status::Found << 1 << 18 << true;
    // An unclosed quote runs to the end of the file, byte 11.
    QTest::newRow("quoted, never closed") << QByteArray("\"TV on\nrest") << Status::Found << 1 << 11 << true;
    QTest::newRow("empty quotes") << QByteArray("\"\"\nrest") << Status::Found << 1 << 1 << true;
    QTest::newRow("byte-order mark, quoted") << bom + "\"a,b\"" << Status::Found << 4 << 7 << true;
    // A quote that is not the field's first byte is an ordinary byte.
    QTest::newRow("quote inside") << QByteArray("ab\"c,d\"") << Status::Found << 0 << 4 << false;
    QTest::newRow("blank before a quote") << QByteArray(" \"a,b\"") << Status::Found << 0 << 3 << false;
    QTest::newRow("Latin-1") << QByteArray("caf\xE9,x") << Status::Found << 0 << 4 << false;
}

void TestFirstField::wholeFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Status, status);
    QFETCH(int, begin);
    QFETCH(int, end);
    QFETCH(bool, quoted);
    const FirstField field = findFirstField(view(bytes), true);
    QCOMPARE(field.status, status);
    if (status == Status::Found) {
        QCOMPARE(field.begin, std::size_t(begin));
        QCOMPARE(field.end, std::size_t(end));
        QCOMPARE(field.quoted, quoted);
    }
}

void TestFirstField::inPieces_data()
{
    // Reuses the whole-file rows, so every case is also cut at every size of piece.
    wholeFile_data();
}

// However the file arrives, the answer is the one for the whole file.
void TestFirstField::inPieces()
{
    QFETCH(QByteArray, bytes);
    const FirstField whole = findFirstField(view(bytes), true);
    // Steps 1 to 7 cut the file inside the three-byte mark, between CR and LF, and at each quote.
    for (qsizetype step = 1; step <= 7; ++step) {
        const FirstField field = readInPieces(bytes, step);
        QCOMPARE(field.status, whole.status);
        QCOMPARE(field.begin, whole.begin);
        QCOMPARE(field.end, whole.end);
        QCOMPARE(field.quoted, whole.quoted);
    }
}

void TestFirstField::sameAsThePadsReader_data()
{
    wholeFile_data();
}

// The sampler keeps the head that the pad reads its caption from: both must see the same field.
void TestFirstField::sameAsThePadsReader()
{
    QFETCH(QByteArray, bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<QString> padField = readFirstField(buffer);
    const FirstField field = findFirstField(view(bytes), true);
    // The pad returns a value exactly when the sampler finds a field.
    QCOMPARE(padField.has_value(), field.status == Status::Found);
    if (!padField)
        return;

    const QByteArray fieldBytes = bytes.mid(qsizetype(field.begin), qsizetype(field.end - field.begin));
    // Stateless decoding marks invalid UTF-8 through hasError instead of carrying partial bytes
    // over.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(fieldBytes);
    if (utf8.hasError())
        QCOMPARE(padField->size(), fieldBytes.size()); // read as single-byte text
    else
        QCOMPARE(*padField, text);
}

QTEST_APPLESS_MAIN(TestFirstField)
#include "tst_firstfield.moc"
