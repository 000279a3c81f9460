// The window drawn from its style book: controls show the slices their style
// objects name, per state and scale, and return to the platform look.

#include "Grab.h"

#include "framework/controls/Controls.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/StdCtrls.h"
#include "framework/graphics/MultiResBitmap.h"
#include "framework/render/StyleBookStyle.h"
#include "framework/style/StyleBook.h"
#include "framework/style/StyleManager.h"
#include "framework/style/TextStyle.h"
#include "services/AdjustColor.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace fmx;

const QColor kBackground(40, 120, 200);

// A link's item for a scale, in the tree of a control's style.
const CollectionItem& linkItem(const StyleObject& part, const char* link, float scale)
{
    const auto* items = part.property(QLatin1String(link))->as<CollectionValue>();
    for (const CollectionItem& item : items->items) {
        const Value* value = item.find(QStringLiteral("Scale"));
        // An item without a Scale property counts as scale 1. A style that lists only plain items
        // therefore matches 1.0 but never 2.0.
        const double itemScale = value && value->as<FloatValue>() ? double(value->as<FloatValue>()->value) : 1.0;
        // The comparison is exact, which works for scales such as 1.0 and 2.0 because a float
        // holds them exactly.
        if (itemScale == scale)
            return item;
    }
    // Throwing instead of returning ends the calling test with an exception when the style has no
    // item for that scale.
    throw std::runtime_error("no link item of that scale");
}

// Reads one numeric property of a link item by dotted path, such as "SourceRect.Left", and
// truncates it to int. An absent property reads as 0, so a missing cap inset trips the ASSERT_GT
// in expectCorner.
int bound(const CollectionItem& item, const char* path)
{
    const Value* value = findProperty(item.properties, QLatin1String(path));
    return value ? int(value->as<FloatValue>()->value) : 0;
}

// Composites a premultiplied pixel over an opaque colour: each channel is source + destination *
// (255 - alpha) / 255, rounded. Example: 0x80404040 (alpha 128, red 64) over red 40 gives 64 +
// (40*127 + 127)/255 = 64 + 20 = 84. Alpha is dropped and the result is opaque.
QRgb over(QRgb premultiplied, const QColor& background)
{
    const int alpha = qAlpha(premultiplied);
    // Adding 127 before dividing by 255 rounds to the nearest value instead of truncating.
    auto channel = [&](int source, int destination) { return source + (destination * (255 - alpha) + 127) / 255; };
    return qRgb(channel(qRed(premultiplied), background.red()), channel(qGreen(premultiplied), background.green()),
                channel(qBlue(premultiplied), background.blue()));
}

// Allows one step of difference per colour channel, so the painter's rounding and over()'s
// rounding can differ slightly without failing; alpha is not compared.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 && std::abs(qBlue(a) - qBlue(b)) <= 1;
}

