// What real style files hold beyond the tidy written form: each case is a
// small file of our own that shows one habit of the files found in the wild.

#include "framework/core/Exception.h"
#include "framework/style/BinaryObjectStream.h"
#include "framework/style/IndexedStyle.h"
#include "framework/style/StyleBook.h"
#include "framework/style/StyleReader.h"
#include "framework/style/TextStyle.h"

#include "TextFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fmx;

namespace {

// Reads text under the source name "q.style", which starts every warning message, as the stray-end
// test shows.
std::unique_ptr<StyleObject> readText(const QByteArray& text, QStringList* warnings = nullptr)
{
    return readTextStyle(text, QStringLiteral("q.style"), warnings);
}

// Text -> object stream -> text.
QByteArray throughBinary(const QByteArray& text)
{
    // Text to object stream and back; comparing the result with the original text shows the binary
    // form keeps all that the text held.
    const QByteArray stream = writeBinaryObjectStream(*readText(text));
    return writeTextStyle(*readBinaryObjectStream(stream, QStringLiteral("q.bin")));
}

}  // namespace

TEST(StyleFileQuirks, DottedIdentifierValuesNameComponentsOfAForm)
{
    // A dotted identifier is one Ident holding the whole dotted name, both as a property value and
    // inside a list.
    const QByteArray text = crlf("object TImage\n"
                                 "  Images = FormMain.ImageList24\n"
                                 "  Tags = (\n"
                                 "    Form_2.Panel.Item3)\n"
                                 "end\n");
    const auto tree = readText(text);
    ASSERT_NE(tree->property(QStringLiteral("Images"))->as<Ident>(), nullptr);
    EXPECT_EQ(tree->property(QStringLiteral("Images"))->as<Ident>()->name, QLatin1String("FormMain.ImageList24"));
    // The tree writes back byte for byte, directly and through the object stream.
    EXPECT_EQ(writeTextStyle(*tree).toStdString(), text.toStdString());
    EXPECT_EQ(throughBinary(text).toStdString(), text.toStdString());
}

TEST(StyleFileQuirks, IdentifiersWithoutATextFormAreRefusedWhenWritingText)
{
    // Each name is refused: empty, with a space, with a leading digit, with a dot at either end,
    // with two dots in a row, or with a hyphen. A dotted name with a non-ASCII letter is accepted
    // further down.
    for (const char* name : {"", "two words", "9lives", "Form.", ".Form", "a..b", "x-y"}) {
        SCOPED_TRACE(name);
        StyleObject object(QStringLiteral("TFoo"));
        object.setProperty(QStringLiteral("P"), Ident{QString::fromLatin1(name)});
        EXPECT_THROW(writeTextStyle(object), Exception);
    }
}

