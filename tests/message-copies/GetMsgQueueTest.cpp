// getMsgQueue is the one way every class hands out its messages: it replaces the caller's queue,
// every list of it, with a copy of the object's, and the object keeps its own.
#include <bendline/Interpolation.hpp>
#include <centromere/Centromere.hpp>
#include <messaging/MessageQueue.hpp>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Trellis.hpp"

namespace {

using Texts = std::deque<std::string>;
using CopyMessages = std::function<int(MessageQueue&)>;

// The object is kept alive by the returned copier.
template <typename Object> CopyMessages copierOf(std::shared_ptr<Object> object)
{
    return [object](MessageQueue& queue) { return object->getMsgQueue(queue); };
}

// The y value rises by one every third point through integer division: line(5) is (0,0), (1,0),
// (2,0), (3,1), (4,1), which lies inside kBand.
std::vector<cv::Point> line(int count)
{
    std::vector<cv::Point> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(i, i / 3);
    return points;
}

// 13 rows by 7 columns, all 255; it serves as both the grey image and the mask.
const cv::Mat kBand(13, 7, CV_8UC1, cv::Scalar(255));

// Nothing is called on the object, so its queue is empty and the copy has to clear the caller's
// old texts.
CopyMessages freshCentromere()
{
    return copierOf(std::make_shared<Centromere>(kBand, kBand, line(5), 10, 1.0, 0.0, 2));
}

CopyMessages rejectedCentromere()
{
    // The -1 is the window percentage that the call below rejects. Its status is ignored, since
    // only the message it posts matters here.
    auto centromere = std::make_shared<Centromere>(kBand, kBand, line(5), -1, 1.0, 0.0, 2);
    cv::Point first, second;
    double firstConfidence = 0.0, secondConfidence = 0.0, ranking = 0.0;
    centromere->getCentromerePoints(first, second, firstConfidence, secondConfidence, ranking);
    return copierOf(centromere);
}

// With 40 points the plan posts "Long Curve detected", where the 10 points of the fallback case
// post "Short Curve detected".
CopyMessages plannedInterpolation()
{
    auto interpolation = std::make_shared<Interpolation>(line(40));
    std::vector<int> indexes;
    interpolation->getSamplePointsIndex(indexes);
    return copierOf(interpolation);
}

// 10 points give too few sample points to fit: getPoints falls back and posts every kind.
CopyMessages fallenBackInterpolation()
{
    auto interpolation = std::make_shared<Interpolation>(line(10));
    std::vector<cv::Point> curve;
    interpolation->getPoints(curve);
    return copierOf(interpolation);
}

// The middle axis point has the same point on both sides: no direction there.
CopyMessages failedTrellis()
{
    // At index 2, the point (3, 6) has (2, 6) both before and after it, so the difference between
    // its neighbours is zero.
    auto trellis = std::make_shared<Trellis>(kBand, kBand, std::vector<cv::Point>{{1, 6}, {2, 6}, {3, 6}, {2, 6}},
                                             std::vector<double>{1.0, 0.5});
    std::vector<double> lengths, means;
    trellis->getTrellis(lengths, means);
    return copierOf(trellis);
}

// Puts one text in each list, so a list that is appended to or left alone, instead of replaced,
// fails the comparison.
MessageQueue queueWithOldTexts()
{
    MessageQueue queue;
    queue.setError("old error");
    queue.setWarning("old warning");
    queue.setInfo("old info");
    return queue;
}

} // namespace

TEST(GetMsgQueue, ReplacesTheCallersQueueWithTheObjectsMessages)
{
    struct Case {
        const char* name;
        // A factory, not a finished copier, so each object is built inside the loop, under its
        // case's trace name.
        std::function<CopyMessages()> make;
        Texts errors;
        Texts warnings;
        Texts infos;
        // The order across kinds matters: the fallback case expects info, error, warning, error,
        // which joining the three separate lists would not give.
        Texts all;
    };
    // These texts are compared whole, so their spelling has to match what the libraries post,
    // letter by letter.
    const std::string tooFewToFit = "Noe enouth inputs to calculate parametric curve coefficients";
    const std::string fitFailed = "Error in parametricCurve(). Error Number : -301";
    const std::string noDirection = "Error in getIntensityValues(). Error number: -7";
    const Case cases[] = {
        {"Centromere without a call", freshCentromere, {}, {}, {}, {}},
        {"Centromere after a rejected call",
         rejectedCentromere,
         {"windowPercent must not be negative"},
         {},
         {},
         {"windowPercent must not be negative"}},
        {"Interpolation after a plan", plannedInterpolation, {}, {}, {"Long Curve detected"}, {"Long Curve detected"}},
        {"Interpolation after a fallback",
         fallenBackInterpolation,
         {tooFewToFit, "Using input points"},
         {fitFailed},
         {"Short Curve detected"},
         {"Short Curve detected", tooFewToFit, fitFailed, "Using input points"}},
        {"Trellis after a failure", failedTrellis, {noDirection}, {}, {}, {noDirection}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CopyMessages copyMessages = c.make();
        // A getMsgQueue that moved the messages out would pass the first round and fail the
        // second, where the object's queue would be empty.
        for (int copy = 0; copy < 2; ++copy) {
            SCOPED_TRACE(copy == 0 ? "first copy" : "second copy: the object keeps its messages");
            // A new queue each round, so the second copy cannot pass on texts left by the first.
            MessageQueue queue = queueWithOldTexts();
            EXPECT_EQ(copyMessages(queue), 0);
            EXPECT_EQ(queue.getErrors(), c.errors);
            EXPECT_EQ(queue.getWarnings(), c.warnings);
            EXPECT_EQ(queue.getInfos(), c.infos);
            EXPECT_EQ(queue.getAll(), c.all);
        }
    }
}
