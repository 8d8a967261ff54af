#include <gtest/gtest.h>

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "SyntheticSpread.hpp"
#include "components/SpreadComponents.hpp"

using namespace chromosome_analyze;
using namespace synthetic_spread;

namespace {

constexpr int kMinArea = 20;

std::vector<Component> judged(const cv::Mat& grey, const cv::Mat& mask, bool brightOnDark = true,
                              int minArea = kMinArea)
{
    std::vector<Component> components;
    for (const ComponentFrame& frame : spreadComponents(grey, brightOnDark, mask, minArea))
        components.push_back(frame.component());
    return components;
}

std::vector<Component> componentsOf(const Spread& spread) { return judged(spread.ink(), spread.mask()); }

// The component that holds most of `shape`.
const Component* holding(const std::vector<Component>& components, const cv::Mat& shape)
{
    const Component* best = nullptr;
    int bestShare = 0;
    for (const Component& component : components) {
        const int share = cv::countNonZero(shape(component.bbox) & component.mask);
        if (share > bestShare) {
            bestShare = share;
            best = &component;
        }
    }
    return best;
}

int countKind(const std::vector<Component>& components, ComponentKind kind)
{
    return static_cast<int>(
        std::count_if(components.begin(), components.end(), [&](const Component& c) { return c.kind == kind; }));
}

} // namespace