// A binary style may name things in ways text has no form for: the write
// stops, naming the object, rather than give a file that reads otherwise.
TEST(StyleFileQuirks, NamesWithoutATextFormStopTheWriteNamingTheObject)
{
    // A NUL inside a name, and a high surrogate with no low half after it.
    const QString nul = QStringLiteral("a") + QChar(0) + u'b';
    const QString loneHalf = QStringLiteral("a") + QChar(0xD800);
    // name labels the trace, edit spoils the child TFoo, and message is a fragment the error must
    // contain.
    struct Case {
        const char* name;
        std::function<void(StyleObject&)> edit;
        QString message;
    } cases[] = {
        {"object name with a space", [](StyleObject& o) { o.objectName = QStringLiteral("a b"); },
         QStringLiteral("The object \"a b: TFoo\" cannot be written as text: its object name \"a b\"")},
        {"object name with NUL", [&](StyleObject& o) { o.objectName = nul; },
         QStringLiteral("its object name \"a\\u0000b\"")},
        {"object name a lone dot", [](StyleObject& o) { o.objectName = QStringLiteral("."); }, QStringLiteral("\".\"")},
        {"object name with half a surrogate pair", [&](StyleObject& o) { o.objectName = loneHalf; },
         QStringLiteral("its object name")},
        {"empty class name", [](StyleObject& o) { o.className.clear(); }, QStringLiteral("its class name \"\"")},
        {"class name with a slash", [](StyleObject& o) { o.className = QStringLiteral("T/Foo"); },
         QStringLiteral("its class name \"T/Foo\"")},
        {"property name with %", [](StyleObject& o) { o.setProperty(QStringLiteral("Fill%"), qint64(1)); },
         QStringLiteral("the property name \"Fill%\"")},
        {"property name with }", [](StyleObject& o) { o.setProperty(QStringLiteral("}"), qint64(1)); },
         QStringLiteral("the property name \"}\"")},
        {"property part starting with a digit", [](StyleObject& o) { o.setProperty(QStringLiteral("Fill.9"), qint64(1)); },
         QStringLiteral("the property name \"Fill.9\"")},
        {"property named end", [](StyleObject& o) { o.setProperty(QStringLiteral("END"), qint64(1)); },
         QStringLiteral("the property name \"END\"")},
        {"property named object", [](StyleObject& o) { o.setProperty(QStringLiteral("Inherited"), qint64(1)); },
         QStringLiteral("the property name \"Inherited\"")},
        {"item property named end",
         [](StyleObject& o) {
             CollectionItem item;
             item.set(QStringLiteral("end"), qint64(1));
             o.setProperty(QStringLiteral("Items"), CollectionValue{{item}});
         },
         QStringLiteral("the property name \"end\"")},
        {"set member with a space", [](StyleObject& o) { o.setProperty(QStringLiteral("S"), SetValue{{QStringLiteral("a b")}}); },
         QStringLiteral("the set member \"a b\"")},
        {"identifier with a line break", [](StyleObject& o) { o.setProperty(QStringLiteral("P"), Ident{QStringLiteral("a\nb")}); },
         QStringLiteral("the identifier \"a\\u000ab\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StyleObject root(QStringLiteral("TStyleContainer"));
        // The spoiled object is a child, so the message must name it, for example as "a b: TFoo",
        // and not the root.
        StyleObject& object = root.addChild(std::make_unique<StyleObject>(QStringLiteral("TFoo")));
        c.edit(object);
        try {
            writeTextStyle(root);
            ADD_FAILURE() << "written";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("The object \""))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
}

TEST(StyleFileQuirks, OddNamesTextCanHoldComeBackAsTheyWere)
{
    StyleObject root(QStringLiteral("TStyleContainer"));
    // Keywords are names where no keyword can stand.
    StyleObject& end = root.addChild(std::make_unique<StyleObject>(QStringLiteral("object"), QStringLiteral("end")));
    CollectionItem item;
    item.set(QStringLiteral("Object"), qint64(1));
    end.setProperty(QStringLiteral("Items"), CollectionValue{{item}});
    end.setProperty(QStringLiteral("Fill.End"), qint64(2));
    StyleObject& other = root.addChild(std::make_unique<StyleObject>(QStringLiteral("TÄpfel"), QStringLiteral("_9größe")));
    // "9lives" is refused as an identifier above but accepted as a set member, as is a lone
    // underscore.
    other.setProperty(QStringLiteral("Sides"), SetValue{{QStringLiteral("9lives"), QStringLiteral("_")}});
    // Characters beyond the 16-bit range in a property name and an identifier survive the round
    // trip.
    other.setProperty(QStringLiteral("Emoji\U0001F600"), Ident{QStringLiteral("Form.x\U0001F600")});

    const QByteArray text = writeTextStyle(root);
    const auto back = readText(text);
    EXPECT_TRUE(back->sameAs(root)) << text.toStdString();
    // Writing the reread tree gives the same text, so the written form is stable.
    EXPECT_EQ(writeTextStyle(*back), text);
}

TEST(StyleFileQuirks, StrayEndLinesAfterTheRootAreSkippedAndReported)
{
    const QByteArray text = crlf("object TFoo\n  P = 1\nend\n\nend\n\n  END\n");
    QStringList warnings;
    const auto tree = readText(text, &warnings);
    EXPECT_EQ(writeTextStyle(*tree).toStdString(), crlf("object TFoo\n  P = 1\nend\n").toStdString());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].toStdString(), "q.style, line 5: skipped 2 \"end\" line(s) after the root object");

    warnings.clear();
    readText(crlf("object TFoo\nend\n"), &warnings);
    // A file that ends at its root's end gives no warning.
    EXPECT_TRUE(warnings.isEmpty());
    // Only "end" lines: anything else after the root is still damage.
    EXPECT_THROW(readText(crlf("object TFoo\nend\nend\nobject TBar\nend\n")), EReadError);
    // "end x" is not a bare end line, so it is damage.
    EXPECT_THROW(readText(crlf("object TFoo\nend\nend x\n")), EReadError);
}

TEST(StyleFileQuirks, ACollectionsOwnPropertiesStayInTheirOrder)
{
    struct Case {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"before the items", crlf("object TImage\n"
                                  "  MultiResBitmap.Width = 450\n"
                                  "  MultiResBitmap.Height = 450\n"
                                  "  MultiResBitmap.LoadSize = 2\n"
                                  "  MultiResBitmap = <\n"
                                  "    item\n"
                                  "      Width = 450\n"
                                  "    end>\n"
                                  "  Align = Client\n"
                                  "end\n")},
        {"around the items", crlf("object TImage\n"
                                  "  MultiResBitmap.Width = 450\n"
                                  "  MultiResBitmap = <>\n"
                                  "  MultiResBitmap.Sizes.Kind = Fixed\n"
                                  "end\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tree = readText(c.text);
        ASSERT_NE(tree->property(QStringLiteral("MultiResBitmap"))->as<CollectionValue>(), nullptr);
        // The dotted MultiResBitmap.Width stays readable as its own property beside the collection
        // value.
        EXPECT_EQ(*tree->property(QStringLiteral("MultiResBitmap.Width"))->as<qint64>(), 450);
        EXPECT_EQ(writeTextStyle(*tree).toStdString(), c.text.toStdString());
        EXPECT_EQ(throughBinary(c.text).toStdString(), c.text.toStdString());
    }
}

namespace {

// A tree whose deepest point sits at the given depth, reached one way.
std::unique_ptr<StyleObject> nestedTree(const char* way, int depth)
{
    // For "objects", depth TLayouts are chained under the root. For the dotted case, 50 fewer are
    // chained and the property name has 50 "a." parts before "b", so each name part counts as a
    // level: depth 200 gives 150 objects and a name of 51 parts. Lists and collections wrap the
    // value depth times.
    auto root = std::make_unique<StyleObject>(QStringLiteral("TLayout"));
    const QByteArray kind(way);
    if (kind == "objects" || kind == "objects and a dotted name") {
        const int names = kind == "objects" ? 0 : 50;
        StyleObject* at = root.get();
        for (int i = 0; i < depth - names; ++i)
            at = &at->addChild(std::make_unique<StyleObject>(QStringLiteral("TLayout")));
        at->setProperty(QStringLiteral("a.").repeated(names) + u'b', qint64{1});
        return root;
    }
    Value value = qint64{1};
    for (int i = 0; i < depth; ++i) {
        if (kind == "lists") {
            // The previous value moves into a one-element list, so each pass adds one level.
            value = ListValue{{std::move(value)}};
        } else {
            CollectionItem item;
            item.set(QStringLiteral("P"), std::move(value));
            value = CollectionValue{{std::move(item)}};
        }
    }
    root->setProperty(QStringLiteral("P"), std::move(value));
    return root;
}

}  // namespace

TEST(StyleFileQuirks, EveryReaderAcceptsTheSameNesting)
{
    for (const char* way : {"objects", "objects and a dotted name", "lists", "collections"}) {
        SCOPED_TRACE(way);
        const auto deepest = nestedTree(way, kMaxStyleNesting);
        const QByteArray binary = writeBinaryObjectStream(*deepest);
        // The text comes from what the binary reader returned, so both readers accept the deepest
        // tree.
        const QByteArray text = writeTextStyle(*readBinaryObjectStream(binary, QStringLiteral("d.bin")));
        EXPECT_TRUE(readText(text)->sameAs(*deepest));
        // Stored in an indexed file, the root's children sit one level down.
        StyleObject container(QStringLiteral("TStyleContainer"));
        // The indexed container adds a level, so the stored child is built one level shallower.
        container.addChild(nestedTree(way, kMaxStyleNesting - 1));
        EXPECT_NO_THROW(writeTextStyle(*readStyle(writeIndexedStyle(container), QStringLiteral("d.fsf"))));

        const auto tooDeep = nestedTree(way, kMaxStyleNesting + 1);
        // One level too deep is refused the same way in both the object stream and the text form,
        // whichever one readStyle is given.
        for (const QByteArray& bytes : {writeBinaryObjectStream(*tooDeep), writeTextStyle(*tooDeep)}) {
            try {
                readStyle(bytes, QStringLiteral("d"));
                ADD_FAILURE() << "read " << bytes.left(4).toStdString();
            } catch (const EReadError& e) {
                // The message gives the limit as 200 levels.
                EXPECT_TRUE(e.message().contains(QLatin1String("nesting deeper than 200 levels"))) << e.message().toStdString();
            }
        }
    }
}

TEST(StyleFileQuirks, ARootThatIsItselfTheStyleIsTheOneIndexedObject)
{
    struct Case {
        const char* name;
        const char* text;
        int stored;  // objects the indexed file holds
    } cases[] = {
        {"a style of one shape", "object TEllipse\n  StyleName = 'ellipsestyle'\n  Fill.Color = xFF102030\nend\n", 1},
        {"a bare object", "object TEllipse\nend\n", 1},
        {"a container with properties", "object TStyleContainer\n  Tag = 3\nend\n", 1},
        {"an empty container", "object TStyleContainer\nend\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tree = readText(crlf(c.text));
        // None of these roots has properties that the indexed form would leave out.
        EXPECT_TRUE(propertiesNotStoredInIndexed(*tree).isEmpty());
        const auto reread = readIndexedStyle(writeIndexedStyle(*tree), QStringLiteral("r.fsf"));
        // After reading an indexed file, the root is always a TStyleContainer, whatever the
        // original root was.
        EXPECT_EQ(reread->className, QLatin1String("TStyleContainer"));
        ASSERT_EQ(reread->childCount(), c.stored);
        if (c.stored == 1) {
            EXPECT_TRUE(reread->child(0)->sameAs(*tree)) << writeTextStyle(*reread).toStdString();
        }
    }
    // A root holding children is not stored; its own properties are named for a warning.
    const auto old = readText(crlf("object _1: TLayout\n  Align = alClient\n  Size.Width = 3\n"
                                   "  object TRectangle\n  end\nend\n"));
    // The dotted Size.Width is named by its first part, Size.
    EXPECT_EQ(propertiesNotStoredInIndexed(*old).join(u','), QStringLiteral("Align,Size"));
}

namespace {

// Builds an indexed file by hand: the header text, an index with one entry per stream, a zero
// byte, then the streams in entry order. Each entry stores the name length and the stream length
// in one byte each, so names and streams must stay under 256 bytes.
QByteArray indexedFile(const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    QByteArray index = "\x01";
    QByteArray streams;
    for (const auto& [name, stream] : entries) {
        index += '\x06' + QByteArray(1, char(name.size())) + name + '\x02' + QByteArray(1, char(stream.size()));
        streams += stream;
    }
    return "FMX_STYLE 2.5" + index + '\0' + streams;
}

// Reads any encoding and writes the chosen one; Text breaks out of the switch to the text write
// after it.
QByteArray convert(const QByteArray& bytes, TStyleFormat format)
{
    const auto tree = readStyle(bytes, QStringLiteral("c"));
    switch (format) {
    case TStyleFormat::Indexed: return writeIndexedStyle(*tree);
    case TStyleFormat::Binary: return writeBinaryObjectStream(*tree);
    case TStyleFormat::Text: break;
    }
    return writeTextStyle(*tree);
}

}  // namespace

TEST(StyleFileQuirks, AnIndexedFileWrittenBackKeepsEveryValueType)
{
    // A small TImage stream whose StyleName is a.png, matching its index entry's name.
    const QByteArray image = QByteArray("TPF0\x06TImage\x00", 12) + "\x09StyleName\x06\x05" "a.png" + QByteArray(2, 0);
    // Each value in a type other than the writer's own choice for it.
    const QByteArray layout = QByteArray("TPF0\x07TLayout\x0Blayoutstyle", 24)
        + QByteArray("\x01W\x12\x00\x00\x00\x00", 7)       // empty wide string
        + QByteArray("\x01X\x12\x02\x00\x00\x00" "a\x00\xAC\x20", 11)  // wide "a€"
        + QByteArray("\x01I\x04\x05\x00\x00\x00", 7)       // 5 in 32 bits
        + QByteArray("\x01J\x13\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 11)  // -1 in 64 bits
        + QByteArray("\x01L\x0C\x02\x00\x00\x00" "ab", 9)  // short text as a long string
        + QByteArray("\x01U\x14\x02\x00\x00\x00" "ab", 9)  // ASCII as UTF-8
        + QByteArray("\x01S\x06\x01\xE9", 5)               // Windows-1252 e acute
        + QByteArray("\x01T\x07\x04" "True", 8)            // True as an identifier
        + QByteArray(2, 0);
    const QByteArray file = indexedFile({{"a.png", image}, {"layoutstyle", layout}});
    // Writing the read file back as indexed gives every byte again, so each value keeps the type
    // it was stored in.
    EXPECT_EQ(convert(file, TStyleFormat::Indexed).toHex().toStdString(), file.toHex().toStdString());
    // Changed values that no longer fit their stored type take the writer's choice.
    auto tree = readStyle(file, QStringLiteral("c"));
    // Child 1 is layoutstyle, the second index entry.
    StyleObject& changed = *tree->child(1);
    changed.property(QStringLiteral("I"))->data = qint64{1} << 40;
    changed.property(QStringLiteral("S"))->data = QStringLiteral("\u4E00");
    const auto reread = readStyle(writeIndexedStyle(*tree), QStringLiteral("c"));
    EXPECT_EQ(reread->child(1)->property(QStringLiteral("I"))->binaryType, quint8(BinaryValueType::Int64));
    EXPECT_EQ(reread->child(1)->property(QStringLiteral("S"))->binaryType, quint8(BinaryValueType::Utf8String));
    // Apart from the stored types, the reread tree equals the changed tree.
    EXPECT_TRUE(reread->sameAs(*tree));
}

TEST(StyleFileQuirks, IndexedThroughTextGivesTheBytesOfIndexedDirectly)
{
    auto tree = readText(crlf("object TStyleContainer\n"
                              "  object TImage\n"
                              "    StyleName = 'a.png'\n"
                              "    Images = FormMain.ImageList24\n"
                              "    MultiResBitmap.Width = 450\n"
                              "    MultiResBitmap.LoadSize = 2\n"
                              "    MultiResBitmap = <\n"
                              "      item\n"
                              "        Scale = 1.500000000000000000\n"
                              "      end>\n"
                              "  end\n"
                              "  object TFloatAnimation\n"
                              "    StyleName = 'fade'\n"
                              "    Duration = 0.1\n"
                              "    Offset = 0.5s\n"
                              "  end\n"
                              "end\n"));
    // A Single widened to Extended, as binary files carry animation times.
    tree->child(1)->setProperty(QStringLiteral("Duration"), FloatValue{0.001f});
    const QByteArray indexed = writeIndexedStyle(*tree);
    // Indexed through text and back gives the same bytes as indexed read and written directly, so
    // the text form loses nothing the indexed writer uses, including the widened Single.
    EXPECT_EQ(convert(convert(indexed, TStyleFormat::Text), TStyleFormat::Indexed).toHex().toStdString(),
              convert(indexed, TStyleFormat::Indexed).toHex().toStdString());
    // Text to indexed and back keeps every style object.
    const auto back = readStyle(convert(writeTextStyle(*tree), TStyleFormat::Indexed), QStringLiteral("c"));
    // Text to indexed and back gives a tree equal to the original, with every style object kept.
    EXPECT_TRUE(back->sameAs(*tree)) << writeTextStyle(*back).toStdString();
}