// Each test gets a new 400×300 form holding a button, a check box and a list box, plus a style
// book loaded with a clone of the win10style resource. SetUp does not attach the book to the form;
// each test chooses when SetStyleBook is called and what the tree looks like first.
class StyleLookTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before the first SetUp.
    static void SetUpTestSuite() { InstallStyleBookLook(); }

    void SetUp() override
    {
        form.SetClientSize(400, 300);
        button = form.Create<TButton>(QStringLiteral("Button1"));
        button->SetBounds(10, 10, 120, 40);
        check = form.Create<TCheckBox>(QStringLiteral("CheckBox1"));
        check->SetBounds(10, 60, 120, 20);
        check->SetText(QStringLiteral("Check"));
        list = form.Create<TListBox>(QStringLiteral("ListBox1"));
        list->SetBounds(150, 10, 200, 60);
        // Twenty items are more than the list's 60-pixel height can show at once.
        for (int i = 0; i < 20; ++i)
            list->Items().Add(QStringLiteral("item %1").arg(i));
        // DamagedLinkDrawsNothing and the refresh test repeat this call to put a fresh tree from
        // the same resource into the book.
        book.setStyle(TStyleManager::GetStyleResource(QStringLiteral("win10style"))->clone());
    }

    // Finds a control's style by its lookup name, then a named child such as "background". Neither
    // lookup is checked, so both names must exist in the loaded tree.
    StyleObject& part(const char* lookup, const char* name)
    {
        return *book.Style()->findChild(QLatin1String(lookup))->findChild(QLatin1String(name));
    }

    // A style object slices from the bitmap named by its SourceLookup property, after trimming
    // spaces. That name is looked up as another object in the same tree, and its multi-resolution
    // bitmap item for the scale is the atlas the link rectangles refer to.
    QImage atlas(const StyleObject& styleObject, float scale)
    {
        const QString name = styleObject.property(QStringLiteral("SourceLookup"))->as<QString>()->trimmed();
        StyleObject* image = book.Style()->findChild(name);
        return MultiResBitmapOf(*image).ItemByScale(scale, true, false)->Bitmap().image();
    }

    // The widget as it paints itself, over the test's background colour.
    static QImage grab(QWidget* widget, qreal scale) { return ::grab(widget, scale, kBackground); }

    // A button drawn by its style in a state Qt gives it.
    QImage drawButton(QStyle::State extra, qreal scale)
    {
        // Paints through the widget's current QStyle directly, so a test can set states such as
        // hover or pressed that a plain grab of an idle widget would not show.
        QWidget* widget = button->Widget();
        QStyleOptionButton option;
        option.initFrom(widget);
        option.rect = widget->rect();
        // The extra flags are ORed onto those initFrom copied from the widget, so State_None
        // leaves only the widget's own flags.
        option.state |= extra;
        // The image is sized in device pixels and given the device pixel ratio, so the style
        // paints in logical coordinates. Filling it with kBackground makes the result comparable
        // with grab().
        QImage image(widget->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(kBackground);
        QPainter painter(&image);
        widget->style()->drawControl(QStyle::CE_PushButton, &option, &painter, widget);
        return image;
    }

    // Every pixel of one corner of the drawn image is the slice's own pixel.
    void expectCorner(const QImage& drawn, const QImage& source, const CollectionItem& link, bool bottomRight)
    {
        // Top-left compares drawn (x, y) with source (Left + x, Top + y). Bottom-right compares
        // the last capX×capY drawn pixels with the last cap pixels inside SourceRect. Example:
        // Right 40, CapInsets.Right 3 and drawn width 120 compare drawn x 117..119 with source x
        // 37..39.
        const int left = bound(link, "SourceRect.Left"), top = bound(link, "SourceRect.Top");
        const int right = bound(link, "SourceRect.Right"), bottom = bound(link, "SourceRect.Bottom");
        const int capX = bottomRight ? bound(link, "CapInsets.Right") : bound(link, "CapInsets.Left");
        const int capY = bottomRight ? bound(link, "CapInsets.Bottom") : bound(link, "CapInsets.Top");
        // With a zero cap the loops would compare nothing and pass silently. Only the horizontal
        // cap is asserted.
        ASSERT_GT(capX, 0);
        for (int y = 0; y < capY; ++y) {
            for (int x = 0; x < capX; ++x) {
                const QPoint to = bottomRight ? QPoint(drawn.width() - capX + x, drawn.height() - capY + y) : QPoint(x, y);
                const QPoint from = bottomRight ? QPoint(right - capX + x, bottom - capY + y) : QPoint(left + x, top + y);
                // The source pixel is composited over the background because the drawn image was
                // painted onto that colour. ASSERT stops at the first mismatch so that one bad
                // corner reports once.
                ASSERT_TRUE(near(drawn.pixel(to), over(source.pixel(from), kBackground)))
                    << "drawn " << to.x() << "," << to.y() << " source " << from.x() << "," << from.y();
            }
        }
    }

    void expectSlice(const QImage& drawn, const char* linkName, float scale)
    {
        // Every check reads the button's background object. The link item and the atlas must both
        // be taken at the same scale, because the 2× item's rectangles refer to the 2× bitmap.
        const StyleObject& background = part("buttonstyle", "background");
        const CollectionItem& link = linkItem(background, linkName, scale);
        const QImage source = atlas(background, scale);
        expectCorner(drawn, source, link, false);
        expectCorner(drawn, source, link, true);
        // The centre is the slice's centre, stretched.
        const QPoint centre((bound(link, "SourceRect.Left") + bound(link, "SourceRect.Right")) / 2,
                            (bound(link, "SourceRect.Top") + bound(link, "SourceRect.Bottom")) / 2);
        // Only one pixel is compared here, so this checks the stretched centre's colour, not how
        // it was stretched.
        EXPECT_TRUE(near(drawn.pixel(drawn.width() / 2, drawn.height() / 2), over(source.pixel(centre), kBackground)));
    }

    TForm form;
    TStyleBook book;
    // The control pointers are filled in SetUp and are used only after it.
    TButton* button = nullptr;
    TCheckBox* check = nullptr;
    TListBox* list = nullptr;
};

