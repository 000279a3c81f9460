/*
 * Tests the binary object stream encoding at two levels: BinaryWriter and BinaryReader for single
 * values, and writeBinaryObjectStream with readBinaryObjectStream for whole StyleObject trees.
 * Value tables pin the exact bytes the writer picks and require the reader to turn those bytes
 * back into an equal value. Tree tests check the TPF0 signature, a few byte runs, equality through
 * sameAs and byte-identical rewriting. Damaged, truncated or overlong inputs must raise
 * EReadError, and its message must start with the file name and a byte offset. sampleTree builds
 * one tree that the round-trip and truncation tests share.
 */
#include "framework/style/BinaryObjectStream.h"
#include "framework/core/Exception.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace fmx;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

QByteArray encode(const Value& value)
{
    BinaryWriter writer;
    writer.writeValue(value);
    return writer.take();
}

Value decode(const QByteArray& bytes)
{
    BinaryReader reader(bytes, QStringLiteral("test"));
    Value value = reader.readValue();
    // The reader must consume every byte. An expected encoding with a stray trailing byte fails
    // here, even if the value it decodes is equal.
    EXPECT_EQ(reader.remaining(), 0);
    return value;
}

// Returns the message of the EReadError that reading throws, or "<no error>" when reading
// succeeds. A case that should fail then shows up as a failed message check instead of passing.
// Other exception types are not caught and escape the test.
QString readError(const QByteArray& bytes)
{
    try {
        readBinaryObjectStream(bytes, QStringLiteral("damaged.bin"));
    } catch (const EReadError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// A tree with every kind of value, flags, dotted names and nesting.
std::unique_ptr<StyleObject> sampleTree()
{
    auto root = std::make_unique<StyleObject>(QStringLiteral("TLayout"), QStringLiteral("_1"));
    root->setProperty(QStringLiteral("Align"), Ident{QStringLiteral("alClient")});
    root->setProperty(QStringLiteral("Width"), qint64{640});
    root->setProperty(QStringLiteral("Opacity"), FloatValue{0.5L, FloatType::Extended});
    auto& rect = root->addChild(std::make_unique<StyleObject>(QStringLiteral("TRectangle"), QStringLiteral("r")));
    // Setting both an Inherited keyword and a child position gives the flag-prefixed header that
    // the tree test searches for.
    rect.keyword = ObjectKeyword::Inherited;
    rect.childPosition = 3;
    rect.setProperty(QStringLiteral("Fill.Color"), Ident{QStringLiteral("xFF1E1E1E")});
    rect.setProperty(QStringLiteral("Fill.Gradient.Style"), Ident{QStringLiteral("Radial")});
    rect.setProperty(QStringLiteral("Corners"), SetValue{{QStringLiteral("TopLeft"), QStringLiteral("BottomRight")}});
    rect.setProperty(QStringLiteral("Visible"), Ident{QStringLiteral("False")});
    rect.setProperty(QStringLiteral("Hint"), QStringLiteral("Grüße €"));
    auto& image = root->addChild(std::make_unique<StyleObject>(QStringLiteral("TImage"), QStringLiteral("img")));
    image.keyword = ObjectKeyword::Inline;
    CollectionValue bitmaps;
    CollectionItem first;
    first.set(QStringLiteral("Scale"), FloatValue{1.5L, FloatType::Single});
    first.set(QStringLiteral("PNG"), BinaryValue{hex("89504E470D0A1A0A")});
    first.set(QStringLiteral("SourceRect.Left"), qint64{-7434610});
    CollectionItem second;
    // Only the second item sets an index. The first and third keep their default, so both kinds of
    // collection item reach the writer. The third item is empty.
    second.index = 2;
    second.set(QStringLiteral("Tags"), ListValue{{qint64{1}, QStringLiteral("x"), ListValue{}}});
    bitmaps.items = {first, second, CollectionItem{}};
    image.setProperty(QStringLiteral("MultiResBitmap"), bitmaps);
    // A child with an empty object name, so the writer also meets a nameless object below the
    // root.
    image.addChild(std::make_unique<StyleObject>(QStringLiteral("TText"), QString()));
    return root;
}

}  // namespace

// Each case checks both directions. The writer must produce exactly the listed bytes, and decode
// must read them back to an equal value. The integer cases sit on size edges: -128 still takes the
// 8-bit form, 128 needs 16 bits, -32769 needs 32 bits and 2^32 needs 64. Only the exact spellings
// False, True and nil get their one-byte forms; "true" stays an identifier.
TEST(BinaryObjectStream, ValuesUseTheSmallestEncoding)
{
    // 300 characters cannot fit a one-byte length, which holds at most 255, so this string must
    // take the long form.
    const QString longAscii(300, u'a');
    struct Case {
        const char* name;
        Value value;
        QByteArray bytes;
    } cases[] = {
        {"int8", qint64{-128}, hex("0280")},
        {"int16", qint64{128}, hex("038000")},
        {"int32", qint64{-32769}, hex("04FF7FFFFF")},
        {"int64", qint64{0x100000000}, hex("130000000001000000")},
        {"extended 1", FloatValue{1.0L}, hex("050000000000000080FF3F")},
        {"single", FloatValue{0.5L, FloatType::Single}, hex("0F0000003F")},
        {"double", FloatValue{2.0L, FloatType::Double}, hex("150000000000000040")},
        {"currency", FloatValue{1.5L, FloatType::Currency}, hex("10983A000000000000")},
        {"date", FloatValue{1.0L, FloatType::Date}, hex("11000000000000F03F")},
        {"short string", QStringLiteral("it's"), hex("060469742773")},
        {"long string", longAscii, hex("0C2C010000") + QByteArray(300, 'a')},
        {"utf8 string", QStringLiteral("é"), hex("1402000000C3A9")},
        {"ident", Ident{QStringLiteral("alClient")}, hex("0708") + "alClient"},
        {"false", Ident{QStringLiteral("False")}, hex("08")},
        {"true", Ident{QStringLiteral("True")}, hex("09")},
        {"nil", Ident{QStringLiteral("nil")}, hex("0D")},
        {"lower-case true stays an identifier", Ident{QStringLiteral("true")}, hex("0704") + "true"},
        {"binary", BinaryValue{hex("00FF")}, hex("0A0200000000FF")},
        {"set", SetValue{{QStringLiteral("a"), QStringLiteral("bc")}}, hex("0B0161026263" "00")},
        {"empty set", SetValue{}, hex("0B00")},
        {"list", ListValue{{qint64{1}, ListValue{}}}, hex("0102010100" "00")},
        {"collection", CollectionValue{{CollectionItem{5, {{QStringLiteral("A"), qint64{1}}}}, CollectionItem{}}},
         hex("0E020501014102010001" "0000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(c.value).toHex(), c.bytes.toHex());
        EXPECT_EQ(decode(c.bytes), c.value);
    }
}

// These encodings are only decoded. They differ from what the writer picks for the same value. For
// example, 1 is stored here in 32 bits where the writer uses 8, and non-ASCII text appears in
// Windows-1252 or UTF-16 where the writer emitted UTF-8 for "é".
TEST(BinaryObjectStream, ReadsEveryStringAndIntegerForm)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        Value value;
    } cases[] = {
        {"short string is Windows-1252", hex("0603808199"), QString::fromUtf16(u"\u20AC\u0081\u2122")},
        {"long string is Windows-1252", hex("0C01000000E9"), QStringLiteral("é")},
        {"wide string", hex("12020000004100AC20"), QString::fromUtf16(u"A\u20AC")},
        {"int64 read", hex("13FFFFFFFFFFFFFFFF"), qint64{-1}},
        {"int32 small", hex("0401000000"), qint64{1}},
        {"identifier in Windows-1252", hex("070180"), Ident{QString::fromUtf16(u"\u20AC")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes), c.value);
    }
}

TEST(BinaryObjectStream, ExtendedFloatsKeepEveryBit)
{
    // 0.1 and pi carry all 64 mantissa bits; the denormal and the NaN payload
    // show that nothing is rounded through double.
    const char* patterns[] = {"CDCCCCCCCCCCCCCCFB3F", "35C26821A2DA0FC90040", "01000000000000000000",
                              "01000000000000C0FF7F", "FFFFFFFFFFFFFFFFFEFF"};
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        const QByteArray bytes = hex("05") + hex(pattern);
        const Value value = decode(bytes);
        // The payload follows the one type byte, so the pattern starts at constData() + 1. It is
        // compared to the ten bytes of the long double in memory. This assumes an 80-bit extended
        // long double in the stream's byte order.
        const auto* f = value.as<FloatValue>();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::memcmp(&f->value, bytes.constData() + 1, 10), 0);
        // Re-encoding the decoded value must give the same eleven bytes. A detour through double
        // would lose mantissa bits or the NaN payload.
        EXPECT_EQ(encode(value).toHex(), bytes.toHex());
    }
}

