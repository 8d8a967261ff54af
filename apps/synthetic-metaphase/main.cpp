// Draws a synthetic metaphase-like spread: bent, banded chromosomes of two chromatids, dark on a
// light background, each with a constriction at a known centromere, a little blur and noise.
// Writes the image and a JSON ground truth. The same seed gives the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr int kImageWidth = 720;
constexpr int kImageHeight = 420;
constexpr int kColumns = 6;
constexpr int kRows = 2;
constexpr int kCellMargin = 8;
// Distance in pixels between centre line samples; a sample's index times this is its arc length,
// which darknessAt and truthOf rely on.
constexpr double kArcStep = 0.25;
constexpr double kPi = 3.14159265358979323846;

constexpr double kMinLength = 70.0;
constexpr double kMaxLength = 150.0;
constexpr double kMaxTilt = 30.0 * kPi / 180.0;
constexpr double kMaxBend = 50.0 * kPi / 180.0;
constexpr double kMaxSBend = 30.0 * kPi / 180.0;
constexpr double kMinCentromereFraction = 0.18;
constexpr double kMaxCentromereFraction = 0.48;

// Two chromatids side by side; at the centromere they close up and thin out.
constexpr double kChromatidRadius = 4.5;
// Distance of each chromatid's axis from the centre line. It is less than the radius, so the two
// tubes overlap in the middle.
constexpr double kChromatidOffset = 3.0;
constexpr double kConstrictionHalfLength = 3.5;
// Fractions that remain at the centromere: the offset shrinks from 3.0 to 0.9 and the radius from
// 4.5 to 3.375.
constexpr double kOffsetLeftAtCentromere = 0.3;
constexpr double kRadiusLeftAtCentromere = 0.75;
constexpr double kCoreDarkening = 0.35;

constexpr double kBackground = 232.0;
constexpr double kBackgroundSlope = 12.0;
constexpr double kStainContrast = 175.0;
constexpr double kBandBaseline = 0.55;
constexpr int kMinBands = 3;
constexpr int kMaxBands = 7;
constexpr double kBlurSigma = 1.2;
constexpr double kNoiseSigma = 5.0;
constexpr unsigned kDefaultSeed = 20261222U;
constexpr int kMaxPlacementTries = 200;

