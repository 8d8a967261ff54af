// A tiny host: runs both libraries once through their public headers and checks what they return.
#include <bendline/Interpolation.hpp>
#include <centromere/Centromere.hpp>
#include <messaging/MessageQueue.hpp>

#include <cstdio>
#include <vector>

#include <opencv2/core.hpp>

namespace {

int failures = 0;

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "consumer: FAILED: %s\n", what);
        ++failures;
    }
}

// Three points are too few for any curve: the call refuses and appends nothing.
void checkInterpolation()
{
    Interpolation interpolation({{0, 0}, {1, 1}, {2, 2}});
    std::vector<cv::Point> curvePoints;
    check(interpolation.getPoints(curvePoints) == Interpolation::kErrorTooFewInputPoints,
          "getPoints on 3 points returns -300");
    check(curvePoints.empty(), "getPoints on 3 points appends nothing");
}

// Two axis points leave no interior point to sample: a failure that writes no output.
void checkCentromere()
{
    const cv::Mat grey(5, 5, CV_8UC1, cv::Scalar(100));
    const cv::Mat mask(5, 5, CV_8UC1, cv::Scalar(255));
    Centromere centromere(grey, mask, {{1, 2}, {3, 2}}, 10, 1.0, 0.0, 2);

    const cv::Point untouched(-7, -7);
    cv::Point firstPoint = untouched;
    cv::Point secondPoint = untouched;
    double firstConfidence = -1.0;
    double secondConfidence = -1.0;
    double ranking = -1.0;
    const int status =
        centromere.getCentromerePoints(firstPoint, secondPoint, firstConfidence, secondConfidence, ranking);
    check(status < 0, "getCentromerePoints on a 2-point axis fails");
    check(firstPoint == untouched && secondPoint == untouched && firstConfidence == -1.0 &&
              secondConfidence == -1.0 && ranking == -1.0,
          "a failed getCentromerePoints writes no output");

    MessageQueue messages;
    messages.setInfo("left over");
    check(centromere.getMsgQueue(messages) == 0, "getMsgQueue returns 0");
    check(messages.getInfos().empty(), "getMsgQueue replaces what the host's queue held");
}

} // namespace

int main()
{
    check(num2String(-301) == "-301", "num2String(-301) is \"-301\"");
    checkInterpolation();
    checkCentromere();
    if (failures != 0) {
        return 1;
    }
    std::printf("consumer: ok\n");
    return 0;
}
