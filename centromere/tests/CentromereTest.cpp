/*
 * Exercises a library that looks for two candidate points along a chromosome's axis, using small
 * synthetic images whose profiles can be worked out by hand. A builder turns a list of columns
 * into grey image, mask and axis; a runner feeds these to a fresh object and gathers status,
 * outputs and messages for the test to compare. The result structs start with marker values, so
 * the same helpers can show that a failing call wrote nothing. Several tests build the object
 * themselves, because they call it repeatedly or ask it for the profiles of its last search.
 * Images are shared between the inputs and the object, and some tests depend on this to change
 * pixels between calls.
 */
#include <centromere/Centromere.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Texts = std::deque<std::string>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Flat weights (sigma 10) that reach past the tallest column below.
constexpr double kSigma = 10.0;
// A mean of 0 puts the peak of the density on the axis pixel, so weights fall with distance. With
// sigma 10 they fall slowly: rank 3 still has about 96% of the weight of rank 0.
constexpr double kMean = 0.0;
constexpr int kMaxOffset = 6;

// Row 6 of 13 leaves six rows on either side, as many as kMaxOffset, so the image border does not
// cut a walk short before the weights run out.
constexpr int kAxisRow = 6;
constexpr int kRows = 13;
constexpr uchar kBackgroundGrey = 100;

// One interior column of a straight chromosome: mask rows above and below the axis, and its grey.
struct Column {
    // Neither count may exceed 6, or the mask range built from it would leave the 13 rows. The
    // axis pixel itself is not counted, so {0, 0} is a run of one pixel.
    int up;
    int down;
    uchar grey;
};

// Arguments for one object, with defaults that pass validation. Copying this struct copies the
// cv::Mat headers only: both copies share pixels, so writing through one with setTo shows in the
// other, while assigning a new image does not.
struct Inputs {
    cv::Mat grey;
    cv::Mat mask;
    std::vector<cv::Point> axis;
    int windowPercent = 0;
    double sigma = kSigma;
    double mean = kMean;
    int maxOffset = kMaxOffset;
};

// A chromosome lying along row kAxisRow with one axis point per image column. Profile entry j is
// sampled at column j + 1, a vertical run of up + down + 1 pixels in the column's grey; the two end
// columns are never sampled.
Inputs straightChromosome(const std::vector<Column>& columns, int windowPercent)
{
    // Two extra columns hold the first and last axis points. They serve only as neighbours that
    // give the interior points a direction, which is why n columns give n + 2 axis points and n
    // profile entries.
    const int width = static_cast<int>(columns.size()) + 2;
    cv::Mat_<uchar> grey(kRows, width, uchar(0));
    cv::Mat_<uchar> mask(kRows, width, uchar(0));
    for (std::size_t j = 0; j < columns.size(); ++j) {
        const int x = static_cast<int>(j) + 1;
        // The whole column gets the grey; the mask alone decides how much of it is sampled.
        grey.col(x).setTo(columns[j].grey);
        // The end of rowRange is exclusive, hence the + 1. For {3, 2} the range is 3 to 9, which
        // sets rows 3 to 8: six pixels, five unit steps, width 5.
        mask.col(x).rowRange(kAxisRow - columns[j].up, kAxisRow + columns[j].down + 1).setTo(255);
    }
    Inputs inputs;
    inputs.grey = grey;
    inputs.mask = mask;
    for (int x = 0; x < width; ++x) {
        // The neighbours of each interior point lie left and right of it on the same row, so the
        // axis direction is (1, 0), the normal is vertical, and a cross-section stays within one
        // column.
        inputs.axis.emplace_back(x, kAxisRow);
    }
    inputs.windowPercent = windowPercent;
    return inputs;
}

// The lengths (4, 2, 2, 5) with greys chosen so that the combined profile orders as (10, 8, 9, 12)
// does: lowest at entry 1, then 2, 0, 3. Entries 1 and 2 share the smallest length.
Inputs workedExample(int windowPercent)
{
    // With these weights the means are about 7.9, 3.2, 3.6 and 9.8. Adding 5 * width / 9.8 gives
    // combined values of about 9.9, 4.2, 4.6 and 12.4.
    return straightChromosome({{2, 2, 200}, {1, 1, 80}, {1, 1, 90}, {3, 2, 250}}, windowPercent);
}

// The initial values are ones a search would not report: points off the image and negative
// percentages. An output that still holds them was not written.
struct Results {
    int status = 0;
    cv::Point firstPoint{-99, -99};
    cv::Point secondPoint{-99, -99};
    double firstConfidence = -1.0;
    double secondConfidence = -1.0;
    double ranking = -1.0;
    MessageQueue messages;
};

// Builds a new object for each call, so no messages or search record carry over from one run to
// the next. The messages are fetched whatever the status, since failing cases check them too.
Results run(const Inputs& inputs)
{
    Centromere centromere(inputs.grey, inputs.mask, inputs.axis, inputs.windowPercent, inputs.sigma, inputs.mean,
                          inputs.maxOffset);
    // The outputs are passed by reference with their marker values still in place, which is what
    // lets expectOutputsUntouched work on the returned struct.
    Results results;
    results.status = centromere.getCentromerePoints(results.firstPoint, results.secondPoint, results.firstConfidence,
                                                    results.secondConfidence, results.ranking);
    centromere.getMsgQueue(results.messages);
    return results;
}