// std::mt19937's output is fixed by the standard; its distributions are not, so the
// conversions to real numbers are our own to keep the sample identical on every library.
class Random {
public:
    explicit Random(unsigned seed) : engine(seed) {}
    // The engine gives 0 to 2^32 - 1; the added half keeps the result strictly between 0 and 1, so
    // normal() cannot take the logarithm of zero.
    double uniform() { return (static_cast<double>(engine()) + 0.5) / 4294967296.0; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // Both ends are included: for 3 and 7 the product lies between 0 and 5 and is cut to 0..4,
    // giving 3..7.
    int integer(int low, int high) { return low + static_cast<int>(uniform() * (high - low + 1)); }
    double normal() { return std::sqrt(-2.0 * std::log(uniform())) * std::cos(2.0 * kPi * uniform()); }

private:
    // One engine serves shapes, bands and noise, so an extra draw anywhere changes what is drawn
    // after it.
    std::mt19937 engine;
};

struct Band {
    double position;
    double halfWidth;
    double strength;
};

struct Chromosome {
    std::vector<cv::Point2d> centreLine; // samples kArcStep apart
    // Unit vectors, one for each centre line sample at the same index.
    std::vector<cv::Point2d> tangents;
    double length = 0.0;
    double centromere = 0.0; // arc length of the centromere
    std::vector<Band> bands;
};

struct TubeSample {
    double offset;
    double radius;
};

TubeSample tubeAt(const Chromosome& chromosome, double arc)
{
    const double z = (arc - chromosome.centromere) / kConstrictionHalfLength;
    // A bell curve, 1 at the centromere and about 0.61 at 3.5 pixels from it, where the offset is
    // 3.0 * (1 - 0.7 * 0.61), about 1.7.
    const double closing = std::exp(-0.5 * z * z);
    return {kChromatidOffset * (1.0 - (1.0 - kOffsetLeftAtCentromere) * closing),
            kChromatidRadius * (1.0 - (1.0 - kRadiusLeftAtCentromere) * closing)};
}

double stainAt(const Chromosome& chromosome, double arc)
{
    double stain = kBandBaseline;
    for (const Band& band : chromosome.bands) {
        const double z = (arc - band.position) / band.halfWidth;
        stain += band.strength * std::exp(-0.5 * z * z);
    }
    // Overlapping bands add up: two of strength 0.45 on the baseline 0.55 would give 1.45, so the
    // sum is capped at full stain.
    return std::min(stain, 1.0);
}

Chromosome makeCentreLine(Random& random, cv::Point2d centre)
{
    Chromosome chromosome;
    chromosome.length = random.uniform(kMinLength, kMaxLength);
    // A quarter turn is straight down the image, so chromosomes stand upright give or take the
    // tilt.
    const double tilt = kPi / 2.0 + random.uniform(-kMaxTilt, kMaxTilt);
    const double bend = random.uniform(-kMaxBend, kMaxBend);
    const double sBend = random.uniform(-kMaxSBend, kMaxSBend);
    // At least 280 for the shortest length, so the division by `steps` below is by a positive
    // number.
    const int steps = static_cast<int>(chromosome.length / kArcStep);
    cv::Point2d point(0.0, 0.0);
    for (int i = 0; i <= steps; ++i) {
        // Runs from -0.5 at the first sample to 0.5 at the last, which makes `bend` the whole turn
        // from end to end.
        const double u = static_cast<double>(i) / steps - 0.5;
        // The S term is 2/3 at both ends and -1/3 in the middle. Subtracting 1/3 makes its mean
        // about zero, so it curves the line without tilting it as a whole.
        const double heading = tilt + bend * u + sBend * (4.0 * u * u - 1.0 / 3.0);
        const cv::Point2d tangent(std::cos(heading), std::sin(heading));
        chromosome.centreLine.push_back(point);
        chromosome.tangents.push_back(tangent);
        point += tangent * kArcStep;
    }
    // The line was traced from the origin; moving the mean of its samples to `centre` puts it in
    // the middle of its cell.
    cv::Point2d mean(0.0, 0.0);
    for (const cv::Point2d& p : chromosome.centreLine)
        mean += p;
    mean *= 1.0 / static_cast<double>(chromosome.centreLine.size());
    for (cv::Point2d& p : chromosome.centreLine)
        p += centre - mean;
    // The length covered by whole steps replaces the drawn one: 100.1 gives 400 steps and 100.0.
    // Arc lengths up to this value therefore have a sample.
    chromosome.length = steps * kArcStep;
    return chromosome;
}

cv::Rect2d reach(const Chromosome& chromosome)
{
    // The outer edge of a chromatid lies 7.5 from the centre line; the other 2 pixels leave room
    // for the soft edge in darknessAt.
    const double pad = kChromatidOffset + kChromatidRadius + 2.0;
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (const cv::Point2d& p : chromosome.centreLine) {
        left = std::min(left, p.x - pad);
        top = std::min(top, p.y - pad);
        right = std::max(right, p.x + pad);
        bottom = std::max(bottom, p.y + pad);
    }
    return {left, top, right - left, bottom - top};
}

void addBandsAndCentromere(Random& random, Chromosome& chromosome)
{
    const double fraction = random.uniform(kMinCentromereFraction, kMaxCentromereFraction);
    const bool shortArmFirst = random.uniform() < 0.5;
    // Measured from the first sample: with length 100 and fraction 0.3 the centromere is at 30 or,
    // when the short arm comes last, at 70.
    chromosome.centromere = chromosome.length * (shortArmFirst ? fraction : 1.0 - fraction);
    const int bandCount = random.integer(kMinBands, kMaxBands);
    // Values in braces are evaluated left to right, so position, half width and strength take
    // their draws in that order.
    for (int i = 0; i < bandCount; ++i)
        chromosome.bands.push_back(
            {random.uniform(0.0, chromosome.length), random.uniform(1.5, 4.0), random.uniform(0.25, 0.45)});
}

Chromosome placeChromosome(Random& random, const cv::Rect2d& cell)
{
    const cv::Point2d centre(cell.x + cell.width / 2.0, cell.y + cell.height / 2.0);
    // A cell of 120 by 210 pixels leaves 104 by 194, which keeps neighbours apart.
    const cv::Rect2d inner(cell.x + kCellMargin, cell.y + kCellMargin, cell.width - 2 * kCellMargin,
                           cell.height - 2 * kCellMargin);
    for (int attempt = 0; attempt < kMaxPlacementTries; ++attempt) {
        Chromosome chromosome = makeCentreLine(random, centre);
        // The intersection equals the padded box only when that box lies inside the inner cell.
        // Bands are drawn after this test, so a rejected attempt uses up just the four draws of
        // its centre line.
        if ((reach(chromosome) & inner) == reach(chromosome)) {
            addBandsAndCentromere(random, chromosome);
            return chromosome;
        }
    }
    // An empty centre line tells main that no attempt fitted; such a chromosome must not reach
    // paint or truthOf.
    return {};
}

// Darkness 0..1 of one chromosome at a pixel: the nearer chromatid's rounded tube, with its
// caps past either end of the centre line.
double darknessAt(const Chromosome& chromosome, cv::Point2d pixel)
{
    // Searches all samples; on a tie the earlier one stays.
    std::size_t nearest = 0;
    double best = 1e18;
    for (std::size_t i = 0; i < chromosome.centreLine.size(); ++i) {
        const cv::Point2d d = pixel - chromosome.centreLine[i];
        const double squared = d.dot(d);
        if (squared < best) {
            best = squared;
            nearest = i;
        }
    }
    const cv::Point2d tangent = chromosome.tangents[nearest];
    const cv::Point2d normal(-tangent.y, tangent.x);
    const cv::Point2d v = pixel - chromosome.centreLine[nearest];
    // The pixel's position in the frame of the nearest sample: along the line and sideways from
    // it.
    const double along = v.dot(tangent);
    const double across = v.dot(normal);
    const bool beyondStart = nearest == 0 && along < 0.0;
    const bool beyondEnd = nearest + 1 == chromosome.centreLine.size() && along > 0.0;
    // Distance along the line counts only beyond the first or last sample, where it rounds the
    // caps. Elsewhere it is a leftover of the sampling and is dropped.
    const double past = (beyondStart || beyondEnd) ? std::abs(along) : 0.0;
    const TubeSample tube = tubeAt(chromosome, static_cast<double>(nearest) * kArcStep);
    double darkness = 0.0;
    // The chromatids lie at plus and minus the offset. With offset 3 and radius 4.5, a pixel at 3
    // sideways is on an axis and gets 1, while one on the centre line is 3 from both and gets
    // about 0.84, a paler seam.
    for (const double side : {1.0, -1.0}) {
        const double off = across - side * tube.offset;
        const double distance = std::sqrt(past * past + off * off);
        // Fades over one pixel: for radius 4.5 it is 1 up to distance 4.0, 0.5 at 4.5 and 0 from
        // 5.0.
        const double edge = std::clamp(tube.radius - distance + 0.5, 0.0, 1.0);
        // Falls from 1 on the chromatid's axis to 0.65 at its radius, which makes the tube look
        // round.
        const double core = 1.0 - kCoreDarkening * std::min(1.0, (distance / tube.radius) * (distance / tube.radius));
        darkness = std::max(darkness, edge * core);
    }
    return darkness * stainAt(chromosome, static_cast<double>(nearest) * kArcStep);
}

void paint(const Chromosome& chromosome, cv::Mat_<double>& stain)
{
    // Clipped to the image, so the loops index only existing pixels. The larger darkness is kept
    // instead of a sum, so the stain stays within 0..1.
    const cv::Rect box = cv::Rect(reach(chromosome)) & cv::Rect(0, 0, stain.cols, stain.rows);
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            stain(y, x) = std::max(stain(y, x), darknessAt(chromosome, cv::Point2d(x, y)));
}

cv::Mat renderImage(const std::vector<Chromosome>& chromosomes, Random& random)
{
    cv::Mat_<double> stain = cv::Mat_<double>::zeros(kImageHeight, kImageWidth);
    for (const Chromosome& chromosome : chromosomes)
        paint(chromosome, stain);
    // Kept in doubles until the noise is added, so that grey values are rounded once.
    cv::Mat_<double> grey(kImageHeight, kImageWidth);
    // The background falls from 232 at the left to about 220 at the right; full stain takes 175
    // off, leaving 57 at the left edge.
    for (int y = 0; y < kImageHeight; ++y)
        for (int x = 0; x < kImageWidth; ++x)
            grey(y, x) = kBackground - kBackgroundSlope * x / kImageWidth - kStainContrast * stain(y, x);
    // A size of zero lets OpenCV derive the kernel from sigma. Noise is added after the blur,
    // which would otherwise smooth it.
    cv::GaussianBlur(grey, grey, cv::Size(0, 0), kBlurSigma);
    cv::Mat_<uchar> image(kImageHeight, kImageWidth);
    // saturate_cast rounds and clamps to 0..255, so noise cannot wrap a very dark or bright pixel
    // around.
    for (int y = 0; y < kImageHeight; ++y)
        for (int x = 0; x < kImageWidth; ++x)
            image(y, x) = cv::saturate_cast<uchar>(grey(y, x) + kNoiseSigma * random.normal());
    return cv::Mat(image);
}

double rounded(double value) { return std::round(value * 100.0) / 100.0; }

// Two numbers in braces become a JSON array, [x, y].
nlohmann::ordered_json point(cv::Point2d p) { return {rounded(p.x), rounded(p.y)}; }

nlohmann::ordered_json truthOf(const Chromosome& chromosome, int id)
{
    // The chromatid caps reach one radius past each end of the centre line.
    const double tipToTip = chromosome.length + 2.0 * kChromatidRadius;
    // The cap at its end belongs to the short arm: length 100 with the centromere at 70 gives 30 +
    // 4.5 = 34.5 of 109 tip to tip, an index of 0.3165.
    const double shortArm =
        std::min(chromosome.centromere, chromosome.length - chromosome.centromere) + kChromatidRadius;
    // Arc length back to a sample index: 70 / 0.25 = 280. The centromere lies between the ends, so
    // the index is in range.
    const auto centromereIndex = static_cast<std::size_t>(std::lround(chromosome.centromere / kArcStep));
    nlohmann::ordered_json entry;
    entry["id"] = id;
    entry["centromere"] = point(chromosome.centreLine[centromereIndex]);
    entry["length"] = rounded(tipToTip);
    // Rounded as a percentage and divided again, which leaves four decimals of the fraction.
    entry["centromeric_index"] = rounded(shortArm / tipToTip * 100.0) / 100.0;
    entry["ends"] = {point(chromosome.centreLine.front()), point(chromosome.centreLine.back())};
    return entry;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Draws a synthetic metaphase spread with its ground truth"};
    std::string imagePath;
    std::string truthPath;
    unsigned seed = kDefaultSeed;
    app.add_option("image", imagePath, "Output image (PNG)")->required();
    app.add_option("truth", truthPath, "Output ground truth (JSON)")->required();
    app.add_option("--seed", seed, "Random seed")->capture_default_str();
    // Returns from main with CLI11's exit code on --help or on arguments that do not parse.
    CLI11_PARSE(app, argc, argv);

    Random random(seed);
    std::vector<Chromosome> chromosomes;
    const double cellWidth = static_cast<double>(kImageWidth) / kColumns;
    const double cellHeight = static_cast<double>(kImageHeight) / kRows;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            Chromosome chromosome =
                placeChromosome(random, {column * cellWidth, row * cellHeight, cellWidth, cellHeight});
            // A cell without a fitting chromosome stays empty; ids come from the position in this
            // list, so they have no gaps.
            if (!chromosome.centreLine.empty())
                chromosomes.push_back(std::move(chromosome));
        }

    // Draws its noise from the same generator after all chromosomes are placed.
    const cv::Mat image = renderImage(chromosomes, random);
    if (!cv::imwrite(imagePath, image)) {
        std::cerr << "cannot write " << imagePath << "\n";
        return 1;
    }
    nlohmann::ordered_json truth;
    // The name without its folders. With no slash, find_last_of gives npos, and adding 1 wraps to
    // 0, so the whole string is kept.
    truth["image"] = imagePath.substr(imagePath.find_last_of('/') + 1);
    truth["width"] = kImageWidth;
    truth["height"] = kImageHeight;
    truth["chromosomes"] = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < chromosomes.size(); ++i)
        truth["chromosomes"].push_back(truthOf(chromosomes[i], static_cast<int>(i) + 1));
    std::ofstream out(truthPath);
    out << truth.dump(2) << "\n";
    if (!out) {
        std::cerr << "cannot write " << truthPath << "\n";
        return 1;
    }
    return 0;
}
