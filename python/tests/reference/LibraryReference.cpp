// Runs the centromere or the Bendline library on inputs read from stdin and prints what it
// gives as one JSON object, so that the Python module's tests hold it to the libraries' own
// results on the same inputs.
//
//   library-reference centromere   stdin: the grey image and the mask image, each as rows cols and
//                                  rows * cols values; n, n points x y; windowPercent sigma mean
//                                  maxOffset (sigma and mean as strtod reads them, nan and inf too)
//   library-reference smooth       stdin: n, n points x y
//
// Exit code 0 when the inputs could be read, 2 otherwise.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <bendline/Interpolation.hpp>
#include <centromere/Centromere.hpp>
#include <messaging/MessageQueue.hpp>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

constexpr int kBadInputExitCode = 2;

bool readImage(std::istream& in, cv::Mat& image)
{
    int rows = 0, cols = 0;
    if (!(in >> rows >> cols) || rows < 0 || cols < 0)
        return false;
    image.create(rows, cols, CV_8UC1);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            int value = 0;
            if (!(in >> value))
                return false;
            image.at<uchar>(y, x) = static_cast<uchar>(value);
        }
    }
    return true;
}

bool readDouble(std::istream& in, double& value)
{
    std::string text;
    if (!(in >> text))
        return false;
    try {
        value = std::stod(text);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool readPoints(std::istream& in, std::vector<cv::Point>& points)
{
    std::size_t count = 0;
    if (!(in >> count))
        return false;
    points.resize(count);
    for (cv::Point& point : points) {
        if (!(in >> point.x >> point.y))
            return false;
    }
    return true;
}

Json pointJson(cv::Point point) { return Json::array({point.x, point.y}); }

Json messagesJson(const MessageQueue& messages)
{
    return Json{{"errors", messages.getErrors()}, {"warnings", messages.getWarnings()}, {"infos", messages.getInfos()}};
}

bool runCentromere(std::istream& in, Json& out)
{
    cv::Mat grey, mask;
    std::vector<cv::Point> axis;
    int windowPercent = 0, maxOffset = 0;
    double sigma = 0.0, mean = 0.0;
    if (!readImage(in, grey) || !readImage(in, mask) || !readPoints(in, axis) || !(in >> windowPercent) ||
        !readDouble(in, sigma) || !readDouble(in, mean) || !(in >> maxOffset))
        return false;
    Centromere centromere(grey, mask, axis, windowPercent, sigma, mean, maxOffset);
    cv::Point first, second;
    double firstConfidence = 0.0, secondConfidence = 0.0, ranking = 0.0;
    const int status = centromere.getCentromerePoints(first, second, firstConfidence, secondConfidence, ranking);
    std::vector<double> widths, means, combined;
    int firstEntry = -1, secondEntry = -1;
    const int profilesStatus = centromere.getSearchProfiles(widths, means, combined, firstEntry, secondEntry);
    MessageQueue messages;
    centromere.getMsgQueue(messages);
    out = Json{{"status", status},
               {"first", pointJson(first)},
               {"second", pointJson(second)},
               {"first_confidence", firstConfidence},
               {"second_confidence", secondConfidence},
               {"ranking", ranking},
               {"messages", messagesJson(messages)},
               {"profiles_status", profilesStatus},
               {"profiles",
                {{"width", widths},
                 {"mean", means},
                 {"combined", combined},
                 {"first_entry", firstEntry},
                 {"second_entry", secondEntry}}}};
    return true;
}

bool runSmooth(std::istream& in, Json& out)
{
    std::vector<cv::Point> traced;
    if (!readPoints(in, traced))
        return false;
    Interpolation interpolation(traced);
    std::vector<cv::Point> curve;
    const int result = interpolation.getPoints(curve);
    MessageQueue messages;
    interpolation.getMsgQueue(messages);
    Json points = Json::array();
    for (const cv::Point& point : curve)
        points.push_back(pointJson(point));
    out = Json{{"result", result}, {"points", points}, {"messages", messagesJson(messages)}};
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc == 2 ? argv[1] : "";
    Json out;
    const bool read =
        mode == "centromere" ? runCentromere(std::cin, out) : mode == "smooth" && runSmooth(std::cin, out);
    if (!read) {
        std::cerr << "usage: library-reference centromere|smooth < inputs\n";
        return kBadInputExitCode;
    }
    std::cout << out.dump() << "\n";
    return 0;
}
