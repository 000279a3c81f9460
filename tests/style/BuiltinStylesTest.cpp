// The seven built-in platform styles as embedded in the executable: their
// description, image catalogue and completeness, read through the style manager.

#include "framework/style/ClassRegistry.h"
#include "framework/style/IndexedStyle.h"
#include "framework/style/StyleBook.h"
#include "framework/style/StyleManager.h"
#include "framework/style/StyleColor.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using namespace fmx;

namespace {

// The expected values for one built-in style. Catalogue entries take the form "<style
// name>=<scale>", in the order catalogue() produces them.
struct BuiltinCase {
    const char* name;
    const char* title;
    const char* platformTarget;
    bool mobile;
    std::vector<const char*> catalogue;
};

// Makes googletest print a case by its style name instead of as raw bytes.
void PrintTo(const BuiltinCase& c, std::ostream* os) { *os << c.name; }

const std::vector<BuiltinCase> kCases{
    {"win7style", "Windows 7", "[MSWINDOWS]", false,
     {"Windows 7style.png=1.5", "Windows 7style.png=2", "Windows 7style.png=1"}},
    {"win8style", "Windows 8 Desktop", "[MSWINDOWS]", false,
     {"Windows 8 Desktopstyle.png=2", "Windows 8 Desktopstyle.png=1.5", "Windows 8 Desktopstyle.png=1",
      "Windows 8 Desktoprings_black.png=2", "Windows 8 Desktoprings_black.png=1.5",
      "Windows 8 Desktoprings_black.png=1"}},
    {"win10style", "Windows 10 Desktop", "[MSWINDOWS]", false,
     {"Windows 10 Desktopstyle.png=2", "Windows 10 Desktopstyle.png=1.5", "Windows 10 Desktopstyle.png=1",
      "Windows 10 Desktoprings_black.png=2", "Windows 10 Desktoprings_black.png=1.5",
      "Windows 10 Desktoprings_black.png=1"}},
    {"osxstyle", "OSX Yosemite", "[MACOS]", false,
     {"OSX Yosemitestyle.png=2", "OSX Yosemitestyle.png=1", "OSX Yosemitewindow.png=2",
      "OSX Yosemitewindow.png=1"}},
    {"lionstyle", "OSX Lion", "[MACOS]", false, {"OSX Lionstyle.png=2", "OSX Lionstyle.png=1"}},
    {"iosstyle", "iOS", "[IOS][IOS7][DEFINEFONTSTYLES]", true,
     {"iOSstyle.png=2", "iOSstyle.png=3", "iOSstyle.png=1", "iOScheckmarks.png=2", "iOScheckmarks.png=3",
      "iOScheckmarks.png=1", "iOSsliders.png=2", "iOSsliders.png=3", "iOSsliders.png=1", "iOSbars.png=2",
      "iOSbars.png=3", "iOSbars.png=1"}},
    {"androidstyle", "AndroidL Light", "[ANDROID][ANDROIDL][LIGHTSTYLE][DEFINEFONTSTYLES]", true,
     {"AndroidL Lightstyle.png=2", "AndroidL Lightstyle.png=1.5", "AndroidL Lightstyle.png=3",
      "AndroidL Lightstyle.png=1", "AndroidL Lightchecks.png=2", "AndroidL Lightchecks.png=1.5",
      "AndroidL Lightchecks.png=3", "AndroidL Lightchecks.png=1"}},
};

// Style names that must resolve in every built-in style, each to an object with at least one
// child.
const QStringList kLookups{
    "backgroundstyle", "buttonstyle", "checkboxstyle", "radiobuttonstyle", "editstyle",
    "comboboxstyle", "colorcomboboxstyle", "listboxstyle", "listboxitemstyle", "trackbarstyle",
    "scrollbarstyle", "scrollboxstyle", "panelstyle", "toolbarstyle", "labelstyle",
    "memostyle", "splitterstyle", "colorpanelstyle",
};

const QStringList kLinkProperties{"SourceLink", "NormalLink", "HotLink", "PressedLink", "FocusedLink", "ActiveLink"};

// A missing value gives 0 without a failure, so absent cap insets add nothing. A value that is
// neither float nor integer records a failure and also gives 0.
double number(const Value* v)
{
    if (!v)
        return 0;
    if (const auto* f = v->as<FloatValue>())
        return double(f->value);
    if (const auto* i = v->as<qint64>())
        return double(*i);
    ADD_FAILURE() << "not a number";
    return 0;
}

// An item without a Scale counts as scale 1.
double itemScale(const CollectionItem& item)
{
    const Value* scale = item.find("Scale");
    return scale ? number(scale) : 1.0;
}

// Gives an empty string when the property is missing or is not a string.
QString text(const StyleObject& o, const char* path)
{
    const Value* v = o.property(path);
    const QString* s = v ? v->as<QString>() : nullptr;
    return s ? *s : QString();
}

// Gives a static empty collection when there is no MultiResBitmap, so callers can loop without
// null checks. The reference stays valid after the call.
const CollectionValue& bitmaps(const StyleObject& image)
{
    static const CollectionValue none;
    const Value* v = image.property("MultiResBitmap");
    const auto* items = v ? v->as<CollectionValue>() : nullptr;
    return items ? *items : none;
}

// The catalogue the window builds: "<style name>=<scale>" per item of every
// direct child image whose style name contains ".png".
std::vector<std::string> catalogue(const StyleObject& root)
{
    std::vector<std::string> entries;
    for (const auto& child : root.children()) {
        if (child->className != "TImage" || !child->styleName().contains(".png"))
            continue;
        for (const CollectionItem& item : bitmaps(*child).items)
            entries.push_back((child->styleName() + '=' + QString::number(itemScale(item), 'g', 15)).toStdString());
    }
    return entries;
}

// Visits an object before its children, depth first, in child order.
void forEachObject(const StyleObject& o, const std::function<void(const StyleObject&)>& visit)
{
    visit(o);
    for (const auto& c : o.children())
        forEachObject(*c, visit);
}

class BuiltinStyle : public testing::TestWithParam<BuiltinCase> {
protected:
    StyleObject& style()
    {
        // A missing style throws, so the test fails with an exception instead of dereferencing
        // null.
        StyleObject* s = TStyleManager::GetStyleResource(GetParam().name);
        if (!s)
            throw std::runtime_error("missing built-in style");
        return *s;
    }
};

TEST_P(BuiltinStyle, DescriptionAndCatalogueInOrder)
{
    const BuiltinCase& c = GetParam();
    StyleObject& root = style();
    const StyleObject* d = root.findChild("Description");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->className, "TStyleDescription");
    EXPECT_EQ(text(*d, "Title"), c.title);
    EXPECT_EQ(text(*d, "PlatformTarget"), c.platformTarget);
    const auto* mobile = d->property("MobilePlatform")->as<Ident>();
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->name, c.mobile ? "True" : "False");
    // Written in declaration order, so the platform line is followed by the mobile line.
    std::vector<QString> order;
    for (const Property& p : d->properties)
        order.push_back(p.name);
    const auto target = std::find(order.begin(), order.end(), "PlatformTarget");
    ASSERT_NE(target, order.end());
    EXPECT_EQ(*(target + 1), "MobilePlatform");

    // Compares the whole catalogue, so order, count and every scale must match.
    EXPECT_EQ(catalogue(root), std::vector<std::string>(c.catalogue.begin(), c.catalogue.end()));
    // The spinner image is looked up by style name, and so does not have to be a direct ".png"
    // child.
    const StyleObject* spinner = root.findChild("aniindicatorstyle");
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->className, "TImage");
    EXPECT_FALSE(bitmaps(*spinner).items.empty());
}

