/*
 * Checks that BuildImageCatalogue turns the MultiResBitmap items of a style's image objects into
 * "name=scale" entries that point back at their object. Entries come in child order, then item
 * order. Scales are written with the given decimal separator, and a null root gives an empty list.
 */
#include "services/ImageCatalogue.h"

#include <gtest/gtest.h>

using namespace fmx;

namespace {

// Adds a child of the given class with that StyleName and one MultiResBitmap item per scale; a
// missing scale leaves its item without a Scale property.
StyleObject& addImage(StyleObject& parent, const char* className, const char* styleName, std::vector<std::optional<FloatValue>> scales)
{
    auto& image = parent.addChild(std::make_unique<StyleObject>(QString::fromLatin1(className)));
    image.setProperty(QStringLiteral("StyleName"), QString::fromLatin1(styleName));
    CollectionValue items;
    for (const auto& scale : scales) {
        CollectionItem item;
        if (scale)
            item.set(QStringLiteral("Scale"), *scale);
        items.items.push_back(item);
    }
    image.setProperty(QStringLiteral("MultiResBitmap"), items);
    return image;
}

FloatValue single(float scale) { return {scale, FloatType::Single}; }

QStringList texts(const std::vector<CatalogueEntry>& entries)
{
    QStringList list;
    for (const auto& e : entries)
        list << e.text;
    return list;
}

}  // namespace

TEST(ImageCatalogue, ListsPngImagesInChildAndCollectionOrder)
{
    StyleObject root(QStringLiteral("TStyleContainer"));
    // The item without a Scale is listed with scale 1.
    auto& first = addImage(root, "TImage", "Win style.png", {single(2), single(1.5f), std::nullopt});
    addImage(root, "TImage", "aniindicatorstyle", {single(1)});
    addImage(root, "TLayout", "layout.png", {});
    auto& nested = addImage(root, "TImage", "upper.PNG", {single(1)});
    addImage(nested, "TImage", "nested.png", {single(1)});
    // 1.1f is listed as 1.10000002384186, the single-precision value printed to 15 significant
    // digits.
    auto& third = addImage(root, "TAcmeImage", "a.png.bak", {single(1.1f), {FloatValue{3.0L}}});

    const auto entries = BuildImageCatalogue(&root, TFormatSettings{u'.'});
    EXPECT_EQ(texts(entries).join(u'|'), QStringLiteral("Win style.png=2|Win style.png=1.5|Win style.png=1|"
                                                        "a.png.bak=1.10000002384186|a.png.bak=3"));
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].image, &first);
    EXPECT_EQ(entries[4].image, &third);

    EXPECT_EQ(BuildImageCatalogue(&root, TFormatSettings{u','})[1].text, QStringLiteral("Win style.png=1,5"));
    EXPECT_TRUE(BuildImageCatalogue(nullptr, TFormatSettings{}).empty());
}
