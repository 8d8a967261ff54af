// Feeds Centromere whatever a host's segmentation might hand it and checks the contract:
// a negative status is one that the inputs explain, posts an error and writes no output;
// success gives candidates on the axis inside the image, finite confidences in [0, 100]
// and a finite ranking, and a second call repeats the first with its messages replaced;
// getSearchProfiles answers only after a success, with the entries of the reported points.
#include <centromere/Centromere.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "FuzzInput.hpp"

namespace {

using namespace fuzz_values;

constexpr int kMaxImageSide = 64;
constexpr int kMaxAxisPoints = 96;
constexpr double kPercent = 100.0;
// Rounding in sum * 100 / V[q] may lift a confidence of exactly 100 by an ulp or two.
constexpr double kConfidenceSlack = 1e-9;

// Layout flags of the images: mostly plain CV_8UC1 of one size, now and then a broken one.
enum LayoutFlag : std::uint8_t {
    kGreyEmpty = 1 << 0,
    kMaskEmpty = 1 << 1,
    kGreyWrongType = 1 << 2,
    kMaskWrongType = 1 << 3,
    kMaskOtherSize = 1 << 4,
    kImagesAreViews = 1 << 5, // row step larger than the width
};

enum class MaskShape : std::uint8_t { Full, Bytes, Rectangle, Threshold, Count };

struct Inputs {
    cv::Mat grey;
    cv::Mat mask;
    std::vector<cv::Point> axis;
    int windowPercent = 0;
    double gaussSigma = 0.0;
    double gaussMean = 0.0;
    int maxOffset = 0;
};

// An 8-bit image of the given size, or a view into a wider one so that the row step differs
// from the width.
cv::Mat makeImage(int rows, int cols, bool asView)
{
    if (!asView) {
        return cv::Mat(rows, cols, CV_8UC1, cv::Scalar(0));
    }
    constexpr int kBorder = 3;
    cv::Mat wide(rows + kBorder, cols + 2 * kBorder, CV_8UC1, cv::Scalar(0x5A));
    return wide(cv::Rect(kBorder, 1, cols, rows));
}

cv::Mat wrongTypeImage(int rows, int cols, FuzzInput& input)
{
    static const int kTypes[] = {CV_8UC3, CV_16UC1, CV_32FC1, CV_8SC1, CV_64FC1, CV_8UC1};
    const int type = kTypes[input.byte() % (sizeof kTypes / sizeof kTypes[0])];
    if (type == CV_8UC1) {
        // The right element type, but three-dimensional.
        const int sizes[] = {2, std::max(rows, 1), std::max(cols, 1)};
        return cv::Mat(3, sizes, type, cv::Scalar::all(1));
    }
    return cv::Mat(std::max(rows, 1), std::max(cols, 1), type, cv::Scalar::all(1));
}

void fillGrey(cv::Mat& grey, FuzzInput& input)
{
    for (int y = 0; y < grey.rows; ++y) {
        for (int x = 0; x < grey.cols; ++x) {
            grey.at<uchar>(y, x) = input.remaining() > 0 ? input.byte() : static_cast<uchar>((y * 37 + x * 53) % 256);
        }
    }
}

void fillMask(cv::Mat& mask, FuzzInput& input)
{
    const auto shape = static_cast<MaskShape>(input.byte() % static_cast<std::uint8_t>(MaskShape::Count));
    if (shape == MaskShape::Full) {
        mask.setTo(cv::Scalar(255));
        return;
    }
    if (shape == MaskShape::Rectangle) {
        const int x0 = input.byte() % (mask.cols + 1);
        const int y0 = input.byte() % (mask.rows + 1);
        const int x1 = input.byte() % (mask.cols + 1);
        const int y1 = input.byte() % (mask.rows + 1);
        const cv::Rect box(cv::Point(std::min(x0, x1), std::min(y0, y1)),
                           cv::Point(std::max(x0, x1), std::max(y0, y1)));
        mask(box).setTo(cv::Scalar(1));
        return;
    }
    constexpr uchar kThreshold = 64;
    for (int y = 0; y < mask.rows; ++y) {
        for (int x = 0; x < mask.cols; ++x) {
            const uchar value = input.byte();
            mask.at<uchar>(y, x) = shape == MaskShape::Bytes ? value : (value >= kThreshold ? 255 : 0);
        }
    }
}

// Mostly points on or near the image, often a small step from the last one, now and then a
// repeat of the point two back (so a point's neighbours coincide) or any int.
std::vector<cv::Point> readAxis(FuzzInput& input, int rows, int cols)
{
    enum Kind { Absolute, Step, StepAgain, RepeatPrevious, RepeatTwoBack, AnyInt, Count };
    const int count = input.byte() % (kMaxAxisPoints + 1);
    std::vector<cv::Point> axis;
    for (int i = 0; i < count; ++i) {
        const int kind = input.byte() % Count;
        const cv::Point previous = axis.empty() ? cv::Point(cols / 2, 0) : axis.back();
        if (kind == Absolute) {
            const int x = input.byte() % (cols + 4) - 2;
            axis.emplace_back(x, input.byte() % (rows + 4) - 2);
        } else if (kind == Step || kind == StepAgain) {
            const int x = wrappingAdd(previous.x, input.byte() % 5 - 2);
            axis.emplace_back(x, wrappingAdd(previous.y, input.byte() % 5 - 2));
        } else if (kind == RepeatPrevious) {
            axis.push_back(previous);
        } else if (kind == RepeatTwoBack) {
            axis.push_back(axis.size() >= 2 ? axis[axis.size() - 2] : previous);
        } else {
            const int x = input.int32();
            axis.emplace_back(x, input.int32());
        }
    }
    return axis;
}

Inputs readInputs(FuzzInput& input)
{
    Inputs inputs;
    const std::uint8_t layout = input.byte();
    const int rows = input.byte() % (kMaxImageSide + 1);
    const int cols = input.byte() % (kMaxImageSide + 1);
    const bool asView = (layout & kImagesAreViews) != 0;

    cv::Mat grey = makeImage(rows, cols, asView);
    fillGrey(grey, input);
    const bool otherSize = (layout & kMaskOtherSize) != 0;
    cv::Mat mask = makeImage(otherSize ? rows + 1 : rows, cols, asView);
    fillMask(mask, input);

    inputs.grey = (layout & kGreyEmpty)       ? cv::Mat()
                  : (layout & kGreyWrongType) ? wrongTypeImage(rows, cols, input)
                                              : grey;
    inputs.mask = (layout & kMaskEmpty)       ? cv::Mat()
                  : (layout & kMaskWrongType) ? wrongTypeImage(rows, cols, input)
                                              : mask;
    inputs.axis = readAxis(input, rows, cols);
    inputs.windowPercent = input.pickInt({0, 1, 10, 25, 49, 50, 51, 99, 100, 101, 200, -1, kIntMin, kIntMax}, -5, 120);
    inputs.gaussSigma = input.pickDouble(
        {kNaN, kInf, -kInf, 0.0, -0.0, -1.0, kDenormal, 1e-300, kHuge, 0.5, 1.0, 2.0, 5.0, 20.0}, 0.05, 40.0);
    inputs.gaussMean = input.pickDouble({kNaN, kInf, -kInf, 0.0, -0.0, -3.0, 1.0, 2.5, 1e300, -kHuge}, -5.0, 40.0);
    inputs.maxOffset = input.pickInt({-1, kIntMin, 0, 1, 2, 3, 5, 8, 10, 20, 32, 64, 100, 1000, kIntMax}, -3, 80);
    return inputs;
}

bool imagesUsable(const Inputs& inputs)
{
    return !inputs.grey.empty() && !inputs.mask.empty() && inputs.grey.dims == 2 && inputs.mask.dims == 2 &&
           inputs.grey.type() == CV_8UC1 && inputs.mask.type() == CV_8UC1 && inputs.grey.size() == inputs.mask.size();
}

bool insideImage(const cv::Point& point, const cv::Mat& image)
{
    return point.x >= 0 && point.y >= 0 && point.x < image.cols && point.y < image.rows;
}

bool gaussSettingsUsable(const Inputs& inputs)
{
    return std::isfinite(inputs.gaussSigma) && inputs.gaussSigma > 0.0 && std::isfinite(inputs.gaussMean) &&
           inputs.maxOffset >= 0;
}

std::int64_t profileEntries(const Inputs& inputs) { return static_cast<std::int64_t>(inputs.axis.size()) - 2; }

// Half the exclusion window, rounded as documented: P x windowPercent in 64 bits, halves to even.
double halfWindow(const Inputs& inputs)
{
    const double width = std::nearbyint(static_cast<double>(profileEntries(inputs) * inputs.windowPercent) / kPercent);
    return std::nearbyint(width * 0.5);
}

// True when the exclusion window could cover every profile entry for some first candidate.
bool windowMayCoverAll(const Inputs& inputs)
{
    if (inputs.windowPercent < 0) {
        return true;
    }
    return inputs.axis.size() >= 3 && 2.0 * halfWindow(inputs) >= static_cast<double>(profileEntries(inputs));
}

bool hasPointWithoutDirection(const std::vector<cv::Point>& axis)
{
    for (std::size_t i = 1; i + 1 < axis.size(); ++i) {
        if (axis[i - 1] == axis[i + 1]) {
            return true;
        }
    }
    return false;
}

// The statuses the inputs can explain. Checks of the inputs themselves come first, in an order
// the library is free to choose; once they pass, only the sampler and the analysis can fail.
std::set<int> explainedStatuses(const Inputs& inputs)
{
    std::set<int> statuses;
    if (!imagesUsable(inputs)) {
        statuses.insert(Centromere::kErrorInvalidImages);
    }
    if (inputs.axis.size() < 3) {
        statuses.insert(Centromere::kErrorTooFewAxisPoints);
    }
    if (imagesUsable(inputs) && std::any_of(inputs.axis.begin(), inputs.axis.end(),
                                            [&](const cv::Point& p) { return !insideImage(p, inputs.grey); })) {
        statuses.insert(Centromere::kErrorAxisPointOutsideImage);
    }
    if (!gaussSettingsUsable(inputs)) {
        statuses.insert(Centromere::kErrorInvalidGaussSettings);
    }
    if (inputs.windowPercent < 0) {
        statuses.insert(Centromere::kErrorInvalidWindow);
    }
    if (!statuses.empty()) {
        return statuses;
    }
    if (windowMayCoverAll(inputs)) {
        statuses.insert(Centromere::kErrorInvalidWindow);
    }
    if (hasPointWithoutDirection(inputs.axis)) {
        statuses.insert(Centromere::kErrorNoAxisDirection);
        return statuses;
    }
    statuses.insert(Centromere::kSuccess);
    statuses.insert(Centromere::kErrorNoCandidate);
    return statuses;
}

struct Outputs {
    cv::Point firstPoint{-7777, 8888};
    cv::Point secondPoint{9999, -6666};
    double firstConfidence = -123.25;
    double secondConfidence = 456.5;
    double ranking = -789.75;