TEST_F(StyleLookTest, ButtonShowsItsSliceAtEachScale)
{
    // Attaching the book before grabbing is what makes the button draw from the slices.
    form.SetStyleBook(&book);
    for (const float scale : {1.0f, 2.0f}) {
        // SCOPED_TRACE labels any failure with the scale that produced it.
        SCOPED_TRACE(scale);
        expectSlice(grab(button->Widget(), scale), "NormalLink", scale);
    }
}

TEST_F(StyleLookTest, ButtonStatesPickTheirLinks)
{
    form.SetStyleBook(&book);
    // Each Qt state flag picks one link of the button's background. The last case shows that a
    // pressed button that is also hovered draws PressedLink, not HotLink.
    const struct {
        QStyle::State state;
        const char* link;
    } cases[] = {
        {QStyle::State_None, "NormalLink"},
        {QStyle::State_MouseOver, "HotLink"},
        {QStyle::State_Sunken, "PressedLink"},
        {QStyle::State_HasFocus, "FocusedLink"},
        {QStyle::State_Sunken | QStyle::State_MouseOver, "PressedLink"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // The states are drawn through drawButton at scale 1, because a plain grab cannot put the
        // button into them.
        expectSlice(drawButton(c.state, 1), c.link, 1);
    }
}

TEST_F(StyleLookTest, CheckedCheckBoxShowsItsActiveSlice)
{
    form.SetStyleBook(&book);
    // The check box draws its glyph from the background object of checkboxstyle. Both links slice
    // from the same atlas, so it is read once.
    const StyleObject& glyph = part("checkboxstyle", "background");
    const QImage source = atlas(glyph, 1);
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        check->SetIsChecked(checked);
        // Toggling the check state must switch the glyph from NormalLink to ActiveLink.
        const CollectionItem& link = linkItem(glyph, checked ? "ActiveLink" : "NormalLink", 1);
        const QImage drawn = grab(check->Widget(), 1);
        const QPoint origin(bound(link, "SourceRect.Left"), bound(link, "SourceRect.Top"));
        // The glyph is expected unscaled at the widget's top-left: a 20×20 block, as high as the
        // check box set in SetUp, that equals the source from the link's origin.
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x)
                ASSERT_TRUE(near(drawn.pixel(x, y), over(source.pixel(origin + QPoint(x, y)), kBackground))) << x << "," << y;
        }
    }
}

TEST_F(StyleLookTest, StyleWithoutTheControlsLookupLeavesItInThePlatformLook)
{
    // The platform images are taken before the book is attached, while both controls still use the
    // platform style.
    const QImage platform = grab(button->Widget(), 1);
    const QImage platformCheck = grab(check->Widget(), 1);
    StyleObject& root = *book.Style();
    // Looping backwards means that removing child i never shifts the children still to be visited.
    for (int i = root.childCount() - 1; i >= 0; --i) {
        if (root.child(i)->styleName() == QLatin1String("buttonstyle"))
            root.takeChild(i);
    }
    form.SetStyleBook(&book);
    // A style without a buttonstyle entry must leave the button pixel for pixel as the platform
    // drew it. The check box, whose style remains, must still change.
    EXPECT_EQ(grab(button->Widget(), 1), platform);
    EXPECT_NE(grab(check->Widget(), 1), platformCheck);
}