TEST(SpreadComponents, TouchingChromosomesAreSplitInTwo)
{
    struct Case {
        const char* name;
        Bar first;
        Bar second;
    };
    const Case cases[] = {
        {"end to end", {{40, 100}, {40, 150}}, {{41, 161}, {46, 205}}},
        {"side by side", {{120, 100}, {120, 160}}, {{131, 100}, {131, 150}}},
        {"T", {{200, 130}, {250, 130}}, {{225, 80}, {225, 119}}},
        // Together smaller than a typical chromosome, so not too large for one.
        {"short ones end to end", {{80, 100}, {80, 112}}, {{81, 123}, {81, 135}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spread spread({280, 230});
        spread.addSingles(kSingles);
        const cv::Mat first = spread.add(c.first);
        const cv::Mat second = spread.add(c.second);
        ASSERT_EQ(cv::countNonZero(first & second), 0);
        const std::vector<Component> components = componentsOf(spread);
        ASSERT_EQ(components.size(), static_cast<std::size_t>(kSingles) + 2);
        EXPECT_EQ(countKind(components, ComponentKind::Chromosome), kSingles + 2);
        const Component* a = holding(components, first);
        const Component* b = holding(components, second);
        ASSERT_TRUE(a != nullptr && b != nullptr);
        EXPECT_NE(a->id, b->id);
        // Each piece is the one chromosome: little of the other lies in it.
        EXPECT_LT(cv::countNonZero(second(a->bbox) & a->mask), cv::countNonZero(first) / 10);
        EXPECT_LT(cv::countNonZero(first(b->bbox) & b->mask), cv::countNonZero(second) / 10);
        // Dark on light, the same spread comes apart the same way.
        const cv::Mat darkOnLight = 255 - spread.ink();
        const std::vector<Component> dark = judged(darkOnLight, spread.mask(), false);
        ASSERT_EQ(dark.size(), components.size());
        for (std::size_t i = 0; i < dark.size(); ++i) {
            EXPECT_EQ(dark[i].bbox, components[i].bbox);
            EXPECT_EQ(cv::countNonZero(dark[i].mask != components[i].mask), 0);
        }
    }
}

namespace {

// The box around `bars` drawn kWidth wide, `margin` pixels more on every side.
cv::Rect around(const std::vector<Bar>& bars, int margin)
{
    cv::Rect box;
    for (const Bar& bar : bars)
        box |= cv::Rect(bar.from, bar.to + cv::Point(1, 1));
    const int grow = kWidth / 2 + margin;
    return {box.x - grow, box.y - grow, box.width + 2 * grow, box.height + 2 * grow};
}

} // namespace

TEST(SpreadComponents, ChromosomesJoinedByAHaloAreSplitApart)
{
    // A heap held together by stain that thickens towards its middle: a faint rim, a denser
    // halo, and densest between two chromosomes lying close side by side. Against the rim the
    // stain between the close pair is too deep for a gap; against the level where the pair came
    // apart from the third, it is one.
    constexpr double kRim = 50, kHalo = 100, kBetween = 140;
    constexpr int kRimWidth = 3;
    const std::vector<Bar> closePair = {{{60, 110}, {60, 170}}, {{75, 110}, {75, 170}}};
    const Bar apart{{92, 110}, {92, 170}};
    struct Case {
        const char* name;
        std::vector<Bar> rods;
    };
    const Case cases[] = {{"three rods", {closePair[0], closePair[1], apart}}, {"one rod", {closePair[0]}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spread spread({280, 230});
        spread.addSingles(kSingles);
        spread.addHalo(around(c.rods, kRimWidth), kRim);
        spread.addHalo(around(c.rods, 1), kHalo);
        if (c.rods.size() > 1)
            spread.addHalo(around(closePair, 0), kBetween);
        std::vector<cv::Mat> shapes;
        for (const Bar& rod : c.rods)
            shapes.push_back(spread.add(rod));
        const std::vector<Component> components = componentsOf(spread);
        EXPECT_EQ(countKind(components, ComponentKind::Chromosome), kSingles + static_cast<int>(c.rods.size()));
        std::vector<int> ids;
        for (const cv::Mat& shape : shapes) {
            const Component* found = holding(components, shape);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->kind, ComponentKind::Chromosome);
            ids.push_back(found->id);
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "two rods in one component";
    }
}

TEST(SpreadComponents, WhatIsNotOneChromosomeGetsItsKind)
{
    Spread spread({300, 260});
    spread.addSingles(kSingles);
    const cv::Mat crossing = spread.add({{30, 100}, {65, 135}});
    spread.add({{30, 135}, {65, 100}});
    const cv::Mat nucleus = cv::Mat::zeros(spread.ink().size(), CV_8UC1);
    cv::circle(nucleus, {200, 170}, 6 * kWidth, cv::Scalar(255), cv::FILLED);
    spread.addDisc({200, 170}, 6 * kWidth);
    cv::Mat speck = cv::Mat::zeros(spread.ink().size(), CV_8UC1);
    cv::rectangle(speck, cv::Rect(40, 220, 5, 5), cv::Scalar(255), cv::FILLED);
    spread.addDisc({42, 222}, 3);
    // Round and well under a third of a chromosome: a speck, however large against the first.
    constexpr int kDotRadius = 6;
    cv::Mat dot = cv::Mat::zeros(spread.ink().size(), CV_8UC1);
    cv::circle(dot, {100, 220}, kDotRadius, cv::Scalar(255), cv::FILLED);
    spread.addDisc({100, 220}, kDotRadius);

    const std::vector<Component> components = componentsOf(spread);
    const struct {
        const char* name;
        const cv::Mat& shape;
        ComponentKind kind;
    } expected[] = {{"two crossing chromosomes", crossing, ComponentKind::Cluster},
                    {"interphase nucleus", nucleus, ComponentKind::Nucleus},
                    {"speck", speck, ComponentKind::Debris},
                    {"round dot", dot, ComponentKind::Debris}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const Component* found = holding(components, e.shape);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->kind, e.kind) << found->bbox;
    }
    EXPECT_EQ(countKind(components, ComponentKind::Chromosome), kSingles);
}

TEST(SpreadComponents, CropAroundOneChromosomeIsThatChromosome)
{
    // With no spread to compare with, a lone chromosome stays whole and is a chromosome: a long
    // banded one, and one whose sister chromatids lie apart in an X (four arms, but two pairs
    // of sisters, each far narrower than the chromosome where they join).
    Spread banded({40, 140});
    banded.add({{20, 10}, {20, 130}});
    cv::Mat bandedInk = banded.ink().clone();
    for (int y = 30; y < 130; y += 25)
        bandedInk.rowRange(y, y + 3) = cv::max(bandedInk.rowRange(y, y + 3) / 3, kBackground); // pale bands
    Spread x({120, 140});
    for (const cv::Point tip : {cv::Point(45, 10), cv::Point(75, 10), cv::Point(42, 130), cv::Point(78, 130)})
        x.add({{60, 70}, tip});
    x.addDisc({60, 70}, kWidth);
    const struct {
        const char* name;
        cv::Mat ink;
        cv::Mat mask;
    } crops[] = {{"banded", bandedInk, banded.mask()}, {"chromatids apart", x.ink(), x.mask()}};
    for (const auto& crop : crops) {
        SCOPED_TRACE(crop.name);
        const std::vector<Component> components = judged(crop.ink, crop.mask);
        ASSERT_EQ(components.size(), 1U);
        EXPECT_EQ(components[0].kind, ComponentKind::Chromosome);
    }
}

TEST(SpreadComponents, LargeChromosomeWithAPaleBandStaysWhole)
{
    // Larger than the typical chromosome, so it is searched for gaps; the pale band across it
    // falls apart like one, but the cut runs straight across and the whole is one chromosome.
    Spread spread({300, 200});
    spread.addSingles(kSingles);
    const cv::Mat large = spread.add({{60, 90}, {60, 150}});
    cv::Mat ink = spread.ink().clone();
    ink(cv::Rect(50, 118, 21, 4)).setTo(kEdge, large(cv::Rect(50, 118, 21, 4)));
    const std::vector<Component> components = judged(ink, spread.mask());
    EXPECT_EQ(components.size(), static_cast<std::size_t>(kSingles) + 1);
    const Component* found = holding(components, large);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, ComponentKind::Chromosome);
    EXPECT_EQ(cv::countNonZero(found->mask), cv::countNonZero(large));
}

namespace {

// `rods` held together by a halo of stain `haloMargin` wide round them; their shapes.
std::vector<cv::Mat> addHeap(Spread& spread, const std::vector<Bar>& rods, int haloMargin)
{
    constexpr double kHaloLevel = 100;
    spread.addHalo(around(rods, haloMargin), kHaloLevel);
    std::vector<cv::Mat> shapes;
    for (const Bar& rod : rods)
        shapes.push_back(spread.add(rod));
    return shapes;
}

// The components holding `shapes`, one each: none missing, no two shapes in one.
std::vector<const Component*> holdingApart(const std::vector<Component>& components, const std::vector<cv::Mat>& shapes)
{
    std::vector<const Component*> found;
    std::vector<int> ids;
    for (const cv::Mat& shape : shapes) {
        const Component* holder = holding(components, shape);
        EXPECT_NE(holder, nullptr);
        if (holder == nullptr)
            continue;
        found.push_back(holder);
        ids.push_back(holder->id);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "two rods in one component";
    return found;
}

} // namespace

TEST(SpreadComponents, SpecksDoNotSetTheWidthThatSplitPiecesAreJudgedBy)
{
    // A spread whose chromosomes all lie in one heap held together by stain, beside specks that
    // outnumber the components: the pieces the split leaves are judged against the width of the
    // pieces, which the chromosomes set, not against the specks'.
    constexpr int kRods = 8, kSpecks = 6, kSpeckRadius = 3;
    std::vector<Bar> rods;
    for (int i = 0; i < kRods; ++i)
        rods.push_back({{40 + 20 * i, 90}, {40 + 20 * i, 150}});
    Spread spread({260, 240});
    const std::vector<cv::Mat> shapes = addHeap(spread, rods, 2);
    for (int i = 0; i < kSpecks; ++i)
        spread.addDisc({30 + 35 * i, 210}, kSpeckRadius);
    const std::vector<Component> components = componentsOf(spread);
    for (const Component* found : holdingApart(components, shapes))
        EXPECT_EQ(found->kind, ComponentKind::Chromosome) << found->bbox;
}

TEST(SpreadComponents, HeapTooLargeForTheSpecksWidthIsSplitByItsCores)
{
    // No chromosome lies apart: they all lie in one wide halo of stain, beside specks that set
    // the components' width so small that the heap would be far too large to search. The
    // chromosomes the heap's own cores show set the width it is split by, and the specks, more
    // than the pieces, do not set the width the pieces are judged by.
    constexpr int kColumns = 8, kRows = 4, kSpecks = 40, kSpeckRadius = 1, kSpeckArea = 4;
    std::vector<Bar> rods;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            rods.push_back({{30 + 40 * column, 30 + 75 * row}, {30 + 40 * column, 80 + 75 * row}});
    Spread spread({350, 360});
    const std::vector<cv::Mat> shapes = addHeap(spread, rods, 12);
    for (int i = 0; i < kSpecks; ++i)
        spread.addDisc({10 + 8 * i, 345}, kSpeckRadius);
    const std::vector<Component> components = judged(spread.ink(), spread.mask(), true, kSpeckArea);
    for (const Component* found : holdingApart(components, shapes))
        EXPECT_EQ(found->kind, ComponentKind::Chromosome) << found->bbox;
}