// Compares with a default-constructed Results, so the marker values are written down in one place.
// Status and messages are left out because a failing call is expected to set both.
void expectOutputsUntouched(const Results& results)
{
    // Must stay default-constructed: its members are the reference values.
    const Results fresh;
    EXPECT_EQ(results.firstPoint, fresh.firstPoint);
    EXPECT_EQ(results.secondPoint, fresh.secondPoint);
    EXPECT_EQ(results.firstConfidence, fresh.firstConfidence);
    EXPECT_EQ(results.secondConfidence, fresh.secondConfidence);
    EXPECT_EQ(results.ranking, fresh.ranking);
}

} // namespace

// Checks the weight table for valid settings, including a single entry for maxOffset 0, and
// expects an empty table for settings that have no density or no offsets.
TEST(Centromere, GaussTableSamplesTheNormalDensity)
{
    struct Case {
        const char* name;
        double sigma;
        double mean;
        int maxOffset;
        std::vector<double> expected;
    };
    // maxOffset is inclusive: 2 gives the three offsets 0, 1 and 2. In the one-entry case the
    // density is taken half a unit from its mean, at z = (0 - 0.5) / 2 = -0.25.
    const Case cases[] = {
        {"standard normal at 0, 1, 2", 1.0, 0.0, 2, {0.3989422804014327, 0.24197072451914337, 0.05399096651318806}},
        {"one entry", 2.0, 0.5, 0, {0.19333405840142465}},
        {"negative maxOffset", 1.0, 0.0, -1, {}},
        {"zero sigma", 0.0, 0.0, 2, {}},
        {"negative sigma", -1.0, 0.0, 2, {}},
        {"NaN sigma", kNaN, 0.0, 2, {}},
        {"infinite sigma", kInfinity, 0.0, 2, {}},
    };
    // The object's own sigma is 0, so a table that matches the expected values must come from the
    // arguments of getGauss and not from the constructor's settings.
    Centromere centromere(cv::Mat(), cv::Mat(), {}, 0, 0.0, 0.0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> weights = Centromere::gaussWeights(c.sigma, c.mean, c.maxOffset);
        // Stops the test on a size mismatch, as the loop below indexes both lists by the same
        // offset.
        ASSERT_EQ(weights.size(), c.expected.size());
        for (std::size_t i = 0; i < weights.size(); ++i) {
            // Neighbouring doubles near 0.399 are about 5.6e-17 apart, so the tolerance allows the
            // largest entry to be off by a single step.
            EXPECT_NEAR(weights[i], c.expected[i], 1e-16) << "offset " << i;
        }
        EXPECT_EQ(centromere.getGauss(c.sigma, c.mean, c.maxOffset), weights);
    }
}

// The members of Centromere in version 1. Hosts built against that header allocate the object
// themselves, so the class may never grow or move a member.
struct CentromereLayoutOfVersion1 {
    cv::Mat greyImage;
    cv::Mat maskImage;
    std::vector<cv::Point> axisPoints;
    double gaussSigma;
    double gaussMean;
    int maxOffset;
    int windowPercent;
    // Held by value, so the size of MessageQueue is part of the size of the object, and a change
    // to it also moves the three members that follow.
    MessageQueue msgQueue;
    int firstIndex;
    int secondIndex;
    double rankingScore;
};

TEST(Centromere, LayoutStaysThatOfVersion1)
{
    // Both sides are compiled with the current cv::Mat and MessageQueue, so growth inside either
    // changes both alike. The fixed number below catches that case on the platform it applies to.
    EXPECT_EQ(sizeof(Centromere), sizeof(CentromereLayoutOfVersion1));
    EXPECT_EQ(alignof(Centromere), alignof(CentromereLayoutOfVersion1));
#if defined(__x86_64__) && defined(__GLIBCXX__)
    // As measured on version 1's build for this platform.
    EXPECT_EQ(sizeof(Centromere), 576U);
#endif
}

// Follows one search from images to outputs, with the numbers traced at each expectation.
TEST(Centromere, WorkedExampleReportsSampledPointsAndFullProfileRanking)
{
    const Inputs inputs = workedExample(50);
    const Results results = run(inputs);
    ASSERT_EQ(results.status, Centromere::kSuccess);

    // k = 1 is sampled at axis point 2. Half window 1 removes entries 0 and 1; the second candidate is
    // entry 0 of what is left, entry 2 of the full profile, sampled at axis point 3.
    EXPECT_EQ(results.firstPoint, inputs.axis[2]);
    // The position in the shortened list is 0, so the number of entries removed before it, 2, has
    // to be added back before the axis point is looked up.
    EXPECT_EQ(results.secondPoint, inputs.axis[3]);
    // Both minima at k, the smallest length twice: 100 / (0.51 * 2).
    EXPECT_NEAR(results.firstConfidence, 100 / 1.02, 1e-9);
    // Entries 2 and 3 are left, with widths 2 and 5. The smallest width occurs once there, so
    // nothing divides the confidence.
    EXPECT_NEAR(results.secondConfidence, 100.0, 1e-9);
    // The entries 1 and 2 are one apart, measured against the 6 axis points rather than the 4
    // profile entries.
    EXPECT_NEAR(results.ranking, 1.0 / 6 * 100, 1e-9);
    EXPECT_TRUE(results.messages.getAll().empty());
}