TEST(BinaryObjectStream, TreeRoundTripsWithFlagsDottedNamesAndChildren)
{
    const auto tree = sampleTree();
    const QByteArray bytes = writeBinaryObjectStream(*tree);
    ASSERT_TRUE(bytes.startsWith("TPF0"));
    // Inherited with a child position: prefix F3 and the position as an int8.
    EXPECT_TRUE(bytes.contains(hex("F302030A5452656374616E676C650172")));
    EXPECT_TRUE(bytes.contains("\x0a" "Fill.Color"));
    EXPECT_TRUE(bytes.contains("\x13" "Fill.Gradient.Style"));

    const auto back = readBinaryObjectStream(bytes, QStringLiteral("t"));
    // sameAs proves the tree survived reading. Rewriting the result must then give identical
    // bytes, so nothing the writer emits is dropped or reordered by the reader.
    EXPECT_TRUE(back->sameAs(*tree));
    EXPECT_EQ(writeBinaryObjectStream(*back), bytes);
}

TEST(BinaryObjectStream, DottedNamesNestLikeTheTreeDoes)
{
    // Fill.Color, Width, fill.Kind: the second Fill prefix joins the first.
    const QByteArray bytes = QByteArray("TPF0") + hex("055452656374" "00") + "\x0a" "Fill.Color" + hex("0201")
                             + "\x05" "Width" + hex("0202") + "\x09" "fill.Kind" + hex("0203") + hex("0000");
    const auto object = readBinaryObjectStream(bytes, QStringLiteral("t"));
    // The expected object keeps the three dotted names flat in stream order, with "fill" keeping
    // its lower case. A reader that merges or reorders the prefixes fails sameAs.
    StyleObject expected(QStringLiteral("TRect"), QString());
    expected.setProperty(QStringLiteral("Fill.Color"), qint64{1});
    expected.setProperty(QStringLiteral("Width"), qint64{2});
    expected.setProperty(QStringLiteral("fill.Kind"), qint64{3});
    EXPECT_TRUE(object->sameAs(expected));
}