// Every item a decodable PNG of its stated size, each scale drawn for itself.
TEST_P(BuiltinStyle, AtlasItemsAreDrawnPerScale)
{
    for (const auto& child : style().children()) {
        if (child->className != "TImage")
            continue;
        SCOPED_TRACE(child->styleName().toStdString());
        QSize logical;
        std::map<double, QImage> byScale;
        for (const CollectionItem& item : bitmaps(*child).items) {
            const double scale = itemScale(item);
            const auto* png = item.find("PNG")->as<BinaryValue>();
            ASSERT_NE(png, nullptr);
            QImage image = QImage::fromData(png->bytes, "png");
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.width(), number(item.find("Width")));
            EXPECT_EQ(image.height(), number(item.find("Height")));
            // The logical size is the pixel size divided by the scale and rounded. For example,
            // 300×150 at scale 1.5 gives 200×100. Every item of one image must share that size and
            // scale back to its exact pixel size.
            const QSize base(qRound(image.width() / scale), qRound(image.height() / scale));
            if (logical.isEmpty())
                logical = base;
            EXPECT_EQ(base, logical) << "scale " << scale;
            EXPECT_EQ(QSizeF(logical) * scale, QSizeF(image.size()));
            byScale[scale] = image.convertToFormat(QImage::Format_ARGB32);
        }
        // At least the 1x and 2x items must exist for the comparison below.
        ASSERT_TRUE(byScale.count(1) && byScale.count(2));
        const QImage& one = byScale[1];
        const QImage& two = byScale[2];
        // If the 1x image, enlarged with either fast or smooth filtering, equals the 2x item, the
        // 2x item was not drawn for its own scale.
        for (auto mode : {Qt::FastTransformation, Qt::SmoothTransformation})
            EXPECT_NE(one.scaled(two.size(), Qt::IgnoreAspectRatio, mode).convertToFormat(QImage::Format_ARGB32), two)
                << "the 2x item is the 1x item enlarged";
    }
}

