// Style Test: the window drawn from the loaded style while it is checked.

#include "WindowFixture.h"

#include "framework/render/StyleBookStyle.h"

#include <QCheckBox>
#include <QRadioButton>

namespace windowtest {
namespace {

class StyleTestTest : public WindowFixture {
protected:
    // Runs once before the suite's first test, not before each test.
    static void SetUpTestSuite() { InstallStyleBookLook(); }

    QString exported(const char* name) { return exportBuiltInStyle(dir, name); }

    // Grabs the form's widget as it is drawn now, so images taken before and after a click can be
    // compared pixel for pixel.
    QImage window() const { return form->Widget()->grab().toImage(); }
};

TEST_F(StyleTestTest, CheckingDrawsTheWindowFromTheStyleAndUncheckingRestoresIt)
{
    open(exported("win10style"));
    const QImage platform = window();
    click(form->StyleTestChk);
    ASSERT_TRUE(form->StyleTestChk->IsChecked());
    const QImage styled = window();
    EXPECT_NE(styled, platform);
    click(form->StyleTestChk);
    // The window after unchecking must match the first grab exactly, not merely resemble it.
    EXPECT_EQ(window(), platform);
}

TEST_F(StyleTestTest, OpeningAnotherStyleReturnsThePlatformLook)
{
    const QString win10 = exported("win10style");
    open(win10);
    const QImage platform = window();
    click(form->StyleTestChk);
    // Opening the same file again still counts as opening a style. The check box must clear, and
    // the window must go back to its platform pixels.
    open(win10);
    EXPECT_FALSE(form->StyleTestChk->IsChecked());
    EXPECT_EQ(window(), platform);
}

// Sums of the red and of the blue channel over a widget as drawn.
std::pair<qint64, qint64> redAndBlue(QWidget* widget)
{
    // The conversion gives qRed and qBlue one known pixel format. The sums are 64-bit because each
    // pixel adds up to 255 to them.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            red += qRed(image.pixel(x, y));
            blue += qBlue(image.pixel(x, y));
        }
    return {red, blue};
}

TEST_F(StyleTestTest, ApplyAllShowsTheRecolouredStyleAtOnce)
{
    open(exported("win10style"));
    click(form->StyleTestChk);
    const auto before = redAndBlue(form->OpenStyleButton->Widget());

    // The test expects this setting, once applied to the whole style, to raise the button's red
    // sum and lower its blue sum while Style Test stays on.
    form->RTrackBar->SetValue(50);
    click(form->ApplyAllButton);
    // The scripted dialogs record errors instead of showing them, so an empty list means Apply all
    // raised none.
    ASSERT_TRUE(dialogs->errors().isEmpty()) << dialogs->errors().join('\n').toStdString();
    ASSERT_TRUE(form->StyleTestChk->IsChecked());
    const auto after = redAndBlue(form->OpenStyleButton->Widget());
    EXPECT_GT(after.first, before.first);
    EXPECT_LT(after.second, before.second);
}

// A style whose captions are drawn 30 pixels high, the size set on the text
// parts or by font objects beside them; check boxes and radio buttons keep
// a mark 40 wide left of their text.
const int kMarkWidth = 40;
// The left margin of the text part in check boxes and radio buttons, so their caption starts 3
// pixels after the 40-wide mark.
const int kTextMargin = 3;

// With byFontObject, the 30-pixel size sits in a font object beside each text part, and the text
// parts carry none. Without it, each text part carries the size itself.
QByteArray largeFontStyle(bool byFontObject)
{
    const QString size = QStringLiteral("Font.Size = 30.000000000000000000\n");
    const QString fontObject =
        byFontObject ? QStringLiteral("    object TFontObject\n      StyleName = 'font'\n      ") + size +
                           QStringLiteral("    end\n")
                     : QString();
    const auto text = [&](int marginLeft) {
        return QStringLiteral("    object TText\n      StyleName = 'text'\n      Align = Client\n") +
               QStringLiteral("      Margins.Left = %1.000000000000000000\n").arg(marginLeft) +
               (byFontObject ? QString() : QStringLiteral("      ") + size) + QStringLiteral("    end\n");
    };
    const QString mark = QStringLiteral("    object TLayout\n      StyleName = 'background'\n      Align = Left\n"
                                        "      Size.Width = %1.000000000000000000\n"
                                        "      Size.PlatformDefault = False\n    end\n")
                             .arg(kMarkWidth);
    QString objects;
    // Buttons and labels get a text part with no margin and no mark.
    for (const char* lookup : {"buttonstyle", "labelstyle"})
        objects += QStringLiteral("  object TLayout\n    StyleName = '%1'\n").arg(QLatin1String(lookup)) + fontObject +
                   text(0) + QStringLiteral("  end\n");
    // Check boxes and radio buttons get the mark layout before a text part with margin 3.
    for (const char* lookup : {"checkboxstyle", "radiobuttonstyle"})
        objects += QStringLiteral("  object TLayout\n    StyleName = '%1'\n").arg(QLatin1String(lookup)) + fontObject +
                   mark + text(kTextMargin) + QStringLiteral("  end\n");
    // Wraps the objects in the root container that the style format needs.
    return styleText(objects);
}

// The window's buttons, check boxes and radio buttons that show a caption,
// with the room their look keeps beside it in that style.
std::vector<std::pair<TControl*, int>> captioned(TControl& parent)
{
    // Walks the whole control tree depth first. The room is 43 (40 + 3) for a check box or radio
    // button and 0 for other buttons. Children are searched even when their parent matched.
    std::vector<std::pair<TControl*, int>> found;
    for (const auto& child : parent.Controls()) {
        const QWidget* widget = child->Widget();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty()) {
            const bool marked = qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget);
            found.emplace_back(child.get(), marked ? kMarkWidth + kTextMargin : 0);
        }
        const auto inner = captioned(*child);
        found.insert(found.end(), inner.begin(), inner.end());
    }
    return found;
}

