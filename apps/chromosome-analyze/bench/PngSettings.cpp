// png-settings: encodes the given pictures with OpenCV's default PNG settings, with every
// compression level and strategy of OpenCV's, and with the program's encoder (unfiltered rows)
// at some levels, and prints per setting the best total encoding time of several
// rounds and the total size, as tab-separated lines.

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "output/PngEncoding.hpp"

namespace {

constexpr int kRounds = 5;
// Levels 0 to 9, the range of zlib.
constexpr int kLevels = 10;

constexpr std::array<int, 5> kProgramLevels{1, 2, 3, 4, 6};

using Encoder = std::function<std::size_t(const cv::Mat&)>;

// `encode` returns the size of the encoded picture in bytes, which is all the table needs of it.
struct Setting {
    std::string name;
    Encoder encode;
};

// The parameters are captured by copy, since the encoder outlives the list it was made from. An
// empty list leaves OpenCV's defaults in force. The buffer is new on each call, so its allocation
// counts towards the time.
Encoder withOpenCv(std::vector<int> params)
{
    return [params](const cv::Mat& picture) {
        std::vector<uchar> buffer;
        cv::imencode(".png", picture, buffer, params);
        return buffer.size();
    };
}

Encoder withProgram(int level)
{
    return [level](const cv::Mat& picture) { return chromosome_analyze::encodePng(picture, level).size(); };
}

// One default setting, 10 levels times 5 strategies, and 5 levels of the program's encoder make 56
// lines, in this order.
std::vector<Setting> allSettings()
{
    const std::vector<std::pair<std::string, int>> strategies{{"default", cv::IMWRITE_PNG_STRATEGY_DEFAULT},
                                                              {"filtered", cv::IMWRITE_PNG_STRATEGY_FILTERED},
                                                              {"huffman", cv::IMWRITE_PNG_STRATEGY_HUFFMAN_ONLY},
                                                              {"rle", cv::IMWRITE_PNG_STRATEGY_RLE},
                                                              {"fixed", cv::IMWRITE_PNG_STRATEGY_FIXED}};
    std::vector<Setting> settings{{"opencv-default", withOpenCv({})}};
    for (int level = 0; level < kLevels; ++level)
        for (const auto& [name, strategy] : strategies)
            settings.push_back({"level " + std::to_string(level) + " " + name,
                                withOpenCv({cv::IMWRITE_PNG_COMPRESSION, level, cv::IMWRITE_PNG_STRATEGY, strategy})});
    for (const int level : kProgramLevels)
        settings.push_back({"unfiltered level " + std::to_string(level), withProgram(level)});
    return settings;
}

} // namespace

int main(int argc, char** argv)
{
    // All pictures are decoded before the first timing, so reading them is not part of the
    // figures.
    std::vector<cv::Mat> pictures;
    for (int i = 1; i < argc; ++i) {
        // Keeps the channels and depth of the file, so that each picture is encoded as it was
        // stored.
        cv::Mat picture = cv::imread(argv[i], cv::IMREAD_UNCHANGED);
        if (picture.empty()) {
            std::cerr << "png-settings: cannot read " << argv[i] << "\n";
            return 1;
        }
        pictures.push_back(picture);
    }
    // One OpenCV thread, so that the times do not depend on the number of cores.
    cv::setNumThreads(1);
    std::cout << "setting\tms\tbytes\n";
    for (const Setting& setting : allSettings()) {
        double best = std::numeric_limits<double>::infinity();
        std::size_t bytes = 0;
        for (int round = 0; round < kRounds; ++round) {
            // Started again in each round, so the printed size is that of one pass over the
            // pictures and not of all five.
            bytes = 0;
            const auto start = std::chrono::steady_clock::now();
            for (const cv::Mat& picture : pictures)
                bytes += setting.encode(picture);
            // The smallest time is the one least disturbed by other load: rounds of 40, 38, 45, 39
            // and 41 ms print 38.
            best = std::min(
                best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::cout << setting.name << "\t" << best << "\t" << bytes << "\n";
    }
    return 0;
}