TEST_P(BuiltinStyle, EveryControlStyleIsCompleteAndInsideItsAtlas)
{
    StyleObject& root = style();
    for (const QString& lookup : kLookups) {
        const StyleObject* control = root.findChild(lookup);
        ASSERT_NE(control, nullptr) << lookup.toStdString();
        EXPECT_GT(control->childCount(), 0) << lookup.toStdString();
    }

    int links = 0;
    int texts = 0;
    // Visits every object in the tree. For those with a SourceLookup, it checks that each link
    // property points to a TImage atlas with matching rectangles.
    forEachObject(root, [&](const StyleObject& o) {
        SCOPED_TRACE((o.className + ' ' + o.styleName()).toStdString());
        if (o.property("SourceLookup")) {
            const StyleObject* atlas = root.findChild(text(o, "SourceLookup"));
            ASSERT_NE(atlas, nullptr) << "SourceLookup " << text(o, "SourceLookup").toStdString();
            ASSERT_EQ(atlas->className, "TImage");
            // Maps each scale of the atlas to that item's pixel size. Link rectangles are checked
            // against these sizes.
            std::map<double, QSize> atlasSizes;
            for (const CollectionItem& item : bitmaps(*atlas).items)
                atlasSizes[itemScale(item)] = QSize(int(number(item.find("Width"))), int(number(item.find("Height"))));
            int linkProperties = 0;
            for (const QString& name : kLinkProperties) {
                const Value* v = o.property(name);
                if (!v)
                    continue;
                ++linkProperties;
                const auto* items = v->as<CollectionValue>();
                ASSERT_NE(items, nullptr) << name.toStdString();
                std::set<double> scales;
                for (const CollectionItem& link : items->items) {
                    const double scale = itemScale(link);
                    scales.insert(scale);
                    ASSERT_TRUE(atlasSizes.count(scale)) << name.toStdString() << " scale " << scale;
                    const QSize size = atlasSizes[scale];
                    const double l = number(link.find("SourceRect.Left")), t = number(link.find("SourceRect.Top"));
                    const double r = number(link.find("SourceRect.Right")), b = number(link.find("SourceRect.Bottom"));
                    // The source rectangle must be non-empty and lie inside the atlas item of the
                    // same scale, with 0 ≤ left < right ≤ width and 0 ≤ top < bottom ≤ height.
                    EXPECT_TRUE(0 <= l && l < r && r <= size.width() && 0 <= t && t < b && b <= size.height())
                        << name.toStdString() << " scale " << scale << ": " << l << ',' << t << ',' << r << ',' << b;
                    // Opposite cap insets together may not exceed the rectangle's size. Missing
                    // insets count as 0.
                    EXPECT_LE(number(link.find("CapInsets.Left")) + number(link.find("CapInsets.Right")), r - l);
                    EXPECT_LE(number(link.find("CapInsets.Top")) + number(link.find("CapInsets.Bottom")), b - t);
                    ++links;
                }
                // Every scale in the set was already found in the atlas, so equal counts mean that
                // each link property covers every atlas scale exactly.
                EXPECT_EQ(scales.size(), atlasSizes.size()) << name.toStdString() << " misses a scale of its atlas";
            }
            EXPECT_GT(linkProperties, 0);
        }
        if (o.className == "TButtonStyleTextObject") {
            for (const char* colour : {"NormalColor", "HotColor", "PressedColor", "FocusedColor"})
                EXPECT_TRUE(o.property(colour) && colorValue(*o.property(colour))) << colour;
        }
        if (o.className == "TActiveStyleTextObject") {
            for (const char* colour : {"Color", "ActiveColor"})
                EXPECT_TRUE(o.property(colour) && colorValue(*o.property(colour))) << colour;
        }
        if (o.className == "TText") {
            EXPECT_TRUE(o.property("Color") && colorValue(*o.property("Color")));
        }
        // Any class whose name ends in TextObject, and TText and TFontObject, must name a font
        // family and a positive size.
        if (o.className.endsWith("TextObject") || o.className == "TText" || o.className == "TFontObject") {
            EXPECT_FALSE(text(o, "Font.Family").isEmpty());
            EXPECT_GT(number(o.property("Font.Size")), 0);
            ++texts;
        }
    });
    // The two counters make sure the checks above actually ran, instead of passing because nothing
    // matched.
    EXPECT_GT(links, 0);
    EXPECT_GT(texts, 0);
}

