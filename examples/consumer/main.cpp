// A tiny host: runs the libraries through their public headers, as the examples of docs/library.md
// do, and checks what they return. Its one argument is the sample image, which the analysis reads.
#include <analysis/Analysis.hpp>
#include <bendline/Interpolation.hpp>
#include <centromere/Centromere.hpp>
#include <messaging/MessageQueue.hpp>

#include <cmath>
#include <cstdio>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace {

// Each scenario function builds an input with a known outcome, calls a library on it and passes
// every expectation to check, which counts the ones that do not hold in this shared counter. A
// failed expectation does not stop the run, so one run reports all of them. At the end main turns
// a nonzero count into exit status 1, while a wrong argument count gives 2 before anything is
// checked.
int failures = 0;

// Returns normally after a failure, so the statements after a call must cope with the condition
// being false.
void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "consumer: FAILED: %s\n", what);
        ++failures;
    }
}

// Zero is refused, so a confidence still at its starting 0.0 does not pass as a result.
bool isPercentage(double value) { return std::isfinite(value) && value > 0.0 && value <= 100.0; }

// Four points give too few sample points for a curve: the input points come back, result 300.
void checkInterpolationFallback()
{
    const std::vector<cv::Point> traced = {{0, 0}, {3, 1}, {6, 3}, {9, 6}};
    Interpolation interpolation(traced);
    std::vector<cv::Point> curve;
    check(interpolation.getPoints(curve) == Interpolation::kUsedInputPoints, "getPoints on 4 points returns 300");
    check(curve == traced, "getPoints on 4 points hands back the four input points");

    MessageQueue messages;
    check(interpolation.getMsgQueue(messages) == 0, "Interpolation::getMsgQueue returns 0");
    // The emptiness test has to come first, since back() on an empty list is undefined.
    check(!messages.getErrors().empty() && messages.getErrors().back() == "Using input points",
          "the fallback says \"Using input points\"");
}

// A 40-point line is smoothed and resampled into 40 - 2 * 4 points.
void checkInterpolationCurve()
{
    std::vector<cv::Point> traced;
    for (int i = 0; i < 40; ++i) {
        // Integer division gives a gentle curve: y stays 0 up to i = 6 (36 / 40), becomes 1 at i =
        // 7 (49 / 40) and ends at 38 for i = 39. As x grows by one each time, no two points
        // coincide.
        traced.emplace_back(i, i * i / 40);
    }
    Interpolation interpolation(traced);
    std::vector<cv::Point> curve;
    check(interpolation.getPoints(curve) == Interpolation::kSuccess, "getPoints on 40 points returns 0");
    check(curve.size() == 32, "getPoints on 40 points gives 32 points");

    MessageQueue messages;
    interpolation.getMsgQueue(messages);
    check(messages.getInfos().size() == 1 && messages.getInfos().front() == "Long Curve detected",
          "a 40-point line is a long curve");
}

// A band 11 pixels tall that narrows to 5 pixels for x 18 to 21, its axis along row 10.
void checkCentromere()
{
    // Mat takes rows before columns, so this is 40 wide and 20 high. The grey is uniform, which
    // leaves the shape of the mask as the only thing that sets one cut apart from another.
    const cv::Mat grey(20, 40, CV_8UC1, cv::Scalar(120));
    cv::Mat mask = cv::Mat::zeros(20, 40, CV_8UC1);
    // Rect takes x, y, width and height: this fills columns 2 to 37 and rows 5 to 15, centred on
    // row 10. The two cuts below clear rows 5 to 7 and 13 to 15, leaving rows 8 to 12.
    mask(cv::Rect(2, 5, 36, 11)).setTo(255);
    mask(cv::Rect(18, 5, 4, 3)).setTo(0);
    mask(cv::Rect(18, 13, 4, 3)).setTo(0);
    std::vector<cv::Point> axis;
    // Gives 34 axis points, of which 32 are interior and get a profile entry.
    for (int x = 3; x <= 36; ++x) {
        axis.emplace_back(x, 10);
    }

    // The last argument, the largest offset, is 8, beyond the 5 rows between the axis and the edge
    // of the band, so the mask and not the weight table ends a cut.
    Centromere centromere(grey, mask, axis, 10, 5.0, 0.0, 8);
    cv::Point first;
    cv::Point second;
    double firstConfidence = 0.0;
    double secondConfidence = 0.0;
    // Starts below the accepted range, so a ranking that was never written fails the check. Zero
    // is a valid ranking, which is why isPercentage is not used for it.
    double ranking = -1.0;
    const int status = centromere.getCentromerePoints(first, second, firstConfidence, secondConfidence, ranking);
    check(status == Centromere::kSuccess, "getCentromerePoints on the band returns 0");
    check(first == cv::Point(20, 10), "the first candidate is (20, 10), in the narrowing");
    check(isPercentage(firstConfidence) && isPercentage(secondConfidence), "the confidences are percentages");
    check(std::isfinite(ranking) && ranking >= 0.0 && ranking <= 100.0, "the ranking is a percentage");

    std::vector<double> widths;
    std::vector<double> means;
    std::vector<double> combined;
    int firstEntry = -1;
    int secondEntry = -1;
    check(centromere.getSearchProfiles(widths, means, combined, firstEntry, secondEntry) == Centromere::kSuccess,
          "getSearchProfiles after a successful search returns 0");
    check(widths.size() == axis.size() - 2 && means.size() == widths.size() && combined.size() == widths.size(),
          "the search profiles have one entry per interior axis point");
    // Entry e belongs to axis point e + 1, because the first axis point has no entry: entry 16 is
    // axis[17], x = 3 + 17 = 20, and entry 18 is x = 22. Both entries are compared with their
    // expected numbers before they index the axis, so a leftover -1 cannot be used as an index.
    check(firstEntry == 16 && secondEntry == 18 && axis[static_cast<std::size_t>(firstEntry) + 1] == first &&
              axis[static_cast<std::size_t>(secondEntry) + 1] == second,
          "the candidates' entries are 16 and 18, where the reported points were sampled");
    check(Centromere::gaussWeights(5.0, 0.0, 8) == centromere.getGauss(5.0, 0.0, 8),
          "Centromere::gaussWeights is getGauss's table");

    MessageQueue messages;
    // Without this planted error, the empty list below could not tell replacing from appending.
    messages.setError("left over");
    check(centromere.getMsgQueue(messages) == 0, "Centromere::getMsgQueue returns 0");
    check(messages.getErrors().empty(), "getMsgQueue replaces what the host's queue held");
}