TEST_F(StyleLookTest, DamagedLinkDrawsNothing)
{
    // Each damage is applied to every NormalLink item, or to the background object itself: a
    // source rectangle far beyond the bitmap, a Right value copied from SourceRect's first
    // sub-property, a left cap of 400, or a SourceLookup that names no object.
    const std::pair<const char*, std::function<void(StyleObject&, CollectionItem&)>> damages[] = {
        {"source outside its bitmap", [](StyleObject&, CollectionItem& item) { item.set(QStringLiteral("SourceRect.Right"), FloatValue{5000}); }},
        {"empty source", [](StyleObject&, CollectionItem& item) { item.set(QStringLiteral("SourceRect.Right"), item.find(QStringLiteral("SourceRect"))->as<SubObject>()->properties[0].value); }},
        {"caps wider than the slice", [](StyleObject&, CollectionItem& item) { item.set(QStringLiteral("CapInsets.Left"), FloatValue{400}); }},
        {"missing bitmap", [](StyleObject& object, CollectionItem&) { object.setProperty(QStringLiteral("SourceLookup"), QStringLiteral("nothing.png")); }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        // The previous case changed the tree, so each case starts from a fresh clone.
        book.setStyle(TStyleManager::GetStyleResource(QStringLiteral("win10style"))->clone());
        StyleObject& background = part("buttonstyle", "background");
        for (CollectionItem& item : background.property(QStringLiteral("NormalLink"))->as<CollectionValue>()->items)
            damage(background, item);
        // The book is attached only after the damage, so the form reads the damaged tree.
        form.SetStyleBook(&book);
        const QImage drawn = grab(button->Widget(), 1);
        // The reference has the same size and format as the grab, so EXPECT_EQ differs only if a
        // pixel was drawn. Damage must draw nothing rather than a partial slice or the platform
        // look.
        QImage untouched(drawn.size(), drawn.format());
        untouched.fill(kBackground);
        EXPECT_EQ(drawn, untouched);
    }
}

TEST_F(StyleLookTest, NoStyleBookRestoresThePlatformLook)
{
    const QImage platform = grab(form.Widget(), 1);
    // Keeps the platform style's pointer so that style objects are compared by identity, not by
    // class.
    QStyle* platformStyle = form.Widget()->style();
    form.SetStyleBook(&book);
    EXPECT_NE(grab(form.Widget(), 1), platform);
    // Only scroll bars are checked while styled; if the list has none, this loop checks nothing.
    for (QWidget* inner : form.Widget()->findChildren<QScrollBar*>())
        EXPECT_NE(inner->style(), platformStyle);
    form.SetStyleBook(nullptr);
    EXPECT_EQ(grab(form.Widget(), 1), platform);
    // After detaching, every child widget must point at the very style object the form had before,
    // and the grab must equal the platform image exactly.
    for (QWidget* inner : form.Widget()->findChildren<QWidget*>())
        EXPECT_EQ(inner->style(), platformStyle);
}

TEST_F(StyleLookTest, ATreeReplacedWithoutARefreshIsNotTouched)
{
    form.SetStyleBook(&book);
    const QImage styled = grab(button->Widget(), 1);
    // A damaged style leaves the book without a tree.
    QByteArray damaged("object TStyleContainer\n  object");
    QBuffer stream(&damaged);
    stream.open(QIODevice::ReadOnly);
    EXPECT_ANY_THROW(book.LoadFromStream(stream));
    // A failed load leaves the book with no tree at all, not with the previous one.
    ASSERT_EQ(book.Style(), nullptr);
    EXPECT_NE(grab(button->Widget(), 1), styled);
    book.setStyle(TStyleManager::GetStyleResource(QStringLiteral("win10style"))->clone());
    // Setting a new tree on the book is not enough: the button still does not draw the styled
    // image until the form refreshes.
    EXPECT_NE(grab(button->Widget(), 1), styled);
    form.RefreshStyle();
    // Equal to the first grab because the new clone comes from the same resource.
    EXPECT_EQ(grab(button->Widget(), 1), styled);
}

TEST_F(StyleLookTest, ARecolouredAtlasShowsAfterTheRefreshOfTheSameBook)
{
    // The book is attached once here and again below. The second SetStyleBook with the same book
    // must still pick up changed pixels.
    form.SetStyleBook(&book);
    const StyleObject& background = part("buttonstyle", "background");
    const QImage before = grab(button->Widget(), 1);
    const QString name = background.property(QStringLiteral("SourceLookup"))->as<QString>()->trimmed();
    // A reference to the 1× atlas bitmap inside the tree, so the adjustment edits the pixels the
    // button slices.
    TBitmap& bitmap = MultiResBitmapOf(*book.Style()->findChild(name)).ItemByScale(1, true, false)->Bitmap();
    // Under AdjustColor's rule, a red offset of 50 raises red by 50 and lowers green and blue by
    // 25 each, clamped to 0..255.
    AdjustBitmap(&bitmap, 50, 0, 0);
    form.SetStyleBook(&book);
    const QImage after = grab(button->Widget(), 1);
    // The centre comes from the first grab; both grabs are of the same widget, so they are the
    // same size.
    const QPoint centre(before.width() / 2, before.height() / 2);
    // Red gains what green and blue give up.
    EXPECT_GT(qRed(after.pixel(centre)), qRed(before.pixel(centre)));
    EXPECT_LT(qGreen(after.pixel(centre)), qGreen(before.pixel(centre)));
    EXPECT_LT(qBlue(after.pixel(centre)), qBlue(before.pixel(centre)));
}

TEST_F(StyleLookTest, AnEditsTextTakesTheStylesForegroundAlsoWhenSelected)
{
    // The style defines only editstyle: a white client rectangle, a blue foreground brush and a
    // translucent red selection brush.
    book.setStyle(readTextStyle(QByteArrayLiteral(
                                    "object TStyleContainer\n"
                                    " object TLayout\n  StyleName = 'editstyle'\n"
                                    "  object TRectangle\n   Align = Client\n   Fill.Color = claWhite\n   Stroke.Kind = None\n  end\n"
                                    "  object TBrushObject\n   StyleName = 'foreground'\n   Brush.Color = claBlue\n  end\n"
                                    "  object TBrushObject\n   StyleName = 'selection'\n   Brush.Color = x40FF0000\n  end\n"
                                    " end\n"
                                    "end\n"),
                                QStringLiteral("edit.style")));
    auto* edit = form.Create<TEdit>(QStringLiteral("Edit1"));
    edit->SetBounds(10, 100, 200, 30);
    // Wide letters give the text many pixels, so its darkest pixel is well inside a glyph.
    edit->SetText(QStringLiteral("WWWWWWWW"));
    form.SetStyleBook(&book);
    auto* line = static_cast<QLineEdit*>(edit->Widget());
    // The darkest pixel is the text's core.
    auto darkest = [](const QImage& image) {
        QRgb found = qRgb(255, 255, 255);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < qGray(found))
                    found = image.pixel(x, y);
        return found;
    };
    // Reports any pixel with red above 200 and red more than 40 above green. White (red equal to
    // green) and blue text (red under 80) never qualify, so only the red selection tint does.
    auto tinted = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qRed(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) - qGreen(image.pixel(x, y)) > 40)
                    return true;
        return false;
    };
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        // The conditional is used only for its side effect: selecting all the text or none.
        selected ? line->selectAll() : line->deselect();
        const QImage drawn = grab(line, 1);
        const QRgb text = darkest(drawn);
        // The text must stay blue whether or not it is selected.
        EXPECT_TRUE(qBlue(text) > 200 && qRed(text) < 80 && qGreen(text) < 80) << std::hex << text;
        // The translucent selection tints what lies behind the text.
        EXPECT_EQ(tinted(drawn), selected);
    }
}

}  // namespace
