/*
 * Tests the in-memory style tree. A dotted property name becomes a nested SubObject that stays
 * where its head first appeared, and names are looked up without regard to case. clone gives a
 * deep copy whose children point at the copy as their parent, and it compares equal with sameAs
 * until either side changes.
 */
#include "framework/style/StyleTree.h"

#include <gtest/gtest.h>

using namespace fmx;

TEST(StyleTree, DottedPathsNestAndKeepFirstPosition)
{
    StyleObject o(QStringLiteral("TRectangle"));
    o.setProperty(QStringLiteral("Fill.Color"), Ident{QStringLiteral("claRed")});
    o.setProperty(QStringLiteral("Width"), qint64{10});
    o.setProperty(QStringLiteral("Fill.Kind"), Ident{QStringLiteral("Solid")});

    ASSERT_EQ(o.properties.size(), 2u);
    EXPECT_EQ(o.properties[0].name, QStringLiteral("Fill"));
    const auto* fill = o.properties[0].value.as<SubObject>();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->properties.size(), 2u);
    EXPECT_EQ(*o.property(QStringLiteral("fill.kind")), Value(Ident{QStringLiteral("Solid")}));
    EXPECT_TRUE(removeProperty(o.properties, QStringLiteral("Fill.Color")));
    EXPECT_EQ(o.property(QStringLiteral("Fill.Color")), nullptr);
}

TEST(StyleTree, CloneIsDeepAndEqual)
{
    StyleObject root(QStringLiteral("TStyleContainer"));
    auto& image = root.addChild(std::make_unique<StyleObject>(QStringLiteral("TImage"), QStringLiteral("a")));
    image.setProperty(QStringLiteral("StyleName"), QStringLiteral("a.png"));
    auto copy = root.clone();
    EXPECT_TRUE(copy->sameAs(root));
    EXPECT_EQ(copy->child(0)->parent(), copy.get());
    // findChild matches the StyleName property "a.png", not the object name "a", and ignores case.
    EXPECT_EQ(root.findChild(QStringLiteral("A.PNG")), &image);
    copy->child(0)->setProperty(QStringLiteral("StyleName"), QStringLiteral("b.png"));
    EXPECT_FALSE(copy->sameAs(root));
}