// The export path: the style written as text and read back holds the same
// tree, and written in the indexed encoding gives the embedded bytes again.
TEST_P(BuiltinStyle, TextExportReadsBackToTheEmbeddedBytes)
{
    // The embedded resource for the style is ":/styles/<name>.fsf".
    QFile embedded(QStringLiteral(":/styles/") + GetParam().name + ".fsf");
    ASSERT_TRUE(embedded.open(QIODevice::ReadOnly));
    const QByteArray original = embedded.readAll();
    // Writing the loaded tree in the indexed encoding must reproduce the embedded file byte for
    // byte.
    EXPECT_TRUE(writeIndexedStyle(style()) == original);

    QBuffer text;
    text.open(QIODevice::ReadWrite);
    TStyleStreaming::SaveToStream(style(), text, TStyleFormat::Text);
    text.seek(0);
    TStyleBook book;
    book.LoadFromStream(text);
    ASSERT_NE(book.Style(), nullptr);
    // After a trip through text, the tree is still the same. Re-encoding it must again give the
    // embedded bytes.
    EXPECT_TRUE(book.Style()->sameAs(style()));
    EXPECT_TRUE(writeIndexedStyle(*book.Style()) == original);
}

// Names problems with properties the registry does not publish for the class
// (a typo, or a colour on the wrong text class), so Apply All sees every colour.
void checkKnown(const std::vector<Property>& properties, const QString& cls, const QString& where,
                std::vector<std::string>& unknown)
{
    const ClassRegistry& registry = ClassRegistry::instance();
    for (const Property& p : properties) {
        // Each entry is "<style name>: <class>.<property>". A property missing from the registry
        // is reported, and its value is not descended into.
        const PropertyInfo* info = registry.findProperty(cls, p.name);
        if (!info) {
            unknown.push_back((where + ": " + cls + '.' + p.name).toStdString());
            continue;
        }
        // Nested sub-objects and collection items are checked against the class that the registry
        // gives for the property.
        if (const auto* sub = p.value.as<SubObject>())
            checkKnown(sub->properties, info->objectClass, where, unknown);
        if (const auto* items = p.value.as<CollectionValue>())
            for (const CollectionItem& item : items->items)
                checkKnown(item.properties, info->objectClass, where, unknown);
    }
}

TEST_P(BuiltinStyle, UsesOnlyClassesAndPropertiesTheRegistryKnows)
{
    std::vector<std::string> unknown;
    forEachObject(style(), [&](const StyleObject& o) {
        if (!ClassRegistry::instance().findClass(o.className))
            unknown.push_back(("class " + o.className).toStdString());
        else
            checkKnown(o.properties, o.className, o.styleName(), unknown);
    });
    // Comparing with an empty vector makes the failure list every unknown name at once.
    EXPECT_EQ(unknown, std::vector<std::string>());
}

// Instances are named after the style name, so failures read as BuiltinStyle/win10style and so on.
INSTANTIATE_TEST_SUITE_P(Platforms, BuiltinStyle, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StyleManager, LooksStylesUpByNameWithoutRegardToCaseAndKeepsThem)
{
    StyleObject* first = TStyleManager::GetStyleResource("win10style");
    ASSERT_NE(first, nullptr);
    // The same pointer comes back for any letter case. The style is loaded once and then kept.
    EXPECT_EQ(TStyleManager::GetStyleResource("WIN10STYLE"), first);
    EXPECT_EQ(TStyleManager::GetStyleResource("Win10Style"), first);
    EXPECT_NE(TStyleManager::GetStyleResource("win8style"), first);
}

TEST(StyleManager, UnknownNamesGiveNothing)
{
    // Names are neither trimmed nor matched by prefix, and they may not carry an extension or a
    // path.
    for (const char* name : {"", "win10", "win10style.fsf", "styles/win10style", "nosuchstyle", " win7style"})
        EXPECT_EQ(TStyleManager::GetStyleResource(name), nullptr) << name;
}

TEST(StyleManager, ListsTheSevenStyles)
{
    // The names come back in alphabetical order, which this comparison requires.
    EXPECT_EQ(TStyleManager::StyleResourceNames(),
              QStringList({"androidstyle", "iosstyle", "lionstyle", "osxstyle", "win10style", "win7style", "win8style"}));
}

}  // namespace