    bool operator==(const Outputs& other) const
    {
        return firstPoint == other.firstPoint && secondPoint == other.secondPoint &&
               firstConfidence == other.firstConfidence && secondConfidence == other.secondConfidence &&
               ranking == other.ranking;
    }
};

int run(Centromere& centromere, Outputs& outputs)
{
    return centromere.getCentromerePoints(outputs.firstPoint, outputs.secondPoint, outputs.firstConfidence,
                                          outputs.secondConfidence, outputs.ranking);
}

bool isInteriorAxisPoint(const cv::Point& point, const std::vector<cv::Point>& axis)
{
    return std::find(axis.begin() + 1, axis.end() - 1, point) != axis.end() - 1;
}

bool isConfidence(double value)
{
    return std::isfinite(value) && value >= 0.0 && value <= kPercent * (1.0 + kConfidenceSlack);
}

void checkFailure(int status, const Outputs& outputs, const MessageQueue& messages)
{
    FUZZ_CHECK(outputs == Outputs(), "a failure wrote an output");
    // One error text says what is wrong; the sampler's failure adds the driver's report to its own.
    const std::size_t expectedTexts = status == Centromere::kErrorNoAxisDirection ? 2 : 1;
    const auto& errors = messages.getErrors();
    FUZZ_CHECK(errors.size() == expectedTexts && messages.getAll().size() == expectedTexts,
               "a failure posted other than its error text(s)");
    FUZZ_CHECK(!errors.back().empty(), "a failure posted an empty error");
    if (status == Centromere::kErrorNoAxisDirection) {
        FUZZ_CHECK(errors[errors.size() - 2] == "Error in getIntensityValues(). Error number: " + num2String(status),
                   "sampler's report text");
        FUZZ_CHECK(errors.back() == "Error in Trellis::getTrellis(). Error number: " + num2String(status),
                   "trellis report text");
    }
}

void checkSuccess(const Inputs& inputs, const Outputs& outputs, const MessageQueue& messages)
{
    FUZZ_CHECK(messages.getAll().empty(), "success with a message posted");
    FUZZ_CHECK(isInteriorAxisPoint(outputs.firstPoint, inputs.axis), "first candidate is no interior axis point");
    FUZZ_CHECK(isInteriorAxisPoint(outputs.secondPoint, inputs.axis), "second candidate is no interior axis point");
    FUZZ_CHECK(insideImage(outputs.firstPoint, inputs.grey), "first candidate outside the image");
    FUZZ_CHECK(insideImage(outputs.secondPoint, inputs.grey), "second candidate outside the image");
    // Grey values and Gaussian weights are non-negative, so the profiles are too.
    FUZZ_CHECK(isConfidence(outputs.firstConfidence), "first confidence not in [0, 100]");
    FUZZ_CHECK(isConfidence(outputs.secondConfidence), "second confidence not in [0, 100]");
    FUZZ_CHECK(std::isfinite(outputs.ranking) && outputs.ranking >= 0.0 && outputs.ranking < kPercent,
               "ranking not in [0, 100)");
}

// With a half window of 0 nothing is removed, so the second candidate is the first.
void checkEmptyWindow(const Inputs& inputs, const Outputs& outputs)
{
    if (halfWindow(inputs) != 0.0) {
        return;
    }
    FUZZ_CHECK(outputs.secondPoint == outputs.firstPoint, "no window, yet another second candidate");
    FUZZ_CHECK(outputs.secondConfidence == outputs.firstConfidence, "no window, yet another second confidence");
    FUZZ_CHECK(outputs.ranking == 0.0, "no window, yet a ranking");
}

// Images that are views into wider ones must give what their continuous copies give: pixels are
// addressed through the row step, and nothing beside a view (its padding is nonzero) is read.
void checkViewsMatchCopies(const Inputs& inputs, int status, const Outputs& outputs)
{
    if (inputs.grey.isContinuous() && inputs.mask.isContinuous()) {
        return;
    }
    Centromere copy(inputs.grey.clone(), inputs.mask.clone(), inputs.axis, inputs.windowPercent, inputs.gaussSigma,
                    inputs.gaussMean, inputs.maxOffset);
    Outputs copyOutputs;
    FUZZ_CHECK(run(copy, copyOutputs) == status, "a view and its copy give different statuses");
    FUZZ_CHECK(copyOutputs == outputs, "a view and its copy give different results");
}

// The profiles the search saw: one entry per interior axis point, the candidates' entries where the
// reported points were sampled, the first at the combined profile's minimum. Nothing after a failure.
void checkSearchProfiles(const Centromere& centromere, const Inputs& inputs, int status, const Outputs& outputs)
{
    std::vector<double> widths{-1.0};
    std::vector<double> means{-1.0};
    std::vector<double> combined{-1.0};
    int firstEntry = -99;
    int secondEntry = -99;
    const int profilesStatus = centromere.getSearchProfiles(widths, means, combined, firstEntry, secondEntry);
    if (status < 0) {
        FUZZ_CHECK(profilesStatus == Centromere::kErrorNoSearch, "search profiles after a failed search");
        FUZZ_CHECK(widths.size() == 1 && means.size() == 1 && combined.size() == 1 && firstEntry == -99 &&
                       secondEntry == -99,
                   "search profiles written after a failed search");
        return;
    }
    FUZZ_CHECK(profilesStatus == Centromere::kSuccess, "no search profiles after a successful search");
    const std::size_t entries = inputs.axis.size() - 2;
    FUZZ_CHECK(widths.size() == entries && means.size() == entries && combined.size() == entries,
               "search profiles of another length than the interior axis");
    FUZZ_CHECK(firstEntry >= 0 && static_cast<std::size_t>(firstEntry) < entries && secondEntry >= 0 &&
                   static_cast<std::size_t>(secondEntry) < entries,
               "a candidate entry outside the profile");
    FUZZ_CHECK(inputs.axis[static_cast<std::size_t>(firstEntry) + 1] == outputs.firstPoint &&
                   inputs.axis[static_cast<std::size_t>(secondEntry) + 1] == outputs.secondPoint,
               "the candidates' entries are not where their points were sampled");
    FUZZ_CHECK(combined[static_cast<std::size_t>(firstEntry)] == *std::min_element(combined.begin(), combined.end()),
               "the first candidate is not at the combined profile's minimum");
}

void checkWeightTable(Centromere& centromere, const Inputs& inputs)
{
    // getGauss itself returns all maxOffset + 1 weights; only the analysis stops at the images.
    constexpr int kLargestTableChecked = 1000;
    if (inputs.maxOffset > kLargestTableChecked) {
        return;
    }
    const std::vector<double> weights = centromere.getGauss(inputs.gaussSigma, inputs.gaussMean, inputs.maxOffset);
    const bool usable = std::isfinite(inputs.gaussSigma) && inputs.gaussSigma > 0.0 && inputs.maxOffset >= 0;
    FUZZ_CHECK(weights.size() == (usable ? static_cast<std::size_t>(inputs.maxOffset) + 1 : 0), "weight table size");
    if (std::isfinite(inputs.gaussMean)) {
        FUZZ_CHECK(std::all_of(weights.begin(), weights.end(), [](double w) { return w >= 0.0; }),
                   "a weight is negative or not a number");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const Inputs inputs = readInputs(input);
    Centromere centromere(inputs.grey, inputs.mask, inputs.axis, inputs.windowPercent, inputs.gaussSigma,
                          inputs.gaussMean, inputs.maxOffset);

    Outputs outputs;
    const int status = run(centromere, outputs);
    MessageQueue messages;
    messages.setInfo("left over from the host");
    FUZZ_CHECK(centromere.getMsgQueue(messages) == 0, "getMsgQueue result");

    const std::set<int> explained = explainedStatuses(inputs);
    FUZZ_CHECK(explained.count(status) == 1, "status " + num2String(status) + " not explained by the inputs");
    if (status < 0) {
        checkFailure(status, outputs, messages);
    } else {
        checkSuccess(inputs, outputs, messages);
    }

    Outputs again;
    FUZZ_CHECK(run(centromere, again) == status, "a second call changed the status");
    MessageQueue messagesAgain;
    centromere.getMsgQueue(messagesAgain);
    FUZZ_CHECK(messagesAgain.getAll() == messages.getAll(), "a second call kept or changed the messages");
    if (status >= 0) {
        FUZZ_CHECK(again == outputs, "a second call changed the results");
        checkEmptyWindow(inputs, outputs);
    }
    checkViewsMatchCopies(inputs, status, outputs);
    checkSearchProfiles(centromere, inputs, status, outputs);
    checkWeightTable(centromere, inputs);
    return 0;
}