namespace {

// The lists start with one element of -1 instead of empty. A failing call that cleared them would
// be noticed, and so would a successful call that appended, since it would return five entries
// where four are expected.
struct SearchProfiles {
    int status = 0;
    std::vector<double> widths{-1.0};
    std::vector<double> means{-1.0};
    std::vector<double> combined{-1.0};
    int firstEntry = -99;
    int secondEntry = -99;
};

// Takes the object by const reference, so this compiles only as long as asking for the profiles is
// a const operation.
SearchProfiles searchProfilesOf(const Centromere& centromere)
{
    SearchProfiles profiles;
    profiles.status = centromere.getSearchProfiles(profiles.widths, profiles.means, profiles.combined,
                                                   profiles.firstEntry, profiles.secondEntry);
    return profiles;
}

// Leaves the status out: it differs from the default whenever the request was refused.
void expectProfilesUntouched(const SearchProfiles& profiles)
{
    const SearchProfiles fresh;
    EXPECT_EQ(profiles.widths, fresh.widths);
    EXPECT_EQ(profiles.means, fresh.means);
    EXPECT_EQ(profiles.combined, fresh.combined);
    EXPECT_EQ(profiles.firstEntry, fresh.firstEntry);
    EXPECT_EQ(profiles.secondEntry, fresh.secondEntry);
}

// The worked example's profiles worked out from its columns: a vertical run of up + down + 1
// pixels has width up + down; its mean sums grey times the normal density of each pixel's rank,
// from the top down, and divides by the pixel count.
SearchProfiles workedExampleProfiles()
{
    // Must list the same columns as workedExample, since the expected profiles are computed from
    // this copy and not from the images.
    const Column columns[] = {{2, 2, 200}, {1, 1, 80}, {1, 1, 90}, {3, 2, 250}};
    // The normal density with mean 0, written out here so that the expected values do not depend
    // on the library's own table. acos(-1) supplies pi.
    const auto weight = [](int rank) {
        const double z = rank / kSigma;
        return std::exp(-0.5 * z * z) / (kSigma * std::sqrt(2.0 * std::acos(-1.0)));
    };
    SearchProfiles expected;
    expected.widths.clear();
    expected.means.clear();
    expected.combined.clear();
    for (const Column& column : columns) {
        // The sum runs from the farthest pixel above the axis, through the axis pixel, to the
        // farthest below. This is the order in which the sampler adds, so the rounding follows the
        // same path.
        double sum = 0.0;
        for (int rank = column.up; rank >= 1; --rank) {
            sum += column.grey * weight(rank);
        }
        sum += column.grey * weight(0);
        for (int rank = 1; rank <= column.down; ++rank) {
            sum += column.grey * weight(rank);
        }
        // Four steps of length 1 join five pixels in a vertical run, so the width is one less than
        // the pixel count used for the mean.
        expected.widths.push_back(column.up + column.down);
        expected.means.push_back(sum / (column.up + column.down + 1));
    }
    // Both maxima belong to the last column, which is the widest (3 + 2) and has the largest mean.
    // Changing the columns means checking that this still holds.
    const double maxWidth = 5.0;
    const double maxMean = expected.means[3];
    for (std::size_t j = 0; j < expected.widths.size(); ++j) {
        // The width is scaled by the ratio of the two maxima before the mean is added. For entry 1
        // this is 5 * 2 / 9.82 + 3.18, about 4.20.
        expected.combined.push_back(maxWidth * expected.widths[j] / maxMean + expected.means[j]);
    }
    // The smallest combined value is at entry 1. The second entry holds for a window of 50%, which
    // removes entries 0 and 1 and leaves 2 as the lowest; another window may need another value.
    expected.firstEntry = 1;
    expected.secondEntry = 2;
    return expected;
}

// Checks the status of the first argument only, so `expected` may be a hand-built struct. A failed
// ASSERT leaves just this helper, and the calling test goes on.
void expectProfiles(const SearchProfiles& profiles, const SearchProfiles& expected)
{
    ASSERT_EQ(profiles.status, Centromere::kSuccess);
    // The sizes are settled before the loop, which indexes all three lists by the length of the
    // expected widths.
    ASSERT_EQ(profiles.widths.size(), expected.widths.size());
    ASSERT_EQ(profiles.means.size(), expected.means.size());
    ASSERT_EQ(profiles.combined.size(), expected.combined.size());
    for (std::size_t j = 0; j < expected.widths.size(); ++j) {
        SCOPED_TRACE("entry " + std::to_string(j));
        // Widths here are sums of steps of length 1, which doubles hold exactly. Means and
        // combined values involve rounded weights and divisions, so those are compared within a
        // few representable steps.
        EXPECT_EQ(profiles.widths[j], expected.widths[j]);
        EXPECT_DOUBLE_EQ(profiles.means[j], expected.means[j]);
        EXPECT_DOUBLE_EQ(profiles.combined[j], expected.combined[j]);
    }
    EXPECT_EQ(profiles.firstEntry, expected.firstEntry);
    EXPECT_EQ(profiles.secondEntry, expected.secondEntry);
}

} // namespace

// Checks the profiles against values computed independently and ties them to the points reported
// by the same search.
TEST(Centromere, SearchProfilesAreWhatTheSearchSaw)
{
    const Inputs inputs = workedExample(50);
    // Built here and not through run(), which drops its object: the profiles can only be asked of
    // the object that searched.
    Centromere centromere(inputs.grey, inputs.mask, inputs.axis, inputs.windowPercent, inputs.sigma, inputs.mean,
                          inputs.maxOffset);
    Results results;
    ASSERT_EQ(centromere.getCentromerePoints(results.firstPoint, results.secondPoint, results.firstConfidence,
                                             results.secondConfidence, results.ranking),
              Centromere::kSuccess);
    const SearchProfiles profiles = searchProfilesOf(centromere);
    expectProfiles(profiles, workedExampleProfiles());
    // The entries are those of the reported points, and the lists replace what the caller held.
    EXPECT_EQ(results.firstPoint, inputs.axis[static_cast<std::size_t>(profiles.firstEntry + 1)]);
    // Entry j is sampled at axis point j + 1, because the first axis point has no predecessor and
    // gets no entry.
    EXPECT_EQ(results.secondPoint, inputs.axis[static_cast<std::size_t>(profiles.secondEntry + 1)]);
    // Asking again changes nothing, the messages included.
    expectProfiles(searchProfilesOf(centromere), profiles);
    centromere.getMsgQueue(results.messages);
    EXPECT_TRUE(results.messages.getAll().empty());
}

