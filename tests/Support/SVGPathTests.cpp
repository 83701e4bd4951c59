#include "Support/QuenlarkWordmark.h"
#include "Support/SVGPath.h"

#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

struct Element {
    QPainterPath::ElementType type;
    double x;
    double y;
    bool operator==(const Element&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Element& element)
{
    return out << int(element.type) << "(" << element.x << ", " << element.y << ")";
}

std::vector<Element> elementsOf(const QPainterPath& path)
{
    std::vector<Element> elements;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        elements.push_back({ e.type, e.x, e.y });
    }
    return elements;
}

constexpr auto M = QPainterPath::MoveToElement;
constexpr auto L = QPainterPath::LineToElement;
constexpr auto C = QPainterPath::CurveToElement;
constexpr auto D = QPainterPath::CurveToDataElement;

struct SVGPathCase {
    const char* name;
    const char* data;
    std::vector<Element> expected;
};

class SVGPathParse : public ::testing::TestWithParam<SVGPathCase> { };

TEST_P(SVGPathParse, GivesTheElements)
{
    EXPECT_EQ(elementsOf(SVGPath::parse(QString::fromLatin1(GetParam().data))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SVGPathParse,
    ::testing::Values(
        SVGPathCase { "Empty", "", {} },
        SVGPathCase { "MoveWithLaterPairAsLine", "M 10 10 20 20", { { M, 10, 10 }, { L, 20, 20 } } },
        SVGPathCase { "MinusStartsANumber", "M0 0L10-5", { { M, 0, 0 }, { L, 10, -5 } } },
        SVGPathCase { "Exponent", "M0 0 L1e2 0", { { M, 0, 0 }, { L, 100, 0 } } },
        SVGPathCase { "NegativeExponent", "M0 0 L5e-1 0", { { M, 0, 0 }, { L, 0.5, 0 } } },
        SVGPathCase { "HorizontalVerticalClose", "M0 0 H10 V10 Z", { { M, 0, 0 }, { L, 10, 0 }, { L, 10, 10 }, { L, 0, 0 } } },
        SVGPathCase { "CurveOfSix", "M0 0 C 1 2 3 4 5 6", { { M, 0, 0 }, { C, 1, 2 }, { D, 3, 4 }, { D, 5, 6 } } },
        SVGPathCase { "CurveOfFiveAddsNothing", "M0 0 C 1 2 3 4 5", { { M, 0, 0 } } },
        SVGPathCase { "LineOfThreeTakesOnePair", "M0 0 L 1 2 3", { { M, 0, 0 }, { L, 1, 2 } } },
        SVGPathCase { "RelativeCommandIgnored", "M 3 4 l 5 5 H 7", { { M, 3, 4 }, { L, 7, 4 } } },
        SVGPathCase { "SecondFullStopStartsANumber", "M 1.5.5 L 2 2", { { M, 1.5, 0.5 }, { L, 2, 2 } } },
        SVGPathCase { "NumbersBeforeTheFirstCommandDropped", "5 5 M 1 1", { { M, 1, 1 } } },
        SVGPathCase { "LoneMinusDropped", "M - 1 2", { { M, 1, 2 } } },
        SVGPathCase { "CapitalEIsACommand", "M0 0 L1E5 6", { { M, 0, 0 } } },
        SVGPathCase { "CommasSeparate", "M1,2L3,4", { { M, 1, 2 }, { L, 3, 4 } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuenlarkWordmark, FillsItsBoxOnce)
{
    const QPainterPath& path = QuenlarkWordmark::path();
    EXPECT_EQ(&path, &QuenlarkWordmark::path());
    EXPECT_EQ(path.fillRule(), Qt::WindingFill);
    const QRectF box = path.boundingRect();
    EXPECT_GT(box.width(), 150);
    EXPECT_LE(box.right(), 170);
    EXPECT_GE(box.top(), 0);
    EXPECT_LE(box.bottom(), 68);
    // The counters of the letters stay open under the winding rule.
    EXPECT_FALSE(path.contains(QPointF(box.left() + 14, box.center().y())));
}

} // namespace
