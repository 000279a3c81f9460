#pragma once

// A window with one small image selected, whose stored pixels the test sets,
// for the colour replacement, picker and colour control tests.

#include "WindowFixture.h"

#include <vector>

namespace colortest {

using namespace fmx;

using windowtest::pixelsOf;

class ColorFixture : public windowtest::WindowFixture {
protected:
    static constexpr int kWidth = 3;
    static constexpr int kHeight = 2;

    // Opens a style with one 3 x 2 image and gives its selected bitmap these pixels.
    void openWindow(QChar decimalSeparator, const std::vector<TAlphaColor>& pixels)
    {
        makeForm(decimalSeparator);
        using windowtest::filledPng, windowtest::imageObject, windowtest::styleText;
        open(write(QStringLiteral("pic.style"),
                   styleText(imageObject(QStringLiteral("pic.png"), {{QString(), filledPng(kWidth, kHeight, Qt::black)}}))));
        ASSERT_EQ(form->ListBox1->ItemIndex(), 0) << dialogs->errors().join('\n').toStdString();

        StyleObject* object = form->StyleBook1->Style()->findChild(QStringLiteral("pic.png"));
        ASSERT_NE(object, nullptr);
        TCustomBitmapItem* item = MultiResBitmapOf(*object).ItemByScale(1, false, false);
        ASSERT_NE(item, nullptr);
        selected = &item->Bitmap();
        TBitmapMapping mapping(*selected, TMapAccess::Write);
        ASSERT_TRUE(mapping);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                mapping.Data().SetPixel(x, y, pixels[size_t(y * kWidth + x)]);
        }
    }

    std::vector<TAlphaColor> preview() const { return pixelsOf(form->ViewImage->Bitmap()); }
    // Each recolouring hands the preview new pixels once.
    quint64 recolourings() const { return form->ViewImage->Bitmap().changeCount(); }

    void press(float x, float y)
    {
        ASSERT_TRUE(form->ViewImage->OnMouseDown);
        form->ViewImage->OnMouseDown(form->ViewImage, TMouseButton::mbLeft, 0, x, y);
    }

    // The selected image's bitmap, the window's NowBitmap.
    TBitmap* selected = nullptr;
};

}  // namespace colortest