// Covers the states in which no successful search is on record: none made yet, the last one failed
// after sampling, or the last one was rejected beforehand. The request must then return
// kErrorNoSearch and write nothing.
TEST(Centromere, SearchProfilesNeedASuccessfulSearch)
{
    struct Case {
        const char* name;
        // Receives the inputs as well as the object, so that a case can change the shared pixels
        // between two searches.
        std::function<void(Centromere&, Inputs&)> calls;
    };
    // Runs a search for its status alone; the outputs are dropped.
    const auto search = [](Centromere& centromere) {
        Results results;
        return centromere.getCentromerePoints(results.firstPoint, results.secondPoint, results.firstConfidence,
                                              results.secondConfidence, results.ranking);
    };
    const Case cases[] = {
        {"no search yet", [](Centromere&, Inputs&) {}},
        {"a failed search",
         [&](Centromere& centromere, Inputs& inputs) {
             // Written in place on purpose. Assigning a new image to inputs.grey would leave the
             // object with the pixels it already holds.
             inputs.grey.setTo(0);
             EXPECT_EQ(search(centromere), Centromere::kErrorNoCandidate);
         }},
        {"a failure after a success",
         [&](Centromere& centromere, Inputs& inputs) {
             EXPECT_EQ(search(centromere), Centromere::kSuccess);
             // Blackening after a success makes the second search fail on the same object, which
             // shows that the earlier record does not survive.
             inputs.grey.setTo(0);
             EXPECT_EQ(search(centromere), Centromere::kErrorNoCandidate);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from newly built images, as some of them blacken the pixels.
        Inputs inputs = workedExample(50);
        Centromere centromere(inputs.grey, inputs.mask, inputs.axis, inputs.windowPercent, inputs.sigma, inputs.mean,
                              inputs.maxOffset);
        c.calls(centromere, inputs);
        const SearchProfiles profiles = searchProfilesOf(centromere);
        EXPECT_EQ(profiles.status, Centromere::kErrorNoSearch);
        expectProfilesUntouched(profiles);
    }

    // A search that fails before sampling also clears the record.
    Inputs rejected = workedExample(-1);
    Centromere centromere(rejected.grey, rejected.mask, rejected.axis, rejected.windowPercent, rejected.sigma,
                          rejected.mean, rejected.maxOffset);
    EXPECT_EQ(search(centromere), Centromere::kErrorInvalidWindow);
    EXPECT_EQ(searchProfilesOf(centromere).status, Centromere::kErrorNoSearch);
}

// The opposite order of the case above: a failure must not keep a later success from being
// recorded.
TEST(Centromere, SearchProfilesFollowASuccessAfterAFailure)
{
    Inputs inputs = workedExample(50);
    // clone copies the pixels. A plain assignment would share them, and the setTo below would
    // blacken the saved image too.
    const cv::Mat grey = inputs.grey.clone();
    inputs.grey.setTo(0);
    Centromere centromere(inputs.grey, inputs.mask, inputs.axis, inputs.windowPercent, inputs.sigma, inputs.mean,
                          inputs.maxOffset);
    Results results;
    ASSERT_EQ(centromere.getCentromerePoints(results.firstPoint, results.secondPoint, results.firstConfidence,
                                             results.secondConfidence, results.ranking),
              Centromere::kErrorNoCandidate);
    grey.copyTo(inputs.grey); // the object shares these pixels
    ASSERT_EQ(centromere.getCentromerePoints(results.firstPoint, results.secondPoint, results.firstConfidence,
                                             results.secondConfidence, results.ranking),
              Centromere::kSuccess);
    expectProfiles(searchProfilesOf(centromere), workedExampleProfiles());
}

TEST(Centromere, HugeMaxOffsetGivesTheResultsOfAReachableOne)
{
    // Offsets past the images' extent are never reached; the largest int must neither allocate a
    // table for every offset nor change a result.
    Inputs reachable = workedExample(50);
    // 6 columns plus 13 rows gives 19, more unit steps than a walk can take inside the image, so
    // the table is already longer than needed.
    reachable.maxOffset = reachable.grey.cols + reachable.grey.rows;
    Inputs huge = reachable;
    // A table with an entry for each offset up to this value would hold 2^31 doubles, or 16 GiB.
    huge.maxOffset = std::numeric_limits<int>::max();

    const Results expected = run(reachable);
    const Results results = run(huge);
    ASSERT_EQ(results.status, Centromere::kSuccess);
    // Compared exactly, not within a tolerance: both runs should use the same weights for the same
    // pixels and so round alike.
    EXPECT_EQ(results.firstPoint, expected.firstPoint);
    EXPECT_EQ(results.secondPoint, expected.secondPoint);
    EXPECT_EQ(results.firstConfidence, expected.firstConfidence);
    EXPECT_EQ(results.secondConfidence, expected.secondConfidence);
    EXPECT_EQ(results.ranking, expected.ranking);
}

// The window is entries times percent, rounded, then halved and rounded again, with halves going
// to the even number each time. With half window h the entries k - h to k + h - 1 are removed, so
// the range reaches one entry less to the right. For 25 entries at 10% and k = 12, h is 1: entries
// 11 and 12 go and 13 stays.
TEST(Centromere, ExclusionWindowRoundsHalvesToEvenAndClipsAtTheEnds)
{
    struct Case {
        const char* name;
        int entries;
        int windowPercent;
        std::vector<std::pair<int, uchar>> darkEntries; // others kBackgroundGrey
        int first;
        int second;  // position in the full profile
        int removed; // entries left out for the second candidate
    };
    // The darkest entries lie at k and to its right, getting lighter: the second candidate is the
    // first of them that the window leaves.
    const std::vector<std::pair<int, uchar>> darkFrom12 = {{12, 10}, {13, 20}, {14, 30}, {15, 40}};
    // In the clipped cases 20 x 30% = 6 gives a half window of 3. Around k = 1 the range -2 to 3
    // shrinks to 0 to 3; around k = 19 the range 16 to 21 shrinks to 16 to 19. Four entries go
    // each time instead of six.
    const Case cases[] = {
        {"25 x 10% = 2.5 rounds to 2, half 1", 25, 10, darkFrom12, 12, 13, 2},
        {"30 x 10% = 3, half 1.5 rounds to 2", 30, 10, darkFrom12, 12, 14, 4},
        {"50 x 10% = 5, half 2.5 rounds to 2", 50, 10, darkFrom12, 12, 14, 4},
        {"clipped at the start", 20, 30, {{1, 10}, {0, 20}, {4, 30}, {5, 40}}, 1, 4, 4},
        {"clipped at the end", 20, 30, {{19, 10}, {18, 20}, {16, 25}, {15, 30}}, 19, 15, 4},
        {"second candidate before the range", 20, 20, {{10, 10}, {9, 20}, {2, 30}, {15, 40}}, 10, 2, 4},
        {"second candidate after the range", 20, 20, {{5, 10}, {6, 20}, {10, 30}}, 5, 10, 4},
        {"zero window keeps the first", 10, 0, {{4, 10}, {5, 20}}, 4, 4, 0},
        {"one entry, window rounds to 0", 1, 50, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Columns of equal height have equal widths, so the scaled width adds the same amount to
        // each entry and the grey alone decides the order.
        std::vector<Column> columns(static_cast<std::size_t>(c.entries), Column{2, 2, kBackgroundGrey});
        for (const auto& [entry, grey] : c.darkEntries) {
            columns[static_cast<std::size_t>(entry)].grey = grey;
        }
        const Inputs inputs = straightChromosome(columns, c.windowPercent);
        const Results results = run(inputs);
        ASSERT_EQ(results.status, Centromere::kSuccess);

        // Two more than the entries, for the two end points. The ranking is a percentage of this
        // number.
        const int axisCount = c.entries + 2;
        EXPECT_EQ(results.firstPoint, inputs.axis[static_cast<std::size_t>(c.first + 1)]);
        EXPECT_EQ(results.secondPoint, inputs.axis[static_cast<std::size_t>(c.second + 1)]);
        EXPECT_NEAR(results.ranking, std::abs(c.first - c.second) * 100.0 / axisCount, 1e-9);
        // Every length ties, so each confidence is divided by 0.51 times the entries it was found among.
        EXPECT_NEAR(results.firstConfidence, c.entries == 1 ? 100.0 : 100 / (0.51 * c.entries), 1e-9);
        // The second confidence is counted over the entries that remain. With 25 entries and 2
        // removed, the divisors are 0.51 * 25 = 12.75 and 0.51 * 23 = 11.73. A lone entry has no
        // tie and keeps the full 100.
        const int left = c.entries - c.removed;
        EXPECT_NEAR(results.secondConfidence, left == 1 ? 100.0 : 100 / (0.51 * left), 1e-9);
    }
}

// Guards against measuring the distance in the shortened list. There the second candidate sits at
// position 6, which would give 1 / 22, about 4.5%, instead of 5 / 22.
TEST(Centromere, RankingOfMendedExampleMeasuresTheFullProfile)
{
    // 22 axis points, k = 5, window of 20% removes 3..6, the second candidate at full position 10.
    std::vector<Column> columns(20, Column{2, 2, kBackgroundGrey});
    columns[5].grey = 10;
    columns[10].grey = 30;
    const Inputs inputs = straightChromosome(columns, 20);
    const Results results = run(inputs);
    ASSERT_EQ(results.status, Centromere::kSuccess);
    EXPECT_EQ(results.secondPoint, inputs.axis[11]);
    EXPECT_NEAR(results.ranking, 22.727272727, 1e-6);
}

// Among n equal minima the one at position n / 2, rounded down and counted from 0, is taken:
// position 1 of two or three, position 2 of four.
TEST(Centromere, EqualCombinedMinimaPickTheMiddleOne)
{
    struct Case {
        const char* name;
        std::vector<int> tied;
        int expected;
    };
    const Case cases[] = {
        {"one", {7}, 7},
        {"two pick the later", {3, 9}, 9},
        {"three pick the middle", {2, 5, 9}, 5},
        {"four pick the third", {1, 4, 6, 8}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Column> columns(10, Column{2, 2, kBackgroundGrey});
        // The tied columns share height and grey, so their combined values come from identical
        // arithmetic and are equal to the last bit.
        for (const int entry : c.tied) {
            columns[static_cast<std::size_t>(entry)].grey = 10;
        }
        const Inputs inputs = straightChromosome(columns, 0);
        const Results results = run(inputs);
        ASSERT_EQ(results.status, Centromere::kSuccess);
        EXPECT_EQ(results.firstPoint, inputs.axis[static_cast<std::size_t>(c.expected + 1)]);
        // A window of 0 removes nothing, so the second search sees the same list and settles the
        // tie the same way.
        EXPECT_EQ(results.secondPoint, results.firstPoint);
        EXPECT_EQ(results.ranking, 0.0);
    }
}

// The confidence is divided by 0.51 times the number of entries sharing the smallest width, but
// only when there is more than one. Three ties give 100 / 1.53, about 65.4.
TEST(Centromere, TiedSmallestLengthsDivideConfidenceBy051Each)
{
    struct Case {
        const char* name;
        std::vector<Column> columns;
        double expected;
    };
    const Column wide{2, 2, kBackgroundGrey};
    // Narrower as well as darker than the rest, so the entry with the lowest combined value also
    // has the smallest width and the confidence starts from 100 before any division.
    const Column narrowDark{1, 1, 50};
    const Case cases[] = {
        {"one smallest length", {wide, wide, narrowDark, wide, wide, wide}, 100.0},
        {"three smallest lengths", {wide, narrowDark, narrowDark, narrowDark, wide, wide}, 100 / 1.53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Results results = run(straightChromosome(c.columns, 0));
        ASSERT_EQ(results.status, Centromere::kSuccess);
        EXPECT_NEAR(results.firstConfidence, c.expected, 1e-9);
        // With no window the second candidate is drawn from the full list, so the same number of
        // ties applies to it.
        EXPECT_NEAR(results.secondConfidence, c.expected, 1e-9);
    }
}

// Each case spoils one aspect of inputs that otherwise succeed, so the status and the text can be
// put down to that change.
TEST(Centromere, BadInputFailsWithStatusAndMessageAndWritesNothing)
{
    struct Case {
        const char* name;
        // Works on a set of inputs made for the case alone, so it may alter pixels, replace images
        // or edit the axis freely.
        std::function<void(Inputs&)> spoil;
        int status;
        Texts errors;
    };
    const std::string invalidGreyType = "Grey image is not a two-dimensional 8-bit single-channel (CV_8UC1) image";
    const std::string invalidMaskType = "Mask image is not a two-dimensional 8-bit single-channel (CV_8UC1) image";
    // The unspoiled inputs are 6 columns by 13 rows with axis points (0, 6) to (5, 6), which
    // explains the coordinates and sizes in the expected texts.
    const Case cases[] = {
        {"empty grey image",
         [](Inputs& in) { in.grey = cv::Mat(); },
         Centromere::kErrorInvalidImages,
         {"Grey image is empty"}},
        {"empty mask image",
         [](Inputs& in) { in.mask = cv::Mat(); },
         Centromere::kErrorInvalidImages,
         {"Mask image is empty"}},
        {"colour grey image",
         [](Inputs& in) { in.grey = cv::Mat(kRows, 6, CV_8UC3, cv::Scalar::all(90)); },
         Centromere::kErrorInvalidImages,
         {invalidGreyType}},
        {"16-bit mask image",
         [](Inputs& in) { in.mask.convertTo(in.mask, CV_16U); },
         Centromere::kErrorInvalidImages,
         {invalidMaskType}},
        {"images of different sizes",
         [](Inputs& in) { in.mask = cv::Mat(kRows + 1, 6, CV_8UC1, cv::Scalar(255)); },
         Centromere::kErrorInvalidImages,
         {"Grey image and mask image differ in size"}},
        {"two axis points",
         [](Inputs& in) { in.axis.resize(2); },
         Centromere::kErrorTooFewAxisPoints,
         {"Too few axis points: 2 given, at least 3 needed"}},
        {"no axis points",
         [](Inputs& in) { in.axis.clear(); },
         Centromere::kErrorTooFewAxisPoints,
         {"Too few axis points: 0 given, at least 3 needed"}},
        {"axis point right of the images",
         [](Inputs& in) { in.axis[3].x = 6; },
         Centromere::kErrorAxisPointOutsideImage,
         {"Axis point 3 at (6, 6) lies outside the images (6 columns, 13 rows)"}},
        {"axis point above the images",
         [](Inputs& in) { in.axis[0].y = -1; },
         Centromere::kErrorAxisPointOutsideImage,
         {"Axis point 0 at (0, -1) lies outside the images (6 columns, 13 rows)"}},
        {"zero sigma",
         [](Inputs& in) { in.sigma = 0.0; },
         Centromere::kErrorInvalidGaussSettings,
         {"gaussSigma must be finite and greater than 0"}},
        {"negative sigma",
         [](Inputs& in) { in.sigma = -2.0; },
         Centromere::kErrorInvalidGaussSettings,
         {"gaussSigma must be finite and greater than 0"}},
        {"NaN sigma",
         [](Inputs& in) { in.sigma = kNaN; },
         Centromere::kErrorInvalidGaussSettings,
         {"gaussSigma must be finite and greater than 0"}},
        {"infinite sigma",
         [](Inputs& in) { in.sigma = kInfinity; },
         Centromere::kErrorInvalidGaussSettings,
         {"gaussSigma must be finite and greater than 0"}},
        {"NaN mean",
         [](Inputs& in) { in.mean = kNaN; },
         Centromere::kErrorInvalidGaussSettings,
         {"gaussMean must be finite"}},
        {"infinite mean",
         [](Inputs& in) { in.mean = -kInfinity; },
         Centromere::kErrorInvalidGaussSettings,
         {"gaussMean must be finite"}},
        {"negative maxOffset",
         [](Inputs& in) { in.maxOffset = -1; },
         Centromere::kErrorInvalidGaussSettings,
         {"maxOffset must not be negative"}},
        {"negative windowPercent",
         [](Inputs& in) { in.windowPercent = -1; },
         Centromere::kErrorInvalidWindow,
         {"windowPercent must not be negative"}},
        // 4 entries, k = 1: a = 8, h = 4 clips to the whole profile.
        {"window removing every entry",
         [](Inputs& in) { in.windowPercent = 200; },
         Centromere::kErrorInvalidWindow,
         {"windowPercent 200 removes every profile entry: no second candidate is left"}},
        // 4 x INT_MAX overflows 32 bits; in 32 bits it would wrap to a small negative window.
        {"window product beyond 32 bits",
         [](Inputs& in) { in.windowPercent = INT_MAX; },
         Centromere::kErrorInvalidWindow,
         {"windowPercent 2147483647 removes every profile entry: no second candidate is left"}},
        // All means 0: the scaled lengths divide by 0.
        {"black grey image",
         [](Inputs& in) { in.grey.setTo(0); },
         Centromere::kErrorNoCandidate,
         {"No centromere candidate: the combined profile is not finite"}},
        // Entry 1 becomes a lone black axis pixel: combined 0 and both minima 0, so 0 / 0.
        {"zero at the candidate",
         [](Inputs& in) {
             // Column 2 holds entry 1. The sampler takes the axis pixel without consulting the
             // mask, so clearing the mask still leaves a profile of that single pixel, with width
             // 0 and, after this line, mean 0.
             in.grey.col(2).setTo(0);
             in.mask.col(2).setTo(0);
         },
         Centromere::kErrorNoCandidate,
         {"No centromere candidate: the confidence is not finite"}},
        // The point at index 2 has the point at index 1 on both sides.
        {"interior point without direction",
         [](Inputs& in) { in.axis[3] = in.axis[1]; },
         Centromere::kErrorNoAxisDirection,
         {"Error in getIntensityValues(). Error number: -7", "Error in Trellis::getTrellis(). Error number: -7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case, so changes made by one spoiler do not reach the next.
        Inputs inputs = workedExample(50);
        c.spoil(inputs);
        const Results results = run(inputs);
        EXPECT_EQ(results.status, c.status);
        EXPECT_EQ(results.messages.getErrors(), c.errors);
        // The full list equals the list of errors, so the failure queued no messages of another
        // kind.
        EXPECT_EQ(results.messages.getAll(), c.errors);
        expectOutputsUntouched(results);
    }
}

// Calls the same object repeatedly and expects the queue to describe the latest call alone, both
// after failures and after a success.
TEST(Centromere, EachCallStartsItsMessagesAfresh)
{
    Inputs rejected = workedExample(-1);
    Inputs black = workedExample(50);
    black.grey.setTo(0);
    struct Case {
        const char* name;
        // Refers to the local inputs above, which must outlive the table of cases.
        const Inputs& inputs;
        int status;
        Texts messages;
    };
    const Case cases[] = {
        {"rejected before sampling", rejected, Centromere::kErrorInvalidWindow, {"windowPercent must not be negative"}},
        {"failed after sampling",
         black,
         Centromere::kErrorNoCandidate,
         {"No centromere candidate: the combined profile is not finite"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Centromere centromere(c.inputs.grey, c.inputs.mask, c.inputs.axis, c.inputs.windowPercent, c.inputs.sigma,
                              c.inputs.mean, c.inputs.maxOffset);
        Results results;
        // If messages piled up, the second pass would find the text twice.
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(centromere.getCentromerePoints(results.firstPoint, results.secondPoint, results.firstConfidence,
                                                     results.secondConfidence, results.ranking),
                      c.status);
            centromere.getMsgQueue(results.messages);
            EXPECT_EQ(results.messages.getAll(), c.messages) << "call " << call;
        }
    }

    // The object shares the caller's pixels: once they are fixed, the next call succeeds with no message.
    Centromere centromere(black.grey, black.mask, black.axis, black.windowPercent, black.sigma, black.mean,
                          black.maxOffset);
    Results results;
    // Meant to fail, since the image is still black. It leaves an error in the queue, which the
    // successful call further down has to clear.
    centromere.getCentromerePoints(results.firstPoint, results.secondPoint, results.firstConfidence,
                                   results.secondConfidence, results.ranking);
    // copyTo keeps the destination buffer when size and type already match, as they do here, so
    // the new pixels land in the memory the object reads.
    workedExample(50).grey.copyTo(black.grey);
    EXPECT_EQ(centromere.getCentromerePoints(results.firstPoint, results.secondPoint, results.firstConfidence,
                                             results.secondConfidence, results.ranking),
              Centromere::kSuccess);
    centromere.getMsgQueue(results.messages);
    EXPECT_TRUE(results.messages.getAll().empty());
    EXPECT_EQ(results.firstPoint, black.axis[2]);
}

namespace {

constexpr uchar kLoopLight = 200;
constexpr uchar kLoopDark = 10;

// A one-pixel-wide square loop walked one and a quarter times, so that its top row is passed
// twice in the same direction: (2, 2) to (6, 2), down to (6, 6), back to (2, 6), up, and along
// the top again to (6, 2). Every cross-section is its centre alone.
std::vector<cv::Point> loopAxis()
{
    // The runs add 4 + 4 + 4 + 4 + 5 = 21 points.
    std::vector<cv::Point> axis;
    // Leaves out the corner at the end of a run, because the next run begins there. A repeated
    // corner would put two equal points in a row. The last run has no successor and so takes a
    // fifth step to include (6, 2).
    const auto walk = [&](cv::Point from, cv::Point step, int count) {
        for (int i = 0; i < count; ++i)
            axis.push_back(from + step * i);
    };
    walk({2, 2}, {1, 0}, 4);
    walk({6, 2}, {0, 1}, 4);
    walk({6, 6}, {-1, 0}, 4);
    walk({2, 6}, {0, -1}, 4);
    walk({2, 2}, {1, 0}, 5);
    return axis;
}

} // namespace

// A reported point gives the pixel but not which pass along the axis was chosen. The entries from
// getSearchProfiles settle that.
TEST(Centromere, SearchProfilesNameTheVisitOfAPixelPassedTwiceThatTheSearchChose)
{
    const std::vector<cv::Point> axis = loopAxis();
    cv::Mat grey(9, 9, CV_8UC1, cv::Scalar(kLoopLight));
    cv::Mat mask = cv::Mat::zeros(9, 9, CV_8UC1);
    for (const cv::Point& p : axis)
        mask.at<uchar>(p) = 255;
    const cv::Point darkPixel(4, 2); // axis points 2 and 18
    grey.at<uchar>(darkPixel) = kLoopDark;

    // The window of 0 keeps the chosen entry in the list, so the second candidate is the same
    // visit as the first.
    Centromere centromere(grey, mask, axis, 0, 6.0, 0.0, 12);
    cv::Point first, second;
    double firstConfidence = 0.0, secondConfidence = 0.0, ranking = 0.0;
    ASSERT_EQ(centromere.getCentromerePoints(first, second, firstConfidence, secondConfidence, ranking),
              Centromere::kSuccess);
    ASSERT_EQ(first, darkPixel);

    // Two equal minima: the search takes the later visit, entry 17; the first visit is entry 1.
    std::vector<double> widths, means, combined;
    int firstEntry = -1, secondEntry = -1;
    ASSERT_EQ(centromere.getSearchProfiles(widths, means, combined, firstEntry, secondEntry), Centromere::kSuccess);
    // 21 axis points without the two ends make 19 entries.
    ASSERT_EQ(widths.size(), axis.size() - 2);
    EXPECT_EQ(means.size(), widths.size());
    EXPECT_EQ(combined.size(), widths.size());
    // Entry 17 belongs to axis point 18, and entry 1 to axis point 2.
    EXPECT_EQ(firstEntry, 17);
    EXPECT_EQ(secondEntry, 17);
    // Both visits pass the same neighbours in the same direction, so they sample the same pixel
    // with the same weight and agree exactly. This confirms that the choice above was a real tie.
    EXPECT_EQ(combined[1], combined[17]);
}

// Runs the combined call and the two separate calls on different objects with equal inputs, then
// compares outputs, messages and the recorded search. Failing inputs are included, so both ways
// must also refuse alike.
TEST(Centromere, PointsAndProfilesInOneCallAreThoseOfTheTwoCalls)
{
    struct Case {
        const char* name;
        Inputs inputs;
    };
    Inputs invalid = workedExample(50);
    invalid.sigma = 0.0;
    // Sampled, then no candidate: the profiles exist and are still not handed out.
    Inputs black = workedExample(50);
    // Assigns a new black image and leaves the old pixels alone; the object built from this case
    // later sees the new one.
    black.grey = cv::Mat::zeros(black.grey.size(), CV_8UC1);
    // For four entries, 10% is 0.4 and rounds to 0, so the tenth window removes nothing, while 50%
    // removes two entries.
    const Case cases[] = {
        {"worked example, half window", workedExample(50)},
        {"worked example, no window", workedExample(0)},
        {"worked example, tenth window", workedExample(10)},
        {"invalid settings", invalid},
        {"no candidate", black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Inputs& in = c.inputs;
        Centromere twice(in.grey, in.mask, in.axis, in.windowPercent, in.sigma, in.mean, in.maxOffset);
        Results separate;
        separate.status = twice.getCentromerePoints(separate.firstPoint, separate.secondPoint,
                                                    separate.firstConfidence, separate.secondConfidence,
                                                    separate.ranking);
        const SearchProfiles separateProfiles = searchProfilesOf(twice);

        // A second object, so that neither its messages nor its search record can come from the
        // separate calls.
        Centromere once(in.grey, in.mask, in.axis, in.windowPercent, in.sigma, in.mean, in.maxOffset);
        Results together;
        SearchProfiles profiles;
        together.status = once.getCentromerePointsAndProfiles(
            together.firstPoint, together.secondPoint, together.firstConfidence, together.secondConfidence,
            together.ranking, profiles.widths, profiles.means, profiles.combined, profiles.firstEntry,
            profiles.secondEntry);
        profiles.status = together.status;
        once.getMsgQueue(together.messages);
        twice.getMsgQueue(separate.messages);

        ASSERT_EQ(together.status, separate.status);
        EXPECT_EQ(together.messages.getAll(), separate.messages.getAll());
        // After a failure the separate calls have nothing to compare with, so the check is that
        // the combined call left its ten outputs as they were.
        if (together.status < 0) {
            expectOutputsUntouched(together);
            expectProfilesUntouched(profiles);
            continue;
        }
        // Exact equality throughout: the same inputs should pass through the same arithmetic in
        // both ways of calling.
        EXPECT_EQ(together.firstPoint, separate.firstPoint);
        EXPECT_EQ(together.secondPoint, separate.secondPoint);
        EXPECT_EQ(together.firstConfidence, separate.firstConfidence);
        EXPECT_EQ(together.secondConfidence, separate.secondConfidence);
        EXPECT_EQ(together.ranking, separate.ranking);
        EXPECT_EQ(profiles.widths, separateProfiles.widths);
        EXPECT_EQ(profiles.means, separateProfiles.means);
        EXPECT_EQ(profiles.combined, separateProfiles.combined);
        EXPECT_EQ(profiles.firstEntry, separateProfiles.firstEntry);
        EXPECT_EQ(profiles.secondEntry, separateProfiles.secondEntry);
        // The search is on record as after getCentromerePoints.
        expectProfiles(searchProfilesOf(once), separateProfiles);
    }
}
