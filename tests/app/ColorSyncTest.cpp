#include "ColorFixture.h"

#include "services/AdjustColor.h"

using namespace colortest;

namespace {

const std::vector<TAlphaColor> kPixels = {0xFF808080, 0xFF102030, 0x00000000, 0x80402010, 0xFFFFFFFF, 0xFF000000};

// Runs every case under a full stop and under a comma as decimal separator.
class ColorSyncTest : public ColorFixture, public ::testing::WithParamInterface<char16_t> {
protected:
    void SetUp() override
    {
        openWindow(QChar(GetParam()), kPixels);
        ASSERT_TRUE(form->ColorAdjRB->IsChecked());
    }

    // A number text in the window's regional format.
    static QString local(const char* text)
    {
        return QString::fromLatin1(text).replace(u'.', QChar(GetParam()));
    }

    QStringList offsetTexts() const { return {form->REdit->Text(), form->GEdit->Text(), form->BEdit->Text()}; }
    std::vector<float> offsets() const
    {
        return {form->RTrackBar->Value(), form->GTrackBar->Value(), form->BTrackBar->Value()};
    }

    // The preview must always be the selected bitmap adjusted by the sliders.
    void expectPreviewFollowsSliders()
    {
        std::vector<TAlphaColor> expected = kPixels;
        for (TAlphaColor& p : expected) {
            if (p != 0)
                p = AdjustColor(p, form->RTrackBar->Value(), form->GTrackBar->Value(), form->BTrackBar->Value());
        }
        EXPECT_EQ(preview(), expected);
        EXPECT_EQ(form->ColorPanel1->Color(),
                  TMainForm::PanelColor(form->RTrackBar->Value(), form->GTrackBar->Value(), form->BTrackBar->Value()));
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Separators, ColorSyncTest, ::testing::Values(u'.', u','),
                         [](const auto& info) { return info.param == u'.' ? "FullStop" : "Comma"; });

TEST_P(ColorSyncTest, OpeningShowsTheOffsets)
{
    EXPECT_EQ(offsetTexts(), QStringList({local("0.00"), local("0.00"), local("0.00")}));
    EXPECT_EQ(form->ColorPanel1->Color(), 0xFF808080u);
}

// A clamped offset is written back in the form every box shows; a text that
// is no number stays, marked, its hint naming the offset used instead.
TEST_P(ColorSyncTest, TypedOffsetsAreClampedOrKeptAsTyped)
{
    const struct {
        const char* typed;
        float offset;
        const char* shown;  // after the keystroke; nullptr: as typed
        bool marked;
    } cases[] = {
        {"200", 128.0f, "128.00", false},
        {"-300", -127.0f, "-127.00", false},
        {"12.5", 12.5f, nullptr, false},
        {"abc", 0.0f, nullptr, true},
        {"", 0.0f, nullptr, true},
        {"-127", -127.0f, nullptr, false},
        {"127.5", 127.5f, nullptr, false},
        {"1e3", 128.0f, "128.00", false},
        {"1e999", 128.0f, "128.00", false},  // beyond the double range: clamped like 1e3
        {"nan", 0.0f, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form->RTrackBar->SetValue(40);
        const quint64 start = recolourings();
        const QString typed = local(c.typed);
        form->REdit->SetText(typed);
        EXPECT_EQ(form->RTrackBar->Value(), c.offset);
        EXPECT_EQ(form->REdit->Text(), c.shown ? local(c.shown) : typed);
        EXPECT_EQ(form->REdit->Marked(), c.marked);
        EXPECT_EQ(form->REdit->Hint(), c.marked ? "\"" + typed + "\" is not a number; the offset used is " +
                                                      local("0.00") + "."
                                                : QString());
        EXPECT_EQ(form->REdit->ShowHint(), c.marked);
        // The other boxes are read too, but hold their sliders' values.
        EXPECT_EQ(form->GEdit->Text(), local("0.00"));
        EXPECT_EQ(offsets()[1], 0.0f);
        EXPECT_EQ(recolourings() - start, c.offset == 40.0f ? 0u : 1u);
        expectPreviewFollowsSliders();
    }
}

TEST_P(ColorSyncTest, TheOtherSeparatorIsNotANumber)
{
    form->RTrackBar->SetValue(40);
    const QString other = GetParam() == u'.' ? QStringLiteral("12,5") : QStringLiteral("12.5");
    form->REdit->SetText(other);
    EXPECT_EQ(form->RTrackBar->Value(), 0.0f);
    EXPECT_EQ(form->REdit->Text(), other);
    EXPECT_TRUE(form->REdit->Marked());
    // Moving the slider shows its value and takes the mark away.
    form->RTrackBar->SetValue(3);
    EXPECT_EQ(form->REdit->Text(), local("3.00"));
    EXPECT_FALSE(form->REdit->Marked());
    EXPECT_EQ(form->REdit->Hint(), "");
}

TEST_P(ColorSyncTest, DraggingWritesAllThreeBoxesWithTwoDecimals)
{
    form->BTrackBar->SetValue(64.2f);
    EXPECT_EQ(offsetTexts(), QStringList({local("0.00"), local("0.00"), local("64.20")}));
    form->RTrackBar->SetValue(-127);
    form->GTrackBar->SetValue(12.345f);
    EXPECT_EQ(offsetTexts(), QStringList({local("-127.00"), local("12.35"), local("64.20")}));
    expectPreviewFollowsSliders();
}

TEST_P(ColorSyncTest, AKeystrokeAppliesWhatEveryBoxShows)
{
    form->BTrackBar->SetValue(64.2173f);
    EXPECT_EQ(form->BEdit->Text(), local("64.22"));
    const quint64 start = recolourings();
    form->REdit->SetText(local("10"));
    EXPECT_EQ(offsets(), (std::vector<float>{10.0f, 0.0f, 64.22f}));
    EXPECT_EQ(recolourings() - start, 2u);
    EXPECT_EQ(offsetTexts(), QStringList({local("10"), local("0.00"), local("64.22")}));
}

// The longest chain a keystroke starts: every slider moves, each recolours once.
TEST_P(ColorSyncTest, AKeystrokeRecoloursAtMostThreeTimes)
{
    // Shown as 11.00 and 21.00: typing anywhere moves these two sliders too.
    form->RTrackBar->SetValue(10.996f);
    form->GTrackBar->SetValue(20.999f);
    int panelEvents = 0;
    form->ColorPanel1->OnChange = [&panelEvents, handler = form->ColorPanel1->OnChange](TObject* sender) {
        ++panelEvents;
        handler(sender);
    };
    const quint64 start = recolourings();
    form->BEdit->SetText(local("5"));
    EXPECT_EQ(recolourings() - start, 3u);
    EXPECT_EQ(offsets(), (std::vector<float>{11.0f, 21.0f, 5.0f}));
    // The panel followed each move but never moved a slider itself.
    EXPECT_EQ(panelEvents, 3);
    EXPECT_EQ(offsetTexts(), QStringList({local("11.00"), local("21.00"), local("5")}));
    expectPreviewFollowsSliders();
}

TEST_P(ColorSyncTest, PanelChoosingPureRed)
{
    const quint64 start = recolourings();
    // The panel shows grey 808080 at hue 0; full saturation at half lightness is pure red.
    form->ColorPanel1->View()->PickSatLum(1.0f, 0.5f);
    EXPECT_EQ(offsets(), (std::vector<float>{127.0f, -127.0f, -127.0f}));
    EXPECT_EQ(offsetTexts(), QStringList({local("127.00"), local("-127.00"), local("-127.00")}));
    EXPECT_EQ(form->ColorPanel1->Color(), 0xFFFF0101u);
    EXPECT_EQ(recolourings() - start, 3u);
    expectPreviewFollowsSliders();
}

TEST_P(ColorSyncTest, PanelColourOfTheOffsets)
{
    const struct {
        float r, g, b;
        TAlphaColor color;
    } cases[] = {
        {-127, 0, 128, 0xFF0180FF},
        {127.5f, 127, -126.5f, 0xFFFFFF01},
        // The integer part of the exact sum: 128.99999994 is 128, not 129.
        {0.99999994f, -0.00001f, 0.5f, 0xFF807F80},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TMainForm::PanelColor(c.r, c.g, c.b), c.color);
        form->RTrackBar->SetValue(c.r);
        form->GTrackBar->SetValue(c.g);
        form->BTrackBar->SetValue(c.b);
        EXPECT_EQ(form->ColorPanel1->Color(), c.color);
    }
}

// Outside Color Adjust the sliders still keep the boxes and the panel in step.
TEST_P(ColorSyncTest, OtherModesKeepTheControlsInStepWithoutRecolouring)
{
    form->NoneRB->SetIsChecked(true);
    const quint64 start = recolourings();
    form->REdit->SetText(local("300"));
    EXPECT_EQ(form->RTrackBar->Value(), 128.0f);
    EXPECT_EQ(form->REdit->Text(), local("128.00"));
    EXPECT_EQ(form->ColorPanel1->Color(), 0xFFFF8080u);
    form->GTrackBar->SetValue(-1.5f);
    EXPECT_EQ(form->GEdit->Text(), local("-1.50"));
    EXPECT_EQ(recolourings(), start);
    EXPECT_EQ(preview(), kPixels);
}