// Two axis points leave no interior point to sample: a failure that writes no output.
void checkCentromereFailure()
{
    const cv::Mat image(5, 5, CV_8UC1, cv::Scalar(255));
    // Both points lie inside the image and the sigma is positive, so the short axis is what makes
    // the search fail.
    Centromere centromere(image, image, {{1, 2}, {3, 2}}, 10, 1.0, 0.0, 2);
    // Lies outside the image, so it cannot be mistaken for a candidate.
    const cv::Point untouched(-7, -7);
    cv::Point first = untouched;
    cv::Point second = untouched;
    double firstConfidence = -1.0;
    double secondConfidence = -1.0;
    double ranking = -1.0;
    check(centromere.getCentromerePoints(first, second, firstConfidence, secondConfidence, ranking) < 0,
          "getCentromerePoints on a 2-point axis fails");
    check(first == untouched && second == untouched && firstConfidence == -1.0 && secondConfidence == -1.0 &&
              ranking == -1.0,
          "a failed getCentromerePoints writes no output");

    MessageQueue messages;
    centromere.getMsgQueue(messages);
    check(!messages.getErrors().empty(), "a failed getCentromerePoints says why");

    // One element is planted so that clearing, replacing or appending would all change the size
    // checked below.
    std::vector<double> widths{-1.0};
    std::vector<double> means;
    std::vector<double> combined;
    int firstEntry = -1;
    int secondEntry = -1;
    check(centromere.getSearchProfiles(widths, means, combined, firstEntry, secondEntry) ==
                  Centromere::kErrorNoSearch &&
              widths.size() == 1,
          "getSearchProfiles after a failed search returns kErrorNoSearch and writes nothing");
}

// The sample holds twelve chromosomes, each of them located.
void checkAnalysis(const char* sample)
{
    // imread reports an unreadable file by returning an empty matrix, not by throwing.
    const cv::Mat grey = cv::imread(sample, cv::IMREAD_GRAYSCALE);
    check(!grey.empty(), "the sample image reads");
    const chromosome_analyze::AnalysisResult result =
        chromosome_analyze::analysePixels(grey, cv::Mat(), chromosome_analyze::AnalysisSettings{});
    // The count matters for the loop below too: with no chromosomes it would run zero times and
    // check nothing.
    check(result.error.empty() && result.chromosomes.size() == 12, "the sample holds 12 chromosomes");
    for (const chromosome_analyze::ChromosomeResult& chromosome : result.chromosomes) {
        check(chromosome.located(), "every chromosome of the sample is located");
        check(chromosome.centromericIndex > 0.0 && chromosome.centromericIndex <= 0.5,
              "a centromeric index lies in (0, 0.5]");
    }
    // Despite its name this matrix has pixels: 4 by 4, all white.
    const cv::Mat_<uchar> empty(4, 4, uchar{255});
    check(chromosome_analyze::analysePixels(empty, cv::Mat(), {}).error == "no chromosome found",
          "an image without chromosomes says so");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: consumer SAMPLE_IMAGE\n");
        return 2;
    }
    checkAnalysis(argv[1]);
    check(num2String(-301) == "-301", "num2String(-301) is \"-301\"");
    checkInterpolationFallback();
    checkInterpolationCurve();
    checkCentromere();
    checkCentromereFailure();
    // The count itself is not returned, since exit statuses are commonly cut to 8 bits and 256
    // failures would read as success.
    if (failures != 0) {
        return 1;
    }
    std::printf("consumer: ok\n");
    return 0;
}