// The width the window shows the control at; a hidden one is not laid out
// and shows at its own width.
float shownWidth(const TControl& control, const TForm& form)
{
    // isVisibleTo is judged against the form, so the check holds whether or not the form itself is
    // on screen.
    return control.Widget()->isVisibleTo(form.Widget()) ? float(control.Widget()->width()) : control.Width();
}

// The bool parameter is passed to largeFontStyle and picks where the font size is set.
class StyleTestCaptionsTest : public StyleTestTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StyleTestCaptionsTest, CaptionsFitTheStylesFontAndThePlatformWidthsComeBack)
{
    // The form is shown so its controls are laid out and report the widths they are displayed at.
    form->Show();
    open(write("large.style", largeFontStyle(GetParam())));
    const auto controls = captioned(*form);
    ASSERT_FALSE(controls.empty());
    std::vector<float> platformWidths;
    // Widths are recorded before the style is applied, so they can be compared exactly after
    // unchecking.
    for (const auto& [control, room] : controls)
        platformWidths.push_back(shownWidth(*control, *form));
    const QSize platformWindow = form->Widget()->size();
    const QSize platformMinimum = form->Widget()->minimumSize();

    click(form->StyleTestChk);
    ASSERT_TRUE(form->StyleTestChk->IsChecked());
    for (const auto& [control, room] : controls) {
        SCOPED_TRACE(control->Name.toStdString());
        const QWidget* widget = control->Widget();
        ASSERT_EQ(widget->font().pixelSize(), 30);
        // TextShowMnemonic measures an '&' as a shortcut mark rather than as a character. The
        // caption plus its room, for example text + 43 for a check box, must fit the shown width.
        const int caption = widget->fontMetrics().size(Qt::TextShowMnemonic, static_cast<const QAbstractButton*>(widget)->text()).width();
        EXPECT_LE(caption + room, shownWidth(*control, *form));
    }
    // The larger captions need a wider window, and it is never narrower.
    EXPECT_GT(form->Widget()->minimumWidth(), platformMinimum.width());
    EXPECT_GE(form->Widget()->width(), form->Widget()->minimumWidth());

    // Unchecking must return every control, the window size and the minimum size to the recorded
    // platform values.
    click(form->StyleTestChk);
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i].first->Name.toStdString());
        EXPECT_EQ(shownWidth(*controls[i].first, *form), platformWidths[i]);
    }
    EXPECT_EQ(form->Widget()->size(), platformWindow);
    EXPECT_EQ(form->Widget()->minimumSize(), platformMinimum);
}

// The names test instances by where the font size is set.
INSTANTIATE_TEST_SUITE_P(FontSetBy, StyleTestCaptionsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FontObjects" : "TextParts"; });

}  // namespace
}  // namespace windowtest