TEST(BinaryObjectStream, WriterRefusesWhatTheEncodingCannotHold)
{
    // A 300-character class name has no one-byte length.
    StyleObject longName(QString(300, u'T'));
    EXPECT_THROW(writeBinaryObjectStream(longName), Exception);
    // 240 characters would need a length byte of 0xF0. The reader treats such a byte as object
    // flags, as the F8 and F2 damaged cases show, so the writer must refuse.
    StyleObject flagLike(QString(0xF0, u'T'));
    EXPECT_THROW(writeBinaryObjectStream(flagLike), Exception);
    // The object name holds a character that the name encoding cannot hold, so writing must throw.
    StyleObject unencodable(QStringLiteral("TFoo"), QString::fromUtf16(u"\u4E2D"));
    EXPECT_THROW(writeBinaryObjectStream(unencodable), Exception);
    // A SubObject inside a list has no value encoding, so encode must throw.
    EXPECT_THROW(encode(ListValue{{SubObject{}}}), Exception);
}

TEST(BinaryObjectStream, DamagedStreamsFailWithOffsetAndCause)
{
    // The signature takes 4 bytes and this header 6 more, so head is 10 bytes long. Appending
    // "\x01P" puts the value's type byte at offset 12, which most messages below report. Faults
    // inside a value's payload are reported at 13, just past the type byte.
    const QByteArray head = QByteArray("TPF0") + hex("0454466F6F00");  // class TFoo, no name
    // 1000 equal bytes open values nested one inside another. The reader must stop at its
    // 200-level limit before it runs out of data.
    const QByteArray deep = head + "\x01P" + QByteArray(1000, 1);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"empty", QByteArray(), "damaged.bin: byte 0: missing object stream signature \"TPF0\""},
        {"wrong signature", "TPF1", "byte 0: missing object stream signature"},
        {"truncated class name", QByteArray("TPF0") + hex("0854"), "byte 4: class name of 8 bytes exceeds the 1 bytes left"},
        {"empty class name", QByteArray("TPF0") + hex("0000"), "byte 4: empty class name"},
        {"unknown object flags", QByteArray("TPF0") + hex("F8"), "byte 4: unknown object flags 8"},
        {"child position not an integer", QByteArray("TPF0") + hex("F206"), "byte 5: child position: expected an integer value, found type byte 6"},
        {"unknown type byte", head + "\x01P" + hex("1F"), "byte 12: unknown value type byte 31"},
        {"end byte as value", head + "\x01P" + hex("00"), "byte 12: end-of-list byte where a value was expected"},
        {"truncated integer", head + "\x01P" + hex("0401"), "byte 13: 32-bit integer needs 4 bytes, only 1 left"},
        {"lying long string", head + "\x01P" + hex("0C10000000414243"), "byte 13: long string of 16 bytes exceeds the 3 bytes left"},
        {"binary size 2^31", head + "\x01P" + hex("0A00000080") + QByteArray(64, 0), "byte 13: binary data of 2147483648 bytes exceeds the 64 bytes left"},
        {"binary size 2^32-1", head + "\x01P" + hex("0AFFFFFFFF"), "binary data of 4294967295 bytes exceeds the 0 bytes left"},
        {"wide string count 2^31", head + "\x01P" + hex("1200000080") + QByteArray(8, 0), "byte 13: wide string of 2147483648 characters exceeds the 8 bytes left"},
        {"lying UTF-8 length", head + "\x01P" + hex("1405000000C3A9"), "UTF-8 string of 5 bytes exceeds the 2 bytes left"},
        {"collection item without list byte", head + "\x01P" + hex("0E0201" "05"), "byte 15: collection item does not begin with a list byte"},
        {"unterminated set", head + "\x01P" + hex("0B0161"), "byte 15: unexpected end of data"},
        {"unterminated list", head + "\x01P" + hex("010101"), "byte 15: unexpected end of data"},
        {"missing children end", head + hex("00"), "byte 11: unexpected end of data"},
        {"nesting too deep", deep, "nesting deeper than 200 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = readError(c.bytes);
        // Each message must start with the file name and "byte ", followed by the offset. The case
        // text only has to appear somewhere in the message, so it can leave out the prefix.
        EXPECT_TRUE(message.startsWith(QStringLiteral("damaged.bin: byte "))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
    }
}

// Every proper prefix of a valid stream, from empty up to one byte short, must throw EReadError.
// It must never succeed, crash or throw another type.
TEST(BinaryObjectStream, EveryTruncationFailsCleanly)
{
    const QByteArray bytes = writeBinaryObjectStream(*sampleTree());
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_THROW(readBinaryObjectStream(bytes.left(length), QStringLiteral("t")), EReadError);
    }
}

TEST(BinaryObjectStream, ExactFitRejectsBytesAfterTheObject)
{
    const QByteArray bytes = writeBinaryObjectStream(StyleObject(QStringLiteral("TFoo"))) + "x";
    // By default, a byte after the end of the object is ignored.
    EXPECT_NO_THROW(readBinaryObjectStream(bytes, QStringLiteral("t")));
    try {
        // The 100 is added to the offsets in messages, and true demands an exact fit. The trailing
        // "x", at offset 12 of the buffer, is therefore reported as byte 112.
        readBinaryObjectStream(bytes, QStringLiteral("f.fsf"), 100, true);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("f.fsf: byte 112: object ends 1 bytes before the end of its stream"));
    }
}
